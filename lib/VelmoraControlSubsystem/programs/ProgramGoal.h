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

// What the two goals share: the recent rate of a machine without a belt, the
// goal changed by WM_PROGRAM_SET_LEVEL, the user's incline and speed, and the
// tick that estimates the time left.
class ProgramGoal : public IProgram {
protected:
    // `speedMovesTheEstimate`: a new treadmill speed estimates the time left at
    // once, not at the next tick.
    explicit ProgramGoal(bool speedMovesTheEstimate) : _rateAverage(5), _speedMovesTheEstimate(speedMovesTheEstimate) {}

    int TranslateMessage(MSG* msg) override;
    // Re-estimates the remaining time, or starts the cool-down at the goal.
    virtual void CheckEnd() = 0;
    // What a machine without a belt adds to the recent rate each tick.
    virtual double TickRate() = 0;

    AverageHelper _rateAverage;

private:
    bool _speedMovesTheEstimate;
};

class ProgramCalorieGoal : public ProgramGoal {
public:
    ProgramCalorieGoal() : ProgramGoal(false) {}
    ~ProgramCalorieGoal() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    void InitInstance() override;
    void CheckEnd() override;
    double TickRate() override;  // calories per tick
};

class ProgramDistanceGoal : public ProgramGoal {
public:
    ProgramDistanceGoal() : ProgramGoal(true) {}
    ~ProgramDistanceGoal() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    void InitInstance() override;
    void CheckEnd() override;
    double TickRate() override;  // the speed in the current unit
};
