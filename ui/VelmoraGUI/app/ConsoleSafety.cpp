// CConsoleSafety: the safety key's status word, the workout it stops, the
// notice on the pages and the hold-off after the key is back; the machine
// the motor board stopped on its own.
#include "ConsoleSafety.h"

#include "ConsolePages.h"
#include "ConsoleWnd.h"
#include "device/MOTLINK.h"
#include "foundation/controls/windows/PageWnd.h"
#include "settings/SystemSettings.h"

namespace {

// The pages that show the notice; the settings, region set-up and first-boot
// pages never do.
constexpr ConsolePage kNoticePages[] = {kHomePage,      kCustomProgramsPage,  kLevelPage,  kTreadmillUserDataPage,
                                        kProgramSetupPage, kTargetHeartRatePage, kCoursePage, kUserPage,
                                        kWorkoutPage,   kUserDataPage};

// The status word tells of the key only when its high byte is this mark.
constexpr unsigned kStatusValidMark = 0xAA;
constexpr unsigned kSafetyKeyInBit = 0x08;
// Set while the motor board's watchdog has given the console up: the board
// stopped the belt because this thread's keep-alive did not come.
constexpr unsigned kConsoleLostBit = 0x10;
// No treadmill workout may begin for this long after the key is back.
constexpr UINT kSafetyHoldOffMs = 10000;
// The repeat the board keeps for the keys while no workout runs.
constexpr unsigned char kAllKeys = 0;
constexpr int kIdleKeyRepeat = 50;

}  // namespace

CConsoleSafety::CConsoleSafety(CConsoleWnd& window) : _window(window) {}

void CConsoleSafety::ShowNotice(bool show) {
    for (ConsolePage page : kNoticePages)
        if (CPageWnd* p = _window.Page(page)) p->ShowOverlayIds(show);
}

LRESULT CConsoleSafety::OnStatus(WPARAM status, LPARAM) {
    const unsigned word = (unsigned)(status & 0xFFFF);
    if ((word >> 8) != kStatusValidMark) return 0;
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) {
        const bool keyIn = (word & kSafetyKeyInBit) != 0;
        if (!keyIn && !_keyOut) KeyRemoved();
        else if (keyIn && _keyOut) KeyBack();
    }
    if (word & kConsoleLostBit) BoardGaveConsoleUp();
    return 0;
}

void CConsoleSafety::EndHoldOff() {
    _window.KillTimer(TIMER_SAFETY_HOLDOFF);
    _holdOff = false;
}

void CConsoleSafety::KeyRemoved() {
    CPageWnd* const current = _window.CurrentPage();
    if (current && current == _window.Page(kWorkoutPage)) _window.Workout().EndRunningProgram(false);
    if (current != _window.Page(kSettingsPage)) {
        MOTLINK_SetSpeed(0);
        ShowNotice(true);
    }
    _window.Machines().Link().SetSafetyStatus(true);
    _window.Workout().BlockStart();
    _keyOut = true;
    SetSafetyKeyOut(true);
}

void CConsoleSafety::KeyBack() {
    _window.SetTimer(TIMER_SAFETY_HOLDOFF, kSafetyHoldOffMs, nullptr);
    _holdOff = true;
    _window.Machines().Treadmill()->SetMPH(0.0);
    ShowNotice(false);
    _keyOut = false;
    SetSafetyKeyOut(false);
    _window.Machines().Link().SetSafetyStatus(false);
    if (_window.CurrentPage() && _window.CurrentPage() == _window.Page(kWorkoutPage)) LeaveEndedWorkout();
}

void CConsoleSafety::LeaveEndedWorkout() {
    _window.Media().ActiveController().PostMessage(WM_MEDIA_PAUSE, 0, 0);
    _window.Workout().LeaveWorkoutPage();
    MOTLINK_SetKeyRepeat(kAllKeys, true, kIdleKeyRepeat);
    _window.Workout().ShowResultOrGoBack();
}

// This thread was stuck for longer than the board's watchdog allows, and the
// board stopped the machine while the program thread went on counting the
// workout. The workout ends as the safety key ends it (stopped and saved,
// the machine held at rest) and goes straight to its result. The safety key
// was never pulled, so its notice does not show. With the key out the key's
// own handling has already ended the workout.
void CConsoleSafety::BoardGaveConsoleUp() {
    CPageWnd* const current = _window.CurrentPage();
    if (_keyOut || !current || current != _window.Page(kWorkoutPage)) return;
    _window.Workout().BlockStart();
    _window.Workout().EndRunningProgram(false);
    MOTLINK_SetSpeed(0);
    LeaveEndedWorkout();
}
