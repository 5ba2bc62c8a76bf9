// The window tree: placement, visible regions, invalidation, the hooks that
// join the window system to core's window records, and their installation
// when the GUI library loads.
#include "WindowState.h"
#include "core/Sync.h"
#include "gui/internal/Display.h"
#include "gui/internal/TextTrace.h"
#include "gui/internal/TouchCalibration.h"
#include "gui/internal/WindowSystem.h"

#include <algorithm>

namespace plat {

namespace {

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Shifts a rectangle from its parent's coordinates into screen coordinates when `by` is the
// parent's screen origin: {10,20,60,40} moved by (100,50) becomes {110,70,160,90}.
RECT Moved(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

bool IsTopmost(const WindowNode* n) { return (n->record->exStyle & WS_EX_TOPMOST) != 0; }

bool Enabled(const WindowNode* n) { return !n->HasStyle(WS_DISABLED); }

// The flag is stored on each node of the subtree, so IsVisibleLocked can test a window's own
// `linked` without asking its ancestors. Changing it on one node alone would break that.
void SetLinked(WindowNode* n, bool linked) {
    n->linked = linked;
    for (WindowNode* c : n->children) SetLinked(c, linked);
}

void Subtree(WindowNode* n, std::vector<WindowNode*>& out) {
    out.push_back(n);
    for (WindowNode* c : n->children) Subtree(c, out);
}

// Fills black what of `area` no visible top-level window covers: the screen
// behind every window.
void ClearUncoveredLocked(const RECT& area, const RECT& screen) {
    // Subtracting the top-level rectangles is enough: they are already in screen coordinates, and
    // VisibleRegionLocked clips children to their parents, so no child can cover more.
    Region bare(RectIntersect(area, screen));
    for (WindowNode* t : Tree().top)
        if (t->HasStyle(WS_VISIBLE)) bare.Subtract(t->rect);
    if (bare.IsEmpty()) return;
    // The GDI mutex is taken while the kernel mutex is already held, the same order as in
    // OnDestroyed and ProvideWindowDc. Taking them the other way round elsewhere could deadlock.
    std::lock_guard<std::mutex> gdi(GdiMutex());
    std::shared_ptr<Surface> fb = ScreenSurfaceLocked();
    uint32_t black = fb->Encode(0);
    for (const RECT& r : bare.Rects()) {
        RECT c = RectIntersect(r, fb->Bounds());
        for (int y = c.top; y < c.bottom; ++y) fb->FillSpan(c.left, y, c.right - c.left, black);
        if (!RectEmpty(c)) fb->Touch(c);
    }
    if (TextTraceOn()) TracePaintedLocked(*fb, bare, nullptr);
}

}  // namespace

WindowTree& Tree() {
    static WindowTree* tree = new WindowTree;  // never destroyed: threads may outlive statics
    return *tree;
}

WindowNode* NodeLocked(HWND hwnd) {
    auto& nodes = Tree().nodes;
    auto it = nodes.find(hwnd);
    return it == nodes.end() ? nullptr : it->second;
}

RECT ScreenBoundsLocked() {
    SIZE s = ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
}

// A window keeps its own WS_VISIBLE while an ancestor is hidden, so the whole chain is tested.
// Message-only windows fail at once, since OnCreated never links them.
bool IsVisibleLocked(const WindowNode* n) {
    if (!n->linked) return false;
    for (const WindowNode* m = n; m; m = m->parent)
        if (!m->HasStyle(WS_VISIBLE)) return false;
    return true;
}

// Each rect is relative to the parent, so the origin is the sum up the chain: a child at (10,20)
// in a top-level window at (100,50) starts at (110,70).
POINT OriginLocked(const WindowNode* n) {
    POINT o{0, 0};
    for (const WindowNode* m = n; m; m = m->parent) {
        o.x += m->rect.left;
        o.y += m->rect.top;
    }
    return o;
}

RECT ScreenRectLocked(const WindowNode* n) {
    POINT o = OriginLocked(n);
    return RECT{o.x, o.y, o.x + n->Width(), o.y + n->Height()};
}

// Works out, in screen coordinates, the pixels that belong to this window alone: its rectangle
// clipped by the ancestors, less the higher siblings at each level and less its own visible
// children. `screen` may be a smaller rectangle than the display; ChangeLocked passes the
// subject's old place to limit the work.
Region VisibleRegionLocked(const WindowNode* n, const RECT& screen) {
    if (!IsVisibleLocked(n)) return Region();
    std::vector<const WindowNode*> chain;  // top-level window first
    for (const WindowNode* m = n; m; m = m->parent) chain.push_back(m);
    std::reverse(chain.begin(), chain.end());

    // Clip to every ancestor's client area and the screen.
    RECT r = screen;
    POINT parentOrigin{0, 0};
    std::vector<POINT> origins;  // of each level's parent
    for (const WindowNode* m : chain) {
        origins.push_back(parentOrigin);
        RECT mine = Moved(m->rect, parentOrigin);
        r = RectIntersect(r, mine);
        // After the last round this is the window's own origin, which is what places its children
        // in the final subtraction. `origins[i]` keeps the parent's origin instead, the space in
        // which the siblings at level i are measured.
        parentOrigin = POINT{mine.left, mine.top};
    }
    Region vis(r);
    if (vis.IsEmpty()) return vis;
    // Siblings above each level, then the window's own children.
    for (size_t i = 0; i < chain.size(); ++i) {
        const WindowNode* m = chain[i];
        const std::vector<WindowNode*>& siblings = m->parent ? m->parent->children : Tree().top;
        for (const WindowNode* s : siblings) {
            // Lists run from the highest window to the lowest, so whatever follows this one lies
            // beneath it and hides nothing.
            if (s == m) break;
            if (s->HasStyle(WS_VISIBLE)) vis.Subtract(Moved(s->rect, origins[i]));
        }
        if (vis.IsEmpty()) return vis;
    }
    for (const WindowNode* c : n->children)
        if (c->HasStyle(WS_VISIBLE)) vis.Subtract(Moved(c->rect, parentOrigin));
    return vis;
}

// The on-screen part of the window's rectangle that it can't draw to. Areas under its own children
// count as covered, and so do parts cut off by an ancestor.
Region CoveredRegionLocked(const WindowNode* n, const Region& visible, const RECT& screen) {
    Region covered(RectIntersect(ScreenRectLocked(n), screen));
    SubtractRegion(covered, visible);
    return covered;
}

// Keeps `pendingPaint` equal to the number of windows per thread with a non-empty invalid region,
// which OnPaintPending relies on. The count moves only when a window turns from empty to non-empty
// or back: a second rectangle added to an invalid window leaves it as it was. Assigning `invalid`
// directly would upset the count.
void SetInvalidLocked(WindowNode* n, Region clientRegion) {
    bool was = !n->invalid.IsEmpty();
    n->invalid = std::move(clientRegion);
    bool now = !n->invalid.IsEmpty();
    if (was == now) return;
    DWORD thread = n->record->thread;
    int& pending = Tree().pendingPaint[thread];
    pending += now ? 1 : -1;
    // The owner finds the paint when it next looks at its queue. A thread
    // that invalidates its own window is not waiting; waking it would wake
    // the threads that wait on anything too, a system call per window shown.
    if (now && thread != GetCurrentThreadId()) WindowSystemWakeThreadLocked(thread);
}

void AddInvalidLocked(WindowNode* n, const Region& screenRegion) {
    if (screenRegion.IsEmpty()) return;
    ++Tree().changes;
    POINT o = OriginLocked(n);
    Region r = n->invalid;
    // Invalid regions are stored in client coordinates so that they stay right when the window
    // moves. With the origin at (110,70), the screen rectangle {120,80,130,90} is stored as
    // {10,10,20,20}.
    for (const RECT& s : screenRegion.Rects()) r.Union(RECT{s.left - o.x, s.top - o.y, s.right - o.x, s.bottom - o.y});
    SetInvalidLocked(n, std::move(r));
}

void ClearInvalidLocked(WindowNode* n) {
    if (!n->invalid.IsEmpty()) SetInvalidLocked(n, Region());
}

// `under` takes precedence over `where`: the window goes directly below it, or to the end of the
// list if it isn't there. In that case the top-most band isn't consulted.
void LinkLocked(WindowNode* n, WindowNode* parent, Stack where, WindowNode* under) {
    n->parent = parent;
    std::vector<WindowNode*>& list = parent ? parent->children : Tree().top;
    auto at = where == Stack::Top ? list.begin() : list.end();
    if (under) {
        at = std::find(list.begin(), list.end(), under);
        if (at != list.end()) ++at;
    } else if (!parent) {
        // Top-level windows keep their band: top-most ones above the others.
        auto firstPlain = std::find_if(list.begin(), list.end(), [](WindowNode* t) { return !IsTopmost(t); });
        if (IsTopmost(n))
            at = where == Stack::Top ? list.begin() : firstPlain;
        else
            at = where == Stack::Top ? firstPlain : list.end();
    }
    list.insert(at, n);
    // A child takes over its parent's state, so a subtree built under an unlinked parent stays off
    // the screen until that parent is linked.
    SetLinked(n, parent ? parent->linked : true);
}

// The node keeps its children, which become unlinked with it. Invalid regions aren't touched here;
// ChangeLocked drops them after the mutation.
void UnlinkLocked(WindowNode* n) {
    std::vector<WindowNode*>& list = n->parent ? n->parent->children : Tree().top;
    std::erase(list, n);
    n->parent = nullptr;
    SetLinked(n, false);
}

// Wraps a change of place, order or visibility: it records visible regions, runs `mutate`, then
// invalidates what each window gained. Without `redraw` nothing is invalidated, but hidden windows
// still lose their pending paints and device contexts are still refreshed. `mutate` runs with the
// caller's lock held, so it must not take the kernel mutex.
void ChangeLocked(WindowNode* subject, bool redraw, const std::function<void()>& mutate, bool endsHidden) {
    ++Tree().changes;
    struct Before {
        WindowNode* n;
        Region vis;
        POINT origin;
        bool inSubtree;
    };
    RECT screen = ScreenBoundsLocked();
    std::vector<Before> before;
    std::vector<WindowNode*> subtree;
    // The list is taken before the mutation, so that windows unlinked by it are still reached by
    // the clean-up at the end.
    Subtree(subject, subtree);
    // A subtree that ends hidden gains nothing: its old regions are not needed.
    for (WindowNode* n : subtree)
        before.push_back(Before{n, endsHidden ? Region() : VisibleRegionLocked(n, screen), OriginLocked(n), true});

    // Only windows under the subject's old place can gain anything: where it
    // arrives it covers, it uncovers nothing. So their regions, before and
    // after, are worked out within that place alone.
    RECT oldRect = IsVisibleLocked(subject) ? RectIntersect(ScreenRectLocked(subject), screen) : RECT{0, 0, 0, 0};
    if (redraw && !RectEmpty(oldRect)) {
        std::function<void(const std::vector<WindowNode*>&, POINT)> collect = [&](const std::vector<WindowNode*>& list,
                                                                                   POINT origin) {
            for (WindowNode* n : list) {
                // The subject's subtree is already in `before`, measured against the whole screen;
                // collecting it again would handle it twice.
                if (n == subject || !n->HasStyle(WS_VISIBLE)) continue;
                RECT r = Moved(n->rect, origin);
                // Children can't show outside their parent, so a window that misses the old place
                // rules out its whole branch.
                if (RectEmpty(RectIntersect(r, oldRect))) continue;
                before.push_back(Before{n, VisibleRegionLocked(n, oldRect), POINT{r.left, r.top}, false});
                collect(n->children, POINT{r.left, r.top});
            }
        };
        collect(Tree().top, POINT{0, 0});
    }

    mutate();

    if (redraw) {
        for (Before& b : before) {
            // The same clip as in the first measurement must be used; otherwise the difference
            // would contain area that was visible all along.
            Region now = VisibleRegionLocked(b.n, b.inSubtree ? screen : oldRect);
            // A window that stayed put needs only its new pixels: widened from 100 to 120, it
            // repaints columns 100 to 119. After a move the old pixels show the wrong part of the
            // content, so the whole visible region is invalidated, even where old and new places
            // overlap.
            bool moved = b.inSubtree && !SamePoint(OriginLocked(b.n), b.origin);
            if (!moved) SubtractRegion(now, b.vis);
            AddInvalidLocked(b.n, now);
        }
        if (!RectEmpty(oldRect)) ClearUncoveredLocked(oldRect, screen);
    }
    // A hidden window must not count as waiting for paint. Nothing is lost by clearing it: when it
    // is shown again its earlier region is empty, so all that becomes visible is invalidated.
    for (WindowNode* n : subtree)
        if (!IsVisibleLocked(n)) ClearInvalidLocked(n);
    RefreshDcsLocked();
}

// Brings the origin, clip and target surface of the open window contexts up to date with the tree.
// Without this, a context obtained before a move would go on drawing at the old place.
void RefreshDcsLocked() {
    WindowTree& t = Tree();
    if (t.withDcs.empty()) return;
    RECT screen = ScreenBoundsLocked();
    struct Placement {
        WindowNode* n;
        POINT origin;
        Region vis;
    };
    // A separate list is needed because the loop below erases from `withDcs` while it runs.
    std::vector<Placement> placements;
    for (WindowNode* n : t.withDcs) placements.push_back(Placement{n, OriginLocked(n), VisibleRegionLocked(n, screen)});

    std::lock_guard<std::mutex> gdi(GdiMutex());
    std::shared_ptr<Surface> fb = ScreenSurfaceLocked();
    for (Placement& p : placements) {
        std::erase_if(p.n->dcs, [&](WindowDc& d) {
            std::shared_ptr<GdiDc> dc = DcLocked(d.hdc);
            if (!dc || dc->_dcKind != DcKind::Window) return true;  // released meanwhile
            Region clip = p.vis;
            Region paint;
            if (d.paint) {
                paint = d.paintRegion;
                // The paint area is kept in client coordinates, so it is shifted by the present
                // origin and follows a window that moves between BeginPaint and EndPaint.
                paint.Offset(p.origin.x, p.origin.y);
                clip = IntersectRegions(p.vis, paint);
            }
            // Moved or uncovered while a kept-picture pass paints it: the key
            // holds the placement it began with.
            if (dc->_key && (!SamePoint(dc->_origin, p.origin) || !SameRegion(dc->_clip, clip))) dc->_key->Unkeyable();
            dc->_screen = fb;
            dc->_origin = p.origin;
            dc->_hasClip = true;
            dc->_clip = std::move(clip);
            if (TextTraceOn()) {
                // A paint's: only what is covered of the area it is for (BeginPaint).
                dc->_covered = CoveredRegionLocked(p.n, p.vis, screen);
                if (d.paint) dc->_covered = IntersectRegions(dc->_covered, paint);
            }
            return false;
        });
        if (p.n->dcs.empty()) t.withDcs.erase(p.n);
    }
}

// Finds the next window with an invalid region, within `root` or the whole tree. A `thread` of 0
// accepts windows of all threads, and handles in `skip` are passed over, though their children are
// still searched.
WindowNode* NextToPaintLocked(DWORD thread, WindowNode* root, const std::vector<HWND>* skip) {
    auto wanted = [&](WindowNode* n) {
        if (n->invalid.IsEmpty() || (thread && n->record->thread != thread)) return false;
        return !skip || std::find(skip->begin(), skip->end(), n->hwnd) == skip->end();
    };
    // Parents before children, lower siblings before higher ones.
    std::function<WindowNode*(const std::vector<WindowNode*>&)> walk = [&](const std::vector<WindowNode*>& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            WindowNode* n = *it;
            if (!n->HasStyle(WS_VISIBLE)) continue;
            if (wanted(n)) return n;
            if (WindowNode* found = walk(n->children)) return found;
        }
        return (WindowNode*)nullptr;
    };
    if (!root) return walk(Tree().top);
    // The walk tests visibility from the root's children downwards, so the root's own ancestors
    // have to be checked here.
    if (!IsVisibleLocked(root)) return nullptr;
    if (wanted(root)) return root;
    return walk(root->children);
}

// Descends from the highest top-level window under the point to the deepest enabled child. A touch
// at (130,90) on a window at (100,50) becomes (30,40), and (20,20) inside a child at (10,20).
WindowNode* HitTestLocked(POINT p) {
    for (WindowNode* t : Tree().top) {
        if (!t->HasStyle(WS_VISIBLE) || !PtInRect(&t->rect, p)) continue;
        // A disabled top-level window swallows the touch; it doesn't fall through to the windows
        // behind.
        if (!Enabled(t)) return nullptr;
        WindowNode* n = t;
        POINT local{p.x - t->rect.left, p.y - t->rect.top};
        for (;;) {
            WindowNode* next = nullptr;
            for (WindowNode* c : n->children)
                if (c->HasStyle(WS_VISIBLE) && PtInRect(&c->rect, local)) {
                    next = c;
                    break;
                }
            // A disabled child keeps the touch from its siblings below; its parent takes it.
            if (!next || !Enabled(next)) return n;
            local.x -= next->rect.left;
            local.y -= next->rect.top;
            n = next;
        }
    }
    return nullptr;
}

// Takes the kernel mutex, which isn't recursive, so it must not be called with that lock held.
// Child windows aren't reported.
std::vector<HWND> WindowsOwnedBy(DWORD threadId) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    std::vector<HWND> out;
    for (WindowNode* t : Tree().top)
        if (t->record->thread == threadId) out.push_back(t->hwnd);
    // Message-only windows are never linked into `top`, so they are found through the handle map.
    for (auto& [hwnd, n] : Tree().nodes)
        if (n->record->messageOnly && n->record->thread == threadId) out.push_back(hwnd);
    return out;
}

