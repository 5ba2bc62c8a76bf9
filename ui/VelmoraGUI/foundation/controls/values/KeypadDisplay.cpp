// CKeypadDisplay: the keypad's pictures, places and paint (see the header).
#include "KeypadDisplay.h"

#include "KeypadTitle.h"

#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"

#include "core/Text.h"
#include "records/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

enum DisplayImage : int {
    kBarFull = 512,
    kBarEmpty = 513,
    kMarker = 542,
    kMarkerAlt = 543,
    kPreviousMarker = 544,
    kPreviousMarkerAlt = 545,
    kConfirmMarker = 654,
    kUp = 599,
    kUpPressed = 588,
    kDown = 597,
    kDownPressed = 598,
    kInfo = 483,
    kKeyFaceButton = 670,
    kKeyFaceButtonPressed = 671,
};

enum TextStyleNumber : int {
    kValueStyle = 75,
    kSecondValueStyle = 77,
    kUnitStyle = 78,
};

// The previous or target mark across the bar.
constexpr COLORREF kMarkLineColour = 0x8C8C8C;
constexpr int kMarkLineWidth = 3;
constexpr double kDisabledAlpha = 0.4;
// The second value's text keeps this far from the panel's edges.
constexpr int kTextEdgeMargin = 2;
// Half the thickness of the current value's arrow's shaft; how far inside
// its line's cell a value's digits stand.
constexpr int kArrowShaftHalf = 3, kValueInkInset = 3;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A picture's part of a signature: the image and its bitmap. The cache may
// give a bitmap back and hand its handle to another picture, so the handle
// alone does not name a picture.
void AddPicture(std::vector<uintptr_t>* signature, CImage* image) {
    signature->push_back(reinterpret_cast<uintptr_t>(image));
    if (image) image->GetWidth();  // loads it
    signature->push_back(image ? reinterpret_cast<uintptr_t>(image->GetBitmap()) : 0);
}

// Whether `label` meets the current value's arrow drawn in `arrow`: its
// shaft along the middle, its head a triangle as tall as the picture whose
// tip is the right end.
bool CrossesArrow(const RECT& label, const RECT& arrow) {
    if (arrow.right <= arrow.left || label.right <= arrow.left || label.left >= arrow.right) return false;
    const int level = (arrow.top + arrow.bottom) / 2, head = arrow.bottom - arrow.top;
    const bool shaft = label.left < arrow.right - head && label.top < level + kArrowShaftHalf &&
                       label.bottom > level - kArrowShaftHalf;
    if (shaft || label.right <= arrow.right - head) return shaft;
    const int widest = std::max((int)label.left, (int)arrow.right - head);
    const double half = (arrow.right - widest) / 2.0;
    return label.top < level + half && label.bottom > level - half;
}

}  // namespace

// `under` holds what the gauge face shows without the bar and the line: the
// parent's part, the background, the frame and the buttons. `over` holds
// the background and the frame alone on the key colour: copied again, key
// colour see-through, over the bar and the line where they were drawn, it
// gives the pixels of drawing them in order. Made again when anything in
// `signature` changed.
struct CKeypadDisplay::GaugeLayers {
    CMemoryDC under;
    CMemoryDC over;
    std::vector<uintptr_t> signature;
};

std::wstring FormatKeypadValue(double value, double step, bool halfMinute) {
    if (!std::isfinite(value)) value = 0.0;
    if (halfMinute) {
        const int tenths = WholeNumber((value - std::trunc(value)) * 10.0 + 0.5);
        const wchar_t* suffix = tenths == 0 ? L":00" : tenths == 5 ? L":30" : L"";
        return std::to_wstring(WholeNumber(value)) + suffix;
    }
    const int decimals = WholeNumber(step * 100.0 + 0.5) == 25 ? 2 : step < 1.0 ? 1 : 0;
    return plat::Format(L"%.*f", decimals, value);
}

