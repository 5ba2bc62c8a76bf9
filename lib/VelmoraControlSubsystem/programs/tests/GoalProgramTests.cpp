// The calorie and distance goal programs: the estimate of the time left,
// a new goal, and the end through the cool-down.
#include "ProgramFixture.h"
#include "programs/ProgramGoal.h"

namespace programtest {
namespace {

// A treadmill whose last calorie reading a test sets.
class CCaloriesTreadmill : public TreadmillInterface {
public:
    CCaloriesTreadmill() : TreadmillInterface(nullptr) {}
    void SetLastCalories(double calories) { _calories = calories; }
};

class TestCalorieGoal : public ProgramCalorieGoal {
public:
    using ProgramCalorieGoal::CheckEnd;
};

class TestDistanceGoal : public ProgramDistanceGoal {
public:
    using ProgramDistanceGoal::CheckEnd;
};

class GoalProgramTest : public ProgramTest {
protected:
    static WorkoutSettings Goal(double goal, double startSpeed = 3.0) {
        WorkoutSettings s = Workout(1800, startSpeed);
        s._goal = goal;
        return s;
    }
};

TEST_F(GoalProgramTest, CalorieEstimateFromTheLastSecondOnATreadmill) {
    auto* treadmill = new CCaloriesTreadmill;
    machine.reset(treadmill);
    TestCalorieGoal program;
    Start(program, Goal(300));
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_CALORIE_GOAL);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    EXPECT_EQ(Record()._goal, 300);
    Ticks(5);
    // Between ticks the program thread waits: the test stands in for one tick's readings.
    Record()._totals._calories = 120;
    treadmill->SetLastCalories(0.25);
    program.CheckEnd();
    EXPECT_EQ(Record()._remainingTime, 720);
    EXPECT_EQ(Record()._workoutTime, Record()._phaseTime + 720);

    // A new goal of 250 calories (x 100) re-estimates at once.
    program.PostMessage(WM_PROGRAM_SET_LEVEL, 25000, 0);
    Settle();
    EXPECT_EQ(Record()._goal, 250);
    EXPECT_GT(Record()._remainingTime, 0);
    EXPECT_LT(Record()._remainingTime, 720);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(GoalProgramTest, CalorieGoalOnABikeEstimatesFromTheThirdSecond) {
    UseMachine(2);
    Control("cadence 80");
    ProgramCalorieGoal program;
    Start(program, Goal(50));
    const int initial = Record()._remainingTime;
    Ticks(2);
    EXPECT_EQ(Record()._remainingTime, initial - 2);  // no estimate yet: the clock counts down
    Ticks(1);
    EXPECT_NE(Record()._remainingTime, initial - 3);
    EXPECT_GT(Record()._remainingTime, 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(GoalProgramTest, ReachingTheCalorieGoalCoolsDownThenFinishes) {
    _systemSettings.SetCoolDownTime(30);
    ProgramCalorieGoal program;
    Start(program, Goal(3, 6.0));
    int ticks = 0;
    while (Record()._state == PROGRAM_STATE_WORKOUT && ticks < 2000) Ticks(1), ++ticks;
    ASSERT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    EXPECT_GE(Record()._totals._calories, 3.0);
    EXPECT_EQ(Count(WM_WORKOUT_FINISH), 0);
    EXPECT_EQ(TicksUntilFinish(40), 30);
    Stop(program, WorkoutSave::No, MachineStop::Yes);
}

TEST_F(GoalProgramTest, DistanceEstimates) {
    // 5.0 km at a start speed of 10.0 km/h: the first estimate is half an hour.
    _systemSettings.SetUnits(Units::Metric);
    {
        ProgramDistanceGoal program;
        Start(program, Goal(5.0, 10.0));
        EXPECT_EQ(Record()._programType, PROGRAM_TYPE_DISTANCE_GOAL);
        EXPECT_EQ(Record()._workoutTime, 1800);
        EXPECT_EQ(Record()._remainingTime, 1800);
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
    // 3.0 miles, 1.5 done, 6.0 mph: 900 seconds remain.
    _systemSettings.SetUnits(Units::Imperial);
    TestDistanceGoal program;
    Start(program, Goal(3.0, 6.0));
    Ticks(3);
    Record()._totals._miles = 1.5;
    Record()._totals._mph = 6.0;
    program.CheckEnd();
    EXPECT_EQ(Record()._remainingTime, 900);
    EXPECT_EQ(Record()._workoutTime, Record()._phaseTime + 900);
    // Past the goal the cool-down begins.
    Record()._totals._miles = 3.01;
    program.CheckEnd();
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

}  // namespace
}  // namespace programtest
