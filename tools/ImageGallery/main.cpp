// ImageGallery: contact sheets of the console's pictures, for people.
//
//   ImageGallery <resource folder> <output folder>
//
// Reads <resource folder>/VelmoraImages*/<id>.png as ImageGenerator wrote
// them and writes <output folder>/gallery-large-NN.png and
// gallery-10inch-NN.png: every picture on a neutral ground with its id and
// size, see-through pixels shown as the colour the picture sits on, large
// pictures scaled down, and buttons also shown faded the way the console
// draws an unavailable button (alpha 0.4). It also writes mock-*.png: the
// home, menu and workout pages with their pictures where the pages put them.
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
// Larger pictures are scaled down as a whole: 1368 x 768 gets the factor min(1, 0.4386, 0.3906)
// and takes 535 x 300 after rounding up.
constexpr double kMaxW = 600, kMaxH = 300;

// Key pixels take the colour the picture sits on.
cairo_surface_t* ToSurface(const RgbImage& img, Rgb context)
{
    // The caller owns the surface and has to destroy it.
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
    // cairo has to be told about pixels written directly into its memory before it draws from the
    // surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// The console's faded button: a surface filled with the colour that becomes
// the key after scaling, the picture drawn on it with transparency, all
// scaled by alpha, then copied with the key transparent.
RgbImage Faded(const RgbImage& img, double alpha)
{
    // For alpha 0.4 this is int(42.5 + 0.5) = 43, and 43 * 0.4 = 17.2 is cut to 17, so with green
    // 0 the key pixels come out as 0x110011 again and ToSurface gives them the context colour.
    const int k = int(17.0 / alpha + 0.5) & 0xFF;
    RgbImage out(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            uint8_t* o = out.At(x, y);
            const bool key = img.IsKey(x, y);
            const int r = key ? k : p[0], g = key ? 0 : p[1], b = key ? k : p[2];
            // The cast truncates, so nearby colours can land on the key as well: (43, 1, 44) gives
            // 17.2, 0.4 and 17.6, which is 0x110011 and shows as a hole. With green 8 it would be
            // 3 and stay visible.
            o[0] = uint8_t(r * alpha), o[1] = uint8_t(g * alpha), o[2] = uint8_t(b * alpha);
        }
    return out;
}

// One cell of a sheet. desc points into the image table and isn't owned; in Sheet, faded just
// changes the caption, so image must already hold the faded pixels.
struct Item {
    const ImageSpec* desc;
    RgbImage image;
    bool faded;
};

// Fills pages in rows from left to right. A page is open from construction on, Add starts the next
// when a picture doesn't fit, and the destructor writes the last one, so the set of files is
// complete once the Sheet is gone.
class Sheet {
public:
    Sheet(std::string prefix, std::string title) : _prefix(std::move(prefix)), _title(std::move(title)) { NewPage(); }
    ~Sheet() { Finish(); }

    void Add(const Item& item)
    {
        const double scale = std::min({1.0, kMaxW / item.image.width, kMaxH / item.image.height});
        // Rounding up keeps _x and _y on whole pixels, so an unscaled picture is copied pixel for
        // pixel.
        const double w = std::ceil(item.image.width * scale), h = std::ceil(item.image.height * scale);
        const double cellW = std::max(w, 118.0);
        // The row height is known only after its last picture, so _y moves on here: from 34 past a
        // row 300 high to 34 + 300 + 22 + 18 = 374.
        if (_x + cellW > kPageW - kMargin) {
            _x = kMargin;
            _y += _rowH + kGap + kLabel;
            _rowH = 0;
        }
        // Tested after the row wrap, and a tall picture can also end the page in the middle of a
        // row. On a fresh page the largest needs 34 + 300 + 18 = 352 of 1136, so one new page is
        // enough.
        if (_y + h + kLabel > kPageH - kMargin) {
            Finish();
            NewPage();
        }
        cairo_surface_t* s = ToSurface(item.image, item.desc->context);
        cairo_save(_cr);
        cairo_translate(_cr, _x, _y);
        cairo_scale(_cr, scale, scale);
        cairo_set_source_surface(_cr, s, 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface has just made, so it
        // must be set after that call and for each picture.
        cairo_pattern_set_filter(cairo_get_source(_cr), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_paint(_cr);
        cairo_restore(_cr);
        cairo_surface_destroy(s);

        char label[96];
        std::snprintf(label, sizeof label, "%d  %dx%d%s%s", item.desc->id, item.image.width, item.image.height,
                      item.faded ? "  faded" : "", item.desc->sizeChosen ? "" : "  *");
        cairo_set_source_rgb(_cr, 0.85, 0.87, 0.9);
        cairo_move_to(_cr, _x, _y + h + 14);
        cairo_show_text(_cr, label);
        _x += cellW + kGap;
        _rowH = std::max(_rowH, h);
    }

private:
    // Replaces _surface and _cr without releasing them, so an open page has to go through Finish
    // first.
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

    // Writes and releases the open page. Clearing the pointers makes a second call do nothing.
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

// Mock screens: pictures placed where the pages put them, to judge whether
// they work together. Positions are the pages' layout for each screen.
struct Placed {
    int id, x, y;
    int w = 0, h = 0; // stretch to this size when set
    int srcTop = 0;   // first row of the picture to use (a partial bar)
};

// Copies a picture by nearest pixel. Key pixels are skipped, so what was drawn earlier shows
// through them, and parts that reach past the page are cut off.
void Blit(RgbImage& dst, const RgbImage& src, const Placed& p)
{
    const int w = p.w ? p.w : src.width, h = p.h ? p.h : src.height - p.srcTop;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = p.w ? x * src.width / w : x, sy = p.srcTop + (p.h ? y * (src.height - p.srcTop) / h : y);
            const int dx = p.x + x, dy = p.y + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height || src.IsKey(sx, sy))
                continue;
            std::copy_n(src.At(sx, sy), 3, dst.At(dx, dy));
        }
}

// Paints items in list order on a black page, so backgrounds come first. A picture that cannot be
// read is left out without a message or an effect on the exit code.
void Mock(const std::filesystem::path& in, const std::filesystem::path& out, Screen screen, const char* name,
          const std::vector<Placed>& items)
{
    const bool large = screen == Screen::Large;
    RgbImage page(large ? 1368 : 1024, large ? 768 : 600);
    for (const Placed& p : items) {
        RgbImage img;
        if (ReadRgbPng((in / LibraryName(screen) / (std::to_string(p.id) + ".png")).string(), img))
            Blit(page, img, p);
    }
    WriteRgbPng((out / (std::string("mock-") + name + (large ? "-large.png" : "-10inch.png"))).string(), page);
}

void Mocks(const std::filesystem::path& in, const std::filesystem::path& out)
{
    for (Screen s : {Screen::Large, Screen::TenInch}) {
        const bool L = s == Screen::Large;
        auto pick = [&](int a, int b) { return L ? a : b; };
        std::vector<Placed> home = {{102, 0, 0}, {486, pick(586, 438), pick(119, 89)}, {208, pick(1085, 777), pick(19, 20)},
                                    {536, pick(1156, 839), pick(19, 20)}, {659, pick(30, 20), 20},
                                    {270, pick(30, 20), pick(697, 536)}, {665, pick(330, 180), 5}};
        const int tiles[] = {482, 481, 480, 479, 478, 477};
        for (int i = 0; i < 6; ++i) {
            home.push_back({tiles[i], pick(100 + 200 * i, 15 + 177 * i), pick(415, 314)});
            home.push_back({483, pick(140 + 200 * i, 47 + 177 * i), pick(590, 450)});
        }
        Mock(in, out, s, "home", home);

        std::vector<Placed> menu = {{104, 0, 0}, {523, pick(1183, 907), pick(83, 81)}, {521, pick(37, 19), pick(89, 28)},
                                    {665, pick(330, 180), 5}};
        const int cats[] = {535, 528, 527, 526, 525, 524};
        for (int i = 0; i < 6; ++i)
            menu.push_back({cats[i], pick(343 + 117 * i, 200 + 105 * i), pick(637, 490)});
        for (int i = 0; i < 7; ++i) {
            menu.push_back({i == 1 ? 537 : 536, pick(36, 19), pick(218 + 58 * i, 119 + 50 * i)});
            menu.push_back({483, pick(222, 177), pick(218 + 58 * i, 119 + 50 * i)});
        }
        const int fx[] = {pick(401, 280), pick(619, 460), pick(837, 640)};
        const int fy = pick(90, 59);
        // Measured from the corner of picture 573 + i, so fx and fy are added on use: 45 x 260 on
        // the large screen, 38 x 181 on the 10-inch one.
        const PixelRect hole = L ? PixelRect{105, 145, 150, 405} : PixelRect{90, 124, 128, 305};
        for (int i = 0; i < 3; ++i) {
            // The height at which 513 ends and 512 begins: 3/5, 2/5 and 1/5 of the way down, which
            // is 301, 249 and 197 on the large screen. Integer division rounds down, so the
            // 10-inch values are 232, 196 and 160.
            const int level = hole.top + (hole.bottom - hole.top) * (3 - i) / 5;
            menu.push_back({513, fx[i] + hole.left, fy + hole.top, hole.right - hole.left, level - hole.top});
            // Skips as many source rows as lie above the level, so the picture stays aligned with
            // the top of the hole at its own scale instead of being squeezed.
            menu.push_back({512, fx[i] + hole.left, fy + level, 0, 0, level - hole.top});
            // Added after the two parts of the bar, which then show just where this picture has
            // key pixels.
            menu.push_back({573 + i, fx[i], fy});
            menu.push_back({226, fx[i], fy});
            menu.push_back({599, fx[i] + pick(8, 8), fy + pick(58, 51)});
            menu.push_back({597, fx[i] + pick(8, 8), fy + pick(441, 334)});
            menu.push_back({670, fx[i] + pick(66, 53), fy + pick(441, 334)});
            menu.push_back({483, fx[i] + pick(123, 98), fy + pick(440, 334)});
            menu.push_back({543, fx[i] + pick(42, 39), fy + level - pick(11, 9)});
        }
        Mock(in, out, s, "menu", menu);

        std::vector<Placed> workout = {{579, 0, 0}, {548, pick(30, 14), pick(29, 17)}, {421, pick(137, 98), pick(29, 17)},
                                       {549, pick(1150, 860), pick(29, 17)}, {550, pick(1257, 943), pick(29, 17)},
                                       {248, pick(269, 172), pick(140, 114)}, {270, pick(1278, 958), pick(683, 528)},
                                       {235, pick(33, 21), pick(683, 527)}};
        for (int i = 0; i < 4; ++i)
            workout.push_back({i == 1 ? 607 : 608, pick(262 + 212 * i, 192 + 163 * i), pick(49, 40)});
        const int tileX[] = {pick(117, 85), pick(329, 242), pick(541, 399), pick(838, 631), pick(1050, 788)};
        for (int i = 0; i < 5; ++i)
            workout.push_back({i == 2 ? 589 : 590, tileX[i], pick(658, 507)});
        workout.push_back({599, tileX[2] + pick(229, 180), pick(658 + 5, 507 + 7)});
        workout.push_back({597, tileX[2] + pick(5, 3), pick(658 + 5, 507 + 7)});
        // The first terms of this and the next two positions repeat the corner of picture 248
        // (269, 140 or 172, 114), so they must change along with it.
        workout.push_back({203, pick(269 + 500 - 22, 172 + 400 - 20), pick(140 + 236 - 108, 114 + 192 - 88)});
        workout.push_back({655, pick(269 + 14, 172 + 39), pick(140 + 416, 114 + 325)});
        workout.push_back({656, pick(269 + 14, 172 + 39), pick(140 + 416, 114 + 325), pick(500, 380), pick(10, 8)});
        Mock(in, out, s, "workout", workout);
    }
}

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
    // emplace leaves an existing entry alone, so a painter keeps the id that comes first in the
    // table.
    for (const ImageSpec& s : ImageTable())
        firstId.emplace(s.painter, s.id);
    std::vector<const ImageSpec*> order;
    for (const ImageSpec& s : ImageTable())
        order.push_back(&s);
    auto rank = [&](const ImageSpec* s) {
        const bool fullScreen = s->large.w == 1368 && s->large.h == 768;
        // Tuples compare from left to right and false sorts before true. The large size decides
        // for both screens, so both galleries have the same order.
        return std::make_tuple(fullScreen, firstId[s->painter], s->id);
    };
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return rank(a) < rank(b); });

    int missing = 0;
    for (Screen screen : {Screen::Large, Screen::TenInch}) {
        const bool large = screen == Screen::Large;
        // Lives for one pass of the loop, so its destructor writes the last page before the next
        // screen starts.
        Sheet sheet((out / (large ? "gallery-large" : "gallery-10inch")).string(),
                    large ? "VelmoraImages (1368 x 768)" : "VelmoraImages10Inch (1024 x 600)");
        for (const ImageSpec* desc : order) {
            Item item{desc, {}, false};
            const std::string path = (in / LibraryName(screen) / (std::to_string(desc->id) + ".png")).string();
            if (!ReadRgbPng(path, item.image)) {
                std::fprintf(stderr, "ImageGallery: cannot read %s\n", path.c_str());
                ++missing;
                continue;
            }
            sheet.Add(item);
            // The large size is tested for both screens, so the same buttons qualify for a faded
            // copy in both galleries.
            if (desc->kind == Kind::Shaped && desc->large.w <= 200 && desc->large.h <= 200) {
                item.image = Faded(item.image, 0.4);
                item.faded = true;
                sheet.Add(item);
            }
        }
    }
    Mocks(in, out);
    // Frees cairo's caches so that leak checkers stay quiet. It requires that no cairo object is
    // alive, which holds because both sheets are gone by now.
    cairo_debug_reset_static_data();
    return missing ? 1 : 0;
}
