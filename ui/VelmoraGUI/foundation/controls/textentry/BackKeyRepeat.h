// CBackKeyRepeat: how the back key of the on-screen keyboard and of the
// entry pad deletes while it is held, at the pace of every held key
// (CHoldPace).
//
// Owns the pace reached; the timer is its window's (SetTimer on the window's
// handle, with the id the window gives), and the window deletes a character
// at each tick and ends the repeat when nothing is left. GUI thread only.
#pragma once

#include "foundation/controls/windows/HoldPace.h"
#include "gui/CWnd.h"

class CBackKeyRepeat {
public:
    explicit CBackKeyRepeat(UINT_PTR timer) : _timer(timer) {}

    // The key went down (its first deletion done): the first repeat after
    // the long delay.
    void Pressed(CWnd& window) {
        window.KillTimer(_timer);
        window.SetTimer(_timer, _pace.Start(), nullptr);
    }
    // A repeat deleted a character: the timer moves on to the next pace.
    void Repeated(CWnd& window) {
        if (const UINT delay = _pace.Repeated()) window.SetTimer(_timer, delay, nullptr);
    }

private:
    UINT_PTR _timer;
    CHoldPace _pace;
};
