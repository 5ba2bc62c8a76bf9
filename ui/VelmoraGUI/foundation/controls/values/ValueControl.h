// CValueControl: the abstract base of the numeric keypad, a window that
// holds a number the user changes by touch.
//
// It keeps a value inside [minimum, maximum] with a small and a page step,
// the value before the latest series of changes (previousValue: a change
// 5001 ms or more after the one before, or one asked to restart, starts a new
// series), a vertical bar in which a drag sets the value (its top stands for
// the maximum, its bottom for the minimum) and the time of the last change.
// The derived class draws the whole control (DrawValue), under it too; the
// paint then posts WM_VALUE_PAINTED to the parent (wParam the control), so that the owner can repaint windows
// that lie over the control. An owner that invalidates the control from that
// handler paints it forever.
//
// The flag is the read-only mark that the derived class keeps for its owner:
// a control with it set ignores touches.
//
// Nonsense input is held off, never stored: a range whose maximum is below
// its minimum acts as minimum..minimum, a value that is not a number changes
// nothing (an infinite one is clamped like any other), a range, step or page
// step that is not finite is not taken, and a step of 0 leaves a drag
// unrounded. Times are GetTickCount differences, so the 32-bit wrap is no
// step back.
//
// GUI thread only; owned by its page, which lays it out.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"

class CImage;

// A new series of changes starts when the previous change is this old.
constexpr DWORD kValueSeriesWindowMs = 5001;
// A drag moves the value only when the pointer went further than this.
constexpr int kDragDeadZone = 4;

class CValueControl : public CBaseWnd {
public:
    CValueControl();
    ~CValueControl() override;

    using CBaseWnd::Create;
    // The base's window at this rectangle; the bar takes the same numbers.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void SetBarRect(int left, int top, int right, int bottom);

    // Stored as given; the value is not clamped again.
    void SetRange(double minimum, double maximum);
    void SetStep(double step);
    void SetPageStep(double pageStep);
    // Kept for the owner; the keypad does not draw them.
    void SetImages(CImage* image1, CImage* image2);
    // Help title and help text string ids, read by the page's help popup.
    void SetHelpIds(UINT titleId, UINT textId);

    // Clamps v into the range, restarts the series when asked or when the
    // last change is kValueSeriesWindowMs old, stores it and invalidates.
    void SetValue(double v, bool restart);
    void SetValueClamped(double v);
    // Sets the value from a pointer height in the bar, rounded to the page
    // step or the step, when y moved more than kDragDeadZone pixels since
    // the last applied point. x is not used.
    void DragTo(int x, int y, bool usePageStep);

    // ---- the derived class's operations ----
    virtual void Enable();
    virtual void Disable();
    // A pending drag applied at y with the small step; then no drag is pending.
    virtual void FinishDrag(int x, int y);
    // Draws the whole control at the origin of dc.
    virtual void DrawValue(HDC dc) = 0;
    virtual void SetFlag(bool flag);
    virtual bool GetFlag();
    // One step towards the maximum, when below it.
    virtual void StepUp();
    // One step towards the minimum, when above it.
    virtual void StepDown();

    void DrawContent(HDC dc) override;

    double GetValue() const { return _value; }
    double GetFraction() const { return _fraction; }
    double GetPreviousValue() const { return _previousValue; }
    double GetPreviousFraction() const { return _previousFraction; }
    double GetMinimum() const { return _minimum; }
    double GetMaximum() const { return _maximum; }
    double GetStep() const { return _step; }
    double GetPageStep() const { return _pageStep; }
    const RECT& GetBarRect() const { return _barRect; }
    bool IsEnabled() const { return _enabled != 0; }
    UINT GetHelpTitleId() const { return _helpTitleId; }
    UINT GetHelpTextId() const { return _helpTextId; }
    DWORD GetChangeTick() const { return (DWORD)_changeTick; }

protected:
    // (v - minimum) / span, 1.0 for an empty range.
    double FractionOf(double v) const;
    // The current value and fraction become the previous ones.
    void MarkPrevious();
    // Value and previous value change places; the value goes through
    // SetValue.
    void SwapWithPrevious();

    RECT _barRect;
    double _value;
    double _fraction;
    double _previousValue;
    double _previousFraction;
    double _minimum;
    double _maximum;
    double _span;
    double _step;
    double _pageStep;
    int _lastDragY;
    CImage* _image1;
    CImage* _image2;
    int _dragPending;
    BYTE _flag;
    unsigned long long _changeTick;
    DWORD _lastSetTick;
    BYTE _enabled;
    UINT _helpTitleId;
    UINT _helpTextId;
};
