// CKeyCell.
#include "KeyCell.h"

#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

namespace {

constexpr int kCellBackground = 643;
constexpr DWORD kBlinkMs = 1000;
constexpr int kUnderlineInset = 5;
constexpr int kUnderlineThickness = 3;
// The underline stands higher under Latin glyphs than under Chinese and
// Japanese ones, whose faces sit lower in the cell.
constexpr int kUnderlineRise = 5;
constexpr int kUnderlineRiseCjk = 3;
constexpr COLORREF kEmptyLine = RGB(140, 140, 140);
constexpr COLORREF kCursorLine = RGB(255, 255, 255);
constexpr COLORREF kFilledLine = RGB(0, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(CKeyCell, CTimerWnd)
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

CKeyCell::CKeyCell() : _char(0), _state(KEYCELL_EMPTY), _blinkOn(true), _index(-1) {
    SetPaintUnder(PaintUnder::kParent);
    _text.SetTextStyle(TextStyle(kEntryLineStyle));
    SetBackgroundImage(GetImage(g_imageModule, kCellBackground));
}

CKeyCell::~CKeyCell() {
    // The timer belongs to the window, so there is nothing to stop for a cell that was never
    // created.
    if (m_hWnd) KillTimer(TIMER_KEYCELL_BLINK);
}

BOOL CKeyCell::Create(CWnd* parent, int left, int top, int right, int bottom, int index) {
    _index = index;
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _text.SetBoundingRect(0, 0, right - left, bottom - top, kAnchorLeftTop, kTextCentreMiddle);
    _text.SetSingleLine(true);
    return created;
}

// Every call restarts the blink, even with the state unchanged, so a caller that refreshes often
// should compare GetState first, as CKeyboard::RefreshCells does. Before Create the state is only
// stored and no timer starts.
void CKeyCell::SetState(int state) {
    _state = state;
    // The phase starts on, so a cursor that has just arrived shows its line for a full period
    // before it first goes dark.
    _blinkOn = true;
    if (m_hWnd) {
        KillTimer(TIMER_KEYCELL_BLINK);
        if (state == KEYCELL_CURSOR) SetTimer(TIMER_KEYCELL_BLINK, kBlinkMs, nullptr);
    }
    Redraw();
}

void CKeyCell::SetChar(wchar_t character) {
    if (character == _char) return;
    _char = character;
    Redraw();
}

void CKeyCell::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CKeyCell::OnTimer(UINT_PTR id) {
    if (id != TIMER_KEYCELL_BLINK) return;
    // KillTimer does not take back a WM_TIMER already in the queue, so a late tick can arrive
    // after the cell has left the cursor state; it must not flip the phase.
    if (_state != KEYCELL_CURSOR) {
        KillTimer(TIMER_KEYCELL_BLINK);
        return;
    }
    _blinkOn = !_blinkOn;
    Redraw();
}

void CKeyCell::DrawContent(HDC back) {
    const int w = GetWidth(), h = GetHeight();
    if (_char) {
        // Drawn with prefix processing: an ampersand goes in doubled.
        _text.SetText(_char == L'&' ? std::wstring(L"&&") : std::wstring(1, _char));
        RECT drawn;
        _text.Draw(&drawn, back, 0, 0);
    }
    COLORREF line = 0;
    bool drawLine = true;
    switch (_state) {
    case KEYCELL_EMPTY: line = kEmptyLine; break;
    case KEYCELL_CURSOR:
        line = kCursorLine;
        // Only the underline blinks; a character in the cursor cell stays visible in both phases.
        drawLine = _blinkOn;
        break;
    case KEYCELL_FILLED: line = kFilledLine; break;
    default: drawLine = false; break;
    }
    if (drawLine) {
        // y is the middle row of the line, counted up from the cell's bottom. With h = 60 a Latin
        // face gives y = 55 and a rectangle from 54 to 57; an Asian face gives y = 57 and 56 to
        // 59.
        const int y = h - (HasAsianFace(_systemSettings.GetLanguage()) ? kUnderlineRiseCjk : kUnderlineRise);
        FillRectColor(back,
                      RECT{kUnderlineInset, y - kUnderlineThickness / 2, w - kUnderlineInset,
                           y - kUnderlineThickness / 2 + kUnderlineThickness},
                      line);
    }
}

void CKeyCell::OnLButtonUp(UINT, CPoint) { ::PostMessageW(::GetParent(m_hWnd), WM_KEYCELL_TOUCHED, (WPARAM)_index, 0); }
