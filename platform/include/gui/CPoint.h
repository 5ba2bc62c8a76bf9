// CPoint: a POINT with arithmetic.
#pragma once

#include "core/Types.h"
#include "gui/CSize.h"

// Adds constructors, comparison and arithmetic to the x, y pair without a field of its own. The
// result types keep positions and distances apart: a point minus a point is a CSize, while a point
// plus or minus a CSize is a point again. The compound operators change the point in place through
// Offset, the subtracting ones by negating their operand first.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT point) : POINT(point) {}
    explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}
    // x in the low, y in the high signed 16 bits, as in a message's lParam.
    explicit CPoint(LPARAM packed) : POINT{(int)(short)LOWORD(packed), (int)(short)HIWORD(packed)} {}

    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void Offset(POINT by) { Offset(by.x, by.y); }
    void SetPoint(int newX, int newY) {
        x = newX;
        y = newY;
    }

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator==(POINT other) const { return x == other.x && y == other.y; }
    CPoint operator+(POINT other) const { return CPoint(x + other.x, y + other.y); }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    // The distance from other to this point, negative where this one lies further left or up: (2,
    // 7) - (5, 3) gives (-3, 4).
    CSize operator-(POINT other) const { return CSize(x - other.x, y - other.y); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    void operator+=(POINT other) { Offset(other.x, other.y); }
    void operator+=(SIZE size) { Offset(size.cx, size.cy); }
    void operator-=(POINT other) { Offset(-other.x, -other.y); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
};
