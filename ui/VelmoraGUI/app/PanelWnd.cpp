// The demo panel.
#include "PanelWnd.h"

#include "ConsoleMessages.h"
#include "foundation/MemoryDC.h"
#include "gui/CPaintDC.h"

BEGIN_MESSAGE_MAP(CPanelWnd, CBaseWnd)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CPanelWnd::OnPaint() {
    CPaintDC dc(this);
    FillRectColor(dc.m_hDC, RECT{0, 0, GetWidth(), GetHeight()}, kVideoColourKey);
}

void CPanelWnd::OnLButtonUp(UINT, CPoint) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_DEMO_PANEL_TOUCHED, 0, 0);
}
