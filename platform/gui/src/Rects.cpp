// Rectangle helpers. Rectangles are half-open: right and bottom lie outside.
#include "gui/Windows.h"

#include <algorithm>

// Implements the Win32 rectangle calls on plain RECT values, without shared state. A call that
// writes checks its pointers first and returns FALSE, leaving the destination alone, when one is
// null. IsRectEmpty settles emptiness for IntersectRect and UnionRect: no width, no height or
// reversed edges all count as empty.
extern "C" BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

extern "C" BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

extern "C" BOOL CopyRect(LPRECT dest, const RECT* src) {
    if (!dest || !src) return FALSE;
    *dest = *src;
    return TRUE;
}

extern "C" BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

extern "C" BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // Spans 0..10 and 5..20 give 5..10, while 0..10 and 10..20 give 10..10, which is empty. The
    // local result lets dest be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

extern "C" BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        *dest = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty operand must not stretch the result: (0,0,0,0) with (50,50,60,60) gives the second
    // rectangle, not (0,0,60,60).
    if (emptyA) {
        *dest = *b;
    } else if (emptyB) {
        *dest = *a;
    } else {
        *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                     std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

extern "C" BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

extern "C" BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    // Both sides move, so the width changes by 2 * dx. A width of 10 with dx = -6 ends at -2,
    // which IsRectEmpty reports as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

extern "C" BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

extern "C" BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                           : FALSE;
}
