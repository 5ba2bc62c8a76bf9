// CWorkoutNotices: the page's notices, messages and the zoom.
#include "WorkoutNotices.h"

#include "WorkoutPageHelpers.h"

#include "Scenara.h"
#include "WorkoutMessages.h"
#include "WorkoutReadouts.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextEscape.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/Interpolator.h"
#include "records/Numbers.h"
#include "records/User.h"
#include "settings/KeyBeep.h"

using namespace workoutpage;

namespace {

constexpr int kWorkoutBackground = 579;
// Centred by halves in CreateOverlays: on a 1920 by 1080 screen the box spans 700 to 1220 across
// and 440 to 640 down.
constexpr int kNoticeWidth = 520, kNoticeHeight = 200;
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

// Read afresh at each use and possibly null, so callers test it before showing anything.
CMessagePopup* SharedPopup() { return g_pageShared._messagePopup; }

}  // namespace

// The time follows the straight line between the two points: 90 characters, halfway from 30 to
// 150, give 7500 ms. OnMessage passes the length of the text it has just fetched.
int CourseMessageMs(size_t length) {
    CInterpolator time;
    time.SetPoints(kShortMessage, kLongMessage, kShortMs, kLongMs);
    return WholeNumber(time.GetValue((double)length, true) + 0.5);
}

// Only references are kept, so the settings view, popup, readouts and keypad must outlive this
// object. The keypad's address also serves as its identity in OnLabel.
CWorkoutNotices::CWorkoutNotices(const CWorkoutSettingsView& settings, CQuestionPopup& question,
                                 CWorkoutReadouts& readouts, const CNumericKeypad& heartRateTarget)
    : _settings(settings), _question(question), _readouts(readouts), _heartRateTarget(heartRateTarget) {}

void CWorkoutNotices::CreateTicker(CBaseWnd* page) {
    _page = page;
    const RECT& r = g_layoutMetrics->workout.childRectB;
    _ticker.Create(page, r.left, r.top, r.right, r.bottom, GetImage(g_imageModule, kWorkoutBackground));
}

void CWorkoutNotices::CreateOverlays(CBaseWnd* page) {
    // Set in both Create calls, so the heart-rate timer has its window whichever runs first; until
    // then _page is null and no timer starts.
    _page = page;
    _zoomPopup.Create(page);
    const RECT& banner = g_layoutMetrics->workout.childRectD;
    _banner.Create(page, banner.left, banner.top, banner.right, banner.bottom);
    _banner.Hide();
    const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
    _noticeBox.Create(page, width / 2 - kNoticeWidth / 2, height / 2 - kNoticeHeight / 2, width / 2 + kNoticeWidth / 2,
                      height / 2 + kNoticeHeight / 2);
    _noticeBox.Hide();
}

void CWorkoutNotices::Begin() {
    _noticeBox.Hide();
    _ticker.Stop();
    _banner.Clear();
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    const bool sprints = ProgramSprints(_settings->_programNumber) != nullptr;
    // Sets the place and overlay mode anew for each workout, because FitBannerToVideo may have
    // changed both during the last one.
    _banner.SetWindowRect(sprints ? &m.childRectG : &m.childRectD, TRUE);
    _banner.SetOverlayMode(sprints ? 2 : 0);
}

void CWorkoutNotices::Clear() {
    _ticker.Reset();
    _banner.Clear();
}

void CWorkoutNotices::ClearCourseMessages() {
    _ticker.Reset();
    _banner.Hide();
}

void CWorkoutNotices::ShowNotice(bool show) {
    // Runs before the early return, so ShowNotice(false) still does this much; the other popup
    // notices call it that way before they open the popup.
    _readouts.RearmPopupRule();
    if (!show || !SharedPopup()) return;
    std::wstring name;
    // The name is copied while the list is locked, and the lock is released before strings are
    // loaded and the popup opens. A slot outside the list, such as -1 or the list's size, leaves
    // the name empty.
    CUsers::Lock();
    if (g_selectedUserSlot >= 0 && g_selectedUserSlot < (int)g_users.size())
        name = g_users[(size_t)g_selectedUserSlot]._name;
    CUsers::Unlock();
    std::wstring body = LoadUIString(kNoticeBody);
    // Windows text drawing takes a single ampersand as a mnemonic prefix, so the name's ampersands
    // are doubled before it replaces the ### in the text.
    ReplaceAll(&body, L"###", DoubleAmpersands(name));
    SharedPopup()->ShowText(LoadUIString(kNoticeTitle), body, false, false);
}

void CWorkoutNotices::ShowHelp(const RECT& button, int titleId, int textId) {
    ShowNotice(false);
    if (!SharedPopup()) return;
    SharedPopup()->Show((UINT)titleId, (UINT)textId, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                        false, false);
}

// Modes other than 1 to 3 leave the banner as it is. Mode 2 uses the same rectangle as a workout
// without sprints, but with the overlay on a large screen.
void CWorkoutNotices::FitBannerToVideo(int mode) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    if (mode == 2) {
        _banner.SetWindowRect(&m.childRectD, TRUE);
        _banner.SetOverlayMode(CSystemSettings::IsLargeScreen() ? 1 : 0);
    } else if (mode == 1 || mode == 3) {
        _banner.SetWindowRect(&m.childRectF, TRUE);
        _banner.SetOverlayMode(1);
    }
}

