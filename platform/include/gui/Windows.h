// The visible window system: the window tree, placement and z-order,
// painting, pointer and key input, the cursor, and rectangle helpers.
//
// Windows are the message targets of core/Messages.h (RegisterClassW,
// CreateWindowExW, DestroyWindow ...) with a place on the screen. Every
// window is borderless: its client area is its whole rectangle. A child's
// rectangle is in its parent's client coordinates, a top-level window's in
// screen coordinates.
//
// Tree and z-order. A new child goes to the bottom of its siblings, a new
// top-level window to the top of its band (top-most windows, WS_EX_TOPMOST,
// stay above the others); SetParent puts the window on top of its new
// siblings. HWND_TOPMOST and HWND_NOTOPMOST act as HWND_TOP for a child.
//
// Painting. Every window clips its children and the siblings above it (the
// WS_CLIPCHILDREN and WS_CLIPSIBLINGS behaviour, always on). A window is
// visible when it and all its ancestors have WS_VISIBLE; a hidden window
// draws nothing and needs no paint. Showing, hiding, moving, resizing,
// re-parenting and z-order changes invalidate what becomes visible: the whole
// of a window that moved on the screen, the newly shown part of the others;
// screen area that no window covers any more is cleared to black at once.
// SWP_NOREDRAW (MoveWindow with bRepaint FALSE) invalidates nothing.
// WM_PAINT comes when no posted message waits, parents before their
// children, lower siblings before higher ones; BeginPaint validates and
// returns a DC clipped to the invalid part of the visible region. A DC from
// GetDC or BeginPaint follows the window: when the window moves, is covered
// or hidden, the DC's origin and clip change with it at once, whichever
// thread draws.
//
// Messages sent by these calls go synchronously to the window's procedure,
// on the window's thread (SendMessageW): WM_SHOWWINDOW before ShowWindow
// changes the visibility; WM_MOVE and then WM_SIZE after SetWindowPos or
// MoveWindow moved or resized the window. No WM_SHOWWINDOW, WM_MOVE or
// WM_SIZE is sent at creation or by SetParent, and SetWindowTextW sends
// nothing.
//
// Input arrives as posted messages (plat::InjectTouch and plat::InjectKey,
// gui/internal/Input.h). A touch goes to the window holding the capture, else
// to the deepest visible and enabled window under the point, as they are when
// the window's thread takes the touch from its queue: WM_LBUTTONDOWN
// and WM_MOUSEMOVE with MK_LBUTTON, WM_LBUTTONUP with 0, the point in that
// window's client coordinates (x and y are signed 16-bit halves of lParam).
// There is no hover: WM_MOUSEMOVE comes only while the finger is down. Keys
// are WM_KEYDOWN and WM_KEYUP for the front top-level window. The cursor
// calls are harmless and move nothing.
//
// FindWindowW looks at the top-level windows of this process and then of the
// other processes of the same device root: each top-level window is listed
// under the device root's system folder while it lives, and the listing of a
// process that died no longer counts. A window of another process comes back
// as a handle that mostly says it exists: IsWindow is FALSE for it and nothing
// can be sent to it, but WM_CLOSE (no parameters) can be posted to it while
// it is listed, for one program to ask another to end; other messages may
// carry pointers and do not cross.
//
// Built-in classes, there from the start as on the device: "button", a push
// button that shows its window text as a caption; a touch released over it
// sends its parent WM_COMMAND (wParam: the control id, BN_CLICKED in the high
// word; lParam: the button).
//
// Every call may be made from any thread. Window procedures are never called
// with a lock of the layer held.
#pragma once

#include "core/Messages.h"
#include "core/Resources.h"
#include "gui/Gdi.h"

// ---- messages ----
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_FONTCHANGE 0x001D
// WM_KEYDOWN and WM_KEYUP: core/Messages.h (the console's keys post them too)
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define BN_CLICKED 0
#define BS_PUSHBUTTON 0x00000000u
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_APP 0x8000

#define MK_LBUTTON 0x0001
#define SIZE_RESTORED 0

#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// ---- styles ----
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_BORDER 0x00800000u
#define WS_TABSTOP 0x00010000u

#define WS_EX_TOPMOST 0x00000008u

#define CW_USEDEFAULT ((int)0x80000000)

// ---- ShowWindow ----
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SW_RESTORE 9

// ---- SetWindowPos ----
#define HWND_TOP ((HWND)(intptr_t)0)
#define HWND_BOTTOM ((HWND)(intptr_t)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u
#define SWP_NOOWNERZORDER 0x0200u
#define SWP_NOSENDCHANGING 0x0400u

// ---- system metrics ----
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// ---- cursors ----
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_WAIT MAKEINTRESOURCEW(32514)

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // always FALSE: nothing is erased for the window
    RECT rcPaint;  // bounds of the invalid part, client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;
typedef PAINTSTRUCT* PPAINTSTRUCT;

extern "C" {

// ---- tree, placement, z-order ----
// Returns whether the window itself had WS_VISIBLE. SW_HIDE hides, every
// other command shows; showing a top-level window with SW_SHOW, SW_SHOWNORMAL
// or SW_RESTORE also brings it to the top of its band.
BOOL ShowWindow(HWND hwnd, int command);
// TRUE when the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
// insertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a
// sibling to place the window under.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
// newParent NULL makes a top-level window. The rectangle keeps its numbers,
// now in the new parent's coordinates. Returns the old parent (NULL for a
// top-level window) or NULL with ERROR_INVALID_PARAMETER when the new parent
// is the window or one of its descendants.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetParent(HWND hwnd);
// The first child with that control id.
HWND GetDlgItem(HWND parent, int id);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Copies at most maxCount - 1 characters and a terminator; returns the
// characters copied.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
// className or windowName may be NULL (matches any); both compare without
// regard to case. Top-level windows only, this process first.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// SM_CXSCREEN, SM_CYSCREEN: the framebuffer's size; 0 for anything else.
int GetSystemMetrics(int index);

// ---- painting ----
// rect NULL: the whole client area. hwnd NULL: every top-level window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT at once to the window and then to each of its descendants
// that needs painting, in paint order.
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The layer's extension for a window whose whole picture often comes back
// unchanged (a page shown again). When it and every visible window in it
// need painting whole, their paints first run without drawing, to learn what
// they would draw (each drawing call with its arguments, the DC's state, the
// font, and which pictures it copies in which version); when that is what
// the window's kept picture was drawn from, the picture is copied back and
// the windows count as painted. Else they paint, and the picture is kept
// when the paint drew what was learnt. A few pictures are kept, the least
// recently used given back. FALSE when the handle is not a window.
BOOL PlatformGui_KeepWindowPicture(HWND hwnd, BOOL keep);
// TRUE for a paint DC of such a pass that paints again what its probe ran: a
// paint that moves state on (an animation's next frame) does it when this is
// FALSE, and draws the state it is in, so that probe and paint draw alike.
BOOL PlatformGui_PaintRepeats(HDC hdc);

// ---- input ----
// Returns the previous capture window.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- cursor ----
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(LPPOINT point);
int ShowCursor(BOOL show);

// ---- rectangles ----
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
// FALSE (and an empty *dest) when they do not overlap.
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Left and top edges inside, right and bottom outside.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL EqualRect(const RECT* a, const RECT* b);
}