CKeypadDisplay::CKeypadDisplay(CBaseWnd& keypad, CLayoutMetrics* metrics, HMODULE module, int backgroundId, int frameId,
                               int frameUpHeldId, int frameDownHeldId)
    : _keypad(keypad), _metrics(metrics), _barFullImage(GetImage(module, kBarFull)),
      _barEmptyImage(GetImage(module, kBarEmpty)), _markerImage(GetImage(module, kMarker)),
      _markerImageAlt(GetImage(module, kMarkerAlt)), _previousMarkerImage(GetImage(module, kPreviousMarker)),
      _previousMarkerImageAlt(GetImage(module, kPreviousMarkerAlt)), _confirmImage(GetImage(module, kConfirmMarker)),
      _upImage(GetImage(module, kUp)), _upPressedImage(GetImage(module, kUpPressed)),
      _downImage(GetImage(module, kDown)), _downPressedImage(GetImage(module, kDownPressed)),
      _infoImage(GetImage(module, kInfo)), _keyFaceButtonImage(GetImage(module, kKeyFaceButton)),
      _keyFaceButtonPressedImage(GetImage(module, kKeyFaceButtonPressed)) {
    for (CImage* image : {_barFullImage, _barEmptyImage, _markerImage, _markerImageAlt, _previousMarkerImage,
                          _previousMarkerImageAlt, _confirmImage, _upImage, _upPressedImage, _downImage,
                          _downPressedImage, _infoImage, _keyFaceButtonImage, _keyFaceButtonPressedImage})
        _keypad.AddReloadable(image);
    SetPictures(module, backgroundId, frameId, frameUpHeldId, frameDownHeldId);
}

CKeypadDisplay::~CKeypadDisplay() = default;

void CKeypadDisplay::SetPictures(HMODULE module, int backgroundId, int frameId, int frameUpHeldId,
                                 int frameDownHeldId) {
    auto load = [&](int id) -> CImage* {
        if (!id) return nullptr;
        CImage* image = GetImage(module, id);
        _keypad.AddReloadable(image);
        return image;
    };
    _gaugeBackground = load(backgroundId);
    _frameImage = load(frameId);
    _frameUpHeldImage = load(frameUpHeldId);
    _frameDownHeldImage = load(frameDownHeldId);
}

void CKeypadDisplay::SetMarkerPicture(HMODULE module, int id) {
    _markerImageAlt = GetImage(module, id);
    _keypad.AddReloadable(_markerImageAlt);
}

// ---- texts and places ----

void CKeypadDisplay::CreateTexts() {
    _valueText = std::make_unique<CTextElement>(L"", TextStyle(kValueStyle));
    _secondValueText = std::make_unique<CTextElement>(L"", TextStyle(kSecondValueStyle));
    _unitText = std::make_unique<CTextElement>(L"", TextStyle(kUnitStyle));
}

void CKeypadDisplay::SetLayout(int index) {
    const NumericKeypadMetrics& m = _metrics->numericKeypad;
    _layoutIndex = index;
    _places.fill = m.fillRects[index];
    _places.info = m.titleRects[index];
    _places.up = m.topButtonRects[index];
    _places.keyFaceButton = m.bottomMiddleButtonRects[index];
    _places.down = m.bottomLeftButtonRects[index];
    if (_valueText)
        _valueText->SetPosition(m.firstTextAnchors[index].x, m.firstTextAnchors[index].y, kAnchorCentreMiddle,
                                kTextCentreMiddle);
    if (_secondValueText)
        _secondValueText->SetPosition(m.thirdTextAnchors[index].x, m.thirdTextAnchors[index].y, kAnchorCentreBottom,
                                      kTextCentreMiddle);
    if (_unitText)
        _unitText->SetPosition(m.sideTextAnchors[index].x, m.sideTextAnchors[index].y, kAnchorCentreMiddle,
                               kTextCentreMiddle);
}

