// The readouts on their own, a plain window standing in for the page: the
// pickers and what a refresh copies, the start of a workout, the time tile's
// phase and the screen lock.
#include "WorkoutPageTestSupport.h"

#include "screens/workout/screen/WorkoutReadouts.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class ReadoutsPartTest : public PartTest {
protected:
    ReadoutsPartTest() {
        readouts.Create(&host);
        Start(PROGRAM_MANUAL);
    }

    void Start(int program) {
        settings._programNumber = program;
        settings._time = 1200;
        readouts.Reset();
    }

    static WorkoutSnapshot Workout() {
        WorkoutSnapshot s;
        s.state = PROGRAM_STATE_WORKOUT;
        s.totals._seconds = 90;
        s.totals._miles = 1.5;
        s.totals._kilometers = 2.414;
        s.totals._calories = 42;
        s.phaseElapsed = 90;
        s.workoutLength = 1200;
        return s;
    }

    CWorkoutReadouts readouts{view};
};

// A press on the distance tile shows its two alternatives; a press on the
// kilometres puts them into the large tile, and every refresh after copies
// the kilometres there and into the overlay's copy.
TEST_F(ReadoutsPartTest, TheChosenAlternativeIsWhatTheRefreshCopies) {
    readouts.ShowLargeTiles(true);
    readouts.Show(Workout());
    EXPECT_EQ(readouts.LargeTile(kLargeDistance)->GetValueText(), L"1.50");

    ASSERT_TRUE(readouts.Press(readouts.LargeTile(kLargeDistance)));
    EXPECT_FALSE(readouts.LargeTile(kLargeDistance)->IsWindowVisible());
    EXPECT_TRUE(readouts.AlternativeTile(kKilometresTile)->IsWindowVisible());
    ASSERT_TRUE(readouts.Press(readouts.AlternativeTile(kKilometresTile)));
    EXPECT_TRUE(readouts.LargeTile(kLargeDistance)->IsWindowVisible());
    EXPECT_FALSE(readouts.AlternativeTile(kMilesTile)->IsWindowVisible());
    EXPECT_EQ(readouts.LargeChoice(kLargeDistance), 1);

    WorkoutSnapshot s = Workout();
    s.totals._miles = 3.0;
    readouts.Show(s);
    EXPECT_EQ(readouts.LargeTile(kLargeDistance)->GetValueText(), L"4.83");
    EXPECT_EQ(readouts.OverlayTile(kOverlayDistance)->GetValueText(), L"4.83");
    EXPECT_FALSE(readouts.Press(nullptr));
}

// A new workout takes every large tile back to its first readout, the
// distance in the units in use and, off the treadmill, the pace tile to the
// speed.
TEST_F(ReadoutsPartTest, TheStartOfAWorkoutTakesBackEveryChoice) {
    readouts.Press(readouts.LargeTile(kLargeTime));
    readouts.Press(readouts.AlternativeTile(kClockTile));
    ASSERT_EQ(readouts.LargeChoice(kLargeTime), kClockChoice);
    Start(PROGRAM_MANUAL);
    EXPECT_EQ(readouts.LargeChoice(kLargeTime), 0);
    EXPECT_EQ(readouts.LargeChoice(kLargeDistance), 0);
    EXPECT_EQ(readouts.LargeChoice(kLargePace), 0);

    _systemSettings.SetMachineType(MACHINE_BIKE);
    _systemSettings.SetUnits(Units::Metric);
    Start(PROGRAM_MANUAL);
    EXPECT_EQ(readouts.LargeChoice(kLargeDistance), 1);
    EXPECT_EQ(readouts.LargeChoice(kLargePace), 3);
    EXPECT_EQ(readouts.LargeTile(kLargeDistance)->GetCaptionId(),
              readouts.AlternativeTile(kKilometresTile)->GetCaptionId());
}

// The time tile names the phase; the cool-down takes its minute keys.
TEST_F(ReadoutsPartTest, TheTimeTileNamesThePhase) {
    struct Case {
        int program, state, segment;
        int captionId;  // 0: the text below
        const wchar_t* captionText;
    };
    const Case cases[] = {
        {PROGRAM_MANUAL, PROGRAM_STATE_WARMUP, 0, 76, nullptr},
        {PROGRAM_MANUAL, PROGRAM_STATE_WORKOUT, 0, 105, nullptr},
        {PROGRAM_MANUAL, PROGRAM_STATE_PAUSED, 0, 106, nullptr},
        {PROGRAM_FITNESS_TEST, PROGRAM_STATE_WORKOUT, 0, 76, nullptr},
        {PROGRAM_FITNESS_TEST, PROGRAM_STATE_WORKOUT, 3, 0, L" 3"},
        {PROGRAM_BURST8, PROGRAM_STATE_WORKOUT, 3, 0, L" 2"},
        {PROGRAM_BURST8, PROGRAM_STATE_WORKOUT, 16, 79, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program * 100 + c.state * 10 + c.segment);
        Start(c.program);
        WorkoutSnapshot s = Workout();
        s.state = c.state;
        s.segment = c.segment;
        readouts.ShowPhase(s);
        if (c.captionId) {
            EXPECT_EQ(readouts.StepTile()->GetCaptionId(), c.captionId);
        } else {
            const std::wstring text = readouts.StepTile()->GetCaptionText();
            EXPECT_GT(text.size(), wcslen(c.captionText));
            EXPECT_EQ(text.substr(text.size() - wcslen(c.captionText)), c.captionText);
        }
    }
    Start(PROGRAM_MANUAL);
    ASSERT_TRUE(readouts.StepTile()->StepButtonsShown());
    WorkoutSnapshot s = Workout();
    s.state = PROGRAM_STATE_COOLDOWN;
    readouts.ShowPhase(s);
    EXPECT_EQ(readouts.StepTile()->GetCaptionId(), 79);
    EXPECT_FALSE(readouts.StepTile()->StepButtonsShown());
}

// The lock takes every one of the 46 tiles and the unlock gives each back.
TEST_F(ReadoutsPartTest, TheLockTakesEveryTileAndTheUnlockGivesEachBack) {
    auto enabled = [this] {
        int n = 0;
        for (int i = 0; i < kLargeTileCount; ++i) n += readouts.LargeTile(i)->IsEnabled();
        for (int i = 0; i < kAlternativeTileCount; ++i) n += readouts.AlternativeTile(i)->IsEnabled();
        for (int i = 0; i < kSimpleViewTileCount; ++i) n += readouts.SimpleViewTile(i)->IsEnabled();
        for (int i = 0; i < kOverlayTileCount; ++i) n += readouts.OverlayTile(i)->IsEnabled();
        return n;
    };
    ASSERT_EQ(enabled(), 46);
    readouts.Lock(true);
    EXPECT_EQ(enabled(), 0);
    readouts.Lock(false);
    EXPECT_EQ(enabled(), 46);
}

}  // namespace
