// The target heart-rate programs.
#include "programs/ProgramTargetHR.h"

#include "device/Corvix.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

#include <cstdlib>

namespace {

// Counted in ticks of the workout timer. While it runs down, a heart rate far above the target
// does not end the workout; InitInstance and each new target start it again, so the pulse has time
// to follow.
constexpr int kHoldOffTicks = 60;
constexpr int kGripsNoticeTicks = 30;
// From this many workout ticks without a reading the automatic control stands still and a
// treadmill slows down, one step here and another at each further multiple of kNoPulseSlowEvery:
// at 60, 70, 80 and so on.
constexpr int kNoPulseStopTicks = 60;
constexpr int kNoPulseSlowEvery = 10;
constexpr int kOverTarget = 25;
constexpr UINT kNoReadingRetryMs = 10000;
constexpr UINT kPulseBackMs = 5000;

// Speed control: the next step's delay and the change (tenths of the unit) by
// how far the averaged heart rate lies above (+) or below (-) the target.
struct SpeedStep {
    int above;  // the row applies when d >= above (rows from the highest)
    int change;
    UINT nextMs;
};
// Target 140, average 148: d is 8, the first row it reaches is 7, so the speed drops by 0.1 and
// the next look comes after 5 s. From -3 to 3 nothing changes. The last row catches everything
// below -11, so a search always ends on a row.
constexpr SpeedStep kSpeedSteps[] = {
    {16, -1, 2000}, {12, -1, 3000}, {7, -1, 5000}, {4, -1, 8000},
    {-3, 0, 10000}, {-6, 1, 8000}, {-11, 1, 5000}, {-1000000, 1, 3000},
};

bool OnTreadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }

}  // namespace

// A number without a heart-rate target falls back to type 4, which counts as both speed-controlled
// and in percent.
int TargetHRProgramType(int programNumber) {
    return HasHeartRateTarget(programNumber) ? ProgramStoredType(programNumber) : (int)PROGRAM_TYPE_TARGET_HR_4;
}

bool ProgramTargetHR::SpeedKind() const {
    const int type = _activeWorkout._programType;
    return type == PROGRAM_TYPE_TARGET_HR_3 || type == PROGRAM_TYPE_TARGET_HR_4;
}

bool ProgramTargetHR::PercentKind() const {
    const int type = _activeWorkout._programType;
    return type == PROGRAM_TYPE_TARGET_HR_2 || type == PROGRAM_TYPE_TARGET_HR_4;
}

// Kills the pending timer first, so one control timer at most is under way and _controlTimer holds
// its id for TranslateMessage to compare.
void ProgramTargetHR::RestartControlTimer(UINT workoutMs) {
    KillWorkoutTimer(_controlTimer);
    _controlTimer = SetWorkoutTimer(workoutMs);
}

void ProgramTargetHR::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    // Set before anything else because SpeedKind and PercentKind read the type from the active
    // workout, not from the settings.
    w._programType = TargetHRProgramType(_settings._programNumber);
    _holdOff = kHoldOffTicks;
    _controlTimer = 0;
    // A resumed workout skips the warm-up and leaves the machine's speed, incline and level as
    // they are; only a new one resets them below.
    if (_resume) {
        w._state = PROGRAM_STATE_WORKOUT;
        w._warmupTime = 0;
        w._runTarget = 0;
        w._segment = 1;
    } else {
        w._state = PROGRAM_STATE_WARMUP;
        w._warmupTime = s.GetWarmupTime();
        w._runTarget = s.GetWarmupTime();
        w._segment = 0;
        if (OnTreadmill()) {
            _incline = 0;
            _level = 0;
            _machine->SetIncline(0.0);
            PostToWindow(WM_PROGRAM_INCLINE_CHANGED, 0, 0);
            // The club minimum is stored in hundredths: 50 gives a speed of 0.5, which is posted
            // to the window in tenths as 5.
            _speed = (double)(float)(s.GetClubMinSpeed() * 0.01f);
            _machine->SetSpeed(_speed, s.UnitsInUse());
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
        } else {
            _level = 1;
            w._currentLevel = 1;
            _incline = 0;
            _machine->SetLevel(1);
            // Off the treadmill this message carries the level times ten, so level 1 is sent as
            // 10, as StepLoad does.
            PostToWindow(WM_PROGRAM_INCLINE_CHANGED, 10, 0);
            if (s.IsVERTAN()) {
                _machine->SetVertanIncline(0.0);
                PostToWindow(WM_PROGRAM_SPEED_CHANGED, 0, 0);
            }
        }
    }
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    PostData();
    _heartRateAverage.Reset();
    _noPulseTicks = 0;
    IProgram::InitInstance();
}

