// CImageButton and CToggleButton.
#include "ImageButton.h"

#include "ConsoleMessages.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>

namespace {

// Caption places: how far outside the button an outside caption stands, and
// the inset of an inside caption's rectangle.
constexpr int kCaptionGap = 5;
constexpr int kCaptionGapBelow = 7;
constexpr int kCaptionInset = 5;
// An outside caption moved inside its parent keeps this far from the edge,
// clear of the frames that pages draw along their edges.
constexpr int kCaptionEdgeMargin = 12;

// The red and blue of the fill behind a faded image: scaled by alpha it
// becomes KEY_COLOR's 0x11, so the fill stays see-through (alpha 0.3 to 0.5
// give exactly 0x110011). Wrapped to a byte, as a colour channel holds
// one, and defined for any alpha above 0.
int FadeFillLevel(double alpha) {
    // Halves round up: at alpha 0.4, 17 / 0.4 + 0.5 is 43. The wrap is done on the double because
    // a tiny alpha gives a quotient too large for an int. At alpha 0.05 the level is 340, which
    // wraps to 84.
    double level = std::floor(17.0 / alpha + 0.5);
    return (int)std::fmod(level, 256.0);
}

}  // namespace

// _disarmed starts at 1, so a touch-up that no touch-down came before posts no click, and finger
// moves over an idle button end early in OnMouseMove.
CImageButton::CImageButton()
    : _caption(nullptr), _normalImage(nullptr), _pressedImage(nullptr), _index(0), _x(0), _y(0), _disarmed(1),
      _placement(kCaptionNone), _ownsCaption(0), _pressed(0), _placed(0), _locked(0), _captionDx(0), _captionDy(0),
      _alpha(1.0), _backgroundDim(1.0), _captionSingleLine(0), _captionRightMargin(0) {
    // The normal image, the button's background, is drawn by DrawContent
    // only while it shows.
    SetPaintUnder(PaintUnder::kParentOnly);
}

CImageButton::~CImageButton() {
    if (_ownsCaption) delete _caption;
}

// ---- creation, images, place ----

BOOL CImageButton::Create(CWnd* parent, HMODULE module, int normalId, int pressedId, int x, int y, int index) {
    // On a new button both image pointers are still null here, so the window is first created at
    // the 50 x 20 fallback size. UpdateWindowRect gives it the real size once the images are
    // loaded.
    RECT rect = GetButtonRect();
    BOOL created = CBaseWnd::Create(parent, rect.left, rect.top, rect.right, rect.bottom);
    _index = index;
    _x = x;
    _y = y;
    // Must be set before UpdateWindowRect, which returns at once for a button that is not placed.
    _placed = 1;
    LoadImages(module, normalId, pressedId);
    UpdateWindowRect();
    LayoutCaption();
    return created;
}

// A pressed id of 0 leaves the pressed image null, unlike SetImagePointers, which puts the normal
// one there. DrawButton covers the null by falling back to the normal image.
void CImageButton::LoadImages(HMODULE module, int normalId, int pressedId) {
    _normalImage = normalId ? GetImage(module, normalId) : nullptr;
    _pressedImage = pressedId ? GetImage(module, pressedId) : nullptr;
}

void CImageButton::SetImages(HMODULE module, int normalId, int pressedId) {
    LoadImages(module, normalId, pressedId);
    UpdateWindowRect();
    LayoutCaption();
}

void CImageButton::SetImagePointers(CImage* normal, CImage* pressed) {
    _normalImage = normal;
    _pressedImage = pressed ? pressed : normal;
    UpdateWindowRect();
    LayoutCaption();
}

void CImageButton::ReloadResources() {
    // Loading can change the image sizes, so the window and the caption are fitted only after both
    // images are loaded.
    if (_normalImage) _normalImage->Load();
    if (_pressedImage) _pressedImage->Load();
    UpdateWindowRect();
    LayoutCaption();
}

