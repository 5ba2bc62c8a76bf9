// CEntryPad.
#include "EntryPad.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

#include "core/Calendar.h"
#include "gui/CPaintDC.h"

namespace {

// Edits one string, _text, from an on-screen keypad as a date, a time or a plain number. Open
// brings the text into the form its mode needs and shows the matching cells or line display, so
// SetText belongs before it. Key releases then overwrite the digit at _cursor, or append to the
// number, and RefreshCells copies the text to the screen. Done checks the entry, sets the clock in
// the modes that ask for it, and posts the parent a pointer to _text.
constexpr int kPadBackground = 685;
constexpr int kKeyCaptionStyle = 51;
constexpr int kAmPmStyle = 50;
constexpr int kAmPmStyleItalian = 60;  // the Italian designators are longer
constexpr int kAmString = 270;
constexpr int kPmString = 271;
constexpr int kAmPmKey = 3;
constexpr int kDoneKey = 7;
constexpr int kCaptionDx = 0, kCaptionDy = 0;
// Cells of the date: month, day and year digits around separators 2 and 5;
// of the time: hour and minute digits around separator 2; the designator
// of the 12-hour form starts at 6.
constexpr int kDateLength = 10;
constexpr int kTimeLength = 5;
constexpr int kDesignatorAt = 6;

struct KeyImages {
    int normal, pressed;
};

KeyImages ImagesOfKey(int key) {
    if (key == kAmPmKey || key == 11) return {169, 170};
    if (key == kDoneKey) return {171, 172};
    return {173, 174};
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The number of the `width` digits at `at`; -1 when one is not a digit.
int DigitsAt(const std::wstring& text, size_t at, size_t width) {
    // A span running past the end counts as no number, so callers may pass a text of any length.
    if (at + width > text.size()) return -1;
    int n = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (!IsDigit(text[i])) return -1;
        n = n * 10 + (text[i] - L'0');
    }
    return n;
}

// Checks the form only: any non-digit serves as separator, and a month of 99 passes here, to be
// refused by AcceptDate.
bool IsDateForm(const std::wstring& text) {
    return text.size() == kDateLength && DigitsAt(text, 0, 2) >= 0 && DigitsAt(text, 3, 2) >= 0 &&
           DigitsAt(text, 6, 4) >= 0 && !IsDigit(text[2]) && !IsDigit(text[5]);
}

bool IsTimeForm(const std::wstring& text, bool twelveHour) {
    if (text.size() < kTimeLength || DigitsAt(text, 0, 2) < 0 || DigitsAt(text, 3, 2) < 0 || IsDigit(text[2]))
        return false;
    if (!twelveHour) return text.size() == kTimeLength;
    if (text.size() <= kDesignatorAt || text[kTimeLength] != L' ') return false;
    // The designator must equal a loaded string exactly, so a text carrying another language's
    // designator fails, and PrepareText replaces it with the current time.
    const std::wstring designator = text.substr(kDesignatorAt);
    return designator == LoadUIString(kAmString) || designator == LoadUIString(kPmString);
}

const MenuScreenMetrics& Menu() { return g_layoutMetrics->menu; }

}  // namespace

BEGIN_MESSAGE_MAP(CEntryPad, CTimerWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CEntryPad::OnKeyUp)
ON_MESSAGE(WM_BUTTON_PRESS, &CEntryPad::OnKeyDown)
END_MESSAGE_MAP()

CEntryPad::CEntryPad()
    : _lengthBound(1), _minimumLength(1), _mode(ENTRY_DATE_SETS_CLOCK), _cursor(0), _morning(false), _masked(false) {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SetBackgroundImage(GetImage(g_imageModule, kPadBackground));
}

CEntryPad::~CEntryPad() {
    if (m_hWnd) KillTimer(TIMER_ENTRY_PAD_REPEAT);
}