void ProgramTargetHR::TermInstance() {
    KillWorkoutTimer(_controlTimer);
    IProgram::TermInstance();
}

void ProgramTargetHR::StartCooldown(bool fromProgram) {
    PostToWindow(WM_PROGRAM_HOLD_GRIPS, 0, 0);
    KillWorkoutTimer(_controlTimer);
    // Zero marks that no control timer runs; TranslateMessage tests for it before comparing ids.
    _controlTimer = 0;
    IProgram::StartCooldown(fromProgram);
}

int ProgramTargetHR::TranslateMessage(MSG* msg) {
    // The base class sees every message first; its result is passed on except where a case below
    // returns its own.
    const int result = IProgram::TranslateMessage(msg);
    CWorkout& w = _activeWorkout;
    const int reading = _machine->GetHeartRate() & 0xFF;
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam == _timer) return OnTick(reading);
        if (_controlTimer != 0 && msg->wParam == _controlTimer) {
            const int state = w._state;
            if (state != PROGRAM_STATE_COOLDOWN && state != PROGRAM_STATE_PAUSED) RunControl(reading);
            return 1;
        }
        return result;
    case WM_PROGRAM_SET_LEVEL: {
        const int value = (int)(UINT)msg->wParam;
        // The percent kinds receive a share of the maximum heart rate: 80 with a maximum of 190
        // becomes 152 beats. From here on the target is kept in beats for all kinds.
        const int target = PercentKind() ? WholeNumber(value * (double)w._maxHeartRate * 0.01) : value;
        w._targetHeartRate = target;
        // During the workout a new target opens a new interval, so the time already done keeps its
        // old target in the record. In the warm-up the current interval is simply given the new
        // one.
        if (w._state == PROGRAM_STATE_WORKOUT) w.NewInterval();
        if (w._currentInterval) w._currentInterval->_targetHeartRate = target;
        _holdOff = kHoldOffTicks;
        return result;
    }
    case WM_PROGRAM_SET_INCLINE:
        if (OnTreadmill()) {
            _incline = (UINT)msg->wParam * 0.1;
            _machine->SetIncline(_incline);
            // Only the user's own incline is kept as the start incline; the steps of StepLoad are
            // not written to the settings.
            _settings._startIncline = _incline;
            PostToWindow(WM_PROGRAM_INCLINE_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        }
        return 1;
    case WM_PROGRAM_SET_SPEED:
        if (ApplyUserVertanIncline(msg->wParam, false)) return 1;
        ApplyUserSpeed(msg->wParam, false);
        return result;
    case WM_PROGRAM_CHANGE_TIME:
        UpdateWorkoutTime((int)(UINT)msg->wParam);
        PostData();
        return 1;
    default:
        return result;
    }
}

