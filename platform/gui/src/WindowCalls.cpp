// Window placement, visibility, z-order, the tree and window texts.
#include "WindowState.h"

#include <algorithm>

using namespace plat;

namespace {

// Carries out the window calls on one tree of nodes guarded by KernelMutex. A call finds its node
// under the lock, works out what will change, and applies changes of place, style or order in a
// callback to ChangeLocked, except where SetParent finds nothing visible to update. Messages are
// sent only after the lock is released, since a window procedure may call back into these
// functions and the mutex is not recursive. A node pointer is therefore good only while the lock
// is held, and later steps go by the handle.
WindowNode* FindOrFail(HWND hwnd) {
    WindowNode* n = NodeLocked(hwnd);
    if (!n) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return n;
}

// These values are positions, not windows, and must not be looked up as handles. HWND_TOP is the
// null handle, so a null insertAfter means the top.
bool IsSpecialInsertAfter(HWND h) {
    return h == HWND_TOP || h == HWND_BOTTOM || h == HWND_TOPMOST || h == HWND_NOTOPMOST;
}

void SetTopmost(WindowNode* n, bool on) {
    if (on)
        n->record->exStyle |= WS_EX_TOPMOST;
    else
        n->record->exStyle &= ~WS_EX_TOPMOST;
}

// Moves a linked window within its siblings.
void Restack(WindowNode* n, HWND insertAfter, WindowNode* after) {
    // Kept so that the window is linked again among the same siblings.
    WindowNode* parent = n->parent;
    UnlinkLocked(n);
    if (after) {
        // A top-level window takes on the topmost bit of the window it is placed under, so that
        // the bit agrees with its new neighbour.
        if (!parent) SetTopmost(n, (after->record->exStyle & WS_EX_TOPMOST) != 0);
        LinkLocked(n, parent, Stack::Top, after);
        return;
    }
    // HWND_TOP leaves the topmost bit as it is, while HWND_BOTTOM clears it. Child windows never
    // have the bit changed here.
    if (!parent) {
        if (insertAfter == HWND_TOPMOST) SetTopmost(n, true);
        if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) SetTopmost(n, false);
    }
    LinkLocked(n, parent, insertAfter == HWND_BOTTOM ? Stack::Bottom : Stack::Top);
}

}  // namespace

extern "C" BOOL ShowWindow(HWND hwnd, int command) {
    bool show = command != SW_HIDE;
    bool wasVisible;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowNode* n = FindOrFail(hwnd);
        if (!n) return FALSE;
        wasVisible = n->HasStyle(WS_VISIBLE);
    }
    // Sent only when the visibility really changes, and before the style bit does.
    if (wasVisible != show) SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    std::lock_guard<std::mutex> lock(KernelMutex());
    // The window procedure may have destroyed the window while the lock was free, so the node is
    // looked up again.
    WindowNode* n = NodeLocked(hwnd);
    if (!n) return wasVisible ? TRUE : FALSE;
    bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE;
    // A visible top-level window that is not in front is raised too: SW_SHOW then sends no
    // WM_SHOWWINDOW but still restacks. Other showing commands leave the order alone.
    bool raise = show && activate && !n->parent && n->linked && Tree().top.front() != n;
    if (n->HasStyle(WS_VISIBLE) != show || raise) {
        ChangeLocked(
            n, true,
            [&] {
                if (show) n->record->style |= WS_VISIBLE;
                else n->record->style &= ~WS_VISIBLE;
                if (raise) Restack(n, HWND_TOP, nullptr);
            },
            !show);
    }
    return wasVisible ? TRUE : FALSE;
}

extern "C" BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    // An unknown handle is simply not visible; unlike the calls using FindOrFail, this sets no
    // error of its own.
    WindowNode* n = NodeLocked(hwnd);
    return n && IsVisibleLocked(n) ? TRUE : FALSE;
}

extern "C" BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    RECT placed;
    bool moved, sized;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowNode* n = FindOrFail(hwnd);
        if (!n) return FALSE;
        RECT r = n->rect;
        placed = r;
        // A move keeps the size, and the size step below works from the moved corner. For a window
        // at (10,10) sized 100x50, a call with 20, 30, -5, 40 gives (20,30,120,80) first and then
        // (20,30,20,70), as a negative width counts as 0.
        if (!(flags & SWP_NOMOVE)) placed = RECT{x, y, x + n->Width(), y + n->Height()};
        if (!(flags & SWP_NOSIZE)) {
            placed.right = placed.left + std::max(width, 0);
            placed.bottom = placed.top + std::max(height, 0);
        }
        // Compared before the change overwrites the node's rectangle; a call that alters nothing
        // sends neither WM_MOVE nor WM_SIZE.
        moved = placed.left != r.left || placed.top != r.top;
        sized = placed.right - placed.left != n->Width() || placed.bottom - placed.top != n->Height();

        bool restack = !(flags & SWP_NOZORDER) && n->linked;
        WindowNode* after = nullptr;
        if (restack && !IsSpecialInsertAfter(insertAfter)) {
            after = NodeLocked(insertAfter);
            // Only a sibling can be placed under; anything else leaves the order alone.
            if (!after || after == n || after->parent != n->parent || !after->linked) restack = false;
        }
        ChangeLocked(n, !(flags & SWP_NOREDRAW), [&] {
            n->rect = placed;
            if (flags & SWP_SHOWWINDOW) n->record->style |= WS_VISIBLE;
            // Applied after the show flag, so hiding wins when both are given.
            if (flags & SWP_HIDEWINDOW) n->record->style &= ~WS_VISIBLE;
            if (restack) Restack(n, insertAfter, after);
        });
    }
    if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(placed.left, placed.top));
    if (sized) SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(placed.right - placed.left, placed.bottom - placed.top));
    return TRUE;
}

