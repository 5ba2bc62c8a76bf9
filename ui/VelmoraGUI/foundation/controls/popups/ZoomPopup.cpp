// CZoomPopup.
#include "ZoomPopup.h"

#include "PopupZoom.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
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
END_MESSAGE_MAP()

int CZoomPopup::ItemStringId(int k) {
    const int column = k / kRows, row = k % kRows;
    return kFirstStringId + kRows * column + (row == 0 ? 0 : kRows - row);
}

CZoomPopup::CZoomPopup()
    : _boxImage(GetImage(g_imageModule, kZoomBoxImageId)), _start{}, _boxRect{}, _animStep(0), _direction(0),
      _closing(0) {
    SetPaintUnder(PaintUnder::kNothing);
    AddReloadable(_boxImage);
    const int boxWidth = _boxImage->GetWidth(), boxHeight = _boxImage->GetHeight();
    const bool large = CSystemSettings::IsLargeScreen();
    const int left = CSystemSettings::GetScreenWidth() / 2 - boxWidth / 2;
    const int top = large ? kBoxTopLarge : kBoxTopSmall;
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
    _direction = +1;
    _animStep = 0;
    // While the chart shows, the screen holds it: what lies under it is
    // the screen taken when it showed.
    if (!_shown) CaptureScreen(CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    ComposeBox();
    Show();
    Invalidate();
    SetTimer(TIMER_POPUP_AUTOCLOSE, kPopupAutoCloseMs, nullptr);
}

void CZoomPopup::ComposeBox() {
    HDC box = _boxSurface.GetHdc();
    _boxImage->Draw(box, 0, 0, false);
    RECT drawn;
    _titleText.Draw(&drawn, box, 0, 0);
    for (CTextElement& item : _items) item.Draw(&drawn, box, 0, 0);
}

void CZoomPopup::Close() {
    if (_closing) return;
    _closing = 1;
    KillTimer(TIMER_POPUP_AUTOCLOSE);
    _animStep = kPopupFrameCount - 1;
    _direction = -1;
    Invalidate();
}

void CZoomPopup::DrawContent(HDC back) {
    const int width = GetWidth(), height = GetHeight();
    if (_direction != 0) {
        // The frames reach the display one by one, inside this paint; the
        // last one stays on the screen.
        HDC window = ::GetDC(m_hWnd);
        PlayPopupZoom(window, width, height, _boxSurface,
                      PopupZoomFrames(_start, _boxRect, kZoomPopupStep, kZoomPopupZoom, _direction));
        ::ReleaseDC(m_hWnd, window);
        _animStep += kPopupFrameCount * _direction;
        _direction = 0;
    } else {
        ComposeOverCapture(back, width, height, _boxSurface, _boxRect);
    }
    _closing = 0;
    if (_animStep <= 0) Hide();
}

void CZoomPopup::OnLButtonUp(UINT, CPoint) { Close(); }

void CZoomPopup::OnTimer(UINT_PTR id) {
    if (id == TIMER_POPUP_AUTOCLOSE) Close();
    Default();
}

void CZoomPopup::RedrawButtons() {
    CTimerWnd::RedrawButtons();
    _titleText.ReloadText();
    Invalidate();
}
