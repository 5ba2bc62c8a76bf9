// The GDI handle table, stock objects, selection and deletion.
#include "gui/internal/GdiObjects.h"

#include <cstring>
#include <unordered_map>

namespace plat {

namespace {

// The table's shared_ptr keeps an object alive while its handle is valid. A DC holds further
// references to what is selected into it. Everything here except the mutex itself is used with the
// mutex held.
struct GdiTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    // Far above the kernel's handle values, so that a HANDLE passed where an
    // HGDIOBJ belongs (or the reverse) is never mistaken for another object.
    uintptr_t next = (uintptr_t)1 << 40;
    HGDIOBJ stock[SYSTEM_FONT + 1] = {};
    HBITMAP stockBitmap = nullptr;
    bool stockMade = false;
};

GdiTable& Table() {
    static GdiTable* t = new GdiTable;  // never destroyed: statics of other libraries draw at exit
    return *t;
}

std::shared_ptr<GdiBrush> MakeBrush(COLORREF colour, bool isNull) {
    auto b = std::make_shared<GdiBrush>();
    b->_colour = colour;
    b->_null = isNull;
    b->_stock = true;
    return b;
}

std::shared_ptr<GdiPen> MakePen(int style, COLORREF colour) {
    auto p = std::make_shared<GdiPen>();
    p->_style = style;
    p->_colour = colour;
    p->_stock = true;
    return p;
}

void MakeStockLocked() {
    GdiTable& t = Table();
    // The stock objects are made at the first request for one. The caller already holds the lock,
    // and the mutex is not recursive, so this goes through GdiInsertLocked and must not call the
    // exported functions, which lock again.
    if (t.stockMade) return;
    t.stockMade = true;
    t.stock[WHITE_BRUSH] = GdiInsertLocked(MakeBrush(RGB(255, 255, 255), false));
    t.stock[LTGRAY_BRUSH] = GdiInsertLocked(MakeBrush(RGB(192, 192, 192), false));
    t.stock[GRAY_BRUSH] = GdiInsertLocked(MakeBrush(RGB(128, 128, 128), false));
    t.stock[DKGRAY_BRUSH] = GdiInsertLocked(MakeBrush(RGB(64, 64, 64), false));
    t.stock[BLACK_BRUSH] = GdiInsertLocked(MakeBrush(RGB(0, 0, 0), false));
    t.stock[NULL_BRUSH] = GdiInsertLocked(MakeBrush(0, true));
    t.stock[WHITE_PEN] = GdiInsertLocked(MakePen(PS_SOLID, RGB(255, 255, 255)));
    t.stock[BLACK_PEN] = GdiInsertLocked(MakePen(PS_SOLID, RGB(0, 0, 0)));
    t.stock[NULL_PEN] = GdiInsertLocked(MakePen(PS_NULL, 0));
    auto font = std::make_shared<GdiFont>();
    font->_stock = true;
    t.stock[SYSTEM_FONT] = GdiInsertLocked(font);
    auto bitmap = std::make_shared<GdiBitmap>();
    bitmap->_surface = Surface::Create(1, 1, 1, true, true);
    bitmap->_stock = true;
    t.stockBitmap = (HBITMAP)GdiInsertLocked(bitmap);
}

// Replaces what `slot` holds with `object`, keeping the selection counts.
template <class T, class H>
H Swap(H& handleSlot, std::shared_ptr<T>& slot, HGDIOBJ handle, std::shared_ptr<GdiObject> object) {
    // The old handle is read before the slot is overwritten because it is the result of
    // SelectObject. Selecting the object already in the slot takes its count down and up again, so
    // it ends unchanged.
    H previous = handleSlot;
    if (slot) --slot->_selectCount;
    handleSlot = (H)handle;
    // The cast is unchecked: the caller must have matched the object's kind to the slot, and the
    // object must not be null, since its count is raised next.
    slot = std::static_pointer_cast<T>(object);
    ++slot->_selectCount;
    return previous;
}

}  // namespace

