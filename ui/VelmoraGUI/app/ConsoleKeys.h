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
// timer. What it needs of the page that shows, the safety key, the machines
// and the window's timers it asks of its host (IKeysHost); the stop key and
// the end are told to the workout road through it. GUI thread only.
#pragma once

#include "ConsoleIds.h"

// What the keys part asks of the main window, and what it tells the road.
class IKeysHost {
public:
    // Whether `page` is the page that shows.
    virtual bool Showing(ConsolePage page) const = 0;
    virtual int ConsoleMode() const = 0;
    // Posted to the page that shows, when there is one.
    virtual void TellShownPage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool SafetyKeyOut() const = 0;
    // Timer 210 again (on the home page with EUP on), timer 209 killed or
    // armed again (in modes 2 and 4 away from the settings page).
    virtual void UpdateStandby() = 0;
    virtual void StopIdleReturn() = 0;
    virtual void RestartIdleTimer() = 0;
    // Timer 250, armed and killed.
    virtual void StartEndAtRestTimer() = 0;
    virtual void StopEndAtRestTimer() = 0;
    // The settings page as the service keys open it.
    virtual void OpenServiceSettings() = 0;
    // The machine of the machine type at rest.
    virtual void BringMachineToRest() = 0;
    // Told to the workout road: the workout stopped and saved, its result or the way back.
    virtual void StopWorkout() = 0;

protected:
    ~IKeysHost() = default;
};

class CConsoleKeys {
public:
    explicit CConsoleKeys(IKeysHost& host);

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
    // Held once, where the pages that move the machine read it too
    // (g_consoleEndRequested).
    bool EndRequested() const;
    // The platform's touch calibration, saved when it was made: console key
    // 56, and the engineering test's WM_CONSOLE_CALIBRATE_TOUCH.
    void CalibrateTouch();

private:
    void ActOnKey(int key);
    bool KeyAllowed() const;
    // Before the console ends: a workout that runs is stopped and saved as
    // by the stop key, and the machine commanded to rest.
    void BringToRestBeforeEnd();

    IKeysHost& _host;
    DWORD _endRequestedAt = 0;  // on the one clock
};
