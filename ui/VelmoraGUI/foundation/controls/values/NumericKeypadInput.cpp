// CNumericKeypad: touches of the gauge face, the up and down buttons with
// their repeat, drags, recall, the confirmation of a big change, the key
// face's clicks and the timers.
//
// A refused entry (a point typed into a whole number, an Enter outside the
// range) is posted to the owner as WM_VALUE_REFUSED, so that the page can
// say so.
#include "NumericKeypad.h"

#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/StaticTables.h"

#include "core/Time.h"
#include "records/Numbers.h"

namespace {

// A touch this far above or below the bar still starts a drag.
constexpr int kBarTouchMargin = 25;

// Values compared in tenths, as the gauge shows them.
int Tenths(double v) { return WholeNumber(v * 10.0 + 0.5); }

}  // namespace

// Messages are posted, not sent: the parent handles them after the current handler has returned,
// so it must read the value from the control then. Without a window or a parent nothing goes out.
void CNumericKeypad::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, message, wParam, lParam);
}

void CNumericKeypad::PostChanged() { Post(WM_VALUE_CHANGED, (WPARAM)this, 0); }

// An info press, a running series and a waiting confirmation do not count as busy.
bool CNumericKeypad::IsIdle() const {
    return !_entry.IsBusy() && !_presses.upHeld && !_presses.downHeld && !_presses.keyFaceButtonHeld && !_dragPending;
}

// Drops presses and a pending drag without telling the owner: the value reached so far stays and
// no WM_VALUE_CHANGED follows. A waiting confirmation is left as it is.
void CNumericKeypad::ResetKeys() {
    _presses.upHeld = _presses.downHeld = _presses.keyFaceButtonHeld = false;
    _presses.infoPressed = _presses.infoInside = false;
    _presses.seriesActive = false;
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
    // A value equal to the maximum in tenths counts as being there, so a tiny floating-point
    // remainder gives no extra step.
    if (Tenths(_value) >= Tenths(_maximum)) return;
    if (_previousValue == _value && !_presses.seriesActive) MarkPrevious();
    _presses.seriesActive = true;
    // Left running, this timer would end the series between two steps; ReleaseWork starts it again
    // when the touch ends.
    KillTimer(TIMER_KEYPAD_SERIES);
    // SetValue cuts the last step short: 99.5 with a step of 1 and a maximum of 100 gives 100, not
    // 100.5.
    SetValue(_value + _step, false);
    Invalidate();
}

void CNumericKeypad::StepDown() {
    if (Tenths(_value) <= Tenths(_minimum)) return;
    if (_previousValue == _value && !_presses.seriesActive) MarkPrevious();
    _presses.seriesActive = true;
    KillTimer(TIMER_KEYPAD_SERIES);
    SetValue(_value - _step, false);
    Invalidate();
}

// ---- confirmation of a big change ----

void CNumericKeypad::BeginConfirmation() {
    // The new value is already stored and shown, but WM_VALUE_CHANGED is held back until
    // EndConfirmation(true). The previous value must stay untouched meanwhile, since a refusal
    // returns to it.
    _presses.confirming = true;
    _presses.blinkOn = false;
    SetTimer(TIMER_KEYPAD_BLINK, kKeypadBlinkMs, nullptr);
    SetTimer(TIMER_KEYPAD_CONFIRM, kKeypadConfirmMs, nullptr);
    Invalidate();
}

void CNumericKeypad::EndConfirmation(bool confirmed) {
    KillTimer(TIMER_KEYPAD_BLINK);
    KillTimer(TIMER_KEYPAD_CONFIRM);
    // Without a confirmation running there is nothing to take back. Otherwise the values swap:
    // after an unconfirmed change from 20 to 80 the value is 20 again and 80 becomes the previous
    // one. Nothing is posted, as the owner was never told of the 80.
    if (!confirmed && _presses.confirming) SwapWithPrevious();
    _presses.confirming = false;
    _presses.blinkOn = true;
    if (confirmed) PostChanged();
    Invalidate();
}

// ---- touch-down ----

void CNumericKeypad::RecallPrevious(bool withConfirmation) {
    const double old = _value;
    SwapWithPrevious();
    // Only a rise can ask. With a limit of 10, a recall from 20 to 35 waits for confirmation,
    // while one from 35 to 20 is posted at once.
    if (withConfirmation && _value - old > _maxJump) BeginConfirmation();
    else PostChanged();
}

void CNumericKeypad::StartDrag(int y) {
    // Must come before DragTo: ReleaseWork measures the jump of the whole drag from this value.
    MarkPrevious();
    _dragPending = 1;
    DragTo(0, y, false);
    _presses.seriesActive = true;
    KillTimer(TIMER_KEYPAD_SERIES);
}