void CImageButton::MoveTo(int x, int y) {
    _x = x;
    _y = y;
    RECT rect = GetButtonRect();
    OffsetRect(&rect, x, y);
    SetWindowRect(&rect, TRUE);
}

// Before Create this does nothing, so images can be set early; Create calls it again once position
// and images are known.
void CImageButton::UpdateWindowRect() {
    if (!_placed) return;
    RECT rect = GetButtonRect();
    OffsetRect(&rect, _x, _y);
    SetWindowRect(&rect, FALSE);
    if (IsWindowVisible()) Invalidate();
    if (_normalImage) SetBackgroundImage(_normalImage);
}

CImage* CImageButton::UsableNormalImage() {
    // An id that is not in the library gives an empty image: it counts as none.
    if (!_normalImage || _normalImage->GetWidth() <= 0 || _normalImage->GetHeight() <= 0) return nullptr;
    return _normalImage;
}

// Width and height are maximised separately: a normal image of 40 x 30 with a pressed one of 44 x
// 28 gives 44 x 30. Without a usable normal image the pressed one is not consulted.
RECT CImageButton::GetButtonRect() {
    CImage* normal = UsableNormalImage();
    if (!normal) return RECT{0, 0, kNoImageButtonWidth, kNoImageButtonHeight};
    int w = normal->GetWidth(), h = normal->GetHeight();
    if (_pressedImage) {
        w = std::max(w, _pressedImage->GetWidth());
        h = std::max(h, _pressedImage->GetHeight());
    }
    return RECT{0, 0, w, h};
}

// ---- caption ----

void CImageButton::CreateCaptionText(const wchar_t* text, CTextStyle* style, int placement, int dx, int dy) {
    CreateCaptionString(text ? std::wstring(text) : std::wstring(), style, placement, dx, dy);
}

void CImageButton::CreateCaption(UINT stringId, CTextStyle* style, int placement, int dx, int dy) {
    // The offsets are stored first because FinishCaption ends in LayoutCaption, which reads them.
    _captionDx = dx;
    _captionDy = dy;
    if (_caption) {
        _caption->SetStringId((int)stringId);
    } else {
        _caption = new CTextElement((int)stringId, style);
        _ownsCaption = 1;
    }
    FinishCaption(style, placement);
}

void CImageButton::CreateCaptionString(const std::wstring& text, CTextStyle* style, int placement, int dx, int dy) {
    _captionDx = dx;
    _captionDy = dy;
    if (_caption) {
        _caption->SetText(text);
    } else {
        _caption = new CTextElement(text, style);
        _ownsCaption = 1;
    }
    FinishCaption(style, placement);
}

// The placement goes in before the style, since SetCaptionStyle leads to Redraw, which looks at
// the placement to decide whether to repaint. SetCaptionStyle is virtual, so a toggle also records
// the style as its normal one here.
void CImageButton::FinishCaption(CTextStyle* style, int placement) {
    _placement = placement;
    SetCaptionStyle(style);
    LayoutCaption();
}

void CImageButton::SetCaptionText(const wchar_t* text) { SetCaption(text ? std::wstring(text) : std::wstring()); }

void CImageButton::SetCaptionId(UINT stringId) {
    if (!_caption) return;
    _caption->SetStringId((int)stringId);
    Redraw();
    LayoutCaption();
}

void CImageButton::SetCaption(const std::wstring& text) {
    if (!_caption) return;
    // The text is replaced and reloaded before the layout, because a caption below the button is
    // laid out by its text width.
    _caption->SetText(text);
    Redraw();
    LayoutCaption();
}

void CImageButton::SetCaptionStyle(CTextStyle* style) {
    if (!_caption) return;
    _caption->SetTextStyle(style);
    Redraw();
}

