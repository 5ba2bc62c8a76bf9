// Solid brushes and fills, pens and lines, single pixels.
#include "gui/internal/GdiObjects.h"
#include "gui/internal/TextTrace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace plat;

extern "C" HBRUSH CreateSolidBrush(COLORREF colour) {
    auto brush = std::make_shared<GdiBrush>();
    brush->_colour = colour & 0xFFFFFFu;
    std::lock_guard<std::mutex> lock(GdiMutex());
    return (HBRUSH)GdiInsertLocked(brush);
}

extern "C" int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    std::shared_ptr<GdiBrush> brush = GdiGetAsLocked<GdiBrush>(hbrush, GdiKind::Brush);
    if (!dc || !brush || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (brush->_null) return 1;
    KeyedDraw keyed(*dc, 'F');
    if (PaintKey* k = keyed.Key()) {
        k->Add(*rect);
        k->Add((uint32_t)brush->_colour);
        if (keyed.Probing()) return 1;
        keyed.Covers(dc->ToDevice(*rect));
    }
    Surface& s = *dc->Target();
    uint32_t raw = s.Encode(ColorToBgrx(brush->_colour));
    // Byte-sized pixels: the piece's first row filled, the others copied
    // from it, a whole row a copy.
    const size_t bytes = s.BitsPerPixel() >= 8 ? (size_t)s.BitsPerPixel() / 8 : 0;
    if (TextTraceOn()) TraceCoverLocked(*dc, dc->ToDevice(*rect));
    ForEachDrawPiece(*dc, dc->ToDevice(*rect), [&](const RECT& p) {
        const int n = p.right - p.left;
        s.FillSpan(p.left, p.top, n, raw);
        for (int y = p.top + 1; y < p.bottom; ++y) {
            if (bytes) std::memcpy(s.Row(y) + (size_t)p.left * bytes, s.Row(p.top) + (size_t)p.left * bytes, n * bytes);
            else s.FillSpan(p.left, y, n, raw);
        }
    });
    return 1;
}

