// The program panel on its own, a plain window standing in for the page:
// which window of the centre each program shows, and what a refresh feeds.
#include "WorkoutPageTestSupport.h"

#include "foundation/layout/LayoutMetrics.h"
#include "records/Numbers.h"
#include "screens/workout/screen/WorkoutProgramPanel.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class ProgramPanelTest : public PartTest {
protected:
    ProgramPanelTest() {
        panel.CreateCourseVideo(&host);
        panel.CreateTrack(&host);
        panel.CreateFitnessGraph(&host);
        panel.CreateCharts(&host);
    }

    void Begin(int program) {
        settings._programNumber = program;
        settings._time = 1200;
        settings._targetHR = 130;
        for (CBaseWnd* w : Windows()) w->Hide();
        panel.Begin(nullptr);
        panel.Show();
        Pump();
    }

    std::vector<CBaseWnd*> Windows() {
        return {&panel.CourseVideo(), &panel.TrackView(), &panel.HeartRateGraph(), &panel.BarChart(),
                &panel.FitnessGraph()};
    }

    static WorkoutSnapshot Workout(int seconds) {
        WorkoutSnapshot s;
        s.state = PROGRAM_STATE_WORKOUT;
        s.totals._seconds = seconds;
        s.totals._heartRate = 120;
        s.totals._watts = 150;
        s.totals._rpm = 80;
        s.phaseElapsed = seconds;
        s.workoutLength = 1200;
        s.targetHeartRate = 130;
        return s;
    }

    CWorkoutProgramPanel panel{view};
};

// One window of the centre per program row's panel, the others hidden.
TEST_F(ProgramPanelTest, EachProgramShowsTheWindowOfItsRow) {
    struct Case {
        int program;
        int shown;  // in Windows() order
    };
    for (const Case& c : {Case{PROGRAM_MANUAL, 1}, Case{PROGRAM_COURSE, 0}, Case{PROGRAM_TARGET_HR_PERCENT, 2},
                          Case{PROGRAM_REPEATED_WATTS, 3}, Case{PROGRAM_FITNESS_TEST, 4}, Case{PROGRAM_5K, 1}}) {
        SCOPED_TRACE(c.program);
        Begin(c.program);
        const std::vector<CBaseWnd*> windows = Windows();
        for (size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(windows[i]->IsWindowVisible() != 0, (int)i == c.shown) << i;
    }
}

// A refresh feeds the graph of the program's own panel and no other; the
// next workout of the program starts its graph empty again.
TEST_F(ProgramPanelTest, ARefreshFeedsOnlyTheGraphOfTheProgram) {
    Begin(PROGRAM_TARGET_HR);
    panel.Follow(Workout(10));
    panel.Follow(Workout(20));
    EXPECT_EQ(panel.HeartRateGraph().GetTrace().GetPoints().size(), 2u);
    EXPECT_TRUE(panel.BarChart().GetLine().GetPoints().empty());

    Begin(PROGRAM_CONSTANT_WATTS);
    panel.Follow(Workout(30));
    EXPECT_EQ(panel.BarChart().GetLine().GetPoints().size(), 1u);
    EXPECT_EQ(panel.HeartRateGraph().GetTrace().GetPoints().size(), 2u);
    EXPECT_TRUE(panel.FitnessGraph().GetFirst().GetPoints().empty());

    Begin(PROGRAM_TARGET_HR);
    EXPECT_TRUE(panel.HeartRateGraph().GetTrace().GetPoints().empty());
    Begin(PROGRAM_CONSTANT_WATTS);
    EXPECT_TRUE(panel.BarChart().GetLine().GetPoints().empty());
}

// The marker goes round the lap as the goal or the phase is done, stands at
// the end in the cool-down, and a paused fitness test adds no sample.
TEST_F(ProgramPanelTest, TheMarkerFollowsTheGoalAndThePhase) {
    const int last = (int)g_layoutMetrics->workout.track.pointCount - 1;
    Begin(PROGRAM_CALORIE_GOAL);
    settings._goal = 200;
    WorkoutSnapshot s = Workout(60);
    s.totals._calories = 100;
    panel.Follow(s);
    EXPECT_EQ(panel.TrackView().GetPosition(), WholeNumber(last / 200.0 * 100));
    s.state = PROGRAM_STATE_COOLDOWN;
    panel.Follow(s);
    EXPECT_EQ(panel.TrackView().GetPosition(), last);

    Begin(PROGRAM_MANUAL);
    EXPECT_EQ(panel.TrackView().GetPosition(), 0);
    panel.Follow(Workout(600));
    EXPECT_EQ(panel.TrackView().GetPosition(), WholeNumber(last / 1200.0 * 600));

    Begin(PROGRAM_FITNESS_TEST);
    s = Workout(30);
    s.state = PROGRAM_STATE_PAUSED;
    panel.Follow(s);
    EXPECT_TRUE(panel.FitnessGraph().GetFirst().GetPoints().empty());
    s.state = PROGRAM_STATE_WARMUP;
    panel.Follow(s);
    EXPECT_FALSE(panel.FitnessGraph().GetFirst().GetPoints().empty());
}

// The track stops short of a keypad standing at its right end, and takes
// its whole width again without one.
TEST_F(ProgramPanelTest, TheTrackEndsBeforeAKeypadAtItsRight) {
    const RECT whole = g_layoutMetrics->workout.childRectA;
    CBaseWnd keypad;
    keypad.Create(&host, whole.right - 100, whole.top, whole.right, whole.bottom);
    settings._programNumber = PROGRAM_MANUAL;
    panel.Begin(&keypad);
    EXPECT_LT(panel.TrackView().GetRect().right, keypad.GetRect().left);
    panel.Begin(nullptr);
    EXPECT_EQ(panel.TrackView().GetRect().right, whole.right);
}

}  // namespace
