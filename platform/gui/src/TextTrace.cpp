// The record of the texts on each surface, for the layout check.
#include "gui/internal/TextTrace.h"

#include "gui/GdiText.h"
#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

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

// What of each record the paint leaves showing; the records it covers whole go.
void CoverLocked(std::vector<TracedText>& records, const Region& painted) {
    std::erase_if(records, [&](TracedText& t) {
        for (const RECT& p : painted.Rects()) t.shown.Subtract(p);
        return t.shown.IsEmpty();
    });
}

// A keyed copy's cover: each piece of a record that the copy paints with
// no key-coloured source pixel (the source at (-dx, -dy) from the target).
void CoverUnkeyedLocked(std::vector<TracedText>& records, const Region& painted, const Surface& src, int dx, int dy,
                        Bgrx key) {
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
    std::erase_if(records, [&](TracedText& t) {
        std::vector<RECT> covered;
        for (const RECT& s : t.shown.Rects())
            for (const RECT& p : painted.Rects()) {
                const RECT piece = RectIntersect(s, p);
                if (!RectEmpty(piece) && opaque(piece)) covered.push_back(piece);
            }
        for (const RECT& c : covered) t.shown.Subtract(c);
        return t.shown.IsEmpty();
    });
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

}  // namespace

void SetTextTrace(bool on) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    Records().clear();
    g_textTraceOn.store(on);
}

std::vector<TracedText> TracedTextOnScreen() {
    std::lock_guard<std::mutex> gdi(GdiMutex());
    const Surface* screen = ScreenSurfaceLocked().get();
    std::lock_guard<std::mutex> lock(TraceMutex());
    auto it = Records().find(screen);
    return it == Records().end() ? std::vector<TracedText>() : it->second;
}

void TraceTextLocked(GdiDc& dc, TracedText text) {
    const RECT reach = (text.format & DT_NOCLIP) ? text.extent : RectIntersect(text.extent, text.box);
    text.shown = PaintedLocked(dc, reach);
    if (text.shown.IsEmpty()) return;  // spaces only, or all of it clipped
    std::lock_guard<std::mutex> lock(TraceMutex());
    text.id = g_nextId++;
    if (dc._dcKind == DcKind::Window) text.window = dc._window;
    Records()[dc.Target()].push_back(std::move(text));
}

void TraceCoverLocked(GdiDc& dc, const RECT& deviceRect) {
    const Region painted = PaintedLocked(dc, deviceRect);
    std::lock_guard<std::mutex> lock(TraceMutex());
    auto it = Records().find(dc.Target());
    if (it != Records().end()) CoverLocked(it->second, painted);
}

void TraceCopyLocked(GdiDc& dst, const RECT& dstRect, const Surface* src, int srcX, int srcY, bool keyed, Bgrx key) {
    const Region painted = PaintedLocked(dst, dstRect);
    if (painted.IsEmpty()) return;
    std::lock_guard<std::mutex> lock(TraceMutex());
    const int dx = dstRect.left - srcX, dy = dstRect.top - srcY;
    std::vector<TracedText> carried;
    if (auto it = Records().find(src); it != Records().end())
        for (const TracedText& t : it->second) {
            Region shown = Carried(t.shown, dx, dy, painted);
            if (!shown.IsEmpty()) {
                TracedText copy = t;
                copy.box = Moved(t.box, dx, dy);
                copy.extent = Moved(t.extent, dx, dy);
                copy.cells = Moved(t.cells, dx, dy);
                copy.shown = std::move(shown);
                if (!copy.window && dst._dcKind == DcKind::Window) copy.window = dst._window;
                carried.push_back(std::move(copy));
            }
        }
    std::vector<TracedText>& target = Records()[dst.Target()];
    if (!keyed) CoverLocked(target, painted);
    else CoverUnkeyedLocked(target, painted, *src, dx, dy, key);
    for (TracedText& t : carried) target.push_back(std::move(t));
}

void TraceCarryLocked(const Surface& from, const Surface& to, const Region& area, int dx, int dy) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    std::vector<TracedText> carried;
    if (auto it = Records().find(&from); it != Records().end())
        for (const TracedText& t : it->second) {
            Region shown = Carried(t.shown, dx, dy, area);
            if (shown.IsEmpty()) continue;
            TracedText copy = t;
            copy.box = Moved(t.box, dx, dy);
            copy.extent = Moved(t.extent, dx, dy);
            copy.cells = Moved(t.cells, dx, dy);
            copy.shown = std::move(shown);
            carried.push_back(std::move(copy));
        }
    std::vector<TracedText>& target = Records()[&to];
    CoverLocked(target, area);
    for (TracedText& t : carried) target.push_back(std::move(t));
}

void TraceSurfaceGone(const Surface* surface) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    Records().erase(surface);
}

}  // namespace plat
