// CRect: a RECT with the usual helpers. Rectangles are half-open: right and
// bottom lie outside; width and height may be negative until normalised.
#pragma once

#include "gui/CPoint.h"
#include "gui/CSize.h"
#include "gui/Windows.h"

#include <utility>

// Wraps the four edges of a RECT in methods and adds no field, so the pointer conversions can hand
// the object itself to the global rectangle functions. Extents, corners and centre are computed
// from the edges on each call. The moving, resizing and compound operations rewrite the edges in
// place, while the binary operators work on a copy or a new rectangle and leave both operands
// alone. The constructors store edges in the order given; NormalizeRect sorts them on request.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // Reads through the pointer at once, so rect must not be null.
    CRect(LPCRECT rect) : RECT(*rect) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The integer division drops the half towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Asks for four zero edges, not for a missing area: (5, 5, 5, 5) has no width or height but is
    // not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(LPCRECT other) const { return ::EqualRect(this, other); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT src) { ::CopyRect(this, src); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT by) { ::OffsetRect(this, by.x, by.y); }
    void OffsetRect(SIZE by) { ::OffsetRect(this, by.cx, by.cy); }
    // Shifts by the difference to the current corner, so the size stays: left 10, right 30 moved
    // to x 4 shifts by -6 and gives 4 and 24.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
    // Each axis is swapped on its own: (30, 0, 10, 5) becomes (10, 0, 30, 5), turning a width of
    // -20 into 20.
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    bool operator==(const CRect& other) const { return ::EqualRect(this, &other) != FALSE; }
    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
    void operator+=(POINT by) { OffsetRect(by); }
    void operator-=(POINT by) { OffsetRect(-by.x, -by.y); }
    void operator&=(const RECT& other) { ::IntersectRect(this, this, &other); }
    void operator|=(const RECT& other) { ::UnionRect(this, this, &other); }
    CRect operator+(POINT by) const {
        CRect r(*this);
        r.OffsetRect(by);
        return r;
    }
    CRect operator-(POINT by) const {
        CRect r(*this);
        r.OffsetRect(-by.x, -by.y);
        return r;
    }
    CRect operator&(const RECT& other) const {
        CRect r;
        ::IntersectRect(&r, this, &other);
        return r;
    }
    CRect operator|(const RECT& other) const {
        CRect r;
        ::UnionRect(&r, this, &other);
        return r;
    }
};
