// ImageGallery: contact sheets of the console's pictures, for people.
//
//   ImageGallery <resource folder> <output folder>
//
// Reads <resource folder>/VelmoraImages*/<id>.png as ImageGenerator wrote
// them and writes <output folder>/gallery-large-NN.png and
// gallery-10inch-NN.png: every picture on a neutral ground with its id and
// size, see-through pixels shown as the colour the picture sits on, large
// pictures scaled down, and buttons also shown faded the way the console
// draws an unavailable button (alpha 0.4).
#include "Canvas.h"
#include "ImageTable.h"
#include "Png.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace art;

namespace {

constexpr int kPageW = 1800, kPageH = 1160, kMargin = 24, kGap = 22, kLabel = 18;
constexpr double kMaxW = 600, kMaxH = 300;

// Key pixels take the colour the picture sits on.
cairo_surface_t* ToSurface(const RgbImage& img, Rgb context)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t ctx = uint32_t(std::lround(context.r * 255)) << 16 | uint32_t(std::lround(context.g * 255)) << 8 |
                         uint32_t(std::lround(context.b * 255));
    for (int y = 0; y < img.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            row[x] = img.IsKey(x, y) ? ctx : (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// The console's faded button: a surface filled with the colour that becomes
// the key after scaling, the picture drawn on it with transparency, all
// scaled by alpha, then copied with the key transparent.
RgbImage Faded(const RgbImage& img, double alpha)
{
    const int k = int(17.0 / alpha + 0.5) & 0xFF;
    RgbImage out(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            uint8_t* o = out.At(x, y);
            const bool key = img.IsKey(x, y);
            const int r = key ? k : p[0], g = key ? 0 : p[1], b = key ? k : p[2];
            o[0] = uint8_t(r * alpha), o[1] = uint8_t(g * alpha), o[2] = uint8_t(b * alpha);
        }
    return out;
}

struct Item {
    const ImageSpec* spec;
    RgbImage image;
    bool faded;
};

class Sheet {
public:
    Sheet(std::string prefix, std::string title) : _prefix(std::move(prefix)), _title(std::move(title)) { NewPage(); }
    ~Sheet() { Finish(); }

    void Add(const Item& item)
    {
        const double scale = std::min({1.0, kMaxW / item.image.width, kMaxH / item.image.height});
        const double w = std::ceil(item.image.width * scale), h = std::ceil(item.image.height * scale);
        const double cellW = std::max(w, 118.0);
        if (_x + cellW > kPageW - kMargin) {
            _x = kMargin;
            _y += _rowH + kGap + kLabel;
            _rowH = 0;
        }
        if (_y + h + kLabel > kPageH - kMargin) {
            Finish();
            NewPage();
        }
        cairo_surface_t* s = ToSurface(item.image, item.spec->context);
        cairo_save(_cr);
        cairo_translate(_cr, _x, _y);
        cairo_scale(_cr, scale, scale);
        cairo_set_source_surface(_cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(_cr), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_paint(_cr);
        cairo_restore(_cr);
        cairo_surface_destroy(s);

        char label[96];
        std::snprintf(label, sizeof label, "%d  %dx%d%s%s", item.spec->id, item.image.width, item.image.height,
                      item.faded ? "  faded" : "", item.spec->sizeChosen ? "" : "  *");
        cairo_set_source_rgb(_cr, 0.85, 0.87, 0.9);
        cairo_move_to(_cr, _x, _y + h + 14);
        cairo_show_text(_cr, label);
        _x += cellW + kGap;
        _rowH = std::max(_rowH, h);
    }

private:
    void NewPage()
    {
        _surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageW, kPageH);
        _cr = cairo_create(_surface);
        cairo_set_source_rgb(_cr, 0.24, 0.25, 0.27);
        cairo_paint(_cr);
        cairo_select_font_face(_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(_cr, 12);
        char head[160];
        std::snprintf(head, sizeof head, "%s  page %d   (id  size; * = size fixed by the layout)", _title.c_str(), _page + 1);
        cairo_set_source_rgb(_cr, 1, 1, 1);
        cairo_move_to(_cr, kMargin, 16);
        cairo_show_text(_cr, head);
        _x = kMargin;
        _y = kMargin + 10;
        _rowH = 0;
    }

    void Finish()
    {
        if (!_cr)
            return;
        char name[64];
        std::snprintf(name, sizeof name, "-%02d.png", ++_page);
        cairo_surface_write_to_png(_surface, (_prefix + name).c_str());
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
        _cr = nullptr;
        _surface = nullptr;
    }

    std::string _prefix, _title;
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    double _x = 0, _y = 0, _rowH = 0;
    int _page = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path in = argv[1], out = argv[2];
    std::filesystem::create_directories(out);
    // Families together (a button's pressed picture beside its normal one),
    // families in the order of their first id, full screens last.
    std::map<Painter, int> firstId;
    for (const ImageSpec& s : ImageTable())
        firstId.emplace(s.painter, s.id);
    std::vector<const ImageSpec*> order;
    for (const ImageSpec& s : ImageTable())
        order.push_back(&s);
    auto rank = [&](const ImageSpec* s) {
        const bool fullScreen = s->large.w == 1368 && s->large.h == 768;
        return std::make_tuple(fullScreen, firstId[s->painter], s->id);
    };
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return rank(a) < rank(b); });

    int missing = 0;
    for (Screen screen : {Screen::Large, Screen::TenInch}) {
        const bool large = screen == Screen::Large;
        Sheet sheet((out / (large ? "gallery-large" : "gallery-10inch")).string(),
                    large ? "VelmoraImages (1368 x 768)" : "VelmoraImages10Inch (1024 x 600)");
        for (const ImageSpec* spec : order) {
            Item item{spec, {}, false};
            const std::string path = (in / LibraryName(screen) / (std::to_string(spec->id) + ".png")).string();
            if (!ReadRgbPng(path, item.image)) {
                std::fprintf(stderr, "ImageGallery: cannot read %s\n", path.c_str());
                ++missing;
                continue;
            }
            sheet.Add(item);
            if (spec->kind == Kind::Shaped && spec->large.w <= 200 && spec->large.h <= 200) {
                item.image = Faded(item.image, 0.4);
                item.faded = true;
                sheet.Add(item);
            }
        }
    }
    cairo_debug_reset_static_data();
    return missing ? 1 : 0;
}
