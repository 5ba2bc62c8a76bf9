// CWorkoutScreen: the page's paint, the program's reports of what it set,
// the notices and the touch move.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "KVTWifiInterface.h"
#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

using namespace workoutpage;

namespace {

// The dark band behind the readout strip over the enlarged video.
constexpr COLORREF kOverlayBand = 0x070007;
constexpr int kSignalImage = 665, kWeakestSignalImage = 668, kConnectedImage = 721, kSignalBars = 3;
constexpr int kHeartRateNoticeTitle = 6, kHeartRateNoticeBody = 279;
constexpr int kSafetyTitle = 282, kSafetyBody = 283;

}  // namespace

RECT CWorkoutScreen::OverlayBand() const {
    const int top = (int)g_layoutMetrics->workout.fullScreenVideoRect.bottom;
    return RECT{0, top, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

BOOL CWorkoutScreen::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    const BOOL drawn = CPageWnd::DrawTo(requester, left, top, right, bottom, dc);
    if (_overlay && _countdown <= 0) {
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
    RECT drawn;
    if (_countdown > 0) {
        _countdownText.Draw(&drawn, back, 0, 0);
    } else {
        if (_overlay) FillRectColor(back, OverlayBand(), kOverlayBand);
        for (CImageButton* button : _buttons)
            if (button->IsWindowVisible()) button->DrawOutsideCaption(back, 0, 0);
        _sliderButton.Invalidate(FALSE);
        _lockButton.Invalidate(FALSE);
    }
    DrawWifiIndicator(back);
}

void CWorkoutScreen::DrawWifiIndicator(HDC dc) {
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

// ---- the program's reports ---------------------------------------------------

LRESULT CWorkoutScreen::OnSpeedChanged(WPARAM speed, LPARAM) {
    const double value = (int)speed * 0.1;
    _speedControl.SetValue(value, false);
    _secondAxisControl.SetValue(value, false);
    return 0;
}

LRESULT CWorkoutScreen::OnInclineChanged(WPARAM incline, LPARAM) {
    const double value = (int)incline * 0.1;
    if (HasHeartRateTarget(_settings._programNumber) || HasWattsTarget(_settings._programNumber))
        _heartRateTargetControl.SetValue(value, true);
    else _inclineControl.SetValue(value, false);
    _settings._startIncline = value;
    return 0;
}

LRESULT CWorkoutScreen::OnLevelChanged(WPARAM level, LPARAM) {
    _inclineControl.SetValue((double)((float)(int)level * 0.1f), false);
    return 0;
}

LRESULT CWorkoutScreen::OnProgramControls(WPARAM incline, LPARAM speed) {
    _inclineControl.SetFlag(incline == 0);
    (IsTreadmill() ? _speedControl : _secondAxisControl).SetFlag(speed == 0);
    return 0;
}

LRESULT CWorkoutScreen::OnValueCancel(WPARAM, LPARAM) {
    _valueBox.Hide();
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    return 0;
}

LRESULT CWorkoutScreen::OnClearProgramButtons(WPARAM, LPARAM) {
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    return 0;
}

LRESULT CWorkoutScreen::OnHeartRateNotice(WPARAM, LPARAM) {
    _questionPopup.SetWindowRect(&g_layoutMetrics->workout.heartRateNoticeRect, TRUE);
    _questionPopup.Open(kHeartRateNoticeTitle, kHeartRateNoticeBody, QuestionMode::kHeartRateNotice);
    _questionPopup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    KillTimer(TIMER_HEART_RATE_NOTICE);
    SetTimer(TIMER_HEART_RATE_NOTICE, kHeartRateNoticeMs, nullptr);
    return 0;
}

LRESULT CWorkoutScreen::OnSafetyKeyNotice(WPARAM, LPARAM) {
    _questionPopup.Open(kSafetyTitle, kSafetyBody, QuestionMode::kNotice);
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
    _inclineControl.FinishDrag(point.x, point.y);
    _speedControl.FinishDrag(point.x, point.y);
    if (_mediaSource == kListSource && g_pageShared._mediaSourceWindow)
        g_pageShared._mediaSourceWindow->CancelPresses();
    else if (_mediaSource == kUsbSource && g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->CancelPresses();
    _slider.OnMouseMove(flags, point);
    for (CReadoutTile* tile : {_largeTiles[kLargeTime], _simpleViewTiles[kSimpleTime]}) {
        auto* step = static_cast<CStepReadoutTile*>(tile);
        step->Button(CStepReadoutTile::kMinuteMore).CancelPress();
        step->Button(CStepReadoutTile::kMinuteLess).CancelPress();
    }
    for (CToggleButton& tab : _viewTabs) tab.CancelPress();
}
