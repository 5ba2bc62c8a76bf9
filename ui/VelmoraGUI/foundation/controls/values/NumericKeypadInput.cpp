// CNumericKeypad: touches of the gauge face, the up and down buttons with
// their repeat, drags, recall, the confirmation of a big change and the
// timers.
#include "NumericKeypad.h"

#include "foundation/controls/windows/ConsoleMessages.h"

#include "core/Time.h"
#include "records/Numbers.h"

namespace {

// A touch this far above or below the bar still starts a drag.
constexpr int kBarTouchMargin = 25;
// The repeat waits 1000 ms after the press, then 500 ms twice, then 100 ms.
constexpr UINT kRepeatFirstMs = 1000, kRepeatSecondMs = 500, kRepeatFastMs = 100;
constexpr int kRepeatTicksBeforeFast = 3;

// Values compared in tenths, as the gauge shows them.
int Tenths(double v) { return WholeNumber(v * 10.0 + 0.5); }

bool Inside(const RECT& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void CNumericKeypad::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, message, wParam, lParam);
}

void CNumericKeypad::PostChanged() { Post(WM_VALUE_CHANGED, (WPARAM)this, 0); }

bool CNumericKeypad::IsIdle() const {
    return !_entryBusy && !_upHeld && !_downHeld && !_keyFaceButtonHeld && !_dragPending;
}

void CNumericKeypad::ResetKeys() {
    _upHeld = _downHeld = _keyFaceButtonHeld = 0;
    _infoPressed = _infoInside = 0;
    _seriesActive = 0;
    _dragPending = 0;
    if (m_hWnd) {
        // A cleared press must not repeat on.
        KillTimer(TIMER_KEYPAD_REPEAT);
        KillTimer(TIMER_KEYPAD_SERIES);
        Invalidate();
    }
}

// ---- steps ----

void CNumericKeypad::StepUp() {
    if (Tenths(_value) >= Tenths(_maximum)) return;
    if (_previousValue == _value && !_seriesActive) MarkPrevious();
    _seriesActive = 1;
    KillTimer(TIMER_KEYPAD_SERIES);
    SetValue(_value + _step, false);
    Invalidate();
}

void CNumericKeypad::StepDown() {
    if (Tenths(_value) <= Tenths(_minimum)) return;
    if (_previousValue == _value && !_seriesActive) MarkPrevious();
    _seriesActive = 1;
    KillTimer(TIMER_KEYPAD_SERIES);
    SetValue(_value - _step, false);
    Invalidate();
}

// ---- confirmation of a big change ----

void CNumericKeypad::BeginConfirmation() {
    _confirming = 1;
    _blinkOn = 0;
    SetTimer(TIMER_KEYPAD_BLINK, kKeypadBlinkMs, nullptr);
    SetTimer(TIMER_KEYPAD_CONFIRM, kKeypadConfirmMs, nullptr);
    Invalidate();
}

void CNumericKeypad::Confirm() {
    _confirming = 0;
    _blinkOn = 1;
    KillTimer(TIMER_KEYPAD_BLINK);
    KillTimer(TIMER_KEYPAD_CONFIRM);
    PostChanged();
    Invalidate();
}

void CNumericKeypad::AbandonChange() {
    KillTimer(TIMER_KEYPAD_BLINK);
    KillTimer(TIMER_KEYPAD_CONFIRM);
    if (_confirming) SwapWithPrevious();
    _confirming = 0;
    _blinkOn = 1;
    Invalidate();
}

// ---- touch-down ----

void CNumericKeypad::RecallPrevious(bool withConfirmation) {
    const double old = _value;
    SwapWithPrevious();
    if (withConfirmation && _value - old > _maxJump) BeginConfirmation();
    else PostChanged();
}

void CNumericKeypad::StartDrag(int y) {
    MarkPrevious();
    _dragPending = 1;
    DragTo(0, y, false);
    _seriesActive = 1;
    KillTimer(TIMER_KEYPAD_SERIES);
}

bool CNumericKeypad::BurstSpent() const {
    return _value * 10.0 + 0.5 >= (double)Tenths(_maxJump) + (double)Tenths(_burstStartValue);
}

void CNumericKeypad::StartRepeat(double step) {
    _repeatStep = step;
    _repeatPhase = 0;
    _repeatCount = 0;
    SetTimer(TIMER_KEYPAD_REPEAT, kRepeatFirstMs, nullptr);
    KillTimer(TIMER_KEYPAD_SERIES);
    if (GetTickCount() - (DWORD)_changeTick >= kKeypadPreviousKeptMs) MarkPrevious();
    _holdStartValue = _value;
}

void CNumericKeypad::PressUp() {
    if (Tenths(_value) >= Tenths(_maximum)) return;
    _upHeld = 1;
    if (_maxJump > 0.0) {
        const DWORD now = GetTickCount();
        const DWORD sinceLast = now - _lastUpPressTick;
        if (sinceLast == 0 || sinceLast > kKeypadBurstMs) _burstStartValue = _value;
        _lastUpPressTick = now;
        if (BurstSpent()) {
            Invalidate();
            return;
        }
    }
    StartRepeat(_step);
    StepUp();
    _seriesActive = 1;
    if (_face == 1) UpdateRecallCaption();
}

void CNumericKeypad::PressDown() {
    if (Tenths(_value) <= Tenths(_minimum)) return;
    _downHeld = 1;
    StartRepeat(-_step);
    StepDown();
    _seriesActive = 1;
    if (_face == 1) UpdateRecallCaption();
}

