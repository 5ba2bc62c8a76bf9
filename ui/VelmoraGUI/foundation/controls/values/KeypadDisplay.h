// CKeypadDisplay: what a keypad shows, and where the gauge face's places lie.
//
// The gauge face: the parent's part behind the keypad, the bar filled up to
// the value, a grey line at the previous value or the target, the
// background with its frame (the up- or down-held frame while one is held;
// none in a layout without up and down), the up, down, key-face and info
// buttons (faded while disabled), the current value's marker (blinking
// while a big change waits for its confirmation) and a second marker at the
// target or the previous value with that value's text, kept clear of the
// current marker. On either face, the unit (the gauge face only), the title
// and the large value text. The places of a layout: the bar's fill, the info
// area, the up, down and key-face buttons. Where the markers stand follows
// from what the keypad shows (Markers), so that a touch finds them where the
// next paint draws them; the paint and the keypad's touches both ask it.
//
// The gauge face's paint in layers: whatever changes with the value (the
// bar, the mark line, the markers and the texts) lies between layers that
// stay the same from paint to paint while the parent, the place, the
// pictures and the button states do. The layers are made before the paint
// (Prepare), never inside it; a paint whose layers are not made from what
// it shows draws every part itself, with the same pixels.
//
// Owns the gauge face's pictures (listed among the keypad's reloadable
// ones), the places, the layers and the value, unit and second value texts;
// reads the keypad's window (its place, background, parent and size) and the
// layout metrics; touches no window. GUI thread only.
#pragma once

#include "gui/Gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseWnd;
class CImage;
class CKeypadTitle;
class CTextElement;
class CTextStyle;
struct CLayoutMetrics;

// The places of the gauge face in the current layout.
struct KeypadPlaces {
    RECT fill{};
    RECT info{};
    RECT up{};
    RECT down{};
    RECT keyFaceButton{};
};

// What the keypad's touches hold: the buttons held, the series of changes,
// the confirmation of a big change, a touch of the info area.
struct KeypadPresses {
    bool upHeld = false;
    bool downHeld = false;
    bool keyFaceButtonHeld = false;
    bool seriesActive = false;
    bool confirming = false;
    bool blinkOn = true;
    // A touch began in the info area, and the pointer is inside it now.
    bool infoPressed = false;
    bool infoInside = false;
};

// What the display draws from, as the keypad holds it at a paint.
struct KeypadShown {
    int face = 0;  // 0 the gauge face, 1 the key face
    RECT bar{};
    double value = 0.0, fraction = 0.0;
    // -1 for none; previousFraction is the one stored with it, previousAt
    // and targetAt where the previous value and the target lie in the range.
    double previous = -1.0, previousFraction = 0.0, previousAt = 0.0;
    double target = 0.0, targetAt = 0.0;
    double step = 0.0;
    bool showTarget = false;
    bool showPrevious = false;
    bool halfMinute = false;
    bool enabled = true;
    COLORREF backgroundColor = 0;
    KeypadPresses presses;
    // The large value text.
    std::wstring text;
};

// Where the gauge face's markers stand; empty where none is drawn.
struct KeypadMarkers {
    // The current value's marker.
    RECT current{};
    // The second marker (the target's, or the previous value's) and its value.
    RECT second{};
    double secondValue = 0.0;
    // The second marker when it is the previous value's; empty while a
    // target is shown.
    RECT previous{};
};

// How every value of a keypad is written: 2 decimals for step 0.25, 1 for
// other steps below 1, none otherwise; with halfMinute the whole part and
// ":00" or ":30" (nothing for other fractions).
std::wstring FormatKeypadValue(double value, double step, bool halfMinute);

class CKeypadDisplay {
public:
    // Frame ids may be 0 (none: the up and down buttons are not drawn).
    CKeypadDisplay(CBaseWnd& keypad, CLayoutMetrics* metrics, HMODULE module, int backgroundId, int frameId,
                   int frameUpHeldId, int frameDownHeldId);
    ~CKeypadDisplay();

    // The value, second value and unit texts; the keypad's window exists.
    void CreateTexts();
    // The places and text anchors of layout `index` (checked by the keypad).
    void SetLayout(int index);
    // New background and frames (0: none).
    void SetPictures(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId);
    // Replaces the current-value marker of layouts other than 0.
    void SetMarkerPicture(HMODULE module, int id);
    // False, nothing changed, before the texts are made.
    bool SetUnitText(const std::wstring& text);
    // The style of the value and unit texts.
    void SetTextStyle(CTextStyle* style);

