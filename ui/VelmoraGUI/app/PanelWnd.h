// CPanelWnd: the home page's demo panel, painted all in the video colour key
// 0x100010 so that the demo video shows through it. A touch reports itself to
// the parent with WM_DEMO_PANEL_TOUCHED, once, when the finger lifts. Its
// owner creates it (CBaseWnd::Create) and shows and hides it. GUI thread.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"

// Where the framebuffer holds exactly this colour, the video shows.
constexpr COLORREF kVideoColourKey = 0x100010;

class CPanelWnd : public CTimerWnd {
public:
    // Its background is the colour key.
    CPanelWnd();
    void OnLButtonUp(UINT flags, CPoint point) override;

    DECLARE_MESSAGE_MAP()
};
