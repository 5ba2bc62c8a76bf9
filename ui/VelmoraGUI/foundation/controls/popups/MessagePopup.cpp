// CMessagePopup and ShowDefaultNotice.
#include "MessagePopup.h"

#include "PopupZoom.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

namespace {

// The box's top edge on the large and on the 10-inch screen.
constexpr int kBoxTopLarge = 198, kBoxTopSmall = 130;
constexpr int kTitleLeft = 70, kTitleTop = 10, kTitleBottom = 80;
// The body ends this far inside the box's right and bottom edges, the title
// kTitleLeft inside its right edge.
constexpr int kBodyInset = 20;
}  // namespace

// Kept as a window handle, so the CWnd passed to SetBackWindow is not used after that call.
HWND CMessagePopup::s_backWindow = nullptr;

BEGIN_MESSAGE_MAP(CMessagePopup, CTimerWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_POPUP_OPEN, &CMessagePopup::OnPopupOpen)
ON_MESSAGE(WM_POPUP_CLOSE, &CMessagePopup::OnPopupClose)
END_MESSAGE_MAP()

CMessagePopup::CMessagePopup()
    : _boxImage(GetImage(g_imageModule, kPopupBoxImage)), _actionImage(GetImage(g_imageModule, kMessageActionImageId)),
      _actionPressedImage(GetImage(g_imageModule, kMessageActionPressedImageId)),
      _closeImage(GetImage(g_imageModule, kPopupCloseImage)),
      _closePressedImage(GetImage(g_imageModule, kPopupClosePressedImage)), _actionPressed(0),
      _actionShown(0), _actionRect{}, _closeRect{}, _start{}, _boxRect{}, _closePressed(0), _animated(0),
      _backOnClose(0), _openPending(false), _closePending(false) {
    SetPaintUnder(PaintUnder::kNothing);
    for (CImage* image : {_boxImage, _actionImage, _actionPressedImage, _closeImage, _closePressedImage})
        AddReloadable(image);
    // _boxRect is in screen coordinates, as the window covers the screen, while the text
    // rectangles below are relative to the box, because they are drawn into _boxSurface. A 700
    // wide box on a 1280 wide screen has its left edge at 640 - 350 = 290.
    const int boxWidth = _boxImage->GetWidth(), boxHeight = _boxImage->GetHeight();
    const int left = CSystemSettings::GetScreenWidth() / 2 - boxWidth / 2;
    const int top = CSystemSettings::IsLargeScreen() ? kBoxTopLarge : kBoxTopSmall;
    _boxRect = RECT{left, top, left + boxWidth, top + boxHeight};
    _boxSurface.CreateForScreen(boxWidth, boxHeight);
    const POINT body = g_layoutMetrics->messagePopup.bodyOrigin;
    _bodyText.SetTextStyle(TextStyle(4));
    _bodyText.SetBoundingRect(body.x, body.y, boxWidth - kBodyInset, boxHeight - kBodyInset, kAnchorLeftTop,
                              kTextLeftTop);
    _titleText.SetTextStyle(TextStyle(5));
    _titleText.SetBoundingRect(kTitleLeft, kTitleTop, boxWidth - kTitleLeft, kTitleBottom, kAnchorLeftTop,
                               kTextCentreMiddle);
}

BOOL CMessagePopup::Create(CWnd* parent) {
    return CTimerWnd::Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
}

void CMessagePopup::SetBackWindow(CWnd* window) { s_backWindow = window ? window->m_hWnd : nullptr; }

// Comes first in each way of showing: ComposeBox reads _actionShown, and the touch handlers use
// the two rectangles.
void CMessagePopup::PlaceButtons(bool actionShown, bool backOnClose) {
    for (CImage* image : {_boxImage, _actionImage, _actionPressedImage, _closeImage, _closePressedImage}) image->Load();
    _actionShown = actionShown;
    _backOnClose = backOnClose;
    const MessagePopupMetrics& metrics = g_layoutMetrics->messagePopup;
    _actionImage->GetRect(&_actionRect);
    // The metrics are offsets inside the box, and adding its corner gives window coordinates for
    // the touch tests. With the box at 290, a button at 300 is touched from 590 on. ComposeBox
    // uses the same offsets without the corner.
    OffsetRect(&_actionRect, metrics.actionButton.x + _boxRect.left, metrics.actionButton.y + _boxRect.top);
    _closeImage->GetRect(&_closeRect);
    OffsetRect(&_closeRect, metrics.closeButton.x + _boxRect.left, metrics.closeButton.y + _boxRect.top);
}