BOOL CEntryPad::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    const RECT display = Menu().entryLine.padValueDisplay;
    _display.Create(this, display.left, display.top, display.right, display.bottom);
    _display.SetTextStyle(TextStyle(kKeyCaptionStyle));
    for (int k = 0; k < kEntryPadKeys; ++k) {
        const KeyImages images = ImagesOfKey(k);
        const POINT at = Menu().entryPadKeys[(size_t)k];
        _keys[(size_t)k].Create(this, g_imageModule, images.normal, images.pressed, at.x, at.y, k);
        _keys[(size_t)k].CreateCaptionText(g_timeKeyLabels[(size_t)k], TextStyle(kKeyCaptionStyle), kCaptionInside,
                                           kCaptionDx, kCaptionDy);
        AddButton(&_keys[(size_t)k]);
    }
    const POINT origin = Menu().entryPadDisplayOrigin;
    _amPmLabel.SetTextStyle(TextStyle(kAmPmStyle));
    _amPmLabel.SetPosition(origin.x + Menu().entryLine.padAmPmOffset.x, origin.y + Menu().entryLine.padAmPmOffset.y,
                           kAnchorLeftMiddle, kTextLeftMiddle);
    const POINT backAt = Menu().entryPadKeys[kAmPmKey];
    // The back key sits on the AM/PM key's spot and reports the same index, 3. Open hides one of
    // the two, and OnKeyUp decides by mode and time format what index 3 does.
    _backKey.Create(this, g_imageModule, 629, 629, backAt.x, backAt.y, kAmPmKey);
    AddButton(&_backKey);
    const int width = Menu().entryLine.padCellWidth, height = Menu().keyboardDisplayHeight;
    for (int i = 0; i < kEntryPadCells; ++i) {
        const int x = origin.x + width * i;
        _cells[(size_t)i].Create(this, x, origin.y, x + width, origin.y + height, i);
        _cells[(size_t)i].SetState(KEYCELL_FILLED);
    }
    return created;
}

void CEntryPad::SetText(const std::wstring& text) { _text = text; }

void CEntryPad::SetMasked(bool masked) { _masked = masked; }

bool CEntryPad::TwelveHourEntry() const {
    return _mode == ENTRY_TIME_SETS_CLOCK && _systemSettings.GetTimeFormatW() == 0;
}

// Date and time entry overwrite digits in place, so they need a full text with its separators to
// start from. A number stays as SetText gave it.
void CEntryPad::PrepareText() {
    if (_mode == ENTRY_DATE_SETS_CLOCK || _mode == ENTRY_DATE) {
        if (!IsDateForm(_text)) _text = GetCurrentDateText();
    } else if (_mode == ENTRY_TIME_SETS_CLOCK) {
        if (!IsTimeForm(_text, TwelveHourEntry())) _text = GetCurrentTimeText();
    }
}

void CEntryPad::Open(int mode) {
    _display.Hide();
    _mode = mode;
    // A repeat still running from an earlier number entry would otherwise delete from the new
    // text.
    KillTimer(TIMER_ENTRY_PAD_REPEAT);
    PrepareText();
    for (CImageButton& key : _keys) key.Show();
    _backKey.Show();
    for (CKeyCell& cell : _cells) cell.Hide();
    _cursor = mode == ENTRY_NUMBER ? (int)_text.size() : 0;
    if (mode == ENTRY_DATE_SETS_CLOCK || mode == ENTRY_DATE) {
        for (CKeyCell& cell : _cells) cell.Show();
    } else if (mode == ENTRY_NUMBER) {
        RefreshCells();
        _display.Show();
    } else {
        _amPmLabel.SetText(std::wstring());
        if (TwelveHourEntry()) {
            _amPmLabel.SetTextStyle(
                TextStyle(_systemSettings.GetLanguage() == LANGUAGE_ITALIAN ? kAmPmStyleItalian : kAmPmStyle));
            const std::wstring am = LoadUIString(kAmString);
            // compare throws when the text ends before position 6, so this relies on PrepareText
            // having replaced a text that is not in the twelve-hour form.
            _morning = !am.empty() && _text.compare(kDesignatorAt, std::wstring::npos, am) == 0;
            _amPmLabel.SetText(_morning ? am : LoadUIString(kPmString));
        }
        for (int i = 0; i < kTimeLength; ++i) _cells[(size_t)i].Show();
    }
    if (TwelveHourEntry()) _backKey.Hide();
    else _keys[kAmPmKey].Hide();
    RefreshCells();
    Show();
}

