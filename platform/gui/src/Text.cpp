// Measuring and drawing text: extents, metrics, DrawTextW, and glyphs
// blended onto every surface format.
#include "FontEngine.h"
#include "TextLayout.h"
#include "gui/internal/TextTrace.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <unordered_map>

using namespace plat;

namespace {

// Runs fn(dc, font) under the GDI lock; `failed` for a bad DC.
template <class R, class F>
R WithDcFont(HDC hdc, R failed, F&& fn) {
    // The lock is held until fn returns. It is not recursive, so fn must not call back into a
    // function that takes it, such as the exported ones below.
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failed;
    }
    std::shared_ptr<FontInstance> font = DcFontLocked(*dc);
    return fn(*dc, *font);
}

// The coverage a runs from 0 (under unchanged) to 255 (ink alone). Ink 200 over 100 at a = 64
// gives t = 12800 + 19100 + 128 = 32028, then (32028 + 125) >> 8 = 125.
inline int Mix(int ink, int under, int a) {
    int t = ink * a + under * (255 - a) + 128;
    return (t + (t >> 8)) >> 8;  // t / 255, rounded
}

inline Bgrx MixBgrx(Bgrx ink, Bgrx under, int a) {
    return (Bgrx)Mix((int)(ink & 0xFF), (int)(under & 0xFF), a) |
           ((Bgrx)Mix((int)((ink >> 8) & 0xFF), (int)((under >> 8) & 0xFF), a) << 8) |
           ((Bgrx)Mix((int)((ink >> 16) & 0xFF), (int)((under >> 16) & 0xFF), a) << 16);
}

// What one drawing call paints with, for the surface it paints on.
class Ink {
public:
    // _raw is encoded from _colour, so _colour must stay declared before it: members are
    // initialised in the order of their declaration.
    Ink(Surface& s, COLORREF colour) : _s(s), _colour(ColorToBgrx(colour)), _raw(s.Encode(_colour)) {
        _bytes[0] = (BYTE)_colour;
        _bytes[1] = (BYTE)(_colour >> 8);
        _bytes[2] = (BYTE)(_colour >> 16);
    }

    // Coverage a (1..255) of the ink over pixel (x, y) of an indexed surface:
    // the palette entry nearest the blend; monochrome ones take the ink where
    // it covers at least half the pixel. (Direct colours blend in Glyph.)
    void Cover(int x, int y, int a) {
        switch (_s.BitsPerPixel()) {
        case 1:
            if (a >= 128) _s.PutRaw(x, y, _raw);
            break;
        // Surfaces of 4 and 8 bits.
        default:
            if (a == 255) {
                _s.PutRaw(x, y, _raw);
            } else {
                // The pixel underneath is read through the palette, blended, and matched to the
                // palette again. Encode searches the palette entry by entry, so its answer is kept
                // per blended colour; the answers hold only while the palette stays the same.
                Bgrx blend = MixBgrx(_colour, _s.GetBgrx(x, y), a);
                auto it = _nearest.find(blend);
                if (it == _nearest.end()) it = _nearest.emplace(blend, _s.Encode(blend)).first;
                _s.PutRaw(x, y, it->second);
            }
            break;
        }
    }

