// The treadmill's safety key: the hardware status word, the workout it
// stops, the notice on the pages and the hold-off after the key is back;
// and the machine the motor board stopped on its own, which ends the
// workout as the key does.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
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

void CConsoleWnd::ShowSafetyOverlay(bool show) {
    for (ConsolePage page : kNoticePages)
        if (_pages[page]) _pages[page]->ShowOverlayIds(show);
}

// The key is read on treadmills only; the board giving the console up on
// every machine whose board reports it.
LRESULT CConsoleWnd::OnSafetyKey(WPARAM status, LPARAM) {
    const unsigned word = (unsigned)(status & 0xFFFF);
    if ((word >> 8) != kStatusValidMark) return 0;
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) {
        const bool keyIn = (word & kSafetyKeyInBit) != 0;
        if (!keyIn && !_safetyKeyOut) SafetyKeyRemoved();
        else if (keyIn && _safetyKeyOut) SafetyKeyBack();
    }
    if (word & kConsoleLostBit) BoardGaveConsoleUp();
    return 0;
}

void CConsoleWnd::SafetyKeyRemoved() {
    if (_currentPage && _currentPage == _pages[kWorkoutPage]) {
        EndRunningProgram(false);
    }
    if (_currentPage != _pages[kSettingsPage]) {
        MOTLINK_SetSpeed(0);
        ShowSafetyOverlay(true);
    }
    _linkThread.SetSafetyStatus(true);
    _startBlocked = true;
    _safetyKeyOut = true;
    SetSafetyKeyOut(true);
}

void CConsoleWnd::SafetyKeyBack() {
    SetTimer(TIMER_SAFETY_HOLDOFF, kSafetyHoldOffMs, nullptr);
    _startHoldOff = true;
    _treadmillInterface->SetMPH(0.0);
    ShowSafetyOverlay(false);
    _safetyKeyOut = false;
    SetSafetyKeyOut(false);
    _linkThread.SetSafetyStatus(false);
    if (_currentPage && _currentPage == _pages[kWorkoutPage]) LeaveEndedWorkout();
}

void CConsoleWnd::LeaveEndedWorkout() {
    ActiveMediaController().PostMessage(WM_MEDIA_PAUSE, 0, 0);
    LeaveWorkoutPage();
    MOTLINK_SetKeyRepeat(kAllKeys, true, kIdleKeyRepeat);
    ShowResultOrGoBack();
}

// This thread was stuck for longer than the board's watchdog allows, and the
// board stopped the machine while the program thread went on counting the
// workout. The workout ends as the safety key ends it (stopped and saved,
// the machine held at rest) and goes straight to its result. The safety key
// was never pulled, so its notice does not show. With the key out the key's
// own handling has already ended the workout.
void CConsoleWnd::BoardGaveConsoleUp() {
    if (_safetyKeyOut || !_currentPage || _currentPage != _pages[kWorkoutPage]) return;
    _startBlocked = true;
    EndRunningProgram(false);
    MOTLINK_SetSpeed(0);
    LeaveEndedWorkout();
}
