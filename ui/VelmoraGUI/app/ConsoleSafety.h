// CConsoleSafety: the treadmill's safety key as the main window follows it:
// the hardware status word, the workout the key ends, the notice on the
// pages that show it and the hold-off (timer 234, 10 s) after the key is
// back, during which no treadmill workout begins; and a machine the motor
// board stopped on its own (its watchdog heard no keep-alive from the GUI
// thread), which ends the workout as the key does, without the notice.
//
// A member of the main window, which hands it the status word (WM_HW_STATUS
// and the hardware poll) and the hold-off's timer. It ends the workout
// through the workout road and reaches the pages, the media controller and
// the machines through the window. GUI thread only.
#pragma once

#include "core/Types.h"

class CConsoleWnd;

class CConsoleSafety {
public:
    explicit CConsoleSafety(CConsoleWnd& window);

    // The status word: the key is read on treadmills only, the board giving
    // the console up on every machine whose board reports it.
    LRESULT OnStatus(WPARAM status, LPARAM);
    // The safety-key notice on the ten pages that show it.
    void ShowNotice(bool show);
    // Timer 234: the hold-off is over.
    void EndHoldOff();
    bool KeyOut() const { return _keyOut; }
    bool HeldOff() const { return _holdOff; }

private:
    friend struct RoutingTestAccess;
    friend struct ConsoleWorkoutTestAccess;

    void KeyRemoved();
    void KeyBack();
    void BoardGaveConsoleUp();
    // The workout page, whose program has ended, gives way to the result.
    void LeaveEndedWorkout();

    CConsoleWnd& _window;
    bool _keyOut = false;
    bool _holdOff = false;
};
