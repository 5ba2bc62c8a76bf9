// CWorkoutKeypads: the keypads set up for machine and program, fed by the
// refresh, stepped by the console's keys and the program's reports, stopped
// by the pause.
#include "WorkoutKeypads.h"

#include "WorkoutPageHelpers.h"

#include "ReadoutTile.h"

#include "WorkoutStyles.h"
#include "core/Time.h"
#include "device/MOTLINK.h"
#include "foundation/Image.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/IProgram.h"
#include "records/Numbers.h"

using namespace workoutpage;

namespace {

// The keypads' panels and key frames (background, frame, up held, down held).
struct KeypadImages {
    int background, frame, upHeld, downHeld;
};
constexpr KeypadImages kInclineImages = {605, 218, 220, 219};
constexpr KeypadImages kSpeedImages = {606, 221, 217, 222};
constexpr int kTenInchSpeedKeyImage = 717;
constexpr int kSmallKeypadImage = 233;
constexpr int kTargetPanelImage = 233, kFitnessPanelImage = 204;
// Layout indices of the keypads.
constexpr int kInclineLayout = 0, kSpeedLayout = 2, kReadOnlySpeedLayout = 6, kSmallLayout = 5, kFitnessLayout = 4;
// The tags the page gives its texts; nothing reads them.
constexpr int kControlTags[4] = {82, 83, 84, 85};
constexpr int kStageCaption = 169;

// One step of a keypad; false when it stood at the end of its range.
bool Step(CNumericKeypad& keypad, bool up) {
    const double before = keypad.GetValue();
    if (up) keypad.StepUp();
    else keypad.StepDown();
    return keypad.GetValue() != before;
}

double MaxSpeedJump() { return _systemSettings.UnitsInUse() == Units::Imperial ? 1.0 : (double)(float)1.6; }

}  // namespace

CWorkoutKeypads::CWorkoutKeypads(const CWorkoutSettingsView& settings)
    : _settings(settings), _incline(g_layoutMetrics, g_imageModule, kInclineImages.background, kInclineImages.frame,
                                    kInclineImages.upHeld, kInclineImages.downHeld, false),
      _speed(g_layoutMetrics, g_imageModule, kSpeedImages.background, kSpeedImages.frame,
             CSystemSettings::IsLargeScreen() ? kSpeedImages.upHeld : kTenInchSpeedKeyImage, kSpeedImages.downHeld,
             false),
      _secondAxis(g_layoutMetrics, g_imageModule, kSpeedImages.background, kSpeedImages.frame, kSpeedImages.upHeld,
                  kSpeedImages.downHeld, false),
      _target(g_layoutMetrics, g_imageModule, kSmallKeypadImage, 0, 0, 0, false),
      _level(g_layoutMetrics, g_imageModule, kSmallKeypadImage, 0, 0, 0, false) {}

void CWorkoutKeypads::CreateMain(CBaseWnd* page) {
    _page = page;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    const bool treadmill = IsTreadmill();
    _incline.CreateControls(page, g_imageModule, m.workoutValueControls[0].x, m.workoutValueControls[0].y);
    _speed.CreateControls(page, g_imageModule, m.workoutValueControls[1].x, m.workoutValueControls[1].y);
    _secondAxis.CreateControls(page, g_imageModule, m.workoutValueControls[2].x, m.workoutValueControls[2].y);
    _speed.SetMaxJump(MaxSpeedJump());
    _incline.SetLayoutIndex(kInclineLayout);
    _secondAxis.SetLayoutIndex(kSpeedLayout);
    _speed.SetLayoutIndex(treadmill ? kSpeedLayout : kReadOnlySpeedLayout);
    _speed.SetFlag(!treadmill);
    SetFieldRange(&_incline, kFieldIncline, false);
    if (treadmill) {
        SetFieldRange(&_speed, kFieldClubSpeed, false);
    } else {
        SetFieldRange(&_speed, kFieldCadence, false);
        _speed.SetHelpIds(0, 0);
        SetFieldRange(&_secondAxis, kFieldFineIncline, false);
    }
    _incline.SetTitleTag(kControlTags[0]);
    _speed.SetTitleTag(kControlTags[1]);
    _target.SetTitleTag(kControlTags[2]);
    _level.SetTitleTag(kControlTags[3]);
}

