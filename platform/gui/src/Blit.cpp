// BitBlt, StretchBlt and TransparentImage between any two surface formats.
//
// A copy walks the destination rectangle piece by piece (surface bounds and
// clip), reads the source a row at a time as Bgrx colours and writes them in
// the destination's format. Source pixels outside the source surface are
// not copied: the destination keeps what it had there. Same-format copies
// move bytes; indexed sources are looked up in their colour table; indexed
// destinations take the nearest table entry. A monochrome device bitmap
// follows the Windows rule: as a source its 0 bits take the destination's
// text colour and its 1 bits the background colour; as a destination a
// pixel becomes 1 where the source matches the source DC's background.
#include "gui/internal/GdiObjects.h"
#include "gui/internal/OpaqueRuns.h"
#include "gui/internal/TextTrace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace plat;

namespace {

RECT ClampedRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    auto c = [](int64_t v) { return (LONG)std::clamp<int64_t>(v, -(1LL << 30), 1LL << 30); };
    return RECT{c(x), c(y), c(x + w), c(y + h)};
}

struct Source {
    const Surface* s = nullptr;
    Bgrx table[256] = {};

    void ReadRow(int x, int y, int n, Bgrx* out) const {
        const BYTE* row = s->Row(y);
        switch (s->BitsPerPixel()) {
        case 32:
            std::memcpy(out, row + (size_t)x * 4, (size_t)n * 4);
            return;
        case 24: {
            const BYTE* p = row + (size_t)x * 3;
            for (int i = 0; i < n; ++i, p += 3) out[i] = (Bgrx)p[0] | ((Bgrx)p[1] << 8) | ((Bgrx)p[2] << 16);
            return;
        }
        case 8:
            for (int i = 0; i < n; ++i) out[i] = table[row[x + i]];
            return;
        default:
            for (int i = 0; i < n; ++i) out[i] = table[s->GetRaw(x + i, y)];
            return;
        }
    }
    Bgrx At(int x, int y) const {
        uint32_t raw = s->GetRaw(x, y);
        return s->BitsPerPixel() <= 8 ? table[raw] : raw;
    }
};

// Colour to raw value for one destination; the nearest-entry search of
// indexed destinations is remembered per colour.
class Encoder {
public:
    Encoder(const Surface& target, bool monoMatch, Bgrx monoBackground)
        : _target(target), _monoMatch(monoMatch), _monoBackground(monoBackground & 0xFFFFFFu) {}

    uint32_t operator()(Bgrx c) {
        int bpp = _target.BitsPerPixel();
        if (bpp == 32) return c;
        if (bpp == 24) return c & 0xFFFFFFu;
        c &= 0xFFFFFFu;
        if (_monoMatch) return c == _monoBackground ? 1u : 0u;
        size_t slot = (c * 2654435761u) >> 22 & (kSlots - 1);
        if (_valid[slot] && _keys[slot] == c) return _values[slot];
        uint32_t v = _target.Encode(c);
        _keys[slot] = c;
        _values[slot] = (BYTE)v;
        _valid[slot] = true;
        return v;
    }

private:
    static constexpr size_t kSlots = 1024;
    const Surface& _target;
    bool _monoMatch;
    Bgrx _monoBackground;
    Bgrx _keys[kSlots];
    BYTE _values[kSlots];
    bool _valid[kSlots] = {};
};

struct BlitRequest {
    GdiDc* dst;
    RECT dstRect;  // device coordinates, before clipping
    const Surface* src;
    int srcX, srcY, srcW, srcH;  // device coordinates of the source
    COLORREF srcBackground;  // the source DC's background colour
    bool keyed;
    Bgrx key;
};

