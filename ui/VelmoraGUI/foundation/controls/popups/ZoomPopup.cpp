// CZoomPopup.
#include "ZoomPopup.h"

#include "PopupZoom.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

namespace {

// The box's top edge and the title's centre line, large and 10-inch screen.
constexpr int kBoxTopLarge = 200, kBoxTopSmall = 129;
constexpr int kTitleYLarge = 38, kTitleYSmall = 31;
constexpr int kFirstStringId = 130;
constexpr int kRows = 6;

}  // namespace

BEGIN_MESSAGE_MAP(CZoomPopup, CTimerWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_POPUP_OPEN, &CZoomPopup::OnPopupOpen)
ON_MESSAGE(WM_POPUP_CLOSE, &CZoomPopup::OnPopupClose)
END_MESSAGE_MAP()

int CZoomPopup::ItemStringId(int k) {
    // Column k / 6 starts at 130 + 6 * column; row 0 takes that id and rows 1 to 5 count down from
    // its end. So k = 0 gives 130, k = 1 gives 135, k = 5 gives 131, and k = 7 (column 1, row 1)
    // gives 141.
    const int column = k / kRows, row = k % kRows;
    return kFirstStringId + kRows * column + (row == 0 ? 0 : kRows - row);
}

CZoomPopup::CZoomPopup()
    : _boxImage(GetImage(g_imageModule, kZoomBoxImageId)), _start{}, _boxRect{}, _opening(false), _closing(false) {
    SetPaintUnder(PaintUnder::kNothing);
    AddReloadable(_boxImage);
    const int boxWidth = _boxImage->GetWidth(), boxHeight = _boxImage->GetHeight();
    const bool large = CSystemSettings::IsLargeScreen();
    const int left = CSystemSettings::GetScreenWidth() / 2 - boxWidth / 2;
    const int top = large ? kBoxTopLarge : kBoxTopSmall;
    // The rectangle is in screen coordinates, while the title and the cells are placed relative to
    // the box, because ComposeBox draws them into the box surface from (0, 0).
    _boxRect = RECT{left, top, left + boxWidth, top + boxHeight};
    _boxSurface.CreateForScreen(boxWidth, boxHeight);
    for (int k = 0; k < kZoomItemCount; ++k) {
        const POINT at = g_layoutMetrics->zoomPopup.itemAnchors[k];
        _items[k].SetTextStyle(TextStyle(40));
        _items[k].SetStringId(ItemStringId(k));
        _items[k].SetPosition(at.x, at.y, kAnchorCentreMiddle, kTextCentreMiddle);
    }
    _titleText.SetTextStyle(TextStyle(39));
    _titleText.SetStringId(kZoomTitleId);
    _titleText.SetPosition(boxWidth / 2, large ? kTitleYLarge : kTitleYSmall, kAnchorCentreMiddle, kTextCentreMiddle);
}

BOOL CZoomPopup::Create(CWnd* parent) {
    return CTimerWnd::Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
}

void CZoomPopup::Open(int x, int y) {
    BringWindowToTop();
    _boxImage->Load();
    _start = POINT{x, y};
    // While the chart shows, the screen holds it: what lies under it is
    // the screen taken when it showed.
    if (!_shown) CaptureScreen(CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    ComposeBox();
    // Setting one flag clears the other, so a WM_POPUP_CLOSE still queued from an earlier Close
    // finds _closing false and does nothing to the reopened popup.
    _opening = true;
    _closing = false;
    // The base is named outright because this class's own Show is empty.
    CTimerWnd::Show();
    Invalidate();
    PostMessage(WM_POPUP_OPEN);
    // Opening again while the popup shows sets the same timer id, which starts the wait over.
    SetTimer(TIMER_POPUP_AUTOCLOSE, kPopupAutoCloseMs, nullptr);
}

void CZoomPopup::Show() {}

void CZoomPopup::ComposeBox() {
    HDC box = _boxSurface.GetHdc();
    _boxImage->Draw(box, 0, 0, false);
    RECT drawn;
    _titleText.Draw(&drawn, box, 0, 0);
    for (CTextElement& item : _items) item.Draw(&drawn, box, 0, 0);
}

void CZoomPopup::Close() {
    // A second release before the posted message arrives ends here, so one close posts one
    // message.
    if (_closing) return;
    _closing = true;
    _opening = false;
    KillTimer(TIMER_POPUP_AUTOCLOSE);
    PostMessage(WM_POPUP_CLOSE);
}

LRESULT CZoomPopup::OnPopupOpen(WPARAM, LPARAM) {
    // Two quick Opens post two messages; the first plays the zoom and clears the flag, the second
    // returns here.
    if (!_opening) return 0;
    _opening = false;
    // Hidden by its owner before the zoom came: it stays so.
    if (_shown) Play(+1);
    return 0;
}

LRESULT CZoomPopup::OnPopupClose(WPARAM, LPARAM) {
    if (!_closing) return 0;
    // Cleared before the hidden check, so a popup hidden in the meantime can be opened and closed
    // again later.
    _closing = false;
    if (!_shown) return 0;
    // The frames are drawn on this window, so it must be hidden only after they have run.
    Play(-1);
    Hide();
    return 0;
}

void CZoomPopup::Play(int direction) {
    // The frames reach the display one by one; the last one stays on the
    // screen.
    PlayPopupZoom(m_hWnd, GetWidth(), GetHeight(), _boxSurface,
                  PopupZoomFrames(_start, _boxRect, kZoomPopupStep, kZoomPopupZoom, direction));
}

void CZoomPopup::DrawContent(HDC back) { ComposeOverCapture(back, GetWidth(), GetHeight(), _boxSurface, _boxRect); }

void CZoomPopup::OnLButtonUp(UINT, CPoint) { Close(); }

void CZoomPopup::OnTimer(UINT_PTR id) {
    // Close stops the timer itself, so it fires once for each opening.
    if (id == TIMER_POPUP_AUTOCLOSE) Close();
    Default();
}

void CZoomPopup::RedrawButtons() {
    CTimerWnd::RedrawButtons();
    _titleText.ReloadText();
    Invalidate();
}