    // The layers made again when what they are made from changed.
    void Prepare(const KeypadShown& shown);
    // The whole keypad at the origin of dc. Records where the second value's
    // text stood.
    void Draw(HDC dc, const KeypadShown& shown, CKeypadTitle& title);
    // Where the markers of `shown` stand in the current layout; none on the
    // key face.
    KeypadMarkers Markers(const KeypadShown& shown) const;

    CImage* GaugeBackground() const { return _gaugeBackground; }
    int LayoutIndex() const { return _layoutIndex; }
    const KeypadPlaces& Places() const { return _places; }
    // Where the second marker's value text stood at the last paint.
    const RECT& SecondValueRect() const { return _secondValueRect; }

private:
    struct GaugeLayers;
    // The button pictures of the gauge face, each with where it is drawn;
    // entries without a picture are not drawn.
    struct ButtonDraw {
        CImage* image;
        POINT at;
    };

    // The y of a fraction of the bar.
    int LevelOf(const KeypadShown& shown, double fraction) const;
    // Where the previous or target mark line is drawn (with its pen's
    // width), or an empty rectangle when there is none.
    RECT MarkLineRect(const KeypadShown& shown) const;
    // The frame as the buttons' state picks it; none without up and down.
    CImage* CurrentFrame(const KeypadPresses& presses) const;
    std::array<ButtonDraw, 4> ButtonDraws(const KeypadPresses& presses) const;
    // What the unchanging layers are made from, as it stands; empty when
    // the face cannot use layers. A paint uses the layers only while they
    // were made from this.
    std::vector<uintptr_t> LayerSignature(const KeypadShown& shown, const RECT& lineRect) const;
    // The value of the second marker and its fraction, when one is drawn.
    static bool SecondMarker(const KeypadShown& shown, double* value, double* fraction);
    // The current value's and the second marker's pictures in this layout.
    CImage* CurrentMarkerImage() const;
    CImage* SecondMarkerImage() const;

    void DrawParentBackground(HDC dc);
    void DrawBar(HDC dc, int level);
    void DrawMarkLine(HDC dc, const KeypadShown& shown);
    void DrawButtons(HDC dc, const KeypadShown& shown);
    // The image at (x, y), faded while disabled.
    static void DrawControlImage(HDC dc, CImage* image, int x, int y, bool enabled);
    // The layered gauge face drawn into dc at (0, 0).
    void DrawLayered(HDC dc, const KeypadShown& shown, int level, const RECT& lineRect, CKeypadTitle& title);
    // The background and frame layer again over `rect` of dc, key colour
    // see-through.
    void DrawOverLayer(HDC dc, RECT rect);
    void DrawMarkers(HDC dc, const KeypadShown& shown);
    // The second marker and its value text, the text clear of the current
    // value's marker.
    void DrawSecondMarker(HDC dc, const KeypadShown& shown, const KeypadMarkers& markers);
    void DrawTexts(HDC dc, const KeypadShown& shown, CKeypadTitle& title);

    CBaseWnd& _keypad;
    CLayoutMetrics* _metrics;
    CImage* _barFullImage;
    CImage* _barEmptyImage;
    CImage* _markerImage;
    CImage* _markerImageAlt;
    CImage* _previousMarkerImage;
    CImage* _previousMarkerImageAlt;
    CImage* _confirmImage;
    CImage* _upImage;
    CImage* _upPressedImage;
    CImage* _downImage;
    CImage* _downPressedImage;
    CImage* _infoImage;
    CImage* _keyFaceButtonImage;
    CImage* _keyFaceButtonPressedImage;
    CImage* _gaugeBackground = nullptr;
    CImage* _frameImage = nullptr;
    CImage* _frameUpHeldImage = nullptr;
    CImage* _frameDownHeldImage = nullptr;
    int _layoutIndex = 0;
    KeypadPlaces _places;
    RECT _secondValueRect{};
    std::unique_ptr<CTextElement> _valueText;
    std::unique_ptr<CTextElement> _secondValueText;
    std::unique_ptr<CTextElement> _unitText;
    std::unique_ptr<GaugeLayers> _layers;
};