void WriteRow(Surface& t, int x, int y, int n, const Bgrx* in, Encoder& encode, bool keyed, Bgrx key) {
    int bpp = t.BitsPerPixel();
    BYTE* row = t.Row(y);
    if (!keyed) {
        if (bpp == 32) {
            std::memcpy(row + (size_t)x * 4, in, (size_t)n * 4);
        } else if (bpp == 24) {
            BYTE* p = row + (size_t)x * 3;
            for (int i = 0; i < n; ++i, p += 3) {
                p[0] = (BYTE)in[i];
                p[1] = (BYTE)(in[i] >> 8);
                p[2] = (BYTE)(in[i] >> 16);
            }
        } else {
            for (int i = 0; i < n; ++i) t.PutRaw(x + i, y, encode(in[i]));
        }
        return;
    }
    if (bpp == 32) {
        BYTE* p = row + (size_t)x * 4;
        for (int i = 0; i < n; ++i, p += 4)
            if ((in[i] & 0xFFFFFFu) != key) std::memcpy(p, &in[i], 4);
    } else if (bpp == 24) {
        BYTE* p = row + (size_t)x * 3;
        for (int i = 0; i < n; ++i, p += 3) {
            if ((in[i] & 0xFFFFFFu) == key) continue;
            p[0] = (BYTE)in[i];
            p[1] = (BYTE)(in[i] >> 8);
            p[2] = (BYTE)(in[i] >> 16);
        }
    } else {
        for (int i = 0; i < n; ++i)
            if ((in[i] & 0xFFFFFFu) != key) t.PutRaw(x + i, y, encode(in[i]));
    }
}

// Keyed copy of n pixels onto a 24-bit row: a source pixel of the key
// colour leaves the target's bytes, any other moves its B, G and R bytes.
void KeyedRow(BYTE* d, const BYTE* s, int n, size_t step, Bgrx key) {
    const BYTE kb = (BYTE)key, kg = (BYTE)(key >> 8), kr = (BYTE)(key >> 16);
    for (int i = 0; i < n; ++i, s += step, d += 3) {
        if (s[0] == kb && s[1] == kg && s[2] == kr) continue;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// The same between 24-bit rows, sixteen pixels (48 bytes) at a time where
// the vector unit allows: the pixels of the key colour found by comparing
// all 48 bytes at once, a block without one copied whole, a block of key
// colour only skipped, a mixed block blended byte by byte.
void KeyedRow24(BYTE* d, const BYTE* s, int n, Bgrx key) {
    int i = 0;
#if defined(__SSE2__)
    const BYTE kb = (BYTE)key, kg = (BYTE)(key >> 8), kr = (BYTE)(key >> 16);
    alignas(16) BYTE pattern[48];
    for (int b = 0; b < 48; b += 3) {
        pattern[b] = kb;
        pattern[b + 1] = kg;
        pattern[b + 2] = kr;
    }
    const __m128i k0 = _mm_load_si128((const __m128i*)pattern), k1 = _mm_load_si128((const __m128i*)(pattern + 16)),
                  k2 = _mm_load_si128((const __m128i*)(pattern + 32));
    // Lane j of `bits` holds bit j % 8: it picks byte j's bit out of the mask
    // byte spread over its half of the vector.
    const __m128i bits =
        _mm_set_epi8((char)0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1, (char)0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1);
    constexpr uint64_t kFirstBytes = 0x249249249249ull;  // bit 3p: the first byte of pixel p
    constexpr uint64_t kAll = 0xFFFFFFFFFFFFull;
    auto expand = [&](uint64_t mask16) {
        const uint64_t lo = (mask16 & 0xFF) * 0x0101010101010101ull, hi = (mask16 >> 8 & 0xFF) * 0x0101010101010101ull;
        const __m128i v = _mm_and_si128(_mm_set_epi64x((long long)hi, (long long)lo), bits);
        return _mm_cmpeq_epi8(v, bits);
    };
    for (; i + 16 <= n; i += 16, s += 48, d += 48) {
        const __m128i s0 = _mm_loadu_si128((const __m128i*)s), s1 = _mm_loadu_si128((const __m128i*)(s + 16)),
                      s2 = _mm_loadu_si128((const __m128i*)(s + 32));
        const uint64_t same = (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(s0, k0)) |
                              (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(s1, k1)) << 16 |
                              (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(s2, k2)) << 32;
        const uint64_t keyed = same & same >> 1 & same >> 2 & kFirstBytes;
        if (keyed == 0) {
            std::memcpy(d, s, 48);
            continue;
        }
        const uint64_t keep = (keyed | keyed << 1 | keyed << 2) & kAll;  // target bytes that stay
        if (keep == kAll) continue;
        const __m128i m0 = expand(keep), m1 = expand(keep >> 16), m2 = expand(keep >> 32);
        const __m128i d0 = _mm_loadu_si128((const __m128i*)d), d1 = _mm_loadu_si128((const __m128i*)(d + 16)),
                      d2 = _mm_loadu_si128((const __m128i*)(d + 32));
        _mm_storeu_si128((__m128i*)d, _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0)));
        _mm_storeu_si128((__m128i*)(d + 16), _mm_or_si128(_mm_and_si128(m1, d1), _mm_andnot_si128(m1, s1)));
        _mm_storeu_si128((__m128i*)(d + 32), _mm_or_si128(_mm_and_si128(m2, d2), _mm_andnot_si128(m2, s2)));
    }
#endif
    KeyedRow(d, s, n - i, 3, key);
}

