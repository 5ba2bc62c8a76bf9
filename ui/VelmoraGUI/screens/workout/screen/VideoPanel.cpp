// CVideoWindow and CVideoPanel.
#include "VideoPanel.h"

#include "CourseVideoWnd.h"
#include "WorkoutMessages.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"

#include "gui/CPaintDC.h"

namespace {

// Shows a video area with four buttons and switches it between its place in the panel and full
// screen. A release on the video window flips the mode, moves that window at once and posts
// WM_MEDIA_SET_VIDEO_RECT to the panel; OnVideoRect then moves the panel to match and posts the
// message on to its own parent. The message carries a pointer, so the rectangle must stay valid
// until the last receiver has read it. Button clicks also leave the panel as posted messages.
constexpr int kPanelImage = 710, kPageBackground = 579;
// The window's place in the panel: its corner, above the button row.
constexpr RECT kWindowPlace = {0, 0, 695, 378};
RECT WindowPlace() {
    RECT place = kWindowPlace;
    // The height comes from the first button's position: with that button at y 400 the window is
    // 400 high, not 378.
    place.bottom = g_layoutMetrics->workout.videoPanelButtons[0].y;
    return place;
}
// The buttons in creation order: index, images normal and pressed.
struct PanelButton {
    int index, normal, pressed;
};
constexpr PanelButton kPanelButtons[4] = {{3, 706, 711}, {1, 708, 713}, {2, 707, 712}, {0, 709, 714}};
constexpr int kNextCode = 1, kPreviousCode = 0;

const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

}  // namespace

// ---- CVideoWindow --------------------------------------------------------------

CVideoWindow::CVideoWindow()
    : _image(GetImage(g_imageModule, kPanelImage)), _fullScreen(false), _placeRect(kWindowPlace), _videoRect{} {
    SetPaintUnder(PaintUnder::kNothing);
    SetBackgroundColor(0xFFFFFF);
}

BOOL CVideoWindow::CreateAt(CWnd* parent, int x, int y, int width, int height) {
    _fullScreen = false;
    _placeRect = RECT{x, y, x + width, y + height};
    const RECT& panel = Metrics().videoPanelRect;
    // _placeRect is in the panel's coordinates, _videoRect is moved by the panel's corner: with
    // the panel at (100, 50), a window at (0, 0, 695, 378) reports (100, 50, 795, 428).
    _videoRect = _placeRect;
    OffsetRect(&_videoRect, panel.left, panel.top);
    return CBaseWnd::Create(parent, x, y, x + width, y + height);
}

// Only the address travels, and it is read after this returns: pass a member or a layout metric,
// not a local rectangle.
void CVideoWindow::Report(const RECT* rect, bool fullScreen) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)rect, fullScreen ? 1 : 0);
}

void CVideoWindow::PlaceAt(const RECT& rect, const CWnd* order) {
    SetWindowPos(order, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE);
    // The move goes straight to SetWindowPos, so the cached rectangle is brought up to date by
    // hand.
    _windowRect = rect;
}

void CVideoWindow::Show() {
    CBaseWnd::Show();
    Report(&_videoRect, false);
    // Showing ends any full-screen state, so the next tap enlarges the window.
    _fullScreen = false;
    PlaceAt(_placeRect, &CWnd::wndBottom);
}

// Does nothing unless full screen. It reports mediaVideoRect where a tap reports _videoRect; the
// window itself returns to _placeRect either way.
void CVideoWindow::LeaveFullScreen() {
    if (!_fullScreen) return;
    _fullScreen = false;
    Report(&Metrics().mediaVideoRect, false);
    PlaceAt(_placeRect, &CWnd::wndTop);
}

void CVideoWindow::OnLButtonUp(UINT, CPoint) {
    _fullScreen = !_fullScreen;
    if (_fullScreen) {
        Report(&Metrics().fullScreenVideoRect, true);
        PlaceAt(Metrics().fullScreenVideoRect, &CWnd::wndTopMost);
    } else {
        Report(&_videoRect, false);
        PlaceAt(_placeRect, &CWnd::wndTop);
    }
}

void CVideoWindow::DrawContent(HDC back) { FillRectColor(back, RECT{0, 0, GetWidth(), GetHeight()}, kVideoKeyColour); }

// ---- CVideoPanel ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVideoPanel, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CVideoPanel::OnButton)
ON_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, &CVideoPanel::OnVideoRect)
END_MESSAGE_MAP()

CVideoPanel::CVideoPanel() : _panelImage(GetImage(g_imageModule, kPanelImage)) { SetPaintUnder(PaintUnder::kParent); }

BOOL CVideoPanel::CreateAt(CWnd* parent, int x, int y, int width, int height) {
    const BOOL created = CBaseWnd::Create(parent, x, y, x + width, y + height);
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    for (size_t i = 0; i < 4; ++i) {
        const PanelButton& b = kPanelButtons[i];
        const POINT at = Metrics().videoPanelButtons[i];
        // The slot goes by the button's index, the position by creation order: the first position
        // holds button 3, the last button 0.
        _buttons[(size_t)b.index].Create(this, g_imageModule, b.normal, b.pressed, at.x, at.y, b.index);
        AddButton(&_buttons[(size_t)b.index]);
    }
    const RECT place = WindowPlace();
    _window.CreateAt(this, place.left, place.top, place.right - place.left, place.bottom - place.top);
    _window.LeaveFullScreen();
    return created;
}

void CVideoPanel::Show() {
    CBaseWnd::Show();
    _window.Show();
    for (CImageButton& b : _buttons) b.Show();
}

void CVideoPanel::DrawContent(HDC back) {
    if (_panelImage) _panelImage->Draw(back, 0, 0, true);
}

void CVideoPanel::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
}

LRESULT CVideoPanel::OnButton(WPARAM, LPARAM index) {
    switch ((int)index) {
    case kSource: PostToParent(WM_VIDEO_PANEL_SOURCE, 0, 0); break;
    // Codes 1 and 0 are those the remote keypad posts for its keys 11 and 17, in the same message.
    case kNextKey: PostToParent(WM_REMOTE_KEY, kNextCode, 0); break;
    case kPreviousKey: PostToParent(WM_REMOTE_KEY, kPreviousCode, 0); break;
    case kClose:
        Hide();
        PostToParent(WM_VIDEO_PANEL_CLOSED, 0, 0);
        break;
    default: break;
    }
    return 0;
}

// The window's rectangle goes on to the page; the panel follows it.
LRESULT CVideoPanel::OnVideoRect(WPARAM rect, LPARAM fullScreen) {
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, rect, fullScreen);
    // The panel has to grow with its window, since a child window is clipped to its parent. Only a
    // flag of exactly 1 means full screen; otherwise the panel returns to videoPanelRect at the
    // bottom of the order.
    const RECT& to = fullScreen == 1 ? Metrics().fullScreenVideoRect : Metrics().videoPanelRect;
    SetWindowPos(fullScreen == 1 ? &CWnd::wndTop : &CWnd::wndBottom, to.left, to.top, to.right - to.left,
                 to.bottom - to.top, SWP_NOACTIVATE);
    _windowRect = to;
    return 0;
}