void CWorkoutKeypads::CreateSmall(CBaseWnd* page) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    _target.CreateControls(page, g_imageModule, m.extraValueControls[0].x, m.extraValueControls[0].y);
    _level.CreateControls(page, g_imageModule, m.extraValueControls[1].x, m.extraValueControls[1].y);
    SetFieldRange(&_target, kFieldHeartRate, false);
    _target.SetHelpIds(0, 0);
    _target.SetLayoutIndex(kSmallLayout);
    _target.SetFlag(true);
    SetFieldRange(&_level, IsTreadmill() ? kFieldIncline : kFieldResistance, false);
    _level.SetLayoutIndex(kSmallLayout);
    _level.SetFlag(true);
    _target.SetTextStyle(Style(workoutstyles::kSmallKeypadText));
    _level.SetTextStyle(Style(workoutstyles::kSmallKeypadText));
}

// ---- the start of a workout ------------------------------------------------------

// The speed as the machine has it: adjustable on a treadmill, a read-only
// cadence elsewhere; the climber's second axis; the small panels at 0.
void CWorkoutKeypads::Begin() {
    _reportedIncline = _settings->_startIncline;
    if (IsClimber()) {
        _secondAxis.SetTitleLayoutFlags(true, true);
        SetFieldRange(&_secondAxis, kFieldFineIncline, false);
    }
    _speed.SetTitleLayoutFlags(true, false);
    _speed.SetMaxJump(MaxSpeedJump());
    if (IsTreadmill()) {
        SetFieldRange(&_speed, kFieldClubSpeed, false);
        _speed.SetFlag(false);
        _speed.SetLayoutIndex(kSpeedLayout);
    } else {
        SetFieldRange(&_speed, kFieldCadence, false);
        _speed.SetHelpIds(0, 0);
        _speed.SetFlag(true);
        _speed.SetLayoutIndex(kReadOnlySpeedLayout);
    }
    _target.SetValue(0.0, true);
    _target.SetTitleText(L"00:00");
    _level.SetValue(0.0, true);
    if (IsClimber()) {
        _level.SetImages(g_imageModule, kTargetPanelImage, 0, 0, 0);
        _level.SetTitleText(L"");
        _level.SetShowTarget(true);
        SetFieldRange(&_level, kFieldCadence, false);
        _level.SetHelpIds(0, 0);
    }
}

void CWorkoutKeypads::SetUpProgram() {
    const int p = _settings->_programNumber;
    const bool treadmill = IsTreadmill();
    auto targetPanel = [this, treadmill](bool mark) {
        _target.SetImages(g_imageModule, kTargetPanelImage, 0, 0, 0);
        _target.SetLayoutIndex(kSmallLayout);
        _target.SetTitleText(L"");
        _target.SetShowTarget(mark);
        SetFieldRange(&_target, treadmill ? kFieldIncline : kFieldResistance, false);
        _target.SetHelpIds(0, 0);
        _incline.SetFlag(false);
    };
    if (HasHeartRateTarget(p) && !HeartRateTargetInPercent(p)) {
        targetPanel(true);
        SetFieldRange(&_incline, kFieldTargetHeartRate, false);
        _incline.SetValue(_settings->_targetHR, true);
    } else if (HasHeartRateTarget(p)) {
        targetPanel(true);
        SetFieldRange(&_incline, kFieldHeartRatePercent, false);
        _incline.SetFlag(RepeatsStoredWorkout(p));
        _incline.SetValue(_settings->_targetHRPercent, true);
    } else if (HasWattsTarget(p)) {
        targetPanel(false);
        SetFieldRange(&_incline, kFieldWatts, false);
        _incline.SetFlag(RepeatsStoredWorkout(p));
        _incline.SetValue(_settings->_targetWatts, true);
    } else if (ProgramPanel(p) == CentrePanel::FitnessTest) {
        _target.SetImages(g_imageModule, kFitnessPanelImage, 0, 0, 0);
        _target.SetLayoutIndex(kFitnessLayout);
        _target.SetShowTarget(false);
        SetFieldRange(&_level, kFieldHeartRate, false);
        _level.SetHelpIds(0, 0);
        SetFieldRange(&_incline, kFieldIncline, false);
        _incline.SetFlag(true);
        _incline.SetValue(_settings->_targetHRPercent, true);
        _target.SetTitleId(kStageCaption, false);
        _target.SetRange(0.0, 100.0);
        _target.SetValue(0.0, true);
        _target.SetStep(1.0);
        _target.SetPageStep(1.0);
    } else {
        SetFieldRange(&_incline, treadmill ? kFieldIncline : kFieldResistance, false);
    }
}

