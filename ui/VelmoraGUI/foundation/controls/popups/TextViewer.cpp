// CTextViewer and CTextViewerPopup.
#include "TextViewer.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// Shows the terms text a page at a time inside a box that the user accepts or closes.
// CTextViewerPopup draws the box and title, owns the accept and close buttons and posts the
// outcome to its parent; the CTextViewer within it loads the text, splits it into rows and turns
// the pages. Showing the popup shows the viewer, which reads the text afresh and starts at the
// top. _rows, _linesPerPage and _firstLine define the visible page, and Refresh must follow any
// change to them.
constexpr int kTermsId = 521;
constexpr int kTitleString = 522;
constexpr int kViewerStyle = 10;
constexpr int kTitleStyle = 4;
constexpr int kUpIndex = 0, kDownIndex = 1;
// Measured when the first line is too short to show a line's height.
constexpr wchar_t kLineSample[] = L"Ag";

const TextViewerMetrics& Metrics() { return g_layoutMetrics->menu.textViewer; }

}  // namespace

// ---- CTextViewer ----

BEGIN_MESSAGE_MAP(CTextViewer, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CTextViewer::OnButton)
END_MESSAGE_MAP()

CTextViewer::CTextViewer()
    : _lineHeight(0), _totalLines(0), _linesPerPage(1), _firstLine(0), _textWidth(0), _textHeight(0) {
    SetPaintUnder(PaintUnder::kParent);
}

BOOL CTextViewer::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    const int w = right - left, h = bottom - top;
    // Clamped so that a window narrower than the margin gives an empty width, not a negative one.
    _textWidth = std::max(0, w - (int)Metrics().textRightMargin);
    _textHeight = h;
    _area.SetTextStyle(TextStyle(kViewerStyle));
    _area.SetBoundingRect(0, 0, _textWidth, _textHeight, kAnchorLeftTop, kTextLeftTop);
    const int x = w - Metrics().buttonsFromRight;
    _up.Create(this, g_imageModule, kPageUpImage, kPageUpPressedImage, x, Metrics().upButtonY, kUpIndex);
    _down.Create(this, g_imageModule, kPageDownImage, kPageDownPressedImage, x, Metrics().downButtonY, kDownIndex);
    AddButton(&_up);
    AddButton(&_down);
    return created;
}

void CTextViewer::Show() {
    // Cleared first, so nothing of an earlier text can remain whatever the load does.
    _text.clear();
    LoadTermsText(kTermsId, &_text);
    Paginate();
    _firstLine = 0;
    Refresh();
    CBaseWnd::Show();
}

void CTextViewer::Paginate() {
    // The rows one line height apart, as far apart in Chinese and Japanese
    // as in the other languages.
    CTextStyle* style = TextStyle(kViewerStyle);
    int pitch = 0;
    const bool stacked = CellFittedStyle(*style, &_stackedStyle, &pitch);
    _area.SetTextStyle(stacked ? &_stackedStyle : style);
    _area.SetRowPitch(pitch);
    _area.SetText(_text);
    // An empty text is given no rows outright, which makes the total 0 and leaves both page
    // buttons hidden.
    _rows = _text.empty() ? std::vector<std::wstring>() : _area.GetRows();
    _totalLines = (int)_rows.size();
    // Without a line break find_first_of gives npos, and substr then takes the whole text.
    const std::wstring first = _text.substr(0, _text.find_first_of(L"\r\n"));
    // This replaces the text in the area only to measure it; Refresh has to run afterwards to put
    // the page's rows back.
    _area.SetText(first.size() >= 2 ? first : std::wstring(kLineSample));
    _lineHeight = _area.GetLineHeight();
    // Only whole rows count: a height of 400 with lines of 30 gives 13. The result is at least 1,
    // so paging always advances, and a line height of 0 is never divided by.
    _linesPerPage = _lineHeight > 0 ? std::max(1, _textHeight / _lineHeight) : 1;
}