void CEntryPad::RefreshCells() {
    if (_mode == ENTRY_NUMBER) {
        // Masking touches the display alone: 1234 shows as four asterisks and stays 1234 in _text,
        // which is what Done posts.
        _display.SetText(_masked ? std::wstring(_text.size(), L'*') : _text);
        Invalidate(FALSE);
        return;
    }
    const int count = _mode == ENTRY_TIME_SETS_CLOCK ? kTimeLength : kEntryPadCells;
    for (int i = 0; i < count; ++i) {
        CKeyCell& cell = _cells[(size_t)i];
        cell.SetChar(i < (int)_text.size() ? _text[(size_t)i] : 0);
        // Position 5 is a separator in a date only; a time has just cells 0 to 4.
        const bool separator = i == 2 || (_mode != ENTRY_TIME_SETS_CLOCK && i == 5);
        const int state = i == _cursor ? KEYCELL_CURSOR : separator ? KEYCELL_SEPARATOR : KEYCELL_FILLED;
        if (cell.GetState() != state) cell.SetState(state);
    }
}

// ---- keys ----

LRESULT CEntryPad::OnKeyUp(WPARAM, LPARAM lParam) {
    const int key = (int)lParam;
    // A click queued behind Done reaches a pad already hidden: it enters nothing twice.
    if (key < 0 || key >= kEntryPadKeys || !IsWindowVisible()) return 0;
    if (key == kDoneKey) {
        Done();
        return 0;
    }
    if (key == kAmPmKey) {
        // The digit was already removed when the key went down, so the release only ends the
        // repeat.
        if (_mode == ENTRY_NUMBER) KillTimer(TIMER_ENTRY_PAD_REPEAT);
        else if (TwelveHourEntry()) ToggleDayHalf();
        else StepBack();
    } else {
        TypeDigit(g_timeKeyLabels[(size_t)key][0]);
    }
    RefreshCells();
    return 0;
}

void CEntryPad::TypeDigit(wchar_t digit) {
    if (_mode == ENTRY_NUMBER) {
        // The bound is one less than the most digits allowed: with 3, a fourth digit enters
        // because the size 3 is not above 3, and a fifth is refused. Done tests against the same
        // limit.
        if (_lengthBound > 0 && (int)_text.size() <= _lengthBound) _text += digit;
        return;
    }
    if (_cursor < (int)_text.size()) _text[(size_t)_cursor] = digit;
    if (_mode == ENTRY_TIME_SETS_CLOCK) {
        // The cursor stops at the last digit, so further typing overwrites that one. After the
        // digit at 1 it moves to 2, the separator, and the next line carries it on to 3.
        if (_cursor < kTimeLength - 1) ++_cursor;
        if (_cursor == 2) _cursor = 3;
    } else {
        if (_cursor < kEntryPadCells - 1) ++_cursor;
        if (_cursor == 2 || _cursor == 5) ++_cursor;
    }
}

// Moves the cursor without erasing anything, since the next digit overwrites. From 3 it reaches
// the separator at 2 and goes on to 1; at 0 it stays.
void CEntryPad::StepBack() {
    if (_cursor > 0) --_cursor;
    if (_cursor == 2 || (_mode != ENTRY_TIME_SETS_CLOCK && _cursor == 5)) --_cursor;
}

