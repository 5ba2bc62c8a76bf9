// CCourseVideoWnd.
#include "CourseVideoWnd.h"

#include "Scenara.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

// Gives the course engine a window to play in and moves that window between three placements.
// Create hands over the handle once the window exists; after that SetMode does the placing, for
// outside callers and for taps. The flag it keeps for the modes other than normal decides where
// the next tap leads and whether Show raises the window.
CCourseVideoWnd::CCourseVideoWnd() : _notNormal(false), _locked(false) { SetBackgroundColor(kVideoKeyColour); }

CCourseVideoWnd::~CCourseVideoWnd() = default;

BOOL CCourseVideoWnd::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    QV_SetVideoHandle(m_hWnd);
    return created;
}

void CCourseVideoWnd::SetMode(int mode) {
    // Stays null or points into g_layoutMetrics, never at the local place: the pointer is posted
    // and may be read after this function has returned.
    const RECT* rect = nullptr;  // full screen: the course program takes the screen
    RECT place{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
    HWND order = HWND_TOP;
    switch (mode) {
    case kFullScreen: break;
    case kNormal:
        rect = &g_layoutMetrics->workout.largeVideoRect;
        order = HWND_BOTTOM;
        break;
    case kEnlarged: rect = &g_layoutMetrics->workout.fullScreenVideoRect; break;
    default: return;
    }
    if (rect) place = *rect;
    _notNormal = mode != kNormal;
    ::PostMessageW(::GetParent(m_hWnd), WM_PROGRAM_SET_VIDEO_RECT, (WPARAM)mode, (LPARAM)rect);
    ::SetWindowPos(m_hWnd, order, place.left, place.top, place.right - place.left, place.bottom - place.top, 0);
    _windowRect = place;
    Invalidate(FALSE);
}

void CCourseVideoWnd::Show() {
    if (_notNormal) BringWindowToTop();
    CBaseWnd::Show();
}

void CCourseVideoWnd::OnLButtonUp(UINT, CPoint) {
    // The lock stops taps only; SetMode itself does not look at it.
    if (_locked) return;
    SetMode(_notNormal ? kNormal : kFullScreen);
}

void CCourseVideoWnd::PaintOverlapInto(CBaseWnd* requester, int left, int top, int, int, HDC dc) {
    RECT overlap;
    if (!GetVisibleOverlap(requester, &overlap)) return;
    // Screen to dc coordinates: an overlap starting at x 300 with left 250 is filled from 50.
    FillRectColor(dc, RECT{overlap.left - left, overlap.top - top, overlap.right - left, overlap.bottom - top},
                  kVideoKeyColour);
}
