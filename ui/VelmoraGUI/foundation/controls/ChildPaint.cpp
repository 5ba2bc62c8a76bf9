// Composing a child window over its parent.
#include "ChildPaint.h"

#include "foundation/MemoryDC.h"

bool DrawParentPart(CBaseWnd* window, CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    HWND parentWindow = window->m_hWnd ? ::GetParent(window->m_hWnd) : nullptr;
    auto* parent = parentWindow ? dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(parentWindow)) : nullptr;
    if (!parent) return false;
    const RECT& place = window->GetRect();
    return parent->DrawTo(requester, left + place.left, top + place.top, right + place.left, bottom + place.top,
                          dc) != FALSE;
}

HDC BeginComposedPaint(CBaseWnd* window) {
    if (!g_backBuffer) return nullptr;
    HDC back = g_backBuffer->GetHdc();
    const int w = window->GetWidth(), h = window->GetHeight();
    FillRectColor(back, RECT{0, 0, w, h}, KEY_COLOR);
    DrawParentPart(window, window, 0, 0, w, h, back);
    window->PaintBackground(0, 0, w, h, back);
    return back;
}

void EndComposedPaint(CBaseWnd* window, HDC paintDc) {
    if (!g_backBuffer) return;
    BitBlt(paintDc, 0, 0, window->GetWidth(), window->GetHeight(), g_backBuffer->GetHdc(), 0, 0, SRCCOPY);
}