// Moves n pixels between direct-colour rows as the keyed row copy moves
// them: B, G, R, and a 32-bit target's fourth byte from a 32-bit source,
// else 0.
void MovePixels(BYTE* d, const BYTE* s, int n, size_t step, size_t sstep) {
    if (n <= 0) return;
    if (step == sstep) {
        std::memcpy(d, s, (size_t)n * step);
    } else if (step == 3) {
        // Four bytes a pixel, the fourth overwritten by the next pixel; the
        // last pixel moves three.
        for (int i = 1; i < n; ++i, s += 4, d += 3) std::memcpy(d, s, 4);
        std::memcpy(d, s, 3);
    } else {
        for (int i = 0; i < n; ++i, s += 3, d += 4) {
            std::memcpy(d, s, 3);
            d[3] = 0;
        }
    }
}

// The opaque runs [first, end) of source row s cut to source columns
// [from, to), onto target row d (the target pixel of source column x is
// x + dx).
void CopyOpaqueRunsRow(BYTE* d, const BYTE* s, const OpaqueRun* first, const OpaqueRun* end, int from, int to, int dx,
                       size_t step, size_t sstep) {
    for (const OpaqueRun* r = first; r != end; ++r) {
        if (r->end <= from) continue;
        if (r->begin >= to) break;
        const int b = std::max(r->begin, from), e = std::min(r->end, to);
        MovePixels(d + (size_t)(b + dx) * step, s + (size_t)b * sstep, e - b, step, sstep);
    }
}

// A transparent copy between direct-colour surfaces from the source's opaque
// runs: the rows under piece `p` (destination coordinates; the source pixel
// of destination x is x - dx), one move per run inside the piece.
void CopyOpaqueRuns(Surface& t, const Surface& src, const OpaqueRuns& runs, const RECT& p, int dx, int dy) {
    const size_t step = (size_t)t.BitsPerPixel() / 8, sstep = (size_t)src.BitsPerPixel() / 8;
    for (int y = p.top; y < p.bottom; ++y) {
        const int sy = y - dy;
        CopyOpaqueRunsRow(t.Row(y), src.Row(sy), runs.RowBegin(sy), runs.RowEnd(sy), p.left - dx, p.right - dx, dx,
                          step, sstep);
    }
}

// Raw pixels of `r` (inside `s`) in a new top-down surface of the same format.
std::shared_ptr<Surface> CopyOut(const Surface& s, const RECT& r) {
    std::shared_ptr<Surface> c =
        Surface::Create(r.right - r.left, r.bottom - r.top, s.BitsPerPixel(), true, s.IsMonoDdb());
    if (!c) return nullptr;
    std::copy(s.Palette(), s.Palette() + s.PaletteSize(), c->Palette());
    for (int y = r.top; y < r.bottom; ++y) {
        if (s.BitsPerPixel() >= 8) {
            size_t bpp = (size_t)s.BitsPerPixel() / 8;
            std::memcpy(c->Row(y - r.top), s.Row(y) + r.left * bpp, (size_t)(r.right - r.left) * bpp);
        } else {
            for (int x = r.left; x < r.right; ++x) c->PutRaw(x - r.left, y - r.top, s.GetRaw(x, y));
        }
    }
    return c;
}

