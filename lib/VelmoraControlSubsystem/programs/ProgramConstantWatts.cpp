// The constant-watts programs.
#include "programs/ProgramConstantWatts.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

#include <cmath>

namespace {

constexpr UINT kControlPeriodMs = 20000;

unsigned short Watts16(double watts) { return (unsigned short)(WholeNumber(watts) & 0xFFFF); }

}  // namespace

// A fresh start warms up at level 1 with the target from the settings. A resumed run gets a
// warm-up time of 0, goes straight to the workout state and keeps the target already in the
// record. The lines after the branch serve both cases, and the base class's InitInstance comes
// last, once the record is filled in.
void ProgramConstantWatts::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    _controlTimer = 0;
    if (!_resume) {
        w._state = PROGRAM_STATE_WARMUP;
        w._warmupTime = s.GetWarmupTime();
        w._targetWatts = _settings._targetWatts;
        if (w._currentInterval) w._currentInterval->_targetWatts = _settings._targetWatts;
        w._totals._targetWatts = _settings._targetWatts;
        w._runTarget = (int)w._warmupTime;
        w._runRemaining = (int)w._warmupTime;
        w._runTime = 0;
        w._segment = 0;
        _controlLevel = 1;
        _machine->SetLevel(1);
        // The club's minimum speed is held in hundredths, so a setting of 50 gives 0.5.
        _speed = (double)(float)(s.GetClubMinSpeed() * 0.01f);
        _machine->SetSpeed(_speed, s.UnitsInUse());
        if (s.IsVERTAN()) {
            _incline = 0;
            _machine->SetVertanIncline(0.0);
            // On a Vertan the speed message carries the incline in tenths, read back from the
            // machine rather than taken from the command.
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_machine->GetVertanIncline()), 0);
        } else {
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
        }
        PostToWindow(WM_PROGRAM_INCLINE_CHANGED, (WPARAM)TimesTenRounded(_machine->GetIncline()), 0);
    } else {
        w._warmupTime = 0;
        w._state = PROGRAM_STATE_WORKOUT;
        w._runTarget = 0;
        w._segment = 1;
    }
    w._programType = PROGRAM_TYPE_CONSTANT_WATTS;
    // The goal is a copy of the target watts, so code that changes the target has to write this
    // field too.
    w._goal = (int)w._targetWatts;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    PostData();
    // Cadence samples from an earlier run must not enter the first control step.
    _rpmAverage.Reset();
    IProgram::InitInstance();
}

void ProgramConstantWatts::TermInstance() {
    KillWorkoutTimer(_controlTimer);
    IProgram::TermInstance();
}

// The base class handles the message first, so the state tested here is the one it leaves behind.
int ProgramConstantWatts::TranslateMessage(MSG* msg) {
    const int result = IProgram::TranslateMessage(msg);
    CWorkout& w = _activeWorkout;
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam == _timer) {
            OnTick();
            return 1;
        }
        // Zero stands for no control timer, so it must not be compared with a timer message's id.
        if (_controlTimer != 0 && msg->wParam == _controlTimer) {
            // The start of the cool-down does not stop this timer, so its next firing removes it.
            // In a pause it goes on firing, but RunControl returns at once because the state is
            // not the workout state.
            if (w._state == PROGRAM_STATE_COOLDOWN) {
                KillWorkoutTimer(_controlTimer);
                _controlTimer = 0;
            } else {
                RunControl();
            }
        }
        return result;
    case WM_PROGRAM_SET_LEVEL:
        w._targetWatts = (int)(UINT)msg->wParam;
        w._totals._targetWatts = (int)w._targetWatts;
        w.NewInterval();
        if (w._currentInterval) w._currentInterval->_targetWatts = (int)w._targetWatts;
        w._goal = (int)w._targetWatts;
        // In the workout the brake follows the new target at once. In the warm-up this call does
        // nothing, and the target waits in the record for the control step that ends the warm-up.
        RunControl();
        return result;
    case WM_PROGRAM_SET_SPEED:
        if (ApplyUserVertanIncline(msg->wParam)) return 1;
        return result;
    case WM_PROGRAM_CHANGE_TIME:
        UpdateWorkoutTime((int)(UINT)msg->wParam);
        PostData();
        return 1;
    default:
        return result;
    }
}

void ProgramConstantWatts::OnTick() {
    CWorkout& w = _activeWorkout;
    const int rpm = WholeNumber(_machine->GetRPM());
    // A zero reading is left out, so a user who stops pedalling does not pull the average down and
    // the level is still chosen for the last real cadence.
    if (rpm != 0) _rpmAverage.AddValue(rpm);
    if (w._state == PROGRAM_STATE_WARMUP && w._phaseTime >= w._warmupTime) {
        w._state = PROGRAM_STATE_WORKOUT;
        w.NewInterval();
        if (w._currentInterval) w._currentInterval->_targetWatts = (int)w._targetWatts;
        w._runTarget = _settings._time;
        w._remainingTime = _settings._time;
        w._runRemaining = _settings._time;
        w._runTime = 0;
        // The phase clock restarts with the workout, because the branch below compares it with the
        // workout's length alone, without the warm-up.
        w._phaseTime = 0;
        // This needs the workout state set above, or it would return without choosing a level. The
        // timer then repeats the step.
        RunControl();
        _controlTimer = SetWorkoutTimer(kControlPeriodMs);
    } else if (w._state == PROGRAM_STATE_WORKOUT && w._phaseTime >= w._workoutTime) {
        StartCooldown(true);
    }
    PostData();
}

