// The main window's timers: hardware status, idle return, standby, the
// Vandero poll, the safety hold-off and the nightly restart.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "ProcessEntry.h"
#include "core/Time.h"
#include "device/MOTLINK.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/PageWnd.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

namespace {

// What the board is asked for at standby: suspend until a key wakes it.
constexpr ULONG kStandbySuspend = 50;
// The device restarts once a night, in the first seconds after 03:00.
constexpr WORD kRestartHour = 3;
constexpr WORD kRestartSeconds = 15;
// A console that has just started does not restart again at once: a restart
// inside the window would come back inside it.
constexpr DWORD kNoRestartAfterStartMs = 15000;

}  // namespace

void CConsoleWnd::UpdateStandbyTimer() {
    KillTimer(TIMER_STANDBY);
    if (_currentPage && _currentPage == _pages[kHomePage] && _systemSettings.GetEUP())
        SetTimer(TIMER_STANDBY, kStandbyMs, nullptr);
}

void CConsoleWnd::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_HW_STATUS:
        PollHardwareStatus();
        FollowWifiLink(true);
        break;
    case TIMER_IDLE_RETURN: ReturnHomeWhenIdle(); break;
    case TIMER_STANDBY:
        if (_currentPage && _currentPage == _pages[kHomePage]) EnterStandby();
        else KillTimer(TIMER_STANDBY);
        break;
    case TIMER_VANDERO_POLL: PollVandero(); break;
    case TIMER_SAFETY_HOLDOFF:
        KillTimer(TIMER_SAFETY_HOLDOFF);
        _startHoldOff = false;
        break;
    case TIMER_NIGHTLY: NightlyTick(); break;
    case TIMER_END_AT_REST: EndWhenAtRest(); break;
    default: break;
    }
}

// The status word (the safety key, the board giving the console up) and the
// media connection states the media windows last showed, for the source the
// workout page has selected.
void CConsoleWnd::PollHardwareStatus() {
    unsigned short status = 0;
    if (MOTLINK_GetHWStatus(&status) == 0 && _currentPage != _pages[kSettingsPage]) OnSafetyKey(status, 0);
    if (UsbMediaSelected()) {
        if (g_pageShared._usbMediaWindow)
            _usbController.SetDeviceConnectionStatus(
                (MEDIA_PLAYER_CONNECTION_STATE)g_pageShared._usbMediaWindow->Pane().GetConnection());
        return;
    }
    if (g_pageShared._mediaSourceWindow)
        _iPodController.SetDeviceConnectionStatus(
            (MEDIA_PLAYER_CONNECTION_STATE)g_pageShared._mediaSourceWindow->GetConnection());
    if (_iPodController.iPodIsOpen() && !_iPodController.DeviceIsConnected()) _iPodController.iPodClose();
}

// The settings and first-boot pages never return home by themselves.
void CConsoleWnd::ReturnHomeWhenIdle() {
    if (_currentPage == _pages[kSettingsPage] || _currentPage == _pages[kFirstBootPage] ||
        (_mode != kModeMenu && _mode != kModeResult)) {
        KillTimer(TIMER_IDLE_RETURN);
        return;
    }
    SwitchScreen(_pages[kHomePage], kModeHome);
}

// The media links drop, Wi-Fi sleeps, the user must log in to the cloud
// again and the board suspends. The next nightly tick wakes Wi-Fi.
void CConsoleWnd::EnterStandby() {
    KillTimer(TIMER_STANDBY);
    _iPodController.BreakConnection();
    _usbController.BreakConnection();
    _wifiClient.EnterEup();
    {
        CUsersLock lock;
        if (g_currentUserSlot >= 0 && g_currentUserSlot < (int)g_users.size())
            g_users[(size_t)g_currentUserSlot]._cloudLinked = false;
    }
    SetCloudNoResponseCount(0);
    MOTLINK_SetSuspend(kStandbySuspend);
    UpdateStandbyTimer();
}

// A treadmill workout whose safety key is out has ended: it does not hold the
// restart back.
void CConsoleWnd::NightlyTick() {
    _wifiClient.LeaveEup();
    const bool treadmillKeyOut = _systemSettings.GetMachineType() == MACHINE_TREADMILL && _safetyKeyOut;
    if (_currentPage && _currentPage == _pages[kWorkoutPage] && !treadmillKeyOut) return;
    if (GetTickCount() - _startTick < kNoRestartAfterStartMs) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wHour == kRestartHour && now.wMinute == 0 && now.wSecond < kRestartSeconds) RebootDevice();
}
