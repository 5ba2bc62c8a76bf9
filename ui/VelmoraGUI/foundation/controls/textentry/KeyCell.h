// CKeyCell: one character position of an entry line (the on-screen
// keyboard's and the entry pad's). It draws its character centred on one
// line over image kCellBackground and an underline that tells its state: 0 empty (grey),
// 1 cursor (white, blinking every second on TIMER_KEYCELL_BLINK), 2 filled (black),
// 3 separator (none). A touch posts WM_KEYCELL_TOUCHED with the cell's index
// to the parent; nobody moves the cursor by it. GUI thread; a member of its
// line's owner.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

constexpr UINT_PTR TIMER_KEYCELL_BLINK = 211;
// The text style of what is typed into an entry line; the keyboard's prompt
// above the line is written in it too.
constexpr int kEntryLineStyle = 49;

enum KeyCellState : int { KEYCELL_EMPTY = 0, KEYCELL_CURSOR = 1, KEYCELL_FILLED = 2, KEYCELL_SEPARATOR = 3 };

class CKeyCell : public CTimerWnd {
public:
    CKeyCell();
    ~CKeyCell() override;

    using CBaseWnd::Create;
    virtual BOOL Create(CWnd* parent, int left, int top, int right, int bottom, int index);
    // Blink phase on; the blink timer runs in the cursor state only.
    void SetState(int state);
    // 0: no character. An "&" draws as itself.
    void SetChar(wchar_t character);

    wchar_t GetChar() const { return _char; }
    int GetState() const { return _state; }
    int GetIndex() const { return _index; }
    bool IsBlinkOn() const { return _blinkOn; }

    void DrawContent(HDC dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    void Redraw();

    wchar_t _char;
    int _state;
    bool _blinkOn;
    int _index;
    CTextElement _text;
};
