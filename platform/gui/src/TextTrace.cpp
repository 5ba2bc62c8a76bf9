// The record of the texts on each surface and of the screen's painters, for the layout check.
#include "gui/internal/TextTrace.h"

#include "gui/GdiText.h"
#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace plat {

std::atomic<bool> g_textTraceOn{false};

namespace {

// Taken under GdiMutex() (or alone, from ~Surface); nothing is taken under it.
std::mutex& TraceMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<const Surface*, std::vector<TracedText>>& Records() {
    static std::unordered_map<const Surface*, std::vector<TracedText>> records;
    return records;
}

uint64_t g_nextId = 1;

// Which window painted each pixel of the screen last: an index into
// `windows` (0: none) per pixel, made for the screen surface first painted.
struct PaintMap {
    const Surface* screen = nullptr;
    int width = 0;
    std::vector<uint32_t> painter;
    std::vector<HWND> windows{nullptr};
    std::unordered_map<HWND, uint32_t> index;
};

PaintMap& Painters() {
    static PaintMap map;
    return map;
}

// The map of `screen`, made afresh for a screen it was not made for.
PaintMap& PaintMapOf(const Surface& screen) {
    PaintMap& map = Painters();
    if (map.screen != &screen || map.width != screen.Width() ||
        map.painter.size() != (size_t)screen.Width() * (size_t)screen.Height()) {
        map = PaintMap();
        map.screen = &screen;
        map.width = screen.Width();
        map.painter.assign((size_t)screen.Width() * (size_t)screen.Height(), 0);
    }
    return map;
}

uint32_t IndexOf(PaintMap& map, HWND window) {
    if (!window) return 0;
    auto [it, added] = map.index.emplace(window, (uint32_t)map.windows.size());
    if (added) map.windows.push_back(window);
    return it->second;
}

// Each pixel of `area` (inside the map) for which `opaque(x, y)` holds
// painted by `window`.
template <class Opaque>
void MarkLocked(PaintMap& map, const Region& area, HWND window, Opaque&& opaque) {
    const uint32_t index = IndexOf(map, window);
    const RECT bounds{0, 0, map.width, map.width ? (int)(map.painter.size() / (size_t)map.width) : 0};
    for (const RECT& piece : area.Rects()) {
        const RECT r = RectIntersect(piece, bounds);
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = map.painter.data() + (size_t)y * (size_t)map.width;
            for (int x = r.left; x < r.right; ++x)
                if (opaque(x, y)) row[x] = index;
        }
    }
}

bool OnScreenLocked(const GdiDc& dc) { return dc._dcKind != DcKind::Memory; }

HWND PainterOf(const GdiDc& dc) { return dc._dcKind == DcKind::Window ? dc._window : nullptr; }

// What of `deviceRect` the DC paints: on its surface, inside its clip.
Region PaintedLocked(GdiDc& dc, const RECT& deviceRect) {
    Region painted;
    const RECT r = RectIntersect(deviceRect, dc.Target()->Bounds());
    if (RectEmpty(r)) return painted;
    if (!dc._hasClip) return Region(r);
    for (const RECT& c : dc._clip.Rects()) {
        const RECT piece = RectIntersect(r, c);
        if (!RectEmpty(piece)) painted.Union(piece);
    }
    return painted;
}

// What of `region` lies in `rect`.
Region Within(const Region& region, const RECT& rect) {
    Region out;
    for (const RECT& r : region.Rects()) {
        const RECT piece = RectIntersect(r, rect);
        if (!RectEmpty(piece)) out.Union(piece);
    }
    return out;
}

