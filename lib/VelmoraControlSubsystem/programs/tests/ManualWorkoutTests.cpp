// Whole manual workouts: the finish, the saved row, the same course at any
// program speed, a resumed record.
#include "ProgramFixture.h"
#include "../../settings/tests/SettingsFixture.h"

using settingstest::QueryInt;
using settingstest::QueryText;

namespace programtest {
namespace {

class ManualWorkoutTest : public ProgramTest {};

TEST_F(ManualWorkoutTest, TimedWorkoutFinishesOnceOnItsLastTickAndSavesOneWholeRow) {
    ASSERT_EQ(Control("grips on"), "ok");
    CTestManual program;
    Start(program, Workout(1200, 3.0, 1.0));
    // Set-up: readouts and controls, then the two first reports.
    EXPECT_EQ(Count(WM_PROGRAM_CONTROLS), 1);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 2);
    EXPECT_EQ(Of(WM_PROGRAM_SPEED_CHANGED).at(0).wParam, 30u);
    EXPECT_EQ(Of(WM_PROGRAM_DATA).at(0).wParam, (WPARAM)&IProgram::_activeWorkout);

    EXPECT_EQ(TicksUntilFinish(1300), 1200);
    auto finish = Of(WM_WORKOUT_FINISH);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0].phaseTime, 1200);
    EXPECT_EQ(Record()._remainingTime, 0);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 2 + 1200);
    EXPECT_EQ(Count(WM_PROGRAM_HEART_RATE_NOTICE), 1);

    // The console has not stopped it yet: the clock runs on, no second finish.
    Ticks(5);
    EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
    EXPECT_EQ(Record()._totals._seconds, 1205);

    Stop(program, true, true);
    const int user = _systemSettings.GetCurrentUser();
    ASSERT_GE(user, 1);
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM workout"), 1);
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM workout WHERE user_id = " + std::to_string(user) +
                                     " AND seconds = 1205 AND program_type = 0"),
              1);
    const std::string id = QueryText(UserDb(), "SELECT id FROM workout");
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM workout_interval WHERE workout_id = " + id),
              (long long)Record()._intervals.size());
    EXPECT_EQ(QueryInt(UserDb(), "SELECT sum(seconds) FROM workout_interval WHERE workout_id = " + id), 1205);
    const double miles = std::stod(QueryText(UserDb(), "SELECT miles FROM workout"));
    EXPECT_NEAR(miles, Record()._totals._miles, 1e-4);
    EXPECT_GT(miles, 0.9);  // 20 minutes at 3 mph
}

}  // namespace
}  // namespace programtest