bool CKeypadDisplay::SetUnitText(const std::wstring& text) {
    if (!_unitText) return false;
    _unitText->SetText(text);
    return true;
}

void CKeypadDisplay::SetTextStyle(CTextStyle* style) {
    if (_valueText) _valueText->SetTextStyle(style);
    if (_unitText) _unitText->SetTextStyle(style);
}

// ---- the layers ----

std::vector<uintptr_t> CKeypadDisplay::LayerSignature(const KeypadShown& shown, const RECT& lineRect) const {
    HWND window = _keypad.m_hWnd;
    auto* parent = window ? dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(::GetParent(window))) : nullptr;
    // Only a parent with a background picture is known to draw the same part
    // each time.
    CImage* parentImage = parent && parent->HasBackground() ? parent->GetBackgroundImage() : nullptr;
    if (!parentImage || _keypad.GetWidth() <= 0 || _keypad.GetHeight() <= 0) return {};
    const std::array<ButtonDraw, 4> buttons = ButtonDraws(shown.presses);
    // The bar and the line must leave the buttons alone: the layers hold
    // the buttons drawn over what lies under them without the bar.
    for (const ButtonDraw& b : buttons) {
        if (!b.image) continue;
        const RECT drawn{b.at.x, b.at.y, b.at.x + b.image->GetWidth(), b.at.y + b.image->GetHeight()};
        if (Overlap(drawn, _places.fill) || Overlap(drawn, lineRect)) return {};
    }
    // The parent's part depends on its picture and the place alone.
    const RECT& place = _keypad.GetRect();
    std::vector<uintptr_t> signature{(uintptr_t)(intptr_t)place.left,
                                     (uintptr_t)(intptr_t)place.top,
                                     (uintptr_t)(intptr_t)place.right,
                                     (uintptr_t)(intptr_t)place.bottom,
                                     _keypad.HasBackground(),
                                     shown.backgroundColor,
                                     shown.enabled};
    for (CImage* picture : {parentImage, _keypad.GetBackgroundImage(), CurrentFrame(shown.presses)})
        AddPicture(&signature, picture);
    for (const ButtonDraw& b : buttons) {
        AddPicture(&signature, b.image);
        signature.push_back((uintptr_t)(intptr_t)b.at.x);
        signature.push_back((uintptr_t)(intptr_t)b.at.y);
    }
    return signature;
}