extern "C" BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The null handle would mean HWND_TOP; SWP_NOZORDER keeps it from raising the window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : (UINT)SWP_NOREDRAW));
}

extern "C" BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

extern "C" HWND SetParent(HWND hwnd, HWND newParent) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return nullptr;
    WindowNode* np = nullptr;
    if (newParent) {
        np = FindOrFail(newParent);
        if (!np) return nullptr;
        // The walk starts at the new parent itself, so a window can become neither its own child
        // nor a child of its descendant, which would close the tree into a loop.
        for (WindowNode* p = np; p; p = p->parent)
            if (p == n) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
    }
    HWND old = n->record->parent;
    // The recorded parent handle and the tree link change together. Without a new parent the
    // window becomes top-level.
    auto relink = [&] {
        UnlinkLocked(n);
        n->record->parent = newParent;
        LinkLocked(n, np, Stack::Top);
    };
    // A window that shows neither before nor after covers and uncovers
    // nothing (a shared control moved to a page not yet shown): its regions
    // are worked out when it shows.
    const bool showsAfter = n->HasStyle(WS_VISIBLE) && (!np || IsVisibleLocked(np));
    if (!IsVisibleLocked(n) && !showsAfter) {
        relink();
        RefreshDcsLocked();
    } else {
        ChangeLocked(n, true, relink);
    }
    // A top-level window's old parent is null, the same as a failure; the cleared error lets the
    // caller tell them apart.
    SetLastError(ERROR_SUCCESS);
    return old;
}

extern "C" HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return nullptr;
    // Null is also the right answer for a top-level window, so the error is cleared to mark
    // success.
    SetLastError(ERROR_SUCCESS);
    return n->record->parent;
}

extern "C" HWND GetDlgItem(HWND parent, int id) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(parent);
    if (!n) return nullptr;
    // Searches direct children only, and the first in sibling order wins when ids repeat. The cast
    // through INT_PTR extends the sign, so -1 matches an id stored as all one bits.
    for (auto it = n->children.begin(); it != n->children.end(); ++it)
        if ((*it)->record->id == (UINT_PTR)(INT_PTR)id) return (*it)->hwnd;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

extern "C" BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return FALSE;
    *rect = ScreenRectLocked(n);
    return TRUE;
}

extern "C" BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return FALSE;
    *rect = RECT{0, 0, n->Width(), n->Height()};
    return TRUE;
}

extern "C" BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return FALSE;
    // The origin is added here and subtracted in ScreenToClient, so the two calls undo each other
    // while the window stays put.
    POINT o = OriginLocked(n);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

extern "C" BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n) return FALSE;
    POINT o = OriginLocked(n);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

extern "C" BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    std::wstring className, title;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowNode* n = FindOrFail(hwnd);
        if (!n) return FALSE;
        n->text = text ? text : L"";
        // Both strings are copied under the lock because UpdatePresence runs after it is released.
        className = n->record->wndClass->name;
        title = n->text;
    }
    UpdatePresence(hwnd, className, title);
    return TRUE;
}

extern "C" int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    if (!n || !buffer || maxCount <= 0) return 0;
    // maxCount includes the terminator: "Settings" with a maxCount of 4 gives "Set" and returns 3.
    // A return of 0 can mean an empty text as well as a failure.
    int count = (int)std::min<size_t>(n->text.size(), (size_t)maxCount - 1);
    std::copy_n(n->text.begin(), count, buffer);
    buffer[count] = L'\0';
    return count;
}

extern "C" int GetWindowTextLengthW(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = FindOrFail(hwnd);
    return n ? (int)n->text.size() : 0;
}

extern "C" HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        // The program's own top-level windows come first, in stacking order; a null name matches
        // any window. Foreign windows are asked for only when none fits, with the lock released.
        for (WindowNode* t : Tree().top) {
            if (className && !NamesEqual(t->record->wndClass->name, className)) continue;
            if (windowName && !NamesEqual(t->text, windowName)) continue;
            return t->hwnd;
        }
    }
    return FindForeignWindow(className, windowName);
}

extern "C" int GetSystemMetrics(int index) {
    SIZE s = ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
        return s.cx;
    case SM_CYSCREEN:
        return s.cy;
    default:
        return 0;
    }
}
