// WorkoutSettings: the parameter block of one workout.
//
// A set-up page fills one and posts it with WM_WORKOUT_BEGIN; the main window
// copies it, and IProgram::Start copies it into the running program's block.
// It is plain data copied whole (the console program copies it as one piece
// of memory), so its field order, widths and 72-byte size are a layout the
// console program and the control library share.
#pragma once

#include <cstddef>
#include <type_traits>

struct WorkoutSettings {
    int _time;             // seconds of the workout phase; -1: open-ended
    int _weight;           // pounds
    int _programLevel;     // profile level; the user number for programs 3 to 5
    int _startLevel;       // resistance level to start at (not treadmills)
    double _startIncline;  // percent
    int _age;              // years
    double _startSpeed;    // mph or km/h, as the units setting says
    int _sex;              // 0 or 1
    int _targetHR;         // beats a minute
    int _targetHRPercent;  // percent of 220 - age
    int _targetWatts;
    double _goal;          // calories, or a distance in the current units
    int _programNumber;    // which program the set-up page started

    // Time, weight and age from the settings, program level 1, start speed the
    // model's lowest in the current units, target heart rate 85, the rest 0.
    WorkoutSettings();
    WorkoutSettings(const WorkoutSettings&) = default;
    WorkoutSettings& operator=(const WorkoutSettings&) = default;
};

static_assert(sizeof(WorkoutSettings) == 72, "WorkoutSettings is a 72-byte shared layout");
static_assert(std::is_trivially_copyable_v<WorkoutSettings>);
static_assert(offsetof(WorkoutSettings, _time) == 0);
static_assert(offsetof(WorkoutSettings, _weight) == 4);
static_assert(offsetof(WorkoutSettings, _programLevel) == 8);
static_assert(offsetof(WorkoutSettings, _startLevel) == 12);
static_assert(offsetof(WorkoutSettings, _startIncline) == 16);
static_assert(offsetof(WorkoutSettings, _age) == 24);
static_assert(offsetof(WorkoutSettings, _startSpeed) == 32);
static_assert(offsetof(WorkoutSettings, _sex) == 40);
static_assert(offsetof(WorkoutSettings, _targetHR) == 44);
static_assert(offsetof(WorkoutSettings, _targetHRPercent) == 48);
static_assert(offsetof(WorkoutSettings, _targetWatts) == 52);
static_assert(offsetof(WorkoutSettings, _goal) == 56);
static_assert(offsetof(WorkoutSettings, _programNumber) == 64);
