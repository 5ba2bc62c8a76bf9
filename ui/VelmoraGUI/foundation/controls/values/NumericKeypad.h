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
// step (the entry rules in KeypadEntry.h).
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
//
// Its parts, which it owns and hands what they need at each call: the
// display (KeypadDisplay.h: the pictures, the places of the gauge face, the
// layers and the paint), the key face's keys (KeypadKeys.h), the typed entry
// and its rules (KeypadEntry.h), the hold's repeat and the burst bound
// (KeypadRepeat.h) and the title (KeypadTitle.h). The keypad keeps the
// value's options, the touches, the timers and what is posted to the owner
// (the touches, the timers and the key face's clicks in
// NumericKeypadInput.cpp).
#pragma once

#include "KeypadDisplay.h"
#include "KeypadEntry.h"
#include "KeypadKeys.h"
#include "KeypadRepeat.h"
#include "KeypadTitle.h"
#include "ValueControl.h"

#include <string>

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
// A press after this long a pause starts from the current value.
constexpr DWORD kKeypadPreviousKeptMs = 10000;

// Why a keypad did not take what was typed (lParam of WM_VALUE_REFUSED).
enum KeypadRefusal : int {
    KEYPAD_OUT_OF_RANGE = 0,
    KEYPAD_WHOLE_NUMBERS = 1,
};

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
    void SetTitleTag(int tag) { _title.SetTag(tag); }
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

    // ---- state and parts, for owners and tests ----
    int GetFace() const { return _face; }
    const KeypadPresses& GetPresses() const { return _presses; }
    const CKeypadEntry& Entry() const { return _entry; }
    const CKeypadDisplay& Display() const { return _display; }
    // Where the gauge face's markers stand now, as the next paint draws them.
    KeypadMarkers Markers() const { return _display.Markers(Shown()); }
    // `value` as this keypad writes its own.
    std::wstring FormatValue(double value) const;
    // What the large value text shows.
    std::wstring GetShownText() const;
    double GetMaxJump() const { return _maxJump; }
    CTextElement* GetTitle() const { return _title.Text(); }
    CImageButton* GetButton(int index) { return _keys.Button(index); }

    DECLARE_MESSAGE_MAP()

private:
    // ---- faces and paint (NumericKeypad.cpp) ----
    // Shows or hides the 15 buttons and sets the window background.
    void SetFace(int face);
    // What the display draws from now.
    KeypadShown Shown() const;

    // ---- touches, timers and keys (NumericKeypadInput.cpp) ----
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    void PostChanged();
    void BeginConfirmation();
    // The change confirmed (posted), or left unconfirmed (taken back).
    void EndConfirmation(bool confirmed);
    void RecallPrevious(bool withConfirmation);
    void StartDrag(int y);
    // A press of up or down: a step and the hold's repeat.
    void PressHold(bool up);
    // The work of a release; the point is applied to a pending drag when
    // `applyAt` is set.
    void ReleaseWork(bool applyAt, int y);
    void PressEnter();

    CLayoutMetrics* _metrics;
    CKeypadDisplay _display;
    CKeypadKeys _keys;
    CKeypadTitle _title;
    CKeypadEntry _entry;
    CKeypadRepeat _repeat;
    KeypadPresses _presses;
    double _targetValue = 0.0;
    bool _showTarget = false;
    bool _showPrevious;
    bool _halfMinuteFormat = false;
    double _maxJump = 0.0;
    int _face = 0;
};
