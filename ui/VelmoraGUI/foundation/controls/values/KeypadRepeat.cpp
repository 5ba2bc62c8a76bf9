// CKeypadRepeat: the hold's schedule and the burst bound (see the header).
#include "KeypadRepeat.h"

#include "records/Numbers.h"

namespace {

// Values compared in tenths, as the gauge shows them.
int Tenths(double v) { return WholeNumber(v * 10.0 + 0.5); }

}  // namespace

CKeypadRepeat::CKeypadRepeat(DWORD now) : _lastUpPressTick(now - kKeypadBurstMs - 1) {}

bool CKeypadRepeat::UpPressAllowed(DWORD now, double value, double maxJump) {
    if (maxJump <= 0.0) return true;
    const DWORD sinceLast = now - _lastUpPressTick;
    if (sinceLast == 0 || sinceLast > kKeypadBurstMs) _burstStartValue = value;
    _lastUpPressTick = now;
    // The last step of the burst would pass maxJump.
    return value * 10.0 + 0.5 < (double)Tenths(maxJump) + (double)Tenths(_burstStartValue);
}

UINT CKeypadRepeat::Start(double step, double value) {
    _step = step;
    _holdStartValue = value;
    return _pace.Start();
}

bool CKeypadRepeat::Next(DWORD now, double value, double minimum, double maximum, double maxJump, double* next,
                         UINT* delay) {
    _lastUpPressTick = now;
    *next = value + _step;
    const bool leaves = Tenths(*next) > Tenths(maximum) || Tenths(*next) < Tenths(minimum);
    if (leaves || (maxJump > 0.0 && Tenths(value - _holdStartValue) >= Tenths(maxJump))) {
        *delay = 0;
        return false;
    }
    *delay = _pace.Repeated();
    return true;
}
