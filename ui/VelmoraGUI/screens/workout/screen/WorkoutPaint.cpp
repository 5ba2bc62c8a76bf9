// CWorkoutScreen: the page's paint (the overlay band, the Wi-Fi mark) and its
// invalidation, the notices handed to the notices part, and the touch move.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

// The dark band behind the readout strip over the enlarged video.
constexpr COLORREF kOverlayBand = 0x070007;
constexpr int kSignalImage = 665, kWeakestSignalImage = 668, kConnectedImage = 721, kSignalBars = 3;

// The band under the full-screen video.
RECT OverlayBand() {
    const int top = (int)g_layoutMetrics->workout.fullScreenVideoRect.bottom;
    return RECT{0, top, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

// The Wi-Fi mark in the page's corner, from the Wi-Fi status.
void DrawWifiIndicator(HDC dc) {
    const POINT at = g_layoutMetrics->workout.statusItem;
    CImage* image = nullptr;
    if (g_wifiConnected) {
        if (g_wifiState == KVTWifiInterface::WIFI_ONLINE) {
            const int bars = g_wifiBars;
            image =
                GetImage(g_imageModule, bars > kSignalBars ? kSignalImage : kWeakestSignalImage - std::max(bars, 0));
        } else if (g_wifiState == KVTWifiInterface::WIFI_CONNECTED) {
            image = g_pageShared._pendingImage;
        }
    } else if (g_wifiConnecting) {
        image = g_pageShared._signalImages[(size_t)WifiIconFrame()];
    }
    if (image) image->Draw(dc, at.x, at.y, true);
}

}  // namespace

BOOL CWorkoutScreen::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    const BOOL drawn = CPageWnd::DrawTo(requester, left, top, right, bottom, dc);
    if (_overlay && !_countdown.Running()) {
        const RECT band = OverlayBand();
        RECT part;
        const RECT asked{left, top, right, bottom};
        if (IntersectRect(&part, &band, &asked)) {
            OffsetRect(&part, -left, -top);
            FillRectColor(dc, part, kOverlayBand);
        }
    }
    // A media window's video on the whole screen lies under the page's
    // controls that stay over it (the button that leaves the full screen).
    if (requester)
        for (CMediaWindow* media :
             std::initializer_list<CMediaWindow*>{g_pageShared._usbMediaWindow, g_pageShared._mediaSourceWindow})
            if (media && ::GetParent(media->m_hWnd) == m_hWnd) media->Pane().PaintVideoUnder(requester, left, top, dc);
    return drawn;
}

void CWorkoutScreen::DrawContent(HDC back) {
    if (_countdown.Running()) {
        _countdown.Draw(back);
    } else {
        if (_overlay) FillRectColor(back, OverlayBand(), kOverlayBand);
        for (CImageButton* button : _buttons)
            if (button->IsWindowVisible()) button->DrawOutsideCaption(back, 0, 0);
    }
    DrawWifiIndicator(back);
}

void CWorkoutScreen::InvalidatePage() {
    Invalidate(FALSE);
    // The slider and lock buttons compose the page's part under them (the
    // overlay band once the countdown is over): they are drawn again with it.
    if (_countdown.Running()) return;
    _sliderButton.Invalidate(FALSE);
    _lockButton.Invalidate(FALSE);
}

// ---- notices --------------------------------------------------------------------

void CWorkoutScreen::ShowNotice(bool show) { _notices.ShowNotice(show); }

LRESULT CWorkoutScreen::OnNoticeMessage(WPARAM wParam, LPARAM lParam) {
    _notices.OnMessage(GetCurrentMessage()->message, wParam, lParam, _currentView == kProgramView);
    return 0;
}

// A press on one view tab drops the pressed look of the other three.
LRESULT CWorkoutScreen::OnButtonPress(WPARAM, LPARAM index) {
    for (int i = 0; i < 4; ++i)
        if (i + 4 != (int)index) _viewTabs[(size_t)i].CancelPress();
    return 0;
}

void CWorkoutScreen::OnMouseMove(UINT flags, CPoint point) {
    CPageWnd::OnMouseMove(flags, point);
    _keypads.FinishDrags(POINT{point.x, point.y});
    _media.CancelPresses();
    _slider.OnMouseMove(flags, point);
    _readouts.CancelMinutePresses();
    for (CToggleButton& tab : _viewTabs) tab.CancelPress();
}
