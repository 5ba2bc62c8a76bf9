// The main window's timers.
#include "ConsoleWnd.h"

#include "settings/SystemSettings.h"

void CConsoleWnd::UpdateStandbyTimer() {
    KillTimer(TIMER_STANDBY);
    if (_currentPage && _currentPage == _pages[kHomePage] && _systemSettings.GetEUP())
        SetTimer(TIMER_STANDBY, kStandbyMs, nullptr);
}
