// CKeypadRepeat: the hold's schedule and the burst bound (see the header).
#include "KeypadRepeat.h"

#include "records/Numbers.h"

namespace {

constexpr int kRepeatTicksBeforeFast = 3;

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
    _phase = 0;
    _count = 0;
    _holdStartValue = value;
    return kFirstMs;
}

bool CKeypadRepeat::Next(DWORD now, double value, double minimum, double maximum, double maxJump, double* next,
                         UINT* delay) {
    _lastUpPressTick = now;
    *next = value + _step;
    *delay = 0;
    const bool leaves = Tenths(*next) > Tenths(maximum) || Tenths(*next) < Tenths(minimum);
    if (leaves || (maxJump > 0.0 && Tenths(value - _holdStartValue) >= Tenths(maxJump))) return false;
    if (_phase == 0) {
        _phase = 1;
        _count = 1;
        *delay = kSecondMs;
    } else if (_phase == 1 && ++_count >= kRepeatTicksBeforeFast) {
        _phase = 2;
        *delay = kFastMs;
    }
    return true;
}