void CWorkoutNotices::RaiseOverVideo() {
    // An idle ticker is reset rather than raised. The flags on the other calls change only the
    // stacking order: place, size and activation stay as they were.
    if (_ticker.GetMode() == CMessageTicker::kIdle) _ticker.Reset();
    else _ticker.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    _banner.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CWorkoutNotices::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool programView) {
    switch (message) {
    case WM_QV_MESSAGE: {
        // The high 16 bits of lParam are the first argument and the low 16 bits the second:
        // 0x00030007 asks for 3 and 7. The text is copied into a string, whose size then sets the
        // display time.
        const std::wstring text = (const wchar_t*)QV_GetMessage((int)(lParam >> 16), (int)(lParam & 0xFFFF));
        if (programView) _banner.ShowText(text, CourseMessageMs(text.size()), false);
        break;
    }
    case WM_PROGRAM_HOLD_GRIPS:
        if (wParam == 1) _ticker.ShowBlinkingText(LoadUIString(kHoldGripsString));
        else _ticker.Stop();
        break;
    case WM_PROGRAM_HEART_RATE_NOTICE:
        // The popup is shared with the page's other questions, so it is moved here for this notice
        // and OnTimer moves it back.
        _question.SetWindowRect(&g_layoutMetrics->workout.heartRateNoticeRect, TRUE);
        _question.Open(kHeartRateNoticeTitle, kHeartRateNoticeBody, QuestionMode::kHeartRateNotice);
        _question.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (_page) {
            // A second notice within the ten seconds starts the wait again, so it gets its full
            // time on screen.
            _page->KillTimer(TIMER_HEART_RATE_NOTICE);
            _page->SetTimer(TIMER_HEART_RATE_NOTICE, kHeartRateNoticeMs, nullptr);
        }
        break;
    case WM_SAFETY_KEY_NOTICE: _question.Open(kSafetyTitle, kSafetyBody, QuestionMode::kNotice); break;
    case WM_CLOUD_NO_RESPONSE:
        ShowNotice(false);
        if (SharedPopup()) SharedPopup()->ShowIds(0, kDefaultNoticeBodyId, false, false);
        break;
    case WM_VALUE_INFO:
        OnLabel(reinterpret_cast<CNumericKeypad*>(wParam), reinterpret_cast<const RECT*>(lParam));
        break;
    default: break;
    }
}

// A touch on a control's label: the zoom over the heart-rate target, or the
// control's help.
void CWorkoutNotices::OnLabel(CNumericKeypad* control, const RECT* label) {
    if (!control || !label) return;
    POINT centre{(label->left + label->right) / 2, (label->top + label->bottom) / 2};
    // The label's rectangle is in the control's client coordinates, while both popups are given a
    // screen position.
    control->ClientToScreen(&centre);
    // Both conditions are needed: without a heart-rate target in the program, the same keypad
    // falls through to its ordinary help. A help id of 0 means there is none, and the touch then
    // does nothing.
    if (HasHeartRateTarget(_settings->_programNumber) && control == &_heartRateTarget) {
        _zoomPopup.Open(centre.x, centre.y);
    } else if (control->GetHelpTitleId() != 0 && control->GetHelpTextId() != 0) {
        ShowNotice(false);
        if (SharedPopup())
            SharedPopup()->Show(control->GetHelpTitleId(), control->GetHelpTextId(), centre.x, centre.y, false, false);
    }
}

void CWorkoutNotices::OnTimer(UINT_PTR id) {
    if (id != TIMER_HEART_RATE_NOTICE) return;
    // Window timers repeat until killed, so this makes the notice's timer fire once.
    if (_page) _page->KillTimer(TIMER_HEART_RATE_NOTICE);
    // Hidden before it is moved, so the popup is not seen jumping to its usual place.
    _question.Hide();
    _question.SetWindowRect(&g_layoutMetrics->workout.questionPopupRect, TRUE);
}

// Even segments before the cool-down lead up to a sprint and odd ones are the sprints. The
// countdown therefore runs at the end of even segments, and the sprint notice near the end of odd
// ones. Programs without a sprint plan, and states other than warm-up and workout, change nothing.
void CWorkoutNotices::FollowSprints(const WorkoutSnapshot& s) {
    const SprintPlan* sprints = ProgramSprints(_settings->_programNumber);
    if (!sprints) return;
    if (s.state != PROGRAM_STATE_WARMUP && s.state != PROGRAM_STATE_WORKOUT) return;
    const int left = s.segmentRemaining;
    const auto& texts = sprints->countdown[IsTreadmill() ? 0 : 1];
    // The text array's length sets how many seconds are counted. The text for one second left
    // comes first, so 3 seconds left shows texts[2]; the lower bound keeps 0 from indexing before
    // the array.
    if (s.segment < sprints->coolDownSegment && s.segment % 2 == 0 && left >= 1 && left <= (int)std::size(texts)) {
        _noticeBox.SetText(LoadUIString(texts[left - 1]));
        _noticeBox.Show();
        // Beeps accompany the texts for 2 and 1 seconds left.
        if (left <= kBeepSeconds) PlayKeyBeep();
    } else if (s.state == PROGRAM_STATE_WORKOUT && s.segment % 2 == 1) {
        // Each test matches one exact second: the notice opens on a refresh that sees 30 seconds
        // left and closes on one that sees 25, staying up about five seconds.
        if (left == kSprintNoticeSeconds) {
            _noticeBox.SetText(LoadUIString(sprints->sprintNotice));
            _noticeBox.Show();
        } else if (left == kSprintNoticeHideSeconds) {
            _noticeBox.Hide();
        }
    }
}
