// The GDI object table and the objects behind GDI handles.
//
// One mutex (GdiMutex) guards the table, every object and every surface a DC
// draws into; the public calls take it on entry, and everything named
// ...Locked here expects it held. The window system takes it while it holds
// the kernel lock (to move window DCs with their windows): nothing may take
// the kernel lock, or call a window or message function, while holding it. Handle values grow from a base far from
// the kernel's handles and are never reused. A DC keeps shared references to
// the objects selected into it; DeleteObject refuses an object that is
// selected, so an object's memory goes when its handle does.
//
// Other parts of the GUI library build on this: fonts derive from GdiFont,
// text drawing reads a DC's state and draws through ForEachDrawPiece.
#pragma once

#include "gui/internal/PaintKey.h"
#include "gui/internal/Surface.h"

#include <memory>
#include <mutex>

namespace plat {

std::mutex& GdiMutex();

enum class GdiKind { Dc, Bitmap, Brush, Pen, Font, Region };

class GdiObject {
public:
    explicit GdiObject(GdiKind kind) : _kind(kind) {}
    virtual ~GdiObject() = default;
    GdiKind Kind() const { return _kind; }
    // GetObjectW: fills `buffer` (at most `size` bytes) and returns the bytes
    // written; with no buffer returns the size needed; 0 when not described.
    virtual int Describe(int size, void* buffer) const;

    bool _stock = false;  // stock objects ignore DeleteObject
    int _selectCount = 0;  // DCs this object is selected into

private:
    GdiKind _kind;
};

class GdiBitmap : public GdiObject {
public:
    GdiBitmap() : GdiObject(GdiKind::Bitmap) {}
    int Describe(int size, void* buffer) const override;

    std::shared_ptr<Surface> _surface;
    bool _isDib = false;
    BITMAPINFOHEADER _header{};  // DIB sections: the header they were made from
};

class GdiBrush : public GdiObject {
public:
    GdiBrush() : GdiObject(GdiKind::Brush) {}
    int Describe(int size, void* buffer) const override;

    COLORREF _colour = 0;
    bool _null = false;
};

class GdiPen : public GdiObject {
public:
    GdiPen() : GdiObject(GdiKind::Pen) {}
    int Describe(int size, void* buffer) const override;

    int _style = PS_SOLID;
    int _width = 1;
    COLORREF _colour = 0;
};

// Base of every font object. The stock SYSTEM_FONT is a plain GdiFont: it
// carries no description, and text drawing gives it the default face.
class GdiFont : public GdiObject {
public:
    GdiFont() : GdiObject(GdiKind::Font) {}
};

class GdiRegion : public GdiObject {
public:
    GdiRegion() : GdiObject(GdiKind::Region) {}

    Region _region;
};

enum class DcKind {
    Memory,  // draws into the selected bitmap
    Screen,  // GetDC(NULL): the framebuffer
    Window,  // the framebuffer with an origin and a clipping region
};

class GdiDc : public GdiObject {
public:
    GdiDc() : GdiObject(GdiKind::Dc) {}

    // The surface drawn into; never null for a live DC.
    Surface* Target() const { return _dcKind == DcKind::Memory ? _bitmap->_surface.get() : _screen.get(); }
    // Logical to device (surface) coordinates.
    POINT Offset() const { return POINT{_origin.x + _viewport.x, _origin.y + _viewport.y}; }
    int DeviceX(int x) const { return x + _origin.x + _viewport.x; }
    int DeviceY(int y) const { return y + _origin.y + _viewport.y; }
    RECT ToDevice(const RECT& r) const {
        const POINT o = Offset();
        return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    }
    // True when the device pixel lies on the surface and in the clip.
    bool Visible(int dx, int dy) const;

