// Pixel surfaces and rectangle regions.
#include "gui/internal/Surface.h"

#include "gui/internal/OpaqueRuns.h"
#include "gui/internal/TextTrace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
// Larger surfaces are refused rather than risking a failed allocation being
// touched later: the biggest the system makes is a 1368 x 768 page.
constexpr size_t kMaxSurfaceBytes = (size_t)1 << 30;
}  // namespace

std::shared_ptr<Surface> Surface::Create(int width, int height, int bitsPerPixel, bool topDown, bool monoDdb,
                                         RowLayout rows) {
    if (width <= 0 || height <= 0) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    constexpr int64_t kLine = (int64_t)kSurfaceRowAlignment;
    int64_t stride = ((int64_t)width * bitsPerPixel + 31) / 32 * 4;
    if (rows == RowLayout::CacheLines) stride = (stride + kLine - 1) / kLine * kLine;
    if (stride > (int64_t)kMaxSurfaceBytes || (uint64_t)stride * (uint64_t)height > kMaxSurfaceBytes) return nullptr;
    // On a cache line, not where calloc puts a block: glibc hands large
    // blocks out 16 bytes into a page at first and anywhere in its heap once
    // large blocks were freed, and two surfaces at different offsets in a
    // cache line copy at half the speed. calloc still zeroes the block
    // (a fresh mapping without writing it); the pixels start at its first
    // cache line.
    BYTE* block = (BYTE*)std::calloc((size_t)stride * (size_t)height + kSurfaceRowAlignment - 1, 1);
    if (!block) return nullptr;
    BYTE* bits = block + (kSurfaceRowAlignment - (uintptr_t)block % kSurfaceRowAlignment) % kSurfaceRowAlignment;
    std::shared_ptr<Surface> s(new Surface);
    s->_width = width;
    s->_height = height;
    s->_bpp = bitsPerPixel;
    s->_stride = (int)stride;
    s->_topDown = topDown;
    s->_monoDdb = monoDdb && bitsPerPixel == 1;
    s->_block = block;
    s->_bits = bits;
    static std::atomic<uint64_t> serials{0};
    s->_serial = serials.fetch_add(1, std::memory_order_relaxed) + 1;
    if (s->_monoDdb) s->_palette[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    return s;
}

Surface::~Surface() {
    if (TextTraceOn()) TraceSurfaceGone(this);
    std::free(_block);
}

bool Surface::SamePalette(const Surface& other) const {
    if (_bpp != other._bpp) return false;
    int n = PaletteSize();
    for (int i = 0; i < n; ++i)
        if (QuadToBgrx(_palette[i]) != QuadToBgrx(other._palette[i])) return false;
    return true;
}

uint32_t Surface::GetRaw(int x, int y) const {
    const BYTE* row = Row(y);
    switch (_bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8:
        return row[x];
    case 24: {
        const BYTE* p = row + (size_t)x * 3;
        return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    }
    default: {
        uint32_t v;
        std::memcpy(&v, row + (size_t)x * 4, 4);
        return v;
    }
    }
}

void Surface::PutRaw(int x, int y, uint32_t raw) {
    BYTE* row = Row(y);
    switch (_bpp) {
    case 1: {
        BYTE mask = (BYTE)(0x80u >> (x & 7));
        if (raw & 1) row[x >> 3] |= mask;
        else row[x >> 3] &= (BYTE)~mask;
        break;
    }
    case 4: {
        BYTE& b = row[x >> 1];
        if (x & 1) b = (BYTE)((b & 0xF0) | (raw & 0xF));
        else b = (BYTE)((b & 0x0F) | ((raw & 0xF) << 4));
        break;
    }
    case 8:
        row[x] = (BYTE)raw;
        break;
    case 24: {
        BYTE* p = row + (size_t)x * 3;
        p[0] = (BYTE)raw;
        p[1] = (BYTE)(raw >> 8);
        p[2] = (BYTE)(raw >> 16);
        break;
    }
    default:
        std::memcpy(row + (size_t)x * 4, &raw, 4);
        break;
    }
}

Bgrx Surface::GetBgrx(int x, int y) const {
    uint32_t raw = GetRaw(x, y);
    if (_bpp <= 8) return QuadToBgrx(_palette[raw]);
    return raw & 0xFFFFFFu;
}

uint32_t Surface::Encode(Bgrx colour) const {
    if (_bpp > 8) return colour & 0xFFFFFFu;
    int n = PaletteSize();
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    for (int i = 0; i < n; ++i) {
        int dr = r - _palette[i].rgbRed, dg = g - _palette[i].rgbGreen, db = b - _palette[i].rgbBlue;
        int64_t d = (int64_t)dr * dr + (int64_t)dg * dg + (int64_t)db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return (uint32_t)best;
}

void Surface::FillSpan(int x, int y, int count, uint32_t raw) {
    if (count <= 0) return;
    BYTE* row = Row(y);
    switch (_bpp) {
    case 8:
        std::memset(row + x, (int)(raw & 0xFF), (size_t)count);
        return;
    case 24: {
        // Sixteen pixels are 48 bytes, a whole number of words: the span is
        // written in such blocks, then the rest pixel by pixel.
        BYTE* p = row + (size_t)x * 3;
        BYTE block[48];
        for (int i = 0; i < 16; ++i) {
            block[i * 3] = (BYTE)raw;
            block[i * 3 + 1] = (BYTE)(raw >> 8);
            block[i * 3 + 2] = (BYTE)(raw >> 16);
        }
        int i = 0;
        for (; i + 16 <= count; i += 16, p += sizeof block) std::memcpy(p, block, sizeof block);
        for (; i < count; ++i, p += 3) std::memcpy(p, block, 3);
        return;
    }
    case 32: {
        BYTE* p = row + (size_t)x * 4;
        for (int i = 0; i < count; ++i, p += 4) std::memcpy(p, &raw, 4);
        return;
    }
    default:
        for (int i = 0; i < count; ++i) PutRaw(x + i, y, raw);
        return;
    }
}

void Surface::Touch(const RECT& r) {
    if (RectEmpty(r)) return;
    _damage = RectUnion(_damage, r);
    _version.fetch_add(1, std::memory_order_release);
}

RECT Surface::TakeDamage() {
    RECT d = _damage;
    _damage = RECT{0, 0, 0, 0};
    return d;
}

// ---- rectangles and regions ----

RECT RectUnion(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

namespace {
// Appends the parts of `r` outside `cut` (at most four) to `out`.
void SubtractInto(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    RECT i = RectIntersect(r, cut);
    if (RectEmpty(i)) {
        out.push_back(r);
        return;
    }
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
}
}  // namespace

void Region::Union(const RECT& r) {
    if (RectEmpty(r)) return;
    auto meets = [](const RECT& a, const RECT& b) { return !RectEmpty(RectIntersect(a, b)); };
    // Most additions (the parts of a region added one by one) meet nothing.
    if (std::none_of(_rects.begin(), _rects.end(), [&](const RECT& have) { return meets(have, r); })) {
        _rects.push_back(r);
        return;
    }
    // Keep the rectangles disjoint: add only what the region lacks.
    std::vector<RECT> pieces{r}, next;
    for (const RECT& have : _rects) {
        if (std::none_of(pieces.begin(), pieces.end(), [&](const RECT& p) { return meets(p, have); })) continue;
        next.clear();
        for (const RECT& p : pieces) SubtractInto(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    _rects.insert(_rects.end(), pieces.begin(), pieces.end());
}

void Region::Subtract(const RECT& r) {
    if (RectEmpty(r)) return;
    // Most cuts (a sibling elsewhere on the page) miss every rectangle.
    if (std::none_of(_rects.begin(), _rects.end(),
                     [&](const RECT& have) { return !RectEmpty(RectIntersect(have, r)); }))
        return;
    // The pieces gather in a buffer of the thread's, kept from cut to cut,
    // and go back into the region's own storage: no allocation once both
    // have grown to the sizes the windows need.
    thread_local std::vector<RECT> next;
    next.clear();
    for (const RECT& have : _rects) SubtractInto(have, r, next);
    _rects.assign(next.begin(), next.end());
}

void Region::Intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& have : _rects) {
        RECT i = RectIntersect(have, r);
        if (!RectEmpty(i)) next.push_back(i);
    }
    _rects.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : _rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : _rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

RECT Region::Bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : _rects) b = RectUnion(b, r);
    return b;
}

}  // namespace plat
