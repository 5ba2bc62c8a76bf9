// CPaintDC: BeginPaint when made, EndPaint when it goes; the DC is clipped to
// what of the window needs painting.
#pragma once

#include "gui/CDC.h"
#include "gui/CWnd.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
    ~CPaintDC() override { ::EndPaint(m_hWnd, &m_ps); }

    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
};
