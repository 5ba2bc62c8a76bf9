// CBackKeyRepeat: how the back key of the on-screen keyboard and of the
// entry pad deletes while it is held: the first repeat 1 s after the press,
// then every 500 ms, and from the third repeat every 100 ms. One pace for
// both, so that a held key feels the same wherever a text is typed.
//
// Owns the pace reached; the timer is its window's (SetTimer on the window's
// handle, with the id the window gives), and the window deletes a character
// at each tick and ends the repeat when nothing is left. GUI thread only.
#pragma once

#include "gui/CWnd.h"

class CBackKeyRepeat {
public:
    explicit CBackKeyRepeat(UINT_PTR timer) : _timer(timer) {}

    // The key went down (its first deletion done): the first repeat after
    // the long delay.
    void Pressed(CWnd& window) {
        _stage = 0;
        _count = 0;
        window.KillTimer(_timer);
        window.SetTimer(_timer, kFirstMs, nullptr);
    }
    // A repeat deleted a character: the timer moves on to the next pace.
    void Repeated(CWnd& window) {
        if (_stage == 0) {
            _stage = 1;
            _count = 1;
            window.SetTimer(_timer, kSlowMs, nullptr);
        } else if (_stage == 1 && ++_count >= kTicksBeforeFast) {
            _stage = 2;
            window.SetTimer(_timer, kFastMs, nullptr);
        }
    }

private:
    static constexpr UINT kFirstMs = 1000, kSlowMs = 500, kFastMs = 100;
    static constexpr int kTicksBeforeFast = 3;

    UINT_PTR _timer;
    int _stage = 0;
    int _count = 0;
};
