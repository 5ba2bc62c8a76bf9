// CNumericKeypad: construction, layout, the owner's setters and the paint.
#include "NumericKeypad.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/GaugeFaces.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"

#include "core/Text.h"
#include "core/Time.h"
#include "records/Numbers.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

enum KeypadImage : int {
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
    kKey = 674,
    kKeyPressed = 675,
    kBackspaceKey = 678,
    kBackspaceKeyPressed = 679,
    kRecallKey = 676,
    kRecallKeyPressed = 677,
    kEnterKey = 680,
    kEnterKeyPressed = 681,
    kClearKey = 672,
    kClearKeyPressed = 673,
};

// The gauge faces whose key faces have pictures of their own; the speed
// gauge's keys sit further right.
constexpr int kInclineGauge = 605, kSpeedGauge = 606;
constexpr int kInclineKeyFace = 682, kSpeedKeyFace = 683, kKeyFace = 684;
constexpr int kSpeedKeyShift = 20;
constexpr int kKeyPitchLarge = 55, kKeyPitchTenInch = 43;

enum TextStyleNumber : int {
    kTitleStyle = 3,
    kTitleStyleNarrow = 40,
    kKeyCaptionStyle = 51,
    kClearCaptionStyle = 65,
    kValueStyle = 75,
    kSecondValueStyle = 77,
    kUnitStyle = 78,
    kRecallStyle = 88,
    kRecallStyleSmall = 89,
    kRecallStyleSmallest = 90,
};
// The narrow bars of the workout page's small controls.
bool IsNarrowLayout(int layout) { return layout == 4 || layout == 5; }
// On the 10-inch screen this title is too long in this language for style 3.
constexpr UINT kLongTitleId = 99;
constexpr int kLongTitleLanguage = 3;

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
}  // namespace

// The gauge face's paint in layers: whatever changes with the value (the
// bar, the mark line, the markers and the texts) lies between layers that
// stay the same from paint to paint while the parent, the place, the
// pictures and the button states do. `under` holds what the face shows
// without the bar and the line: the parent's part, the background, the
// frame and the buttons. `over` holds the background and the frame alone on
// the key colour: copied again, key colour see-through, over the bar and
// the line where they were drawn, it gives the pixels of drawing them in
// order. Made again when anything in `signature` changed.
struct CNumericKeypad::GaugeLayers {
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

BEGIN_MESSAGE_MAP(CNumericKeypad, CValueControl)
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CNumericKeypad::OnButtonClick)
END_MESSAGE_MAP()

