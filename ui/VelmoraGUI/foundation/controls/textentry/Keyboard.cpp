// CKeyboard.
#include "Keyboard.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

constexpr int kKeyboardBackground = 661;
constexpr int kKeyCaptionStyle = 51;
constexpr int kNetworkNamePrompt = 512;
constexpr int kNetworkKeyPrompt = 511;
constexpr int kSetBHiddenKey = 21;
// Captions sit centred inside their key with no further offset.
constexpr int kCaptionDx = 0, kCaptionDy = 0;
// Done posts its result once the keyboard has gone, so that the owner's
// reaction paints over a page without it.
constexpr UINT kResultDelayMs = 500;

struct KeyImages {
    int normal, pressed;
};

// The keys that type their caption share the default pair, so a new key with a role needs a case
// here only if it has images of its own.
KeyImages ImagesOfKey(int index) {
    switch (index) {
    case KEY_CLOSE: return {704, 705};
    case KEY_BACKSPACE: return {628, 629};
    case KEY_SHIFT_OR_SYMBOLS:
    case KEY_LAYOUT: return {169, 170};
    case KEY_DONE: return {171, 172};
    case KEY_SPACE: return {630, 631};
    default: return {173, 174};
    }
}

const MenuScreenMetrics& Menu() { return g_layoutMetrics->menu; }

}  // namespace

BEGIN_MESSAGE_MAP(CKeyboard, CTimerWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CKeyboard::OnKeyUp)
ON_MESSAGE(WM_BUTTON_PRESS, &CKeyboard::OnKeyDown)
END_MESSAGE_MAP()

CKeyboard::CKeyboard()
    : _shiftX(0), _shiftY(0), _caps(false), _layout(KEYBOARD_LETTERS), _cursor(0), _resultKind(2), _masked(false),
      _firstShownCell(0) {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SetBackgroundImage(GetImage(g_imageModule, kKeyboardBackground));
}

CKeyboard::~CKeyboard() {
    if (!m_hWnd) return;
    KillTimer(TIMER_KEYBOARD_REPEAT);
    KillTimer(TIMER_KEYBOARD_RESULT);
}

// The cells are created at their unshifted places, as the prompt's width is not known yet; Open
// moves them right of the prompt. Keys and cells are child windows of the keyboard, so its own
// window has to exist first.
BOOL CKeyboard::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    CreateKeys(_setA, 0, KEYBOARD_LOWER_CASE);
    CreateKeys(_setB, 1, KEYBOARD_DIGITS);
    const POINT origin = Menu().keyboardDisplayOrigin;
    const int width = Menu().entryLine.keyboardCellWidth, height = Menu().keyboardDisplayHeight;
    for (int i = 0; i < kKeyboardCells; ++i) {
        const int x = origin.x + width * i;
        _cells[(size_t)i].Create(this, x, origin.y, x + width, origin.y + height, i);
    }
    _prompt.SetTextStyle(TextStyle(kEntryLineStyle));
    _prompt.SetPosition(origin.x + Menu().entryLine.promptInset, origin.y + height / 2, kAnchorLeftMiddle,
                        kTextLeftMiddle);
    return created;
}

// Builds one set from its row of positions and a starting caption table. Both sets number their
// keys alike, so OnKeyUp and OnKeyDown need only the index and take the meaning from _layout, not
// from the set the key belongs to.
void CKeyboard::CreateKeys(std::array<CImageButton, kKeyboardKeys>& keys, int set, int table) {
    for (int i = 0; i < kKeyboardKeys; ++i) {
        const KeyImages images = ImagesOfKey(i);
        const POINT at = Menu().keyboardKeys[(size_t)set][(size_t)i];
        CImageButton& key = keys[(size_t)i];
        key.Create(this, g_imageModule, images.normal, images.pressed, at.x, at.y, i);
        key.CreateCaptionText(g_keyboardLayouts[(size_t)table][(size_t)i], TextStyle(kKeyCaptionStyle), kCaptionInside,
                              kCaptionDx, kCaptionDy);
        AddButton(&key);
    }
}

// ---- the owner's calls ----

void CKeyboard::SetText(std::wstring text) {
    // Undoubled before the cut, so that the limit counts characters as the user sees them: "A&&B"
    // becomes "A&B" and takes three cells, with the cursor in the fourth.
    _text = UndoubleAmpersands(text);
    if ((int)_text.size() > kKeyboardMaxText) _text.resize(kKeyboardMaxText);
    _cursor = (int)_text.size();
}

