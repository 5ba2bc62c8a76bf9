// CBaseWnd, CTimerWnd and the shared status globals.
#include "BaseWnd.h"

#include "ImageButton.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"

#include "gui/CPaintDC.h"
#include "gui/GdiViewport.h"

// Its start value, set once before the program runs.
bool g_safetyKeyOut = false;

void SetSafetyKeyOut(bool out) { g_safetyKeyOut = out; }

namespace {

// The platform cursor set before the pointer is parked; nothing draws it.
constexpr int kParkedCursor = 445;

// The window's parent when it is a console window, else null.
CBaseWnd* ParentWindow(const CWnd* window) {
    // Only permanently mapped windows are looked up, so no temporary wrapper is made, and the cast
    // turns a parent of another class into null. Callers treat null as the end of the chain.
    HWND parent = window->m_hWnd ? ::GetParent(window->m_hWnd) : nullptr;
    return parent ? dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOVE()
END_MESSAGE_MAP()

CBaseWnd::CBaseWnd()
    : _backgroundImage(nullptr), _backgroundColor(0), _windowRect{}, _hasBackground(false), _shown(false) {}

CBaseWnd::~CBaseWnd() = default;

void CBaseWnd::ParkPointer() {
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(kParkedCursor)));
    SetCursorPos(kParkedPointer.x, kParkedPointer.y);
}

// The rectangle is stored before CreateEx so that handlers running during creation already see it.
// WS_CHILD without WS_VISIBLE keeps the window hidden, in step with _shown starting false.
BOOL CBaseWnd::Create(CWnd* parent, int left, int top, int right, int bottom) {
    _windowRect = RECT{left, top, right, bottom};
    LPCWSTR windowClass = AfxRegisterWndClass(0);
    BOOL created = CreateEx(0, windowClass, L"", WS_CHILD, _windowRect, parent, 0);
    ParkPointer();
    return created;
}

// The part keeps its size but moves to the origin of dc: a part from (200, 100) to (300, 150)
// fills (0, 0) to (100, 50). The layers go bottom up, parent, background, underlays, so their
// order matters.
BOOL CBaseWnd::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    if (_drawToIncludesParent) DrawParentPart(requester, left, top, right, bottom, dc);
    if (_backgroundImage) {
        _backgroundImage->DrawStretched(dc, 0, 0, right - left, bottom - top, left, top, right, bottom, true);
    } else if (_hasBackground) {
        FillRectColor(dc, RECT{0, 0, right - left, bottom - top}, _backgroundColor);
    }
    // Without a requester there is no window to measure an overlap against, so the underlays are
    // left out.
    if (!requester) return TRUE;
    for (CBaseWnd* underlay : _underlays)
        if (underlay->IsWindowVisible()) underlay->PaintOverlapInto(requester, left, top, right, bottom, dc);
    return TRUE;
}

// The base promises nothing, so ComposeUnder lays the key colour first unless a derived parent
// overrides this.
bool CBaseWnd::BackgroundCovers(int, int, int, int) { return false; }

void CBaseWnd::RedrawButtons() {
    for (CImageButton* button : _buttons) button->Redraw();
}

void CBaseWnd::ReloadResources() {
    for (ReloadEntry& entry : _reloadList) {
        if (auto* text = std::get_if<CTextElement*>(&entry)) (*text)->ReloadText();
        else std::get<CImage*>(entry)->Load();
    }
    for (CImageButton* button : _buttons) button->ReloadResources();
}

// ShowWindow is skipped when already shown, but the pointer is parked at every call.
void CBaseWnd::Show() {
    if (!_shown) ShowWindow(SW_SHOW);
    _shown = true;
    ParkPointer();
}

void CBaseWnd::Hide() {
    if (!_shown) return;
    ShowWindow(SW_HIDE);
    _shown = false;
}

void CBaseWnd::DrawContent(HDC) {}

// MoveWindow can bring OnMove in before it returns; storing the rectangle afterwards leaves
// exactly the caller's values in place.
void CBaseWnd::SetWindowRect(const RECT* rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    _windowRect = *rect;
}

