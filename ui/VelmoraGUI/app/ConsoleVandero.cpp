// The Vandero link: the status record for the linked player, switching the
// link on and off, and its poll while it is being switched on.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

namespace {

// The code that switches the link on, which marks it active first.
constexpr int kVanderoSwitchOn = 170;
// The region page's message while the link is being switched on.
constexpr int kVanderoSwitching = 5;
constexpr UINT kVanderoPollMs = 1000;
// The final states of the poll.
constexpr int kVanderoLinked = 7;
constexpr int kVanderoLinkedBox = 100;
constexpr int kVanderoFailed = 8;

}  // namespace

void CConsoleWnd::SendVanderoStatus(int code) {
    if (code == kVanderoSwitchOn) _systemSettings.SetVanderoActive(1);
    unsigned char record[32];
    FillVanderoStatusBlock((unsigned short)code, record);
    if (_systemSettings.GetVanderoActive() != 0) MOTLINK_SetVanderoStatus(record, sizeof record);
}

void CConsoleWnd::UseVanderoLink(bool on) {
    _linkThread.SetVanderoState(on);
    for (IMachineInterface* machine : std::initializer_list<IMachineInterface*>{_treadmillInterface, _bikeInterface,
                                                                                _ellipticalInterface, _vertanInterface})
        machine->UseVandero(on);
}

LRESULT CConsoleWnd::OnVanderoOn(WPARAM, LPARAM) {
    _vanderoWorkout = false;
    UseVanderoLink(false);
    SendVanderoStatus(kVanderoSwitchOn);
    _linkThread.SetVanderoState(true);
    if (_pages[kRegionSetupPage]) RegionSetupScreen()->SetVanderoState(kVanderoSwitching);
    KillTimer(TIMER_VANDERO_POLL);
    SetTimer(TIMER_VANDERO_POLL, kVanderoPollMs, nullptr);
    return 0;
}

LRESULT CConsoleWnd::OnVanderoOff(WPARAM, LPARAM) {
    UseVanderoLink(false);
    _vanderoWorkout = false;
    return 0;
}

// A state that is not final keeps the poll going.
void CConsoleWnd::PollVandero() {
    const int state = _linkThread.GetVanderoStatus() & 0xFFFF;
    if (_pages[kRegionSetupPage]) RegionSetupScreen()->SetVanderoState(state);
    if (state == kVanderoLinked || state == kVanderoLinkedBox) {
        _vanderoWorkout = true;
        UseVanderoLink(true);
        KillTimer(TIMER_VANDERO_POLL);
    } else if (state == kVanderoFailed) {
        _linkThread.SetVanderoState(false);
        KillTimer(TIMER_VANDERO_POLL);
    }
}