std::mutex& GdiMutex() { return Table().mutex; }

HGDIOBJ GdiInsertLocked(std::shared_ptr<GdiObject> object) {
    GdiTable& t = Table();
    uintptr_t value = t.next;
    // Values only go up and are not handed out again after removal, so a stale handle finds
    // nothing rather than a newer object. The first is 2^40, the next 2^40 + 4.
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return (HGDIOBJ)value;
}

// The returned reference keeps the object alive even if its handle is removed while the caller
// still works with it.
std::shared_ptr<GdiObject> GdiGetLocked(HGDIOBJ handle) {
    GdiTable& t = Table();
    auto it = t.objects.find((uintptr_t)handle);
    if (it == t.objects.end()) return nullptr;
    return it->second;
}

bool GdiRemoveLocked(HGDIOBJ handle) { return Table().objects.erase((uintptr_t)handle) > 0; }

HGDIOBJ StockObjectLocked(int index) {
    MakeStockLocked();
    // The highest index is SYSTEM_FONT, the last element of the array. An index within range for
    // which no object was made also gives null, from the array's zero initialisation.
    if (index < 0 || index > SYSTEM_FONT) return nullptr;
    return Table().stock[index];
}

HBITMAP StockBitmapLocked() {
    MakeStockLocked();
    return Table().stockBitmap;
}

namespace {
// Fills the three slots that must hold something before drawing. On a new DC they are empty, so
// the swaps only raise the stock objects' counts. The bitmap slot is left as it is.
void SelectDefaultsLocked(GdiDc& dc) {
    Swap(dc._penHandle, dc._pen, StockObjectLocked(BLACK_PEN), GdiGetLocked(StockObjectLocked(BLACK_PEN)));
    Swap(dc._brushHandle, dc._brush, StockObjectLocked(WHITE_BRUSH), GdiGetLocked(StockObjectLocked(WHITE_BRUSH)));
    Swap(dc._fontHandle, dc._font, StockObjectLocked(SYSTEM_FONT), GdiGetLocked(StockObjectLocked(SYSTEM_FONT)));
}
}  // namespace

HDC CreateSurfaceDcLocked(DcKind kind, std::shared_ptr<Surface> screen, POINT origin, const Region* clip) {
    auto dc = std::make_shared<GdiDc>();
    dc->_dcKind = kind;
    dc->_screen = std::move(screen);
    dc->_origin = origin;
    // A null clip means no clip region at all, which differs from an empty one: with _hasClip set
    // and an empty region, Visible accepts no point.
    if (clip) {
        dc->_hasClip = true;
        dc->_clip = *clip;
    }
    SelectDefaultsLocked(*dc);
    return (HDC)GdiInsertLocked(dc);
}

void DestroyDcLocked(HDC hdc) {
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc) return;
    // These counts must come down before the DC goes, or DeleteObject would go on refusing the
    // objects as still selected. The local reference keeps the DC alive past its removal from the
    // table.
    if (dc->_bitmap) --dc->_bitmap->_selectCount;
    if (dc->_pen) --dc->_pen->_selectCount;
    if (dc->_brush) --dc->_brush->_selectCount;
    if (dc->_font) --dc->_font->_selectCount;
    dc->_bitmap.reset();
    dc->_pen.reset();
    dc->_brush.reset();
    dc->_font.reset();
    GdiRemoveLocked(hdc);
}

bool GdiDc::Visible(int dx, int dy) const {
    const Surface* s = Target();
    // The surface's bounds are tested first and hold with or without a clip region. The right and
    // bottom edges are exclusive: on a surface 100 wide, 99 is the last visible column.
    if (dx < 0 || dy < 0 || dx >= s->Width() || dy >= s->Height()) return false;
    return !_hasClip || _clip.Contains(dx, dy);
}

// ---- descriptions for GetObjectW ----

int GdiObject::Describe(int, void*) const { return 0; }