void CWorkoutKeypads::ClearKeys() {
    for (CNumericKeypad* keypad : {&_speed, &_incline, &_secondAxis}) {
        keypad->SetPreviousValue(-1.0);
        keypad->SetShowPrevious(keypad != &_speed || IsTreadmill());
        keypad->ResetKeys();
    }
}

// ---- each refresh ----------------------------------------------------------------

// The cadence off the treadmill (also on the climber's level panel), the
// fitness test's heart rate and target, the program's targets as marks;
// -1 is no mark.
void CWorkoutKeypads::Follow(const WorkoutSnapshot& s) {
    if (!IsTreadmill()) {
        _speed.SetValue(FiniteOrZero(s.totals._rpm), false);
        if (IsClimber()) _level.SetValue(FiniteOrZero(s.totals._rpm), false);
    }
    const int p = _settings->_programNumber;
    if (ProgramPanel(p) == CentrePanel::FitnessTest) {
        _level.SetValue(s.totals._heartRate, false);
        _level.SetTargetValue(s.targetHeartRate);
    }
    auto mark = [](CNumericKeypad& keypad, double target) {
        keypad.SetShowTarget(target != -1.0);
        if (target != -1.0) keypad.SetTargetValue(target);
    };
    if (HasInclineTarget(p) && s.targetIncline != -1.0) {
        mark(_incline, s.targetIncline);
        if (IsClimber()) mark(_secondAxis, s.targetIncline);
    } else if (!IsClimber()) {
        mark(_incline, s.targetIncline != -1.0 ? s.targetIncline : s.targetLevel != -1 ? s.targetLevel : -1.0);
    } else {
        mark(_secondAxis, s.targetIncline);
        mark(_incline, s.targetLevel != -1 ? s.targetLevel : -1.0);
    }
    mark(_speed, s.targetSpeed);
}

void CWorkoutKeypads::ShowStage(const WorkoutSnapshot& s) {
    const int p = _settings->_programNumber;
    const bool stage = HasStages(p) && s.segmentLength != 0;
    switch (s.state) {
    case PROGRAM_STATE_PAUSED: return;
    case PROGRAM_STATE_COOLDOWN:
        if (HasStages(p)) {
            _target.SetValue(0.0, false);
            _target.SetTitleText(L"00:00");
        }
        return;
    case PROGRAM_STATE_WARMUP:
        if (!stage) return;
        break;
    default:
        if (!stage && !HasStages(p) && !HasHeartRateTarget(p) && !HasWattsTarget(p)) {
            _target.SetValue(0.0, false);
            _target.SetTitleText(L"");
        }
        if (!stage) return;
        break;
    }
    _target.SetValue((float)s.segmentElapsed * 100.0f / (float)s.segmentLength, false);
    _target.SetTitleText(ReadoutMinutesSeconds(s.segmentRemaining));
}

void CWorkoutKeypads::FollowPause(bool paused) {
    if (IsTreadmill()) return;
    _incline.SetFlag(paused);
    _secondAxis.SetFlag(paused);
}