// The overlap is in screen coordinates and is shifted twice. With an overlap starting at x 300, a
// part at 250 and this window at 280, pixels are read from x 20 and land at x 50.
void CBaseWnd::PaintOverlapInto(CBaseWnd* requester, int left, int top, int, int, HDC dc) {
    RECT overlap;
    if (!GetVisibleOverlap(requester, &overlap)) return;
    RECT mine;
    GetWindowRect(&mine);
    // What the screen shows there, the requester's own last picture included.
    HDC screen = ::GetDC(m_hWnd);
    TransparentImage(dc, overlap.left - left, overlap.top - top, overlap.right - overlap.left,
                     overlap.bottom - overlap.top, screen, overlap.left - mine.left, overlap.top - mine.top,
                     overlap.right - overlap.left, overlap.bottom - overlap.top, KEY_COLOR);
    ::ReleaseDC(m_hWnd, screen);
}

void CBaseWnd::OnPaint() {
    // Must come before the paint part is worked out and anything is composed, as the drawing below
    // only reads what is prepared here.
    PreparePaint();
    CPaintDC paint(this);
    const RECT client{0, 0, GetWidth(), GetHeight()};
    // By default the whole client area is the part. A window painting by parts takes the invalid
    // rectangle clipped to its client area, and stops here when nothing is left.
    if (!_paintsPart) _paintPart = client;
    else if (!IntersectRect(&_paintPart, &paint.m_ps.rcPaint, &client)) return;
    // The paint DC reaches only the invalid part the window shows; the part
    // being painted starts at its logical origin.
    HDC dc = paint.m_hDC;
    // Logical (0, 0) now falls on the part's corner, so the composing code can draw at the origin
    // whatever part is painted.
    SetViewportOrgEx(dc, _paintPart.left, _paintPart.top, nullptr);
    // An underlay copies what the screen shows under this window: while one
    // lies here, the screen must still hold it when the parent's part is
    // composed, so the part is composed aside and copied in.
    bool underlayHere = false;
    // Only these two modes draw the parent's part. The walk goes up through all console ancestors,
    // because a parent's DrawTo may itself include its own parent with its underlays.
    if (_paintUnder == PaintUnder::kParent || _paintUnder == PaintUnder::kParentOnly) {
        RECT overlap;
        for (CBaseWnd* w = ParentWindow(this); w && !underlayHere; w = ParentWindow(w))
            for (CBaseWnd* underlay : w->_underlays)
                if (underlay->GetVisibleOverlap(this, &overlap)) underlayHere = true;
    }
    if (underlayHere) {
        CMemoryDC aside(_paintPart.right - _paintPart.left, _paintPart.bottom - _paintPart.top);
        ComposeUnder(aside.GetHdc(), dc);
    } else {
        ComposeUnder(dc, dc);
    }
    // Drawn straight on the paint DC in both cases, after any copy from the surface aside, which
    // would otherwise cover it.
    DrawContent(dc);
}

void CBaseWnd::ComposeUnder(HDC back, HDC paintDc) {
    const RECT& p = _paintPart;
    switch (_paintUnder) {
    case PaintUnder::kBackground: DrawTo(nullptr, p.left, p.top, p.right, p.bottom, back); break;
    case PaintUnder::kParent:
    case PaintUnder::kParentOnly: {
        // The key colour shows only where the parent's part leaves pixels alone.
        CBaseWnd* parent = ParentWindow(this);
        const RECT& place = _windowRect;
        // The part is moved into the parent's coordinates by this window's place: x 10 in a window
        // at 200 asks about x 210. Without a console parent nothing else is drawn there, so the
        // key colour is needed.
        if (!parent || !parent->BackgroundCovers(p.left + place.left, p.top + place.top, p.right + place.left,
                                                 p.bottom + place.top))
            FillRectColor(back, RECT{0, 0, p.right - p.left, p.bottom - p.top}, KEY_COLOR);
        // Passing this window as the requester is what makes the parent add its visible underlays.
        DrawParentPart(this, p.left, p.top, p.right, p.bottom, back);
        if (_paintUnder == PaintUnder::kParent) PaintBackgroundPart(back);
        break;
    }
    case PaintUnder::kNothing: break;
    }
    // When both are the same DC the layers are already in place; only a separate surface needs
    // copying.
    if (back != paintDc) BitBlt(paintDc, 0, 0, p.right - p.left, p.bottom - p.top, back, 0, 0, SRCCOPY);
}