// Copying within one surface: the source is taken out first, so that no
// piece reads what an earlier piece wrote. False when nothing is to be copied.
bool DetachFromTargetLocked(BlitRequest& q, std::shared_ptr<Surface>& detached) {
    Surface& t = *q.dst->Target();
    if (q.src != &t) return true;
    RECT sr = RectIntersect(ClampedRect(q.srcX, q.srcY, q.srcW, q.srcH), t.Bounds());
    if (RectEmpty(sr)) return false;
    detached = CopyOut(t, sr);
    if (!detached) return false;
    q.src = detached.get();
    q.srcX -= sr.left;
    q.srcY -= sr.top;
    return true;
}

// The source's colour table: its palette, or a monochrome device bitmap's
// two colours from the destination DC.
void FillSourceTableLocked(const BlitRequest& q, Source& src) {
    src.s = q.src;
    if (q.src->BitsPerPixel() > 8) return;
    if (q.src->IsMonoDdb() && !q.dst->Target()->IsMonoDdb()) {
        src.table[0] = ColorToBgrx(q.dst->_textColour);
        src.table[1] = ColorToBgrx(q.dst->_bkColour);
    } else {
        for (int i = 0; i < q.src->PaletteSize(); ++i) src.table[i] = QuadToBgrx(q.src->Palette()[i]);
    }
}

// Same size: each destination piece reads the source rows under it.
void CopyPiecesLocked(const BlitRequest& q, const Source& src, Encoder& encode) {
    Surface& t = *q.dst->Target();
    std::vector<Bgrx> line;
    int dx = q.dstRect.left - q.srcX, dy = q.dstRect.top - q.srcY;
    RECT srcOnDst = q.src->Bounds();
    srcOnDst = RECT{srcOnDst.left + dx, srcOnDst.top + dy, srcOnDst.right + dx, srcOnDst.bottom + dy};
    RECT area = RectIntersect(q.dstRect, srcOnDst);
    bool sameRaw = !q.keyed && q.src->BitsPerPixel() == t.BitsPerPixel() &&
                   (t.BitsPerPixel() > 8 || (q.src->IsMonoDdb() == t.IsMonoDdb() && q.src->SamePalette(t)));
    auto direct = [](int bpp) { return bpp == 24 || bpp == 32; };
    const OpaqueRuns* runs = q.keyed && (q.src->BitsPerPixel() == t.BitsPerPixel() ||
                                         (direct(q.src->BitsPerPixel()) && direct(t.BitsPerPixel())))
                                 ? OpaqueRunsOf(*q.src, q.key)
                                 : nullptr;
    ForEachDrawPiece(*q.dst, area, [&](const RECT& p) {
        int n = p.right - p.left;
        if (runs) {
            CopyOpaqueRuns(t, *q.src, *runs, p, dx, dy);
            return;
        }
        if (sameRaw && t.BitsPerPixel() >= 8) {
            size_t bytes = (size_t)t.BitsPerPixel() / 8;
            for (int y = p.top; y < p.bottom; ++y)
                std::memcpy(t.Row(y) + p.left * bytes, q.src->Row(y - dy) + (p.left - dx) * bytes, n * bytes);
            return;
        }
        if (sameRaw) {
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x) t.PutRaw(x, y, q.src->GetRaw(x - dx, y - dy));
            return;
        }
        if (q.keyed && t.BitsPerPixel() == 24 && q.src->BitsPerPixel() >= 24) {
            // The usual transparent copy (an image onto a 24-bit
            // surface): compare and copy bytes in place.
            size_t step = (size_t)q.src->BitsPerPixel() / 8;
            for (int y = p.top; y < p.bottom; ++y) {
                const BYTE* s = q.src->Row(y - dy) + (size_t)(p.left - dx) * step;
                BYTE* d = t.Row(y) + (size_t)p.left * 3;
                if (step == 3) KeyedRow24(d, s, n, q.key);
                else KeyedRow(d, s, n, step, q.key);
            }
            return;
        }
        line.resize((size_t)n);
        for (int y = p.top; y < p.bottom; ++y) {
            src.ReadRow(p.left - dx, y - dy, n, line.data());
            WriteRow(t, p.left, y, n, line.data(), encode, q.keyed, q.key);
        }
    });
}

