// CMessagePopup: the console's one notice box, in the middle of the screen,
// with a title, a wrapped body, an optional action button and a close
// button, over the screen as it was when the popup showed.
//
// One instance lives in g_pageShared: the first page makes it, every page
// that shows takes it as its child, so WM_POPUP_CONFIRM (the action button)
// reaches the page that is current then. The window covers the whole screen
// (touches outside the box do nothing) and draws the box composed once per
// showing in a surface of its own.
//
// Two ways to show it:
//   - Show: animated. The box grows out of the touched point (PopupZoom.h)
//     and, unless closed before, shrinks back there after 60 seconds.
//   - ShowText, ShowIds: at once, without the automatic close: the box stays
//     until a button is released or its owner closes it.
// A new showing while one is visible replaces texts, buttons and flags. The
// close button closes the popup (shrinking, after an animated opening) and,
// with backOnClose, asks the back window (the main window) for
// WM_CONSOLE_BACK; the action button hides it at once and posts
// WM_POPUP_CONFIRM to the current parent.
//
// GUI thread only: the zooms run in the popup's own WM_POPUP_OPEN and
// WM_POPUP_CLOSE handlers, which Show and Close post to its window, so each
// animation ends before anything else paints and nothing draws through the
// shared back buffer and screen capture at the same time. A touch during an
// animation waits in the queue and acts on the finished box.
#pragma once

#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <string>

class CImage;

constexpr int kMessageActionImageId = 507, kMessageActionPressedImageId = 508;
// The body of ShowDefaultNotice: the cloud service does not answer.
constexpr int kDefaultNoticeBodyId = 564;

class CMessagePopup : public CTimerWnd {
public:
    CMessagePopup();

    using CTimerWnd::Create;
    // A hidden child over the whole screen.
    BOOL Create(CWnd* parent);
    // The window that receives WM_CONSOLE_BACK (the main window), for every
    // popup.
    static void SetBackWindow(CWnd* window);

    void Show(UINT titleId, UINT bodyId, int startX, int startY, bool actionShown, bool backOnClose);
    void ShowText(std::wstring title, std::wstring body, bool actionShown, bool backOnClose);
    // A string id of 0 (or one the language library lacks) is an empty text.
    void ShowIds(UINT titleId, UINT bodyId, bool actionShown, bool backOnClose);
    // Ends the showing: shrinking after an animated opening, at once after
    // an immediate one; nothing while hidden or already closing.
    void Close();

    // The base's, then both texts reload and the window repaints; the box
    // keeps its composed picture until the next showing.
    void RedrawButtons() override;
    using CTimerWnd::Show;
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    const RECT& GetBoxRect() const { return _boxRect; }
    const RECT& GetActionRect() const { return _actionRect; }
    const RECT& GetCloseRect() const { return _closeRect; }
    const CTextElement& GetTitle() const { return _titleText; }
    const CTextElement& GetBody() const { return _bodyText; }
    bool IsActionShown() const { return _actionShown != 0; }
    bool IsBackOnClose() const { return _backOnClose != 0; }

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnPopupOpen(WPARAM, LPARAM);
    afx_msg LRESULT OnPopupClose(WPARAM, LPARAM);

private:
    // The images loaded, the flags taken, both buttons placed on the screen.
    void PlaceButtons(bool actionShown, bool backOnClose);
    // The screen taken for the popup's background, unless the popup shows
    // already: then the screen holds its own box, and the background taken
    // when it showed is still what lies under it.
    void CaptureUnderlyingScreen();
    // Box image, texts and buttons into the box surface.
    void ComposeBox();
    void Animate(int direction);
    void ShowAtOnce();

    CTextElement _bodyText;
    CTextStyle _stackedBody;  // the body in Chinese and Japanese (CTextElement::SetStackedTextStyle)
    CTextElement _titleText;
    CImage* _boxImage;
    CImage* _actionImage;
    CImage* _actionPressedImage;
    CImage* _closeImage;
    CImage* _closePressedImage;
    BYTE _actionPressed;
    BYTE _actionShown;
    RECT _actionRect;
    RECT _closeRect;
    POINT _start;
    RECT _boxRect;
    CMemoryDC _boxSurface;
    BYTE _closePressed;
    BYTE _animated;
    BYTE _backOnClose;
    // An opening zoom is posted and not yet played; a closing one likewise.
    // A later showing drops a pending close, and of several pending
    // openings the first plays the latest showing and the others nothing.
    bool _openPending;
    bool _closePending;

    static HWND s_backWindow;
};

// The shared popup's notice that the cloud service does not answer: no
// title, no action button, no way back.
void ShowDefaultNotice();
