// What the user widgets' tests share: the console's packs on a headless
// screen (WindowTest) and workouts made to order.
#pragma once

#include "TestSupport.h"
#include "foundation/controls/tests/ControlsTestSupport.h"
#include "records/Workout.h"

namespace usertest {

using testsupport::Date;

// `count` intervals of one minute each, started on 24 December 2018.
inline CWorkout MakeWorkout(int programType, int count) {
    CWorkout workout;
    workout._programType = programType;
    workout._totals._start = Date(2018, 12, 24, 7);
    for (int i = 0; i < count; ++i) {
        CWorkoutInterval interval;
        interval._start = workout._totals._start;
        interval._seconds = 60;
        interval._miles = 0.1;
        interval._kilometers = 0.16;
        workout._intervals.push_back(interval);
    }
    return workout;
}

}  // namespace usertest
