// CWorkoutScreen: the page's paint, the program's reports of what it set,
// the notices (the login notice, the sprint program's countdown, course
// messages) and the touch move.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "KVTWifiInterface.h"
#include "Scenara.h"
#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/Interpolator.h"
#include "records/Numbers.h"
#include "records/User.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

using namespace workoutpage;

namespace {

// The dark band behind the readout strip over the enlarged video.
constexpr COLORREF kOverlayBand = 0x070007;
constexpr int kSignalImage = 665, kWeakestSignalImage = 668, kConnectedImage = 721, kSignalBars = 3;
constexpr int kHeartRateNoticeTitle = 6, kHeartRateNoticeBody = 279;
constexpr int kSafetyTitle = 282, kSafetyBody = 283;
// The sprint notice shows this long before a sprint ends, and goes again at
// the second time; the countdown's last seconds beep.
constexpr int kSprintNoticeSeconds = 30, kSprintNoticeHideSeconds = 25;
constexpr int kBeepSeconds = 2;
constexpr int kHoldGripsString = 280;
constexpr int kNoticeTitle = 502, kNoticeBody = 505;
// The course message's time on screen: 30 characters or fewer 5 s, 150 or
// more 10 s, in between on the line.
constexpr double kShortMessage = 30, kLongMessage = 150, kShortMs = 5000, kLongMs = 10000;

}  // namespace

RECT CWorkoutScreen::OverlayBand() const {
    const int top = (int)g_layoutMetrics->workout.fullScreenVideoRect.bottom;
    return RECT{0, top, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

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
        image = g_pageShared._signalImages[(size_t)(g_wifiIconFrame % 5)];
    }
    if (image) image->Draw(dc, at.x, at.y, true);
}

// ---- notices --------------------------------------------------------------------

// The sprint program's countdown to each sprint, its sprint notice and the
// two beeps before the sprint.
void CWorkoutScreen::ShowBurstNotice(const WorkoutSnapshot& s) {
    const SprintPlan* sprints = ProgramSprints(_settings._programNumber);
    if (!sprints) return;
    if (s.state != PROGRAM_STATE_WARMUP && s.state != PROGRAM_STATE_WORKOUT) return;
    const int left = s.segmentRemaining;
    const auto& texts = sprints->countdown[IsTreadmill() ? 0 : 1];
    if (s.segment < sprints->coolDownSegment && s.segment % 2 == 0 && left >= 1 && left <= (int)std::size(texts)) {
        _noticeBox.SetText(LoadUIString(texts[left - 1]));
        _noticeBox.Show();
        if (left <= kBeepSeconds) PlayKeyBeep();
    } else if (s.state == PROGRAM_STATE_WORKOUT && s.segment % 2 == 1) {
        if (left == kSprintNoticeSeconds) {
            _noticeBox.SetText(LoadUIString(sprints->sprintNotice));
            _noticeBox.Show();
        } else if (left == kSprintNoticeHideSeconds) {
            _noticeBox.Hide();
        }
    }
}

void CWorkoutScreen::ShowNotice(bool show) {
    _readouts.RearmPopupRule();
    if (!show || !g_pageShared._messagePopup) return;
    std::wstring name;
    CUsers::Lock();
    if (g_selectedUserSlot >= 0 && g_selectedUserSlot < (int)g_users.size())
        name = g_users[(size_t)g_selectedUserSlot]._name;
    CUsers::Unlock();
    std::wstring body = LoadUIString(kNoticeBody);
    ReplaceAll(&body, L"###", DoubleAmpersands(name));
    g_pageShared._messagePopup->ShowText(LoadUIString(kNoticeTitle), body, false, false);
}

int CourseMessageMs(size_t length) {
    CInterpolator time;
    time.SetPoints(kShortMessage, kLongMessage, kShortMs, kLongMs);
    return WholeNumber(time.GetValue((double)length, true) + 0.5);
}

LRESULT CWorkoutScreen::OnCourseMessage(WPARAM, LPARAM key) {
    const std::wstring text = (const wchar_t*)QV_GetMessage((int)(key >> 16), (int)(key & 0xFFFF));
    if (_currentView == kProgramView) _banner.ShowText(text, CourseMessageMs(text.size()), false);
    return 0;
}

LRESULT CWorkoutScreen::OnHoldGrips(WPARAM show, LPARAM) {
    if (show == 1) _ticker.ShowBlinkingText(LoadUIString(kHoldGripsString));
    else _ticker.Stop();
    return 0;
}

// ---- the program's reports ---------------------------------------------------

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
    _keypads.FinishDrags(POINT{point.x, point.y});
    _media.CancelPresses();
    _slider.OnMouseMove(flags, point);
    _readouts.CancelMinutePresses();
    for (CToggleButton& tab : _viewTabs) tab.CancelPress();
}
