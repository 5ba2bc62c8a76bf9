// CConsoleTimers: hardware status, idle return, standby, the Vandero poll,
// the safety hold-off and the nightly restart.
#include "ConsoleTimers.h"

#include "ConsoleMachines.h"
#include "core/Time.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/ProgramGlobals.h"
#include "settings/SystemSettings.h"

namespace {

// The device restarts once a night, in the first seconds after 03:00.
constexpr WORD kRestartHour = 3;
constexpr WORD kRestartSeconds = 15;
// A console that has just started does not restart again at once: a restart
// inside the window would come back inside it.
constexpr DWORD kNoRestartAfterStartMs = 15000;

}  // namespace

CConsoleTimers::CConsoleTimers(ITimersHost& host) : _host(host), _startTick(GetTickCount()) {}

void CConsoleTimers::UpdateStandby() {
    _host.StopStandbyTimer();
    if (_host.Showing(kHomePage) && _systemSettings.GetEUP()) _host.StartStandbyTimer();
}

void CConsoleTimers::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_HW_STATUS:
        PollHardwareStatus();
        _host.FollowWifi();
        break;
    case TIMER_IDLE_RETURN: ReturnHomeWhenIdle(); break;
    case TIMER_STANDBY:
        if (_host.Showing(kHomePage)) EnterStandby();
        else _host.StopStandbyTimer();
        break;
    case TIMER_VANDERO_POLL: _host.PollVandero(); break;
    case TIMER_SAFETY_HOLDOFF: _host.EndSafetyHoldOff(); break;
    case TIMER_NIGHTLY: NightlyTick(); break;
    case TIMER_END_AT_REST: _host.EndWhenAtRest(); break;
    default: break;
    }
}

// The status word (the safety key, the board giving the console up), read
// everywhere but on the settings page; then the media connection states.
void CConsoleTimers::PollHardwareStatus() {
    unsigned short status = 0;
    if (CConsoleMachines::ReadHardwareStatus(status) && !_host.Showing(kSettingsPage)) _host.HardwareStatus(status);
    _host.FollowMediaConnections();
}

// The settings and first-boot pages never return home by themselves.
void CConsoleTimers::ReturnHomeWhenIdle() {
    const int mode = _host.ConsoleMode();
    if (_host.Showing(kSettingsPage) || _host.Showing(kFirstBootPage) || (mode != kModeMenu && mode != kModeResult)) {
        _host.StopIdleReturn();
        return;
    }
    _host.GoHome();
}

// The media links drop, Wi-Fi sleeps, the user must log in to the cloud
// again and the board suspends. The next nightly tick wakes Wi-Fi.
void CConsoleTimers::EnterStandby() {
    _host.StopStandbyTimer();
    _host.BreakMediaConnections();
    _host.EnterWifiStandby();
    SuspendForStandby();
    UpdateStandby();
}

// A treadmill workout whose safety key is out has ended: it does not hold the
// restart back.
void CConsoleTimers::NightlyTick() {
    _host.LeaveWifiStandby();
    const bool treadmillKeyOut = _systemSettings.GetMachineType() == MACHINE_TREADMILL && _host.SafetyKeyOut();
    if (_host.Showing(kWorkoutPage) && !treadmillKeyOut) return;
    if (GetTickCount() - _startTick < kNoRestartAfterStartMs) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wHour == kRestartHour && now.wMinute == 0 && now.wSecond < kRestartSeconds) RebootDevice();
}
