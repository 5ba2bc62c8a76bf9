// Window records, and the hooks through which the visible window system
// (platform/gui) extends the message targets of core/Messages.h.
//
// Core keeps one record per window: owner thread, class, procedure, user
// data, parent, styles, and an extension that the window system owns (its
// geometry, visibility, invalid region ...). The window system learns of
// every window created and destroyed through WindowSystemHooks, answers the
// queues' question "does a window of this thread need painting?", and handles
// the messages DefWindowProcW leaves to it. Without hooks, windows are plain
// message targets.
#pragma once

#include "core/Messages.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

// The window system's own data for one window; destroyed with the record.
class WindowExtension {
public:
    virtual ~WindowExtension() = default;
};

struct WindowClassRecord {
    std::wstring name;      // as registered
    std::wstring menuName;  // empty when none was given
    WNDCLASSW wc{};         // lpszClassName and lpszMenuName point at the strings above
};

struct WindowRecord {
    // Fixed once the record is published.
    HWND hwnd = nullptr;
    DWORD thread = 0;  // the owner: its queue gets the window's messages
    std::shared_ptr<const WindowClassRecord> wndClass;
    bool messageOnly = false;  // created with parent HWND_MESSAGE
    HINSTANCE instance = nullptr;
    UINT_PTR id = 0;  // the hMenu of CreateWindowExW: a child window's id

    // Read and written under KernelMutex().
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    HWND parent = nullptr;  // NULL for top-level and message-only windows
    DWORD style = 0;
    DWORD exStyle = 0;
    bool destroying = false;  // DestroyWindow has begun

    // Set by the window system in its `created` hook, before anyone else can
    // know the handle; the pointer stays fixed, the contents are the window
    // system's to guard.
    std::unique_ptr<WindowExtension> extension;
};

// The live window, or null. The record stays valid while the pointer is held,
// but the window may be destroyed meanwhile (IsWindow answers that).
std::shared_ptr<WindowRecord> WindowFind(HWND hwnd);
// Under KernelMutex(): the same without taking the lock.
WindowRecord* WindowFindLocked(HWND hwnd);
// Under KernelMutex(): live windows whose parent is `parent`, oldest first.
std::vector<HWND> WindowChildrenLocked(HWND parent);

struct WindowSystemHooks {
    // On the creating thread, without the kernel lock, after the record is in
    // the table and before WM_CREATE. Returning false fails CreateWindowExW
    // (the record is dropped without `destroyed`).
    bool (*created)(WindowRecord& window, const CREATESTRUCTW& create) = nullptr;
    // Without the kernel lock, just before the handle becomes invalid: after
    // WM_NCDESTROY, or without any message when the owner thread has ended.
    void (*destroyed)(WindowRecord& window) = nullptr;
    // Asked first by DefWindowProcW; true when it handled the message.
    bool (*defWindowProc)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = nullptr;
    // Under KernelMutex(), by a thread reading its own queue, only when no
    // posted message it accepts waits and no quit is pending. hwndFilter is
    // NULL (any window of the thread) or one window. Fills msg (hwnd, WM_PAINT)
    // and returns true when such a window needs painting. Must not block;
    // whatever changes its answer calls KernelNotify() afterwards so that
    // waiting threads ask again. WM_PAINT is never removed from the queue: it
    // comes until the window system stops answering true.
    bool (*paintPending)(DWORD threadId, HWND hwndFilter, MSG* msg) = nullptr;
    // Without any lock, by a thread in GetMessageW that found nothing to
    // return (painting done) and is about to wait: once per call, the idle
    // point of its loop, where the display presents what was drawn.
    void (*idle)() = nullptr;
    // Under KernelMutex(), by a thread whose reader has reached a touch in its
    // queue (PostPointerLocked): the window that takes a touch at this screen
    // point now, and the point in its client coordinates; false when none does.
    bool (*pointerTarget)(POINT screen, HWND* target, POINT* client) = nullptr;
    // Without any lock, by DispatchMessageW on the window's thread, for a
    // WM_PAINT: true when the window system painted the window itself (and
    // the procedure is not called).
    bool (*paint)(HWND hwnd) = nullptr;
    // Without any lock, by PostMessageW for a handle that names no window of
    // this process: true when it stands for a window of another process of
    // the device and the message went to it.
    bool (*postForeign)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};

// Installs the hooks (the structure must outlive every window); null removes them.
void SetWindowSystemHooks(const WindowSystemHooks* hooks);

// Under KernelMutex(): wakes the reader of that thread's queue so that it asks
// paintPending again. Nothing happens when the thread has no queue.
void WindowSystemWakeThreadLocked(DWORD threadId);

// Under KernelMutex(): posts a touch (WM_LBUTTONDOWN, WM_MOUSEMOVE or
// WM_LBUTTONUP with `keys`) at a screen point to a thread's queue, in turn
// with its posted messages, as a device's input thread posts raw input. Its
// window is chosen (pointerTarget) when the thread's reader reaches it, so a
// touch that follows a posted page switch goes to the new page; a window of
// another thread passes it on to that thread's queue. FALSE when the thread
// has no queue.
BOOL PostPointerLocked(DWORD threadId, UINT message, WPARAM keys, POINT screen);

}  // namespace plat
