// CEntryPad: the digit entry of the console's pages, twelve keys in a 4 x 3
// grid, in four modes: 0 a date (mm/dd/yyyy) that also sets the device
// clock's date, 1 a time of day (hh:mm, or hh:mm and a blank and the AM or PM
// string on the 12-hour clock) that also sets the clock's time, 2 a number,
// 3 a date that is only returned. Dates and times are edited in place in a
// row of CKeyCell; numbers are typed into a CEntryDisplay.
//
// A page owns one as a member: it sets the text (SetText), in mode 2 also the
// display's prefix (Display().SetValueText), the length bound B (a number has
// at most B + 1 digits) and the minimum length, then calls Open(mode). An
// accepted entry posts WM_ENTRY_DONE (0, pointer to the pad's text) to the
// parent; a date or time that does not exist, or that the clock refuses,
// closes the pad without a result and leaves the clock alone. A date or
// time text not of its mode's form is replaced at Open by the current date
// or time. A hidden pad takes no key. GUI thread.
#pragma once

#include "BackKeyRepeat.h"
#include "EntryDisplay.h"
#include "KeyCell.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

constexpr int kEntryPadCells = 10;
constexpr int kEntryPadKeys = 12;
constexpr UINT_PTR TIMER_ENTRY_PAD_REPEAT = 1000;

enum EntryPadMode : int { ENTRY_DATE_SETS_CLOCK = 0, ENTRY_TIME_SETS_CLOCK = 1, ENTRY_NUMBER = 2, ENTRY_DATE = 3 };

class CEntryPad : public CTimerWnd {
public:
    CEntryPad();
    ~CEntryPad() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void SetText(const std::wstring& text);
    void SetMasked(bool masked);
    void SetModeValue(int mode) { _mode = mode; }
    virtual void Open(int mode);
    void RefreshCells();

    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnKeyUp(WPARAM button, LPARAM index);
    afx_msg LRESULT OnKeyDown(WPARAM button, LPARAM index);
    afx_msg void OnTimer(UINT_PTR id);

    const std::wstring& GetText() const { return _text; }
    int GetMode() const { return _mode; }
    int GetCursor() const { return _cursor; }
    bool IsMorning() const { return _morning; }
    CEntryDisplay& Display() { return _display; }
    CKeyCell& Cell(int i) { return _cells[(size_t)i]; }
    CImageButton& Key(int i) { return _keys[(size_t)i]; }
    CImageButton& BackKey() { return _backKey; }

    int _lengthBound;    // B: a digit is appended while the text holds at most B
    int _minimumLength;  // Done takes a number from this length on

    DECLARE_MESSAGE_MAP()

private:
    bool TwelveHourEntry() const;
    void PrepareText();
    void TypeDigit(wchar_t digit);
    void StepBack();
    void ToggleDayHalf();
    void Done();
    bool AcceptDate();
    bool AcceptTime();
    void RemoveLastDigit();
    void PostResult();

    std::wstring _text;
    std::array<CKeyCell, kEntryPadCells> _cells;
    CTextElement _amPmLabel;
    std::array<CImageButton, kEntryPadKeys> _keys;
    CImageButton _backKey;  // shares key 3's place and index
    int _mode;
    int _cursor;
    bool _morning;
    CBackKeyRepeat _backRepeat{TIMER_ENTRY_PAD_REPEAT};
    CEntryDisplay _display;
    bool _masked;
};
