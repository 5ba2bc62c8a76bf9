// Invalidation and painting: InvalidateRect, UpdateWindow, BeginPaint, and
// the kept pictures of windows that ask for them.
#include "WindowState.h"
#include "core/Sync.h"
#include "gui/internal/TextTrace.h"
#include "gui/internal/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace plat;

namespace {

// A kept-picture pass on this thread: the paint DCs BeginPaint makes add
// their drawing to `key`; probing ones draw nothing and leave the windows
// invalid.
struct PaintPass {
    PaintKey key;
    bool probe = false;
    bool repeats = false;  // paints again what a probe of the same pass ran
    std::vector<HDC> dcs;  // made during the pass
};
thread_local PaintPass* t_pass = nullptr;

constexpr size_t kKeptPictures = 3;  // a page, the one before and the home page

KeptPictureCounts g_keptCounts;  // under KernelMutex()

std::atomic<bool> g_checkKept{std::getenv("VELMORA_CHECK_KEPT_PICTURES") != nullptr};

bool CheckKeptPictures() { return g_checkKept.load(std::memory_order_relaxed); }

// Under KernelMutex(): adds `rect` (client coordinates; NULL the whole client
// area) to the window's invalid region, as far as the window shows.
void InvalidateLocked(WindowNode* n, const RECT* rect, const RECT& screen) {
    if (!IsVisibleLocked(n)) return;
    RECT client{0, 0, n->Width(), n->Height()};
    RECT r = rect ? RectIntersect(*rect, client) : client;
    if (RectEmpty(r)) return;
    POINT o = OriginLocked(n);
    Region area(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
    AddInvalidLocked(n, IntersectRegions(area, VisibleRegionLocked(n, screen)));
}

}  // namespace

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    RECT screen = ScreenBoundsLocked();
    if (!hwnd) {
        for (WindowNode* t : Tree().top) InvalidateLocked(t, nullptr, screen);
        return TRUE;
    }
    WindowNode* n = NodeLocked(hwnd);
    if (!n) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateLocked(n, rect, screen);
    return TRUE;
}

extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    if (!n) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!rect) {
        ClearInvalidLocked(n);
    } else {
        Region r = n->invalid;
        r.Subtract(*rect);
        SetInvalidLocked(n, std::move(r));
    }
    return TRUE;
}

