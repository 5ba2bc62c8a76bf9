// Message queues, timers and windows as message targets.
//
// Every thread has one message queue: a thread made by CreateThread from the
// moment CreateThread returns, any other thread from its first call here. The
// queue goes when its thread ends; posting to a thread without a queue fails
// with ERROR_INVALID_THREAD_ID.
//
// A thread reading its queue (GetMessageW, PeekMessageW) gets, in this order:
//   1. messages sent to its windows by other threads (SendMessageW): handled
//      on the spot by calling the window procedure, never returned;
//   2. posted messages, first in first out (a WM_QUIT posted with
//      PostThreadMessageW is one of them);
//   3. the quit request of PostQuitMessage (GetMessageW returns 0);
//   4. WM_PAINT, when the window system says one of the thread's windows
//      needs painting;
//   5. WM_TIMER, last. A timer has at most one WM_TIMER pending. Timers are
//      fixed-rate: the n-th expiry is due at the time the timer was set plus n
//      periods, however late the previous one was handled; expiries missed
//      while the thread was busy are dropped, not queued.
//
// Windows here are message targets: a window belongs to the thread that
// created it, its posted messages and timers go through that thread's queue,
// and a message sent to it from another thread waits until that thread
// handles it. A thread waiting in SendMessageW handles the messages sent to
// its own windows meanwhile, so two threads sending to each other do not
// deadlock. The visible window system (platform/gui) builds on the same
// window records. Window handles are not kernel HANDLEs; their values are
// never reused.
//
// Every wait runs on the layer's clock (core/Time.h, core/TestClock.h).
#pragma once

#include "core/Types.h"

#define CALLBACK

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*TIMERPROC)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

struct HICON__;
typedef HICON__* HICON;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HMENU__;
typedef HMENU__* HMENU;

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_PAINT 0x000F
#define WM_QUIT 0x0012
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100  // from the window system's key input and the console's keys (device/Corvix.h)
#define WM_KEYUP 0x0101
#define WM_TIMER 0x0113
#define WM_USER 0x0400

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_ALLINPUT 0x04FF

// Parent of a message-only window: never shown, only a target for messages.
#define HWND_MESSAGE ((HWND)(intptr_t)-3)
// PostMessageW to every top-level window of the process.
#define HWND_BROADCAST ((HWND)(intptr_t)0xFFFF)

// Window data. User data is pointer-sized: store pointers with the Ptr calls;
// GetWindowLongW/SetWindowLongW see its low 32 bits. The window procedure has
// no 32-bit form.
#define GWL_USERDATA (-21)
#define GWLP_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWL_ID (-12)  // a child window's control id (the hMenu of CreateWindowExW); read only

#define USER_TIMER_MINIMUM 0x0000000Au
#define USER_TIMER_MAXIMUM 0x7FFFFFFFu

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
typedef WNDCLASSW* LPWNDCLASSW;
typedef WNDCLASSW* PWNDCLASSW;

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;

extern "C" {
// ---- queues ----
// Returns 0 for WM_QUIT, -1 (ERROR_INVALID_WINDOW_HANDLE) when hwnd is neither
// NULL, (HWND)-1 (thread messages only) nor a window, else nonzero. A range of
// 0, 0 takes every message; WM_QUIT is returned whatever the filter.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits until one of the handles is signalled (WAIT_OBJECT_0 + its index),
// something is to be read from the calling thread's queue (WAIT_OBJECT_0 +
// count: a sent or posted message, a paint, a timer due), or the time runs
// out (WAIT_TIMEOUT). Its queue empty, the thread is at its idle point first,
// as in GetMessageW. Any input wakes it (wakeMask QS_ALLINPUT); waiting for
// every handle (waitAll) is not supported (ERROR_INVALID_PARAMETER).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the calling thread's queue: WM_QUIT (wParam = exitCode) comes once no
// posted message waits.
void PostQuitMessage(int exitCode);
// Returns FALSE: no character messages are made.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; a WM_TIMER whose lParam is the
// TIMERPROC of a live timer calls that instead (also without a window).
LRESULT DispatchMessageW(const MSG* msg);

// ---- timers ----
// hwnd NULL: a thread timer of the calling thread; the layer chooses a new id
// unless idEvent names a live thread timer of this thread, which then
// restarts. With a window: the id is the caller's, WM_TIMER goes to the
// window's thread with msg.hwnd set, and setting an id again restarts it.
// Periods below USER_TIMER_MINIMUM are raised to it. Returns the id (for a
// window timer with id 0, 1), 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerProc);
// hwnd NULL: only a thread timer of the calling thread.
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

// ---- windows as message targets ----
// Class names compare without regard to case; registering a name twice fails
// with ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassW(const WNDCLASSW* wndClass);
// Sends WM_CREATE (lParam: the CREATESTRUCTW); a result of -1 destroys the
// window and returns NULL. Parent HWND_MESSAGE makes a message-only window.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Only the window's own thread may destroy it. Sends WM_DESTROY, destroys the
// children, sends WM_NCDESTROY; then the handle is invalid, the window's
// timers are gone and senders waiting on it get 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window's thread id; *processId (when given) gets the process id.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// hwnd NULL posts a thread message to the calling thread; HWND_BROADCAST
// posts to every top-level window of the process (message-only windows and
// children excluded). A window of another process of the device (found by
// FindWindowW) takes only WM_CLOSE (gui/Windows.h).
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// On the window's thread: calls the procedure. From another thread: waits
// until that thread has handled it, handling messages sent to this thread
// meanwhile; returns 0 when the window goes or its thread ends first.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}