int ProgramTargetHR::OnTick(int reading) {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    if (_holdOff > 0) --_holdOff;
    if (w._state == PROGRAM_STATE_WORKOUT && _machine->UseVandero()) UpdateVanderoTime();
    // Missing readings stay out of the average, so a short loss of contact does not pull it down
    // and make the control raise the load.
    if (reading != 0) _heartRateAverage.AddValue(reading);
    const int average = WholeNumber(_heartRateAverage.Average());

    // The end of the workout time is tested first and wins over the heart-rate limit. That limit
    // is not tied to a state, so it also holds in the warm-up and the cool-down once the hold-off
    // has run out.
    if (w._state == PROGRAM_STATE_WORKOUT && w._phaseTime >= w._workoutTime) {
        StartCooldown(true);
    } else if (_holdOff == 0 && average >= w._targetHeartRate + kOverTarget) {
        PostToWindow(WM_WORKOUT_FINISH, 0, 0);  // far above the target: the workout ends
    } else {
        if (w._state == PROGRAM_STATE_WORKOUT) {
            if (reading == 0) {
                ++_noPulseTicks;
                // Tested for equality so that the notice is posted once, not on every tick without
                // a pulse.
                if (_noPulseTicks == kGripsNoticeTicks) PostToWindow(WM_PROGRAM_HOLD_GRIPS, 1, 0);
                if (_noPulseTicks >= kNoPulseStopTicks) {
                    if (OnTreadmill() && _noPulseTicks % kNoPulseSlowEvery == 0) {
                        const bool miles = s.UnitsInUse() == Units::Imperial;
                        // Starts from the speed the machine reports, not from _speed: 3.0 mph
                        // becomes 2.4, and in metric units 1.0 km/h is taken off. The club minimum
                        // is the floor.
                        _speed = miles ? _machine->GetMPH() - 0.6 : _machine->GetMPH() * kKmPerMile - 1.0;
                        const double floor = s.GetClubMinSpeed() * 0.01;
                        if (_speed < floor) _speed = floor;
                        _machine->SetSpeed(_speed, s.UnitsInUse());
                        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
                    }
                    // Without a pulse the control must not go on steering by an old average; it
                    // starts again 5 s after the reading returns.
                    KillWorkoutTimer(_controlTimer);
                    _controlTimer = 0;
                    PostData();
                    return 0;
                }
            } else {
                // Both tests need the old count, so it is cleared only after them.
                if (_noPulseTicks >= kNoPulseStopTicks) RestartControlTimer(kPulseBackMs);
                if (_noPulseTicks >= kGripsNoticeTicks) PostToWindow(WM_PROGRAM_HOLD_GRIPS, 0, 0);
                _noPulseTicks = 0;
            }
        }
        if (w._state == PROGRAM_STATE_WARMUP && w._phaseTime >= w._warmupTime) {
            w._state = PROGRAM_STATE_WORKOUT;
            w.NewInterval();
            if (w._currentInterval) w._currentInterval->_targetHeartRate = (int)w._targetHeartRate;
            w._runTarget = (int)w._workoutTime;
            w._remainingTime = (int)w._workoutTime;
            w._runRemaining = (int)w._workoutTime;
            // The phase time restarts with the workout; otherwise the warm-up would count towards
            // _workoutTime and the cool-down would come too early.
            w._phaseTime = 0;
            w._runTime = 0;
            // The first control step, which also starts the control timer; from then on each step
            // sets the time of the next.
            RunControl(reading);
        }
    }
    PostData();
    return 1;
}

void ProgramTargetHR::RunControl(int reading) {
    const int average = WholeNumber(_heartRateAverage.Average());
    if (SpeedKind()) RunSpeedControl(reading, average);
    else RunInclineControl(reading, average);
}

void ProgramTargetHR::RunSpeedControl(int reading, int average) {
    KillWorkoutTimer(_controlTimer);
    _controlTimer = 0;
    if (reading == 0) {
        RestartControlTimer(kNoReadingRetryMs);
        return;
    }
    CSystemSettings& s = _systemSettings;
    const int d = average - _activeWorkout._targetHeartRate;
    const SpeedStep* step = &kSpeedSteps[0];
    for (const SpeedStep& row : kSpeedSteps) {
        step = &row;
        if (d >= row.above) break;
    }
    // Set before the return below, so the control keeps looking even when the speed stays as it
    // is.
    RestartControlTimer(step->nextMs);
    if (step->change == 0) return;
    Beep();
    _speed += step->change * 0.1;
    const bool club = s.GetIsInClub();
    const int max100 = club ? s.GetClubMaxSpeed() : s.GetModelMaxSpeed();
    const int min100 = club ? s.GetClubMinSpeed() : s.GetModelMinSpeed();
    // Compared in hundredths like the limits: with a maximum of 1200, a step to 12.1 gives 1210
    // and is cut back to 12.0.
    const int speed100 = TimesTenRounded(_speed * 10);
    if (speed100 > max100) _speed = max100 * 0.01;
    if (speed100 < min100) _speed = min100 * 0.01;
    if (s.UnitsInUse() == Units::Imperial) _machine->SetMPH(_speed);
    else _machine->SetKPH(_speed);
    PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
}

