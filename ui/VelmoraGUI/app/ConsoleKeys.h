// CConsoleKeys: the console's keys as the main window acts on them:
// translated for the machine (go and back change places off treadmills),
// handed to the page that shows, and acted on (the speed, level and incline
// keys, start, the stop key, the touch calibration, the service keys); the
// key beep; and the end asked by another program of the device (WM_CLOSE),
// which stops and saves a running workout, brings the machine to rest and
// ends the message loop once the belt stands (timer 250, at most
// kEndAtRestLimitMs).
//
// A member of the main window, which sends it the key messages and the end's
// timer. It reaches the page that shows, the workout road and the machines
// through the window. GUI thread only.
#pragma once

#include "core/Types.h"

class CConsoleWnd;

class CConsoleKeys {
public:
    explicit CConsoleKeys(CConsoleWnd& window);

    // WM_CONSOLE_KEY: a key-down's virtual-key code (the console's code + 96).
    LRESULT OnHardwareKey(WPARAM virtualKey, LPARAM);
    // WM_CONSOLE_ACTIVITY: the idle and standby timers again.
    LRESULT OnUserActivity(WPARAM, LPARAM);
    LRESULT OnBeep(WPARAM, LPARAM);
    // WM_CLOSE: another program of the device (the update manager, before it
    // installs) asks the console to end. A running workout is stopped and
    // saved as by the stop key and the machine brought to rest; once the belt
    // stands (at most kEndAtRestLimitMs) the message loop ends with
    // kExitEndedOnRequest. No workout or program starts meanwhile, and the
    // loop ends with the machine commanded to rest also when the wait ran out.
    LRESULT OnEndRequest(WPARAM, LPARAM);
    // Timer 250.
    void EndWhenAtRest();
    bool EndRequested() const { return _endRequested; }
    // The platform's touch calibration, saved when it was made: console key
    // 56, and the engineering test's WM_CONSOLE_CALIBRATE_TOUCH.
    void CalibrateTouch();

private:
    void ActOnKey(int key);
    bool KeyAllowed() const;
    // Before the console ends: a workout that runs is stopped and saved as
    // by the stop key, and the machine commanded to rest.
    void BringToRestBeforeEnd();

    CConsoleWnd& _window;
    bool _endRequested = false;
    DWORD _endRequestedAt = 0;  // on the one clock
};
