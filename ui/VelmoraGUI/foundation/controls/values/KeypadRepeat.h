// CKeypadRepeat: the up and down buttons held down, and the bound that
// maxJump puts on a burst of presses of up.
//
// A hold steps once at the press (the keypad's own step), then repeats at
// the pace of every held key (CHoldPace); it stops
// where the next step would leave the range or, with maxJump, once it rose
// by maxJump since the press. Presses of up at most kKeypadBurstMs apart
// make one burst: once the burst rose by maxJump, a further press of it does
// nothing.
//
// Owns the hold's schedule and the burst's start; touches nothing: the
// keypad asks it at each press and at each tick of its repeat timer, on the
// layer's clock, and sets the value and the timer as it answers.
#pragma once

#include "core/Types.h"
#include "foundation/controls/windows/HoldPace.h"

// Presses of up this close together make one burst, which maxJump bounds.
constexpr DWORD kKeypadBurstMs = 1100;

class CKeypadRepeat {
public:
    // Made at `now`: the last press of up is long past, so the first press
    // starts a burst.
    explicit CKeypadRepeat(DWORD now);

    // A press of up at `now` on `value`: false when its burst already rose
    // by maxJump, and the press does nothing. Always true without maxJump.
    bool UpPressAllowed(DWORD now, double value, double maxJump);
    // A hold by `step` (negative: down) begins on `value`; the delay before
    // its first repeat.
    UINT Start(double step, double value);
    // The repeat due at `now` on `value`: false when the hold stops here;
    // else *next is the value it steps to and *delay the repeat's delay
    // from now on, 0 when it stays as it was.
    bool Next(DWORD now, double value, double minimum, double maximum, double maxJump, double* next, UINT* delay);

private:
    CHoldPace _pace;
    double _step = 0.0;
    double _holdStartValue = 0.0;
    DWORD _lastUpPressTick;
    double _burstStartValue = 0.0;
};