extern "C" HPEN CreatePen(int style, int width, COLORREF colour) {
    // Dashed and inside-frame styles are not drawn by anything here.
    if (style != PS_SOLID && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<GdiPen>();
    pen->_style = style;
    pen->_width = width < 0 ? 0 : width;
    pen->_colour = colour & 0xFFFFFFu;
    std::lock_guard<std::mutex> lock(GdiMutex());
    return (HPEN)GdiInsertLocked(pen);
}

namespace {

// Lines longer than this are cut to the surface before they are walked.
constexpr int64_t kLongLine = 1 << 16;

// Offsets covered by a pen of width w around a point: a disc of diameter w
// (a full square up to width 3), so that thick lines get round ends.
std::vector<POINT> PenFootprint(int w) {
    std::vector<POINT> offsets;
    double c = (w - 1) / 2.0, r2 = (w / 2.0) * (w / 2.0) + 1e-9;
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i)
            if ((i - c) * (i - c) + (j - c) * (j - c) <= r2) offsets.push_back(POINT{i - w / 2, j - w / 2});
    return offsets;
}

// Draws from (x0, y0) to (x1, y1) in logical coordinates with the DC's pen.
// A one-pixel pen leaves out the end point, as LineTo does; a wider pen
// covers it with its round end.
void DrawLineLocked(GdiDc& dc, int x0, int y0, int x1, int y1) {
    const GdiPen& pen = *dc._pen;
    if (pen._style == PS_NULL) return;
    KeyedDraw keyed(dc, 'L');
    if (PaintKey* k = keyed.Key()) {
        const int32_t line[4] = {x0, y0, x1, y1};
        k->Add(line);
        const int32_t style[3] = {pen._style, pen._width, (int32_t)pen._colour};
        k->Add(style);
    }
    if (keyed.Probing()) return;
    Surface& s = *dc.Target();
    uint32_t raw = s.Encode(ColorToBgrx(pen._colour));
    int w = std::max(1, pen._width);
    std::vector<POINT> foot = PenFootprint(w);
    const POINT o = dc.Offset();
    int64_t ax = (int64_t)x0 + o.x, ay = (int64_t)y0 + o.y;
    int64_t bx = (int64_t)x1 + o.x, by = (int64_t)y1 + o.y;
    // A line reaching far off the surface is first cut to the surface (with
    // the pen's margin), so that its length does not cost time.
    const int64_t margin = w + 1;
    const double lo[2] = {(double)-margin, (double)-margin};
    const double hi[2] = {(double)s.Width() + margin, (double)s.Height() + margin};
    if (std::max(std::abs(bx - ax), std::abs(by - ay)) > kLongLine) {
        double t0 = 0, t1 = 1, p0[2] = {(double)ax, (double)ay}, d[2] = {(double)(bx - ax), (double)(by - ay)};
        for (int k = 0; k < 2; ++k) {
            if (d[k] == 0) {
                if (p0[k] < lo[k] || p0[k] > hi[k]) return;
                continue;
            }
            double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        bool endKept = t1 >= 1;
        int64_t nax = (int64_t)(p0[0] + t0 * d[0]), nay = (int64_t)(p0[1] + t0 * d[1]);
        int64_t nbx = (int64_t)(p0[0] + t1 * d[0]), nby = (int64_t)(p0[1] + t1 * d[1]);
        ax = nax;
        ay = nay;
        if (!endKept) {
            bx = nbx;
            by = nby;
        }
    }

    RECT touched{0, 0, 0, 0};
    auto plot = [&](int64_t x, int64_t y) {
        for (const POINT& o : foot) {
            int64_t px = x + o.x, py = y + o.y;
            if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) continue;
            if (!dc.Visible((int)px, (int)py)) continue;
            s.PutRaw((int)px, (int)py, raw);
            touched = RectUnion(touched, RECT{(LONG)px, (LONG)py, (LONG)px + 1, (LONG)py + 1});
        }
    };
    // Bresenham.
    int64_t dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    int64_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = ax, y = ay;
    for (;;) {
        bool atEnd = x == bx && y == by;
        if (atEnd && w == 1) break;
        plot(x, y);
        if (atEnd) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    s.Touch(touched);
}

}  // namespace

extern "C" BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (previous) *previous = dc->_position;
    dc->_position = POINT{x, y};
    return TRUE;
}

extern "C" BOOL LineTo(HDC hdc, int x, int y) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DrawLineLocked(*dc, dc->_position.x, dc->_position.y, x, y);
    dc->_position = POINT{x, y};
    return TRUE;
}

extern "C" BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (int i = 0; i + 1 < count; ++i) DrawLineLocked(*dc, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    return TRUE;
}

extern "C" COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    int dx = dc->DeviceX(x), dy = dc->DeviceY(y);
    if (!dc->Visible(dx, dy)) return CLR_INVALID;
    Surface& s = *dc->Target();
    KeyedDraw keyed(*dc, 'P');
    if (PaintKey* k = keyed.Key()) {
        const int32_t pixel[3] = {x, y, (int32_t)colour};
        k->Add(pixel);
    }
    if (keyed.Probing()) return BgrxToColor(s.Encode(ColorToBgrx(colour)));  // the framebuffer's direct colour
    s.PutRaw(dx, dy, s.Encode(ColorToBgrx(colour)));
    s.Touch(RECT{dx, dy, dx + 1, dy + 1});
    return BgrxToColor(s.GetBgrx(dx, dy));
}

extern "C" COLORREF GetPixel(HDC hdc, int x, int y) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    int dx = dc->DeviceX(x), dy = dc->DeviceY(y);
    if (!dc->Visible(dx, dy)) return CLR_INVALID;
    if (dc->_key) dc->_key->Unkeyable();  // what lay there before the pass, or nothing while probing
    return BgrxToColor(dc->Target()->GetBgrx(dx, dy));
}