void CImageButton::Redraw() {
    if (_caption) _caption->ReloadText();
    // Only the inside placements are painted in the button's own window. An outside caption is
    // repainted through the parent, which LayoutCaption invalidates.
    if ((_placement == kCaptionInside || _placement == kCaptionInsideLeft) && m_hWnd) Invalidate();
}

void CImageButton::LayoutCaption() {
    // A caption made before the window exists is left unplaced here; Create calls this again once
    // there is a window and a parent.
    if (!_caption || _placement == kCaptionNone || !m_hWnd || !::GetParent(m_hWnd)) return;
    RECT button = GetButtonRect();
    const int w = button.right, h = button.bottom;
    const int dx = _captionDx, dy = _captionDy;
    switch (_placement) {
    case kCaptionAbove:
        _caption->SetPosition(_x + w / 2 + dx, _y - kCaptionGap + dy, kAnchorCentreBottom, kTextCentreBottom);
        break;
    case kCaptionLeft:
        _caption->SetPosition(_x - kCaptionGap + dx, _y + h / 2 + dy, kAnchorRightMiddle, kTextCentreBottom);
        break;
    case kCaptionRight:
        _caption->SetPosition(_x + w + kCaptionGap + dx, _y + h / 2 + dy, kAnchorLeftMiddle, kTextCentreBottom);
        break;
    case kCaptionBelow:
        // A caption wider than its room becomes a rectangle exactly _captionRoom wide. Subtracting
        // the half on the right keeps an odd room whole: room 101 around centre 200 runs from 150
        // to 251. The rectangle reaches down to the parent's bottom, but never ends above its own
        // top.
        if (_captionRoom > 0 && _caption->GetTextWidth() > _captionRoom) {
            RECT parent{};
            ::GetClientRect(::GetParent(m_hWnd), &parent);
            const int centre = _x + w / 2 + dx, top = _y + h + kCaptionGapBelow + dy;
            _caption->SetBoundingRect(centre - _captionRoom / 2, top, centre + _captionRoom - _captionRoom / 2,
                                      std::max((int)parent.bottom, top), kAnchorLeftTop, kTextCentreTop);
        } else {
            // A caption broken earlier has to leave its rectangle before it can stand on one line
            // again. At -1 no room was ever set, so the caption's mode is left alone.
            if (_captionRoom >= 0) _caption->LeaveRectMode();
            _caption->SetPosition(_x + w / 2 + dx, _y + h + kCaptionGapBelow + dy, kAnchorCentreTop, kTextCentreBottom);
        }
        break;
    case kCaptionInside:
        _caption->SetBoundingRect(kCaptionInset + dx, kCaptionInset + dy, w - kCaptionInset + dx,
                                  h - kCaptionInset + dy, kAnchorLeftTop, kTextCentreMiddle);
        break;
    case kCaptionInsideLeft:
        _caption->SetBoundingRect(kCaptionInset + dx, kCaptionInset + dy, w - kCaptionInset - _captionRightMargin + dx,
                                  h - kCaptionInset + dy, kAnchorLeftTop, kTextLeftMiddle);
        _caption->SetSingleLine(_captionSingleLine != 0);
        break;
    default: return;
    }
    // Relies on the order of the placement constants: those up to kCaptionBelow are drawn by the
    // parent, so the parent has to repaint.
    if (_placement <= kCaptionBelow) InvalidateParent();
    else Invalidate();
}

