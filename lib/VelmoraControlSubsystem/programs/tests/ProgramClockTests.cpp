// The workout clock and state: pause, resume, cool-down and change of time,
// as a table of cases, each run on a fresh manual program.
#include "ProgramFixture.h"
#include "programs/ProgramTable.h"
#include "programs/ProgramTargetHR.h"
#include "testsupport/SettingsFixture.h"

namespace programtest {
namespace {

struct Step {
    enum Kind { kTicks, kPost, kCadence } kind;
    int n;            // ticks, or the cadence
    UINT message = 0;
    int wParam = 0;   // posted as the 32-bit number the page posts
};

Step Ticks(int n) { return {Step::kTicks, n}; }
Step Post(UINT message, int wParam = 0) { return {Step::kPost, 0, message, wParam}; }
Step Cadence(int rpm) { return {Step::kCadence, rpm}; }

constexpr int kAny = -999;

struct ClockCase {
    const char* name;
    int machineType;
    int time;          // the workout time setting (-1 open-ended)
    int cooldown;      // the cool-down time setting
    int pause;         // the pause-time setting
    std::vector<Step> steps;
    // Expected afterwards.
    int state, phaseTime, workoutTime, runRemaining, finishes, totalSeconds, pauseSeconds;
};

const Step kCooldown = Post(WM_PROGRAM_START_COOLDOWN);
const Step kPause = Post(WM_PROGRAM_PAUSE);
const Step kResume = Post(WM_PROGRAM_RESUME);
Step Change(int seconds) { return Post(WM_PROGRAM_CHANGE_TIME, seconds); }

const ClockCase kCases[] = {
    // name, machine, time, cool-down, pause, steps, state, phase, workout, run remaining, finishes, total, paused
    {"change -600 with 100 s spent", 0, 1200, 300, 300, {Ticks(100), Change(-600)}, 1, 100, 600, 500, 0, 100, kAny},
    {"change -1000 with 100 s spent: 300", 0, 1200, 300, 300, {Ticks(100), Change(-1000)}, 1, 100, 300, 200, 0, 100, kAny},
    {"change to the time spent is ignored", 0, 1200, 300, 300, {Ticks(200), Change(-1000)}, 1, 200, 1200, 1000, 0, 200, kAny},
    {"change to 350 with 400 spent is ignored", 0, 1200, 300, 300, {Ticks(400), Change(-850)}, 1, 400, 1200, 800, 0, 400, kAny},
    {"change +60", 0, 1200, 300, 300, {Ticks(100), Change(60), Ticks(1)}, 1, 101, 1260, 1159, 0, 101, kAny},
    {"a shortened workout ends at its new time", 0, 1200, 300, 300, {Ticks(100), Change(-900), Ticks(200)}, 1, 300, 300, 0, 1, 300, kAny},
    {"change while paused is ignored", 0, 1200, 300, 300, {Ticks(100), kPause, Change(-600)}, 3, 100, 1200, 1100, 0, 100, 0},
    {"change in the cool-down is ignored", 0, -1, 300, 300, {Ticks(100), kCooldown, Ticks(10), Change(600)}, 2, 10, 100, 290, 0, 110, kAny},
    {"cool-down time 0: the next tick ends the workout", 0, 1200, 300, 300, {Ticks(100), kCooldown, Ticks(1)}, 2, 1, 100, 0, 1, 101, kAny},
    {"open-ended: the clock counts up", 0, -1, 300, 300, {Ticks(250)}, 1, 250, 250, 0, 0, 250, kAny},
    {"open-ended: the cool-down runs its setting", 0, -1, 30, 300, {Ticks(100), kCooldown, Ticks(29)}, 2, 29, 100, 1, 0, 129, kAny},
    {"open-ended: the cool-down's end finishes", 0, -1, 30, 300, {Ticks(100), kCooldown, Ticks(30)}, 2, 30, 100, 0, 1, 130, kAny},
    {"a second cool-down request is ignored", 0, -1, 30, 300, {Ticks(100), kCooldown, Ticks(20), kCooldown, Ticks(10)}, 2, 30, 100, 0, 1, 130, kAny},
    {"paused: the clock stands, the pause counts", 0, 1200, 300, 60, {Ticks(10), kPause, Ticks(59)}, 3, 10, 1200, 1190, 0, 10, 59},
    {"a pause longer than the setting finishes", 0, 1200, 300, 60, {Ticks(10), kPause, Ticks(60)}, 3, 10, 1200, 1190, 1, 10, 60},
    {"resume returns to the workout", 0, 1200, 300, 60, {Ticks(10), kPause, Ticks(20), kResume, Ticks(5)}, 1, 15, 1200, 1185, 0, 15, 20},
    {"a second pause keeps the state to return to", 0, 1200, 300, 60, {Ticks(10), kPause, Ticks(5), kPause, kResume, Ticks(1)}, 1, 11, 1200, 1189, 0, 11, 5},
    {"resume while not paused changes nothing", 0, 1200, 300, 60, {Ticks(10), kResume, Ticks(1)}, 1, 11, 1200, 1189, 0, 11, kAny},
    {"pause in the cool-down returns to it", 0, -1, 30, 300, {Ticks(10), kCooldown, Ticks(5), kPause, Ticks(3), kResume, Ticks(25)}, 2, 30, 10, 0, 1, 40, 3},
    {"cool-down while paused starts nothing", 0, 1200, 300, 300, {Ticks(10), kPause, kCooldown, kResume, Ticks(1)}, 1, 11, 1200, 1189, 0, 11, kAny},
    {"bike: the fifth still tick pauses", 2, 1200, 300, 300, {Cadence(0), Ticks(5)}, 3, 5, 1200, 1195, 0, 5, 0},
    {"bike: four still ticks do not", 2, 1200, 300, 300, {Cadence(0), Ticks(4)}, 1, 4, 1200, 1196, 0, 4, kAny},
};

class ProgramClockTest : public ProgramTest {};

TEST_F(ProgramClockTest, CasesOfTheClockAndState) {
    for (const ClockCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        UseMachine(c.machineType, 0);
        _systemSettings.SetCoolDownTime(c.cooldown);
        _systemSettings.SetPauseTime(c.pause);
        CTestManual program;
        Start(program, Workout(c.time));
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::kTicks: ProgramTest::Ticks(s.n); break;
            case Step::kPost: ProgramTest::Post(program, s.message, (WPARAM)(UINT)s.wParam); break;
            case Step::kCadence: ASSERT_EQ(Control("cadence " + std::to_string(s.n)), "ok"); break;
            }
        }
        const CWorkout& w = Record();
        EXPECT_EQ(w._state, c.state);
        EXPECT_EQ(w._phaseTime, c.phaseTime);
        EXPECT_EQ(w._workoutTime, c.workoutTime);
        EXPECT_EQ(w._runRemaining, c.runRemaining);
        EXPECT_EQ(Count(WM_WORKOUT_FINISH), c.finishes);
        EXPECT_EQ(w._totals._seconds, c.totalSeconds);
        if (c.pauseSeconds != kAny) {
            EXPECT_EQ(w._pauseSeconds, c.pauseSeconds);
        }
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

// Requests that change nothing report nothing.
TEST_F(ProgramClockTest, IgnoredRequestsPostNoReport) {
    CTestManual program;
    _systemSettings.SetCoolDownTime(30);
    Start(program, Workout(-1));
    Ticks(10);
    Post(program, WM_PROGRAM_PAUSE);
    ClearReports();
    Post(program, WM_PROGRAM_CHANGE_TIME, 60);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 0);
    Post(program, WM_PROGRAM_RESUME);
    Post(program, WM_PROGRAM_START_COOLDOWN);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 1);  // the cool-down began
    ClearReports();
    Post(program, WM_PROGRAM_START_COOLDOWN);
    Post(program, WM_PROGRAM_CHANGE_TIME, 60);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ProgramClockTest, OpenEndedChangeLengthensTheRunTargetOnly) {
    CTestManual program;
    Start(program, Workout(-1));
    Ticks(100);
    Post(program, WM_PROGRAM_CHANGE_TIME, 60);
    EXPECT_EQ(Record()._workoutTime, 160);
    EXPECT_EQ(Record()._runTarget, 160);
    Ticks(1);
    // The clock sets the workout time back to the time spent; the run target keeps the minute.
    EXPECT_EQ(Record()._workoutTime, 101);
    EXPECT_EQ(Record()._runTarget, 161);
    EXPECT_EQ(Record()._remainingTime, 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

// A loaded machine handles ticks late, and its timer skips the expiries it
// missed. The workout clock still counts every period since the start once:
// the same seconds, samples and reports as with ticks on time, a pause
// included.
TEST_F(ProgramClockTest, LateAndSkippedTicksLoseNoSecond) {
    constexpr int kPeriods = 600;
    struct Run {
        CWorkoutInterval totals;
        int phaseTime, pauseSeconds, dataReports;
    };
    // A tick that comes late comes this many ms after its time.
    auto run = [&](auto lateness) {
        ClearReports();
        CTestManual program;
        Start(program, Workout(1200));
        int at = 0;  // ms since the start
        for (int n = 1; n <= kPeriods; ++n) {
            const int late = lateness(n);
            if (late < 0) continue;  // the expiry is skipped
            PlatformClock_Advance((DWORD)(n * period + late - at));
            at = n * period + late;
            Settle();
            if (n == 100) Post(program, WM_PROGRAM_PAUSE);
            if (n == 130) Post(program, WM_PROGRAM_RESUME);
        }
        const CWorkout& w = Record();
        Run result{w._totals, w._phaseTime, w._pauseSeconds, Count(WM_PROGRAM_DATA)};
        Stop(program, WorkoutSave::No, MachineStop::No);
        return result;
    };
    const Run onTime = run([](int) { return 0; });
    const Run loaded = run([&](int n) {
        if (n % 7 == 0 && n != kPeriods) return -1;
        return n % 5 == 0 ? period * 2 / 3 : 0;
    });
    EXPECT_EQ(onTime.totals._seconds, kPeriods - 30);
    EXPECT_EQ(onTime.pauseSeconds, 30);
    EXPECT_EQ(loaded.totals._seconds, onTime.totals._seconds);
    EXPECT_EQ(loaded.phaseTime, onTime.phaseTime);
    EXPECT_EQ(loaded.pauseSeconds, onTime.pauseSeconds);
    EXPECT_EQ(loaded.dataReports, onTime.dataReports);
    // The belt stops for the pause and speeds up again after it on the
    // machine's own clock, so the samples around the pause differ a little.
    EXPECT_NEAR(loaded.totals._miles, onTime.totals._miles, onTime.totals._miles * 0.005);
    EXPECT_NEAR(loaded.totals._calories, onTime.totals._calories, onTime.totals._calories * 0.005);
}

TEST_F(ProgramClockTest, BikeResumesWhenTheUserPedalsAgain) {
    UseMachine(2, 0);
    ASSERT_EQ(Control("cadence 0"), "ok");
    CTestManual program;
    Start(program, Workout(1200, 3.0, 0.0, 7));
    Ticks(5);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_PAUSED);
    ASSERT_EQ(Control("cadence 60"), "ok");
    int ticks = 0;
    while (Record()._state == PROGRAM_STATE_PAUSED && ticks < 100) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    EXPECT_GT(machine->GetRPM(), 0);
    // Paused at level 1 (an eddy-current brake), resumed at the workout's level.
    std::vector<Command> levels;
    for (const Command& c : Commands())
        if (c.what == "level") levels.push_back(c);
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[levels.size() - 2].value, 1);
    EXPECT_EQ(levels.back().value, 7);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

// The program's own stop finishes the phase times with the figures: the
// record the result shows and the cloud is sent holds the time of each
// phase as it was done, without anyone patching it after the save.
TEST_F(ProgramClockTest, TheSavedRecordHoldsThePhaseTimesAsDone) {
    struct PhaseCase {
        const char* name;
        bool targetHeartRate;  // a program with a warm-up
        int time;
        std::vector<Step> steps;
        int warmup, workout, cooldown;
    } cases[] = {
        {"in the warm-up", true, 1200, {programtest::Ticks(4)}, 4, 0, 0},
        {"in the workout", false, 1200, {programtest::Ticks(100)}, 0, 100, 0},
        {"paused in the workout", false, 1200, {programtest::Ticks(50), kPause, programtest::Ticks(5)}, 0, 50, 0},
        {"early in the cool-down", false, -1, {programtest::Ticks(100), kCooldown, programtest::Ticks(10)}, 0, 100, 10},
    };
    _systemSettings.SetCoolDownTime(300);
    _systemSettings.SetWarmupTime(10);
    _systemSettings.SetCurrentUser(1);
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const long long stored = settingstest::QueryInt(UserDb(), "SELECT count(*) FROM workout");
        CTestManual manual;
        ProgramTargetHR targetHeartRate;
        IProgram& program =
            c.targetHeartRate ? static_cast<IProgram&>(targetHeartRate) : static_cast<IProgram&>(manual);
        WorkoutSettings settings = Workout(c.time);
        if (c.targetHeartRate) {
            settings._programNumber = PROGRAM_TARGET_HR;
            settings._targetHR = 140;
        }
        Start(program, settings);
        for (const Step& s : c.steps) {
            if (s.kind == Step::kTicks) ProgramTest::Ticks(s.n);
            else ProgramTest::Post(program, s.message, (WPARAM)(UINT)s.wParam);
        }
        Stop(program, WorkoutSave::Yes, MachineStop::Yes);
        EXPECT_EQ(settingstest::QueryInt(UserDb(), "SELECT count(*) FROM workout"), stored + 1);
        const CWorkout& w = Record();
        EXPECT_EQ(w._warmupTime, c.warmup);
        EXPECT_EQ(w._workoutTime, c.workout);
        EXPECT_EQ(w._cooldownTime, c.cooldown);
    }
}

}  // namespace
}  // namespace programtest
