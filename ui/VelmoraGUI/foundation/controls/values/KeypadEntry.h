// CKeypadEntry: the number typed on a keypad's key face, and what may be
// typed at each step.
//
// Entry rules by step. Whole steps (1 and 5): digits only. Quarters (0.25):
// after the point only what makes .0, .00, .2(5), .5, .50, .7(5); ".2" and
// ".7" mean .25 and .75. Tenths (0.5, 0.1): one digit after the point, 0 or
// 5 for step 0.5. Other steps take no digits. Before the point an entry takes
// as many digits as the rule of its step allows (3 for whole steps, 2 for
// the others, 3 with the half-minute format) or as the maximum has, the
// larger; the digit after that empties the entry, as does one past the last
// fraction digit. Digits a rule refuses change nothing. A point typed into a
// whole number empties the entry and voids what follows up to Enter, which
// then applies nothing ("5.5" must not become 55 minutes).
//
// Owns the typed text and where typing stands; touches nothing else: the
// keypad hands it each key with the keypad's step and range, and does what
// the answer asks (the time-out, the value, what it posts). Each keypad has
// its own, so an Enter never reads another keypad's entry.
#pragma once

#include <string>

class CKeypadEntry {
public:
    // What Enter does with the entry.
    enum class Enter {
        Nothing,     // nothing waiting, or nothing typed, emptied or voided
        OutOfRange,  // a number outside [minimum, maximum]
        Apply,       // the number to take
    };

    // A digit key ('0'-'9').
    void TypeDigit(wchar_t digit, double step, double maximum, bool halfMinute);
    // The point key; true when it voids a whole number's entry just now.
    bool TypePoint(double step);
    void Backspace(double step);
    // Enter: the entry ends; with Apply, *number holds the value to take (a
    // step of 5 rounds it up to a multiple of 5).
    Enter PressEnter(double step, double minimum, double maximum, double* number);
    // Clear and recall: everything forgotten.
    void Clear();
    // Typing ends (a touch of the gauge, the time-out): the next digit
    // starts a new entry, while the text stays shown until then and Enter
    // still applies it.
    void Pause();

    // Digits are being typed: the keypad shows the entry, not its value.
    bool IsBusy() const { return _busy; }
    // Something was typed that Enter has not taken yet.
    bool IsPending() const { return _pending; }
    const std::wstring& Text() const { return _text; }

private:
    // The typing position and flags cleared (the typed text stays).
    void Reset();
    // The emptying rule: the entry starts again from nothing.
    void Empty();

    std::wstring _text;
    int _length = 0;
    bool _busy = false;
    bool _pointTyped = false;
    bool _fractionTyped = false;
    // A point typed into a whole number: the rest of the entry is void.
    bool _refused = false;
    bool _pending = false;
    // The fraction typed at step 0.25: its first digit and how many.
    wchar_t _quarterDigit = 0;
    int _quarterCount = 0;
};
