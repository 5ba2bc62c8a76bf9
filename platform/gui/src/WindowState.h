// The window tree behind gui/Windows.h (private to the GUI library).
//
// Lock order: KernelMutex() first, then GdiMutex(); nothing else is taken
// under either, and no window procedure is called while one is held. The
// whole tree (nodes, z-order, rectangles, invalid regions, capture) lives
// under KernelMutex(), the lock under which core keeps the window records and
// the queues, so that the paint hook answers from a consistent tree without a
// second lock. The DCs of windows are GDI objects: their origin and clip are
// rewritten under GdiMutex() while KernelMutex() is held, so a drawing call
// on any thread sees either the old placement or the new one, never a mix.
// ScreenSize() takes GdiMutex(): call it before taking GdiMutex(), never under it.
#pragma once

#include "core/Text.h"
#include "core/internal/Kernel.h"
#include "core/internal/WindowRecords.h"
#include "gui/Windows.h"
#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {

struct WindowDc {
    HDC hdc;
    bool paint;  // from BeginPaint: also clipped to paintRegion
    Region paintRegion;  // client coordinates
};

// A window's last whole composition with the key of what drew it
// (WindowPaint.cpp).
struct KeptPicture {
    uint64_t key = 0;
    Region area;                      // screen coordinates: what the window and its subtree showed
    std::shared_ptr<Surface> pixels;  // the area's bounds, in the framebuffer's format
    uint64_t lastUse = 0;
};

class WindowNode : public WindowExtension {
public:
    HWND hwnd = nullptr;
    WindowRecord* record = nullptr;  // owns this node
    WindowNode* parent = nullptr;
    std::vector<WindowNode*> children;  // z-order, top first
    bool linked = false;  // on the screen's tree (message-only and orphaned windows are not)
    RECT rect{};  // parent's client coordinates; screen coordinates for a top-level window
    std::wstring text;
    Region invalid;  // client coordinates; non-empty only while the window is visible
    std::vector<WindowDc> dcs;
    bool keepsPicture = false;  // PlatformGui_KeepWindowPicture
    std::unique_ptr<KeptPicture> kept;

