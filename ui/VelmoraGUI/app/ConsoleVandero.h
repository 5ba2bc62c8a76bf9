// CConsoleVandero: the Vandero link of the main window: the status record
// for the linked player, switching the link on (with its poll, timer 220,
// showing the progress on the region page) and off, and the box's own
// workout record, which replaces a beginning workout's settings when it holds
// together. Whether the current workout runs on the link is this part's.
//
// A member of the main window, which sends it the link's messages and the
// poll's timer; it reaches the machines and the region page through the
// window. GUI thread only.
#pragma once

#include "settings/WorkoutSettings.h"

#include "core/Types.h"

class CConsoleWnd;

class CConsoleVandero {
public:
    explicit CConsoleVandero(CConsoleWnd& window);

    // WM_VANDERO_ENABLE: the link switched on, polled until it is linked or failed.
    LRESULT OnLinkOn(WPARAM, LPARAM);
    // WM_VANDERO_LOST.
    LRESULT OnLinkLost(WPARAM, LPARAM);
    // Timer 220: a state that is not final keeps the poll going.
    void Poll();
    // The status record (code 1 at start-up, 170 when the link is switched
    // on) to the linked player, while the link is active.
    void SendStatus(int code);
    // The link thread and the four machine interfaces take the link on or off.
    void UseLink(bool on);
    // The box's record in place of the page's settings when it holds
    // together (true); otherwise the link is off for this workout (false).
    bool TakeWorkoutRecord(WorkoutSettings& settings);
    bool InWorkout() const { return _workout; }

private:
    CConsoleWnd& _window;
    bool _workout = false;
};