void CKeyboard::SetMasked(bool masked) { _masked = masked; }

// Expects text and prompt to be set already. The keys are switched first, then the parent is
// repainted while the keyboard's place is still its own, and the line is laid out before Show.
void CKeyboard::Open(int layout) {
    SetMode(layout);
    if (CWnd* parent = GetParent()) {
        parent->Invalidate();
        parent->UpdateWindow();
    }
    // The colon has to be there before the width is measured, or the first cell would stand too
    // close to the prompt. A prompt 120 wide with a gap of 10 gives a shift of 130; without a
    // prompt only the gap remains.
    CompletePrompt();
    const int width = _prompt.GetText().empty() ? 0 : _prompt.GetTextWidth();
    _shiftX = width + Menu().entryLine.promptGap;
    _shiftY = 0;
    // Scrolling restarts at the first cell; RefreshCells then scrolls on if the start text is too
    // long for the window.
    _firstShownCell = 0;
    PlaceCells();
    RefreshCells();
    Show();
}

// Shows one set and hides the other, so that two keys never lie over each other. Capitals are
// dropped at each change: coming back to the letters starts in lower case.
void CKeyboard::SetMode(int layout) {
    _layout = layout;
    _caps = false;
    for (int i = 0; i < kKeyboardKeys; ++i) {
        CImageButton& a = _setA[(size_t)i];
        CImageButton& b = _setB[(size_t)i];
        if (layout == KEYBOARD_LETTERS) {
            b.Hide();
            a.SetCaption(g_keyboardLayouts[KEYBOARD_LOWER_CASE][(size_t)i]);
            a.Show();
        } else {
            a.Hide();
            b.SetCaption(g_keyboardLayouts[layout == KEYBOARD_DIGITS_PUNCTUATION ? KEYBOARD_DIGITS : KEYBOARD_SYMBOLS]
                                          [(size_t)i]);
            // This key stays hidden in both layouts of set B, so the loop must not show it along
            // with its neighbours.
            if (i == kSetBHiddenKey) b.Hide();
            else b.Show();
        }
    }
}

// Changes captions only, without showing or hiding keys. Outside the letters layout set A is
// hidden, and SetMode labels it afresh when it returns.
void CKeyboard::RelabelLetters() {
    if (_layout != KEYBOARD_LETTERS) return;
    const int table = _caps ? KEYBOARD_UPPER_CASE : KEYBOARD_LOWER_CASE;
    for (int i = 0; i < kKeyboardKeys; ++i) _setA[(size_t)i].SetCaption(g_keyboardLayouts[(size_t)table][(size_t)i]);
}

// ---- the entry line ----

int CKeyboard::CellsThatFit() const {
    const POINT origin = Menu().keyboardDisplayOrigin;
    // The line keeps the margin left of the prompt on the right too.
    const int room = GetWidth() - 2 * origin.x - _shiftX;
    // With a width of 800, an origin of 20, a shift of 130 and cells 30 wide, room is 630 and 21
    // cells fit. The lower bound of 1 matters to FollowCursor: with 0 it would scroll one cell
    // past the cursor.
    return std::max(1, room / Menu().entryLine.keyboardCellWidth);
}

// Scrolls by the least that brings the cursor cell into view. With 21 cells fitting and the first
// at 0, a cursor at 20 changes nothing, while one at 21 makes cell 1 the first. Going back, the
// line moves only once the cursor passes the left edge.
void CKeyboard::FollowCursor() {
    const int fit = CellsThatFit();
    int first = _firstShownCell;
    if (_cursor < first) first = _cursor;
    if (_cursor >= first + fit) first = _cursor - fit + 1;
    if (first == _firstShownCell) return;
    _firstShownCell = first;
    PlaceCells();
}

void CKeyboard::PlaceCells() {
    const POINT origin = Menu().keyboardDisplayOrigin;
    const int width = Menu().entryLine.keyboardCellWidth, height = Menu().keyboardDisplayHeight;
    for (int i = 0; i < kKeyboardCells; ++i) {
        // Cells before the first shown one get places further left, under the prompt or outside
        // the window; RefreshCells is what hides them.
        const int x = origin.x + _shiftX + width * (i - _firstShownCell);
        const RECT place{x, origin.y + _shiftY, x + width, origin.y + _shiftY + height};
        CKeyCell& cell = _cells[(size_t)i];
        if (cell.GetRect().left != place.left || cell.GetRect().top != place.top) cell.SetWindowRect(&place, TRUE);
    }
}

