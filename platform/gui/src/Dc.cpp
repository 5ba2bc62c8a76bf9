// Memory DCs and the drawing state every DC carries.
#include "gui/GdiViewport.h"
#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

using namespace plat;

// A null hdc is accepted, but any other must name a live DC.
extern "C" HDC CreateCompatibleDC(HDC hdc) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    if (hdc && !DcLocked(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Every DC is compatible with the screen: there is one device.
    HDC created = CreateSurfaceDcLocked(DcKind::Memory, nullptr, POINT{0, 0}, nullptr);
    std::shared_ptr<GdiDc> dc = DcLocked(created);
    // A new memory DC starts with the stock bitmap selected, and the select count records that
    // this DC holds it.
    HBITMAP stock = StockBitmapLocked();
    dc->_bitmapHandle = stock;
    dc->_bitmap = GdiGetAsLocked<GdiBitmap>(stock, GdiKind::Bitmap);
    ++dc->_bitmap->_selectCount;
    return created;
}

extern "C" BOOL DeleteDC(HDC hdc) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    // Declared after the lock, so this reference is dropped while the mutex is still held.
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    // DCs from GetDC go back through ReleaseDC.
    if (!dc || dc->_dcKind != DcKind::Memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DestroyDcLocked(hdc);
    return TRUE;
}

extern "C" int GetDeviceCaps(HDC hdc, int index) {
    {
        // The lock covers only the handle check and is released before ScreenSize is called. The
        // handle has no influence on the values.
        std::lock_guard<std::mutex> lock(GdiMutex());
        if (!DcLocked(hdc)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    SIZE screen = ScreenSize();
    switch (index) {
    case HORZRES:
        return screen.cx;
    case VERTRES:
        return screen.cy;
    case BITSPIXEL:
        return kScreenBitsPerPixel;
    case PLANES:
        return 1;
    default:
        // An unknown index also gives 0, but unlike a bad handle it sets no error here.
        return 0;
    }
}

namespace {
// Runs fn on the DC's state under the lock; `failed` when the handle is bad.
template <class R, class F>
R WithDc(HDC hdc, R failed, F&& fn) {
    // The mutex is not recursive, so fn must not call anything that locks it again. R comes from
    // `failed`, which is why callers cast CLR_INVALID to COLORREF.
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failed;
    }
    return fn(*dc);
}
}  // namespace

extern "C" COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    return WithDc(hdc, (COLORREF)CLR_INVALID, [&](GdiDc& dc) {
        COLORREF previous = dc._textColour;
        // Drops the top byte, so 0x01FF8040 is stored as 0x00FF8040 and a stored colour cannot
        // equal CLR_INVALID.
        dc._textColour = colour & 0xFFFFFFu;
        return previous;
    });
}

extern "C" COLORREF GetTextColor(HDC hdc) {
    return WithDc(hdc, (COLORREF)CLR_INVALID, [](GdiDc& dc) { return dc._textColour; });
}

extern "C" COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    return WithDc(hdc, (COLORREF)CLR_INVALID, [&](GdiDc& dc) {
        COLORREF previous = dc._bkColour;
        dc._bkColour = colour & 0xFFFFFFu;
        return previous;
    });
}

extern "C" COLORREF GetBkColor(HDC hdc) {
    return WithDc(hdc, (COLORREF)CLR_INVALID, [](GdiDc& dc) { return dc._bkColour; });
}

extern "C" int SetBkMode(HDC hdc, int mode) {
    // Checked before the handle, so a bad mode is reported as such even on a bad DC. The 0
    // returned is neither of the two modes.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WithDc(hdc, 0, [&](GdiDc& dc) {
        int previous = dc._bkMode;
        dc._bkMode = mode;
        return previous;
    });
}

extern "C" BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return WithDc(hdc, FALSE, [&](GdiDc& dc) {
        // The old origin is saved before it is replaced, and `previous` may be null. With a bad
        // handle it is left untouched.
        if (previous) *previous = dc._viewport;
        dc._viewport = POINT{x, y};
        return TRUE;
    });
}

extern "C" int GetBkMode(HDC hdc) {
    // 0 means a bad handle, as SetBkMode stores only TRANSPARENT or OPAQUE.
    return WithDc(hdc, 0, [](GdiDc& dc) { return dc._bkMode; });
}