void CEntryPad::ToggleDayHalf() {
    _morning = !_morning;
    const std::wstring designator = LoadUIString(_morning ? kAmString : kPmString);
    // Keeps the first six characters, the time and the space after it, and swaps what follows, so
    // the text stays in the form IsTimeForm expects.
    _text = _text.substr(0, kDesignatorAt) + designator;
    _amPmLabel.SetText(designator);
    Invalidate(FALSE);
}

void CEntryPad::Done() {
    if (_mode == ENTRY_NUMBER) {
        const int length = (int)_text.size();
        // A number of the wrong length leaves the pad open for more typing, whereas a refused date
        // or time closes it without a message to the parent.
        if (length < _minimumLength || length > _lengthBound + 1) return;
        KillTimer(TIMER_ENTRY_PAD_REPEAT);
        PostResult();
        Hide();
        return;
    }
    Hide();
    const bool accepted = _mode == ENTRY_TIME_SETS_CLOCK ? AcceptTime() : AcceptDate();
    if (accepted) PostResult();
}

bool CEntryPad::AcceptDate() {
    const int month = DigitsAt(_text, 0, 2), day = DigitsAt(_text, 3, 2), year = DigitsAt(_text, 6, 4);
    // The month is checked before the day count is asked for, so PlatformTime_DaysInMonth gets
    // only 1 to 12. A -1 from DigitsAt fails these tests too, and 02/30 is refused in every year.
    if (month < 1 || month > 12 || day < 1 || year < 0 || day > PlatformTime_DaysInMonth(month, year)) return false;
    // In ENTRY_DATE mode a valid date is only reported; otherwise the result depends on the clock
    // taking it.
    return _mode != ENTRY_DATE_SETS_CLOCK || SetLocalDateFromText(_text);
}

bool CEntryPad::AcceptTime() {
    const int hour = DigitsAt(_text, 0, 2), minute = DigitsAt(_text, 3, 2);
    if (hour < 0 || minute < 0 || minute >= 60 || hour >= (TwelveHourEntry() ? 13 : 24)) return false;
    return SetLocalTimeFromText(_text);
}

// The message is posted, so the parent reads _text later, through the pointer: the pad must still
// exist then, and a change made in between is what the parent sees.
void CEntryPad::PostResult() { ::PostMessageW(::GetParent(m_hWnd), WM_ENTRY_DONE, 0, (LPARAM)&_text); }

LRESULT CEntryPad::OnKeyDown(WPARAM button, LPARAM lParam) {
    // Only the back key of a number entry acts on the press; the other keys wait for OnKeyUp.
    if ((int)lParam != kAmPmKey || _mode != ENTRY_NUMBER || !IsWindowVisible()) return 0;
    RemoveLastDigit();
    RefreshCells();
    // Paints the key now instead of waiting for its paint message to come up in the queue.
    if (auto* key = reinterpret_cast<CImageButton*>(button); key && key->m_hWnd) key->UpdateWindow();
    _backRepeat.Pressed(*this);
    return 0;
}

void CEntryPad::RemoveLastDigit() {
    if (!_text.empty()) _text.pop_back();
}

void CEntryPad::OnTimer(UINT_PTR id) {
    if (id != TIMER_ENTRY_PAD_REPEAT) return;
    // The tick after the last digit went finds the text empty and ends the repeat, even with the
    // key still held.
    if (_text.empty()) {
        KillTimer(TIMER_ENTRY_PAD_REPEAT);
        return;
    }
    RemoveLastDigit();
    RefreshCells();
    _backRepeat.Repeated(*this);
}

// ---- drawing ----

void CEntryPad::DrawContent(HDC back) {
    // In the twenty-four-hour form Open has left this label's text empty.
    if (_mode == ENTRY_TIME_SETS_CLOCK) {
        RECT drawn;
        _amPmLabel.Draw(&drawn, back, 0, 0);
    }
}