// Neighbouring target columns that take the same source column (every
// column repeats when enlarging): its pixel is read and compared with the
// key once for all of them.
struct Columns {
    int left, right;  // target columns
    int sx;
};

// One target row of a stretch between direct colours, from the column
// groups [first, end) cut to the piece p: true when every pixel was taken
// (none keyed, none outside the source's sw columns). A pixel's bytes are
// stored as one word; inside a group the word may run into the next pixel
// of the same group, which is written after it.
template <size_t kSourceStep, size_t kTargetStep>
bool StretchRow(BYTE* row, const BYTE* srow, std::vector<Columns>::const_iterator first,
                std::vector<Columns>::const_iterator end, const RECT& p, int sw, bool keyed, uint32_t key) {
    bool everywhere = true;
    for (auto c = first; c != end; ++c) {
        if (c->sx < 0 || c->sx >= sw) {
            everywhere = false;
            continue;
        }
        const BYTE* px = srow + (size_t)c->sx * kSourceStep;
        uint32_t v = (uint32_t)px[0] | (uint32_t)px[1] << 8 | (uint32_t)px[2] << 16;
        if (keyed && v == key) {
            everywhere = false;
            continue;
        }
        // A 24-bit source gives a 32-bit target a fourth byte of 0.
        if (kSourceStep == 4) v |= (uint32_t)px[3] << 24;
        const int left = std::max(c->left, (int)p.left);
        int n = std::min(c->right, (int)p.right) - left;
        BYTE* out = row + (size_t)left * kTargetStep;
        for (; n > 1; --n, out += kTargetStep) std::memcpy(out, &v, 4);
        std::memcpy(out, &v, kTargetStep);
    }
    return everywhere;
}

// A stretch between direct colours whose columns map one to one (a picture
// drawn a few rows taller or shorter): each target row is the source row
// under its centre, moved as the same-size copy moves it (opaque runs,
// keyed rows or whole rows), not pixel by pixel.
template <typename MapY>
void StretchRowsOnlyLocked(const BlitRequest& q, Surface& t, const MapY& mapY, const RECT& visible) {
    const Surface& src = *q.src;
    const size_t step = (size_t)t.BitsPerPixel() / 8, sstep = (size_t)src.BitsPerPixel() / 8;
    const int dx = q.dstRect.left - q.srcX;
    const OpaqueRuns* runs = q.keyed ? OpaqueRunsOf(src, q.key) : nullptr;
    ForEachDrawPiece(*q.dst, visible, [&](const RECT& p) {
        // The source columns of the piece that lie in the source.
        const int from = std::max((int)p.left - dx, 0), to = std::min((int)p.right - dx, src.Width());
        if (from >= to) return;
        for (int y = p.top; y < p.bottom; ++y) {
            const int sy = mapY(y);
            if (sy < 0 || sy >= src.Height()) continue;
            const BYTE* s = src.Row(sy);
            BYTE* d = t.Row(y);
            if (runs) {
                CopyOpaqueRunsRow(d, s, runs->RowBegin(sy), runs->RowEnd(sy), from, to, dx, step, sstep);
            } else if (!q.keyed) {
                MovePixels(d + (size_t)(from + dx) * step, s + (size_t)from * sstep, to - from, step, sstep);
            } else if (sstep == 3) {
                KeyedRow24(d + (size_t)(from + dx) * 3, s + (size_t)from * 3, to - from, q.key);
            } else {
                KeyedRow(d + (size_t)(from + dx) * 3, s + (size_t)from * sstep, to - from, sstep, q.key);
            }
        }
    });
}

