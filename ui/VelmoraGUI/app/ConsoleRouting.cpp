// Page switching.
#include "ConsoleWnd.h"

#include "PageWnd.h"

void CConsoleWnd::SwitchScreen(CPageWnd* page, int mode) {
    if (_currentPage) _currentPage->Hide();
    _mode = mode;
    _currentPage = page;
    if (page) page->Show();
    KillTimer(TIMER_IDLE_RETURN);
    if ((mode == kModeMenu || mode == kModeResult) && page != _pages[kSettingsPage])
        SetTimer(TIMER_IDLE_RETURN, kIdleReturnMs, nullptr);
    UpdateStandbyTimer();
}