bool Meets(const Region& region, const RECT& rect) {
    return std::any_of(region.Rects().begin(), region.Rects().end(),
                       [&](const RECT& r) { return !RectEmpty(RectIntersect(r, rect)); });
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Whether a record that a paint left nothing of goes. A text of one window
// painted over by another stays, hidden: the layout check asks which window
// stands over it.
bool GoesWhenPaintedOver(const TracedText& t, HWND painter) { return !t.window || !painter || painter == t.window; }

// What of each record the paint leaves showing; the records it covers whole
// go, unless hidden by another window's paint. `covered(shown piece)` gives
// what the paint covers of that piece.
template <class Covered>
void CoverLocked(std::vector<TracedText>& records, HWND painter, Covered&& covered) {
    std::erase_if(records, [&](TracedText& t) {
        if (t.shown.IsEmpty()) return false;  // hidden: goes by its own rules
        std::vector<RECT> gone;
        for (const RECT& s : t.shown.Rects()) covered(s, gone);
        for (const RECT& g : gone) t.shown.Subtract(g);
        return t.shown.IsEmpty() && GoesWhenPaintedOver(t, painter);
    });
}

void CoverLocked(std::vector<TracedText>& records, const Region& painted, HWND painter) {
    CoverLocked(records, painter, [&](const RECT& s, std::vector<RECT>& gone) {
        for (const RECT& p : painted.Rects()) {
            const RECT piece = RectIntersect(s, p);
            if (!RectEmpty(piece)) gone.push_back(piece);
        }
    });
}

// A keyed copy's cover: each piece of a record that the copy paints with
// no key-coloured source pixel (the source at (-dx, -dy) from the target).
void CoverUnkeyedLocked(std::vector<TracedText>& records, const Region& painted, HWND painter, const Surface& src,
                        int dx, int dy, Bgrx key) {
    const RECT bounds = src.Bounds();
    auto opaque = [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const int sx = x - dx, sy = y - dy;
                if (sx < bounds.left || sy < bounds.top || sx >= bounds.right || sy >= bounds.bottom) return false;
                if ((src.GetBgrx(sx, sy) & 0xFFFFFFu) == key) return false;
            }
        return true;
    };
    CoverLocked(records, painter, [&](const RECT& s, std::vector<RECT>& gone) {
        for (const RECT& p : painted.Rects()) {
            const RECT piece = RectIntersect(s, p);
            if (!RectEmpty(piece) && opaque(piece)) gone.push_back(piece);
        }
    });
}

// A window's paint over `unclipped` (device coordinates, before its clip)
// replaces what it drew there before: its hidden records inside go, whole
// as they were under its children; a text it draws there again comes back.
void DropHiddenUnderLocked(std::vector<TracedText>& records, HWND painter, const RECT& unclipped) {
    if (!painter) return;
    std::erase_if(records, [&](const TracedText& t) {
        const RECT reach = TextReach(t);
        return t.shown.IsEmpty() && t.window == painter && reach.left >= unclipped.left && reach.top >= unclipped.top &&
               reach.right <= unclipped.right && reach.bottom <= unclipped.bottom;
    });
}

// Adds a hidden record, in place of one of the same window, text and place.
void AddHiddenLocked(std::vector<TracedText>& records, TracedText t) {
    std::erase_if(records, [&](const TracedText& o) {
        return o.shown.IsEmpty() && o.window == t.window && o.text == t.text && SameRect(o.extent, t.extent);
    });
    t.shown = Region();
    records.push_back(std::move(t));
}

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// What of `shown`, moved by (dx, dy), lies in `painted`.
Region Carried(const Region& shown, int dx, int dy, const Region& painted) {
    Region out;
    for (const RECT& s : shown.Rects())
        for (const RECT& p : painted.Rects()) {
            const RECT piece = RectIntersect(Moved(s, dx, dy), p);
            if (!RectEmpty(piece)) out.Union(piece);
        }
    return out;
}

TracedText MovedCopy(const TracedText& t, int dx, int dy, Region shown) {
    TracedText copy = t;
    copy.box = Moved(t.box, dx, dy);
    copy.extent = Moved(t.extent, dx, dy);
    copy.cells = Moved(t.cells, dx, dy);
    copy.shown = std::move(shown);
    return copy;
}

