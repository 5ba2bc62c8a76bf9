// CCourseVideoWnd: the window in which the course engine plays a course's
// videos (QV_SetVideoHandle at creation). It paints itself in the video key
// colour 0x100010, through which the display shows the video, and paints the
// same colour where windows drawn over it are transparent.
//
// Modes: 1 full screen, 2 normal (the layout's large video rectangle, under
// the page's other children), 3 enlarged (down to the readout strip, on
// top). SetMode places the window and posts WM_PROGRAM_SET_VIDEO_RECT to the
// parent, the workout page, which lays itself out for the mode and forwards
// the message to the course program: wParam the mode, lParam 0 in full
// screen, else the address of the layout metrics' rectangle, which outlives
// the message (the course program reads it on its own thread). A tap goes
// from normal to full screen and from the others back to normal, unless the
// page's screen lock has locked the window. GUI thread.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"

// The video key colour: the display shows the video where the screen holds it.
constexpr COLORREF kVideoKeyColour = 0x100010;

class CCourseVideoWnd : public CTimerWnd {
public:
    enum Mode { kFullScreen = 1, kNormal = 2, kEnlarged = 3 };

    CCourseVideoWnd();
    ~CCourseVideoWnd() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Modes other than 1, 2 and 3 are ignored.
    void SetMode(int mode);
    // Brought to the top first when not in the normal mode.
    void Show() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // The part of the requester over this window, in dc's coordinates
    // ((left, top) a screen point, as the page's DrawTo passes), in the key
    // colour.
    void PaintOverlapInto(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;

    void SetLocked(bool locked) { _locked = locked; }
    bool IsLocked() const { return _locked; }
    bool IsNotNormal() const { return _notNormal; }

private:
    bool _notNormal;
    bool _locked;
};