void CKeyboard::RefreshCells() {
    // Scrolling comes first because scrolledOut below is judged by the new first cell.
    FollowCursor();
    const int length = (int)_text.size();
    for (int i = 0; i < kKeyboardCells; ++i) {
        CKeyCell& cell = _cells[(size_t)i];
        const bool scrolledOut = i < _firstShownCell;
        if (i < length) {
            cell.SetChar(_masked ? L'*' : _text[(size_t)i]);
            const int state = i == _cursor ? KEYCELL_CURSOR : KEYCELL_FILLED;
            // SetState restarts the blink, so it is called only on a change; otherwise each
            // refresh would reset the cursor's phase.
            if (cell.GetState() != state) cell.SetState(state);
        } else if (i == length) {
            cell.SetChar(0);
            if (_cursor == i) {
                if (cell.GetState() != KEYCELL_CURSOR) cell.SetState(KEYCELL_CURSOR);
            } else {
                cell.SetState(KEYCELL_EMPTY);
                cell.Hide();
                continue;
            }
        } else {
            // Most cells lie beyond the text; those already hidden and empty are left alone, which
            // spares window calls at each keystroke.
            if (cell.IsShown() || cell.GetState() != KEYCELL_EMPTY) {
                cell.Hide();
                cell.SetState(KEYCELL_EMPTY);
            }
            continue;
        }
        if (scrolledOut) cell.Hide();
        else cell.Show();
    }
}

// ---- keys ----

const wchar_t* CKeyboard::Caption(int index) const {
    int table = KEYBOARD_LOWER_CASE;
    if (_layout == KEYBOARD_LETTERS) table = _caps ? KEYBOARD_UPPER_CASE : KEYBOARD_LOWER_CASE;
    else table = _layout == KEYBOARD_DIGITS_PUNCTUATION ? KEYBOARD_DIGITS : KEYBOARD_SYMBOLS;
    return g_keyboardLayouts[(size_t)table][(size_t)index];
}

LRESULT CKeyboard::OnKeyUp(WPARAM, LPARAM lParam) {
    const int index = (int)lParam;
    if (index < 0 || index >= kKeyboardKeys || !IsWindowVisible()) return 0;
    switch (index) {
    case KEY_CLOSE: Close(); return 0;
    // The character went on the press, in OnKeyDown; the release only ends the repeat.
    case KEY_BACKSPACE: KillTimer(TIMER_KEYBOARD_REPEAT); break;
    case KEY_SHIFT_OR_SYMBOLS:
        // One key with two roles: among the letters it toggles capitals, in the other layouts it
        // switches between digits and symbols.
        if (_layout == KEYBOARD_LETTERS) {
            _caps = !_caps;
            RelabelLetters();
        } else {
            SetMode(_layout == KEYBOARD_DIGITS_PUNCTUATION ? KEYBOARD_SYMBOL_KEYS : KEYBOARD_DIGITS_PUNCTUATION);
        }
        break;
    case KEY_DONE: Done(); return 0;
    case KEY_LAYOUT: SetMode(_layout == KEYBOARD_LETTERS ? KEYBOARD_DIGITS_PUNCTUATION : KEYBOARD_LETTERS); break;
    case KEY_SPACE: TypeSpace(); break;
    default:
        // Only the first character of a caption is typed, and a key with an empty caption types
        // nothing.
        if (const wchar_t* caption = Caption(index); caption && caption[0]) TypeCharacter(caption[0]);
        break;
    }
    RefreshCells();
    return 0;
}

void CKeyboard::TypeCharacter(wchar_t character) {
    // At full length a character replaces the last one.
    if ((int)_text.size() >= kKeyboardMaxText) {
        _text.resize(kKeyboardMaxText - 1);
        _cursor = std::min(_cursor, (int)_text.size());
    }
    _text.insert((size_t)_cursor, 1, character);
    if (_cursor < kKeyboardMaxText) ++_cursor;
}

// Unlike TypeCharacter, a space at full length changes nothing: it goes in as the 66th character
// and the cut removes it again, so the last character survives.
void CKeyboard::TypeSpace() {
    _text.insert((size_t)_cursor, 1, L' ');
    if (_cursor < kKeyboardMaxText) ++_cursor;
    if ((int)_text.size() > kKeyboardMaxText) _text.resize(kKeyboardMaxText);
    _cursor = std::min(_cursor, (int)_text.size());
}

