// CConsoleTimers: the main window's timers (ConsoleIds.h) and what each does:
// the hardware status, the media connections and the Wi-Fi status every
// second; back home after a while without activity; standby on the home
// page with EUP on; the Vandero poll and the safety hold-off (handed to their
// parts); the end at rest; the end of Wi-Fi standby and the nightly restart.
//
// A member of the main window, whose WM_TIMER it takes; the timers are the
// window's own (SetTimer on its handle). What it needs of the pages, the
// media controllers, the Wi-Fi client and the timers it asks of its host
// (ITimersHost), and the ticks that belong to another part (the Vandero poll,
// the safety hold-off, the end at rest, the status word) it hands on through
// it. GUI thread only.
#pragma once

#include "ConsoleIds.h"

// What the timers part asks of the main window, and the ticks it hands on.
class ITimersHost {
public:
    // Whether `page` is the page that shows.
    virtual bool Showing(ConsolePage page) const = 0;
    virtual int ConsoleMode() const = 0;
    virtual bool SafetyKeyOut() const = 0;
    // Timer 209 killed; timer 210 armed and killed.
    virtual void StopIdleReturn() = 0;
    virtual void StartStandbyTimer() = 0;
    virtual void StopStandbyTimer() = 0;
    // The home page in mode 1.
    virtual void GoHome() = 0;
    // The Wi-Fi status's look once a second; the client's standby on (the
    // count of unanswered cloud requests starting again) and off.
    virtual void FollowWifi() = 0;
    virtual void EnterWifiStandby() = 0;
    virtual void LeaveWifiStandby() = 0;
    // The media windows' connection states to the controllers; the media
    // links dropped.
    virtual void FollowMediaConnections() = 0;
    virtual void BreakMediaConnections() = 0;
    // ---- the ticks of the other parts ----
    // The status word read from the board (the safety key, the board's own stop).
    virtual void HardwareStatus(unsigned short status) = 0;
    virtual void PollVandero() = 0;
    virtual void EndSafetyHoldOff() = 0;
    virtual void EndWhenAtRest() = 0;

protected:
    ~ITimersHost() = default;
};

class CConsoleTimers {
public:
    explicit CConsoleTimers(ITimersHost& host);

    // WM_TIMER.
    void OnTimer(UINT_PTR id);
    // Timer 210 again: armed only on the home page with EUP on.
    void UpdateStandby();

private:
    void PollHardwareStatus();
    void ReturnHomeWhenIdle();
    void EnterStandby();
    void NightlyTick();

    ITimersHost& _host;
    DWORD _startTick;  // when the console started, on the one clock
};
