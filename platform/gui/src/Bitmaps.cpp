// Compatible bitmaps, DIB sections and their colour tables.
#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

#include <algorithm>
#include <cstring>

using namespace plat;

namespace {

// Creates bitmaps for two exported calls and reads or writes the colour table of the DIB section
// selected into a DC. New surfaces pass through InsertBitmapLocked, which wraps them in a
// GdiBitmap and registers that for a handle; it also turns a null surface into
// ERROR_NOT_ENOUGH_MEMORY, so results of Surface::Create arrive unchecked. DIB requests go through
// CreateDibLocked first, and the header stored with the bitmap later serves CreateCompatibleBitmap
// as a template. Exported functions take the non-recursive GdiMutex, and the Locked helpers run
// under it, so a helper must not lock it again.
HBITMAP InsertBitmapLocked(std::shared_ptr<Surface> surface, bool isDib, const BITMAPINFOHEADER* header) {
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<GdiBitmap>();
    bitmap->_isDib = isDib;
    if (header) {
        bitmap->_header = *header;
        bitmap->_header.biSize = sizeof(BITMAPINFOHEADER);
        // Taken from the surface, not from the caller's header, and read before the move below
        // empties the pointer.
        bitmap->_header.biSizeImage = (DWORD)surface->ByteSize();
    }
    bitmap->_surface = std::move(surface);
    return (HBITMAP)GdiInsertLocked(bitmap);
}

// A DIB section of `header`'s format; `colours` holds the table of an
// indexed format (count entries).
HBITMAP CreateDibLocked(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int count) {
    // The sign of biHeight carries the row order: -20 gives 20 rows with the top-down flag set.
    // INT32_MIN cannot be negated, so CreateDIBSection rejects it beforehand.
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    std::shared_ptr<Surface> s =
        Surface::Create(header.biWidth, height, header.biBitCount, header.biHeight < 0, false, RowLayout::Dib);
    if (s && colours) std::copy(colours, colours + std::min(count, s->PaletteSize()), s->Palette());
    return InsertBitmapLocked(std::move(s), true, &header);
}

}  // namespace

extern "C" HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0) return StockBitmapLocked();
    // As on Windows the bitmap matches what the DC draws into: a memory DC
    // still holding its 1x1 bitmap gives a monochrome one, a memory DC with
    // a DIB section a DIB section of the same format.
    if (dc->_dcKind == DcKind::Memory) {
        const GdiBitmap& current = *dc->_bitmap;
        const Surface& cs = *current._surface;
        if (cs.IsMonoDdb()) return InsertBitmapLocked(Surface::Create(width, height, 1, true, true), false, nullptr);
        if (current._isDib) {
            BITMAPINFOHEADER h = current._header;
            h.biWidth = width;
            // Keeps the row order of the selected DIB: if its height is -20, a request for 50 rows
            // stores -50.
            h.biHeight = current._header.biHeight < 0 ? -height : height;
            return CreateDibLocked(h, cs.Palette(), cs.PaletteSize());
        }
    }
    return InsertBitmapLocked(Surface::Create(width, height, kScreenBitsPerPixel, true), false, nullptr);
}

extern "C" HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset) {
    (void)offset;
    // Cleared before any check, so every failure leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    std::lock_guard<std::mutex> lock(GdiMutex());
    if (hdc && !DcLocked(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!info || usage != DIB_RGB_COLORS || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
        h.biPlanes != 1 || !depthOk || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const RGBQUAD* colours = nullptr;
    int count = 0;
    if (bpp <= 8) {
        // The table starts after biSize bytes, which may exceed sizeof(BITMAPINFOHEADER) when a
        // longer header is passed.
        colours = (const RGBQUAD*)((const BYTE*)info + h.biSize);
        // Zero or an oversized biClrUsed means a full table: at 8 bits, 0 and 300 both give 256,
        // while 16 stays 16. The caller's memory must hold that many entries.
        count = (h.biClrUsed == 0 || h.biClrUsed > (DWORD)(1 << bpp)) ? 1 << bpp : (int)h.biClrUsed;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, &h, sizeof header);
    HBITMAP bitmap = CreateDibLocked(header, colours, count);
    if (bitmap && bits) {
        Surface& surface = *GdiGetAsLocked<GdiBitmap>(bitmap, GdiKind::Bitmap)->_surface;
        // Marked before the pointer goes out, since the caller can then change pixels without any
        // call here.
        surface.SetRawWritable();
        *bits = surface.Bits();
    }
    return bitmap;
}

extern "C" BOOL PlatformGdi_SetBitmapImmutable(HBITMAP bitmap) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiBitmap> b = GdiGetAsLocked<GdiBitmap>(bitmap, GdiKind::Bitmap);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    b->_surface->SetImmutable();
    return TRUE;
}

namespace {
// The indexed DIB section selected into `hdc`, or null.
Surface* SelectedTableLocked(HDC hdc) {
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc || dc->_dcKind != DcKind::Memory || !dc->_bitmap->_isDib) return nullptr;
    // A raw pointer into the bitmap's surface, to be used only while the caller holds the mutex.
    Surface* s = dc->_bitmap->_surface.get();
    return s->PaletteSize() > 0 ? s : nullptr;
}
}  // namespace

extern "C" UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    Surface* s = SelectedTableLocked(hdc);
    // The start check must precede the unsigned subtraction below, which would otherwise wrap.
    if (!s || !colours || start >= (UINT)s->PaletteSize()) return 0;
    // With 256 entries, start 250 and count 10 write 6.
    UINT n = std::min(count, (UINT)s->PaletteSize() - start);
    std::copy(colours, colours + n, s->Palette() + start);
    s->Touch(s->Bounds());  // new colours are new pixels
    return n;
}

extern "C" UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    Surface* s = SelectedTableLocked(hdc);
    if (!s || !colours || start >= (UINT)s->PaletteSize()) return 0;
    UINT n = std::min(count, (UINT)s->PaletteSize() - start);
    std::copy(s->Palette() + start, s->Palette() + start + n, colours);
    return n;
}
