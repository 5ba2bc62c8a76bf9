// The countdown on its own, a plain window standing in for the page.
#include "WorkoutPageTestSupport.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class CountdownPartTest : public PartTest {
protected:
    CWorkoutCountdown countdown;
};

// Three, two, one: the third tick starts the workout, the digit gone; a
// new start counts from three again.
TEST_F(CountdownPartTest, TheThirdTickStartsTheWorkout) {
    countdown.Create(kDefaultWidth, kDefaultHeight);
    for (int round = 0; round < 2; ++round) {
        countdown.Start(&host);
        EXPECT_EQ(countdown.Text().GetText(), L"3");
        EXPECT_EQ(countdown.Step(&host), CWorkoutCountdown::Tick::Counting);
        EXPECT_EQ(countdown.Text().GetText(), L"2");
        EXPECT_EQ(countdown.Step(&host), CWorkoutCountdown::Tick::Counting);
        EXPECT_EQ(countdown.Text().GetText(), L"1");
        EXPECT_TRUE(countdown.Running());
        EXPECT_EQ(countdown.Step(&host), CWorkoutCountdown::Tick::Done);
        EXPECT_FALSE(countdown.Running());
        EXPECT_EQ(countdown.Left(), 0);
        EXPECT_EQ(countdown.Text().GetText(), L"");
    }
}

// A treadmill's safety key out, or a page no longer shown, stops the count
// for good; a bike counts on without its key.
TEST_F(CountdownPartTest, ASafetyKeyOutOnATreadmillOrAHiddenPageStopsIt) {
    struct Case {
        tagMACHINE_TYPE machine;
        bool keyOut, shown;
        CWorkoutCountdown::Tick tick;
    };
    for (const Case& c : {Case{MACHINE_TREADMILL, true, true, CWorkoutCountdown::Tick::Stopped},
                          Case{MACHINE_BIKE, true, true, CWorkoutCountdown::Tick::Counting},
                          Case{MACHINE_BIKE, false, false, CWorkoutCountdown::Tick::Stopped},
                          Case{MACHINE_TREADMILL, false, true, CWorkoutCountdown::Tick::Counting}}) {
        SCOPED_TRACE(testing::Message() << c.machine << c.keyOut << c.shown);
        _systemSettings.SetMachineType(c.machine);
        SetSafetyKeyOut(c.keyOut);
        c.shown ? host.Show() : host.Hide();
        countdown.Start(&host);
        EXPECT_EQ(countdown.Step(&host), c.tick);
        SetSafetyKeyOut(false);
    }
}

}  // namespace
