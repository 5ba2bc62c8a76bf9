// CNumericKeypad: the key face's keys and what may be typed.
//
// Entry rules by step. Whole steps (1 and 5): digits only. Quarters (0.25):
// after the point only what makes .0, .00, .2(5), .5, .50, .7(5); ".2" and
// ".7" mean .25 and .75. Tenths (0.5, 0.1): one digit after the point, 0 or
// 5 for step 0.5. Other steps take no digits. Before the point a keypad takes
// as many digits as the rule of its step allows (3 for whole steps, 2 for
// the others, 3 with the half-minute format) or as its maximum has, the
// larger; the digit after that empties the entry, as does one past the last
// fraction digit. Digits a rule refuses change nothing. A point typed into a
// whole number empties the entry and voids what follows up to Enter, which
// then applies nothing ("5.5" must not become 55 minutes); that refusal and
// an Enter outside the range are posted to the owner as WM_VALUE_REFUSED, so
// that the page can say so.
#include "NumericKeypad.h"

#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/StaticTables.h"

#include "core/Text.h"
#include "records/Numbers.h"

#include <cmath>

namespace {

enum class EntryKind { Whole, Quarter, Tenths, None };

// Steps compared in hundredths.
EntryKind EntryKindOf(double step) {
    switch (WholeNumber(step * 100.0 + 0.5)) {
    case 100:
    case 500: return EntryKind::Whole;
    case 25: return EntryKind::Quarter;
    case 50:
    case 10: return EntryKind::Tenths;
    default: return EntryKind::None;
    }
}

bool IsFiveStep(double step) { return WholeNumber(step * 100.0 + 0.5) == 500; }
bool IsHalfStep(double step) { return WholeNumber(step * 100.0 + 0.5) == 50; }

// The quarter fractions: a first digit, and the only second digit it takes.
bool QuarterFirst(wchar_t d) { return d == L'0' || d == L'2' || d == L'5' || d == L'7'; }
wchar_t QuarterSecond(wchar_t first) { return first == L'2' || first == L'7' ? L'5' : L'0'; }

int DigitsOf(double maximum) {
    int whole = WholeNumber(std::fabs(maximum));
    int digits = 1;
    while (whole >= 10) {
        whole /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

int CNumericKeypad::IntegerDigitLimit() const {
    int rule = 2;
    if (EntryKindOf(_step) == EntryKind::Whole || _halfMinuteFormat) rule = 3;
    return std::max(rule, DigitsOf(_maximum));
}

void CNumericKeypad::ResetEntry() {
    _entryLength = 0;
    _entryBusy = 0;
    _pointTyped = 0;
    _fractionTyped = 0;
    _entryRefused = 0;
}

void CNumericKeypad::ClearEntry() {
    ResetEntry();
    _entryText.clear();
    _entryPending = 0;
    _quarterDigit = 0;
    _quarterCount = 0;
}

void CNumericKeypad::EmptyEntry() {
    _entryText.clear();
    _entryLength = 0;
    _pointTyped = 0;
    _fractionTyped = 0;
    _quarterDigit = 0;
    _quarterCount = 0;
}

LRESULT CNumericKeypad::OnButtonClick(WPARAM, LPARAM lParam) {
    if (_flag || !_enabled) return 0;
    Post(WM_CONSOLE_ACTIVITY, 0, 0);
    const int index = (int)lParam;
    switch (index) {
    case KEYPAD_POINT: TypePoint(); break;
    case KEYPAD_BACKSPACE: Backspace(); break;
    case KEYPAD_RECALL: PressRecallKey(); break;
    case KEYPAD_ENTER: PressEnter(); break;
    case KEYPAD_CLEAR:
        ClearEntry();
        SetFace(0);
        break;
    default:
        if (index >= 0 && index < (int)_keys.size()) TypeDigit(index);
        break;
    }
    Invalidate();
    return 0;
}

void CNumericKeypad::TypeDigit(int index) {
    _entryPending = 1;
    _entryBusy = 1;
    SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
    if (_entryRefused) return;
    // A new entry starts from nothing, also after a time-out that left the
    // last one's text for Enter.
    if (_entryLength == 0) EmptyEntry();
    const wchar_t digit = g_numericKeyLabels[index][0];
    const EntryKind kind = EntryKindOf(_step);
    if (kind == EntryKind::None) return;
    if (!_pointTyped) {
        if (_entryLength >= IntegerDigitLimit()) {
            EmptyEntry();
            return;
        }
    } else if (kind == EntryKind::Quarter) {
        if (_quarterCount >= 2) {
            EmptyEntry();
            return;
        }
        if (_quarterCount == 0 && !QuarterFirst(digit)) return;
        if (_quarterCount == 1 && digit != QuarterSecond(_quarterDigit)) return;
        if (_quarterCount == 0) _quarterDigit = digit;
        ++_quarterCount;
    } else if (kind == EntryKind::Tenths) {
        if (_fractionTyped) {
            EmptyEntry();
            return;
        }
        if (IsHalfStep(_step) && digit != L'0' && digit != L'5') return;
        _fractionTyped = 1;
    } else {
        return;
    }
    _entryText.insert((size_t)_entryLength, 1, digit);
    ++_entryLength;
}

void CNumericKeypad::TypePoint() {
    SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
    if (EntryKindOf(_step) == EntryKind::Whole) {
        if (_entryRefused) return;
        EmptyEntry();
        _entryBusy = 1;
        _entryPending = 1;
        _entryRefused = 1;
        Post(WM_VALUE_REFUSED, (WPARAM)this, KEYPAD_WHOLE_NUMBERS);
        return;
    }
    if (_pointTyped || _entryLength == 0) return;
    _pointTyped = 1;
    _entryText += L'.';
    ++_entryLength;
}

void CNumericKeypad::Backspace() {
    SetTimer(TIMER_KEYPAD_ENTRY, kKeypadEntryMs, nullptr);
    if (_entryText.empty() || _entryLength == 0) return;
    _entryText.pop_back();
    --_entryLength;
    const EntryKind kind = EntryKindOf(_step);
    if (kind == EntryKind::Quarter) {
        if (_quarterCount > 0) {
            if (--_quarterCount == 0) _quarterDigit = 0;
        } else {
            _pointTyped = 0;
        }
    } else if (kind == EntryKind::Tenths) {
        if (_fractionTyped) _fractionTyped = 0;
        else _pointTyped = 0;
    }
}

void CNumericKeypad::PressRecallKey() {
    ClearEntry();
    SwapWithPrevious();
    UpdateRecallCaption();
    KillTimer(TIMER_KEYPAD_ENTRY);
    PostChanged();
}

void CNumericKeypad::PressEnter() {
    if (!_entryPending) return;
    _entryPending = 0;
    ResetEntry();
    const bool quarterShorthand = EntryKindOf(_step) == EntryKind::Quarter && _quarterCount == 1 &&
                                  (_quarterDigit == L'2' || _quarterDigit == L'7');
    _quarterDigit = 0;
    _quarterCount = 0;
    // Nothing typed (or the entry was emptied or voided): nothing to apply.
    if (_entryText.empty()) return;
    double number = _wtof(_entryText.c_str());
    if (quarterShorthand) number += 0.05;
    if (number > _maximum || number < _minimum) {
        Post(WM_VALUE_REFUSED, (WPARAM)this, KEYPAD_OUT_OF_RANGE);
        return;
    }
    if (IsFiveStep(_step)) {
        const int whole = WholeNumber(number);
        if (whole % 5 != 0) number = (double)((whole / 5 + 1) * 5);
    }
    MarkPrevious();
    UpdateRecallCaption();
    SetValueClamped(number);
    KillTimer(TIMER_KEYPAD_ENTRY);
    PostChanged();
}
