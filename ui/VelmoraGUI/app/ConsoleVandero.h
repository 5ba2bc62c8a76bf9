// CConsoleVandero: the Vandero link of the main window: the status record
// for the linked player, switching the link on (with its poll, timer 220,
// showing the progress on the region page) and off, and the box's own
// workout record, which replaces a beginning workout's settings when it holds
// together. Whether the current workout runs on the link is this part's.
//
// A member of the main window, which sends it the link's messages and the
// poll's timer; what it needs of the link thread, the machine interfaces,
// the region page and the timer it asks of its host (IVanderoHost). GUI
// thread only.
#pragma once

#include "settings/WorkoutSettings.h"

#include "core/Types.h"

// What the Vandero part asks of the main window.
class IVanderoHost {
public:
    // The link thread and the four machine interfaces take the link on or off.
    virtual void UseVanderoLink(bool on) = 0;
    // The link thread's own search for the link (on while it is switched
    // on, off when it was not found), and the state it found.
    virtual void SetVanderoSearch(bool on) = 0;
    virtual int VanderoLinkState() = 0;
    // The region page, once it is made, shows the state.
    virtual void ShowVanderoState(int state) = 0;
    // Timer 220 armed afresh, and killed.
    virtual void StartVanderoPoll() = 0;
    virtual void StopVanderoPoll() = 0;

protected:
    ~IVanderoHost() = default;
};

class CConsoleVandero {
public:
    explicit CConsoleVandero(IVanderoHost& host);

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
    IVanderoHost& _host;
    bool _workout = false;
};
