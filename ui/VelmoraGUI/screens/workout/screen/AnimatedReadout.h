// CAnimatedReadout: the workout page's value box, in which the user sets one
// number (a level, a calorie or a distance goal) with up and down buttons
// before the page changes or adjusts the program. It shows an instruction,
// the value with its label, up and down (a held button steps again after 1,
// 2 and 3 seconds, then every 500 ms three times, then every 150 ms), OK and
// cancel.
//
// The box acts on nothing itself: OK posts WM_WORKOUT_VALUE_ACCEPT (wParam
// the value x 100, rounded to the nearest whole number, so 2.30 gives 230)
// and cancel WM_WORKOUT_VALUE_CANCEL to the parent, the page, which hides the
// box. The page's screen lock disables it: all four buttons dim, up and down
// do nothing, OK and cancel still post. A step compares with the limit
// before it is taken, so a step that does not divide the range ends less
// than one step beyond the limit, never more.
//
// The page owns one box, creates it hidden and opens it with new limits each
// time. GUI thread; paints through the shared back buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

constexpr UINT_PTR TIMER_VALUE_BOX_REPEAT = 204;

class CAnimatedReadout : public CTimerWnd {
public:
    enum Button { kUp = 0, kDown = 1, kOk = 2, kCancel = 3 };

    CAnimatedReadout();
    ~CAnimatedReadout() override;

    using CBaseWnd::Create;
    // The hidden window over background image kBackground, its four buttons (shown
    // with it) and its two texts at the layout's places.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Takes the value, its limits, the decimals shown, the step and the
    // label's and title's string ids; shows the box on top. The enabled
    // state stays as it is.
    void Open(double value, double minimum, double maximum, int decimals, double step, int labelId, int titleId);
    virtual void Enable();
    virtual void Disable();

    void DrawContent(HDC dc) override;
    // A finger moving over the box ends a repeat.
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg LRESULT OnButtonDown(WPARAM button, LPARAM index);
    afx_msg LRESULT OnButtonUp(WPARAM button, LPARAM index);
    afx_msg void OnTimer(UINT_PTR id);

    double GetValue() const { return _value; }
    bool IsEnabled() const { return _enabled; }
    bool IsRepeating() const { return _repeatStep != 0.0; }
    // The value text as shown: the label, a blank and the value.
    std::wstring ValueText() const;
    CImageButton& GetButton(int index) { return _buttons[(size_t)index]; }
    const CTextElement& GetTitle() const { return _title; }
    const CTextElement& GetValueElement() const { return _valueText; }

    DECLARE_MESSAGE_MAP()

private:
    void ChooseStyles(int titleId);
    void StopRepeat();
    void Redraw();

    CTextElement _title;
    CTextElement _valueText;
    std::array<CImageButton, 4> _buttons;
    double _value;
    double _minimum;
    double _maximum;
    int _decimals;
    double _step;
    int _labelId;
    bool _enabled;
    double _repeatStep;  // +step or -step while a button repeats, else 0
    int _repeatPhase;
    int _repeatTicks;
};
