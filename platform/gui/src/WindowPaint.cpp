// Invalidation and painting: InvalidateRect, UpdateWindow, BeginPaint.
#include "WindowState.h"

using namespace plat;

namespace {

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
        SendMessageW(next, WM_PAINT, 0, 0);
    }
}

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
    ClearInvalidLocked(n);
    POINT origin = OriginLocked(n);
    Region clip = invalid;
    clip.Offset(origin.x, origin.y);
    clip = IntersectRegions(clip, VisibleRegionLocked(n, ScreenBoundsLocked()));

    HDC hdc;
    {
        std::lock_guard<std::mutex> gdi(GdiMutex());
        hdc = CreateSurfaceDcLocked(DcKind::Window, ScreenSurfaceLocked(), origin, &clip);
        DcLocked(hdc)->_window = hwnd;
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
    DestroyDcLocked(paint->hdc);
    return TRUE;
}
