// Composing a child window over its parent.
#include "ChildPaint.h"

#include "foundation/MemoryDC.h"

// Composes a child window's picture in the shared g_backBuffer, then copies it to the window. A
// Begin call lays down key colour, parent part and own background; the caller draws on the
// returned DC and passes the same rectangle to the matching End. One composition must end before
// another begins, or it overwrites the first.
bool DrawParentPart(CBaseWnd* window, CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    HWND parentWindow = window->m_hWnd ? ::GetParent(window->m_hWnd) : nullptr;
    auto* parent = parentWindow ? dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(parentWindow)) : nullptr;
    if (!parent) return false;
    const RECT& place = window->GetRect();
    // Shifts window coordinates into the parent's: with the window at left 100, a part from 10 to
    // 30 becomes 110 to 130.
    return parent->DrawTo(requester, left + place.left, top + place.top, right + place.left, bottom + place.top,
                          dc) != FALSE;
}

HDC BeginComposedPaint(CBaseWnd* window) {
    return BeginComposedPaintPart(window, RECT{0, 0, window->GetWidth(), window->GetHeight()});
}

void EndComposedPaint(CBaseWnd* window, HDC paintDc) {
    EndComposedPaintPart(paintDc, RECT{0, 0, window->GetWidth(), window->GetHeight()});
}

HDC BeginComposedPaintPart(CBaseWnd* window, const RECT& part) {
    if (!g_backBuffer) return nullptr;
    HDC back = g_backBuffer->GetHdc();
    const int w = part.right - part.left, h = part.bottom - part.top;
    // Wipes the previous composition, which would otherwise show wherever the parent draws
    // nothing.
    FillRectColor(back, RECT{0, 0, w, h}, KEY_COLOR);
    DrawParentPart(window, window, part.left, part.top, part.right, part.bottom, back);
    // A picture's part lands at the origin; a colour fills the rectangle it
    // is given, and is the same everywhere.
    if (window->GetBackgroundImage()) window->PaintBackground(part.left, part.top, part.right, part.bottom, back);
    else window->PaintBackground(0, 0, w, h, back);
    return back;
}

void EndComposedPaintPart(HDC paintDc, const RECT& part) {
    if (!g_backBuffer) return;
    // Part (40, 10, 100, 30) copies 60 by 20 pixels from the buffer's origin to (40, 10).
    BitBlt(paintDc, part.left, part.top, part.right - part.left, part.bottom - part.top, g_backBuffer->GetHdc(), 0, 0,
           SRCCOPY);
}
