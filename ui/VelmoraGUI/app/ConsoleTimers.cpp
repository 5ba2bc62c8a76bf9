// CConsoleTimers: hardware status, idle return, standby, the Vandero poll,
// the safety hold-off and the nightly restart.
#include "ConsoleTimers.h"

#include "ConsolePages.h"
#include "ConsoleWnd.h"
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

// The device restarts once a night, in the first seconds after 03:00.
constexpr WORD kRestartHour = 3;
constexpr WORD kRestartSeconds = 15;
// A console that has just started does not restart again at once: a restart
// inside the window would come back inside it.
constexpr DWORD kNoRestartAfterStartMs = 15000;

}  // namespace

CConsoleTimers::CConsoleTimers(CConsoleWnd& window) : _window(window), _startTick(GetTickCount()) {}

void CConsoleTimers::UpdateStandby() {
    _window.KillTimer(TIMER_STANDBY);
    if (_window.CurrentPage() && _window.CurrentPage() == _window.Page(kHomePage) && _systemSettings.GetEUP())
        _window.SetTimer(TIMER_STANDBY, kStandbyMs, nullptr);
}

void CConsoleTimers::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_HW_STATUS:
        PollHardwareStatus();
        _window.Wifi().Follow(true);
        break;
    case TIMER_IDLE_RETURN: ReturnHomeWhenIdle(); break;
    case TIMER_STANDBY:
        if (_window.CurrentPage() && _window.CurrentPage() == _window.Page(kHomePage)) EnterStandby();
        else _window.KillTimer(TIMER_STANDBY);
        break;
    case TIMER_VANDERO_POLL: _window.Vandero().Poll(); break;
    case TIMER_SAFETY_HOLDOFF: _window.Safety().EndHoldOff(); break;
    case TIMER_NIGHTLY: NightlyTick(); break;
    case TIMER_END_AT_REST: _window.Keys().EndWhenAtRest(); break;
    default: break;
    }
}

// The status word (the safety key, the board giving the console up) and the
// media connection states the media windows last showed, for the source the
// workout page has selected.
void CConsoleTimers::PollHardwareStatus() {
    unsigned short status = 0;
    if (MOTLINK_GetHWStatus(&status) == 0 && _window.CurrentPage() != _window.Page(kSettingsPage))
        _window.Safety().OnStatus(status, 0);
    CConsoleMedia& media = _window.Media();
    if (media.UsbSelected()) {
        if (g_pageShared._usbMediaWindow)
            media.Usb().SetDeviceConnectionStatus(
                (MEDIA_PLAYER_CONNECTION_STATE)g_pageShared._usbMediaWindow->Pane().GetConnection());
        return;
    }
    IPodPlayerController& iPod = media.IPod();
    if (g_pageShared._mediaSourceWindow)
        iPod.SetDeviceConnectionStatus((MEDIA_PLAYER_CONNECTION_STATE)g_pageShared._mediaSourceWindow->GetConnection());
    if (iPod.iPodIsOpen() && !iPod.DeviceIsConnected()) iPod.iPodClose();
}

// The settings and first-boot pages never return home by themselves.
void CConsoleTimers::ReturnHomeWhenIdle() {
    CPageWnd* const current = _window.CurrentPage();
    const int mode = _window.Mode();
    if (current == _window.Page(kSettingsPage) || current == _window.Page(kFirstBootPage) ||
        (mode != kModeMenu && mode != kModeResult)) {
        _window.KillTimer(TIMER_IDLE_RETURN);
        return;
    }
    _window.SwitchScreen(_window.Page(kHomePage), kModeHome);
}

// The media links drop, Wi-Fi sleeps, the user must log in to the cloud
// again and the board suspends. The next nightly tick wakes Wi-Fi.
void CConsoleTimers::EnterStandby() {
    _window.KillTimer(TIMER_STANDBY);
    _window.Media().IPod().BreakConnection();
    _window.Media().Usb().BreakConnection();
    _window.Wifi().Client().EnterEup();
    {
        CUsersLock lock;
        if (g_currentUserSlot >= 0 && g_currentUserSlot < (int)g_users.size())
            g_users[(size_t)g_currentUserSlot]._cloudLinked = false;
    }
    SetCloudNoResponseCount(0);
    MOTLINK_SetSuspend(MOTLINK_SUSPEND_STANDBY);
    UpdateStandby();
}

// A treadmill workout whose safety key is out has ended: it does not hold the
// restart back.
void CConsoleTimers::NightlyTick() {
    _window.Wifi().Client().LeaveEup();
    const bool treadmillKeyOut = _systemSettings.GetMachineType() == MACHINE_TREADMILL && _window.Safety().KeyOut();
    if (_window.CurrentPage() && _window.CurrentPage() == _window.Page(kWorkoutPage) && !treadmillKeyOut) return;
    if (GetTickCount() - _startTick < kNoRestartAfterStartMs) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wHour == kRestartHour && now.wMinute == 0 && now.wSecond < kRestartSeconds) RebootDevice();
}