void CKeypadDisplay::Prepare(const KeypadShown& shown) {
    if (shown.face != 0) return;
    std::vector<uintptr_t> signature = LayerSignature(shown, MarkLineRect(shown));
    if (signature.empty() || (_layers && _layers->signature == signature)) return;
    const int w = _keypad.GetWidth(), h = _keypad.GetHeight();
    CImage* frame = CurrentFrame(shown.presses);
    if (!_layers) _layers = std::make_unique<GaugeLayers>();
    GaugeLayers& layers = *_layers;
    layers.signature = std::move(signature);
    // Surfaces of the screen's format, as the paint DC draws into.
    HDC screen = ::GetDC(nullptr);
    layers.under.Create(screen, w, h);
    DrawParentBackground(layers.under.GetHdc());
    _keypad.PaintBackground(0, 0, w, h, layers.under.GetHdc());
    DrawButtons(layers.under.GetHdc(), shown);
    layers.over.Create(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    FillRectColor(layers.over.GetHdc(), RECT{0, 0, w, h}, KEY_COLOR);
    _keypad.PaintBackground(0, 0, w, h, layers.over.GetHdc());
    if (frame) frame->Draw(layers.over.GetHdc(), 0, 0, true);
    // Written through GDI only from now on: its opaque runs are kept.
    PlatformGdi_SetBitmapImmutable(layers.over.GetBitmap());
}

// ---- the paint ----

int CKeypadDisplay::LevelOf(const KeypadShown& shown, double fraction) const {
    return WholeNumber(shown.bar.bottom - (shown.bar.bottom - shown.bar.top) * fraction);
}

void CKeypadDisplay::Draw(HDC back, const KeypadShown& shown, CKeypadTitle& title) {
    if (shown.face != 0) {
        DrawParentBackground(back);
        _keypad.PaintBackground(0, 0, _keypad.GetWidth(), _keypad.GetHeight(), back);
        DrawTexts(back, shown, title);
        return;
    }
    const int level = LevelOf(shown, shown.fraction);
    const RECT line = MarkLineRect(shown);
    if (!_layers || _layers->signature != LayerSignature(shown, line)) {
        DrawParentBackground(back);
        DrawBar(back, level);
        DrawMarkLine(back, shown);
        _keypad.PaintBackground(0, 0, _keypad.GetWidth(), _keypad.GetHeight(), back);
        DrawButtons(back, shown);
        DrawMarkers(back, shown);
        DrawTexts(back, shown, title);
        return;
    }
    DrawLayered(back, shown, level, line, title);
}

void CKeypadDisplay::DrawLayered(HDC dc, const KeypadShown& shown, int level, const RECT& line, CKeypadTitle& title) {
    BitBlt(dc, 0, 0, _keypad.GetWidth(), _keypad.GetHeight(), _layers->under.GetHdc(), 0, 0, SRCCOPY);
    DrawBar(dc, level);
    DrawMarkLine(dc, shown);
    DrawOverLayer(dc, _places.fill);
    DrawOverLayer(dc, line);
    DrawMarkers(dc, shown);
    DrawTexts(dc, shown, title);
}

bool CKeypadDisplay::SecondMarker(const KeypadShown& shown, double* value, double* fraction) {
    if (shown.showPrevious && shown.showTarget) {
        *value = shown.target;
        *fraction = shown.targetAt;
        return true;
    }
    if (shown.showPrevious && shown.previous != -1.0 &&
        WholeNumber(shown.value * 100.0 + 0.5) != WholeNumber(shown.previous * 100.0 + 0.5)) {
        *value = shown.previous;
        *fraction = shown.previousFraction;
        return true;
    }
    return false;
}

void CKeypadDisplay::DrawOverLayer(HDC dc, RECT rect) {
    rect.left = std::max(rect.left, (LONG)0);
    rect.top = std::max(rect.top, (LONG)0);
    rect.right = std::min(rect.right, (LONG)_keypad.GetWidth());
    rect.bottom = std::min(rect.bottom, (LONG)_keypad.GetHeight());
    if (IsEmpty(rect)) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    TransparentImage(dc, rect.left, rect.top, w, h, _layers->over.GetHdc(), rect.left, rect.top, w, h, KEY_COLOR);
}

void CKeypadDisplay::DrawParentBackground(HDC dc) {
    FillRectColor(dc, RECT{0, 0, _keypad.GetWidth(), _keypad.GetHeight()}, 0);
    auto* parent = dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(::GetParent(_keypad.m_hWnd)));
    const RECT& place = _keypad.GetRect();
    if (parent) parent->PaintBackground(place.left, place.top, place.right, place.bottom, dc);
}

void CKeypadDisplay::DrawBar(HDC dc, int level) {
    const RECT& f = _places.fill;
    const int fillHeight = f.bottom - f.top;
    if (IsEmpty(f)) return;
    const int y = std::clamp(level, (int)f.top, (int)f.bottom);
    // Each image shows the part that matches its place in the fill area.
    auto sourceRow = [&](CImage* image) {
        return std::clamp((y - (int)f.top) * image->GetHeight() / fillHeight, 1, std::max(1, image->GetHeight() - 1));
    };
    if (y > f.top)
        _barEmptyImage->DrawStretched(dc, f.left, f.top, f.right, y, 0, 0, _barEmptyImage->GetWidth(),
                                      sourceRow(_barEmptyImage), true);
    if (y < f.bottom)
        _barFullImage->DrawStretched(dc, f.left, y, f.right, f.bottom, 0, sourceRow(_barFullImage),
                                     _barFullImage->GetWidth(), _barFullImage->GetHeight(), true);
}