void CBaseWnd::PaintBackgroundPart(HDC back) {
    const RECT& p = _paintPart;
    // A picture's part lands at the origin; a colour fills the rectangle it
    // is given, and is the same everywhere.
    if (_backgroundImage) PaintBackground(p.left, p.top, p.right, p.bottom, back);
    else PaintBackground(0, 0, p.right - p.left, p.bottom - p.top, back);
}

// Goes through the virtual DrawTo, so a parent that includes its own parent's part carries the
// call further up, each level adding its own offset.
void CBaseWnd::DrawParentPart(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    CBaseWnd* parent = ParentWindow(this);
    if (!parent) return;
    const RECT& place = _windowRect;
    parent->DrawTo(requester, left + place.left, top + place.top, right + place.left, bottom + place.top, dc);
}

void CBaseWnd::OnLButtonDown(UINT, CPoint) {}

void CBaseWnd::OnLButtonUp(UINT, CPoint) {}

// Any move that reaches this handler ends the presses; a window whose presses should survive a
// move overrides it.
void CBaseWnd::OnMouseMove(UINT, CPoint) {
    for (CImageButton* button : _buttons) button->CancelPress();
}

// The move message carries only the new position, so the size is taken from the window's screen
// rectangle. This keeps _windowRect right for the offsets used in painting.
void CBaseWnd::OnMove(int x, int y) {
    RECT screen;
    GetWindowRect(&screen);
    _windowRect = RECT{x, y, x + (screen.right - screen.left), y + (screen.bottom - screen.top)};
}

// The image wins over the colour; with _hasBackground set and a null image, the colour is used.
BOOL CBaseWnd::PaintBackground(int left, int top, int right, int bottom, HDC dc) {
    if (!_hasBackground) return FALSE;
    if (_backgroundImage) _backgroundImage->DrawPart(dc, left, top, right, bottom);
    else FillRectColor(dc, RECT{left, top, right, bottom}, _backgroundColor);
    return TRUE;
}

void CBaseWnd::SetBackgroundColor(COLORREF colour) {
    _backgroundColor = colour;
    // Has to be cleared, as painting would otherwise keep choosing the image over the new colour.
    _backgroundImage = nullptr;
    _hasBackground = true;
}

// The pointer is only kept, so the image must outlive its use here. The stored colour stays and
// shows again if a null image is set.
void CBaseWnd::SetBackgroundImage(CImage* image) {
    _backgroundImage = image;
    _hasBackground = true;
}

BOOL CBaseWnd::GetVisibleOverlap(CBaseWnd* other, RECT* out) {
    // On this early return `out` is left unwritten, so callers may read it only after TRUE.
    if (!other || other == this || !IsWindowVisible() || !other->IsWindowVisible()) return FALSE;
    RECT mine, theirs;
    GetWindowRect(&mine);
    other->GetWindowRect(&theirs);
    IntersectRect(out, &mine, &theirs);
    // Windows that merely touch do not overlap: a shared edge gives right equal to left, hence
    // FALSE.
    return out->right > out->left && out->bottom > out->top;
}

// ---- CTimerWnd ----

void CTimerWnd::StartTimer() {
    // Dropping a running timer first makes the next tick come a full second after this call.
    KillTimer(TIMER_REFRESH);
    SetTimer(TIMER_REFRESH, 1000, nullptr);
}

void CTimerWnd::StopTimer() { KillTimer(TIMER_REFRESH); }