// ---- pause and resume --------------------------------------------------------------

// The belt and the incline motor stop at once, before the program thread
// hears of the pause.
void CWorkoutKeypads::Stop() {
    MOTLINK_SetSpeed(0);
    for (CNumericKeypad* keypad : {&_speed, &_incline, &_secondAxis}) {
        if (keypad->IsIdle()) continue;
        keypad->ResetKeys();
        keypad->Invalidate(FALSE);
    }
    MOTLINK_SetInclineAction(0);
    _speedWasAdjustable = !_speed.GetFlag();
    _speed.SetFlag(true);
    _inclineWasAdjustable = !_incline.GetFlag();
    _incline.SetFlag(true);
    _secondAxis.SetFlag(true);
}

// The incline keypad holds a heart-rate or watts target in those programs,
// never an incline to send.
void CWorkoutKeypads::Release() {
    if (_speedWasAdjustable) {
        _speed.SetFlag(false);
        _secondAxis.SetFlag(false);
    }
    if (_inclineWasAdjustable) _incline.SetFlag(false);
    if (!HasHeartRateTarget(_settings->_programNumber) && !HasWattsTarget(_settings->_programNumber))
        PostToParent(_page, WM_PROGRAM_SET_INCLINE, Tenths(_incline.GetValue()), 0);
}

// ---- messages ------------------------------------------------------------------------

int CWorkoutKeypads::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool paused, int lastState) {
    switch (message) {
    case WM_CONSOLE_SPEED_UP:
    case WM_CONSOLE_SPEED_DOWN: OnSpeedKey(message == WM_CONSOLE_SPEED_UP, paused, lastState); break;
    case WM_CONSOLE_INCLINE_UP:
    case WM_CONSOLE_INCLINE_DOWN: OnInclineKey(message == WM_CONSOLE_INCLINE_UP, paused); break;
    case WM_CONSOLE_LEVEL_UP:
    case WM_CONSOLE_LEVEL_DOWN: OnLevelKey(message == WM_CONSOLE_LEVEL_UP, paused); break;
    case WM_VALUE_CHANGED: return OnValue(reinterpret_cast<CNumericKeypad*>(wParam));
    default: OnReport(message, wParam, lParam); break;
    }
    return -1;
}

// Speed keys on the climbing trainer step its second axis; elsewhere the
// speed, a quick run of up presses by at most the keypad's jump. While the
// speed cannot be stepped, the programs whose keys start the cool-down
// start it.
void CWorkoutKeypads::OnSpeedKey(bool up, bool paused, int lastState) {
    if (IsClimber()) {
        if (!paused && Step(_secondAxis, up))
            PostToParent(_page, WM_PROGRAM_SET_SPEED, Tenths(_secondAxis.GetValue()), 0);
        return;
    }
    if (_speed.GetFlag() || paused) {
        if (KeysStartCoolDown(_settings->_programNumber) && lastState == PROGRAM_STATE_WORKOUT)
            PostToParent(_page, WM_PROGRAM_START_COOLDOWN, 0, 0);
        return;
    }
    if (up && !BurstAllowsStep()) return;
    if (Step(_speed, up)) PostToParent(_page, WM_PROGRAM_SET_SPEED, Tenths(_speed.GetValue()), 0);
}

// Presses at most 1100 ms apart form a burst that raises the speed by at
// most the keypad's jump above where it began. The first press after the
// page is made starts one whatever the clock says; ticks wrap.
bool CWorkoutKeypads::BurstAllowsStep() {
    const DWORD now = GetTickCount();
    if (!_burstStarted || (DWORD)(now - _lastSpeedKeyTick) > kKeypadBurstMs) {
        _burstBaseline = _speed.GetValue();
        _burstStarted = true;
    }
    _lastSpeedKeyTick = now;
    const double value = _speed.GetValue();
    return value * 10.0 + 0.5 <=
           (double)((LONG)(_burstBaseline * 10.0 + 0.5) + (LONG)(_speed.GetMaxJump() * 10.0 + 0.5));
}