void ProgramTargetHR::RunInclineControl(int reading, int average) {
    KillWorkoutTimer(_controlTimer);
    _controlTimer = 0;
    if (reading == 0) {
        RestartControlTimer(kNoReadingRetryMs);
        return;
    }
    const int target = _activeWorkout._targetHeartRate;
    const int e = std::abs(average - target);
    // Target 130, average 137: e is 7, so the load goes down one step and the next look is 35 s
    // later. From 20 beats off it is 10 s; up to 5 beats off nothing changes.
    RestartControlTimer(e >= 20 ? 10000 : 35000);
    if (e <= 5 || average == target) return;
    StepLoad(average > target ? -1 : 1);
}

// One step of the load: half a percent of incline on a treadmill, a level
// elsewhere, within the machine's range; beeps and reports a change.
void ProgramTargetHR::StepLoad(int direction) {
    CSystemSettings& s = _systemSettings;
    if (OnTreadmill()) {
        // The maximum is in hundredths: at 14.5 with a limit of 1500, 1450 still leaves room for
        // one step.
        const bool room = direction < 0 ? _incline > 0 : TimesTenRounded(_incline * 10) < s.GetModelMaxIncline();
        if (!room) return;
        Beep();
        _incline += 0.5 * direction;
        _machine->SetIncline(_incline);
        PostToWindow(WM_PROGRAM_INCLINE_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        return;
    }
    const bool room = direction < 0 ? _level > 1 : _level < s.GetMaxLevels();
    if (!room) return;
    Beep();
    _level = _level + direction;
    _machine->SetLevel(_level);
    PostToWindow(WM_PROGRAM_INCLINE_CHANGED, (WPARAM)(_level * 10), 0);
}

// ---- repeating a stored workout ----

int SavedTargetHR::StoredCount() const { return _savedWorkout ? (int)_savedWorkout->_intervals.size() : 0; }

void SavedTargetHR::Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool) {
    const int n = StoredCount();
    if (n > 0) {
        // The stored cool-down is left out because this program adds its own. Intervals of 300,
        // 600 and 120 s with the last as cool-down and a warm-up of 240 s give 900 - 240 = 660 s
        // of workout.
        const int counted = _savedWorkout->_cooldownIncluded ? n - 1 : n;
        int sum = 0;
        for (int i = 0; i < counted; ++i) sum += _savedWorkout->_intervals[i]._seconds;
        const int warmup = _systemSettings.GetWarmupTime();
        settings->_time = sum < warmup ? 0 : sum - warmup;
        settings->_targetHR = _savedWorkout->_intervals[0]._targetHeartRate;
    }
    _intervalIndex = 0;
    IProgram::Start(machine, settings, window, false);
}

void SavedTargetHR::InitInstance() {
    ProgramTargetHR::InitInstance();
    const int n = StoredCount();
    // With three or more intervals, _nextIncline carries the heart-rate target of the second one,
    // not an incline.
    if (n > 2) _activeWorkout._nextIncline = (double)_savedWorkout->_intervals[1]._targetHeartRate;
    _intervalIndex = 0;
    _nextChangeTime = n > 0 ? (int)_savedWorkout->_intervals[0]._seconds : 0;
}

int SavedTargetHR::TranslateMessage(MSG* msg) {
    ProgramTargetHR::TranslateMessage(msg);
    if (msg->message != WM_TIMER || msg->wParam != _timer) return 0;
    CWorkout& w = _activeWorkout;
    const int n = StoredCount();
    const int limit = n > 0 && _savedWorkout->_cooldownIncluded ? n - 1 : n;
    // _nextChangeTime is a running sum compared with the total time, warm-up included: intervals
    // of 300 and 600 s change at 300, and the next mark is 900. The last counted interval keeps
    // its target until the workout ends.
    if (w._totals._seconds >= _nextChangeTime && _intervalIndex + 1 < limit) {
        ++_intervalIndex;
        const CWorkoutInterval& stored = _savedWorkout->_intervals[_intervalIndex];
        const int target = stored._targetHeartRate;
        w._targetHeartRate = target;
        _nextChangeTime += stored._seconds;
        w.NewInterval();
        _holdOff = 60;
        if (w._currentInterval) w._currentInterval->_targetHeartRate = target;
        // Stored targets are in beats, so the percent kinds convert back for display, in tenths:
        // 133 of a maximum of 190 is shown as 700, or 70.0 percent. The maximum is checked first
        // to avoid dividing by zero.
        const int shown = PercentKind() && w._maxHeartRate > 0 ? target * 1000 / w._maxHeartRate : TimesTenRounded(target);
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)shown, 1);
    }
    return 0;
}