void CNumericKeypad::PressHold(bool up) {
    // A press at the limit is not marked as held, so it starts no repeat and its release posts no
    // change.
    if (up ? Tenths(_value) >= Tenths(_maximum) : Tenths(_value) <= Tenths(_minimum)) return;
    (up ? _presses.upHeld : _presses.downHeld) = true;
    // A refused up press stays marked as held, but takes no step and starts no repeat.
    if (up && !_repeat.UpPressAllowed(GetTickCount(), _value, _maxJump)) {
        Invalidate();
        return;
    }
    // The repeat is started before the first step, so it gets the value from before the press; the
    // down button hands it a negative step.
    SetTimer(TIMER_KEYPAD_REPEAT, _repeat.Start(up ? _step : -_step, _value), nullptr);
    KillTimer(TIMER_KEYPAD_SERIES);
    // Has to be tested before the step, because SetValue renews _changeTick.
    if (GetTickCount() - (DWORD)_changeTick >= kKeypadPreviousKeptMs) MarkPrevious();
    if (up) StepUp();
    else StepDown();
    _presses.seriesActive = true;
    if (_face == 1) _keys.ShowRecall(FormatValue(_previousValue));
}

void CNumericKeypad::OnLButtonDown(UINT, CPoint point) {
    if (!_enabled) return;
    const KeypadPlaces& places = _display.Places();
    // Recorded before the flag is tested, so the info area answers on a read-only control too.
    _presses.infoPressed = _presses.infoInside = PtInRect(&places.info, point) != FALSE;
    if (_flag) return;
    _entry.Pause();
    KillTimer(TIMER_KEYPAD_SERIES);
    const KeypadMarkers markers = Markers();
    // While a confirmation waits on the gauge face, a touch on the current marker accepts it and
    // every other touch is swallowed, so no step or drag can change the value in between.
    if (_presses.confirming && _face == 0) {
        if (PtInRect(&markers.current, point)) EndConfirmation(true);
        return;
    }
    if (_face == 0 && !_presses.confirming) {
        // Tested before the bar: a touch that lies in both the marker and the bar recalls instead
        // of dragging. A jump limit of 0 means no confirmation, since otherwise any rise would ask
        // for one.
        if (!_showTarget && PtInRect(&markers.previous, point)) {
            RecallPrevious(_maxJump > 0.0);
            return;
        }
        const RECT widened{_barRect.left, _barRect.top - kBarTouchMargin, _barRect.right,
                           _barRect.bottom + kBarTouchMargin};
        // PtInRect leaves out the bottom edge: for a bar from 100 to 300, touches at heights 75 to
        // 324 start a drag.
        if (PtInRect(&widened, point)) {
            StartDrag(point.y);
            return;
        }
    }
    // The up and down buttons work on both faces, the button that opens the key face on the gauge
    // only.
    if (PtInRect(&places.up, point)) {
        PressHold(true);
    } else if (PtInRect(&places.down, point)) {
        PressHold(false);
    } else if (_face == 0 && PtInRect(&places.keyFaceButton, point)) {
        _presses.keyFaceButtonHeld = true;
        Invalidate();
    }
}

// ---- moves and release ----

void CNumericKeypad::OnMouseMove(UINT, CPoint point) {
    if (!_enabled) return;
    const KeypadPlaces& places = _display.Places();
    if (_presses.infoPressed) _presses.infoInside = PtInRect(&places.info, point) != FALSE;
    if (_flag) return;
    // Sliding off a held button ends the press for good: coming back does not resume it. The
    // change is posted here and the marks are cleared, so the later release does not post it
    // again.
    if ((_presses.upHeld && !PtInRect(&places.up, point)) || (_presses.downHeld && !PtInRect(&places.down, point))) {
        KillTimer(TIMER_KEYPAD_REPEAT);
        PostChanged();
        _presses.upHeld = _presses.downHeld = false;
        Invalidate();
    }
    if (_presses.keyFaceButtonHeld && !PtInRect(&places.keyFaceButton, point)) {
        _presses.keyFaceButtonHeld = false;
        Invalidate();
    }
    // The drag goes on outside the bar, where DragTo gives the maximum above it and the minimum
    // below it.
    if (_dragPending) DragTo(point.x, point.y, false);
}

void CNumericKeypad::ReleaseWork(bool applyAt, int y) {
    // Steps and repeats post nothing while the button is held; the owner gets one message with the
    // final value.
    if (_presses.upHeld || _presses.downHeld) {
        KillTimer(TIMER_KEYPAD_REPEAT);
        PostChanged();
    }
    Post(WM_CONSOLE_ACTIVITY, 0, 0);
    _presses.upHeld = _presses.downHeld = false;
    if (_presses.keyFaceButtonHeld) {
        _presses.keyFaceButtonHeld = false;
        // The key face opens with a previous value in the range to recall.
        if (_previousValue < _minimum || _previousValue > _maximum) {
            // SetRange does not clamp stored values again, so the previous value can lie outside a
            // range set later.
            _previousValue = _minimum;
            _previousFraction = FractionOf(_minimum);
        }
        SetFace(1);
    }
    KillTimer(TIMER_KEYPAD_SERIES);
    // The series outlives the release by kKeypadSeriesMs, so quick presses one after another
    // belong together.
    if (_presses.seriesActive) SetTimer(TIMER_KEYPAD_SERIES, kKeypadSeriesMs, nullptr);
    if (_dragPending) {
        if (applyAt) DragTo(0, y, false);
        // The jump counts from the value before the drag. With a limit of 10, a drag from 20 to 30
        // asks for confirmation and one down to 5 is posted at once.
        if (_maxJump > 0.0 && _value - _previousValue >= _maxJump) BeginConfirmation();
        else PostChanged();
        _dragPending = 0;
    }
    Invalidate();
}

