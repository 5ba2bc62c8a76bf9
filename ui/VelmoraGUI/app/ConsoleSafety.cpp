// CConsoleSafety: the safety key's status word, the workout it stops, the
// notice on the pages and the hold-off after the key is back; the machine
// the motor board stopped on its own.
#include "ConsoleSafety.h"

#include "ConsoleMachines.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "settings/SystemSettings.h"

namespace {

// The status word tells of the key only when its high byte is this mark.
constexpr unsigned kStatusValidMark = 0xAA;
constexpr unsigned kSafetyKeyInBit = 0x08;
// Set while the motor board's watchdog has given the console up: the board
// stopped the belt because this thread's keep-alive did not come.
constexpr unsigned kConsoleLostBit = 0x10;
// The repeat the board keeps for the keys while no workout runs.
constexpr unsigned char kAllKeys = 0;
constexpr int kIdleKeyRepeat = 50;

}  // namespace

// A console starts with the key in.
CConsoleSafety::CConsoleSafety(ISafetyHost& host) : _host(host) { SetSafetyKeyOut(false); }

bool CConsoleSafety::KeyOut() const { return g_safetyKeyOut; }

void CConsoleSafety::ShowNotice(bool show) {
    for (const ConsolePageRow& row : kConsolePageRows)
        if (row.safetyNotice) _host.ShowNoticeOn(row.page, show);
}

LRESULT CConsoleSafety::OnStatus(WPARAM status, LPARAM) {
    const unsigned word = (unsigned)(status & 0xFFFF);
    if ((word >> 8) != kStatusValidMark) return 0;
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) {
        const bool keyIn = (word & kSafetyKeyInBit) != 0;
        if (!keyIn && !KeyOut()) KeyRemoved();
        else if (keyIn && KeyOut()) KeyBack();
    }
    if (word & kConsoleLostBit) BoardGaveConsoleUp();
    return 0;
}

void CConsoleSafety::EndHoldOff() {
    _host.StopHoldOffTimer();
    _holdOff = false;
}

void CConsoleSafety::KeyRemoved() {
    if (_host.Showing(kWorkoutPage)) _host.EndWorkoutProgram();
    if (!_host.Showing(kSettingsPage)) {
        CConsoleMachines::StopBelt();
        ShowNotice(true);
    }
    _host.SetLinkSafetyStatus(true);
    _host.BlockWorkoutStart();
    SetSafetyKeyOut(true);
}

void CConsoleSafety::KeyBack() {
    _host.StartHoldOffTimer();
    _holdOff = true;
    _host.ZeroTreadmillSpeed();
    ShowNotice(false);
    SetSafetyKeyOut(false);
    _host.SetLinkSafetyStatus(false);
    if (_host.Showing(kWorkoutPage)) LeaveEndedWorkout();
}

void CConsoleSafety::LeaveEndedWorkout() {
    _host.PauseMedia();
    _host.LeaveWorkoutPage();
    CConsoleMachines::SetKeyRepeat(kAllKeys, true, kIdleKeyRepeat);
    _host.ShowResultOrGoBack();
}

// This thread was stuck for longer than the board's watchdog allows, and the
// board stopped the machine while the program thread went on counting the
// workout. The workout ends as the safety key ends it (stopped and saved,
// the machine held at rest) and goes straight to its result. The safety key
// was never pulled, so its notice does not show. With the key out the key's
// own handling has already ended the workout.
void CConsoleSafety::BoardGaveConsoleUp() {
    if (KeyOut() || !_host.Showing(kWorkoutPage)) return;
    _host.BlockWorkoutStart();
    _host.EndWorkoutProgram();
    CConsoleMachines::StopBelt();
    LeaveEndedWorkout();
}