    void Fill(const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) _s.FillSpan(r.left, y, r.right - r.left, _raw);
    }

    // A glyph whose bitmap's top-left corner lands on (gx, gy), cut to `clip`.
    void Glyph(const plat::Glyph& g, int gx, int gy, const RECT& clip) {
        // Half-open ranges: a glyph 8 wide at gx = -3 with clip.left = 0 covers x from 0 up to 5.
        // One wholly outside the clip gives an end at or before the start, and the loops do not
        // run. The surface's own bounds are not checked here, so the clip must lie within them.
        int x0 = std::max(gx, (int)clip.left), x1 = std::min(gx + g.width, (int)clip.right);
        int y0 = std::max(gy, (int)clip.top), y1 = std::min(gy + g.height, (int)clip.bottom);
        int bpp = _s.BitsPerPixel();
        if (bpp == 24 || bpp == 32) {  // the back buffer and the screen: blend bytes in place
            int step = bpp / 8;
            for (int y = y0; y < y1; ++y) {
                // Shifted back by gx so that row[x] takes the surface's x. Coverage rows are
                // g.width bytes each, without padding.
                const uint8_t* row = g.coverage.data() + (size_t)(y - gy) * g.width - gx;
                BYTE* p = _s.Row(y) + (size_t)x0 * step;
                for (int x = x0; x < x1; ++x, p += step) {
                    int a = row[x];
                    if (a == 255) {
                        // Three bytes are written at either depth; at 32 bits the fourth keeps its
                        // value.
                        p[0] = _bytes[0];
                        p[1] = _bytes[1];
                        p[2] = _bytes[2];
                    } else if (a) {
                        p[0] = (BYTE)Mix(_bytes[0], p[0], a);
                        p[1] = (BYTE)Mix(_bytes[1], p[1], a);
                        p[2] = (BYTE)Mix(_bytes[2], p[2], a);
                    }
                }
            }
            return;
        }
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = g.coverage.data() + (size_t)(y - gy) * g.width - gx;
            for (int x = x0; x < x1; ++x)
                if (row[x]) Cover(x, y, row[x]);
        }
    }

    // A kept line's ink whose origin lands on (x, top), cut to `clip`, on a
    // 24- or 32-bit surface: the same blends as its glyphs one by one.
    void Line(const LineInk& ink, int x, int top, const RECT& clip) {
        const size_t step = (size_t)_s.BitsPerPixel() / 8;
        for (const InkRun& r : ink.Runs()) {
            const int y = top + r.y;
            if (y < clip.top || y >= clip.bottom) continue;
            const int x0 = x + r.x;
            const int from = std::max(x0, (int)clip.left), to = std::min(x0 + r.length, (int)clip.right);
            if (from >= to) continue;
            BYTE* p = _s.Row(y) + (size_t)from * step;
            if (r.full) {
                for (int i = from; i < to; ++i, p += step) {
                    p[0] = _bytes[0];
                    p[1] = _bytes[1];
                    p[2] = _bytes[2];
                }
                continue;
            }
            // Skips the coverage the clip cut off on the left: a run at x0 = 10 clipped to start
            // at 12 begins with its third value.
            const uint8_t* a = ink.Coverage(r) + (from - x0);
            for (int i = from; i < to; ++i, p += step, ++a) {
                // The arithmetic of Mix written out for three channels. It must round the same
                // way, or a kept line would differ from the same text drawn glyph by glyph.
                const int c = *a, inv = 255 - c;
                const int t0 = _bytes[0] * c + p[0] * inv + 128, t1 = _bytes[1] * c + p[1] * inv + 128,
                          t2 = _bytes[2] * c + p[2] * inv + 128;
                p[0] = (BYTE)((t0 + (t0 >> 8)) >> 8);
                p[1] = (BYTE)((t1 + (t1 >> 8)) >> 8);
                p[2] = (BYTE)((t2 + (t2 >> 8)) >> 8);
            }
        }
    }

private:
    Surface& _s;
    Bgrx _colour;
    uint32_t _raw;
    BYTE _bytes[3];
    std::unordered_map<Bgrx, uint32_t> _nearest;
};

// A quarter of the int range, so that widths, heights and small offsets computed from it do not
// overflow.
constexpr RECT kNoClip{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};

bool HasUnderline(const PreparedText& text, const TextLine& line) {
    for (int i = line.start; i < line.end; ++i)
        if (text.underlined[i]) return true;
    return false;
}

// What every line's drawing shares: the cell filled in opaque mode, then
// drawInk(ink, piece) for each piece of the line's ink box inside the clip.
template <class F>
void DrawLinePieces(GdiDc& dc, const RECT& cell, const RECT& inkBox, const RECT& clip, F&& drawInk) {
    // inkBox has to include the cell, since the opaque background is filled only within this area.
    RECT area = RectIntersect(inkBox, clip);
    if (RectEmpty(area)) return;
    Surface& s = *dc.Target();
    Ink text_(s, dc._textColour);
    bool opaque = dc._bkMode == OPAQUE && !RectEmpty(cell);
    Ink back(s, dc._bkColour);
    ForEachDrawPiece(dc, area, [&](const RECT& piece) {
        // The background goes first in each piece; filled later, it would wipe out the ink.
        if (opaque) back.Fill(RectIntersect(cell, piece));
        drawInk(text_, piece);
    });
}