// In the heart-rate programs the keys step the level keypad, which nothing
// else keeps up to date: it first takes the incline the program reported
// (held by the target panel), so a step goes from there.
void CWorkoutKeypads::OnInclineKey(bool up, bool paused) {
    if (paused) return;
    if (KeysStartCoolDown(_settings->_programNumber)) {
        PostToParent(_page, WM_PROGRAM_START_COOLDOWN, 0, 0);
        return;
    }
    CNumericKeypad* keypad = &_incline;
    if (HasHeartRateTarget(_settings->_programNumber) && !RepeatsStoredWorkout(_settings->_programNumber)) {
        keypad = &_level;
        keypad->SetValue(_target.GetValue(), false);
    } else if (_incline.GetFlag()) {
        return;
    }
    if (Step(*keypad, up)) PostToParent(_page, WM_PROGRAM_SET_INCLINE, Tenths(keypad->GetValue()), 0);
}

void CWorkoutKeypads::OnLevelKey(bool up, bool paused) {
    if (_incline.GetFlag() || paused) return;
    if (Step(_incline, up)) PostToParent(_page, WM_PROGRAM_SET_INCLINE, Tenths(_incline.GetValue()), 0);
}

// What the program set (targets x 10), and which keypads it lets the user
// steer.
void CWorkoutKeypads::OnReport(UINT message, WPARAM wParam, LPARAM lParam) {
    const double value = (int)wParam * 0.1;
    switch (message) {
    case WM_PROGRAM_SPEED_CHANGED:
        _speed.SetValue(value, false);
        _secondAxis.SetValue(value, false);
        break;
    case WM_PROGRAM_INCLINE_CHANGED:
        if (HasHeartRateTarget(_settings->_programNumber) || HasWattsTarget(_settings->_programNumber))
            _target.SetValue(value, true);
        else _incline.SetValue(value, false);
        _reportedIncline = value;
        break;
    case WM_PROGRAM_LEVEL_CHANGED: _incline.SetValue((double)((float)(int)wParam * 0.1f), false); break;
    case WM_PROGRAM_CONTROLS:
        _incline.SetFlag(wParam == 0);
        (IsTreadmill() ? _speed : _secondAxis).SetFlag(lParam == 0);
        break;
    default: break;
    }
}

// A value entered on a keypad goes to the program: the incline keypad's as
// the program's target where it holds one.
int CWorkoutKeypads::OnValue(CNumericKeypad* keypad) {
    const int p = _settings->_programNumber;
    if (keypad == &_incline) {
        const double v = _incline.GetValue();
        const bool steered = !RepeatsStoredWorkout(p);
        if (steered && HasHeartRateTarget(p) && !HeartRateTargetInPercent(p)) {
            PostToParent(_page, WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
            return WholeNumber(v);
        }
        if (steered && HasHeartRateTarget(p)) {
            PostToParent(_page, WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
            int maximum = 0;
            {
                CWorkoutLock lock;
                maximum = IProgram::_activeWorkout._maxHeartRate;
            }
            return WholeNumber(maximum * v * 0.01);
        }
        if (steered && HasWattsTarget(p)) PostToParent(_page, WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
        else PostToParent(_page, WM_PROGRAM_SET_INCLINE, Tenths(v), 0);
    } else if (keypad == &_speed || keypad == &_secondAxis) {
        PostToParent(_page, WM_PROGRAM_SET_SPEED, Tenths(keypad->GetValue()), 0);
    }
    return -1;
}

void CWorkoutKeypads::Lock(bool locked) {
    for (CNumericKeypad* keypad : {&_incline, &_speed, &_secondAxis}) {
        locked ? keypad->Disable() : keypad->Enable();
        keypad->Invalidate(FALSE);
    }
}

void CWorkoutKeypads::FinishDrags(POINT at) {
    _incline.FinishDrag(at.x, at.y);
    _speed.FinishDrag(at.x, at.y);
}
