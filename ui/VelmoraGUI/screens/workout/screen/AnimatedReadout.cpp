// CAnimatedReadout.
#include "AnimatedReadout.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/Numbers.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

constexpr int kBackground = 105;
struct ButtonImages {
    int normal, pressed;
};
// Row i goes with _buttons[i] and panelButtons[i], and i is also the number given to the button,
// so the rows must stay in the order of kUp, kDown, kOk and kCancel.
constexpr ButtonImages kButtonImages[4] = {{109, 106}, {107, 108}, {264, 261}, {262, 263}};
constexpr int kLevelString = 23, kLevelTitle = 127;
constexpr int kChangeLevelTitle = 345, kCalorieGoalTitle = 346, kDistanceGoalTitle = 347;
constexpr double kDimmed = 0.4, kFull = 1.0;
// A held button steps again after a second three times, then every 500 ms
// three times, then every 150 ms.
constexpr UINT kRepeatFirstMs = 1000, kRepeatSecondMs = 500, kRepeatFastMs = 150;
// Counts for the first two paces only; the fastest one runs until the repeat is stopped.
constexpr int kTicksPerPhase = 3;
constexpr int kMaxDecimals = 6;

}  // namespace

BEGIN_MESSAGE_MAP(CAnimatedReadout, CTimerWnd)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_PRESS, &CAnimatedReadout::OnButtonDown)
ON_MESSAGE(WM_BUTTON_CLICK, &CAnimatedReadout::OnButtonUp)
END_MESSAGE_MAP()

CAnimatedReadout::CAnimatedReadout()
    : _value(1.0), _minimum(0.0), _maximum(0.0), _decimals(0), _step(1.0), _labelId(kLevelString), _enabled(true),
      _repeatStep(0.0), _repeatPhase(0), _repeatTicks(0) {
    SetPaintUnder(PaintUnder::kParent);
}

CAnimatedReadout::~CAnimatedReadout() {
    if (m_hWnd) KillTimer(TIMER_VALUE_BOX_REPEAT);
}

BOOL CAnimatedReadout::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    for (int i = 0; i < 4; ++i) {
        CImageButton& button = _buttons[(size_t)i];
        button.Create(this, g_imageModule, kButtonImages[i].normal, kButtonImages[i].pressed, m.panelButtons[(size_t)i].x,
                      m.panelButtons[(size_t)i].y, i);
        AddButton(&button);
        button.Show();
    }
    // Title and styles set here are only a start: Open replaces them at each opening, while the
    // positions stay.
    _title.SetStringId(kLevelTitle, TextStyle(workoutstyles::kBoxTitle), 0xFFFFFFFF);
    _title.SetPosition(m.panelTexts[0].x, m.panelTexts[0].y, kAnchorCentreMiddle, kTextCentreMiddle);
    _valueText.SetTextStyle(TextStyle(workoutstyles::kBoxValue));
    _valueText.SetPosition(m.panelTexts[1].x, m.panelTexts[1].y, kAnchorCentreMiddle, kTextCentreMiddle);
    return created;
}

// Both styles are worked out afresh and set at each opening, so a compact one from an earlier
// title or language does not linger. On the small screen, Dutch with title 346 keeps kBoxTitle but
// takes kCompactValue; with title 345 both stay at their defaults.
void CAnimatedReadout::ChooseStyles(int titleId) {
    using namespace workoutstyles;
    const int language = _systemSettings.GetLanguage();
    const bool goal = titleId == kCalorieGoalTitle || titleId == kDistanceGoalTitle;
    const bool programChange = goal || titleId == kChangeLevelTitle;
    int title = kBoxTitle, value = kBoxValue;
    if (CSystemSettings::IsLargeScreen()) {
        if (language == LANGUAGE_JAPANESE && programChange) title = kLargeScreenCompact;
        // The long Japanese unit words would reach under the arrows.
        if (language == LANGUAGE_JAPANESE && goal) value = kLargeScreenCompactValue;
    } else if (language == LANGUAGE_JAPANESE) {
        if (programChange) title = kCompact;
        if (goal) value = kCompactValue;
    } else if (language == LANGUAGE_GERMAN || language == LANGUAGE_FRENCH || language == LANGUAGE_SPANISH ||
               language == LANGUAGE_DUTCH) {
        if (goal) value = kCompactValue;
    } else if ((language == LANGUAGE_ENGLISH && titleId == kCalorieGoalTitle) ||
               (language == LANGUAGE_ITALIAN && titleId == kDistanceGoalTitle)) {
        value = kCompactValue;
    }
    _title.SetTextStyle(TextStyle(title));
    _valueText.SetTextStyle(TextStyle(value));
}

// Sets the box up for one use. A repeat still running is stopped before the new value goes in, or
// its next tick would move that value by the old step. _enabled is left as it was.
void CAnimatedReadout::Open(double value, double minimum, double maximum, int decimals, double step, int labelId,
                            int titleId) {
    ChooseStyles(titleId);
    _title.SetStringId(titleId);
    StopRepeat();
    _value = value;
    _minimum = minimum;
    _maximum = maximum;
    // Keeps the precision between 0 and 6: a request for 8 decimals gives 6, one for -1 gives 0.
    _decimals = std::clamp(decimals, 0, kMaxDecimals);
    _step = step;
    _labelId = labelId;
    Show();
    BringWindowToTop();
    Redraw();
}

