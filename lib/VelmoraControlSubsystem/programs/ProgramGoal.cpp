// The calorie and distance goal programs.
#include "programs/ProgramGoal.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

namespace {

bool OnTreadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }

// The goal's truncation, as the record keeps it.
int GoalWhole(double goal) { return WholeNumber(goal); }

}  // namespace

// ---- calorie goal ----

void ProgramCalorieGoal::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    w._state = PROGRAM_STATE_WORKOUT;
    w._programType = PROGRAM_TYPE_CALORIE_GOAL;
    w._cooldownTime = s.GetCoolDownTime();
    // The time from the settings serves as the first estimate, until CheckEnd has a rate to work
    // with.
    w._workoutTime = _settings._time;
    w._remainingTime = w._workoutTime - w._phaseTime;
    w.NewInterval();
    w._runTarget = (int)w._workoutTime;
    w._runRemaining = (int)w._workoutTime;
    w._runTime = 0;
    w._segment = 1;
    w._goal = GoalWhole(_settings._goal);

    // A resumed run takes over the speed the machine already has; a fresh one commands the start
    // values.
    if (_resume) _speed = CurrentSpeedInUnits();
    else StartAtSetupValues();
    _rateAverage.Reset();
    PostData();
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    IProgram::InitInstance();
}

void ProgramCalorieGoal::CheckEnd() {
    CWorkout& w = _activeWorkout;
    // A treadmill's reading is steady enough by itself; a brake's follows the pedals.
    const double rate = OnTreadmill() ? _machine->GetCalories() : _rateAverage.Average();
    double left;
    {
        // The total is copied under the lock, which is released before the cool-down is started.
        CWorkoutLock lock;
        left = _settings._goal - w._totals._calories;
    }
    if (left <= 0) {
        w._remainingTime = 0;
        // The estimate gives way to the time really taken, before StartCooldown changes the state.
        w._workoutTime = (int)w._phaseTime;
        StartCooldown(true);
        return;
    }
    // Without a rate, or in the first two seconds, the earlier estimate stays.
    if (rate > 0 && w._phaseTime > 2) {
        // 100 calories left at 0.15 a tick give 667 more seconds.
        const int r = WholeNumber(left / rate + 0.5);
        w._remainingTime = r > 0 ? r : 0;
        w._workoutTime = w._phaseTime + w._remainingTime;
    }
}

double ProgramCalorieGoal::TickRate() { return _machine->GetCalories(); }

// ---- distance goal ----

void ProgramDistanceGoal::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    w._goal = GoalWhole(_settings._goal);
    if (_resume) {
        _speed = CurrentSpeedInUnits();
    } else {
        StartAtSetupValues();
        // On a treadmill a first estimate at the start speed; none at a standing belt.
        if (OnTreadmill() && _speed > 0) w._workoutTime = WholeNumber(_settings._goal / (_speed / 3600) + 0.5);
    }
    _rateAverage.Reset();
    // Runs before the run clock is set below, so that the run target is copied from the workout
    // time it settles.
    CheckEnd();
    w._programType = PROGRAM_TYPE_DISTANCE_GOAL;
    w._state = PROGRAM_STATE_WORKOUT;
    w._cooldownTime = s.GetCoolDownTime();
    w.NewInterval();
    w._runTarget = (int)w._workoutTime;
    w._runRemaining = (int)w._workoutTime;
    w._runTime = 0;
    w._segment = 1;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    PostData();
    IProgram::InitInstance();
}

void ProgramDistanceGoal::CheckEnd() {
    CWorkout& w = _activeWorkout;
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    double done, current;
    {
        // Distance and speed are read under one lock, so they come from the same state of the
        // totals and are in the unit of the goal.
        CWorkoutLock lock;
        done = miles ? w._totals._miles : w._totals._kilometers;
        current = miles ? w._totals._mph : w._totals._kph;
    }
    const double left = _settings._goal - done;
    const double speed = OnTreadmill() ? current : _rateAverage.Average();
    int r;
    if (left <= 0) {
        StartCooldown(true);
        r = 0;
    } else if (speed <= 0) {
        r = w._workoutTime - w._phaseTime;  // the estimate stays and counts down
        if (r < 0) r = 0;
    } else {
        // The speed per hour is turned into distance per second: 2 km left at 7 km/h give 1029
        // seconds.
        r = WholeNumber(left / (speed / 3600) + 0.5);
    }
    // Once the goal has started the cool-down, the workout's length must not be overwritten with a
    // new estimate.
    if (w._state != PROGRAM_STATE_COOLDOWN) {
        w._workoutTime = w._phaseTime + r;
        w._remainingTime = r;
    }
}

double ProgramDistanceGoal::TickRate() {
    CWorkoutLock lock;
    const CWorkout& w = _activeWorkout;
    return _systemSettings.UnitsInUse() == Units::Imperial ? w._totals._mph : w._totals._kph;
}

// ---- both ----

int ProgramGoal::TranslateMessage(MSG* msg) {
    const int result = IProgram::TranslateMessage(msg);
    CWorkout& w = _activeWorkout;
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam != _timer) return result;
        if (w._state == PROGRAM_STATE_WORKOUT) {
            // The new sample goes in before CheckEnd, so the estimate includes this tick. Ticks in
            // a pause or the cool-down add none.
            if (!OnTreadmill()) _rateAverage.AddValue(TickRate());
            CheckEnd();
            // The state is tested again because CheckEnd may just have started the cool-down,
            // which the Vandero levels must not disturb.
            if (w._state == PROGRAM_STATE_WORKOUT && _machine->UseVandero()) UpdateVanderoLevels();
        }
        PostData();
        return result;
    case WM_PROGRAM_SET_LEVEL:
        // The message carries hundredths: 35000 is a goal of 350.
        _settings._goal = (UINT)msg->wParam * 0.01;
        w._goal = GoalWhole(_settings._goal);
        // A new goal that is already met starts the cool-down here, without waiting for a tick.
        if (w._state == PROGRAM_STATE_WORKOUT) CheckEnd();
        return result;
    case WM_PROGRAM_SET_INCLINE:
        ApplyUserIncline(msg->wParam);
        return 1;
    case WM_PROGRAM_SET_SPEED:
        // On a Vertan the speed message moves the incline and ends here, so the speed is left
        // alone.
        if (ApplyUserVertanIncline(msg->wParam)) return 1;
        ApplyUserSpeed(msg->wParam);
        // A distance estimate depends directly on the belt speed. Machines without a belt use the
        // averaged rate, which one message does not change, so they wait for the tick.
        if (_speedMovesTheEstimate && OnTreadmill() && w._state == PROGRAM_STATE_WORKOUT) CheckEnd();
        return 1;
    default:
        return result;
    }
}