// Removes the character before the cursor. The cursor moves first, so that it is the index of the
// character erased.
void CKeyboard::RemoveLast() {
    if (_cursor <= 0) return;
    --_cursor;
    _text.erase((size_t)_cursor, 1);
}

LRESULT CKeyboard::OnKeyDown(WPARAM button, LPARAM lParam) {
    if ((int)lParam != KEY_BACKSPACE || !IsWindowVisible()) return 0;
    RemoveLast();
    RefreshCells();
    // Paints the key now: WM_PAINT waits until the queue has nothing else, so the key's new look
    // could otherwise come late.
    if (auto* key = reinterpret_cast<CImageButton*>(button); key && key->m_hWnd) key->UpdateWindow();
    _backRepeat.Pressed(*this);
    return 0;
}

void CKeyboard::OnTimer(UINT_PTR id) {
    if (id == TIMER_KEYBOARD_RESULT) {
        // A window timer repeats until it is killed; this one is to fire once per Done.
        KillTimer(TIMER_KEYBOARD_RESULT);
        PostWaitingResult();
        return;
    }
    if (id != TIMER_KEYBOARD_REPEAT) return;
    // With nothing left to remove the repeat ends by itself, even while the key is still held.
    if (_cursor == 0) {
        KillTimer(TIMER_KEYBOARD_REPEAT);
        return;
    }
    RemoveLast();
    RefreshCells();
    _backRepeat.Repeated(*this);
}

void CKeyboard::PostWaitingResult() {
    if (!_resultWaiting) return;
    // Cleared before posting, so the timer and an owner's early call cannot both deliver the same
    // result.
    _resultWaiting = false;
    KillTimer(TIMER_KEYBOARD_RESULT);
    PostResult();
}

// Keeps the result and its kind, then hides the keyboard; the timer still runs for the hidden
// window. A typed "A&B" is kept as "A&&B".
void CKeyboard::Done() {
    _result = DoubleAmpersands(_text);
    _resultWaiting = true;
    KillTimer(TIMER_KEYBOARD_RESULT);
    SetTimer(TIMER_KEYBOARD_RESULT, kResultDelayMs, nullptr);
    std::wstring prompt = _prompt.GetText();
    // CompletePrompt may have added the colon, and the UI strings are compared without it. The
    // kind has to be settled here, since the prompt is cleared below.
    if (!prompt.empty() && prompt.back() == L':') prompt.pop_back();
    if (prompt == LoadUIString(kNetworkNamePrompt)) _resultKind = 0;
    else if (prompt == LoadUIString(kNetworkKeyPrompt)) _resultKind = 1;
    else _resultKind = 2;
    _prompt.SetText(std::wstring());
    KillTimer(TIMER_KEYBOARD_REPEAT);
    Hide();
}

// The messages carry the address of _result, not the text, so the keyboard must still exist when
// the parent handles them. Kind 0 sends no text pointer.
void CKeyboard::PostResult() {
    HWND parent = ::GetParent(m_hWnd);
    switch (_resultKind) {
    case 0: ::PostMessageW(parent, WM_WIFI_PANEL_MANUAL, 1, 0); break;
    case 1: ::PostMessageW(parent, WM_ENTRY_DONE, 1, (LPARAM)&_result); break;
    default: ::PostMessageW(parent, WM_ENTRY_DONE, 0, (LPARAM)&_result); break;
    }
}

// Posts no text, and _text keeps what was typed until the next SetText. The prompt is cleared as
// in Done, so an owner sets it again before each Open.
void CKeyboard::Close() {
    ::PostMessageW(::GetParent(m_hWnd), WM_ENTRY_DONE, 2, 0);
    _prompt.SetText(std::wstring());
    KillTimer(TIMER_KEYBOARD_REPEAT);
    Hide();
}

// ---- drawing ----

void CKeyboard::CompletePrompt() {
    // Can be called repeatedly: "Name" becomes "Name:" and then stays. DrawContent calls it too,
    // for a prompt set after Open.
    const std::wstring text = _prompt.GetText();
    if (!text.empty() && text.back() != L':') _prompt.SetText(text + L":");
}

void CKeyboard::DrawContent(HDC back) {
    CompletePrompt();
    RECT drawn;
    _prompt.Draw(&drawn, back, 0, 0);
}