bool GetWindowFacts(HWND hwnd, WindowFacts* facts) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    // A null handle stands for the screen itself: its children are the top-level windows, highest
    // first, and the other facts are reset.
    if (!hwnd) {
        *facts = WindowFacts{};
        for (WindowNode* t : Tree().top) facts->children.push_back(t->hwnd);
        return true;
    }
    WindowNode* n = NodeLocked(hwnd);
    if (!n) return false;
    facts->className = n->record->wndClass ? n->record->wndClass->name : std::wstring();
    facts->text = n->text;
    facts->id = n->record->id;
    facts->children.clear();
    for (WindowNode* c : n->children) facts->children.push_back(c->hwnd);
    return true;
}

std::vector<RECT> VisibleRectsOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    return n ? VisibleRegionLocked(n, ScreenBoundsLocked()).Rects() : std::vector<RECT>();
}

void ResetInput() {
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        Tree().capture = nullptr;
        Tree().pressed = false;
    }
    ResetTouchCalibration();
}

namespace {

// ---- hooks ----

bool OnCreated(WindowRecord& w, const CREATESTRUCTW& cs) {
    auto node = std::make_unique<WindowNode>();
    WindowNode* n = node.get();
    n->hwnd = w.hwnd;
    n->record = &w;
    int x = cs.x == CW_USEDEFAULT ? 0 : cs.x;
    int y = cs.y == CW_USEDEFAULT ? 0 : cs.y;
    int cx = cs.cx == CW_USEDEFAULT || cs.cx < 0 ? 0 : cs.cx;
    int cy = cs.cy == CW_USEDEFAULT || cs.cy < 0 ? 0 : cs.cy;
    n->rect = RECT{x, y, x + cx, y + cy};
    if (cs.lpszName) n->text = cs.lpszName;
    bool listed;
    // Copied because it is used for PublishPresence after the lock has been released.
    std::wstring className = w.wndClass->name;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        // The record now owns the node; `n`, the tree's lists and the handle map hold plain
        // pointers, which OnDestroyed has to remove.
        w.extension = std::move(node);
        Tree().nodes[w.hwnd] = n;
        listed = !w.messageOnly && !w.parent;
        if (!w.messageOnly) {
            WindowNode* parent = w.parent ? NodeLocked(w.parent) : nullptr;
            // A new child goes beneath its existing siblings, while a new top-level window goes to
            // the top of its band.
            ChangeLocked(n, true, [&] { LinkLocked(n, parent, parent ? Stack::Bottom : Stack::Top); });
        }
    }
    AfxWindowCreated(w);
    if (listed) PublishPresence(w.hwnd, className, cs.lpszName ? cs.lpszName : L"");
    return true;
}