CTextStyle* CImageButton::InsideCaptionStyle() {
    CTextStyle* own = _caption ? _caption->GetTextStyle() : nullptr;
    if (!own || (_placement != kCaptionInside && _placement != kCaptionInsideLeft) || _caption->GetText().empty())
        return own;
    // The measuring is done on a separate probe element, so trying smaller styles leaves the real
    // caption untouched.
    const int room = InsideCaptionWidth();
    const int circle = _captionCircle;
    const RECT button = GetButtonRect();
    const int height = button.bottom - button.top - 2 * kCaptionInset;
    // A caption at the left (a list's row) takes the size its owner fits.
    const bool wraps = _placement == kCaptionInside;
    CTextElement probe(_caption->GetText(), own);
    return LargestFittingStyle(own, [&](CTextStyle* style) {
        probe.SetTextStyle(style);
        if (circle <= 0) {
            // Width is tested on the widest piece that cannot be broken. A single line passes
            // without the clear rows; more lines need them at top and bottom. In a button 50 high
            // the box is 40, so wrapped text 36 high just fits (36 + 4), while in one 49 high it
            // does not. A caption at the left counts as 0 high, so width alone decides.
            if (probe.GetWidestUnbrokenWidth() > room) return false;
            const int wrapped = wraps ? probe.MeasureWrapped(room) : 0;
            return wrapped <= probe.GetLineHeight() || wrapped + 2 * kWrappedCaptionClear <= height;
        }
        // The line's box, centred, inside the circle: its corners too.
        const double halfWidth = probe.GetTextWidth() / 2.0, halfHeight = probe.GetLineHeight() / 2.0;
        return halfWidth * halfWidth + halfHeight * halfHeight <= (double)circle * circle;
    });
}

void CImageButton::SetCaptionRoom(int width) {
    _captionRoom = width;
    LayoutCaption();
}

int CImageButton::InsideCaptionWidth() {
    const RECT r = GetButtonRect();
    // Has to match the width of the rectangles in LayoutCaption. A button 120 wide leaves 110, or
    // 90 for a left caption with a right margin of 20.
    return r.right - r.left - 2 * kCaptionInset - (_placement == kCaptionInsideLeft ? _captionRightMargin : 0);
}

void CImageButton::DrawOutsideCaption(HDC dc, int dx, int dy) {
    if (!m_hWnd || !IsWindowVisible() || !_caption || _placement < kCaptionAbove || _placement > kCaptionBelow) return;
    RECT drawn;
    // A caption broken into its room stays there.
    const bool broken = _captionRoom > 0 && _caption->IsRectMode();
    _caption->Draw(&drawn, dc, dx + (broken ? 0 : CaptionShiftIntoParent(dc)), dy);
}

int CImageButton::CaptionShiftIntoParent(HDC dc) {
    RECT client{};
    if (!::GetClientRect(::GetParent(m_hWnd), &client)) return 0;
    // The text rectangle is read only after measuring and layout, so that it describes the current
    // text and style.
    _caption->Measure(dc);
    _caption->Layout();
    const RECT& text = _caption->GetTextRect();
    // A caption wider than the parent keeps its place: no shift shows it whole.
    if (text.right - text.left > client.right - 2 * kCaptionEdgeMargin) return 0;
    // The width test above ensures that a shift from one edge cannot push the text past the other
    // margin. In a parent 800 wide, text from 4 moves by 8, and text ending at 796 moves by -8 to
    // end at 788.
    if (text.left < kCaptionEdgeMargin) return kCaptionEdgeMargin - text.left;
    if (text.right > client.right - kCaptionEdgeMargin) return client.right - kCaptionEdgeMargin - text.right;
    return 0;
}

// ---- drawing ----

void CImageButton::DrawContent(HDC dc) {
    // Dims what is already in dc, so it has to run before the button is drawn or the button would
    // be dimmed too.
    if (_backgroundDim < 1.0) ScaleColors(dc, _backgroundDim, GetWidth(), GetHeight());
    DrawButton(dc, 0, 0);
}

