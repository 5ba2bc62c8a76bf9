// The goal programs: the workout runs until the user has burnt a number of
// calories (ProgramCalorieGoal, type 9) or covered a distance
// (ProgramDistanceGoal, type 10, miles or kilometres as the units setting
// says). Neither steers the machine: the user sets speed, incline and level
// as in the manual program. Each tick the program estimates from the recent
// rate how long is left and shows that as the remaining time; reaching the
// goal starts the cool-down, whose end ends the workout. WM_PROGRAM_SET_LEVEL
// carries a new goal times 100. Program thread and messages as in IProgram.
#pragma once

#include "programs/IProgram.h"
#include "records/AverageHelper.h"

class ProgramCalorieGoal : public IProgram {
public:
    ProgramCalorieGoal() : _rateAverage(5) {}
    ~ProgramCalorieGoal() { StopAndWait(); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    // Re-estimates the remaining time, or starts the cool-down at the goal.
    void CheckEnd();

    AverageHelper _rateAverage;  // calories per tick (machines without a belt)
};

class ProgramDistanceGoal : public IProgram {
public:
    ProgramDistanceGoal() : _rateAverage(5) {}
    ~ProgramDistanceGoal() { StopAndWait(); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void CheckEnd();

    AverageHelper _rateAverage;  // speed in the current unit (machines without a belt)
};