CNumericKeypad::CNumericKeypad(CLayoutMetrics* metrics, HMODULE module, int backgroundId, int frameId,
                               int frameUpHeldId, int frameDownHeldId, bool showPrevious)
    : _metrics(metrics), _barFullImage(GetImage(module, kBarFull)), _barEmptyImage(GetImage(module, kBarEmpty)),
      _markerImage(GetImage(module, kMarker)), _markerImageAlt(GetImage(module, kMarkerAlt)),
      _previousMarkerImage(GetImage(module, kPreviousMarker)),
      _previousMarkerImageAlt(GetImage(module, kPreviousMarkerAlt)), _confirmImage(GetImage(module, kConfirmMarker)),
      _upImage(GetImage(module, kUp)), _upPressedImage(GetImage(module, kUpPressed)),
      _downImage(GetImage(module, kDown)), _downPressedImage(GetImage(module, kDownPressed)),
      _infoImage(GetImage(module, kInfo)), _keyFaceButtonImage(GetImage(module, kKeyFaceButton)),
      _keyFaceButtonPressedImage(GetImage(module, kKeyFaceButtonPressed)), _gaugeBackground(nullptr),
      _frameUpHeldImage(nullptr), _frameDownHeldImage(nullptr), _frameImage(nullptr), _targetValue(0.0), _showTarget(0),
      _upHeld(0), _downHeld(0),
      _keyFaceButtonHeld(0), _keyFaceButtonRect{}, _upRect{}, _downRect{}, _previousMarkerRect{}, _fillRect{},
      _repeatPhase(0), _repeatStep(0.0), _repeatCount(0), _showPrevious(showPrevious ? 1 : 0), _currentMarkerRect{},
      _confirming(0), _blinkOn(1), _holdStartValue(0.0), _maxJump(0.0), _seriesActive(0), _layoutIndex(0),
      // As if the last press of up were long past: the first press starts a burst.
      _lastUpPressTick(GetTickCount() - kKeypadBurstMs - 1), _burstStartValue(0.0), _titleLayoutFlag1(0),
      _titleLayoutFlag2(0), _hideTitle(0), _halfMinuteFormat(0), _face(0), _keyFaceBackground(nullptr),
      _backgroundKind1(backgroundId == kInclineGauge ? 1 : 0),
      _backgroundKind2(backgroundId != kInclineGauge && backgroundId != kSpeedGauge ? 1 : 0), _entryLength(0),
      _entryBusy(0), _pointTyped(0), _fractionTyped(0), _entryRefused(0), _entryPending(0), _quarterDigit(0),
      _quarterCount(0), _infoRect{}, _infoPressed(0), _infoInside(0), _titleTag(0) {
    const int keyFaceId = _backgroundKind1 ? kInclineKeyFace : _backgroundKind2 ? kKeyFace : kSpeedKeyFace;
    _keyFaceBackground = GetImage(module, keyFaceId);
    for (CImage* image :
         {_barFullImage, _barEmptyImage, _markerImage, _markerImageAlt, _previousMarkerImage, _previousMarkerImageAlt,
          _confirmImage, _upImage, _upPressedImage, _downImage, _downPressedImage, _infoImage, _keyFaceButtonImage,
          _keyFaceButtonPressedImage, _keyFaceBackground})
        AddReloadable(image);
    LoadImages(module, backgroundId, frameId, frameUpHeldId, frameDownHeldId);
    SetBackgroundImage(_gaugeBackground);
}

CNumericKeypad::~CNumericKeypad() {
    _gaugeLayers.reset();
    if (!m_hWnd) return;
    for (UINT_PTR id :
         {TIMER_KEYPAD_BLINK, TIMER_KEYPAD_CONFIRM, TIMER_KEYPAD_REPEAT, TIMER_KEYPAD_SERIES, TIMER_KEYPAD_ENTRY})
        KillTimer(id);
}

void CNumericKeypad::LoadImages(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId) {
    auto load = [&](int id) -> CImage* {
        if (!id) return nullptr;
        CImage* image = GetImage(module, id);
        AddReloadable(image);
        return image;
    };
    _gaugeBackground = load(backgroundId);
    _frameImage = load(frameId);
    _frameUpHeldImage = load(frameUpHeldId);
    _frameDownHeldImage = load(frameDownHeldId);
}

// ---- creation and layout ----

void CNumericKeypad::CreateControls(CWnd* parent, HMODULE module, int x, int y) {
    const int w = _gaugeBackground ? _gaugeBackground->GetWidth() : 0;
    const int h = _gaugeBackground ? _gaugeBackground->GetHeight() : 0;
    CValueControl::Create(parent, x, y, x + w, y + h);
    _valueText = std::make_unique<CTextElement>(L"", TextStyle(kValueStyle));
    _secondValueText = std::make_unique<CTextElement>(L"", TextStyle(kSecondValueStyle));
    _unitText = std::make_unique<CTextElement>(L"", TextStyle(kUnitStyle));
    SetLayoutIndex(1);
    CreateButtons(module);
}

