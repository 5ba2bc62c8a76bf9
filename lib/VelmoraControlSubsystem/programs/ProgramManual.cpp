/*
 * Runs a workout that the user steers, either for a set time or counting up without an end.
 * InitInstance fills in the record and, unless the run is resumed, commands the start values;
 * after that, messages change level, incline, speed or time. Each message goes through the base
 * class first and then to a handler here. On a treadmill the bed needs time to reach its start
 * incline, so the ticks report the measured incline until it arrives or something else commands
 * another. _followIncline, _followTarget and _reportedIncline carry that from InitInstance to the
 * tick.
 */
#include "programs/ProgramManual.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

void ProgramManual::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    w._state = PROGRAM_STATE_WORKOUT;  // no warm-up
    w._programType = PROGRAM_TYPE_MANUAL;
    w._cooldownTime = 0;               // a timed workout ends at the cool-down request's next tick
    // A time of -1 asks for a workout without an end. It gets the cool-down time from the
    // settings, and its run target and remaining time are 0.
    _countUp = _settings._time == -1;
    if (_countUp) {
        w._cooldownTime = s.GetCoolDownTime();
        w._remainingTime = 0;
        w._runTarget = 0;
        w._runTime = 0;
        w._runRemaining = 0;
    } else {
        // On a resumed run the seconds already done are taken off.
        w._remainingTime = w._workoutTime - w._phaseTime;
        w._runTarget = (int)w._workoutTime;
        w._runRemaining = (int)w._workoutTime;
        w._runTime = 0;
    }
    w._segment = 1;

    const Units units = s.UnitsInUse();
    // Cleared before the branch, so a resumed run does not follow a start incline that it never
    // commanded.
    _followIncline = false;
    if (_resume) {
        // The machine runs on as it is; only the speed is taken over.
        _speed = CurrentSpeedInUnits();
    } else {
        const bool treadmill = s.GetMachineType() == MACHINE_TREADMILL;
        if (treadmill) {
            _machine->SetIncline(_settings._startIncline);
            _incline = _settings._startIncline;
            _level = 0;
        } else {
            _machine->SetLevel(_settings._startLevel);
            if (s.IsVERTAN()) {
                _incline = _settings._startIncline;
                _machine->SetVertanIncline(_incline);
            } else {
                _incline = 0;
            }
            _level = _settings._startLevel;
        }
        _speed = _settings._startSpeed;
        _machine->SetSpeed(_speed, units);
        if (treadmill) {
            // The window first gets the incline the bed has now, not the one commanded. With 5.0
            // percent commanded and the bed flat, the reported value is 0, the target is 50 and
            // following begins.
            _reportedIncline = TimesTenRounded(_machine->GetIncline());
            // Both values are whole tenths, so they can be compared for equality without trouble
            // from fractions.
            _followTarget = TimesTenRounded(_incline);
            _followIncline = _reportedIncline != _followTarget;
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)_reportedIncline, 0);
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_settings._startSpeed), 0);
        } else {
            if (s.IsVERTAN())
                PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_machine->GetVertanIncline()), 0);
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_machine->GetLevel()), 0);
        }
    }
    // This program plans no steps ahead, so the three next values are -1.
    w._nextLevel = -1;
    w._nextIncline = -1.0;
    w._nextSpeed = -1.0;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    PostData();
    IProgram::InitInstance();
}

int ProgramManual::TranslateMessage(MSG* msg) {
    const int result = IProgram::TranslateMessage(msg);
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam != _timer) return result;
        OnTick();
        return 1;
    case WM_PROGRAM_SET_LEVEL: return OnSetLevel(msg->wParam);
    case WM_PROGRAM_SET_INCLINE: return OnSetIncline(msg->wParam);
    case WM_PROGRAM_SET_SPEED: return OnSetSpeed(msg->wParam, result);
    case WM_PROGRAM_CHANGE_TIME: return OnChangeTime(msg->wParam, result);
    default: return result;
    }
}

void ProgramManual::OnTick() {
    if (_activeWorkout._state == PROGRAM_STATE_WORKOUT && _machine->UseVandero()) {
        // The Vandero updates come before the incline is followed, so an incline they command ends
        // the following in the same tick.
        UpdateVanderoTime();
        UpdateVanderoLevels();
    }
    FollowInclineToStart();
    PostData();
}

void ProgramManual::FollowInclineToStart() {
    if (!_followIncline) return;
    // A cool-down or the Vandero box has commanded an incline of its own, and reported it.
    if (_activeWorkout._state == PROGRAM_STATE_COOLDOWN || TimesTenRounded(_incline) != _followTarget) {
        _followIncline = false;
        return;
    }
    const int reading = TimesTenRounded(_machine->GetIncline());
    // Posted on a change only; a bed that moves less than a tenth between two ticks sends nothing.
    if (reading != _reportedIncline) {
        _reportedIncline = reading;
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)reading, 0);
    }
    // Reached after the last reading has been posted, so the window ends on the target value.
    if (reading == _followTarget) _followIncline = false;
}

int ProgramManual::OnSetLevel(WPARAM level) {
    // A treadmill has no brake level, so the message counts as handled and nothing changes.
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) return 1;
    _machine->SetLevel((int)level);
    _level = (int)level;
    _activeWorkout.NewInterval();
    // The settings keep the user's level as the start level, the value InitInstance commands on a
    // fresh start.
    _settings._startLevel = _level;
    _activeWorkout._currentLevel = (int)_level;
    return 1;
}

int ProgramManual::OnSetIncline(WPARAM inclineTimes10) {
    ApplyUserIncline(inclineTimes10);
    // From now on the readout shows the user's incline. A reading reported
    // while the user's step was on its way would otherwise stay on show.
    if (_followIncline) PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
    _followIncline = false;
    return 1;
}

int ProgramManual::OnSetSpeed(WPARAM speedTimes10, int baseResult) {
    // The Vertan's second axis is its incline.
    if (ApplyUserVertanIncline(speedTimes10)) return 1;
    ApplyUserSpeed(speedTimes10);
    return baseResult;
}

int ProgramManual::OnChangeTime(WPARAM seconds, int baseResult) {
    CWorkout& w = _activeWorkout;
    // Outside the workout state, a pause included, a change of time is left to the base class's
    // result.
    if (w._state != PROGRAM_STATE_WORKOUT) return baseResult;
    UpdateWorkoutTime((int)(UINT)seconds);  // a signed 32-bit number in the message
    // Taken from the record after UpdateWorkoutTime, not from the message, so the run clock agrees
    // with the length the record holds.
    w._runTarget = (int)w._workoutTime;
    const int remaining = w._workoutTime - w._runTime;
    // If the user cuts the time to 1200 seconds after 1500 have run, the remaining time is 0, not
    // -300.
    w._runRemaining = remaining < 0 ? 0 : remaining;
    PostData();
    return 1;
}