// Removes each pointer the tree holds to the node, uncovers what lay beneath the window and
// disarms its device contexts. An unknown handle ends the call before presence is withdrawn.
void OnDestroyed(WindowRecord& w) {
    {
        WindowNode* n;
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowTree& t = Tree();
        n = NodeLocked(w.hwnd);
        if (!n) return;
        if (n->linked) ChangeLocked(n, true, [&] { UnlinkLocked(n); });
        // Children still here belong to a thread that did not destroy them
        // (or ended first): they stay off the screen until they go.
        for (WindowNode* c : n->children) {
            std::vector<WindowNode*> orphans;
            Subtree(c, orphans);
            for (WindowNode* o : orphans) ClearInvalidLocked(o);
            c->parent = nullptr;
            SetLinked(c, false);
        }
        n->children.clear();
        // Handles a window whose parent was already unlinked: the step above skipped it, yet the
        // parent's list still points to it. If it was unlinked above, the erase finds nothing and
        // this does no harm.
        if (n->parent || !n->linked) UnlinkLocked(n);
        ClearInvalidLocked(n);
        if (TextTraceOn()) {
            std::lock_guard<std::mutex> gdi(GdiMutex());
            TraceWindowGoneLocked(w.hwnd);
        }
        if (!n->dcs.empty()) {
            std::lock_guard<std::mutex> gdi(GdiMutex());
            for (WindowDc& d : n->dcs)
                if (std::shared_ptr<GdiDc> dc = DcLocked(d.hdc)) {
                    // The program may still hold the handle. An empty clip that is switched on
                    // keeps later drawing from reaching the screen area the window has given up.
                    dc->_hasClip = true;
                    dc->_clip.Clear();
                }
            n->dcs.clear();
        }
        t.withDcs.erase(n);
        if (t.capture == w.hwnd) t.capture = nullptr;
        t.nodes.erase(w.hwnd);
    }
    WithdrawPresence(w.hwnd);
    AfxWindowDestroyed(w.hwnd);
}

