// CWorkoutScreen: the console's steering keys and the screen lock.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "ConsoleMessages.h"
#include "MediaSourceWnd.h"
#include "UsbMediaScreen.h"
#include "core/Time.h"
#include "foundation/Image.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

constexpr int kFitnessTest = 8;
constexpr int kLockedImages[2] = {268, 267};
constexpr double kDimmed = 0.4;

// One step of a control; false when it stood at the end of its range.
bool Step(CNumericKeypad& control, bool up) {
    const double before = control.GetValue();
    if (up) control.StepUp();
    else control.StepDown();
    return control.GetValue() != before;
}

}  // namespace

// Speed keys on the climbing trainer step its second axis; elsewhere the
// speed, a quick run of up presses by at most the control's jump.
LRESULT CWorkoutScreen::OnSpeedUpKey(WPARAM, LPARAM) { return OnSpeedKey(true); }

LRESULT CWorkoutScreen::OnSpeedDownKey(WPARAM, LPARAM) { return OnSpeedKey(false); }

LRESULT CWorkoutScreen::OnSpeedKey(bool up) {
    if (IsClimber()) {
        if (!_paused && Step(_secondAxisControl, up))
            PostToParent(WM_PROGRAM_SET_SPEED, Tenths(_secondAxisControl.GetValue()), 0);
        return 0;
    }
    if (_speedControl.GetFlag() || _paused) {
        if (_settings._programNumber == kFitnessTest && _lastState == 1) PostToParent(WM_PROGRAM_START_COOLDOWN, 0, 0);
        return 0;
    }
    if (up && !BurstAllowsStep()) return 0;
    if (Step(_speedControl, up)) PostToParent(WM_PROGRAM_SET_SPEED, Tenths(_speedControl.GetValue()), 0);
    return 0;
}

// Presses at most 1100 ms apart form a burst that raises the speed by at
// most the control's jump above where it began. The first press after the
// page is made starts one whatever the clock says; ticks wrap.
bool CWorkoutScreen::BurstAllowsStep() {
    const DWORD now = GetTickCount();
    if (!_burstStarted || (DWORD)(now - _lastSpeedKeyTick) > kKeypadBurstMs) {
        _burstBaseline = _speedControl.GetValue();
        _burstStarted = true;
    }
    _lastSpeedKeyTick = now;
    const double value = _speedControl.GetValue();
    return value * 10.0 + 0.5 <=
           (double)((LONG)(_burstBaseline * 10.0 + 0.5) + (LONG)(_speedControl.GetMaxJump() * 10.0 + 0.5));
}

LRESULT CWorkoutScreen::OnInclineUpKey(WPARAM, LPARAM) { return OnInclineKey(true); }

LRESULT CWorkoutScreen::OnInclineDownKey(WPARAM, LPARAM) { return OnInclineKey(false); }

// In programs 15 to 18 the keys step the level control, which nothing else
// keeps up to date: it first takes the incline the program reported (held
// by the target control), so a step goes from there.
LRESULT CWorkoutScreen::OnInclineKey(bool up) {
    if (_paused) return 0;
    if (_settings._programNumber == kFitnessTest) {
        PostToParent(WM_PROGRAM_START_COOLDOWN, 0, 0);
        return 0;
    }
    CNumericKeypad* control = &_inclineControl;
    if (InList(_settings._programNumber, {15, 16, 17, 18})) {
        control = &_levelControl;
        control->SetValue(_heartRateTargetControl.GetValue(), false);
    } else if (_inclineControl.GetFlag()) {
        return 0;
    }
    if (Step(*control, up)) PostToParent(WM_PROGRAM_SET_INCLINE, Tenths(control->GetValue()), 0);
    return 0;
}

LRESULT CWorkoutScreen::OnLevelUpKey(WPARAM, LPARAM) { return OnLevelKey(true); }

LRESULT CWorkoutScreen::OnLevelDownKey(WPARAM, LPARAM) { return OnLevelKey(false); }

LRESULT CWorkoutScreen::OnLevelKey(bool up) {
    if (_inclineControl.GetFlag() || _paused) return 0;
    if (Step(_inclineControl, up)) PostToParent(WM_PROGRAM_SET_INCLINE, Tenths(_inclineControl.GetValue()), 0);
    return 0;
}

// The lock: every button but the lock itself dimmed and locked, the
// controls, tiles, value box, question and media windows unusable. The
// question's choices and the value box's OK and cancel still answer.
void CWorkoutScreen::LockControls() {
    _systemSettings.LockScreen();
    _lockButton.SetImages(g_imageModule, kLockedImages[0], kLockedImages[1]);
    for (CNumericKeypad* control : {&_inclineControl, &_speedControl, &_secondAxisControl}) {
        control->Disable();
        control->Invalidate(FALSE);
    }
    auto lock = [](CImageButton& b) {
        b.SetLocked(true);
        b.SetAlpha(kDimmed);
        b.Invalidate(FALSE);
    };
    for (CImageButton* button : _buttons)
        if (button != &_lockButton) lock(*button);
    for (CImageButton& b : _mediaButtons) lock(b);
    lock(_sliderButton);
    lock(_sidePanel.Button(1));
    lock(_sidePanel.Button(2));
    _sidePanel.SetActive(false);
    _slider.SetActive(false);
    for (auto* set : {&_set0Tiles, &_set2Tiles})
        for (CReadoutTile* tile : *set) tile->Disable();
    for (CReadoutTile* tile : _largeTiles) tile->Disable();
    for (CReadoutTile* tile : _set1Tiles) tile->Disable();
    _valueBox.Disable();
    _questionPopup.DisableButtons();
    _courseVideo.SetLocked(true);
    if (g_pageShared._mediaSourceWindow) g_pageShared._mediaSourceWindow->LockButtons();
    if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->LockButtons();
}
