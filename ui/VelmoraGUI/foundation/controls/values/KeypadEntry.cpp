// CKeypadEntry: the typing rules of the key face (see the header).
#include "KeypadEntry.h"

#include "core/Text.h"
#include "records/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The kind decides what may follow the decimal point: nothing for Whole, the fixed pairs for
// Quarter, a single digit for Tenths. None covers every other step, and TypeDigit then adds no
// digits.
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
// After 2 or 7 only 5 completes a quarter (.25, .75); after 0 or 5 only 0 does (.00, .50).
wchar_t QuarterSecond(wchar_t first) { return first == L'2' || first == L'7' ? L'5' : L'0'; }

// The sign and the fraction don't count: 120 goes to 12 and then 1, so 3 digits. Anything below
// 10, zero included, has 1.
int DigitsOf(double maximum) {
    int whole = WholeNumber(std::fabs(maximum));
    int digits = 1;
    while (whole >= 10) {
        whole /= 10;
        ++digits;
    }
    return digits;
}

// A step of 0.5 with a maximum of 15 allows 2 digits, with a maximum of 1200 it allows 4.
int IntegerDigitLimit(double step, double maximum, bool halfMinute) {
    int rule = 2;
    if (EntryKindOf(step) == EntryKind::Whole || halfMinute) rule = 3;
    return std::max(rule, DigitsOf(maximum));
}

}  // namespace

// Leaves the text, _pending and the quarter state alone; PressEnter relies on this, since it reads
// them after the reset.
void CKeypadEntry::Reset() {
    _length = 0;
    _busy = false;
    _pointTyped = false;
    _fractionTyped = false;
    _refused = false;
}

void CKeypadEntry::Clear() {
    Reset();
    _text.clear();
    _pending = false;
    _quarterDigit = 0;
    _quarterCount = 0;
}

void CKeypadEntry::Pause() {
    _length = 0;
    _busy = false;
}

void CKeypadEntry::Empty() {
    _text.clear();
    _length = 0;
    _pointTyped = false;
    _fractionTyped = false;
    _quarterDigit = 0;
    _quarterCount = 0;
}

// _length is either 0 or the size of _text. It is 0 with text still present after Pause or Enter,
// and that marks the text as finished.
void CKeypadEntry::TypeDigit(wchar_t digit, double step, double maximum, bool halfMinute) {
    _pending = true;
    _busy = true;
    if (_refused) return;
    // A new entry starts from nothing, also after a time-out that left the
    // last one's text for Enter.
    if (_length == 0) Empty();
    const EntryKind kind = EntryKindOf(step);
    if (kind == EntryKind::None) return;
    if (!_pointTyped) {
        if (_length >= IntegerDigitLimit(step, maximum, halfMinute)) {
            Empty();
            return;
        }
    } else if (kind == EntryKind::Quarter) {
        if (_quarterCount >= 2) {
            Empty();
            return;
        }
        // Typing .25: the 2 passes here and is kept in _quarterDigit, then only a 5 is taken, and
        // a third digit empties the entry.
        if (_quarterCount == 0 && !QuarterFirst(digit)) return;
        if (_quarterCount == 1 && digit != QuarterSecond(_quarterDigit)) return;
        if (_quarterCount == 0) _quarterDigit = digit;
        ++_quarterCount;
    } else if (kind == EntryKind::Tenths) {
        if (_fractionTyped) {
            Empty();
            return;
        }
        if (IsHalfStep(step) && digit != L'0' && digit != L'5') return;
        _fractionTyped = true;
    } else {
        return;
    }
    _text.insert((size_t)_length, 1, digit);
    ++_length;
}

// For "5.5" in a whole number the first 5 is dropped here, _refused blocks the second, and Enter
// finds no text. Empty leaves _refused set; only Reset clears it.
bool CKeypadEntry::TypePoint(double step) {
    if (EntryKindOf(step) == EntryKind::Whole) {
        if (_refused) return false;
        Empty();
        _busy = true;
        _pending = true;
        _refused = true;
        return true;
    }
    // A point needs a digit before it, and a second point is ignored.
    if (_pointTyped || _length == 0) return false;
    _pointTyped = true;
    _text += L'.';
    ++_length;
    return false;
}

void CKeypadEntry::Backspace(double step) {
    if (_text.empty() || _length == 0) return;
    _text.pop_back();
    --_length;
    const EntryKind kind = EntryKindOf(step);
    // Deleting back through "1.2" first uncounts the 2, then clears _pointTyped along with the
    // point, so whole digits can be typed again.
    if (kind == EntryKind::Quarter) {
        if (_quarterCount > 0) {
            if (--_quarterCount == 0) _quarterDigit = 0;
        } else {
            _pointTyped = false;
        }
    } else if (kind == EntryKind::Tenths) {
        if (_fractionTyped) _fractionTyped = false;
        else _pointTyped = false;
    }
}

CKeypadEntry::Enter CKeypadEntry::PressEnter(double step, double minimum, double maximum, double* number) {
    if (!_pending) return Enter::Nothing;
    _pending = false;
    Reset();
    // One fraction digit of 2 or 7 stands for the full quarter: "1.2" becomes 1.25 before the
    // range is checked. This must be read before the quarter fields are cleared below.
    const bool quarterShorthand = EntryKindOf(step) == EntryKind::Quarter && _quarterCount == 1 &&
                                  (_quarterDigit == L'2' || _quarterDigit == L'7');
    _quarterDigit = 0;
    _quarterCount = 0;
    // Nothing typed (or the entry was emptied or voided): nothing to apply.
    if (_text.empty()) return Enter::Nothing;
    double typed = _wtof(_text.c_str());
    if (quarterShorthand) typed += 0.05;
    if (typed > maximum || typed < minimum) return Enter::OutOfRange;
    if (IsFiveStep(step)) {
        const int whole = WholeNumber(typed);
        // 12 becomes (2 + 1) * 5 = 15, while 10 stays as it is.
        if (whole % 5 != 0) typed = (double)((whole / 5 + 1) * 5);
    }
    *number = typed;
    return Enter::Apply;
}