bool OnDefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message == WM_PAINT) {
        // Unhandled paint validates, or WM_PAINT would come forever.
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    }
    return false;
}

// Takes no lock although it reads the tree, so the caller must hold the kernel mutex. The
// per-thread count spares a walk of the tree when nothing is pending. A filter matches that one
// window, not its children, and `msg->message` is left untouched.
bool OnPaintPending(DWORD threadId, HWND hwndFilter, MSG* msg) {
    WindowTree& t = Tree();
    auto it = t.pendingPaint.find(threadId);
    if (it == t.pendingPaint.end() || it->second <= 0) return false;
    WindowNode* n;
    if (hwndFilter) {
        n = NodeLocked(hwndFilter);
        if (!n || n->invalid.IsEmpty() || n->record->thread != threadId) return false;
    } else {
        n = NextToPaintLocked(threadId, nullptr, nullptr);
        if (!n) return false;
    }
    msg->hwnd = n->hwnd;
    msg->wParam = 0;
    msg->lParam = 0;
    return true;
}

HDC ProvideWindowDc(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    if (!n) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const RECT screen = ScreenBoundsLocked();
    Region vis = VisibleRegionLocked(n, screen);
    POINT origin = OriginLocked(n);
    const Region covered = TextTraceOn() ? CoveredRegionLocked(n, vis, screen) : Region();
    std::lock_guard<std::mutex> gdi(GdiMutex());
    // Drops entries whose handles have been released, so that the list doesn't grow with each
    // context requested.
    std::erase_if(n->dcs, [](const WindowDc& d) { return !DcLocked(d.hdc); });
    HDC hdc = CreateSurfaceDcLocked(DcKind::Window, ScreenSurfaceLocked(), origin, &vis);
    DcLocked(hdc)->_window = hwnd;
    DcLocked(hdc)->_covered = covered;
    n->dcs.push_back(WindowDc{hdc, false, Region()});
    // Registration here is what lets RefreshDcsLocked adjust the context after later changes. The
    // `false` above marks it as not belonging to a paint, so its clip is the full visible region.
    Tree().withDcs.insert(n);
    return hdc;
}

// The entries are matched to the hook fields by position, so their order must follow the
// structure's declaration.
constexpr WindowSystemHooks kHooks{OnCreated,   OnDestroyed,         OnDefWindowProc,  OnPaintPending,
                                   DisplayIdle, PointerTargetLocked, PaintKeptPicture, PostForeignWindow};

// Installed when the library loads, before any window can exist.
struct Installer {
    Installer() {
        SetWindowSystemHooks(&kHooks);
        SetWindowDcProvider(ProvideWindowDc);
    }
} g_installer;

}  // namespace

}  // namespace plat