// Draws chars[from, to) with the pen starting at device (x, top of cell);
// `glyphInk` (when given) grows by the glyphs' ink.
void DrawLineLocked(GdiDc& dc, FontInstance& font, const PreparedText& text, const TextLine& line, int x, int top,
                    const RECT& clip, RECT* glyphInk) {
    const TEXTMETRICW& tm = font.Metrics();
    // The cell is as wide as the line's advances. Glyphs may reach beyond it, which is why the ink
    // box is built separately.
    RECT cell{x, top, x + line.width, top + tm.tmHeight};
    // Kept lines are drawn on the surfaces that blend bytes in place; a
    // prefix underline is drawn between the glyphs, so such lines are not kept.
    if (dc.Target()->BitsPerPixel() >= 24 && !HasUnderline(text, line)) {
        const std::wstring_view chars = std::wstring_view(text.chars).substr(line.start, line.end - line.start);
        if (const LineInk* kept = font.LineInkOf(chars)) {
            const RECT& box = kept->Box();
            // The kept box is relative to the pen start and the cell's top: with x = 100 and top =
            // 20, a box of {-1, 3, 40, 15} lands on {99, 23, 140, 35}.
            const RECT glyphs{x + box.left, top + box.top, x + box.right, top + box.bottom};
            if (glyphInk) *glyphInk = RectUnion(*glyphInk, glyphs);
            RECT inkBox = RectUnion(cell, glyphs);
            DrawLinePieces(dc, cell, inkBox, clip, [&](Ink& ink, const RECT& piece) { ink.Line(*kept, x, top, piece); });
            return;
        }
    }
    int baseline = top + tm.tmAscent;
    RECT inkBox = cell;
    int pen = x;
    // First pass: only measures, because the whole ink box must be known before the drawing is
    // split into pieces. Both passes must advance the pen alike.
    for (int i = line.start; i < line.end; ++i) {
        const plat::Glyph& g = font.GlyphOf(text.chars[i]);
        if (g.width > 0 && g.height > 0) {
            // g.top counts upwards from the baseline: with the baseline at 32, a glyph with top 9
            // and height 9 fills rows 23 to 31.
            const RECT glyph{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height};
            inkBox = RectUnion(inkBox, glyph);
            if (glyphInk) *glyphInk = RectUnion(*glyphInk, glyph);
        }
        pen += g.advance;
    }
    DrawLinePieces(dc, cell, inkBox, clip, [&](Ink& ink, const RECT& piece) {
        // This body runs once per piece, so the pen starts again at x each time and the piece does
        // the clipping.
        int penX = x;
        for (int i = line.start; i < line.end; ++i) {
            const plat::Glyph& g = font.GlyphOf(text.chars[i]);
            ink.Glyph(g, penX + g.left, baseline - g.top, piece);
            if (text.underlined[i]) {
                int uy = baseline + font.UnderlineOffset();
                // The underline spans the full advance, not the glyph's bitmap, so underlines of
                // neighbouring characters join up.
                ink.Fill(RectIntersect(RECT{penX, uy, penX + g.advance, uy + font.UnderlineThickness()}, piece));
            }
            penX += g.advance;
        }
    });
}

