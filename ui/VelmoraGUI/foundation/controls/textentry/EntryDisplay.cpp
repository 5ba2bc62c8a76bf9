// CEntryDisplay.
#include "EntryDisplay.h"

#include "gui/CPaintDC.h"

namespace {

// Each paint builds one line from the prefix, the value and the blinking cursor, while the setters
// and the blink timer only change those parts. A new value, or a blink on a visible window, forces
// a repaint at once, and that asks ShownText again.
constexpr UINT kBlinkMs = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(CEntryDisplay, CTimerWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

std::wstring AppendRepeated(const std::wstring& text, int count, wchar_t character) {
    // A count of zero or less leaves the text as it is; cast to size_t, a negative one would ask
    // for a huge append.
    std::wstring out = text;
    if (count > 0) out.append((size_t)count, character);
    return out;
}

CEntryDisplay::CEntryDisplay() : _cursorOn(true) { SetPaintUnder(PaintUnder::kParent); }

CEntryDisplay::~CEntryDisplay() {
    if (m_hWnd) KillTimer(TIMER_ENTRY_DISPLAY_BLINK);
}

BOOL CEntryDisplay::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _text.SetBoundingRect(0, 0, right - left, bottom - top, kAnchorLeftTop, kTextLeftMiddle);
    _text.SetSingleLine(true);
    SetTimer(TIMER_ENTRY_DISPLAY_BLINK, kBlinkMs, nullptr);
    return created;
}

void CEntryDisplay::SetText(const std::wstring& value) {
    _value = value;
    Redraw();
}

// Nothing is redrawn here: a new prefix shows at the next repaint, such as one from SetText or a
// blink.
void CEntryDisplay::SetValueText(const std::wstring& prefix) { _prefix = prefix; }

void CEntryDisplay::SetTextStyle(CTextStyle* style) { _text.SetTextStyle(style); }

void CEntryDisplay::Redraw() {
    if (!m_hWnd) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CEntryDisplay::OnTimer(UINT_PTR id) {
    if (id != TIMER_ENTRY_DISPLAY_BLINK) return;
    _cursorOn = !_cursorOn;
    if (IsWindowVisible()) Redraw();
}

std::wstring CEntryDisplay::ShownText() const {
    const std::wstring text = _prefix.empty() ? _value : _prefix + L": " + _value;
    return AppendRepeated(text, _cursorOn ? 1 : 0, L'_');
}

void CEntryDisplay::DrawContent(HDC back) {
    _text.SetText(ShownText());
    RECT drawn;
    _text.Draw(&drawn, back, 0, 0);
}
