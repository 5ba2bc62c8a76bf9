// CWorkoutScreen: the console's steering keys and the screen lock and its end.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

constexpr int kLockedImages[2] = {268, 267}, kUnlockedImages[2] = {270, 269};
constexpr double kDimmed = 0.4, kFull = 1.0;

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
        if (KeysStartCoolDown(_settings._programNumber) && _lastState == PROGRAM_STATE_WORKOUT)
            PostToParent(WM_PROGRAM_START_COOLDOWN, 0, 0);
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
    if (KeysStartCoolDown(_settings._programNumber)) {
        PostToParent(WM_PROGRAM_START_COOLDOWN, 0, 0);
        return 0;
    }
    CNumericKeypad* control = &_inclineControl;
    if (HasHeartRateTarget(_settings._programNumber) && !RepeatsStoredWorkout(_settings._programNumber)) {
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

// The screen lock: every button but the lock itself dimmed and locked, every
// tile, the controls, the value box, the question and the media windows
// unusable. The question's choices and the value box's OK and cancel still
// answer. What it takes is one list (ScreenLockButtons, ScreenLockTiles) that
// the unlock gives back whole, so no control stays dead or dimmed after it.
std::vector<CImageButton*> CWorkoutScreen::ScreenLockButtons() {
    std::vector<CImageButton*> buttons;
    for (CImageButton* button : _buttons)
        if (button != &_lockButton) buttons.push_back(button);
    for (CImageButton& b : _mediaButtons) buttons.push_back(&b);
    buttons.push_back(&_sliderButton);
    buttons.push_back(&_sidePanel.Button(1));
    buttons.push_back(&_sidePanel.Button(2));
    return buttons;
}

std::vector<CReadoutTile*> CWorkoutScreen::ScreenLockTiles() const {
    std::vector<CReadoutTile*> tiles(_largeTiles.begin(), _largeTiles.end());
    tiles.insert(tiles.end(), _alternativeTiles.begin(), _alternativeTiles.end());
    tiles.insert(tiles.end(), _simpleViewTiles.begin(), _simpleViewTiles.end());
    tiles.insert(tiles.end(), _overlayTiles.begin(), _overlayTiles.end());
    return tiles;
}

void CWorkoutScreen::LockControls() {
    _systemSettings.LockScreen();
    _lockButton.SetImages(g_imageModule, kLockedImages[0], kLockedImages[1]);
    for (CNumericKeypad* control : {&_inclineControl, &_speedControl, &_secondAxisControl}) {
        control->Disable();
        control->Invalidate(FALSE);
    }
    for (CImageButton* button : ScreenLockButtons()) DimButton(*button, true);
    _sidePanel.SetActive(false);
    _slider.SetActive(false);
    for (CReadoutTile* tile : ScreenLockTiles()) tile->Disable();
    _valueBox.Disable();
    _questionPopup.DisableButtons();
    _courseVideo.SetLocked(true);
    if (g_pageShared._mediaSourceWindow) g_pageShared._mediaSourceWindow->LockButtons();
    if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->LockButtons();
}

// Also the start of every workout. The buttons the page itself keeps locked
// (the workout tab in the cool-down, the course's media sources) stay so.
void CWorkoutScreen::UnlockControls() {
    _systemSettings.UnlockScreen();
    _courseVideo.SetLocked(false);
    _lockButton.SetImages(g_imageModule, kUnlockedImages[0], kUnlockedImages[1]);
    for (CNumericKeypad* control : {&_inclineControl, &_speedControl, &_secondAxisControl}) {
        control->Enable();
        control->Invalidate(FALSE);
    }
    for (CImageButton* button : ScreenLockButtons()) DimButton(*button, false);
    if (_coolDown) _viewTabs[0].SetLocked(true);
    LockCourseMediaButtons();
    for (CReadoutTile* tile : ScreenLockTiles()) tile->Enable();
    // Tiles the popup rule took stay so until the popup closes.
    if (!_tilesEnabled && MessagePopupShown())
        for (CReadoutTile* tile : PopupCoveredTiles()) tile->Disable();
    _questionPopup.EnableButtons();
    _sidePanel.SetActive(true);
    _slider.SetActive(true);
    _valueBox.Enable();
    if (g_pageShared._mediaSourceWindow) g_pageShared._mediaSourceWindow->ResetButtons();
    if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->ResetButtons();
    Invalidate(FALSE);
}

// The course plays its own video: the USB and iPod sources stay dimmed.
void CWorkoutScreen::LockCourseMediaButtons() {
    if (!RunsCourse()) return;
    for (int i : {4, 1}) DimButton(_mediaButtons[(size_t)i], true);
}

void CWorkoutScreen::DimButton(CImageButton& button, bool dim) {
    button.SetLocked(dim);
    button.SetAlpha(dim ? kDimmed : kFull);
    button.Invalidate(FALSE);
}