void CTextViewer::Refresh() {
    if (_firstLine == 0) _up.Hide();
    else _up.Show();
    // With 30 rows and 13 to a page, the pages start at 0, 13 and 26. The first two are below 30 -
    // 13 = 17 and show 13 rows with the down button; the last shows the remaining 4 without it.
    const bool more = _firstLine < _totalLines - _linesPerPage;
    const int shown = more ? _linesPerPage : std::max(0, _totalLines - _firstLine);
    const auto page = _rows.begin() + std::min(_firstLine, _totalLines);
    _area.SetRows(std::vector<std::wstring>(page, page + shown));
    if (more) _down.Show();
    else _down.Hide();
    // The rows and buttons are settled by now; without a window there is nothing to repaint.
    if (!m_hWnd) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CTextViewer::PageUp() {
    _firstLine = std::max(0, _firstLine - _linesPerPage);
    Refresh();
}

void CTextViewer::PageDown() {
    const int next = _firstLine + _linesPerPage;
    // A step that would land at or past the end is dropped, so _firstLine stays on an existing
    // row: from 26 of 30 rows, 39 is refused.
    if (next < _totalLines) _firstLine = next;
    Refresh();
}

LRESULT CTextViewer::OnButton(WPARAM, LPARAM index) {
    if ((int)index == kUpIndex) PageUp();
    else if ((int)index == kDownIndex) PageDown();
    return 0;
}

BOOL CTextViewer::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    // Passes the request on to the parent; the viewer's own rows are not drawn here.
    DrawParentPart(requester, left, top, right, bottom, dc);
    return TRUE;
}

void CTextViewer::DrawContent(HDC back) {
    RECT drawn;
    _area.Draw(&drawn, back, 0, 0);
}

// ---- CTextViewerPopup ----

BEGIN_MESSAGE_MAP(CTextViewerPopup, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CTextViewerPopup::OnButton)
END_MESSAGE_MAP()

CTextViewerPopup::CTextViewerPopup() {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    // Set in the constructor because Create takes the window's size from this image.
    SetBackgroundImage(GetImage(g_imageModule, kPopupBoxImage));
}

BOOL CTextViewerPopup::Create(CWnd* parent) {
    const TextViewerMetrics& m = Metrics();
    CImage* box = GetBackgroundImage();
    const int w = box->GetWidth(), h = box->GetHeight();
    const int left = (CSystemSettings::GetScreenWidth() - w) / 2;
    BOOL created = CBaseWnd::Create(parent, left, m.popupTop, left + w, m.popupTop + h);
    _title.SetStringId(kTitleString, TextStyle(kTitleStyle), 0xFFFFFFFF);
    _title.SetPosition(w / 2, m.titleY, kAnchorCentreTop, kTextCentreTop);
    AddReloadable(&_title);
    // Each button posts its own place in _buttons, so the array index and the TERMS_ value must
    // stay the same.
    _buttons[TERMS_CLOSE].Create(this, g_imageModule, kPopupCloseImage, kPopupClosePressedImage, m.closeButton.x,
                                 m.closeButton.y, TERMS_CLOSE);
    // Page buttons of the box's own, never shown: the viewer pages itself.
    _buttons[TERMS_PAGE_A].Create(this, g_imageModule, kPageUpImage, kPageUpPressedImage, 0, 0, TERMS_PAGE_A);
    _buttons[TERMS_PAGE_B].Create(this, g_imageModule, kPageDownImage, kPageDownPressedImage, 0, 0, TERMS_PAGE_B);
    _buttons[TERMS_ACCEPT].Create(this, g_imageModule, 264, 261, m.acceptButton.x, m.acceptButton.y, TERMS_ACCEPT);
    for (CImageButton& button : _buttons) AddButton(&button);
    // The right metric is a margin from the box's right edge, while the other three are positions
    // in the box. The viewer is the parent of its own page buttons, so their indexes 0 and 1 do
    // not mix with the TERMS_ values.
    _viewer.Create(this, m.viewer.left, m.viewer.top, w - m.viewer.right, m.viewer.bottom);
    return created;
}

void CTextViewerPopup::Show() {
    _buttons[TERMS_CLOSE].Show();
    _buttons[TERMS_PAGE_A].Hide();
    _buttons[TERMS_PAGE_B].Hide();
    _viewer.Show();
    _buttons[TERMS_ACCEPT].Show();
    CBaseWnd::Show();
    BringWindowToTop();
    Invalidate();
}

LRESULT CTextViewerPopup::OnButton(WPARAM, LPARAM index) {
    const int button = (int)index;
    // Any other index is ignored and leaves the popup open; only accept and close end it.
    if (button != TERMS_CLOSE && button != TERMS_ACCEPT) return 0;
    Hide();
    ::PostMessageW(::GetParent(m_hWnd), button == TERMS_ACCEPT ? WM_TERMS_ACCEPTED : WM_TERMS_DECLINED, 0, 0);
    return 0;
}

void CTextViewerPopup::DrawContent(HDC back) {
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
}
