// Helpers for GDI tests: memory DCs with a bitmap of a chosen format.
#pragma once

#include "gui/Gdi.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace gditest {

enum class Kind { Dib, Compatible, Mono };

// Only Kind::Dib uses the depth, row order and palette; for the other kinds Canvas leaves the
// layout to CreateCompatibleBitmap.
struct Format {
    Kind kind = Kind::Dib;
    int bpp = 24;
    bool topDown = false;
    std::vector<COLORREF> palette;  // indexed DIBs
};

inline Format Dib(int bpp, bool topDown = false, std::vector<COLORREF> palette = {}) {
    return Format{Kind::Dib, bpp, topDown, std::move(palette)};
}
inline Format Compatible() { return Format{Kind::Compatible, 24, true, {}}; }
inline Format Mono() { return Format{Kind::Mono, 1, true, {}}; }

// RGBQUAD stores blue first, while a COLORREF has red in its lowest byte, so the parts are taken
// out one by one.
inline RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A DIB section of the format; bits receives its pixel memory.
inline HBITMAP CreateDib(int width, int height, const Format& f, BYTE** bits = nullptr) {
    // BITMAPINFO itself has room for one colour, so header and table share a buffer big enough for
    // 256. A longer palette would run past its end. Fields and entries not set below stay zero.
    std::vector<BYTE> storage(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    // A negative height is how a DIB header asks for the top row to come first in memory.
    info->bmiHeader.biHeight = f.topDown ? -height : height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = (WORD)f.bpp;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = (DWORD)f.palette.size();
    auto* table = reinterpret_cast<RGBQUAD*>(storage.data() + sizeof(BITMAPINFOHEADER));
    for (size_t i = 0; i < f.palette.size(); ++i) table[i] = Quad(f.palette[i]);
    void* p = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &p, nullptr, 0);
    if (bits) *bits = static_cast<BYTE*>(p);
    return bitmap;
}

// A memory DC with a bitmap of the format selected; both go with the object.
class Canvas {
public:
    // Sets _bits only for Kind::Dib; with the other kinds Bits() returns null and the pixels are
    // reached through the DC.
    Canvas(int width, int height, const Format& f) : _width(width), _height(height) {
        _dc = CreateCompatibleDC(nullptr);
        if (f.kind == Kind::Dib) {
            _bitmap = CreateDib(width, height, f, &_bits);
        } else if (f.kind == Kind::Compatible) {
            HDC screen = GetDC(nullptr);
            _bitmap = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
        } else {
            _bitmap = CreateCompatibleBitmap(_dc, width, height);  // the 1x1 bitmap is monochrome
        }
        EXPECT_NE(_bitmap, nullptr);
        EXPECT_NE(SelectObject(_dc, _bitmap), nullptr);
    }
    // The DC goes first: while it holds the bitmap, DeleteObject would refuse and the bitmap would
    // leak.
    ~Canvas() {
        DeleteDC(_dc);
        DeleteObject(_bitmap);
    }
    // A copy would delete the same DC and bitmap a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return _dc; }
    HBITMAP Bitmap() const { return _bitmap; }
    BYTE* Bits() const { return _bits; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    void Fill(COLORREF c) const {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) SetPixel(_dc, x, y, c);
    }
    // Pixels row by row.
    void Set(std::initializer_list<COLORREF> pixels) const { Set(std::vector<COLORREF>(pixels)); }
    // Takes pixels from the top left, wrapping at the width: on a canvas 2 wide the third lands at
    // (0, 1). Pixels not listed keep their colour.
    void Set(const std::vector<COLORREF>& pixels) const {
        int i = 0;
        for (COLORREF c : pixels) {
            SetPixel(_dc, i % _width, i / _width, c);
            ++i;
        }
    }
    // Reads through GetPixel, so the order is top row first whatever the row order in memory, and
    // indexed pixels come back as their colours.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) out.push_back(GetPixel(_dc, x, y));
        return out;
    }

private:
    int _width;
    int _height;
    HDC _dc = nullptr;
    HBITMAP _bitmap = nullptr;
    BYTE* _bits = nullptr;
};

}  // namespace gditest
