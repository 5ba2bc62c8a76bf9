// Whole manual workouts: the finish, the saved row, the same course at any
// program speed, a resumed record.
#include "ProgramFixture.h"
#include "testsupport/SettingsFixture.h"
#include "records/ServiceLog.h"

#include <algorithm>
#include <fstream>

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

    Stop(program, WorkoutSave::Yes, MachineStop::Yes);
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
    EXPECT_EQ(Count(WM_PROGRAM_SAVE_FAILED), 0);
}

// A save the user database refuses is reported to the window and in the
// error log, never passed over as saved.
class SaveFailureCorrections : public ProgramTest {};

TEST_F(SaveFailureCorrections, ASaveIntoAReadOnlyDatabaseIsReportedNotSaved) {
    const int user = _systemSettings.GetCurrentUser();
    ASSERT_GE(user, 1);
    const long long before = QueryInt(UserDb(), "SELECT count(*) FROM workout");
    {
        // A file format write version above 2 makes SQLite read the file and
        // refuse every write, whatever the permissions of the process.
        std::fstream file(UserDb(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put((char)3);
    }
    CTestManual program;
    Start(program, Workout(600));
    Ticks(30);
    Stop(program, WorkoutSave::Yes, MachineStop::Yes);

    const std::vector<Report> failed = Of(WM_PROGRAM_SAVE_FAILED);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].wParam, (WPARAM)user);
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM workout"), before);
    std::vector<ErrorEvent> errors;
    ErrorLog::LoadErrors(&errors);
    int logged = 0;
    for (const ErrorEvent& e : errors)
        if (e._code == kErrorWorkoutNotSaved) logged += e._count;
    EXPECT_EQ(logged, 1);

    // Without saving nothing is reported.
    ClearReports();
    Start(program, Workout(600));
    Ticks(5);
    Stop(program, WorkoutSave::No, MachineStop::Yes);
    EXPECT_EQ(Count(WM_PROGRAM_SAVE_FAILED), 0);
}

}  // namespace
}  // namespace programtest