int GdiBitmap::Describe(int size, void* buffer) const {
    int need = _isDib ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
    if (!buffer) return need;
    BITMAP bm{};
    bm.bmWidth = _surface->Width();
    bm.bmHeight = _surface->Height();
    bm.bmWidthBytes = _surface->Stride();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = (WORD)_surface->BitsPerPixel();
    bm.bmBits = _isDib ? _surface->Bits() : nullptr;
    if (_isDib) _surface->SetRawWritable();
    // A DIB section fills a DIBSECTION when the buffer has room for one. With less room, but
    // enough for a BITMAP, it is described as a plain BITMAP, and below that the result is 0. A
    // null buffer asks only for the size needed.
    if (_isDib && size >= (int)sizeof(DIBSECTION)) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = _header;
        std::memcpy(buffer, &ds, sizeof ds);
        return (int)sizeof ds;
    }
    if (size < (int)sizeof(BITMAP)) return 0;
    std::memcpy(buffer, &bm, sizeof bm);
    return (int)sizeof bm;
}

int GdiBrush::Describe(int size, void* buffer) const {
    if (!buffer) return (int)sizeof(LOGBRUSH);
    if (size < (int)sizeof(LOGBRUSH)) return 0;
    LOGBRUSH lb{(UINT)(_null ? BS_NULL : BS_SOLID), _null ? 0 : _colour, 0};
    std::memcpy(buffer, &lb, sizeof lb);
    return (int)sizeof lb;
}

int GdiPen::Describe(int size, void* buffer) const {
    if (!buffer) return (int)sizeof(LOGPEN);
    if (size < (int)sizeof(LOGPEN)) return 0;
    LOGPEN lp{(UINT)_style, POINT{_width, 0}, _colour};
    std::memcpy(buffer, &lp, sizeof lp);
    return (int)sizeof lp;
}

}  // namespace plat

using namespace plat;

extern "C" HGDIOBJ GetStockObject(int index) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    HGDIOBJ h = StockObjectLocked(index);
    if (!h) SetLastError(ERROR_INVALID_PARAMETER);
    return h;
}

extern "C" HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    std::shared_ptr<GdiObject> o = GdiGetLocked(object);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (o->Kind()) {
    case GdiKind::Bitmap: {
        // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time
        // (the shared 1x1 stock bitmap excepted).
        if (dc->_dcKind != DcKind::Memory) break;
        // This must come before the count test: the bitmap already in this DC has a count above 0
        // and would be refused as being in use.
        if (o == dc->_bitmap) return object;
        // Leaving the switch here ends in ERROR_INVALID_PARAMETER and a null result, with the DC's
        // selection unchanged.
        if (!o->_stock && o->_selectCount > 0) break;
        return Swap(dc->_bitmapHandle, dc->_bitmap, object, o);
    }
    case GdiKind::Pen:
        // Pens, brushes and fonts may sit in several DCs at once, so there is no count test; the
        // count only matters to DeleteObject.
        return Swap(dc->_penHandle, dc->_pen, object, o);
    case GdiKind::Brush:
        return Swap(dc->_brushHandle, dc->_brush, object, o);
    case GdiKind::Font:
        return Swap(dc->_fontHandle, dc->_font, object, o);
    case GdiKind::Dc:
    case GdiKind::Region: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

extern "C" BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiObject> o = GdiGetLocked(object);
    // A DC holds counts on its selected objects, which DestroyDcLocked gives back. Removing it
    // here would skip that, so its handle is refused.
    if (!o || o->Kind() == GdiKind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deleting a stock object reports success and does nothing, so the shared handle stays valid
    // for its other users.
    if (o->_stock) return TRUE;
    if (o->_selectCount > 0) return FALSE;  // still selected into a DC
    GdiRemoveLocked(object);
    return TRUE;
}

extern "C" int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiObject> o = GdiGetLocked(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->Describe(size, buffer);
}
