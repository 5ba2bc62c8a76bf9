// CWorkoutNotices: what the workout page tells besides its readouts: the
// login notice, the help of a button or a control, the cloud's silence (in
// the message popup the pages share), the course's messages (the banner),
// the hold-grips notice (the ticker), the heart-rate and safety-key notices
// (in the page's question popup), the sprint program's countdown and notice
// (the notice box) and the zoom over the heart-rate target.
//
// The page hands it the notices' messages (OnMessage), the heart-rate
// notice's timer and each refresh's snapshot (the sprints).
//
// Owns the ticker, the banner, the notice box and the zoom popup (children
// of the page, made through the Create calls at their places in its child
// order) and the heart-rate notice's timer on the page's window. Reads the
// workout's settings; opens the page's question popup and moves it for
// the heart-rate notice; re-arms the readouts' popup rule before every
// notice in the shared popup. Posts nothing. GUI thread only.
#pragma once

#include "MessageBanner.h"
#include "MessageTicker.h"
#include "NoticeBox.h"
#include "WorkoutSettingsOwner.h"
#include "WorkoutSnapshot.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/NumericKeypad.h"

#include <cstddef>

class CBaseWnd;
class CWorkoutReadouts;

constexpr UINT_PTR TIMER_HEART_RATE_NOTICE = 218;
constexpr UINT kHeartRateNoticeMs = 10000;

// How long a course message of `length` characters stays on the banner.
int CourseMessageMs(size_t length);

class CWorkoutNotices {
public:
    // `heartRateTarget`: the keypad whose label opens the zoom while a
    // heart-rate program runs.
    CWorkoutNotices(const CWorkoutSettingsView& settings, CQuestionPopup& question, CWorkoutReadouts& readouts,
                    const CNumericKeypad& heartRateTarget);

    // ---- made by the page, each in its place among its children ----
    void CreateTicker(CBaseWnd* page);
    // The zoom popup, the banner and the notice box.
    void CreateOverlays(CBaseWnd* page);

    // The start of a workout: nothing shown, the banner at the sprint
    // program's place or the usual one.
    void Begin();
    // The page hides: the ticker and the banner emptied.
    void Clear();
    // A view changes: the banner emptied.
    void ClearBanner() { _banner.Clear(); }
    // The program changed in place: a course's messages go.
    void ClearCourseMessages();
    // The answer to a program change that does not keep the sprint notice.
    void HideSprintNotice() { _noticeBox.Hide(); }

    // The login notice (true); false only re-arms the readouts' popup rule.
    void ShowNotice(bool show);
    // A button's help in the shared popup, at the middle of `button`.
    void ShowHelp(const RECT& button, int titleId, int textId);

    // ---- the course video's modes ----
    // The banner's place and overlay for mode 1 to 3 of the course video.
    void FitBannerToVideo(int mode);
    // The ticker (reset when idle) and the banner over the video.
    void RaiseOverVideo();

    // WM_QV_MESSAGE (shown only on `programView`), WM_PROGRAM_HOLD_GRIPS,
    // WM_PROGRAM_HEART_RATE_NOTICE, WM_SAFETY_KEY_NOTICE,
    // WM_CLOUD_NO_RESPONSE and WM_VALUE_INFO (a control's label touched: the
    // zoom or its help).
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool programView);
    // TIMER_HEART_RATE_NOTICE: the notice closed, the popup back at its place.
    void OnTimer(UINT_PTR id);
    // Each refresh: the sprint program's countdown to each sprint, its
    // notice and the two beeps before the sprint.
    void FollowSprints(const WorkoutSnapshot& s);

    CMessageBanner& Banner() { return _banner; }
    CMessageTicker& Ticker() { return _ticker; }
    CNoticeBox& NoticeBox() { return _noticeBox; }
    CZoomPopup& Zoom() { return _zoomPopup; }

private:
    void OnLabel(CNumericKeypad* control, const RECT* label);

    const CWorkoutSettingsView& _settings;
    CQuestionPopup& _question;
    CWorkoutReadouts& _readouts;
    const CNumericKeypad& _heartRateTarget;
    CWnd* _page = nullptr;
    CMessageTicker _ticker;
    CZoomPopup _zoomPopup;
    CMessageBanner _banner;
    CNoticeBox _noticeBox;
};
