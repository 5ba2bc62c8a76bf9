// CValueControl.
#include "ValueControl.h"

#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include "core/Time.h"
#include "gui/CPaintDC.h"

#include <cmath>
#include <cstdlib>

// Turns steps, touch heights and direct settings into one clamped number, its fraction of the
// range and the value before the current series of changes. Steps, drags and swaps all end in
// SetValue, which does the clamping, marks a new series, notes the time and asks for a repaint.
// The range must be set before the value: a later SetRange leaves the stored value and fraction as
// they were until the next SetValue.
CValueControl::CValueControl()
    : _barRect{}, _value(0.0), _fraction(0.0), _previousValue(0.0), _previousFraction(0.0), _minimum(0.0),
      _maximum(100.0), _span(100.0), _step(1.0), _pageStep(10.0), _lastDragY(-1), _image1(nullptr), _image2(nullptr),
      _dragPending(0), _flag(0), _changeTick(0), _lastSetTick(0), _enabled(1), _helpTitleId(0), _helpTextId(0) {
    SetPaintUnder(PaintUnder::kNothing);
}

CValueControl::~CValueControl() = default;

BOOL CValueControl::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _barRect = RECT{left, top, right, bottom};
    return created;
}

void CValueControl::SetBarRect(int left, int top, int right, int bottom) { _barRect = RECT{left, top, right, bottom}; }

void CValueControl::SetRange(double minimum, double maximum) {
    // Both ends are checked before either is stored, so half a range is never taken.
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
    _minimum = minimum;
    _maximum = maximum < minimum ? minimum : maximum;
    _span = _maximum - _minimum;
}

void CValueControl::SetStep(double step) {
    if (std::isfinite(step)) _step = step;
}

void CValueControl::SetPageStep(double pageStep) {
    if (std::isfinite(pageStep)) _pageStep = pageStep;
}

void CValueControl::SetImages(CImage* image1, CImage* image2) {
    _image1 = image1;
    _image2 = image2;
}

void CValueControl::SetHelpIds(UINT titleId, UINT textId) {
    _helpTitleId = titleId;
    _helpTextId = textId;
}

double CValueControl::FractionOf(double v) const {
    // An empty range would divide by zero.
    if (_maximum == _minimum) return 1.0;
    return (v - _minimum) / (_maximum - _minimum);
}

void CValueControl::MarkPrevious() {
    _previousValue = _value;
    _previousFraction = _fraction;
}

void CValueControl::SwapWithPrevious() {
    const double old = _value;
    SetValue(_previousValue, false);
    // Written after SetValue, which may itself mark the old value and its fraction as the previous
    // ones.
    _previousValue = old;
    _previousFraction = FractionOf(old);
}

void CValueControl::SetValue(double v, bool restart) {
    // Comparisons with a NaN are false, so it would slip through both clamps below.
    if (std::isnan(v)) return;
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - _lastSetTick;
    _lastSetTick = now;
    if (v < _minimum) v = _minimum;
    if (v > _maximum) v = _maximum;
    // Must run before _value is overwritten. Changes at 0, 3000 and 7000 ms share one previous
    // value; the next one at 12001 ms starts a new series.
    if (restart || elapsed >= kValueSeriesWindowMs) MarkPrevious();
    _value = v;
    _fraction = FractionOf(v);
    _changeTick = GetTickCount();
    if (m_hWnd) Invalidate();
}

void CValueControl::SetValueClamped(double v) {
    if (std::isnan(v)) return;
    SetValue(v < _minimum ? _minimum : (v > _maximum ? _maximum : v), false);
}

void CValueControl::DragTo(int, int y, bool usePageStep) {
    // With 100 applied last, 104 is ignored and 105 taken. Ignored points do not move _lastDragY,
    // so a slow drag adds up until it counts.
    if (std::abs(y - _lastDragY) <= kDragDeadZone) return;
    _lastDragY = y;
    double result;
    if (y <= _barRect.top) {
        result = _maximum;
    } else if (y >= _barRect.bottom) {
        result = _minimum;
    } else {
        // Here y lies strictly between top and bottom, so the bar's height is above zero.
        const double p = (double)(y - _barRect.top) / (double)(_barRect.bottom - _barRect.top);
        const double raw = (1.0 - p) * _span + _minimum;
        const double s = usePageStep ? _pageStep : _step;
        result = raw;
        if (s != 0.0) {
            // Rounds to multiples of the step counted from zero, not from the minimum; a tie goes
            // up. In a bar from 100 to 300 with the range 0 to 100 and a step of 5, y = 213 gives
            // raw 43.5, between 40 and 45, and the result is 45.
            const double lower = std::trunc(raw / s) * s;
            const double upper = lower + s;
            result = raw - lower < upper - raw ? lower : upper;
        }
        // Rounding can leave the range: with a minimum of 2 and a step of 5, raw 2.1 rounds to 0
        // and is put back to 2.
        if (result < _minimum) result = _minimum;
        if (result > _maximum) result = _maximum;
    }
    SetValue(result, false);
}

void CValueControl::Enable() { _enabled = 1; }

void CValueControl::Disable() { _enabled = 0; }

void CValueControl::FinishDrag(int x, int y) {
    if (!_dragPending) return;
    DragTo(x, y, false);
    _dragPending = 0;
}

void CValueControl::SetFlag(bool flag) { _flag = flag ? 1 : 0; }

bool CValueControl::GetFlag() { return _flag != 0; }

void CValueControl::StepUp() {
    if (_value < _maximum) SetValue(_value + _step, false);
}

void CValueControl::StepDown() {
    if (_value > _minimum) SetValue(_value - _step, false);
}

void CValueControl::DrawContent(HDC dc) {
    DrawValue(dc);
    HWND parent = ::GetParent(m_hWnd);
    if (parent) ::PostMessageW(parent, WM_VALUE_PAINTED, (WPARAM)this, 0);
}
