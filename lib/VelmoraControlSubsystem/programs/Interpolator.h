// CInterpolator: a linear mapping through two points, used to put program
// levels onto the level range of an induction brake and course levels onto
// machine levels. A plain value: copy it freely, no locking.
//
// With clamp, x at or beyond the end point gives the end value and x at or
// before the start point the start value (so the "no level" value -1 maps to
// the start value). Without clamp the line goes on; a start x equal to the
// end x then divides by zero (callers never set such points).
#pragma once

class CInterpolator {
public:
    CInterpolator() = default;
    void SetPoints(double startX, double endX, double startValue, double endValue);
    double GetValue(double x, bool clamp) const;
    void Clear();

    double _endX = 0.0;
    double _endValue = 0.0;
    double _startX = 0.0;
    double _startValue = 0.0;
};