// Works in the DC's logical coordinates and converts to device ones only when calling
// DrawLineLocked and when tracing. The caller holds the GDI lock.
int DrawTextLocked(GdiDc& dc, FontInstance& font, const wchar_t* text, int count, RECT* rect, UINT format) {
    const TEXTMETRICW& tm = font.Metrics();
    PreparedText prepared = PrepareText(text, count, !(format & DT_NOPREFIX));
    // Sized by the prepared characters, not by count: line breaks and drawing index the prepared
    // text.
    std::vector<int> advances(prepared.chars.size());
    for (size_t i = 0; i < prepared.chars.size(); ++i) advances[i] = font.Advance(prepared.chars[i]);
    bool single = format & DT_SINGLELINE;
    std::vector<TextLine> lines =
        BreakLines(prepared.chars, advances, single, format & DT_WORDBREAK, rect->right - rect->left);
    int height = (int)lines.size() * tm.tmHeight;

    // Measuring moves only the right and bottom edges and returns before anything is drawn or
    // keyed. The width passed in has already served for word breaking; three lines of height 16
    // return 48.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    // Vertical placement applies to a single line only, as in GDI.
    int top = rect->top;
    // With a rect from 10 to 50 and a height of 16, top is 10 + (40 - 16) / 2 = 22. DT_VCENTER
    // wins when both flags are set, and text taller than the rect starts above it.
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - height) / 2;
    else if (single && (format & DT_BOTTOM)) top = rect->bottom - height;

    KeyedDraw keyed(dc, 'T');
    // The key takes this call's inputs: font, text, rectangle and format. An argument that newly
    // affects the drawing has to be added here too.
    if (PaintKey* k = keyed.Key()) {
        k->Add(font.Serial());
        k->Add((uint32_t)count);
        k->Add(text, (size_t)count * sizeof(wchar_t));
        k->Add(*rect);
        k->Add(format);
        // A probing call returns without drawing, so these two results must stay equal to those at
        // the end of the function.
        if (keyed.Probing()) {
            if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + height;
            return height;
        }
    }
    RECT clip = (format & DT_NOCLIP) ? kNoClip : dc.ToDevice(*rect);
    const bool traced = TextTraceOn();
    RECT glyphs{0, 0, 0, 0}, pens{0, 0, 0, 0};
    std::vector<RECT> lineInk;
    int y = top;
    for (const TextLine& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - l.width) / 2;
        else if (format & DT_RIGHT) x = rect->right - l.width;
        RECT ink{0, 0, 0, 0};
        DrawLineLocked(dc, font, prepared, l, dc.DeviceX(x), dc.DeviceY(y), clip, traced ? &ink : nullptr);
        if (traced) {
            glyphs = RectUnion(glyphs, ink);
            lineInk.push_back(ink);
        }
        // Only left and right matter here. The height of 1 keeps the rectangle from being empty,
        // as RectUnion ignores empty ones.
        if (traced && l.width > 0) pens = RectUnion(pens, RECT{dc.DeviceX(x), 0, dc.DeviceX(x + l.width), 1});
        y += tm.tmHeight;
    }
    if (traced && !RectEmpty(glyphs)) {
        TracedText t;
        t.text = prepared.chars;
        t.box = dc.ToDevice(*rect);
        // Across, the extent follows the pen positions; down, it follows the glyphs' ink. The
        // cells below use full line heights instead.
        t.extent = RECT{pens.left, glyphs.top, pens.right, glyphs.bottom};
        t.cells = RECT{pens.left, dc.DeviceY(top), pens.right, dc.DeviceY(y)};
        t.format = format;
        t.lines = (int)lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            // Wrapped: the next row goes on where this one ends, past spaces only.
            bool wrapped = i + 1 < lines.size();
            // Looks at the characters dropped between two rows: for "ab cd" split into 0..2 and
            // 3..5 that is the space at 2, so the row counts as wrapped. Any other character there
            // makes it a real break.
            for (int c = lines[i].end; wrapped && c < lines[i + 1].start; ++c)
                wrapped = prepared.chars[(size_t)c] == L' ';
            TracedRow row{lines[i].start, lines[i].end, lines[i].width, wrapped};
            // lineInk has one entry per line, in the same order. A row without ink leaves both
            // fields as TracedRow sets them.
            if (!RectEmpty(lineInk[i])) {
                row.inkTop = lineInk[i].top - t.cells.top;
                row.inkBottom = lineInk[i].bottom - t.cells.top;
            }
            t.rows.push_back(row);
        }
        t.fontHeight = tm.tmHeight;
        t.spaceWidth = font.Advance(L' ');
        t.charset = tm.tmCharSet;
        TraceTextLocked(dc, std::move(t));
    }
    // Measured from the rect's top to the text's bottom: in the example of 10 to 50 with height
    // 16, 22 - 10 + 16 = 28.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + height;
    return height;
}

bool TextArgumentsBad(LPCWSTR text, int count) {
    // A null text is accepted with a count of 0. Negative counts are refused here, whereas
    // DrawTextW takes them to mean terminated text.
    if (count < 0 || (count > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    return false;
}

}  // namespace

extern "C" BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                      LPSIZE size) {
    if (TextArgumentsBad(text, count)) return FALSE;
    return WithDcFont(hdc, FALSE, [&](GdiDc&, FontInstance& font) {
        int total = 0, fitting = 0;
        for (int i = 0; i < count; ++i) {
            total += font.Advance(text[i]);
            if (dx) dx[i] = total;
            // The count grows only while every earlier character fitted, so it stops for good at
            // the first that does not. Advances 5, 6 and 7 with maxExtent 12 give dx 5, 11, 18 and
            // fit 2. A negative maxExtent means no limit.
            if (fitting == i && (maxExtent < 0 || total <= maxExtent)) fitting = i + 1;
        }
        if (fit) *fit = fitting;
        // The size covers the whole text, not just the part that fits; empty text still has the
        // font's height.
        if (size) *size = SIZE{total, font.Metrics().tmHeight};
        return TRUE;
    });
}

extern "C" BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return GetTextExtentExPointW(hdc, text, count, -1, nullptr, nullptr, size);
}

extern "C" BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithDcFont(hdc, FALSE, [&](GdiDc&, FontInstance& font) {
        *metrics = font.Metrics();
        return TRUE;
    });
}

extern "C" int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count needs text that ends in a null character; the check above has already ruled
    // out a null pointer.
    if (count < 0) count = (int)std::wcslen(text);
    return WithDcFont(hdc, 0, [&](GdiDc& dc, FontInstance& font) {
        return DrawTextLocked(dc, font, text ? text : L"", count, rect, format);
    });
}