void CImageButton::DrawButton(HDC dc, int ox, int oy) {
    CImage* image = _pressed && _pressedImage ? _pressedImage : _normalImage;
    if (image && (image->GetWidth() <= 0 || image->GetHeight() <= 0)) image = nullptr;
    int left = ox, top = oy;
    if (image) {
        RECT button = GetButtonRect();
        // Centred across and aligned at the bottom: a 40 x 28 image in a 44 x 30 button is drawn
        // at (2, 2) from the origin.
        left = ox + (button.right - image->GetWidth()) / 2;
        top = oy + button.bottom - image->GetHeight();
        if (_alpha >= 1.0) image->Draw(dc, left, top, true);
        else DrawFaded(image, dc, ox, oy, left, top);
    }
    if ((_placement == kCaptionInside || _placement == kCaptionInsideLeft) && _caption) {
        // In the style that fits, for this paint: the caption keeps its own.
        CTextStyle* own = _caption->GetTextStyle();
        CTextStyle* fitting = InsideCaptionStyle();
        // Set on the caption directly, not through SetCaptionStyle, which would invalidate the
        // button during its own paint and make a toggle remember the fitted style as its normal
        // one.
        if (fitting != own) _caption->SetTextStyle(fitting);
        RECT drawn;
        // Drawn relative to the image's corner, so when the two images differ in size the caption
        // moves along with the one shown.
        _caption->Draw(&drawn, dc, left, top);
        if (fitting != own) _caption->SetTextStyle(own);
    }
}

void CImageButton::DrawFaded(CImage* image, HDC dc, int ox, int oy, int left, int top) {
    RECT button = GetButtonRect();
    // The area is the whole button, and the image position is given relative to that area, not to
    // dc.
    DrawImageFaded(image, dc, RECT{ox, oy, ox + button.right, oy + button.bottom}, left - ox, top - oy, _alpha);
}

void DrawImageFaded(CImage* image, HDC dc, RECT area, int imageX, int imageY, double alpha) {
    // Nothing of an image faded to nothing shows.
    if (!(alpha > 0.0)) return;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    CMemoryDC surface(dc, w, h);
    const int level = FadeFillLevel(alpha);
    // The order matters: fill, draw the image over it, scale both together, then copy without
    // KEY_COLOR. At alpha 0.5 the fill level is 34, which scales to 17 (0x11), so wherever the
    // fill still shows it matches the key and is left out of the copy.
    FillRectColor(surface.GetHdc(), RECT{0, 0, w, h}, RGB(level, 0, level));
    image->Draw(surface.GetHdc(), imageX, imageY, true);
    surface.ScaleColors(alpha, w, h);
    TransparentImage(dc, area.left, area.top, w, h, surface.GetHdc(), 0, 0, w, h, KEY_COLOR);
}

// ---- touch ----

void CImageButton::PostToParent(UINT message) {
    ::PostMessageW(::GetParent(m_hWnd), message, (WPARAM)this, (LPARAM)_index);
}

void CImageButton::InvalidateParent() {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::InvalidateRect(parent, nullptr, TRUE);
}

void CImageButton::OnLButtonDown(UINT, CPoint) {
    if (_locked) return;
    _pressed = 1;
    _disarmed = 0;
    // With the capture held, moves and the release reach this button even when the finger is
    // outside its window; OnMouseMove and OnLButtonUp depend on that.
    SetCapture();
    PostToParent(WM_BUTTON_PRESS);
    Invalidate();
}

void CImageButton::OnMouseMove(UINT, CPoint point) {
    CImage* normal = UsableNormalImage();
    const int w = normal ? normal->GetWidth() : kNoImageButtonWidth;
    const int h = normal ? normal->GetHeight() : kNoImageButtonHeight;
    // The edges count as inside.
    if (point.x < 0 || point.x > w || point.y < 0 || point.y > h) {
        if (_disarmed) return;
        _disarmed = 1;
        // CancelPress decides whether the touch can re-arm: a plain button clears _pressed, so the
        // branch below no longer applies, while a selected toggle keeps it set.
        CancelPress();
        Invalidate();
    } else if (_pressed && _disarmed) {
        _disarmed = 0;
        Invalidate();
    }
}

