/*
 * Linear interpolation through two stored points: (0, 1) and (20, 41) map x = 5 to t = 0.25, so
 * 11.
 */
#include "programs/Interpolator.h"

void CInterpolator::SetPoints(double startX, double endX, double startValue, double endValue) {
    _startX = startX;
    _endX = endX;
    _startValue = startValue;
    _endValue = endValue;
}

double CInterpolator::GetValue(double x, bool clamp) const {
    double t;
    // With clamp, equal x ends, as after Clear, are caught here before the division.
    if (clamp && x >= _endX) t = 1.0;
    else if (clamp && x <= _startX) t = 0.0;
    else t = (x - _startX) / (_endX - _startX);
    return (_endValue - _startValue) * t + _startValue;
}

void CInterpolator::Clear() { _endX = _endValue = _startX = _startValue = 0.0; }
