// CNumericKeypad: construction, layout, the owner's setters, the faces and
// the paint, which its display draws.
#include "NumericKeypad.h"

#include "foundation/Image.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"

#include "core/Time.h"

#include <cmath>

// Keeps the keypad's options and hands them to its parts. Most setters store a value or pass it to
// the display or the title, then invalidate only if the window exists, so they also work before
// CreateControls(). Painting goes the other way: Shown() gathers the current state into one
// structure, which the display first prepares from and then draws. SetFace() switches between
// gauge and keys, and the window background has to follow the face.
BEGIN_MESSAGE_MAP(CNumericKeypad, CValueControl)
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CNumericKeypad::OnButtonClick)
END_MESSAGE_MAP()

CNumericKeypad::CNumericKeypad(CLayoutMetrics* metrics, HMODULE module, int backgroundId, int frameId,
                               int frameUpHeldId, int frameDownHeldId, bool showPrevious)
    : _metrics(metrics), _display(*this, metrics, module, backgroundId, frameId, frameUpHeldId, frameDownHeldId),
      _keys(*this, module, backgroundId), _repeat(GetTickCount()), _showPrevious(showPrevious) {
    // The keypad starts on the gauge face (_face is 0), so the gauge picture is the first
    // background.
    SetBackgroundImage(_display.GaugeBackground());
}

CNumericKeypad::~CNumericKeypad() {
    // Without a window there are no timers to kill.
    if (!m_hWnd) return;
    for (UINT_PTR id :
         {TIMER_KEYPAD_BLINK, TIMER_KEYPAD_CONFIRM, TIMER_KEYPAD_REPEAT, TIMER_KEYPAD_SERIES, TIMER_KEYPAD_ENTRY})
        KillTimer(id);
}

// ---- creation and layout ----

void CNumericKeypad::CreateControls(CWnd* parent, HMODULE module, int x, int y) {
    CImage* background = _display.GaugeBackground();
    // A missing background picture gives a window of size 0 x 0 at (x, y).
    const int w = background ? background->GetWidth() : 0;
    const int h = background ? background->GetHeight() : 0;
    CValueControl::Create(parent, x, y, x + w, y + h);
    _display.CreateTexts();
    SetLayoutIndex(1);
    _keys.Create(module, _metrics->numericKeypad);
}