void CNumericKeypad::CreateButtons(HMODULE module) {
    const NumericKeypadMetrics& m = _metrics->numericKeypad;
    const int shift = !_backgroundKind1 && !_backgroundKind2 ? kSpeedKeyShift : 0;
    const int pitch = CSystemSettings::IsLargeScreen() ? kKeyPitchLarge : kKeyPitchTenInch;
    for (int i = 0; i < (int)_keys.size(); ++i) {
        const bool backspace = i == KEYPAD_BACKSPACE;
        _keys[i].Create(this, module, backspace ? kBackspaceKey : kKey, backspace ? kBackspaceKeyPressed : kKeyPressed,
                        m.keyGridOrigin.x + shift + (i % 3) * pitch, m.keyGridOrigin.y + (i / 3) * pitch, i);
        _keys[i].CreateCaptionText(g_numericKeyLabels[i], TextStyle(kKeyCaptionStyle), kCaptionInside, 0, 0);
    }
    _recallButton.Create(this, module, kRecallKey, kRecallKeyPressed, m.recallButton.x + shift, m.recallButton.y,
                         KEYPAD_RECALL);
    _recallButton.CreateCaptionText(L"", TextStyle(kRecallStyle), kCaptionInside, 0, 0);
    _enterButton.Create(this, module, kEnterKey, kEnterKeyPressed, m.enterButton.x + shift, m.enterButton.y,
                        KEYPAD_ENTER);
    _clearButton.Create(this, module, kClearKey, kClearKeyPressed, m.clearButton.x + shift, m.clearButton.y,
                        KEYPAD_CLEAR);
    _clearButton.CreateCaptionText(L"", TextStyle(kClearCaptionStyle), kCaptionInside, 0, 0);
    for (int i = 0; i < kKeypadButtonCount; ++i) AddButton(GetButton(i));
}

CImageButton* CNumericKeypad::GetButton(int index) {
    if (index >= 0 && index < (int)_keys.size()) return &_keys[index];
    switch (index) {
    case KEYPAD_RECALL: return &_recallButton;
    case KEYPAD_ENTER: return &_enterButton;
    case KEYPAD_CLEAR: return &_clearButton;
    default: return nullptr;
    }
}