// Stretching: every destination pixel takes the source pixel under its
// centre.
void StretchPiecesLocked(const BlitRequest& q, const Source& src, Encoder& encode) {
    Surface& t = *q.dst->Target();
    int dstW = q.dstRect.right - q.dstRect.left;
    int dstH = q.dstRect.bottom - q.dstRect.top;
    auto mapX = [&](int x) { return q.srcX + (int)(((2 * (int64_t)(x - q.dstRect.left) + 1) * q.srcW) / (2 * (int64_t)dstW)); };
    auto mapY = [&](int y) { return q.srcY + (int)(((2 * (int64_t)(y - q.dstRect.top) + 1) * q.srcH) / (2 * (int64_t)dstH)); };
    RECT visible = RectIntersect(q.dstRect, t.Bounds());
    if (RectEmpty(visible)) return;
    std::vector<int> xs((size_t)(visible.right - visible.left));
    for (int x = visible.left; x < visible.right; ++x) xs[(size_t)(x - visible.left)] = mapX(x);
    int sw = q.src->Width(), sh = q.src->Height();
    const int sbpp = q.src->BitsPerPixel(), tbpp = t.BitsPerPixel();
    if ((sbpp == 24 || sbpp == 32) && (tbpp == 24 || tbpp == 32)) {
        // Direct colours on both sides: bytes move without conversion, as
        // PutRaw would write them (a 24-bit source gives a 32-bit target's
        // fourth byte 0).
        const size_t sstep = (size_t)sbpp / 8, tstep = (size_t)tbpp / 8;
        const bool keyed = q.keyed;
        const uint32_t key = q.key & 0xFFFFFFu;
        if (q.srcW == dstW && (!keyed || tstep == 3 || OpaqueRunsOf(*q.src, key))) {
            StretchRowsOnlyLocked(q, t, mapY, visible);
            return;
        }
        const auto row = sstep == 4 ? (tstep == 4 ? StretchRow<4, 4> : StretchRow<4, 3>)
                                    : (tstep == 4 ? StretchRow<3, 4> : StretchRow<3, 3>);
        std::vector<Columns> columns;
        for (int x = visible.left; x < visible.right; ++x) {
            const int sx = xs[(size_t)(x - visible.left)];
            if (!columns.empty() && columns.back().sx == sx) columns.back().right = x + 1;
            else columns.push_back(Columns{x, x + 1, sx});
        }
        ForEachDrawPiece(*q.dst, visible, [&](const RECT& p) {
            const size_t bytes = (size_t)(p.right - p.left) * tstep;
            // The piece's first column group, found once for its rows.
            const auto first = std::partition_point(columns.cbegin(), columns.cend(),
                                                    [&](const Columns& c) { return c.right <= p.left; });
            const auto end =
                std::partition_point(first, columns.cend(), [&](const Columns& c) { return c.left < p.right; });
            // The source row of the row above when that row took a pixel
            // from it everywhere (no key, nothing outside the source): a
            // row that samples the same source row is then a copy of it.
            int whole = -1;
            for (int y = p.top; y < p.bottom; ++y) {
                int sy = mapY(y);
                if (sy < 0 || sy >= sh) {
                    whole = -1;
                    continue;
                }
                BYTE* d = t.Row(y) + (size_t)p.left * tstep;
                if (sy == whole) {
                    std::memcpy(d, t.Row(y - 1) + (size_t)p.left * tstep, bytes);
                    continue;
                }
                whole = row(t.Row(y), q.src->Row(sy), first, end, p, sw, keyed, key) ? sy : -1;
            }
        });
        return;
    }
    ForEachDrawPiece(*q.dst, visible, [&](const RECT& p) {
        for (int y = p.top; y < p.bottom; ++y) {
            int sy = mapY(y);
            if (sy < 0 || sy >= sh) continue;
            for (int x = p.left; x < p.right; ++x) {
                int sx = xs[(size_t)(x - visible.left)];
                if (sx < 0 || sx >= sw) continue;
                Bgrx c = src.At(sx, sy);
                if (q.keyed && (c & 0xFFFFFFu) == q.key) continue;
                t.PutRaw(x, y, encode(c));
            }
        }
    });
}

