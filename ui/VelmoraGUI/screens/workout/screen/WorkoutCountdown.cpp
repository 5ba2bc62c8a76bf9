// CWorkoutCountdown: three, two, one on the page's timer.
#include "WorkoutCountdown.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutStyles.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "settings/KeyBeep.h"

#include <string>

using namespace workoutpage;

namespace {

// The digit stands this far above the middle of the screen.
constexpr int kCountdownRise = 59;

}  // namespace

void CWorkoutCountdown::Create(int width, int height) {
    _text.SetTextStyle(Style(workoutstyles::kCountdown));
    _text.SetText(L"");
    // On a screen 1080 high the digit is centred at 540 - 59 = 481.
    _text.SetPosition(width / 2, height / 2 - kCountdownRise, kAnchorCentreMiddle, kTextCentreMiddle);
}

void CWorkoutCountdown::Start(CWnd* page) {
    _left = kCountdownSteps;
    _text.SetText(std::to_wstring(_left));
    page->KillTimer(TIMER_COUNTDOWN);
    page->SetTimer(TIMER_COUNTDOWN, kCountdownStepMs, nullptr);
    PlayKeyBeep();
}

// Counts down before it looks at anything else: after Start's 3, the ticks give 2, 1 and then
// Done, so three steps of 1000 ms pass with beeps at 3, 2 and 1.
CWorkoutCountdown::Tick CWorkoutCountdown::Step(CWnd* page) {
    --_left;
    if ((g_safetyKeyOut && IsTreadmill()) || !page->IsWindowVisible()) {
        page->KillTimer(TIMER_COUNTDOWN);
        return Tick::Stopped;
    }
    if (_left > 0) {
        _text.SetText(std::to_wstring(_left));
        page->Invalidate(FALSE);
        PlayKeyBeep();
        return Tick::Counting;
    }
    // A tick that comes with the count already at 0 would leave -1; this sets it back to 0.
    _left = 0;
    page->KillTimer(TIMER_COUNTDOWN);
    // No repaint is asked for here, so the last digit stays on screen until the page is next
    // painted.
    _text.SetText(L"");
    return Tick::Done;
}

void CWorkoutCountdown::Draw(HDC dc) {
    RECT drawn;
    _text.Draw(&drawn, dc, 0, 0);
}
