// The fitness test: its length from the model, the score table, the warm-up
// and the end of the test.
#include "ProgramFixture.h"
#include "programs/ProgramGerkin.h"

namespace programtest {
namespace {

// The using-declarations make two inherited members public, so tests can read the stage limit and
// speed directly; tests that need only Record() run ProgramGerkin itself.
class TestGerkin : public ProgramGerkin {
public:
    using ProgramGerkin::_lastStage;
    using ProgramGerkin::_testSpeed;
};

class FitnessTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A pulse of 90 lies below the targets used here (153 and 161), so heart rate ends a test
        // only where the test raises it.
        Control("grips on");
        Control("hr 90");
    }
    static WorkoutSettings Test(int age, int sex = 0) {
        // The 600 seconds do not set the length: the program replaces them with its stages at 60
        // seconds each, 960 for 16 stages.
        WorkoutSettings s = Workout(600);
        s._age = age;
        s._sex = sex;
        return s;
    }
};

// Each table entry covers 30 seconds, rounded down: 29 / 30 gives entry 0, 30 / 30 entry 1 and 959
// / 30 entry 31.
TEST(GerkinScore, TableAndClasses) {
    struct Case {
        int seconds, sex, age;
        double score;
        int cls;
    } cases[] = {
        {615, 0, 30, 49.0, 4},  // entry 20; at or above 46.8, below 52.5
        {0, 0, 25, 15.3, 0},
        {29, 1, 45, 15.3, 0},
        {30, 1, 45, 17.4, 0},
        {300, 1, 29, 33.9, 2},  // at or above 33.8, below 36.7
        {420, 1, 60, 39.5, 5},  // at or above 36.8
        {959, 0, 55, 68.9, 5},  // the last second of a 16-stage test: entry 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(GerkinScore(c.seconds), c.score);
        // The class is taken from the listed score, not from GerkinScore's result, so a wrong
        // table entry does not also fail this check.
        EXPECT_EQ(GerkinClass(c.score, c.sex, c.age), c.cls);
    }
    EXPECT_DOUBLE_EQ(GerkinScore(5000), 73.3);  // beyond the table: its top
}

TEST_F(FitnessTest, LengthTargetAndWarmup) {
    _systemSettings.SetStartMPH(50);
    TestGerkin program;
    Start(program, Test(40));
    // The lower limit wins. Speed rises 0.5 on odd stages from 4.5, so 12 mph would come at stage
    // 31.
    EXPECT_EQ(program._lastStage, 16);  // 15 % allows 16 stages, 12 mph 31
    EXPECT_EQ(Record()._workoutTime, 960);
    EXPECT_EQ(Record()._targetHeartRate, 153);
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_FITNESS_TEST);
    // The setting is in hundredths, so 50 is 0.5 mph, yet the warm-up begins at 1.0.
    EXPECT_DOUBLE_EQ(program._testSpeed, 1.0);
    EXPECT_DOUBLE_EQ(Record()._nextSpeed, 1.5);
    Ticks(30);
    EXPECT_DOUBLE_EQ(program._testSpeed, 1.5);
    Ticks(150);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    // The 180-second warm-up is over, and stage 1 starts at 4.5 whatever speed the warm-up
    // reached.
    EXPECT_DOUBLE_EQ(program._testSpeed, 4.5);
    EXPECT_DOUBLE_EQ(Record()._nextIncline, 2.0);
    // Stage 2 raises the grade, stage 3 the speed.
    Ticks(60);
    EXPECT_EQ(Record()._segment, 2);
    EXPECT_DOUBLE_EQ(program._testSpeed, 4.5);
    Ticks(60);
    EXPECT_EQ(Record()._segment, 3);
    EXPECT_DOUBLE_EQ(program._testSpeed, 5.0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(FitnessTest, WarmupCapsAtThreeMph) {
    _systemSettings.SetStartMPH(250);
    TestGerkin program;
    Start(program, Test(40));
    EXPECT_DOUBLE_EQ(program._testSpeed, 2.5);
    EXPECT_DOUBLE_EQ(Record()._nextSpeed, 3.0);
    Ticks(30);
    EXPECT_DOUBLE_EQ(program._testSpeed, 3.0);
    Ticks(60);
    // Without the cap, three steps of 0.5 from 2.5 would give 4.0 after 90 seconds.
    EXPECT_DOUBLE_EQ(program._testSpeed, 3.0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(FitnessTest, HeartRateAboveTargetEndsTheTestWithItsScore) {
    ProgramGerkin program;
    Start(program, Test(30));  // target (220 - 30) x 0.85 = 161
    Ticks(180 + 615);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    Control("hr 170");
    // The new pulse takes effect on a tick, so the state is checked only after this one; 616 / 30
    // gives entry 20.
    Ticks(1);  // second 616 of the test: entry 20
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    EXPECT_DOUBLE_EQ(Record()._score, 49.0);
    EXPECT_EQ(Record()._scoreIndex, 4);
    // The cool-down keeps the test's score, and the workout ends after it.
    EXPECT_EQ(TicksUntilFinish(200), 180);
    EXPECT_DOUBLE_EQ(Record()._score, 49.0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(FitnessTest, UserSpeedEndsTheTestButNotTheWarmup) {
    ProgramGerkin program;
    Start(program, Test(40));
    Post(program, WM_PROGRAM_SET_SPEED, 25);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WARMUP);
    Ticks(180);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    // The same message that left the warm-up running now ends the test.
    Post(program, WM_PROGRAM_SET_SPEED, 60);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(FitnessTest, AboveTargetInTheWarmupScoresTheMinimum) {
    Control("hr 170");
    ProgramGerkin program;
    Start(program, Test(40));
    Ticks(1);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    // This minimum lies below the table's first entry, 15.3, so it cannot come from
    // GerkinScore(0).
    EXPECT_DOUBLE_EQ(Record()._score, 13.3);
    EXPECT_EQ(Record()._scoreIndex, 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

}  // namespace
}  // namespace programtest