extern "C" BOOL UpdateWindow(HWND hwnd) {
    std::vector<HWND> painted;  // each window once, even if its procedure leaves it invalid
    for (;;) {
        HWND next;
        {
            std::lock_guard<std::mutex> lock(KernelMutex());
            WindowNode* n = NodeLocked(hwnd);
            if (!n) {
                if (!painted.empty()) return TRUE;
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            WindowNode* p = NextToPaintLocked(0, n, &painted);
            if (!p) return TRUE;
            next = p->hwnd;
        }
        painted.push_back(next);
        if (!PaintKeptPicture(next)) SendMessageW(next, WM_PAINT, 0, 0);
    }
}

namespace {

// Whether `part` (a part of `whole`) covers all of it: the two may list the
// same area in different rectangles.
bool CoversAll(const Region& part, const Region& whole) {
    Region rest = whole;
    for (const RECT& r : part.Rects()) rest.Subtract(r);
    return rest.IsEmpty();
}

}  // namespace

extern "C" HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    if (!n) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Region invalid = n->invalid;
    if (!t_pass || !t_pass->probe) ClearInvalidLocked(n);
    POINT origin = OriginLocked(n);
    Region clip = invalid;
    clip.Offset(origin.x, origin.y);
    const Region update = clip;
    const RECT screen = ScreenBoundsLocked();
    const Region visible = VisibleRegionLocked(n, screen);
    clip = IntersectRegions(clip, visible);
    // Only what is covered of the area the paint is for: a text drawn
    // outside it is clipped away, not hidden under a window.
    const Region covered = TextTraceOn() ? IntersectRegions(CoveredRegionLocked(n, visible, screen), update) : Region();

    HDC hdc;
    {
        std::lock_guard<std::mutex> gdi(GdiMutex());
        hdc = CreateSurfaceDcLocked(DcKind::Window, ScreenSurfaceLocked(), origin, &clip);
        std::shared_ptr<GdiDc> dc = DcLocked(hdc);
        dc->_window = hwnd;
        if (TextTraceOn()) {
            dc->_covered = covered;
            dc->_traceFrom = TraceNextIdLocked();
            if ((!t_pass || !t_pass->probe) && CoversAll(clip, visible)) TraceWholePaintLocked(hwnd, visible);
        }
        if (t_pass) {
            dc->_key = &t_pass->key;
            dc->_probe = t_pass->probe;
            if (!t_pass->probe) dc->_uncovered = clip;
            t_pass->key.Add(origin);
            t_pass->key.Add(clip.Rects().data(), clip.Rects().size() * sizeof(RECT));
            t_pass->dcs.push_back(hdc);
        }
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = hdc;
    paint->fErase = FALSE;
    paint->rcPaint = invalid.Bounds();
    n->dcs.push_back(WindowDc{hdc, true, std::move(invalid)});
    Tree().withDcs.insert(n);
    return hdc;
}

extern "C" BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    if (WindowNode* n = NodeLocked(hwnd)) {
        std::erase_if(n->dcs, [&](const WindowDc& d) { return d.hdc == paint->hdc; });
        if (n->dcs.empty()) Tree().withDcs.erase(n);
    }
    std::lock_guard<std::mutex> gdi(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(paint->hdc);
    if (!dc || dc->_dcKind != DcKind::Window) return FALSE;
    if (dc->_key && !dc->_uncovered.IsEmpty()) dc->_key->Unkeyable();  // pixels it left alone
    DestroyDcLocked(paint->hdc);
    return TRUE;
}

namespace {

// What a kept-picture pass paints: the windows in paint order and the
// screen area they show. Empty when the window does not keep its picture or
// not all of it needs painting.
struct PassPlan {
    std::vector<HWND> order;
    Region area;
    uint64_t changes = 0;  // Tree().changes when planned
};

bool PlanLocked(WindowNode* root, DWORD thread, PassPlan* plan) {
    if (!root->keepsPicture || !IsVisibleLocked(root)) return false;
    const RECT screen = ScreenBoundsLocked();
    bool whole = true;
    std::function<void(WindowNode*)> add = [&](WindowNode* n) {
        if (!whole) return;
        if (n->record->thread != thread) {
            whole = false;
            return;
        }
        Region vis = VisibleRegionLocked(n, screen);
        if (!vis.IsEmpty()) {
            Region rest = vis;
            Region invalid = n->invalid;
            const POINT o = OriginLocked(n);
            invalid.Offset(o.x, o.y);
            SubtractRegion(rest, invalid);
            if (!rest.IsEmpty()) {
                whole = false;
                return;
            }
            plan->order.push_back(n->hwnd);
            for (const RECT& r : vis.Rects()) plan->area.Union(r);
        }
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            if ((*it)->HasStyle(WS_VISIBLE)) add(*it);
    };
    add(root);
    plan->changes = Tree().changes;
    return whole && !plan->order.empty();
}

// Sends WM_PAINT to each window of the plan, inside `pass`.
void RunPass(const PassPlan& plan, PaintPass& pass) {
    t_pass = &pass;
    for (HWND hwnd : plan.order) SendMessageW(hwnd, WM_PAINT, 0, 0);
    t_pass = nullptr;
    // A DC its window did not end: it must not keep the pass's key.
    std::lock_guard<std::mutex> gdi(GdiMutex());
    for (HDC hdc : pass.dcs)
        if (std::shared_ptr<GdiDc> dc = DcLocked(hdc)) {
            if (!dc->_uncovered.IsEmpty()) pass.key.Unkeyable();
            dc->_key = nullptr;
            dc->_probe = false;
        }
}

// Whether the disjoint rectangles of `area` fill its bounds.
bool FillsBounds(const Region& area) {
    const RECT b = area.Bounds();
    int64_t pixels = 0;
    for (const RECT& r : area.Rects()) pixels += (int64_t)(r.right - r.left) * (r.bottom - r.top);
    return pixels == (int64_t)(b.right - b.left) * (b.bottom - b.top);
}

// Copies the area's rows between the framebuffer and a picture of its bounds.
// An area that fills its bounds (a page over the whole screen) is copied as
// the block it is, top to bottom; when the block is the screen's full width
// and the two surfaces' rows are alike, that is one memcpy of it all.
void CopyArea(const Region& area, Surface& picture, Surface& screen, bool toScreen) {
    const RECT b = area.Bounds();
    const size_t px = (size_t)screen.BitsPerPixel() / 8;
    auto copy = [&](const RECT& r) {
        const size_t bytes = (size_t)(r.right - r.left) * px;
        auto screenRow = [&](int y) { return screen.Row(y) + (size_t)r.left * px; };
        auto pictureRow = [&](int y) { return picture.Row(y - b.top) + (size_t)(r.left - b.left) * px; };
        const bool oneBlock = screen.TopDown() && picture.TopDown() && screen.Stride() == picture.Stride() &&
                              r.left == 0 && r.right == screen.Width() && picture.Width() == screen.Width();
        if (oneBlock) {
            const size_t block = (size_t)(r.bottom - r.top - 1) * (size_t)screen.Stride() + bytes;
            if (toScreen) std::memcpy(screenRow(r.top), pictureRow(r.top), block);
            else std::memcpy(pictureRow(r.top), screenRow(r.top), block);
        } else {
            for (int y = r.top; y < r.bottom; ++y)
                if (toScreen) std::memcpy(screenRow(y), pictureRow(y), bytes);
                else std::memcpy(pictureRow(y), screenRow(y), bytes);
        }
        if (toScreen) screen.Touch(r);
    };
    if (FillsBounds(area)) {
        copy(b);
        return;
    }
    for (const RECT& r : area.Rects()) copy(r);
}

bool SameArea(const Region& area, Surface& picture, const Surface& screen) {
    const RECT b = area.Bounds();
    const size_t px = (size_t)screen.BitsPerPixel() / 8;
    for (const RECT& r : area.Rects())
        for (int y = r.top; y < r.bottom; ++y)
            if (std::memcmp(screen.Row(y) + (size_t)r.left * px,
                            picture.Row(y - b.top) + (size_t)(r.left - b.left) * px,
                            (size_t)(r.right - r.left) * px) != 0)
                return false;
    return true;
}

// A picture copied back: each window of the pass painted all of what of it
// shows, or the picture would not have been kept. Taken before GdiMutex().
std::vector<std::pair<HWND, Region>> PaintersOfLocked(const PassPlan& plan) {
    std::vector<std::pair<HWND, Region>> painters;
    const RECT screen = ScreenBoundsLocked();
    for (HWND w : plan.order)
        if (WindowNode* n = NodeLocked(w))
            painters.emplace_back(w, IntersectRegions(VisibleRegionLocked(n, screen), plan.area));
    return painters;
}

// Keeps what the pass just drew as the root's picture, giving back the least
// recently used picture beyond the budget.
void KeepLocked(WindowNode* root, const PassPlan& plan, uint64_t key) {
    WindowTree& t = Tree();
    std::lock_guard<std::mutex> gdi(GdiMutex());
    std::shared_ptr<Surface> screen = ScreenSurfaceLocked();
    const RECT b = plan.area.Bounds();
    if (!root->kept) root->kept = std::make_unique<KeptPicture>();
    KeptPicture& k = *root->kept;
    if (!k.pixels || k.pixels->Width() != b.right - b.left || k.pixels->Height() != b.bottom - b.top ||
        k.pixels->BitsPerPixel() != screen->BitsPerPixel())
        k.pixels = Surface::Create(b.right - b.left, b.bottom - b.top, screen->BitsPerPixel(), true);
    if (!k.pixels) {
        root->kept.reset();
        return;
    }
    CopyArea(plan.area, *k.pixels, *screen, false);
    if (TextTraceOn()) {
        Region inPicture = plan.area;
        inPicture.Offset(-b.left, -b.top);
        TraceCarryLocked(*screen, *k.pixels, inPicture, -b.left, -b.top);
    }
    k.key = key;
    k.area = plan.area;
    k.lastUse = ++t.keptClock;
    ++g_keptCounts.kept;
    std::vector<WindowNode*> holders;
    for (auto& [hwnd, n] : t.nodes)
        if (n->kept) holders.push_back(n);
    if (holders.size() <= kKeptPictures) return;
    std::sort(holders.begin(), holders.end(),
              [](WindowNode* a, WindowNode* b) { return a->kept->lastUse < b->kept->lastUse; });
    for (size_t i = 0; i + kKeptPictures < holders.size(); ++i) holders[i]->kept.reset();
}

}  // namespace

namespace plat {

bool PaintKeptPicture(HWND hwnd) {
    if (t_pass) return false;
    PassPlan plan;
    bool probed;  // without a picture to compare with, the paint itself is the probe
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowNode* n = NodeLocked(hwnd);
        if (!n || !PlanLocked(n, GetCurrentThreadId(), &plan)) return false;
        probed = n->kept != nullptr;
    }
    PaintPass probe;
    probe.probe = true;
    if (probed) RunPass(plan, probe);
    const uint64_t key = probe.key.Value();  // the area is compared as it is
    bool hit = false;
    if (probed) {
        std::lock_guard<std::mutex> lock(KernelMutex());
        WindowNode* n = NodeLocked(hwnd);
        if (!n) return true;
        // The probe must have left the tree as planned: a paint that asked
        // for another paint or moved a window is painted for real.
        const bool asPlanned = Tree().changes == plan.changes;
        if (!probe.key.Keyable() || !asPlanned) ++g_keptCounts.unkeyable;
        hit =
            probe.key.Keyable() && asPlanned && n->kept && n->kept->key == key && SameRegion(n->kept->area, plan.area);
        if (hit && !CheckKeptPictures()) {
            {
                const std::vector<std::pair<HWND, Region>> painters =
                    TextTraceOn() ? PaintersOfLocked(plan) : std::vector<std::pair<HWND, Region>>();
                std::lock_guard<std::mutex> gdi(GdiMutex());
                std::shared_ptr<Surface> screen = ScreenSurfaceLocked();
                CopyArea(plan.area, *n->kept->pixels, *screen, true);
                const RECT b = n->kept->area.Bounds();
                if (TextTraceOn()) {
                    TraceCarryLocked(*n->kept->pixels, *screen, plan.area, b.left, b.top);
                    for (const auto& [w, area] : painters) TracePaintedLocked(*screen, area, w);
                }
            }
            for (HWND w : plan.order)
                if (WindowNode* painted = NodeLocked(w)) ClearInvalidLocked(painted);
            n->kept->lastUse = ++Tree().keptClock;
            ++g_keptCounts.hits;
            return true;
        }
    }
    PaintPass real;
    real.repeats = probed;
    RunPass(plan, real);
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    if (!n) return true;
    const bool same = real.key.Keyable() && (!probed || (probe.key.Keyable() && real.key.Value() == key));
    if (hit && same) {
        // Checking: the picture copied back would have been what was drawn.
        std::lock_guard<std::mutex> gdi(GdiMutex());
        if (!SameArea(plan.area, *n->kept->pixels, *ScreenSurfaceLocked())) {
            std::fprintf(stderr, "kept picture of window %p differs from its paint\n", (void*)hwnd);
            std::abort();
        }
        ++g_keptCounts.hits;
        return true;
    }
    if (same && Tree().changes == plan.changes) KeepLocked(n, plan, real.key.Value());
    return true;
}

void SetKeptPictureCheck(bool on) { g_checkKept.store(on); }

KeptPictureCounts KeptPictureCountsNow() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    return g_keptCounts;
}

}  // namespace plat

extern "C" BOOL PlatformGui_KeepWindowPicture(HWND hwnd, BOOL keep) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = NodeLocked(hwnd);
    if (!n) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    n->keepsPicture = keep != FALSE;
    if (!keep) n->kept.reset();
    return TRUE;
}

extern "C" BOOL PlatformGui_PaintRepeats(HDC hdc) {
    return t_pass && t_pass->repeats && std::find(t_pass->dcs.begin(), t_pass->dcs.end(), hdc) != t_pass->dcs.end();
}