// Marks the pixels a copy to the screen paints: all of `painted`, or for a
// keyed copy those whose source pixel is not the key.
void MarkCopyLocked(GdiDc& dst, const Region& painted, const Surface* src, int dx, int dy, bool keyed, Bgrx key) {
    PaintMap& map = PaintMapOf(*dst.Target());
    if (!keyed) {
        MarkLocked(map, painted, PainterOf(dst), [](int, int) { return true; });
        return;
    }
    const RECT bounds = src->Bounds();
    MarkLocked(map, painted, PainterOf(dst), [&](int x, int y) {
        const int sx = x - dx, sy = y - dy;
        return sx >= bounds.left && sy >= bounds.top && sx < bounds.right && sy < bounds.bottom &&
               (src->GetBgrx(sx, sy) & 0xFFFFFFu) != key;
    });
}

}  // namespace

RECT TextReach(const TracedText& t) { return (t.format & DT_NOCLIP) ? t.extent : RectIntersect(t.extent, t.box); }

void SetTextTrace(bool on) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    Records().clear();
    Painters() = PaintMap();
    g_textTraceOn.store(on);
}

std::vector<TracedText> TracedTextOnScreen() {
    std::lock_guard<std::mutex> gdi(GdiMutex());
    const Surface* screen = ScreenSurfaceLocked().get();
    std::lock_guard<std::mutex> lock(TraceMutex());
    auto it = Records().find(screen);
    return it == Records().end() ? std::vector<TracedText>() : it->second;
}

std::vector<PaintedBy> PaintersOnScreen(const Region& area, HWND except) {
    std::lock_guard<std::mutex> gdi(GdiMutex());
    const Surface* screen = ScreenSurfaceLocked().get();
    std::lock_guard<std::mutex> lock(TraceMutex());
    const PaintMap& map = PaintMapOf(*screen);
    std::unordered_map<uint32_t, PaintedBy> found;
    const RECT bounds = screen->Bounds();
    for (const RECT& piece : area.Rects()) {
        const RECT r = RectIntersect(piece, bounds);
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* row = map.painter.data() + (size_t)y * (size_t)map.width;
            for (int x = r.left; x < r.right; ++x) {
                if (map.windows[row[x]] == except) continue;
                PaintedBy& p = found[row[x]];
                const RECT pixel{x, y, x + 1, y + 1};
                p.bounds = p.pixels++ ? RectUnion(p.bounds, pixel) : pixel;
            }
        }
    }
    std::vector<PaintedBy> out;
    for (auto& [index, p] : found) {
        p.painter = map.windows[index];
        out.push_back(p);
    }
    std::sort(out.begin(), out.end(), [](const PaintedBy& a, const PaintedBy& b) { return a.pixels > b.pixels; });
    return out;
}

void TraceTextLocked(GdiDc& dc, TracedText text) {
    const RECT reach = TextReach(text);
    text.shown = PaintedLocked(dc, reach);
    std::lock_guard<std::mutex> lock(TraceMutex());
    text.id = g_nextId++;
    if (dc._dcKind == DcKind::Window) text.window = dc._window;
    std::vector<TracedText>& records = Records()[dc.Target()];
    if (!text.shown.IsEmpty()) records.push_back(std::move(text));
    else if (dc._dcKind == DcKind::Window && Meets(dc._covered, reach)) AddHiddenLocked(records, std::move(text));
    // else: spaces only, or all of it clipped
}

void TraceCoverLocked(GdiDc& dc, const RECT& deviceRect) {
    const Region painted = PaintedLocked(dc, deviceRect);
    std::lock_guard<std::mutex> lock(TraceMutex());
    if (OnScreenLocked(dc)) MarkLocked(PaintMapOf(*dc.Target()), painted, PainterOf(dc), [](int, int) { return true; });
    auto it = Records().find(dc.Target());
    if (it == Records().end()) return;
    DropHiddenUnderLocked(it->second, PainterOf(dc), deviceRect);
    CoverLocked(it->second, painted, PainterOf(dc));
}

