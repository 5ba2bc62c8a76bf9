// Region objects and the clipping calls built on them.
#include "gui/internal/GdiObjects.h"

#include <algorithm>

using namespace plat;

namespace {

// Keeps region objects behind HRGN handles and applies regions as clips to device contexts. The
// entry points take GdiMutex before they touch the handle table, and the helpers named Locked rely
// on their caller holding it. DrawableLocked joins a DC's clip with the bounds of its surface;
// SelectClipRgn and GetClipBox answer from that result, which KindOf turns into a Win32 region
// code.
int KindOf(const Region& region) {
    if (region.IsEmpty()) return NULLREGION;
    return region.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<GdiRegion> RegionLocked(HRGN handle) {
    return GdiGetAsLocked<GdiRegion>((HGDIOBJ)handle, GdiKind::Region);
}

// What the DC may draw on, in device coordinates.
Region DrawableLocked(const GdiDc& dc) {
    const RECT bounds = dc.Target()->Bounds();
    // No clip and an empty clip differ: without one the whole surface is drawable, with an empty
    // one nothing is.
    if (!dc._hasClip) return Region(bounds);
    Region out = dc._clip;
    out.Intersect(bounds);
    return out;
}

}  // namespace

extern "C" HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_shared<GdiRegion>();
    // Corners may come in either order: (10, 10, 0, 0) becomes (0, 0, 10, 10). A rectangle without
    // area still gets a handle, to an empty region.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (!RectEmpty(r)) region->_region.Union(r);
    std::lock_guard<std::mutex> lock(GdiMutex());
    return (HRGN)GdiInsertLocked(std::move(region));
}

extern "C" int GetRgnBox(HRGN handle, LPRECT rect) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiRegion> region = RegionLocked(handle);
    if (!region || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    *rect = region->_region.IsEmpty() ? RECT{0, 0, 0, 0} : region->_region.Bounds();
    return KindOf(region->_region);
}

extern "C" int OffsetRgn(HRGN handle, int dx, int dy) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiRegion> region = RegionLocked(handle);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return RGN_ERROR;
    }
    region->_region.Offset(dx, dy);
    return KindOf(region->_region);
}

extern "C" BOOL PtInRegion(HRGN handle, int x, int y) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiRegion> region = RegionLocked(handle);
    return region && region->_region.Contains(x, y) ? TRUE : FALSE;
}

extern "C" int GetRandomRgn(HDC hdc, HRGN handle, INT which) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    std::shared_ptr<GdiRegion> region = RegionLocked(handle);
    if (!dc || !region || which != SYSRGN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // For a memory DC the answer is 0 and the caller's region keeps its old content.
    if (dc->_dcKind == DcKind::Memory) return 0;
    // Window and screen DCs draw on the framebuffer: device coordinates are
    // screen coordinates.
    region->_region = DrawableLocked(*dc);
    return 1;
}

extern "C" int SelectClipRgn(HDC hdc, HRGN handle) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    std::shared_ptr<GdiRegion> region = handle ? RegionLocked(handle) : nullptr;
    // Window and screen DCs are refused here; their clip is set through SetDcClip, which in turn
    // refuses memory DCs.
    if (!dc || (handle && !region) || dc->_dcKind != DcKind::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    // A null handle removes the clip, so the whole surface becomes drawable again.
    dc->_hasClip = region != nullptr;
    dc->_clip = region ? region->_region : Region();
    // The code describes what can still be drawn on, not the region passed in: a clip wholly
    // outside the surface is set, yet gives NULLREGION.
    return KindOf(DrawableLocked(*dc));
}

extern "C" int GetClipBox(HDC hdc, LPRECT rect) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    const Region drawable = DrawableLocked(*dc);
    if (drawable.IsEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const RECT box = drawable.Bounds();
    // The box is in device coordinates and the caller expects the DC's own: a left edge of 110
    // with an offset of 100 is returned as 10.
    const POINT o = dc->Offset();
    *rect = RECT{box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y};
    return KindOf(drawable);
}