void CMessagePopup::CaptureUnderlyingScreen() {
    if (!_shown) CaptureScreen(CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
}

void CMessagePopup::ComposeBox() {
    HDC box = _boxSurface.GetHdc();
    // The box picture goes down first and covers what the previous showing left in the surface.
    _boxImage->Draw(box, 0, 0, false);
    // The body's lines as far apart in Chinese and Japanese as in the other languages.
    _bodyText.SetStackedTextStyle(TextStyle(4), &_stackedBody);
    RECT drawn;
    _bodyText.Draw(&drawn, box, 0, 0);
    _titleText.Draw(&drawn, box, 0, 0);
    const MessagePopupMetrics& metrics = g_layoutMetrics->messagePopup;
    if (_actionShown) _actionImage->Draw(box, metrics.actionButton.x, metrics.actionButton.y, true);
    _closeImage->Draw(box, metrics.closeButton.x, metrics.closeButton.y, true);
}

void CMessagePopup::Show(UINT titleId, UINT bodyId, int startX, int startY, bool actionShown, bool backOnClose) {
    PlaceButtons(actionShown, backOnClose);
    SetStringIdOrEmpty(_bodyText, (int)bodyId);
    SetStringIdOrEmpty(_titleText, (int)titleId);
    _start = POINT{startX, startY};
    _animated = 1;
    // A close may already be in the queue from the previous showing. Clearing the flag makes
    // OnPopupClose ignore that message, so it cannot shut the new one.
    _closePending = false;
    _openPending = true;
    // Has to come before the window shows, because once _shown is set no capture is taken.
    CaptureUnderlyingScreen();
    CTimerWnd::Show();
    BringWindowToTop();
    PostMessage(WM_POPUP_OPEN);
    // A first start, which still closes the popup if the zoom is not played. OnPopupOpen starts
    // the same timer again after the zoom, so the time normally counts from the finished opening.
    SetTimer(TIMER_POPUP_AUTOCLOSE, kPopupAutoCloseMs, nullptr);
}

// ShowAtOnce clears the flag but leaves the posted message in the queue; the test turns such a
// leftover into nothing.
LRESULT CMessagePopup::OnPopupOpen(WPARAM, LPARAM) {
    if (!_openPending) return 0;
    _openPending = false;
    // Hidden by its owner (a page switch) before the zoom came: it stays so.
    if (!_shown) return 0;
    // The zoom takes its picture from _boxSurface, so the box must be complete before Animate.
    ComposeBox();
    Animate(+1);
    SetTimer(TIMER_POPUP_AUTOCLOSE, kPopupAutoCloseMs, nullptr);
    return 0;
}

void CMessagePopup::ShowText(std::wstring title, std::wstring body, bool actionShown, bool backOnClose) {
    PlaceButtons(actionShown, backOnClose);
    _bodyText.SetText(body);
    _titleText.SetText(title);
    ShowAtOnce();
}

void CMessagePopup::ShowIds(UINT titleId, UINT bodyId, bool actionShown, bool backOnClose) {
    PlaceButtons(actionShown, backOnClose);
    SetStringIdOrEmpty(_bodyText, (int)bodyId);
    SetStringIdOrEmpty(_titleText, (int)titleId);
    ShowAtOnce();
}

// The texts must be set and PlaceButtons called before this, as ComposeBox fixes both into the
// picture.
void CMessagePopup::ShowAtOnce() {
    // An immediate showing stays until a button is released: no automatic
    // close left over from an animated one, no zoom still to come.
    KillTimer(TIMER_POPUP_AUTOCLOSE);
    _openPending = false;
    _closePending = false;
    _animated = 0;
    CaptureUnderlyingScreen();
    ComposeBox();
    CTimerWnd::Show();
    BringWindowToTop();
    Invalidate();
}

// A hidden popup only loses its pressed state, an immediate one hides here, and an animated one
// posts a single WM_POPUP_CLOSE however often this is called. _openPending is left alone: an
// opening still queued was posted earlier, so it plays before the close.
void CMessagePopup::Close() {
    _closePressed = 0;
    if (!_shown) return;
    if (!_animated) {
        Hide();
        return;
    }
    if (_closePending) return;
    _closePending = true;
    PostMessage(WM_POPUP_CLOSE);
}

LRESULT CMessagePopup::OnPopupClose(WPARAM, LPARAM) {
    if (!_closePending) return 0;
    _closePending = false;
    // Stopped before the shrinking, so that the timer cannot close a later showing.
    KillTimer(TIMER_POPUP_AUTOCLOSE);
    if (!_shown) return 0;
    // The zoom draws through this window's handle, so the window is hidden only after it has
    // ended.
    Animate(-1);
    Hide();
    return 0;
}

// Both directions run between the same _start and _boxRect: +1 when opening, -1 when closing, so
// the box returns to the point it came from.
void CMessagePopup::Animate(int direction) {
    PlayPopupZoom(m_hWnd, GetWidth(), GetHeight(), _boxSurface,
                  PopupZoomFrames(_start, _boxRect, kMessagePopupStep, kMessagePopupZoom, direction));
}

void CMessagePopup::OnTimer(UINT_PTR id) {
    if (id == TIMER_POPUP_AUTOCLOSE) {
        // Windows timers repeat until killed; this makes it a single shot. Closing this way posts
        // no WM_CONSOLE_BACK, which only a release on the close button does.
        KillTimer(id);
        Close();
    }
    Default();
}

void CMessagePopup::RedrawButtons() {
    CTimerWnd::RedrawButtons();
    _bodyText.ReloadText();
    _titleText.ReloadText();
    Invalidate();
}

void CMessagePopup::DrawContent(HDC back) {
    // The composed box already contains both buttons in their normal state, so only a pressed one
    // needs drawing over it, at its window coordinates.
    ComposeOverCapture(back, GetWidth(), GetHeight(), _boxSurface, _boxRect);
    if (_actionPressed) _actionPressedImage->Draw(back, _actionRect.left, _actionRect.top, true);
    if (_closePressed) _closePressedImage->Draw(back, _closeRect.left, _closeRect.top, true);
}

void CMessagePopup::OnLButtonDown(UINT, CPoint point) {
    // One touch presses at most one button, and the hidden action button cannot be hit.
    if (_actionShown && PtInRect(&_actionRect, point)) _actionPressed = 1;
    else if (PtInRect(&_closeRect, point)) _closePressed = 1;
    else return;
    Invalidate();
}

void CMessagePopup::OnMouseMove(UINT, CPoint point) {
    const bool inAction = PtInRect(&_actionRect, point), inClose = PtInRect(&_closeRect, point);
    // Each move changes at most one state. Sliding from the action button straight onto the close
    // button first releases the action, and the next move presses close. Sliding onto a button
    // presses it even if the touch began elsewhere.
    if (_actionShown && !_actionPressed && inAction) _actionPressed = 1;
    else if (_actionPressed && !inAction) _actionPressed = 0;
    else if (!_closePressed && inClose) _closePressed = 1;
    else if (_closePressed && !inClose) _closePressed = 0;
    else return;
    Invalidate();
}

void CMessagePopup::OnLButtonUp(UINT, CPoint) {
    // A release acts on the button that is pressed at that moment, so sliding off before letting
    // go cancels it.
    if (_closePressed) {
        Close();
        // Cleared before posting, so one showing asks for the way back only once. After an
        // animated opening, Close has already posted its message, so the shrinking is queued ahead
        // of the back request.
        if (_backOnClose) {
            _backOnClose = 0;
            ::PostMessageW(s_backWindow, WM_CONSOLE_BACK, 0, 0);
        }
    } else if (_actionPressed) {
        _actionPressed = 0;
        // Gone at once, and for good: the automatic close of an animated
        // opening would otherwise hit a later showing.
        KillTimer(TIMER_POPUP_AUTOCLOSE);
        _openPending = false;
        _closePending = false;
        // Hides without the shrinking zoom, even after an animated opening, and before the parent
        // gets the confirmation.
        Hide();
        _closePressed = 0;
        ::PostMessageW(::GetParent(m_hWnd), WM_POPUP_CONFIRM, 0, 0);
    }
}

void ShowDefaultNotice() {
    // Does nothing until a page has made the shared popup. Title id 0 gives an empty title.
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->ShowIds(0, kDefaultNoticeBodyId, false, false);
}
