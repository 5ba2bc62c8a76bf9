// CNumericKeypad: the panel with which the user sets a number (speed,
// incline, level on the workout screen; every value field of the set-up,
// user and settings pages).
//
// Two faces. The gauge face shows the value as a bar with a marker and in
// large digits, optionally the previous value (showPrevious) or a target
// (showTarget) as a second marker and a grey line, up and down buttons with
// auto-repeat (steps at the press, +1000, +1500, +2000 ms and then every
// 100 ms), a button that opens the key face and an info area. The key face
// has twelve keys ("1"-"9", ".", "0", backspace), Enter, Clear and a recall
// key showing the value it would restore; what may be typed depends on the
// step (Entry rules in NumericKeypadEntry.cpp).
//
// With maxJump set, a drag or recall that raises the value by maxJump or
// more must be confirmed by touching the blinking marker within 5 s, else
// the value goes back; held up stops after maxJump, and a new press within
// 1100 ms of the last one cannot pass it either.
//
// Posted to the parent (the owner): WM_VALUE_CHANGED (wParam the keypad)
// for every committed change, WM_VALUE_INFO (wParam the keypad, lParam a
// pointer to its info rectangle) for a release in the info area,
// WM_CONSOLE_ACTIVITY (0, 0) for every key click and release, and
// WM_VALUE_PAINTED after every paint (see CValueControl: an owner that
// invalidates the keypad from that handler loops).
//
// The typed entry belongs to its keypad: Enter on one keypad never reads
// what was typed on another, and Enter with nothing typed changes nothing.
// Timers: 205 blink, 206 confirmation, 207 repeat, 208 end of a series,
// 244 entry time-out; all on the layer's clock. GUI thread only; owned by
// its page, which lays it out with SetLayoutIndex.
#pragma once

#include "ValueControl.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CImage;
class CTextElement;
class CTextStyle;
struct CLayoutMetrics;

constexpr UINT_PTR TIMER_KEYPAD_BLINK = 205;
constexpr UINT_PTR TIMER_KEYPAD_CONFIRM = 206;
constexpr UINT_PTR TIMER_KEYPAD_REPEAT = 207;
constexpr UINT_PTR TIMER_KEYPAD_SERIES = 208;
constexpr UINT_PTR TIMER_KEYPAD_ENTRY = 244;

constexpr UINT kKeypadBlinkMs = 300;
constexpr UINT kKeypadConfirmMs = 5000;
constexpr UINT kKeypadSeriesMs = 5000;
constexpr UINT kKeypadEntryMs = 10000;
// Presses of up this close together make one burst, which maxJump bounds.
constexpr DWORD kKeypadBurstMs = 1100;
// A press after this long a pause starts from the current value.
constexpr DWORD kKeypadPreviousKeptMs = 10000;

// Key-face button indexes: digits "1"-"9" are 0-8, "0" is 10.
enum KeypadKey : int {
    KEYPAD_POINT = 9,
    KEYPAD_BACKSPACE = 11,
    KEYPAD_RECALL = 12,
    KEYPAD_ENTER = 13,
    KEYPAD_CLEAR = 14,
};
constexpr int kKeypadButtonCount = 15;

// Why a keypad did not take what was typed (lParam of WM_VALUE_REFUSED).
enum KeypadRefusal : int {
    KEYPAD_OUT_OF_RANGE = 0,
    KEYPAD_WHOLE_NUMBERS = 1,
};

// How every value of a keypad is written: 2 decimals for step 0.25, 1 for
// other steps below 1, none otherwise; with halfMinute the whole part and
// ":00" or ":30" (nothing for other fractions).
std::wstring FormatKeypadValue(double value, double step, bool halfMinute);

class CNumericKeypad : public CValueControl {
public:
    // Frame ids may be 0 (none: the up and down buttons are not drawn). The
    // background id picks the key face's picture: 605 gives 682, 606 gives
    // 683 and keys 20 px further right, any other 684.
    CNumericKeypad(CLayoutMetrics* metrics, HMODULE module, int backgroundId, int frameId, int frameUpHeldId,
                   int frameDownHeldId, bool showPrevious);
    ~CNumericKeypad() override;