void CNumericKeypad::OnLButtonDown(UINT, CPoint point) {
    if (!_enabled) return;
    _infoPressed = _infoInside = Inside(_infoRect, point) ? 1 : 0;
    if (_flag) return;
    _entryBusy = 0;
    _entryLength = 0;
    KillTimer(TIMER_KEYPAD_SERIES);
    if (_confirming && _face == 0) {
        if (Inside(_currentMarkerRect, point)) Confirm();
        return;
    }
    if (_face == 0 && !_confirming) {
        if (!_showTarget && Inside(_previousMarkerRect, point)) {
            RecallPrevious(_maxJump > 0.0);
            return;
        }
        const RECT widened{_barRect.left, _barRect.top - kBarTouchMargin, _barRect.right,
                           _barRect.bottom + kBarTouchMargin};
        if (Inside(widened, point)) {
            StartDrag(point.y);
            return;
        }
    }
    if (Inside(_upRect, point)) {
        PressUp();
    } else if (Inside(_downRect, point)) {
        PressDown();
    } else if (_face == 0 && Inside(_keyFaceButtonRect, point)) {
        _keyFaceButtonHeld = 1;
        Invalidate();
    }
}

// ---- moves and release ----

void CNumericKeypad::OnMouseMove(UINT, CPoint point) {
    if (!_enabled) return;
    if (_infoPressed) _infoInside = Inside(_infoRect, point) ? 1 : 0;
    if (_flag) return;
    if ((_upHeld && !Inside(_upRect, point)) || (_downHeld && !Inside(_downRect, point))) {
        KillTimer(TIMER_KEYPAD_REPEAT);
        PostChanged();
        _upHeld = _downHeld = 0;
        Invalidate();
    }
    if (_keyFaceButtonHeld && !Inside(_keyFaceButtonRect, point)) {
        _keyFaceButtonHeld = 0;
        Invalidate();
    }
    if (_dragPending) DragTo(point.x, point.y, false);
}

void CNumericKeypad::OpenKeyFace() {
    if (_previousValue < _minimum || _previousValue > _maximum) {
        _previousValue = _minimum;
        _previousFraction = FractionOf(_minimum);
    }
    SetFace(1);
}

void CNumericKeypad::ReleaseWork(bool applyAt, int y) {
    if (_upHeld || _downHeld) {
        KillTimer(TIMER_KEYPAD_REPEAT);
        PostChanged();
    }
    Post(WM_CONSOLE_ACTIVITY, 0, 0);
    _upHeld = _downHeld = 0;
    if (_keyFaceButtonHeld) {
        _keyFaceButtonHeld = 0;
        OpenKeyFace();
    }
    KillTimer(TIMER_KEYPAD_SERIES);
    if (_seriesActive) SetTimer(TIMER_KEYPAD_SERIES, kKeypadSeriesMs, nullptr);
    if (_dragPending) {
        if (applyAt) DragTo(0, y, false);
        if (_maxJump > 0.0 && _value - _previousValue >= _maxJump) BeginConfirmation();
        else PostChanged();
        _dragPending = 0;
    }
    Invalidate();
}

void CNumericKeypad::OnLButtonUp(UINT, CPoint point) {
    if (!_enabled) return;
    if (_infoPressed && _infoInside) Post(WM_VALUE_INFO, (WPARAM)this, (LPARAM)&_infoRect);
    _infoPressed = _infoInside = 0;
    if (_flag) return;
    ReleaseWork(true, point.y);
}

void CNumericKeypad::FinishDrag(int, int) {
    if (!_enabled || _flag || _face != 0) return;
    ReleaseWork(false, 0);
}

// ---- timers ----

void CNumericKeypad::Repeat() {
    _lastUpPressTick = GetTickCount();
    const double next = _value + _repeatStep;
    const bool leaves = Tenths(next) > Tenths(_maximum) || Tenths(next) < Tenths(_minimum);
    if (leaves || (_maxJump > 0.0 && Tenths(_value - _holdStartValue) >= Tenths(_maxJump))) {
        KillTimer(TIMER_KEYPAD_REPEAT);
        return;
    }
    SetValue(next, false);
    if (_repeatPhase == 0) {
        _repeatPhase = 1;
        _repeatCount = 1;
        SetTimer(TIMER_KEYPAD_REPEAT, kRepeatSecondMs, nullptr);
    } else if (_repeatPhase == 1 && ++_repeatCount >= kRepeatTicksBeforeFast) {
        _repeatPhase = 2;
        SetTimer(TIMER_KEYPAD_REPEAT, kRepeatFastMs, nullptr);
    }
}

void CNumericKeypad::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_KEYPAD_BLINK:
        _blinkOn = !_blinkOn;
        Invalidate();
        return;
    case TIMER_KEYPAD_CONFIRM: AbandonChange(); return;
    case TIMER_KEYPAD_REPEAT: Repeat(); return;
    case TIMER_KEYPAD_SERIES:
        KillTimer(TIMER_KEYPAD_SERIES);
        _seriesActive = 0;
        return;
    case TIMER_KEYPAD_ENTRY:
        KillTimer(TIMER_KEYPAD_ENTRY);
        _entryLength = 0;
        _entryBusy = 0;
        Invalidate();
        return;
    default: Default();
    }
}