// Label, a space, then the number with exactly _decimals digits: 2.5 with one decimal ends in
// "2.5", with two in "2.50". The classic locale keeps the decimal point and adds no thousands
// separators, whatever the global locale is.
std::wstring CAnimatedReadout::ValueText() const {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << LoadUIString(_labelId) << L' ' << std::fixed << std::setprecision(_decimals) << _value;
    return out.str();
}

void CAnimatedReadout::Enable() {
    _enabled = true;
    for (CImageButton& button : _buttons) {
        button.SetAlpha(kFull);
        if (button.m_hWnd) button.Invalidate(FALSE);
    }
    Redraw();
}

void CAnimatedReadout::Disable() {
    _enabled = false;
    StopRepeat();
    // No button is locked: OK and cancel still report (the page hides the box
    // by them), and the box itself ignores up and down.
    for (CImageButton& button : _buttons) {
        button.SetAlpha(kDimmed);
        if (button.m_hWnd) button.Invalidate(FALSE);
    }
    Redraw();
}

// The first step is made at the press itself; the timer only adds the later ones. OK and cancel
// are ignored here because they act on the click. At the limit a press neither steps nor starts
// the timer.
LRESULT CAnimatedReadout::OnButtonDown(WPARAM, LPARAM index) {
    if (!_enabled || (index != kUp && index != kDown)) return 0;
    if (index == kUp) {
        if (!(_value < _maximum)) return 0;
        _value += _step;
        _repeatStep = _step;
    } else {
        if (!(_value > _minimum)) return 0;
        _value -= _step;
        _repeatStep = -_step;
    }
    // Each press begins again at the slowest pace, with a full second before its next step.
    _repeatPhase = 0;
    _repeatTicks = 0;
    KillTimer(TIMER_VALUE_BOX_REPEAT);
    SetTimer(TIMER_VALUE_BOX_REPEAT, kRepeatFirstMs, nullptr);
    Redraw();
    return 0;
}

void CAnimatedReadout::OnTimer(UINT_PTR id) {
    if (id != TIMER_VALUE_BOX_REPEAT) return;
    // The held button lets go when the finger leaves it or lifts elsewhere,
    // without a click that would end the repeat: stop before stepping.
    CImageButton& held = _buttons[_repeatStep > 0 ? kUp : kDown];
    // Only the limit in the direction of the step counts, so a value at its minimum can still be
    // repeated upwards.
    const bool atLimit = (_repeatStep < 0 && _value <= _minimum) || (_repeatStep > 0 && _value >= _maximum);
    if (_repeatStep == 0.0 || atLimit || !held.IsPressed()) {
        StopRepeat();
        return;
    }
    _value += _repeatStep;
    // Steps by timer come about 1, 2 and 3 s after the press, then at 3.5, 4 and 4.5 s, then every
    // 150 ms. Setting the timer again under the same id replaces its interval.
    if (++_repeatTicks >= kTicksPerPhase && _repeatPhase < 2) {
        _repeatTicks = 0;
        ++_repeatPhase;
        SetTimer(TIMER_VALUE_BOX_REPEAT, _repeatPhase == 1 ? kRepeatSecondMs : kRepeatFastMs, nullptr);
    }
    Redraw();
}

LRESULT CAnimatedReadout::OnButtonUp(WPARAM, LPARAM index) {
    switch (index) {
    case kUp:
    // The press has already changed the value, so the click only ends the repeat.
    case kDown: StopRepeat(); break;
    // The value travels as whole hundredths: 2.5 is posted as 250. Rounding comes first because a
    // product such as 1.15 * 100 can land just below 115.
    case kOk:
        ::PostMessageW(::GetParent(m_hWnd), WM_WORKOUT_VALUE_ACCEPT, (WPARAM)WholeNumber(std::round(_value * 100.0)),
                       0);
        break;
    case kCancel: ::PostMessageW(::GetParent(m_hWnd), WM_WORKOUT_VALUE_CANCEL, 0, 0); break;
    default: break;
    }
    return 0;
}

void CAnimatedReadout::OnMouseMove(UINT flags, CPoint point) {
    CBaseWnd::OnMouseMove(flags, point);
    StopRepeat();
}

// KillTimer does not remove a WM_TIMER already in the queue; the zero step makes OnTimer ignore
// such a late tick.
void CAnimatedReadout::StopRepeat() {
    _repeatStep = 0.0;
    if (m_hWnd) KillTimer(TIMER_VALUE_BOX_REPEAT);
}

// The window check lets the state change before Create has made a window.
void CAnimatedReadout::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

// Steps change only _value; its text is made here, so a change shows only after a Redraw.
void CAnimatedReadout::DrawContent(HDC back) {
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
    // Built at each paint: the label follows a change of language.
    _valueText.SetText(ValueText());
    _valueText.Draw(&drawn, back, 0, 0);
}