RECT CKeypadDisplay::MarkLineRect(const KeypadShown& shown) const {
    double at;
    if (shown.showTarget) at = shown.targetAt;
    else if (shown.showPrevious && shown.previous != shown.value && shown.previous != -1.0) at = shown.previousAt;
    else return RECT{};
    const int y = LevelOf(shown, at) - 1;
    // The pen's round ends and its width reach this far round the line.
    return RECT{shown.bar.left - kMarkLineWidth, y - kMarkLineWidth, shown.bar.right + kMarkLineWidth + 1,
                y + kMarkLineWidth + 1};
}

void CKeypadDisplay::DrawMarkLine(HDC dc, const KeypadShown& shown) {
    const RECT line = MarkLineRect(shown);
    if (IsEmpty(line)) return;
    const int y = line.top + kMarkLineWidth;
    HPEN pen = CreatePen(PS_SOLID, kMarkLineWidth, kMarkLineColour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, shown.bar.left, y, nullptr);
    LineTo(dc, shown.bar.right, y);
    if (previous) SelectObject(dc, previous);
    DeleteObject(pen);
}

void CKeypadDisplay::DrawControlImage(HDC dc, CImage* image, int x, int y, bool enabled) {
    if (enabled) image->Draw(dc, x, y, true);
    else DrawImageFaded(image, dc, RECT{x, y, x + image->GetWidth(), y + image->GetHeight()}, 0, 0, kDisabledAlpha);
}

std::array<CKeypadDisplay::ButtonDraw, 4> CKeypadDisplay::ButtonDraws(const KeypadPresses& presses) const {
    std::array<ButtonDraw, 4> draws{};
    const KeypadPlaces& p = _places;
    if (_frameImage) {
        if (!IsEmpty(p.up)) draws[0] = {presses.upHeld ? _upPressedImage : _upImage, POINT{p.up.left, p.up.top}};
        if (!IsEmpty(p.down))
            draws[1] = {presses.downHeld ? _downPressedImage : _downImage, POINT{p.down.left, p.down.top}};
    }
    if (!IsEmpty(p.keyFaceButton))
        draws[2] = {presses.keyFaceButtonHeld ? _keyFaceButtonPressedImage : _keyFaceButtonImage,
                    POINT{p.keyFaceButton.left, p.keyFaceButton.top}};
    if (!IsEmpty(p.info))
        draws[3] = {_infoImage, POINT{(p.info.left + p.info.right - _infoImage->GetWidth()) / 2,
                                      (p.info.top + p.info.bottom - _infoImage->GetHeight()) / 2}};
    return draws;
}

CImage* CKeypadDisplay::CurrentFrame(const KeypadPresses& presses) const {
    // The frame belongs to the up and down buttons: a layout without them
    // (a read-only display) shows none of their places.
    if (!_frameImage || (IsEmpty(_places.up) && IsEmpty(_places.down))) return nullptr;
    if (presses.upHeld && _frameUpHeldImage) return _frameUpHeldImage;
    if (presses.downHeld && _frameDownHeldImage) return _frameDownHeldImage;
    return _frameImage;
}

void CKeypadDisplay::DrawButtons(HDC dc, const KeypadShown& shown) {
    if (CImage* frame = CurrentFrame(shown.presses)) frame->Draw(dc, 0, 0, true);
    for (const ButtonDraw& b : ButtonDraws(shown.presses))
        if (b.image) DrawControlImage(dc, b.image, b.at.x, b.at.y, shown.enabled);
}

CImage* CKeypadDisplay::CurrentMarkerImage() const { return _layoutIndex == 0 ? _markerImage : _markerImageAlt; }

CImage* CKeypadDisplay::SecondMarkerImage() const {
    return _layoutIndex == 0 ? _previousMarkerImage : _previousMarkerImageAlt;
}

