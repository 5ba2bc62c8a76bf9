// CKeyboard: the console's on-screen keyboard for names, e-mail addresses
// and a hidden Wi-Fi network's name and key.
//
// A page owns one as a member child window: it calls SetText with the start
// text, sets the prompt's text, SetMasked for a key, and Open with layout 0
// (letters; 1 digits and punctuation, 2 symbols). The keyboard shows the
// prompt, an entry line of 66 cells (CKeyCell) right of it and three rows of
// keys in two sets (A letters, B digits and symbols). The text holds at most
// 65 characters and the cursor stays at its end. The entry line is wider
// than the window on both screens: it shifts left by whole cells so that the
// cursor cell stays inside the window.
//
// Results, posted to the parent: close (key 0) WM_ENTRY_DONE (2, 0) at once;
// Done (key 22) 500 ms later WM_ENTRY_DONE (0, text), or (1, text) under the
// hidden network's key prompt (kNetworkKeyPrompt), or WM_WIFI_PANEL_MANUAL (1, 0)
// under its name prompt (kNetworkNamePrompt). The text pointer is a copy taken at
// Done, kept until the next Done, in which every "&" is doubled: owners
// undouble where they store. An owner that must see the text before it acts
// on a later touch has it posted at once (PostWaitingResult). A hidden
// keyboard takes no key: a click queued behind Done or Close does nothing.
// GUI thread.
#pragma once

#include "BackKeyRepeat.h"
#include "KeyCell.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

constexpr int kKeyboardMaxText = 65;
constexpr int kKeyboardCells = 66;
constexpr int kKeyboardKeys = 32;
constexpr UINT_PTR TIMER_KEYBOARD_REPEAT = 1000;
constexpr UINT_PTR TIMER_KEYBOARD_RESULT = 246;

enum KeyboardLayout : int { KEYBOARD_LETTERS = 0, KEYBOARD_DIGITS_PUNCTUATION = 1, KEYBOARD_SYMBOL_KEYS = 2 };

// Button indices with a role of their own; every other key types its caption.
enum KeyboardKey : int {
    KEY_CLOSE = 0,
    KEY_BACKSPACE = 11,
    KEY_SHIFT_OR_SYMBOLS = 12,
    KEY_DONE = 22,
    KEY_LAYOUT = 23,
    KEY_SPACE = 31,
};

class CKeyboard : public CTimerWnd {
public:
    CKeyboard();
    ~CKeyboard() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // "&&" becomes "&"; cut to 65 characters; the cursor at the end.
    void SetText(std::wstring text);
    void SetMasked(bool masked);
    virtual void Open(int layout);
    void SetMode(int layout);
    void RelabelLetters();
    void RefreshCells();
    // The text of a Done still waiting out its delay posted now (nothing
    // when none waits).
    void PostWaitingResult();

    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnKeyUp(WPARAM button, LPARAM index);
    afx_msg LRESULT OnKeyDown(WPARAM button, LPARAM index);
    afx_msg void OnTimer(UINT_PTR id);

    const std::wstring& GetText() const { return _text; }
    int GetCursor() const { return _cursor; }
    int GetLayout() const { return _layout; }
    bool IsCaps() const { return _caps; }
    bool IsMasked() const { return _masked; }
    // The first cell inside the window.
    int GetFirstShownCell() const { return _firstShownCell; }
    CKeyCell& Cell(int i) { return _cells[(size_t)i]; }
    CImageButton& Key(int set, int i) { return set == 0 ? _setA[(size_t)i] : _setB[(size_t)i]; }

    CTextElement _prompt;

    DECLARE_MESSAGE_MAP()

private:
    void CreateKeys(std::array<CImageButton, kKeyboardKeys>& keys, int set, int table);
    const wchar_t* Caption(int index) const;
    void TypeCharacter(wchar_t character);
    void TypeSpace();
    void RemoveLast();
    void Done();
    void Close();
    void PostResult();
    // The prompt as it is drawn: a ':' appended unless it ends with one.
    void CompletePrompt();
    void PlaceCells();
    int CellsThatFit() const;
    void FollowCursor();

    std::wstring _text;
    std::wstring _result;  // the text as Done posted it, ampersands doubled
    std::array<CKeyCell, kKeyboardCells> _cells;
    std::array<CImageButton, kKeyboardKeys> _setA;
    std::array<CImageButton, kKeyboardKeys> _setB;
    int _shiftX;
    int _shiftY;
    bool _caps;
    int _layout;
    int _cursor;
    CBackKeyRepeat _backRepeat{TIMER_KEYBOARD_REPEAT};
    int _resultKind;
    bool _resultWaiting = false;
    bool _masked;
    int _firstShownCell;
};