    DcKind _dcKind = DcKind::Memory;
    HBITMAP _bitmapHandle = nullptr;
    std::shared_ptr<GdiBitmap> _bitmap;
    std::shared_ptr<Surface> _screen;
    HPEN _penHandle = nullptr;
    std::shared_ptr<GdiPen> _pen;
    HBRUSH _brushHandle = nullptr;
    std::shared_ptr<GdiBrush> _brush;
    HFONT _fontHandle = nullptr;
    std::shared_ptr<GdiFont> _font;
    COLORREF _textColour = 0;
    COLORREF _bkColour = 0xFFFFFF;
    int _bkMode = OPAQUE;
    POINT _position{0, 0};
    POINT _origin{0, 0};    // device position of the DC's corner (a window DC's window)
    POINT _viewport{0, 0};  // SetViewportOrgEx: logical (0, 0) lies here from the corner
    bool _hasClip = false;  // without one the whole surface is open
    Region _clip;  // device coordinates
    HWND _window = nullptr;  // a window DC's window
    // A window DC's, while the text trace runs: what of its window's client
    // area other windows cover (its children, siblings above), device
    // coordinates. A text drawn there is traced as hidden, not dropped.
    Region _covered;
    // A paint DC's, while the text trace runs: the first text record of the
    // paint. Only the paint's own texts are traced as hidden: an older one
    // left under a child in a composing surface is no text of this paint.
    uint64_t _traceFrom = 0;
    // A paint DC of a kept-picture pass (WindowPaint.cpp): every drawing call
    // adds itself to _key first (KeyedDraw); a probing DC then draws
    // nothing. _keyedOp is set while a keyed call draws.
    PaintKey* _key = nullptr;
    bool _probe = false;
    bool _keyedOp = false;
    // A pass's painting DC: what of its clip no opaque drawing has covered
    // yet. A picture is kept only when every DC of the pass covered its clip:
    // a pixel left alone would show what lay there before.
    Region _uncovered;
};

// ---- the table (GdiMutex held) ----
HGDIOBJ GdiInsertLocked(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> GdiGetLocked(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> GdiGetAsLocked(HGDIOBJ handle, GdiKind kind) {
    std::shared_ptr<GdiObject> o = GdiGetLocked(handle);
    if (!o || o->Kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<GdiDc> DcLocked(HDC hdc) { return GdiGetAsLocked<GdiDc>(hdc, GdiKind::Dc); }
bool GdiRemoveLocked(HGDIOBJ handle);
HGDIOBJ StockObjectLocked(int index);
// The shared 1x1 monochrome bitmap a fresh memory DC holds.
HBITMAP StockBitmapLocked();

// A new DC drawing into `screen` (Screen or Window kind), with the stock pen,
// brush and font selected. Returns its handle.
HDC CreateSurfaceDcLocked(DcKind kind, std::shared_ptr<Surface> screen, POINT origin, const Region* clip);
// Unselects everything and removes the DC.
void DestroyDcLocked(HDC hdc);

// ---- kept pictures: describing a drawing call to a keyed DC ----

// While alive, the DC's drawing counts as described. Starts the call's entry
// in the key: the call, the DC's placement and the state every drawing reads.
class KeyedDraw {
public:
    KeyedDraw(GdiDc& dc, uint32_t call) : _dc(dc) {
        if (!dc._key) return;
        dc._keyedOp = true;
        PaintKey& k = *dc._key;
        k.Add(call);
        k.Add(dc.Offset());
        k.Add((uint32_t)dc._textColour);
        k.Add((uint32_t)dc._bkColour);
        k.Add((int32_t)dc._bkMode);
    }
    ~KeyedDraw() { _dc._keyedOp = false; }
    KeyedDraw(const KeyedDraw&) = delete;
    KeyedDraw& operator=(const KeyedDraw&) = delete;

    // Null when the DC is not keyed.
    PaintKey* Key() const { return _dc._key; }
    // Adds a surface the call reads: its pixels as named by serial and
    // version, or the pass made unkeyable when they cannot be named (the
    // surface drawn into, which holds what came before the pass; a DIB
    // section written through its pointer).
    void AddSource(const Surface& s) const {
        if (!_dc._key) return;
        if (&s == _dc.Target() || !s.VersionNamesPixels()) {
            _dc._key->Unkeyable();
            return;
        }
        _dc._key->Add(s.Serial());
        _dc._key->Add(s.Version());
    }
    bool Probing() const { return _dc._probe; }
    // The call writes every pixel of the device rectangle that the clip
    // lets through, whatever lay there.
    void Covers(const RECT& deviceRect) const {
        if (_dc._key && !_dc._probe && !_dc._uncovered.IsEmpty()) _dc._uncovered.Subtract(deviceRect);
    }

private:
    GdiDc& _dc;
};

// Calls fn(piece) for each part of the device rectangle that lies on the
// DC's surface and inside its clip, then records the drawn area as changed.
template <class F>
void ForEachDrawPiece(GdiDc& dc, const RECT& deviceRect, F&& fn) {
    if (dc._key && !dc._keyedOp) dc._key->Unkeyable();  // a drawing the key does not describe
    if (dc._probe) return;
    Surface* s = dc.Target();
    RECT r = RectIntersect(deviceRect, s->Bounds());
    if (RectEmpty(r)) return;
    RECT drawn{0, 0, 0, 0};
    if (!dc._hasClip) {
        fn(r);
        drawn = r;
    } else {
        for (const RECT& c : dc._clip.Rects()) {
            RECT piece = RectIntersect(r, c);
            if (RectEmpty(piece)) continue;
            fn(piece);
            drawn = RectUnion(drawn, piece);
        }
    }
    s->Touch(drawn);
}

}  // namespace plat
