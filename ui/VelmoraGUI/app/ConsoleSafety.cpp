// The treadmill's safety key: the hardware status word, the workout it
// stops, the notice on the pages and the hold-off after the key is back.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "device/MOTLINK.h"
#include "foundation/controls/windows/BaseWnd.h"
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

LRESULT CConsoleWnd::OnSafetyKey(WPARAM status, LPARAM) {
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) return 0;
    const unsigned word = (unsigned)(status & 0xFFFF);
    if ((word >> 8) != kStatusValidMark) return 0;
    const bool keyIn = (word & kSafetyKeyInBit) != 0;
    if (!keyIn && !_safetyKeyOut) SafetyKeyRemoved();
    else if (keyIn && _safetyKeyOut) SafetyKeyBack();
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
    if (_currentPage && _currentPage == _pages[kWorkoutPage]) {
        ActiveMediaController().PostMessage(WM_MEDIA_PAUSE, 0, 0);
        LeaveWorkoutPage();
        MOTLINK_SetKeyRepeat(kAllKeys, true, kIdleKeyRepeat);
        ShowResultOrGoBack();
    }
}
