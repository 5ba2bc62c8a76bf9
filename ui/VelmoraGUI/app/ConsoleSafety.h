// CConsoleSafety: the treadmill's safety key as the main window follows it:
// the hardware status word, the workout the key ends, the notice on the
// pages that show it and the hold-off (timer 234, 10 s) after the key is
// back, during which no treadmill workout begins; and a machine the motor
// board stopped on its own (its watchdog heard no keep-alive from the GUI
// thread), which ends the workout as the key does, without the notice.
//
// A member of the main window, which hands it the status word (WM_HW_STATUS
// and the hardware poll) and the hold-off's timer. The workout road owns the
// workout: this part tells it (ISafetyHost) that the key or the board ended
// it, and asks its host for the pages, the media controller, the motor
// board's link and the treadmill interface, and the timer; the belt's stop
// and the keys' idle repeat it sends through the machines' part's board
// operations (ConsoleMachines.h). The road asks this part whether the key is
// out or holds starts off. GUI thread only.
#pragma once

#include "ConsoleIds.h"

// What the safety part asks of the main window, and what it tells the road.
class ISafetyHost {
public:
    // Whether `page` is the page that shows.
    virtual bool Showing(ConsolePage page) const = 0;
    // The notice on `page`, once the page is made.
    virtual void ShowNoticeOn(ConsolePage page, bool show) = 0;
    // The motor board's link hears whether the key is out.
    virtual void SetLinkSafetyStatus(bool keyOut) = 0;
    // The treadmill interface's speed target back to 0.
    virtual void ZeroTreadmillSpeed() = 0;
    // Timer 234, armed and killed.
    virtual void StartHoldOffTimer() = 0;
    virtual void StopHoldOffTimer() = 0;
    // The active media controller pauses.
    virtual void PauseMedia() = 0;
    // ---- told to the workout road ----
    // The program stopped and saved; the active controller hears the end.
    virtual void EndWorkoutProgram() = 0;
    // No program starts until the next workout begins.
    virtual void BlockWorkoutStart() = 0;
    // The workout page gives way to the user page, then the result or the way back.
    virtual void LeaveWorkoutPage() = 0;
    virtual void ShowResultOrGoBack() = 0;

protected:
    ~ISafetyHost() = default;
};

class CConsoleSafety {
public:
    explicit CConsoleSafety(ISafetyHost& host);

    // The status word: the key is read on treadmills only, the board giving
    // the console up on every machine whose board reports it.
    LRESULT OnStatus(WPARAM status, LPARAM);
    // The safety-key notice on the pages whose row shows it (ConsoleIds.h).
    void ShowNotice(bool show);
    // Timer 234: the hold-off is over.
    void EndHoldOff();
    // Held once, where the workout page's countdown reads it too (g_safetyKeyOut).
    bool KeyOut() const;
    bool HeldOff() const { return _holdOff; }

private:
    friend struct RoutingTestAccess;
    friend struct ConsoleWorkoutTestAccess;

    void KeyRemoved();
    void KeyBack();
    void BoardGaveConsoleUp();
    // The workout page, whose program has ended, gives way to the result.
    void LeaveEndedWorkout();

    ISafetyHost& _host;
    bool _holdOff = false;
};