    bool HasStyle(DWORD bits) const { return (record->style & bits) != 0; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

struct WindowTree {
    std::unordered_map<HWND, WindowNode*> nodes;
    std::vector<WindowNode*> top;  // top-level windows, top first; top-most ones before the others
    std::unordered_map<DWORD, int> pendingPaint;  // windows with an invalid region, by owner thread
    std::unordered_set<WindowNode*> withDcs;  // windows that handed out DCs
    HWND capture = nullptr;
    bool pressed = false;  // a touch is down
    POINT cursor{0, 0};
    HCURSOR cursorShape = nullptr;
    int cursorShown = 0;
    // Grows with every change of placement, visibility or invalid regions:
    // a kept-picture pass knows whether its plan still holds.
    uint64_t changes = 0;
    uint64_t keptClock = 0;  // last-use stamps of kept pictures
};

// ---- all of these expect KernelMutex() held ----
WindowTree& Tree();
WindowNode* NodeLocked(HWND hwnd);
RECT ScreenBoundsLocked();
bool IsVisibleLocked(const WindowNode* n);
// Screen position of the client area's (0, 0).
POINT OriginLocked(const WindowNode* n);
RECT ScreenRectLocked(const WindowNode* n);
// What of the window shows on the screen, in screen coordinates.
Region VisibleRegionLocked(const WindowNode* n, const RECT& screen);
// What of the window's client area other windows cover, given what of it
// shows: its children and siblings above (and what its ancestors cut off).
// `screen`: ScreenBoundsLocked(), taken before GdiMutex().
Region CoveredRegionLocked(const WindowNode* n, const Region& visible, const RECT& screen);
// Adds the part of `screenRegion` to the window's invalid region.
void AddInvalidLocked(WindowNode* n, const Region& screenRegion);
void ClearInvalidLocked(WindowNode* n);
void SetInvalidLocked(WindowNode* n, Region clientRegion);
// Runs `mutate` (which changes placement, visibility, z-order or the tree
// around `subject`) and repaints what changed: see gui/Windows.h. redraw
// false skips the invalidation and the clearing of the uncovered screen.
// endsHidden: the caller knows that `subject` is not visible afterwards, so
// that nothing of its subtree needs its old visible region (a hide).
void ChangeLocked(WindowNode* subject, bool redraw, const std::function<void()>& mutate, bool endsHidden = false);

enum class Stack { Top, Bottom };
// Puts an unlinked window into the children of `parent` (NULL: the top-level
// windows) at the top or the bottom of its band, or right under the sibling
// `under` when one is given.
void LinkLocked(WindowNode* n, WindowNode* parent, Stack where, WindowNode* under = nullptr);
void UnlinkLocked(WindowNode* n);
// Rewrites origin and clip of every DC handed out for a window.
void RefreshDcsLocked();
// The first window, in paint order, that needs painting: of thread `thread`
// (0: any) within `root`'s subtree (NULL: everywhere), skipping `skip`.
WindowNode* NextToPaintLocked(DWORD thread, WindowNode* root, const std::vector<HWND>* skip);
// Deepest visible, enabled window under a screen point.
WindowNode* HitTestLocked(POINT p);
// The window a touch at a screen point reaches now: the capture, else the
// window under it; with the point in its client coordinates. False: none.
bool PointerTargetLocked(POINT screen, HWND* target, POINT* client);

// ---- outside any lock ----
// The listing of top-level windows for other processes: made when the window
// is, rewritten when its text changes (only while listed), removed with it.
void PublishPresence(HWND hwnd, const std::wstring& className, const std::wstring& title);
void UpdatePresence(HWND hwnd, const std::wstring& className, const std::wstring& title);
void WithdrawPresence(HWND hwnd);
// Looks for a window of another process; returns a handle standing for it, or NULL.
HWND FindForeignWindow(LPCWSTR className, LPCWSTR windowName);
// PostMessageW's way to such a window (WindowSystemHooks::postForeign): true
// when the window is still listed and the message, one that may cross
// processes, was sent to its process.
bool PostForeignWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The class library attaches its window object while the window is made, and
// drops the wrapper FromHandle made for a window when it goes.
void AfxWindowCreated(WindowRecord& w);
void AfxWindowDestroyed(HWND hwnd);

// Class names and window titles compare without regard to case.
inline bool NamesEqual(const std::wstring& a, LPCWSTR b) {
    size_t len = wcslen(b);
    if (a.size() != len) return false;
    for (size_t i = 0; i < len; ++i)
        if (CharToLower(a[i]) != CharToLower(b[i])) return false;
    return true;
}

inline Region IntersectRegions(const Region& a, const Region& b) {
    Region out;
    for (const RECT& ra : a.Rects())
        for (const RECT& rb : b.Rects()) {
            RECT i = RectIntersect(ra, rb);
            if (!RectEmpty(i)) out.Union(i);
        }
    return out;
}

inline void SubtractRegion(Region& a, const Region& b) {
    for (const RECT& r : b.Rects()) a.Subtract(r);
}

inline bool SameRegion(const Region& a, const Region& b) {
    return a.Rects().size() == b.Rects().size() &&
           std::equal(a.Rects().begin(), a.Rects().end(), b.Rects().begin(), [](const RECT& x, const RECT& y) {
               return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
           });
}

// For a WM_PAINT of `hwnd` (DispatchMessageW's hook, UpdateWindow): when the window keeps its
// picture and it and its subtree need painting whole, paints them in one
// pass (the kept picture copied back, or each window painted) and returns
// true; false leaves the paint to the window.
bool PaintKeptPicture(HWND hwnd);

}  // namespace plat
