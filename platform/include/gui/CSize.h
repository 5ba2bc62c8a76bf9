// CSize: a SIZE with arithmetic.
#pragma once

#include "core/Types.h"

// Adds constructors, comparison and part-by-part arithmetic to a SIZE, with no field of its own.
// It serves as an extent or as a distance, so either part may be negative: (2, 3) - (5, 1) gives
// (-3, 2).
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    CSize(SIZE size) : SIZE(size) {}

    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
    bool operator==(SIZE other) const { return cx == other.cx && cy == other.cy; }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void operator+=(SIZE other) {
        cx += other.cx;
        cy += other.cy;
    }
    void operator-=(SIZE other) {
        cx -= other.cx;
        cy -= other.cy;
    }
};