    // The window at (x, y) of the background's size, its texts, layout 1,
    // and the 15 key-face buttons (hidden until the key face opens).
    void CreateControls(CWnd* parent, HMODULE module, int x, int y);
    // Copies layout `index` (0 to 6) of the metrics.
    void SetLayoutIndex(int index);
    // New background and frames (0: none); the background becomes the
    // window's in the gauge face.
    void SetImages(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId);
    // Replaces the current-value marker of layouts other than 0.
    void SetMarkerImage(HMODULE module, int id);
    // The title from a string id, placed by screen size and the title
    // layout flags; clears the offset flag. `flag` has no effect.
    void SetTitleId(UINT stringId, bool flag);
    // A literal title, placed as SetTitleId places it.
    void SetTitleText(const std::wstring& text);
    void SetTitleTag(int tag) { _titleTag = tag; }
    void SetUnitText(const std::wstring& text);
    // The style of the value and unit texts.
    void SetTextStyle(CTextStyle* style);
    // Shows `target` as the second marker; repaints when it changed.
    void SetTargetValue(double target);
    void SetShowTarget(bool show);
    // Largest rise without confirmation; 0 (or anything not finite and
    // positive) for no limit.
    void SetMaxJump(double maxJump);

    // ---- fields the pages set directly ----
    void SetShowPrevious(bool show);
    // -1 for none.
    void SetPreviousValue(double previous);
    void SetHalfMinuteFormat(bool halfMinute);
    // The offset title (cleared by the next SetTitleId) and its wide variant.
    void SetTitleLayoutFlags(bool offset, bool wide);
    void SetHideTitle(bool hide);

    // The typing position and flags cleared (the typed text stays).
    void ResetEntry();
    // Every hold, repeat, series and pending drag cleared, as a page does
    // when it hands the keypad to another field.
    void ResetKeys();
    // Nothing held or dragged and no entry being typed.
    bool IsIdle() const;

    // ---- CValueControl's operations ----
    void Enable() override;
    void Disable() override;
    // The release of a touch that left the panel: the pointer is not used.
    void FinishDrag(int x, int y) override;
    void DrawValue(HDC dc) override;
    // The gauge face's layers made ready for the paint that follows.
    void PreparePaint() override;
    void StepUp() override;
    void StepDown() override;
    // The buttons' images and captions, then the keypad's own images.
    void ReloadResources() override;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);

    // ---- state, for owners and tests ----
    int GetFace() const { return _face; }
    int GetLayoutIndex() const { return _layoutIndex; }
    bool IsConfirming() const { return _confirming != 0; }
    bool IsBlinkOn() const { return _blinkOn != 0; }
    bool IsSeriesActive() const { return _seriesActive != 0; }
    bool IsUpHeld() const { return _upHeld != 0; }
    bool IsDownHeld() const { return _downHeld != 0; }
    bool IsEntryBusy() const { return _entryBusy != 0; }
    bool IsEntryPending() const { return _entryPending != 0; }
    bool IsShowingTarget() const { return _showTarget != 0; }
    const std::wstring& GetEntryText() const { return _entryText; }
    // `value` as this keypad writes its own.
    std::wstring FormatValue(double value) const;
    // What the large value text shows.
    std::wstring GetShownText() const;
    double GetTargetValue() const { return _targetValue; }
    double GetMaxJump() const { return _maxJump; }
    int GetTitleTag() const { return _titleTag; }
    CTextElement* GetTitle() const { return _titleText.get(); }
    const RECT& GetUpRect() const { return _upRect; }
    const RECT& GetDownRect() const { return _downRect; }
    const RECT& GetKeyFaceButtonRect() const { return _keyFaceButtonRect; }
    const RECT& GetInfoRect() const { return _infoRect; }
    const RECT& GetFillRect() const { return _fillRect; }
    const RECT& GetCurrentMarkerRect() const { return _currentMarkerRect; }
    const RECT& GetPreviousMarkerRect() const { return _previousMarkerRect; }
    // Where the second marker's value text stood at the last paint; empty without one.
    const RECT& GetSecondValueRect() const { return _secondValueRect; }
    CImageButton* GetButton(int index);

    DECLARE_MESSAGE_MAP()

