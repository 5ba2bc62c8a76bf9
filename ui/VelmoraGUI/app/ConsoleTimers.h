// CConsoleTimers: the main window's timers (ConsoleWnd.h) and what each does:
// the hardware status, the media connections and the Wi-Fi status every
// second; back home after a while without activity; standby on the home
// page with EUP on; the Vandero poll and the safety hold-off (handed to their
// parts); the end at rest; the end of Wi-Fi standby and the nightly restart.
//
// A member of the main window, whose WM_TIMER it takes; the timers are the
// window's own (SetTimer on its handle). It reaches the pages, the media
// controllers, the Wi-Fi client and the other parts through the window. GUI
// thread only.
#pragma once

#include "core/Types.h"

class CConsoleWnd;

class CConsoleTimers {
public:
    explicit CConsoleTimers(CConsoleWnd& window);

    // WM_TIMER.
    void OnTimer(UINT_PTR id);
    // Timer 210 again: armed only on the home page with EUP on.
    void UpdateStandby();

private:
    void PollHardwareStatus();
    void ReturnHomeWhenIdle();
    void EnterStandby();
    void NightlyTick();

    CConsoleWnd& _window;
    DWORD _startTick;  // when the console started, on the one clock
};
