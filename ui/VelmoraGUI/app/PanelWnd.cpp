// The demo panel.
#include "PanelWnd.h"

#include "foundation/controls/windows/ConsoleMessages.h"

// Turns a lifted finger into a posted message, so the parent acts on it after this handler
// returns.
BEGIN_MESSAGE_MAP(CPanelWnd, CBaseWnd)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CPanelWnd::CPanelWnd() { SetBackgroundColor(kVideoColourKey); }

void CPanelWnd::OnLButtonUp(UINT, CPoint) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_DEMO_PANEL_TOUCHED, 0, 0);
}
