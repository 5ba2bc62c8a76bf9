// Software pixel surfaces and clipping regions behind every bitmap, DIB
// section and the framebuffer.
//
// A Surface is rows of pixels in the Windows DIB layout: 1, 4, 8, 24 or 32
// bits per pixel, stored bottom-up or top-down, a colour table for 8 bits or
// fewer. Row(y) hides the row order: y = 0 is the top row either way. The
// pixels start on a 64-byte boundary. A DIB section's rows are padded to 4
// bytes, as the program that holds its bits pointer reads them; every other
// surface's rows (the framebuffer, compatible bitmaps, kept pictures) are
// padded to 64 bytes, so that each row starts on a cache line and a copy
// between two of them runs at the speed of one memcpy wherever the
// allocator placed them. Colours travel between formats as Bgrx values, the
// 32-bit DIB pixel (blue in the low byte). Surfaces are not locked; callers
// hold the GDI lock (GdiObjects.h).
#pragma once

#include "gui/Gdi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

typedef uint32_t Bgrx;
class OpaqueRuns;

inline Bgrx ColorToBgrx(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF BgrxToColor(Bgrx p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }
inline Bgrx QuadToBgrx(const RGBQUAD& q) { return ((Bgrx)q.rgbRed << 16) | ((Bgrx)q.rgbGreen << 8) | q.rgbBlue; }

// How a surface's rows are laid out: a DIB section's as the DIB format
// says, every other surface's on cache lines.
enum class RowLayout { CacheLines, Dib };

// The alignment of a surface's pixels and of its rows in the cache-line layout.
constexpr size_t kSurfaceRowAlignment = 64;

class Surface {
public:
    // Null when the size is not positive, the depth unsupported or memory
    // short. Pixels start at zero. Palettes start black; a monochrome device
    // bitmap (monoDdb) has black and white.
    static std::shared_ptr<Surface> Create(int width, int height, int bitsPerPixel, bool topDown, bool monoDdb = false,
                                           RowLayout rows = RowLayout::CacheLines);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    int BitsPerPixel() const { return _bpp; }
    int Stride() const { return _stride; }
    bool TopDown() const { return _topDown; }
    bool IsMonoDdb() const { return _monoDdb; }
    BYTE* Bits() { return _bits; }
    const BYTE* Bits() const { return _bits; }
    size_t ByteSize() const { return (size_t)_stride * (size_t)_height; }
    RECT Bounds() const { return RECT{0, 0, _width, _height}; }

    BYTE* Row(int y) { return _bits + (size_t)(_topDown ? y : _height - 1 - y) * _stride; }
    const BYTE* Row(int y) const { return _bits + (size_t)(_topDown ? y : _height - 1 - y) * _stride; }

    // Colour table (8 bits or fewer): 2^bpp entries.
    int PaletteSize() const { return _bpp <= 8 ? 1 << _bpp : 0; }
    RGBQUAD* Palette() { return _palette.data(); }
    const RGBQUAD* Palette() const { return _palette.data(); }
    bool SamePalette(const Surface& other) const;

    // Raw pixel value (index or packed colour) at (x, y); no bounds check.
    uint32_t GetRaw(int x, int y) const;
    void PutRaw(int x, int y, uint32_t raw);
    // Colour of a pixel, palette looked up.
    Bgrx GetBgrx(int x, int y) const;
    // Raw value for a colour: the nearest palette entry, or the packed colour.
    uint32_t Encode(Bgrx colour) const;
    // Writes `count` pixels of one raw value from (x, y).
    void FillSpan(int x, int y, int count, uint32_t raw);

    // Change tracking, used for the framebuffer: Touch adds a rectangle to
    // the damage and bumps the version.
    void Touch(const RECT& r);
    uint64_t Version() const { return _version.load(std::memory_order_acquire); }
    RECT TakeDamage();

    // Unique for the process's life: a surface made later never has the
    // serial of one gone. With Version() it names the pixels (PaintKey.h).
    uint64_t Serial() const { return _serial; }
    // A DIB section whose bits pointer was handed out: until it is made
    // immutable, its pixels may change without the version moving.
    void SetRawWritable() { _rawWritable = true; }
    bool VersionNamesPixels() const { return !_rawWritable || _immutable; }

    // Immutable: the program no longer writes the pixels through a DIB
    // section's pointer (GDI writes still bump the version), so what is
    // derived from them may be kept with the surface (OpaqueRuns.h).
    void SetImmutable() { _immutable = true; }
    bool Immutable() const { return _immutable; }
    std::unique_ptr<OpaqueRuns>& OpaqueRunsSlot() const { return _opaqueRuns; }

private:
    Surface() = default;

    int _width = 0;
    int _height = 0;
    int _bpp = 0;
    int _stride = 0;
    bool _topDown = true;
    bool _monoDdb = false;
    BYTE* _block = nullptr;  // as allocated
    BYTE* _bits = nullptr;   // the first pixel: _block's first cache line
    std::array<RGBQUAD, 256> _palette{};
    RECT _damage{0, 0, 0, 0};
    std::atomic<uint64_t> _version{0};
    bool _immutable = false;
    bool _rawWritable = false;
    uint64_t _serial = 0;
    mutable std::unique_ptr<OpaqueRuns> _opaqueRuns;
};

// Bytes per row of a DIB: width x depth rounded up to 32 bits.
inline int DibStride(int width, int bitsPerPixel) { return (int)((((int64_t)width * bitsPerPixel + 31) / 32) * 4); }

// ---- rectangles ----
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}
RECT RectUnion(const RECT& a, const RECT& b);

// A set of pixels made of disjoint rectangles: the clipping region of a DC.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { Union(r); }

    void Union(const RECT& r);
    void Subtract(const RECT& r);
    void Intersect(const RECT& r);
    void Offset(int dx, int dy);
    void Clear() { _rects.clear(); }

    bool IsEmpty() const { return _rects.empty(); }
    bool Contains(int x, int y) const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return _rects; }

private:
    std::vector<RECT> _rects;
};

}  // namespace plat