KeypadMarkers CKeypadDisplay::Markers(const KeypadShown& shown) const {
    KeypadMarkers markers;
    if (shown.face != 0) return markers;
    const NumericKeypadMetrics& m = _metrics->numericKeypad;
    // A marker centred on its value's level, across its span.
    auto place = [&](const RECT& span, CImage* image, double fraction) {
        const int h = image->GetHeight(), level = LevelOf(shown, fraction);
        return span.right <= span.left ? RECT{} : RECT{span.left, level - h / 2, span.right, level - h / 2 + h};
    };
    markers.current = place(m.imageSpansA[_layoutIndex], CurrentMarkerImage(), shown.fraction);
    double fraction = 0.0;
    if (SecondMarker(shown, &markers.secondValue, &fraction)) {
        markers.second = place(m.imageSpansB[_layoutIndex], SecondMarkerImage(), fraction);
        // The target's marker is not the previous value's.
        if (!shown.showTarget) markers.previous = markers.second;
    }
    return markers;
}

void CKeypadDisplay::DrawSecondMarker(HDC dc, const KeypadShown& shown, const KeypadMarkers& markers) {
    CImage* image = SecondMarkerImage();
    const RECT& place = markers.second;
    const RECT& current = markers.current;
    image->DrawStretched(dc, place.left, place.top, place.right, place.bottom, 0, 0, image->GetWidth(),
                         place.bottom - place.top, true);
    // The value sits on the marker, kept inside the panel.
    _secondValueText->SetText(FormatKeypadValue(markers.secondValue, shown.step, shown.halfMinute));
    const SIZE size = _secondValueText->GetSize(dc);
    const POINT anchor = _metrics->numericKeypad.thirdTextAnchors[_layoutIndex];
    const int left = anchor.x - size.cx / 2;
    int dx = std::min(0, _keypad.GetWidth() - kTextEdgeMargin - (left + (int)size.cx));
    dx = std::max(dx, kTextEdgeMargin - left);
    // Where the current value's marker passes over the value, the value
    // stands above that marker instead (clear of the buttons under the bar),
    // else under its own marker or under the current one.
    const int top = place.top + anchor.y - size.cy;
    const int candidates[] = {top, (int)current.top - size.cy, place.bottom, (int)current.bottom};
    int at = top;
    // The digits' ink stands inside the line's cell, clear of its top and bottom.
    for (const int y : candidates)
        if (!CrossesArrow(RECT{left + dx, y + kValueInkInset, left + dx + size.cx, y + size.cy - kValueInkInset},
                          current)) {
            at = y;
            break;
        }
    _secondValueRect = RECT{left + dx, at, left + dx + size.cx, at + size.cy};
    RECT drawn;
    _secondValueText->Draw(&drawn, dc, dx, at - top + place.top);
}

void CKeypadDisplay::DrawMarkers(HDC dc, const KeypadShown& shown) {
    const KeypadMarkers markers = Markers(shown);
    if (IsEmpty(markers.second)) _secondValueRect = RECT{};
    else DrawSecondMarker(dc, shown, markers);
    const RECT& r = markers.current;
    if (IsEmpty(r)) return;
    CImage* image = CurrentMarkerImage();
    image->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, image->GetWidth(), r.bottom - r.top, true);
    if (shown.presses.confirming && !shown.presses.blinkOn)
        _confirmImage->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, _confirmImage->GetWidth(),
                                     _confirmImage->GetHeight(), true);
}

void CKeypadDisplay::DrawTexts(HDC dc, const KeypadShown& shown, CKeypadTitle& title) {
    RECT drawn;
    if (shown.face == 0 && _unitText) _unitText->Draw(&drawn, dc, 0, 0);
    title.Draw(dc);
    if (_valueText) {
        _valueText->SetText(shown.text);
        _valueText->Draw(&drawn, dc, 0, 0);
    }
}