namespace programtest {
namespace {

struct Course {
    double miles, calories;
    int seconds;
};

// The simulator moves the exercise by workout time (each tick one second),
// so a workout ticked ten times faster covers the same course. What moves
// on the clock before the first tick (the belt running up to the start
// speed) is the only difference, so the exact cases start with the machine
// already moving as the workout will: the belt at the start speed and
// incline, or the user pedalling.
class SameCourseTest : public ProgramTest {
protected:
    Course Run(int programSpeed, int machineType, bool moving) {
        ClearReports();
        UseMachine(machineType, 0);
        SetProgramSpeed(programSpeed);
        EXPECT_EQ(Control("grips on"), "ok");
        if (moving && machineType == 0) {
            machine->SetIncline(2.0);
            machine->SetSpeed(3.0, _systemSettings.UnitsInUse());
        }
        if (moving && machineType != 0) {
            EXPECT_EQ(Control("cadence 70"), "ok");
        }
        PlatformClock_AdvanceBy(10000, 1000);
        CTestManual program;
        Start(program, Workout(1200, 3.0, 2.0, 6));
        EXPECT_EQ(TicksUntilFinish(1300), 1200);
        EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
        Stop(program, WorkoutSave::No, MachineStop::Yes);
        PlatformClock_AdvanceBy(10000, 1000);  // the machine comes to rest before the next run
        return {Record()._totals._miles, Record()._totals._calories, Record()._totals._seconds};
    }
};

TEST_F(SameCourseTest, TenTimesTheProgramSpeedCoversTheSameDistanceAndCalories) {
    const struct {
        const char* name;
        int machineType;
    } cases[] = {{"treadmill", 0}, {"bike", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Course normal = Run(1, c.machineType, true);
        Course fast = Run(10, c.machineType, true);
        EXPECT_EQ(normal.seconds, 1200);
        EXPECT_EQ(fast.seconds, 1200);
        EXPECT_GT(normal.miles, 0.9);
        EXPECT_GT(normal.calories, 50);
        EXPECT_DOUBLE_EQ(fast.miles, normal.miles);
        EXPECT_DOUBLE_EQ(fast.calories, normal.calories);
    }
}

TEST_F(SameCourseTest, FromStandstillOnlyTheFirstTickPeriodDiffers) {
    Course normal = Run(1, 0, false);
    Course fast = Run(10, 0, false);
    // The belt runs up on the clock for one tick period before the first
    // sample: 900 ms longer at the normal tick, at no more than 3 mph.
    const double runUpMiles = 0.9 * 3.0 / 3600;
    EXPECT_GT(normal.miles, fast.miles);
    EXPECT_LE(normal.miles - fast.miles, runUpMiles);
    EXPECT_NEAR(fast.calories, normal.calories, normal.calories * 0.002);
}

// The incline motor takes seconds to reach a new workout's start incline from
// where the last workout left it: the readout shows the machine's reading and
// follows it there, so an incline key steps from where the machine is.
class StartInclineReadout : public ProgramTest {
protected:
    // The readouts the page got, times ten.
    std::vector<WPARAM> InclineReports() {
        std::vector<WPARAM> out;
        for (const Report& r : Of(WM_PROGRAM_LEVEL_CHANGED)) out.push_back(r.wParam);
        return out;
    }
};

TEST_F(StartInclineReadout, AfterTheSafetyKeyTheNextWorkoutShowsAndStepsFromTheMachinesIncline) {
    {
        CTestManual last;
        Start(last, Workout(600, 3.0, 1.5));
        Ticks(40);
        ASSERT_EQ(TimesTenRounded(machine->GetIncline()), 15);
        ASSERT_EQ(Control("safety out"), "ok");
        Stop(last, WorkoutSave::Yes, MachineStop::Yes);
        ASSERT_EQ(Control("safety in"), "ok");
    }
    ASSERT_EQ(TimesTenRounded(machine->GetIncline()), 15);  // the motor stopped where it stood
    ClearReports();
    CTestManual quick;
    Start(quick, Workout(600, 3.0, 0.0));
    EXPECT_EQ(InclineReports(), std::vector<WPARAM>{15u});
    Ticks(10);
    ASSERT_EQ(TimesTenRounded(machine->GetIncline()), 0);
    const std::vector<WPARAM> reports = InclineReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 0u);
    EXPECT_TRUE(std::is_sorted(reports.rbegin(), reports.rend())) << "the readout follows the motor down";
    Ticks(5);
    EXPECT_EQ(InclineReports(), reports);  // there: no more reports
    EXPECT_EQ(Record()._intervals.size(), 1u);

    // An incline-up key steps from the readout.
    ClearCommands();
    Post(quick, WM_PROGRAM_SET_INCLINE, reports.back() + 5);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].what, "incline");
    EXPECT_DOUBLE_EQ(Commands()[0].value, 0.5);
    Stop(quick, WorkoutSave::No, MachineStop::Yes);
}

TEST_F(StartInclineReadout, TheUsersInclineEndsTheFollowing) {
    CTestManual program;
    Start(program, Workout(600, 3.0, 3.0));
    EXPECT_EQ(InclineReports(), std::vector<WPARAM>{0u});
    Ticks(2);
    const size_t followed = InclineReports().size();
    EXPECT_GT(followed, 1u);
    // The readout may have been on its way to the page: the user's incline is reported once more.
    Post(program, WM_PROGRAM_SET_INCLINE, 20);
    Ticks(10);
    const std::vector<WPARAM> reports = InclineReports();
    ASSERT_EQ(reports.size(), followed + 1);
    EXPECT_EQ(reports.back(), 20u);
    EXPECT_EQ(TimesTenRounded(machine->GetIncline()), 20);
    Stop(program, WorkoutSave::No, MachineStop::Yes);
}

}  // namespace
}  // namespace programtest
