// IProgram: the workout clock, the cool-down, pause and resume, and the
// change of the workout time. All on the program thread; the clock fields
// live in the record so that every reader sees them with the totals.
#include "programs/IProgram.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kShortestWorkout = 300;  // seconds a shortened workout phase keeps at least
constexpr double kCooldownSpeedFactor = 0.6;
constexpr int kCooldownCeilingMph10 = 40;  // a treadmill cools down at 4.0 mph at most
constexpr double kCooldownCeilingKph = 6.437376;
constexpr double kMph10PerKph = 6.21371;  // km/h to tenths of a mph

int AtLeastZero(int value) { return value < 0 ? 0 : value; }

}  // namespace

bool IProgram::UpdateTime() {
    CWorkout& w = _activeWorkout;
    const int state = w._state;
    if (state == PROGRAM_STATE_PAUSED) {
        ++w._pauseSeconds;
        w._pauseRemaining = _systemSettings.GetPauseTime() - w._pauseSeconds;
        return w._pauseRemaining <= 0;
    }
    // An open-ended workout counts up. Its cool-down has a length of its own
    // and runs on the ordinary clock below, so that its end finishes the workout.
    if (_countUp && state != PROGRAM_STATE_COOLDOWN) {
        ++w._phaseTime;
        w._workoutTime = (int)w._phaseTime;
        if (w._currentInterval) ++w._currentInterval->_seconds;
        ++w._runTarget;
        w._remainingTime = 0;
        w._runRemaining = 0;
        ++w._totals._seconds;
        return false;
    }
    if (state != PROGRAM_STATE_WARMUP && state != PROGRAM_STATE_WORKOUT && state != PROGRAM_STATE_COOLDOWN)
        return false;

    ++w._totals._seconds;
    ++w._phaseTime;
    if (w._currentInterval) ++w._currentInterval->_seconds;
    ++w._runTime;
    w._runRemaining = AtLeastZero(w._runTarget - w._runTime);

    const int phase = w._phaseTime;
    if (state == PROGRAM_STATE_WORKOUT) {
        if (w._workoutTime > phase) {
            w._remainingTime = w._workoutTime - phase;
            return false;
        }
        w._remainingTime = 0;
        // Every other program leaves its workout phase by its own rule.
        return w._programType == PROGRAM_TYPE_MANUAL;
    }
    if (w._runTarget > phase) {
        w._remainingTime = w._runTarget - phase;
        return false;
    }
    w._remainingTime = 0;
    return state == PROGRAM_STATE_COOLDOWN;  // the class itself ends its warm-up
}

void IProgram::UpdateWorkoutTime(int seconds) {
    CWorkout& w = _activeWorkout;
    const int state = w._state;
    if (state != PROGRAM_STATE_WARMUP && state != PROGRAM_STATE_WORKOUT) return;
    if (seconds > 0) {
        w._workoutTime += seconds;
    } else {
        int t = w._workoutTime + seconds;
        if (t <= w._phaseTime) return;  // never to the time already spent
        if (t <= kShortestWorkout) t = kShortestWorkout;
        w._workoutTime = t;
    }
    if (state == PROGRAM_STATE_WORKOUT) {
        w._runTarget = (int)w._workoutTime;
        w._runRemaining = w._workoutTime - w._runTime;
    }
}

void IProgram::StartCooldown(bool) {
    CWorkout& w = _activeWorkout;
    const int state = w._state;
    if ((state != PROGRAM_STATE_WARMUP && state != PROGRAM_STATE_WORKOUT) || w._cooldownTime < 0) return;

    w._cooldownIncluded = 1;
    w._runTime = 0;
    w._runTarget = (int)w._cooldownTime;
    if (state == PROGRAM_STATE_WARMUP) {
        w._workoutTime = 0;
        w._warmupTime = (int)w._phaseTime;
    } else {
        w._workoutTime = w._totals._seconds - w._warmupTime;
    }
    w._segment = w._segment + 1 < 2 ? 2 : w._segment + 1;
    w._state = PROGRAM_STATE_COOLDOWN;
    w.NewInterval();
    w._phaseTime = 0;

    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) {
        _machine->SetLevel(1);
        _incline = 0;
        if (_systemSettings.IsVERTAN()) {
            _machine->SetVertanIncline(0.0);
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, 0, 0);
        }
        _level = 1;
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, 10, 0);
        return;
    }

    Beep();
    const Units units = _systemSettings.UnitsInUse();
    _speed = _speed * kCooldownSpeedFactor;
    const int floor100 = _systemSettings.GetIsInClub() ? _systemSettings.GetClubMinSpeed() : _systemSettings.GetModelMinSpeed();
    if (WholeNumber(_speed * 100 + 0.5) < floor100) _speed = floor100 * 0.01;
    // The ceiling comes after the floor: 4 mph, or its km/h.
    if (units == Units::Imperial) {
        if (WholeNumber(_speed * 10 + 0.5) > kCooldownCeilingMph10) _speed = 4.0;
    } else {
        if (WholeNumber(_speed * kMph10PerKph + 0.5) > kCooldownCeilingMph10) _speed = kCooldownCeilingKph;
    }
    _machine->SetSpeed(_speed, units);
    _machine->SetIncline(0.0);
    _incline = 0;
    _level = 0;
    PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
    PostToWindow(WM_PROGRAM_INCLINE_CHANGED, 0, 1);
}

void IProgram::OnPause() {
    CWorkout& w = _activeWorkout;
    // A second pause would forget the state to return to.
    if (w._state == PROGRAM_STATE_PAUSED) return;
    UpdateVanderoStatus(3);
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) _machine->SetSpeed(0.0, _systemSettings.UnitsInUse());
    else _machine->SetLevel(_systemSettings.IsInductionBrake() ? 0 : 1);
    w._stateBeforePause = (int)w._state;
    w._state = PROGRAM_STATE_PAUSED;
    w._pauseSeconds = 0;
}

void IProgram::OnResume() {
    CWorkout& w = _activeWorkout;
    if (w._state != PROGRAM_STATE_PAUSED) return;
    w._state = (int)w._stateBeforePause;
    // The pause left the incline alone: only speed or level are given back.
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) _machine->SetSpeed(_speed, _systemSettings.UnitsInUse());
    else _machine->SetLevel(_level);
}
