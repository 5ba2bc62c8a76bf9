/*
 * Draws with cairo into premultiplied ARGB and converts the result to plain RGB bytes. Flatten and
 * PutFlattenedOver share FlattenPixel, so both blend a pixel and keep it off the key colour in the
 * same way. Code that touches surface memory directly flushes cairo first and marks the surface
 * dirty after writing. PunchKey works on the flat result, after blending, so its edges stay exact.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

Rgb Mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// An f of 1.25 goes a quarter of the way to white, and from 2 on the result is white.
Rgb Shade(Rgb c, double f) {
    if (f <= 1.0) return Rgb{c.r * f, c.g * f, c.b * f};
    return Mix(c, Rgb{1, 1, 1}, std::min(1.0, f - 1.0));
}

Canvas::Canvas(int width, int height, Rgb context)
    : _width(width), _height(height), _context(context),
      _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface)) {
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS || cairo_status(_cr) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo: cannot create a surface");
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

static uint8_t ToByte(double v, double offset = 0.0) {
    return uint8_t(std::clamp(int(std::floor(v * 255.0 + 0.5 + offset)), 0, 255));
}

// Holds 0 to 15 once each. Flatten turns them into offsets from -0.469 to +0.469 of a level that
// average zero, so dithering doesn't shift the overall brightness.
static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A pixel is at risk when its green is near zero while red and blue are
// about equal and large enough to land on 0x10/0x11 after a scale by 0.2 to
// 0.5: such purples never occur in the design, so lifting green is invisible.
static bool AtRisk(const uint8_t* p) {
    // (43, 1, 43) would become 17, 0, 17 when scaled by 0.4; with green raised to 8 it becomes 17,
    // 3, 17.
    return p[1] < 8 && p[0] >= 0x10 && p[2] >= 0x10 && std::abs(int(p[0]) - int(p[2])) < 24 && p[0] <= 0x60 &&
           p[2] <= 0x60;
}

// One pixel of premultiplied ARGB over the context colour, as RGB bytes.
static void FlattenPixel(uint32_t px, Rgb context, double offset, uint8_t* o) {
    const double a = ((px >> 24) & 0xFF) / 255.0;
    const double r = ((px >> 16) & 0xFF) / 255.0, g = ((px >> 8) & 0xFF) / 255.0, b = (px & 0xFF) / 255.0;
    // The drawn colour is already multiplied by its alpha, so just the context is weighted: white
    // at alpha 128 over a context of 51 gives 128 + 51 * 127 / 255 = 153.
    o[0] = ToByte(r + context.r * (1 - a), offset);
    o[1] = ToByte(g + context.g * (1 - a), offset);
    o[2] = ToByte(b + context.b * (1 - a), offset);
    if (AtRisk(o)) o[1] = 8;
}

RgbImage Canvas::Flatten(Kind kind, bool dither) const {
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    RgbImage out(_width, _height);
    for (int y = 0; y < _height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < _width; ++x) {
            const uint32_t px = row[x];  // premultiplied ARGB in native order
            const double a = ((px >> 24) & 0xFF) / 255.0;
            uint8_t* o = out.At(x, y);
            // Even the faintest coverage counts as picture and is blended. In an Opaque picture an
            // untouched pixel falls through and becomes the context colour.
            if (a == 0.0 && kind != Kind::Opaque) {
                o[0] = kKeyR, o[1] = kKeyG, o[2] = kKeyB;
                continue;
            }
            FlattenPixel(px, _context, dither ? (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5 : 0.0, o);
        }
    }
    return out;
}

// Row y of a canvas's premultiplied ARGB pixels.
static uint32_t* Row(cairo_surface_t* surface, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       size_t(y) * cairo_image_surface_get_stride(surface));
}

void Canvas::FillClearFrom(const Canvas& under, const Canvas& base) {
    for (cairo_surface_t* s : {_surface, under._surface, base._surface}) cairo_surface_flush(s);
    for (int y = 0; y < std::min({_height, under._height, base._height}); ++y) {
        uint32_t* row = Row(_surface, y);
        const uint32_t *from = Row(under._surface, y), *was = Row(base._surface, y);
        // A pixel partly covered on this canvas or on under is left alone, and the last test keeps
        // out what base already shows.
        for (int x = 0; x < std::min({_width, under._width, base._width}); ++x)
            if ((row[x] >> 24) == 0 && (from[x] >> 24) == 0xFF && from[x] != was[x]) row[x] = from[x];
    }
    cairo_surface_mark_dirty(_surface);
}

void Canvas::PutFlattenedOver(const Canvas& layer) {
    for (cairo_surface_t* s : {_surface, layer._surface}) cairo_surface_flush(s);
    for (int y = 0; y < std::min(_height, layer._height); ++y) {
        uint32_t* row = Row(_surface, y);
        const uint32_t* from = Row(layer._surface, y);
        for (int x = 0; x < std::min(_width, layer._width); ++x) {
            if ((from[x] >> 24) == 0) continue;
            uint8_t rgb[3];
            FlattenPixel(from[x], layer._context, 0.0, rgb);
            // With full alpha the premultiplied and the plain value are the same, so the flattened
            // bytes go in unchanged and a later undithered Flatten returns them.
            row[x] = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        }
    }
    cairo_surface_mark_dirty(_surface);
}

void PunchKey(RgbImage& image, const PixelRect& r) {
    for (int y = std::max(0, r.top); y < std::min(image.height, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width, r.right); ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = kKeyR, p[1] = kKeyG, p[2] = kKeyB;
        }
}

}  // namespace art