// True when the copy writes every pixel of its destination rectangle: its
// source rectangle lies in the source and, for a transparent copy, holds no
// key-coloured pixel (as far as an immutable picture's runs tell).
bool CoversLocked(const BlitRequest& q) {
    const RECT from = ClampedRect(q.srcX, q.srcY, q.srcW, q.srcH);
    const RECT bounds = q.src->Bounds();
    if (from.left < 0 || from.top < 0 || from.right > bounds.right || from.bottom > bounds.bottom) return false;
    if (!q.keyed) return true;
    const OpaqueRuns* runs = OpaqueRunsOf(*q.src, q.key);
    if (!runs) return false;
    for (int y = from.top; y < from.bottom; ++y) {
        const OpaqueRun* r =
            std::find_if(runs->RowBegin(y), runs->RowEnd(y), [&](const OpaqueRun& run) { return run.end > from.left; });
        if (r == runs->RowEnd(y) || r->begin > from.left || r->end < from.right) return false;
    }
    return true;
}

void BlitLocked(BlitRequest q) {
    KeyedDraw keyed(*q.dst, 'B');
    if (PaintKey* k = keyed.Key()) {
        k->Add(q.dstRect);
        keyed.AddSource(*q.src);
        const int32_t from[4] = {q.srcX, q.srcY, q.srcW, q.srcH};
        k->Add(from);
        const uint32_t how[3] = {(uint32_t)q.srcBackground, (uint32_t)q.keyed, q.key};
        k->Add(how);
        if (keyed.Probing()) return;
        if (CoversLocked(q)) keyed.Covers(q.dstRect);
    }
    const BlitRequest asked = q;  // the source before a copy within one surface detaches it
    std::shared_ptr<Surface> detached;
    if (!DetachFromTargetLocked(q, detached)) return;
    Source src;
    FillSourceTableLocked(q, src);
    Surface& t = *q.dst->Target();
    Encoder encode(t, t.IsMonoDdb() && !q.src->IsMonoDdb(), ColorToBgrx(q.srcBackground));
    const bool stretch = q.srcW != q.dstRect.right - q.dstRect.left || q.srcH != q.dstRect.bottom - q.dstRect.top;
    if (stretch) StretchPiecesLocked(q, src, encode);
    else CopyPiecesLocked(q, src, encode);
    // A stretched copy scales its texts out of their layout: not followed.
    if (TextTraceOn()) {
        if (stretch && !q.keyed) TraceCoverLocked(*q.dst, q.dstRect);
        else if (!stretch) TraceCopyLocked(*q.dst, q.dstRect, asked.src, asked.srcX, asked.srcY, q.keyed, q.key);
    }
}

}  // namespace

extern "C" BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                           int srcHeight, DWORD rop) {
    if (rop != SRCCOPY || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> d = DcLocked(dest);
    std::shared_ptr<GdiDc> s = DcLocked(src);
    if (!d || !s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    BlitLocked(BlitRequest{d.get(), ClampedRect(d->DeviceX(x), d->DeviceY(y), width, height), s->Target(),
                           s->DeviceX(srcX), s->DeviceY(srcY), srcWidth, srcHeight, s->_bkColour, false, 0});
    return TRUE;
}

extern "C" BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

extern "C" BOOL TransparentImage(HDC dest, LONG x, LONG y, LONG width, LONG height, HANDLE src, LONG srcX,
                                 LONG srcY, LONG srcWidth, LONG srcHeight, COLORREF transparent) {
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> d = DcLocked(dest);
    std::shared_ptr<GdiObject> o = GdiGetLocked(src);
    if (!d || !o || (o->Kind() != GdiKind::Dc && o->Kind() != GdiKind::Bitmap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The source is a DC or, as the handle type allows, a bitmap itself.
    const Surface* s;
    COLORREF background = RGB(255, 255, 255);
    if (o->Kind() == GdiKind::Dc) {
        auto sdc = std::static_pointer_cast<GdiDc>(o);
        s = sdc->Target();
        srcX = sdc->DeviceX(srcX);
        srcY = sdc->DeviceY(srcY);
        background = sdc->_bkColour;
    } else {
        s = std::static_pointer_cast<GdiBitmap>(o)->_surface.get();
    }
    BlitLocked(BlitRequest{d.get(), ClampedRect(d->DeviceX(x), d->DeviceY(y), width, height), s, srcX, srcY,
                           srcWidth, srcHeight, background, true, ColorToBgrx(transparent) & 0xFFFFFFu});
    return TRUE;
}