private:
    // ---- construction and paint (NumericKeypad.cpp) ----
    void LoadImages(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId);
    void CreateButtons(HMODULE module);
    void PlaceTitle(CTextStyle* style);
    void FitTitle();
    CTextElement* Title();
    // The y of value v in the bar.
    int LevelOf(double fraction) const;
    void DrawParentBackground(HDC dc);
    void DrawBar(HDC dc, int level);
    // Where the previous or target mark line is drawn (with its pen's
    // width), or an empty rectangle when there is none.
    RECT MarkLineRect() const;
    void DrawMarkLine(HDC dc);
    // The frame as the buttons' state picks it; none without up and down.
    CImage* CurrentFrame() const;
    void DrawGaugeButtons(HDC dc);
    // The button pictures of the gauge face, each with where it is drawn;
    // entries without a picture are not drawn.
    struct GaugeButtonDraw {
        CImage* image;
        POINT at;
    };
    std::array<GaugeButtonDraw, 4> GaugeButtonDraws();
    // What the unchanging layers of the gauge face (see GaugeLayers in the
    // .cpp) are made from, as it stands; empty when the face cannot use
    // layers. A paint uses the layers only while they were made from this.
    std::vector<uintptr_t> GaugeLayerSignature(const RECT& lineRect);
    // The layers made again when what they are made from changed; before
    // the paint (PreparePaint), never inside it.
    void PrepareGaugeLayers(const RECT& lineRect);
    // The layered gauge face drawn into dc at (0, 0).
    void DrawLayeredFace(HDC dc, int level, const RECT& lineRect);
    // The value of the second marker and its fraction, when one is drawn.
    bool SecondMarker(double* value, double* fraction) const;
    // The background and frame layer again over `rect` of dc, key colour
    // see-through.
    void DrawOverLayer(HDC dc, RECT rect);
    void DrawMarkers(HDC dc, int level);
    // The second marker and its value text at `level`, the text clear of
    // the current value's marker `current`; the marker's rectangle.
    RECT DrawSecondMarker(HDC dc, double value, int level, const RECT& current);
    void DrawTexts(HDC dc);
    // The image at (x, y), faded while disabled.
    void DrawControlImage(HDC dc, CImage* image, int x, int y);
    // Shows or hides the 15 buttons and sets the window background.
    void SetFace(int face);
    void UpdateRecallCaption();

    // ---- touch, timers and typing (NumericKeypadInput.cpp, NumericKeypadEntry.cpp) ----
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    void PostChanged();
    void BeginConfirmation();
    void Confirm();
    void AbandonChange();
    void RecallPrevious(bool withConfirmation);
    void StartDrag(int y);
    void PressUp();
    void PressDown();
    void StartRepeat(double step);
    void Repeat();
    // The work of a release; the point is applied to a pending drag when
    // `applyAt` is set.
    void ReleaseWork(bool applyAt, int y);
    void OpenKeyFace();
    // The last step of the burst of up presses would pass maxJump.
    bool BurstSpent() const;
    void TypeDigit(int index);
    void TypePoint();
    void Backspace();
    void PressRecallKey();
    void PressEnter();
    void ClearEntry();
    // The emptying rule: the entry starts again from nothing.
    void EmptyEntry();
    int IntegerDigitLimit() const;

    CLayoutMetrics* _metrics;
    std::wstring _entryText;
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
    CImage* _gaugeBackground;
    CImage* _frameUpHeldImage;
    CImage* _frameDownHeldImage;
    CImage* _frameImage;
    std::unique_ptr<CTextElement> _unitText;
    double _targetValue;
    BYTE _showTarget;
    BYTE _upHeld;
    BYTE _downHeld;
    BYTE _keyFaceButtonHeld;
    RECT _keyFaceButtonRect;
    RECT _upRect;
    RECT _downRect;
    RECT _previousMarkerRect;
    RECT _secondValueRect{};
    std::unique_ptr<CTextElement> _titleText;
    std::unique_ptr<CTextElement> _valueText;
    std::unique_ptr<CTextElement> _secondValueText;
    RECT _fillRect;
    int _repeatPhase;
    double _repeatStep;
    int _repeatCount;
    BYTE _showPrevious;
    RECT _currentMarkerRect;
    BYTE _confirming;
    BYTE _blinkOn;
    double _holdStartValue;
    double _maxJump;
    BYTE _seriesActive;
    int _layoutIndex;
    DWORD _lastUpPressTick;
    double _burstStartValue;
    BYTE _titleLayoutFlag1;
    BYTE _titleLayoutFlag2;
    BYTE _hideTitle;
    BYTE _halfMinuteFormat;
    int _face;
    CImage* _keyFaceBackground;
    std::array<CImageButton, 12> _keys;
    CImageButton _enterButton;
    CImageButton _clearButton;
    CImageButton _recallButton;
    BYTE _backgroundKind1;
    BYTE _backgroundKind2;
    int _entryLength;
    BYTE _entryBusy;
    BYTE _pointTyped;
    BYTE _fractionTyped;
    // A point typed into a whole number: the rest of the entry is void.
    BYTE _entryRefused;
    // The entry waiting for Enter, and the fraction typed at step 0.25.
    BYTE _entryPending;
    wchar_t _quarterDigit;
    int _quarterCount;
    RECT _infoRect;
    // A touch began in the info area, and the pointer is inside it now.
    BYTE _infoPressed;
    BYTE _infoInside;
    int _titleTag;
    struct GaugeLayers;
    std::unique_ptr<GaugeLayers> _gaugeLayers;
};
