// The keypads on their own, a plain window standing in for the page: the
// pause and what it gives back, and where an entered value goes.
#include "WorkoutPageTestSupport.h"

#include "programs/IProgram.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class KeypadsPartTest : public PartTest {
protected:
    KeypadsPartTest() {
        keypads.CreateMain(&host);
        keypads.CreateSmall(&host);
    }

    void Begin(int program) {
        settings._programNumber = program;
        settings._targetHR = 130;
        keypads.Begin();
        keypads.SetUpProgram();
        Pump();
        ClearLog();
    }

    CWorkoutKeypads keypads{view};
};

// The pause makes every keypad read-only and the resume gives back only
// what was adjustable; the incline goes to the program again unless the
// keypad holds a target.
TEST_F(KeypadsPartTest, TheResumeGivesBackWhatThePauseTook) {
    struct Case {
        int program;
        bool inclineAdjustable;
        size_t inclineSent;
    };
    for (const Case& c : {Case{PROGRAM_MANUAL, true, 1}, Case{PROGRAM_TARGET_HR, false, 0}}) {
        SCOPED_TRACE(c.program);
        Begin(c.program);
        if (!c.inclineAdjustable) keypads.Incline().SetFlag(true);
        keypads.Stop();
        EXPECT_TRUE(keypads.Speed().GetFlag());
        EXPECT_TRUE(keypads.Incline().GetFlag());
        EXPECT_TRUE(keypads.SecondAxis().GetFlag());
        EXPECT_EQ(keypads.OnMessage(WM_CONSOLE_INCLINE_UP, 0, 0, true, PROGRAM_STATE_PAUSED), -1);
        keypads.Release();
        Pump();
        EXPECT_FALSE(keypads.Speed().GetFlag());
        EXPECT_EQ(keypads.Incline().GetFlag(), !c.inclineAdjustable);
        EXPECT_EQ(MainPosts(WM_PROGRAM_SET_INCLINE).size(), c.inclineSent);
    }
}

// A value entered on the incline keypad is the program's target where it
// holds one (and, as beats, the heart-rate graph's), else an incline.
TEST_F(KeypadsPartTest, AnEnteredValueGoesToTheProgramAsItsTarget) {
    Begin(PROGRAM_TARGET_HR);
    keypads.Incline().SetValue(142, true);
    EXPECT_EQ(keypads.OnMessage(WM_VALUE_CHANGED, (WPARAM)&keypads.Incline(), 0, false, PROGRAM_STATE_WORKOUT), 142);
    Pump();
    ASSERT_EQ(MainPosts(WM_PROGRAM_SET_LEVEL).size(), 1u);
    EXPECT_EQ(MainPosts(WM_PROGRAM_SET_LEVEL)[0].wParam, 142u);

    Begin(PROGRAM_TARGET_HR_PERCENT);
    int maximum = 0;
    {
        CWorkoutLock lock;
        maximum = IProgram::_activeWorkout._maxHeartRate;
        IProgram::_activeWorkout._maxHeartRate = 200;
    }
    keypads.Incline().SetValue(75, true);
    const int target = keypads.OnMessage(WM_VALUE_CHANGED, (WPARAM)&keypads.Incline(), 0, false, PROGRAM_STATE_WORKOUT);
    {
        CWorkoutLock lock;
        IProgram::_activeWorkout._maxHeartRate = maximum;
    }
    EXPECT_EQ(target, 150);

    Begin(PROGRAM_MANUAL);
    keypads.Incline().SetValue(4.5, true);
    EXPECT_EQ(keypads.OnMessage(WM_VALUE_CHANGED, (WPARAM)&keypads.Incline(), 0, false, PROGRAM_STATE_WORKOUT), -1);
    Pump();
    ASSERT_EQ(MainPosts(WM_PROGRAM_SET_INCLINE).size(), 1u);
    EXPECT_EQ(MainPosts(WM_PROGRAM_SET_INCLINE)[0].wParam, 45u);
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_LEVEL).empty());
}

}  // namespace