// Tries every level at the averaged cadence, moves towards the nearest one by a limited step, then
// gives the machine the neighbouring levels and the target before commanding the level.
void ProgramConstantWatts::RunControl() {
    CWorkout& w = _activeWorkout;
    if (w._state != PROGRAM_STATE_WORKOUT) return;
    const double cadence = WholeNumber(_rpmAverage.Average());
    const double target = w._targetWatts;
    const int maxLevel = _systemSettings.GetMaxLevels();
    auto watts = [&](int level) { return _machine->GetLevelWatts(level, cadence); };

    int best = 1;
    double bestDistance = std::fabs(target - watts(1));
    for (int i = 2; i <= maxLevel; ++i) {
        const double d = std::fabs(target - watts(i));
        if (d < bestDistance) best = i, bestDistance = d;  // on a tie the lower level stays
    }
    // With 20 levels the step is 10: from level 1 with level 15 as the best, this run goes to 11,
    // and the next one, now 4 away, goes to 15.
    const int step = maxLevel / 2;
    if (std::abs(best - _controlLevel) > step) _controlLevel += best > _controlLevel ? step : -step;
    else _controlLevel = best;
    const int level = _controlLevel;
    {
        CWorkoutLock lock;
        w._totals._level = level;
    }

    // The bracket of the two levels around the target, if the target lies off this level's power.
    const double here = watts(level);
    // If level 5 gives 120 watts and the target is 110, the bracket is 4 and 5; with a target of
    // 130 it is 5 and 6. While the step limit holds the level back, the pair lies on the target's
    // side but need not enclose it. Low stays 0 when the level meets the target exactly, or when
    // the target is beyond the end of the range.
    int low = 0, high = 0;
    if (level > 1 && level < maxLevel) {
        if (here > target) low = level - 1, high = level;
        else if (here < target) low = level, high = level + 1;
    } else if (level == maxLevel && level > 1) {
        if (here > target) low = level - 1, high = level;
    } else if (level == 1) {
        if (here < target) low = 1, high = 2;
    }
    if (low) {
        _machine->_bracketLowLevel = low;
        _machine->_bracketHighLevel = high;
        _machine->_bracketLowWatts = Watts16(watts(low));
        _machine->_bracketHighWatts = Watts16(watts(high));
    } else {
        // Zero watts on both sides mark that there is no bracket; the two level fields keep their
        // earlier values.
        _machine->_bracketLowWatts = 0;
        _machine->_bracketHighWatts = 0;
    }
    _machine->_bracketTargetWatts = Watts16(target);
    _machine->SetLevel(level);
    // The incline message carries the level here, in tenths like the other readouts: level 7 is
    // sent as 70.
    PostToWindow(WM_PROGRAM_INCLINE_CHANGED, (WPARAM)(level * 10), 0);
}

// ---- repeating a stored workout ----

void SavedProgramWatts::Start(WorkoutSettings* settings, HWND window) {
    if (!_machine) return;  // no earlier run gave a machine to run on
    if (_savedWorkout && !_savedWorkout->_intervals.empty())
        settings->_targetWatts = _savedWorkout->_intervals[0]._targetWatts;
    _intervalIndex = 0;
    IProgram::Start(_machine, settings, window, false);
}

void SavedProgramWatts::InitInstance() {
    // This has to run first, because it sets the run target to the warm-up time, which the stored
    // length of interval 0 replaces below.
    ProgramConstantWatts::InitInstance();
    CWorkout& w = _activeWorkout;
    const size_t n = _savedWorkout ? _savedWorkout->_intervals.size() : 0;
    // The next-incline field holds watts here, the target of stored interval 1.
    if (n > 2) w._nextIncline = (double)_savedWorkout->_intervals[1]._targetWatts;
    _intervalIndex = 0;
    if (n > 0) w._runTarget = (int)_savedWorkout->_intervals[0]._seconds;
}

int SavedProgramWatts::TranslateMessage(MSG* msg) {
    CWorkout& w = _activeWorkout;
    // Kept before the base call, because that call may end the warm-up, and the change can be seen
    // only by comparing the two states.
    const int stateBefore = w._state;
    ProgramConstantWatts::TranslateMessage(msg);
    if (msg->message != WM_TIMER || msg->wParam != _timer || !_savedWorkout) return 0;
    const int n = (int)_savedWorkout->_intervals.size();
    // The warm-up stands for stored interval 0: its end, which gives the
    // clock the whole workout's length, is the change to interval 1.
    const bool warmupOver = stateBefore == PROGRAM_STATE_WARMUP && w._state == PROGRAM_STATE_WORKOUT;
    if (w._state != PROGRAM_STATE_WORKOUT) return 0;
    // The last two stored intervals (the end of the workout and its cool-down) are not repeated.
    if (_intervalIndex + 1 < n - 2 && (warmupOver || w._runTarget <= w._runTime)) {
        // With 6 stored intervals the index stops at 3. From then on the last target holds until
        // the base class's tick ends the workout by its phase clock.
        ++_intervalIndex;
        const CWorkoutInterval& stored = _savedWorkout->_intervals[_intervalIndex];
        // After the first change no control step runs here, so a new target reaches the brake at
        // the control timer's next firing, up to 20 seconds later.
        w._targetWatts = (int)stored._targetWatts;
        w._totals._targetWatts = (int)w._targetWatts;
        w.NewInterval();
        if (w._currentInterval) w._currentInterval->_targetWatts = (int)w._targetWatts;
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(w._targetWatts), 0);
        // For the first change this replaces the whole workout's length, which the base class has
        // just put on the run clock, with the interval's own length.
        w._runTarget = (int)stored._seconds;
        w._runRemaining = (int)stored._seconds;
        w._runTime = 0;
        w._goal = (int)w._targetWatts;
        if (warmupOver) RunControl();  // the first control step ran for the warm-up's target
    }
    return 0;
}