void CImageButton::OnLButtonUp(UINT, CPoint) {
    if (_locked) {
        // Locked while held: no click, but the touch ends here.
        if (EndHeldTouch()) _pressed = 0;
        return;
    }
    _pressed = 0;
    ReleaseCapture();
    // The armed state is tested before it is cleared, so one touch posts at most one click.
    if (!_disarmed) PostToParent(WM_BUTTON_CLICK);
    _disarmed = 1;
    Invalidate();
}

bool CImageButton::EndHeldTouch() {
    // Holding the capture shows that the touch began on this button before it was locked, because
    // a locked button takes no capture. The caller may still change _pressed afterwards, as
    // Invalidate only marks the window for a later paint.
    if (!m_hWnd || ::GetCapture() != m_hWnd) return false;
    ReleaseCapture();
    _disarmed = 1;
    Invalidate();
    return true;
}

// Changes the look only: the capture and _disarmed stay as they are, and OnMouseMove disarms the
// touch itself before calling this.
void CImageButton::CancelPress() {
    if (!_pressed) return;
    _pressed = 0;
    if (m_hWnd) Invalidate();
}

// ---- CToggleButton ----

CToggleButton::CToggleButton() : _selected(0), _normalStyle(nullptr), _selectedStyle(nullptr) {}

// Without a selected style both states use the normal one.
void CToggleButton::StyleCaptionFor(bool selected) {
    if (!_caption) return;
    _caption->SetTextStyle(selected && _selectedStyle ? _selectedStyle : _normalStyle);
}

void CToggleButton::OnLButtonDown(UINT, CPoint) {
    if (_locked) return;
    _disarmed = 0;
    SetCapture();
    PostToParent(WM_BUTTON_PRESS);
    _pressed = 1;
    // The selected style is shown while the finger is down, before the owner has decided anything;
    // the release returns the caption to the style of _selected.
    if (_caption && _selectedStyle) _caption->SetTextStyle(_selectedStyle);
    Invalidate();
}

void CToggleButton::OnLButtonUp(UINT, CPoint) {
    if (_locked) {
        if (EndHeldTouch()) {
            // No click is posted on this path, so the owner gets no cue to call SetSelected; the
            // look is put back to the selected state here.
            _pressed = _selected;
            StyleCaptionFor(_selected != 0);
        }
        return;
    }
    ReleaseCapture();
    if (!_disarmed) PostToParent(WM_BUTTON_CLICK);
    _disarmed = 1;
    // _pressed is left set, so an unselected toggle keeps its pressed image after a tap although
    // its caption is already back in the normal style, until SetSelected settles both.
    StyleCaptionFor(_selected != 0);
    Invalidate();
}

void CToggleButton::SetCaptionStyle(CTextStyle* style) {
    if (!_caption) return;
    _normalStyle = style;
    CImageButton::SetCaptionStyle(style);
}

void CToggleButton::CancelPress() {
    // The pressed look falls back to the selected state instead of being cleared, which is what
    // lets a selected toggle re-arm.
    if (_locked || !_pressed) return;
    _pressed = _selected;
    StyleCaptionFor(_selected != 0);
    if (m_hWnd) Invalidate();
}

void CToggleButton::SetCaptionStyles(CTextStyle* normal, CTextStyle* selected) {
    if (!_caption) return;
    _normalStyle = normal;
    _selectedStyle = selected;
    StyleCaptionFor(_selected != 0);
    Redraw();
}

void CToggleButton::SetSelected(bool selected) {
    // State and caption style are stored before the window check, so a toggle can be selected
    // before it is created.
    _selected = selected;
    _pressed = selected;
    StyleCaptionFor(selected);
    if (!m_hWnd) return;
    const bool outsideOrLine =
        (_placement >= kCaptionAbove && _placement <= kCaptionBelow) || _placement == kCaptionInsideLeft;
    if (::GetParent(m_hWnd) && _caption && outsideOrLine && !_caption->GetText().empty()) InvalidateParent();
    Invalidate();
}