void CNumericKeypad::SetLayoutIndex(int index) {
    // An index outside the table is ignored and the layout in use stays; the check also guards the
    // read of barRects below.
    if (index < 0 || index >= kKeypadLayoutCount) return;
    const RECT& bar = _metrics->numericKeypad.barRects[index];
    // Bar, display and title have to take the same index, or the value would be drawn for one
    // layout and touched in another.
    SetBarRect(bar.left, bar.top, bar.right, bar.bottom);
    _display.SetLayout(index);
    _title.LayoutChanged(index);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetImages(HMODULE module, int backgroundId, int frameId, int frameUpHeldId, int frameDownHeldId) {
    _display.SetPictures(module, backgroundId, frameId, frameUpHeldId, frameDownHeldId);
    // On the key face the background belongs to the keys; the new gauge picture is then taken up
    // by the next SetFace(0).
    if (_face == 0) SetBackgroundImage(_display.GaugeBackground());
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetMarkerImage(HMODULE module, int id) {
    _display.SetMarkerPicture(module, id);
    if (m_hWnd) Invalidate();
}

// ---- title and texts ----

void CNumericKeypad::SetTitleId(UINT stringId, bool) {
    // Fitted for the layout in use now; a later SetLayoutIndex() passes the new one on through
    // LayoutChanged().
    _title.SetStringId(stringId, _display.LayoutIndex());
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetTitleText(const std::wstring& text) {
    _title.SetText(text, _display.LayoutIndex());
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetUnitText(const std::wstring& text) {
    // The display is called first, so the text is stored even when there is no window to repaint.
    if (_display.SetUnitText(text) && m_hWnd) Invalidate();
}

void CNumericKeypad::SetTextStyle(CTextStyle* style) {
    _display.SetTextStyle(style);
    if (m_hWnd) Invalidate();
}

// ---- what the owner sets ----

void CNumericKeypad::SetTargetValue(double target) {
    // NaN or an infinity leaves the last target and its visibility as they were.
    if (!std::isfinite(target)) return;
    // The same number still needs a repaint if the target was hidden, so visibility is part of the
    // comparison.
    const bool same = _showTarget && _targetValue == target;
    _targetValue = target;
    _showTarget = true;
    if (!same && m_hWnd) Invalidate();
}

void CNumericKeypad::SetShowTarget(bool show) {
    if (_showTarget == show) return;
    _showTarget = show;
    if (m_hWnd) Invalidate();
}

// Anything unusable becomes 0, the value for no limit: -3, NaN and infinity all end up there.
void CNumericKeypad::SetMaxJump(double maxJump) { _maxJump = std::isfinite(maxJump) && maxJump > 0.0 ? maxJump : 0.0; }

void CNumericKeypad::SetShowPrevious(bool show) {
    _showPrevious = show;
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetPreviousValue(double previous) {
    if (!std::isfinite(previous)) return;
    _previousValue = previous;
    // Kept as worked out now, whereas Shown() also computes previousAt afresh from the same value
    // at each call.
    _previousFraction = FractionOf(previous);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::SetHalfMinuteFormat(bool halfMinute) {
    _halfMinuteFormat = halfMinute;
    if (m_hWnd) Invalidate();
}

// No repaint: the flags act on the next title, so set them before SetTitleId() or SetTitleText().
void CNumericKeypad::SetTitleLayoutFlags(bool offset, bool wide) { _title.SetLayoutFlags(offset, wide); }

void CNumericKeypad::SetHideTitle(bool hide) {
    _title.SetHidden(hide);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::Enable() {
    CValueControl::Enable();
    // The key buttons are switched along with the control, also while their face is hidden.
    _keys.SetEnabled(true);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::Disable() {
    CValueControl::Disable();
    _keys.SetEnabled(false);
    if (m_hWnd) Invalidate();
}

void CNumericKeypad::ReloadResources() {
    for (CImageButton* button : _buttons) button->ReloadResources();
    // The list can hold other kinds of entry; get_if returns null for those and they are skipped.
    for (ReloadEntry& entry : _reloadList)
        if (auto* image = std::get_if<CImage*>(&entry)) (*image)->Load();
}

// ---- faces ----

void CNumericKeypad::SetFace(int face) {
    _face = face;
    SetBackgroundImage(face ? _keys.Picture() : _display.GaugeBackground());
    // The previous value may have changed while the keys were hidden, so the recall caption is
    // written again before they appear.
    if (face) _keys.ShowRecall(FormatValue(_previousValue));
    _keys.Show(face != 0);
    if (m_hWnd) Invalidate();
}

std::wstring CNumericKeypad::GetShownText() const {
    // While an entry is being typed its raw text stands in for the value; otherwise the value is
    // formatted by step and half-minute option.
    return _entry.IsBusy() ? _entry.Text() : FormatKeypadValue(_value, _step, _halfMinuteFormat);
}

std::wstring CNumericKeypad::FormatValue(double value) const {
    return FormatKeypadValue(value, _step, _halfMinuteFormat);
}

// ---- paint ----

KeypadShown CNumericKeypad::Shown() const {
    // A snapshot by value: a field added to what the display draws has to be filled here too, for
    // the paint as well as for Markers().
    KeypadShown shown;
    shown.face = _face;
    shown.bar = _barRect;
    shown.value = _value;
    shown.fraction = _fraction;
    shown.previous = _previousValue;
    shown.previousFraction = _previousFraction;
    shown.previousAt = FractionOf(_previousValue);
    shown.target = _targetValue;
    shown.targetAt = FractionOf(_targetValue);
    shown.step = _step;
    shown.showTarget = _showTarget;
    shown.showPrevious = _showPrevious;
    shown.halfMinute = _halfMinuteFormat;
    shown.enabled = _enabled != 0;
    shown.backgroundColor = _backgroundColor;
    shown.presses = _presses;
    shown.text = GetShownText();
    return shown;
}

// Takes its own snapshot, as DrawValue() does, so a change between the two calls would reach only
// the second.
void CNumericKeypad::PreparePaint() { _display.Prepare(Shown()); }

void CNumericKeypad::DrawValue(HDC back) { _display.Draw(back, Shown(), _title); }