void CNumericKeypad::SetLayoutIndex(int index) {
    if (index < 0 || index >= kKeypadLayoutCount) return;
    const NumericKeypadMetrics& m = _metrics->numericKeypad;
    _layoutIndex = index;
    const RECT& bar = m.barRects[index];
    SetBarRect(bar.left, bar.top, bar.right, bar.bottom);
    _fillRect = m.fillRects[index];
    _infoRect = m.titleRects[index];
    _upRect = m.topButtonRects[index];
    _keyFaceButtonRect = m.bottomMiddleButtonRects[index];
    _downRect = m.bottomLeftButtonRects[index];
    _currentMarkerRect = RECT{};
    _previousMarkerRect = RECT{};
    if (_valueText)
        _valueText->SetPosition(m.firstTextAnchors[index].x, m.firstTextAnchors[index].y, kAnchorCentreMiddle,
                                kTextCentreMiddle);
    if (_secondValueText)
        _secondValueText->SetPosition(m.thirdTextAnchors[index].x, m.thirdTextAnchors[index].y, kAnchorCentreBottom,
                                      kTextCentreMiddle);
    if (_unitText)
        _unitText->SetPosition(m.sideTextAnchors[index].x, m.sideTextAnchors[index].y, kAnchorCentreMiddle,
                               kTextCentreMiddle);
    if (_titleText && IsNarrowLayout(index)) FitTitle();
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetImages(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId) {
    LoadImages(module, backgroundId, frameId, frameUpHeldId, frameDownHeldId);
    if (_face == 0) SetBackgroundImage(_gaugeBackground);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetMarkerImage(HMODULE module, int id) {
    _markerImageAlt = GetImage(module, id);
    AddReloadable(_markerImageAlt);
    if (m_hWnd) Invalidate();
}

// ---- title and texts ----

CTextElement* CNumericKeypad::Title() {
    if (!_titleText) _titleText = std::make_unique<CTextElement>(L"", TextStyle(kTitleStyle));
    return _titleText.get();
}

void CNumericKeypad::PlaceTitle(CTextStyle* style) {
    _titleText->SetTextStyle(style);
    FitTitle();
    _titleLayoutFlag1 = 0;
    if (m_hWnd) Invalidate();
}

// The narrow faces have a title box of their own; a word wider than it takes
// the smaller title face.
void CNumericKeypad::FitTitle() {
    const bool large = CSystemSettings::IsLargeScreen();
    RECT r;
    if (IsNarrowLayout(_layoutIndex)) {
        const GaugeRect box = GaugeFaceOf(GaugeKind::Narrow, large).title;
        r = RECT{box.left, box.top, box.right, box.bottom};
        if (_titleText->GetTextWidth() > r.right - r.left) _titleText->SetTextStyle(TextStyle(kTitleStyleNarrow));
    } else if (large) {
        r = _titleLayoutFlag1 ? RECT{25, 8, 201, 50} : RECT{5, 8, 181, 50};
    } else if (!_titleLayoutFlag1) {
        r = RECT{2, 5, 148, 44};
    } else {
        r = _titleLayoutFlag2 ? RECT{26, 6, 164, 43} : RECT{11, 7, 88, 40};
    }
    _titleText->SetBoundingRect(r.left, r.top, r.right, r.bottom, kAnchorLeftTop, kTextCentreMiddle);
}

void CNumericKeypad::SetTitleId(UINT stringId, bool) {
    Title()->SetStringId((int)stringId);
    const bool narrow =
        !CSystemSettings::IsLargeScreen() && stringId == kLongTitleId && g_languageId == kLongTitleLanguage;
    PlaceTitle(TextStyle(narrow ? kTitleStyleNarrow : kTitleStyle));
}

void CNumericKeypad::SetTitleText(const std::wstring& text) {
    Title()->SetText(text);
    PlaceTitle(TextStyle(kTitleStyle));
}

void CNumericKeypad::SetUnitText(const std::wstring& text) {
    if (!_unitText) return;
    _unitText->SetText(text);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetTextStyle(CTextStyle* style) {
    if (_valueText) _valueText->SetTextStyle(style);
    if (_unitText) _unitText->SetTextStyle(style);
    if (m_hWnd) Invalidate();
}

// ---- what the owner sets ----

void CNumericKeypad::SetTargetValue(double target) {
    if (!std::isfinite(target)) return;
    const bool same = _showTarget && _targetValue == target;
    _targetValue = target;
    _showTarget = 1;
    if (!same && m_hWnd) Invalidate();
}

void CNumericKeypad::SetShowTarget(bool show) {
    if ((_showTarget != 0) == show) return;
    _showTarget = show ? 1 : 0;
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetMaxJump(double maxJump) { _maxJump = std::isfinite(maxJump) && maxJump > 0.0 ? maxJump : 0.0; }

void CNumericKeypad::SetShowPrevious(bool show) {
    _showPrevious = show ? 1 : 0;
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetPreviousValue(double previous) {
    if (!std::isfinite(previous)) return;
    _previousValue = previous;
    _previousFraction = FractionOf(previous);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetHalfMinuteFormat(bool halfMinute) {
    _halfMinuteFormat = halfMinute ? 1 : 0;
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetTitleLayoutFlags(bool offset, bool wide) {
    _titleLayoutFlag1 = offset ? 1 : 0;
    _titleLayoutFlag2 = wide ? 1 : 0;
}

void CNumericKeypad::SetHideTitle(bool hide) {
    _hideTitle = hide ? 1 : 0;
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::Enable() {
    CValueControl::Enable();
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        GetButton(i)->SetAlpha(1.0);
        GetButton(i)->SetLocked(false);
        if (GetButton(i)->m_hWnd) GetButton(i)->Invalidate();
    }
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::Disable() {
    CValueControl::Disable();
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        GetButton(i)->SetAlpha(kDisabledAlpha);
        GetButton(i)->SetLocked(true);
        if (GetButton(i)->m_hWnd) GetButton(i)->Invalidate();
    }
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::ReloadResources() {
    for (CImageButton* button : _buttons) button->ReloadResources();
    for (ReloadEntry& entry : _reloadList)
        if (auto* image = std::get_if<CImage*>(&entry)) (*image)->Load();
}

// ---- faces ----

void CNumericKeypad::SetFace(int face) {
    _face = face;
    SetBackgroundImage(face ? _keyFaceBackground : _gaugeBackground);
    if (face) UpdateRecallCaption();
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        if (!GetButton(i)->m_hWnd) continue;
        if (face) GetButton(i)->Show();
        else GetButton(i)->Hide();
    }
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::UpdateRecallCaption() {
    const std::wstring text = FormatKeypadValue(_previousValue, _step, _halfMinuteFormat);
    const int length = (int)text.size();
    int style = kRecallStyle;
    if (CSystemSettings::IsLargeScreen()) {
        if (length >= 5) style = kRecallStyleSmall;
    } else if (length >= 5) {
        style = kRecallStyleSmallest;
    } else if (length == 4) {
        style = kRecallStyleSmall;
    }
    _recallButton.SetCaptionStyle(TextStyle(style));
    _recallButton.SetCaption(text);
}

std::wstring CNumericKeypad::GetShownText() const {
    return _entryBusy ? _entryText : FormatKeypadValue(_value, _step, _halfMinuteFormat);
}

std::wstring CNumericKeypad::FormatValue(double value) const {
    return FormatKeypadValue(value, _step, _halfMinuteFormat);
}

// ---- paint ----

int CNumericKeypad::LevelOf(double fraction) const {
    return WholeNumber(_barRect.bottom - (_barRect.bottom - _barRect.top) * fraction);
}

void CNumericKeypad::DrawValue(HDC back) {
    if (_face != 0) {
        DrawParentBackground(back);
        PaintBackground(0, 0, GetWidth(), GetHeight(), back);
        DrawTexts(back);
        return;
    }
    const int level = LevelOf(_fraction);
    const RECT line = MarkLineRect();
    if (!_gaugeLayers || _gaugeLayers->signature != GaugeLayerSignature(line)) {
        DrawParentBackground(back);
        DrawBar(back, level);
        DrawMarkLine(back);
        PaintBackground(0, 0, GetWidth(), GetHeight(), back);
        DrawGaugeButtons(back);
        DrawMarkers(back, level);
        DrawTexts(back);
        return;
    }
    DrawLayeredFace(back, level, line);
}

void CNumericKeypad::DrawLayeredFace(HDC dc, int level, const RECT& line) {
    BitBlt(dc, 0, 0, GetWidth(), GetHeight(), _gaugeLayers->under.GetHdc(), 0, 0, SRCCOPY);
    DrawBar(dc, level);
    DrawMarkLine(dc);
    DrawOverLayer(dc, _fillRect);
    DrawOverLayer(dc, line);
    DrawMarkers(dc, level);
    DrawTexts(dc);
}

bool CNumericKeypad::SecondMarker(double* value, double* fraction) const {
    if (_showPrevious && _showTarget) {
        *value = _targetValue;
        *fraction = FractionOf(_targetValue);
        return true;
    }
    if (_showPrevious && _previousValue != -1.0 &&
        WholeNumber(_value * 100.0 + 0.5) != WholeNumber(_previousValue * 100.0 + 0.5)) {
        *value = _previousValue;
        *fraction = _previousFraction;
        return true;
    }
    return false;
}

void CNumericKeypad::PreparePaint() {
    if (_face == 0) PrepareGaugeLayers(MarkLineRect());
}

std::vector<uintptr_t> CNumericKeypad::GaugeLayerSignature(const RECT& lineRect) {
    auto* parent = m_hWnd ? dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
    // Only a parent with a background picture is known to draw the same part
    // each time.
    CImage* parentImage = parent && parent->HasBackground() ? parent->GetBackgroundImage() : nullptr;
    if (!parentImage || GetWidth() <= 0 || GetHeight() <= 0) return {};
    const std::array<GaugeButtonDraw, 4> buttons = GaugeButtonDraws();
    // The bar and the line must leave the buttons alone: the layers hold
    // the buttons drawn over what lies under them without the bar.
    for (const GaugeButtonDraw& b : buttons) {
        if (!b.image) continue;
        const RECT drawn{b.at.x, b.at.y, b.at.x + b.image->GetWidth(), b.at.y + b.image->GetHeight()};
        if (Overlap(drawn, _fillRect) || Overlap(drawn, lineRect)) return {};
    }
    // The parent's part depends on its picture and the place alone.
    std::vector<uintptr_t> signature{(uintptr_t)(intptr_t)_windowRect.left,
                                     (uintptr_t)(intptr_t)_windowRect.top,
                                     (uintptr_t)(intptr_t)_windowRect.right,
                                     (uintptr_t)(intptr_t)_windowRect.bottom,
                                     _hasBackground,
                                     _backgroundColor,
                                     _enabled};
    for (CImage* picture : {parentImage, _backgroundImage, CurrentFrame()}) AddPicture(&signature, picture);
    for (const GaugeButtonDraw& b : buttons) {
        AddPicture(&signature, b.image);
        signature.push_back((uintptr_t)(intptr_t)b.at.x);
        signature.push_back((uintptr_t)(intptr_t)b.at.y);
    }
    return signature;
}

void CNumericKeypad::PrepareGaugeLayers(const RECT& lineRect) {
    std::vector<uintptr_t> signature = GaugeLayerSignature(lineRect);
    if (signature.empty() || (_gaugeLayers && _gaugeLayers->signature == signature)) return;
    const int w = GetWidth(), h = GetHeight();
    CImage* frame = CurrentFrame();
    if (!_gaugeLayers) _gaugeLayers = std::make_unique<GaugeLayers>();
    GaugeLayers& layers = *_gaugeLayers;
    layers.signature = std::move(signature);
    // Surfaces of the screen's format, as the paint DC draws into.
    HDC screen = ::GetDC(nullptr);
    layers.under.Create(screen, w, h);
    DrawParentBackground(layers.under.GetHdc());
    PaintBackground(0, 0, w, h, layers.under.GetHdc());
    DrawGaugeButtons(layers.under.GetHdc());
    layers.over.Create(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    FillRectColor(layers.over.GetHdc(), RECT{0, 0, w, h}, KEY_COLOR);
    PaintBackground(0, 0, w, h, layers.over.GetHdc());
    if (frame) frame->Draw(layers.over.GetHdc(), 0, 0, true);
    // Written through GDI only from now on: its opaque runs are kept.
    PlatformGdi_SetBitmapImmutable(layers.over.GetBitmap());
}

void CNumericKeypad::DrawOverLayer(HDC dc, RECT rect) {
    rect.left = std::max(rect.left, (LONG)0);
    rect.top = std::max(rect.top, (LONG)0);
    rect.right = std::min(rect.right, (LONG)GetWidth());
    rect.bottom = std::min(rect.bottom, (LONG)GetHeight());
    if (IsEmpty(rect)) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    TransparentImage(dc, rect.left, rect.top, w, h, _gaugeLayers->over.GetHdc(), rect.left, rect.top, w, h, KEY_COLOR);
}

void CNumericKeypad::DrawParentBackground(HDC dc) {
    FillRectColor(dc, RECT{0, 0, GetWidth(), GetHeight()}, 0);
    auto* parent = dynamic_cast<CBaseWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (parent) parent->PaintBackground(_windowRect.left, _windowRect.top, _windowRect.right, _windowRect.bottom, dc);
}

void CNumericKeypad::DrawBar(HDC dc, int level) {
    const RECT& f = _fillRect;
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

RECT CNumericKeypad::MarkLineRect() const {
    double marked;
    if (_showTarget) marked = _targetValue;
    else if (_showPrevious && _previousValue != _value && _previousValue != -1.0) marked = _previousValue;
    else return RECT{};
    const int y = LevelOf(FractionOf(marked)) - 1;
    // The pen's round ends and its width reach this far round the line.
    return RECT{_barRect.left - kMarkLineWidth, y - kMarkLineWidth, _barRect.right + kMarkLineWidth + 1,
                y + kMarkLineWidth + 1};
}

void CNumericKeypad::DrawMarkLine(HDC dc) {
    const RECT line = MarkLineRect();
    if (IsEmpty(line)) return;
    const int y = line.top + kMarkLineWidth;
    HPEN pen = CreatePen(PS_SOLID, kMarkLineWidth, kMarkLineColour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, _barRect.left, y, nullptr);
    LineTo(dc, _barRect.right, y);
    if (previous) SelectObject(dc, previous);
    DeleteObject(pen);
}

void CNumericKeypad::DrawControlImage(HDC dc, CImage* image, int x, int y) {
    if (_enabled) image->Draw(dc, x, y, true);
    else DrawImageFaded(image, dc, RECT{x, y, x + image->GetWidth(), y + image->GetHeight()}, 0, 0, kDisabledAlpha);
}

std::array<CNumericKeypad::GaugeButtonDraw, 4> CNumericKeypad::GaugeButtonDraws() {
    std::array<GaugeButtonDraw, 4> draws{};
    if (_frameImage) {
        if (!IsEmpty(_upRect)) draws[0] = {_upHeld ? _upPressedImage : _upImage, POINT{_upRect.left, _upRect.top}};
        if (!IsEmpty(_downRect))
            draws[1] = {_downHeld ? _downPressedImage : _downImage, POINT{_downRect.left, _downRect.top}};
    }
    if (!IsEmpty(_keyFaceButtonRect))
        draws[2] = {_keyFaceButtonHeld ? _keyFaceButtonPressedImage : _keyFaceButtonImage,
                    POINT{_keyFaceButtonRect.left, _keyFaceButtonRect.top}};
    if (!IsEmpty(_infoRect))
        draws[3] = {_infoImage, POINT{(_infoRect.left + _infoRect.right - _infoImage->GetWidth()) / 2,
                                      (_infoRect.top + _infoRect.bottom - _infoImage->GetHeight()) / 2}};
    return draws;
}

CImage* CNumericKeypad::CurrentFrame() const {
    // The frame belongs to the up and down buttons: a layout without them
    // (a read-only display) shows none of their places.
    if (!_frameImage || (IsEmpty(_upRect) && IsEmpty(_downRect))) return nullptr;
    if (_upHeld && _frameUpHeldImage) return _frameUpHeldImage;
    if (_downHeld && _frameDownHeldImage) return _frameDownHeldImage;
    return _frameImage;
}

void CNumericKeypad::DrawGaugeButtons(HDC dc) {
    if (CImage* frame = CurrentFrame()) frame->Draw(dc, 0, 0, true);
    for (const GaugeButtonDraw& b : GaugeButtonDraws())
        if (b.image) DrawControlImage(dc, b.image, b.at.x, b.at.y);
}

namespace {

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

RECT CNumericKeypad::DrawSecondMarker(HDC dc, double value, int level, const RECT& current) {
    const RECT& span = _metrics->numericKeypad.imageSpansB[_layoutIndex];
    CImage* image = _layoutIndex == 0 ? _previousMarkerImage : _previousMarkerImageAlt;
    const int h = image->GetHeight();
    const RECT place{span.left, level - h / 2, span.right, level - h / 2 + h};
    _secondValueRect = RECT{};
    if (span.right <= span.left) return RECT{};
    image->DrawStretched(dc, place.left, place.top, place.right, place.bottom, 0, 0, image->GetWidth(), h, true);
    // The value sits on the marker, kept inside the panel.
    _secondValueText->SetText(FormatKeypadValue(value, _step, _halfMinuteFormat));
    const SIZE size = _secondValueText->GetSize(dc);
    const POINT anchor = _metrics->numericKeypad.thirdTextAnchors[_layoutIndex];
    const int left = anchor.x - size.cx / 2;
    int dx = std::min(0, GetWidth() - kTextEdgeMargin - (left + (int)size.cx));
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
    return place;
}

void CNumericKeypad::DrawMarkers(HDC dc, int level) {
    _previousMarkerRect = RECT{};
    const RECT& span = _metrics->numericKeypad.imageSpansA[_layoutIndex];
    CImage* image = _layoutIndex == 0 ? _markerImage : _markerImageAlt;
    const int h = image->GetHeight();
    _currentMarkerRect =
        span.right <= span.left ? RECT{} : RECT{span.left, level - h / 2, span.right, level - h / 2 + h};
    double second = 0, secondFraction = 0;
    if (SecondMarker(&second, &secondFraction)) {
        const RECT place = DrawSecondMarker(dc, second, LevelOf(secondFraction), _currentMarkerRect);
        // The target's marker is not the previous value's.
        if (!_showTarget) _previousMarkerRect = place;
    } else {
        _secondValueRect = RECT{};
    }
    if (span.right <= span.left) return;
    const RECT& r = _currentMarkerRect;
    image->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, image->GetWidth(), h, true);
    if (_confirming && !_blinkOn)
        _confirmImage->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, _confirmImage->GetWidth(),
                                     _confirmImage->GetHeight(), true);
}

void CNumericKeypad::DrawTexts(HDC dc) {
    RECT drawn;
    if (_face == 0 && _unitText) _unitText->Draw(&drawn, dc, 0, 0);
    if (_titleText && !_hideTitle) _titleText->Draw(&drawn, dc, 0, 0);
    if (_valueText) {
        _valueText->SetText(GetShownText());
        _valueText->Draw(&drawn, dc, 0, 0);
    }
}
