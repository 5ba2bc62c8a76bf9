// Canvas: one picture being drawn with cairo, and the flat 24-bit result.
//
// Pictures are drawn anti-aliased into an ARGB surface that starts fully
// transparent. Flatten() turns it into the 24-bit RGB picture the console
// loads: pixels the drawing never touched become the key colour 0x110011
// (for shaped and overlay pictures) and every partly covered pixel is blended
// toward the colour the picture will sit on (its context), never toward the
// key colour, so that no pinkish fringe shows. Opaque pictures are blended
// over their context everywhere and never hold a key pixel. Flattening also
// keeps every picture pixel away from the key colour, the video key and the
// colours that the console's fading (0.4) and dimming (0.5, 0.2) would turn
// into either.
//
// Single-threaded; a Canvas owns its cairo surface and context.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB as written in design notes (not COLORREF order).
constexpr Rgb Hex(uint32_t rgb) {
    return Rgb{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);  // a..b, t in 0..1
Rgb Shade(Rgb c, double f);       // multiply, f > 1 lightens toward white

// The transparent colour of the console's image copies and the video colour
// key, as RGB bytes.
constexpr uint8_t kKeyR = 0x11, kKeyG = 0x00, kKeyB = 0x11;
constexpr uint8_t kVideoR = 0x10, kVideoG = 0x00, kVideoB = 0x10;

enum class Kind {
    Opaque,   // every pixel is picture; no key colour anywhere
    Shaped,   // a shape: key colour outside it (reachable from the border) and in declared windows
    Overlay,  // a glyph or a layer drawn over another picture: key colour wherever nothing is drawn
};

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A flat RGB picture, rows top to bottom, 3 bytes a pixel.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0) {}
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    uint8_t* At(int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }
    bool IsKey(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] == kKeyR && p[1] == kKeyG && p[2] == kKeyB;
    }
    bool IsVideoKey(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] == kVideoR && p[1] == kVideoG && p[2] == kVideoB;
    }
};

class Canvas {
public:
    Canvas(int width, int height, Rgb context);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return _cr; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    Rgb Context() const { return _context; }

    // `dither` spreads each pixel's rounding over a 4 x 4 ordered pattern (half
    // a level either way): broad dark gradients then show no contour bands.
    RgbImage Flatten(Kind kind, bool dither = false) const;
    // Every pixel nothing is drawn on here takes `under`'s pixel where that
    // one is opaque and differs from `base`'s: what `under` adds to `base`,
    // put under what is drawn here, pixel for pixel.
    void FillClearFrom(const Canvas& under, const Canvas& base);
    // Every pixel `layer` draws on replaces this one's, as `layer` flattened
    // alone shows it (a layer's picture copied over this one's).
    void PutFlattenedOver(const Canvas& layer);

private:
    int _width, _height;
    Rgb _context;
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

// Sets the rectangle to the key colour exactly (a window through which the
// console shows what lies under the picture).
void PunchKey(RgbImage& image, const PixelRect& r);

}  // namespace art