void TraceCopyLocked(GdiDc& dst, const RECT& dstRect, const Surface* src, int srcX, int srcY, bool keyed, Bgrx key) {
    const Region painted = PaintedLocked(dst, dstRect);
    // What of the copy other windows keep off a window's DC.
    const Region covered = dst._dcKind == DcKind::Window ? Within(dst._covered, dstRect) : Region();
    if (painted.IsEmpty() && covered.IsEmpty()) return;
    std::lock_guard<std::mutex> lock(TraceMutex());
    const int dx = dstRect.left - srcX, dy = dstRect.top - srcY;
    if (OnScreenLocked(dst)) MarkCopyLocked(dst, painted, src, dx, dy, keyed, key);
    std::vector<TracedText> carried, hidden;
    if (auto it = Records().find(src); it != Records().end())
        for (const TracedText& t : it->second) {
            Region shown = Carried(t.shown, dx, dy, painted);
            if (!shown.IsEmpty()) {
                carried.push_back(MovedCopy(t, dx, dy, std::move(shown)));
            } else if (t.id >= dst._traceFrom && !Carried(t.shown, dx, dy, covered).IsEmpty()) {
                hidden.push_back(MovedCopy(t, dx, dy, Region()));
            }
        }
    std::vector<TracedText>& target = Records()[dst.Target()];
    if (!keyed) DropHiddenUnderLocked(target, PainterOf(dst), dstRect);
    if (!keyed) CoverLocked(target, painted, PainterOf(dst));
    else CoverUnkeyedLocked(target, painted, PainterOf(dst), *src, dx, dy, key);
    for (TracedText& t : carried) {
        if (!t.window && dst._dcKind == DcKind::Window) t.window = dst._window;
        target.push_back(std::move(t));
    }
    for (TracedText& t : hidden) {
        if (!t.window) t.window = dst._window;
        AddHiddenLocked(target, std::move(t));
    }
}

void TraceCarryLocked(const Surface& from, const Surface& to, const Region& area, int dx, int dy) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    auto hiddenIn = [&](const TracedText& t, int mx, int my) {
        return t.shown.IsEmpty() && Meets(area, Moved(TextReach(t), mx, my));
    };
    std::vector<TracedText> carried;
    if (auto it = Records().find(&from); it != Records().end())
        for (const TracedText& t : it->second) {
            Region shown = Carried(t.shown, dx, dy, area);
            if (!shown.IsEmpty() || hiddenIn(t, dx, dy)) carried.push_back(MovedCopy(t, dx, dy, std::move(shown)));
        }
    std::vector<TracedText>& target = Records()[&to];
    // The area is painted again whole, by the windows that painted it.
    std::erase_if(target, [&](const TracedText& t) { return hiddenIn(t, 0, 0); });
    CoverLocked(target, area, nullptr);
    for (TracedText& t : carried) target.push_back(std::move(t));
}

void TracePaintedLocked(const Surface& screen, const Region& area, HWND window) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    MarkLocked(PaintMapOf(screen), area, window, [](int, int) { return true; });
}

void TraceSurfaceGone(const Surface* surface) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    Records().erase(surface);
    if (Painters().screen == surface) Painters() = PaintMap();
}

uint64_t TraceNextIdLocked() {
    std::lock_guard<std::mutex> lock(TraceMutex());
    return g_nextId;
}

void TraceWholePaintLocked(HWND window, const Region& visible) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    // What shows of an older text only under other windows now (shown
    // before they came) goes too: they paint over it, and the window's
    // paint no longer draws it where they lie.
    auto showsInWindow = [&](const TracedText& t) {
        return std::any_of(t.shown.Rects().begin(), t.shown.Rects().end(),
                           [&](const RECT& r) { return Meets(visible, r); });
    };
    for (auto& [surface, records] : Records())
        std::erase_if(records, [&](const TracedText& t) { return t.window == window && !showsInWindow(t); });
}

void TraceWindowGoneLocked(HWND window) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    for (auto& [surface, records] : Records())
        std::erase_if(records, [&](const TracedText& t) { return t.shown.IsEmpty() && t.window == window; });
}

}  // namespace plat