void CNumericKeypad::OnLButtonUp(UINT, CPoint point) {
    if (!_enabled) return;
    // The message carries a pointer into this control, so the control must still exist when the
    // owner handles it.
    if (_presses.infoPressed && _presses.infoInside) Post(WM_VALUE_INFO, (WPARAM)this, (LPARAM)&_display.Places().info);
    _presses.infoPressed = _presses.infoInside = false;
    if (_flag) return;
    ReleaseWork(true, point.y);
}

// Unlike the base, this ignores the point and keeps the value of the last move, then posts or
// confirms it as a normal release does.
void CNumericKeypad::FinishDrag(int, int) {
    if (!_enabled || _flag || _face != 0) return;
    ReleaseWork(false, 0);
}

// ---- the key face ----

LRESULT CNumericKeypad::OnButtonClick(WPARAM, LPARAM lParam) {
    if (_flag || !_enabled) return 0;
    Post(WM_CONSOLE_ACTIVITY, 0, 0);
    const int index = (int)lParam;
    switch (index) {
    case KEYPAD_POINT:
        // Setting a timer with the same id replaces it, so each typing key starts the entry time
        // afresh.
        SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
        if (_entry.TypePoint(_step)) Post(WM_VALUE_REFUSED, (WPARAM)this, KEYPAD_WHOLE_NUMBERS);
        break;
    case KEYPAD_BACKSPACE:
        SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
        _entry.Backspace(_step);
        break;
    case KEYPAD_RECALL:
        _entry.Clear();
        // Value and previous value trade places, so a second press undoes the first: at 40 with 25
        // before, the value becomes 25 and the key offers 40. No confirmation is asked here.
        SwapWithPrevious();
        _keys.ShowRecall(FormatValue(_previousValue));
        KillTimer(TIMER_KEYPAD_ENTRY);
        PostChanged();
        break;
    case KEYPAD_ENTER: PressEnter(); break;
    case KEYPAD_CLEAR:
        _entry.Clear();
        SetFace(0);
        break;
    default:
        // The index comes with the message, so it is checked before it reaches the label table.
        if (index >= 0 && index < kKeypadGridKeyCount) {
            SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
            _entry.TypeDigit(g_numericKeyLabels[index][0], _step, _maximum, _halfMinuteFormat);
        }
        break;
    }
    Invalidate();
    return 0;
}

void CNumericKeypad::PressEnter() {
    double number = 0.0;
    switch (_entry.PressEnter(_step, _minimum, _maximum, &number)) {
    case CKeypadEntry::Enter::Nothing: return;
    case CKeypadEntry::Enter::OutOfRange: Post(WM_VALUE_REFUSED, (WPARAM)this, KEYPAD_OUT_OF_RANGE); return;
    case CKeypadEntry::Enter::Apply: break;
    }
    // Reached for an accepted number only; a refused one leaves the value, the previous value and
    // the entry timer alone. The mark must come before the new value is stored, or the recall key
    // would offer the new number.
    MarkPrevious();
    _keys.ShowRecall(FormatValue(_previousValue));
    SetValueClamped(number);
    KillTimer(TIMER_KEYPAD_ENTRY);
    PostChanged();
}

// ---- timers ----

void CNumericKeypad::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_KEYPAD_BLINK:
        _presses.blinkOn = !_presses.blinkOn;
        Invalidate();
        return;
    case TIMER_KEYPAD_CONFIRM: EndConfirmation(false); return;
    case TIMER_KEYPAD_REPEAT: {
        double next = 0.0;
        UINT delay = 0;
        // The repeat works out the next value and tells when to stop. A delay of 0 keeps the
        // timer's present period.
        if (!_repeat.Next(GetTickCount(), _value, _minimum, _maximum, _maxJump, &next, &delay)) {
            KillTimer(TIMER_KEYPAD_REPEAT);
            return;
        }
        SetValue(next, false);
        if (delay) SetTimer(TIMER_KEYPAD_REPEAT, delay, nullptr);
        return;
    }
    case TIMER_KEYPAD_SERIES:
        // Windows timers fire again until killed, so this one kills itself to act once.
        KillTimer(TIMER_KEYPAD_SERIES);
        _presses.seriesActive = false;
        return;
    case TIMER_KEYPAD_ENTRY:
        KillTimer(TIMER_KEYPAD_ENTRY);
        _entry.Pause();
        Invalidate();
        return;
    default: Default();
    }
}
