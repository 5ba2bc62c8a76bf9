// The interval profile programs: starting in each mode, the running
// interval on the machine, level changes, "Burst 8" and the chart.
#include "ProgramFixture.h"
#include "audio/SoundTest.h"
#include "core/Codec.h"
#include "programs/ProgramProfile.h"
#include "testsupport/SettingsFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using settingstest::QueryInt;
using settingstest::RunSql;

namespace programtest {
namespace {

class TestProfile : public ProgramProfile {
public:
    using ProgramProfile::ProgramProfile;
    using ProgramProfile::_levelIndex;
    using ProgramProfile::_mode;
};

class ProfileProgramTest : public ProgramTest {
protected:
    std::string Db(const char* file) const { return root.HostPath(std::string("nand flash/data/") + file); }
    // A program of the named programs' database: one row per (level, seconds, speed, incline, resistance).
    void AddProgram(const char* file, int id, const std::string& name, const std::vector<std::vector<double>>& rows,
                    bool newWorkout = true) {
        std::string sql;
        if (newWorkout) sql = "INSERT INTO workout (id, workout_name) VALUES (" + std::to_string(id) + ", '" + name + "');";
        for (const auto& r : rows)
            sql += "INSERT INTO interval (workout_id, workout_level, change_time, speed, incline, resistance, change_distance)"
                   " VALUES (" + std::to_string(id) + ", " + std::to_string((int)r[0]) + ", " + std::to_string((int)r[1]) +
                   ", " + std::to_string(r[2]) + ", " + std::to_string(r[3]) + ", " + std::to_string(r[4]) + ", -1);";
        RunSql(Db(file), sql);
    }
    std::vector<std::vector<double>> Steps(int level, std::vector<int> seconds) {
        std::vector<std::vector<double>> rows;
        for (int s : seconds) rows.push_back({(double)level, (double)s, 6.0, 2.0, 5.0});
        return rows;
    }
};

TEST_F(ProfileProgramTest, StoredTimesStartWithTheWarmup) {
    AddProgram("VelmoraPrograms.db", 60, "Steps", Steps(1, {300, 600, 600, 300}));
    TestProfile program(L"Steps");
    Start(program, SetupWorkout(1800, 1));
    EXPECT_EQ(program._mode, 1);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WARMUP);
    EXPECT_EQ(Record()._warmupTime, 300);
    EXPECT_EQ(Record()._runTarget, 300);
    EXPECT_EQ(Record()._workoutTime, 1200);
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_DISTANCE_GOAL);  // any other name
    Ticks(300);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    EXPECT_EQ(Record()._runTarget, 600);
    EXPECT_EQ(Record()._segment, 1);
    // The last interval's end starts the cool-down.
    Ticks(1500);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    Stop(program, WorkoutSave::No, MachineStop::No);

    // A custom program with the same intervals keeps its first interval in the workout time.
    RunSql(Db("CustomPrograms.db"), "DELETE FROM interval WHERE workout_id = 1;");
    AddProgram("CustomPrograms.db", 1, "Custom 1", Steps(3, {300, 600, 600, 300}), false);
    _systemSettings.SetCurrentUser(2);
    TestProfile custom;
    custom.SetDatabase(ProgramProfile::kCustomDatabase);
    custom.SetProgramName(L"Custom 1");
    Start(custom, SetupWorkout(1800, 9));
    EXPECT_EQ(custom._levelIndex, 3);  // the current user's list, whatever the level
    EXPECT_EQ(Record()._workoutTime, 1500);
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_CUSTOM1);
    Stop(custom, WorkoutSave::No, MachineStop::No);
}

// A beep that blocks (here its line in the console's sound log, a pipe
// nobody reads) holds the program thread, never the record's lock, which
// the GUI thread takes: the interval's speed step beeps after its message.
TEST_F(ProfileProgramTest, ABeepThatBlocksHoldsNoLockTheGuiThreadTakes) {
    AddProgram("VelmoraPrograms.db", 60, "Steps",
               {{1, 300, 6, 2, 5}, {1, 600, 6, 2, 5}, {1, 600, 8, 2, 5}, {1, 300, 6, 2, 5}});
    _systemSettings.SetBeeper(true);
    PlatformSound_BeginRecording();
    TestProfile program(L"Steps");
    Start(program, SetupWorkout(1800, 1));
    Ticks(899);
    const std::string log = root.HostPath("sounds.pipe");
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    setenv("VELMORA_SOUND_LOG", log.c_str(), 1);
    const size_t sounds = PlatformSound_Recorded().size();
    PlatformClock_Advance(period);  // the third interval, 8 mph, and its beep
    const auto realTime = [](int seconds) { return std::chrono::steady_clock::now() + std::chrono::seconds(seconds); };
    for (auto end = realTime(10); PlatformSound_Recorded().size() == sounds && std::chrono::steady_clock::now() < end;)
        std::this_thread::yield();
    ASSERT_GT(PlatformSound_Recorded().size(), sounds) << "no beep at the speed step";
    std::atomic<bool> locked{false};
    std::thread gui([&locked] {
        CWorkoutLock lock;
        locked = true;
    });
    for (auto end = realTime(3); !locked && std::chrono::steady_clock::now() < end;) std::this_thread::yield();
    const bool lockFree = locked;
    // A reader lets the beep's line through.
    const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    gui.join();
    Settle();
    unsetenv("VELMORA_SOUND_LOG");
    if (reader >= 0) close(reader);
    EXPECT_TRUE(lockFree) << "the program thread held the record's lock across its beep";
    Stop(program, WorkoutSave::No, MachineStop::No);
    PlatformSound_EndRecording();
}

TEST_F(ProfileProgramTest, TimesSpreadOverTheChosenTime) {
    std::vector<std::vector<double>> rows;
    for (int level : {1, 2})
        for (int i = 0; i < 7; ++i) rows.push_back({(double)level, -1, 3.0, 1.0, 3.0});
    AddProgram("VelmoraPrograms.db", 61, "Spread", rows);
    TestProfile program(L"Spread");
    Start(program, SetupWorkout(1800, 1));
    EXPECT_EQ(program._mode, 3);
    StoredProgram p = program.Program();
    for (int level : {1, 2}) {
        ASSERT_EQ(p.Level(level).size(), 7u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.Level(level)[i].change_time, 257);
        EXPECT_EQ(p.Level(level)[6].change_time, 258);
    }
    EXPECT_EQ(Record()._runTarget, 257);
    EXPECT_EQ(Record()._workoutTime, 1800 - 257);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

// The factory programs whose set-up page asks for a workout time: the
// warm-up and the workout together last that time, at any level.
TEST_F(ProfileProgramTest, FactoryTimedProgramsLastTheChosenTime) {
    struct Case {
        int machine;
        const wchar_t* name;
        int level;
    } cases[] = {{0, L"Intervals Treadmill", 1},
                 {2, L"Intervals", 20},
                 {3, L"Intervals", 7},
                 {0, L"Fat Burn Treadmill", 20},
                 {1, L"Fat Burn", 1}};
    for (const Case& c : cases)
        for (int minutes : {5, 40}) {
            SCOPED_TRACE(plat::ToUtf8(c.name) + " level " + std::to_string(c.level) + ", " + std::to_string(minutes) +
                         " minutes");
            UseMachine(c.machine);
            if (c.machine != 0) Control("cadence 70");  // pedalled, so the workout does not pause
            TestProfile program(c.name);
            const int seconds = minutes * 60;
            Start(program, SetupWorkout(seconds, c.level));
            EXPECT_EQ(program._mode, 3);
            EXPECT_EQ(Record()._warmupTime + Record()._workoutTime, seconds);
            Ticks(seconds - 1);
            EXPECT_NE(Record()._state, PROGRAM_STATE_COOLDOWN);
            Ticks(1);
            EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
            Stop(program, WorkoutSave::No, MachineStop::No);
        }
}

TEST_F(ProfileProgramTest, KilometreModeCommandsMph) {
    _systemSettings.SetUnits(Units::Metric);
    AddProgram("VelmoraPrograms.db", 62, "Km", Steps(1, {60, 60}));
    ProgramProfile program(L"Km");
    Start(program, SetupWorkout(1800, 1));
    bool commanded = false;
    for (const Command& c : Commands())
        if (c.what == "speed") {
            commanded = true;
            EXPECT_DOUBLE_EQ(c.value, 6.0);
            EXPECT_EQ(c.arg, 1);
        }
    EXPECT_TRUE(commanded);
    auto speeds = Of(WM_PROGRAM_SPEED_CHANGED);
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back().wParam, 97u);  // 966 hundredths of a km/h
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ProfileProgramTest, LevelChangesStayWithinTheStoredLevels) {
    auto rows = Steps(1, {60, 60});
    auto more = Steps(2, {60, 60});
    rows.insert(rows.end(), more.begin(), more.end());
    AddProgram("VelmoraPrograms.db", 63, "Two", rows);
    TestProfile program(L"Two");
    Start(program, SetupWorkout(1800, 1));
    struct Case {
        WPARAM asked;
        int level;
    } cases[] = {{0, 1}, {2, 2}, {99, 2}, {1, 1}};
    for (const Case& c : cases) {
        Post(program, WM_PROGRAM_SET_LEVEL, c.asked);
        EXPECT_EQ(program._levelIndex, c.level) << c.asked;
        EXPECT_EQ(Record()._programLevel, c.level);
    }
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ProfileProgramTest, InductionBrakeScalesTheLevel) {
    UseMachine(2, 4);
    Control("cadence 70");
    AddProgram("VelmoraPrograms.db", 64, "Ten", {{1, 60, -1, -1, 10}, {1, 60, -1, -1, 12}});
    ProgramProfile program(L"Ten");
    Start(program, SetupWorkout(1800, 1));
    bool commanded = false;
    for (const Command& c : Commands())
        if (c.what == "level") {
            commanded = true;
            EXPECT_EQ(c.value, 14);
        }
    EXPECT_TRUE(commanded);
    EXPECT_EQ(Record()._nextLevel, 17);  // 12 on the 30-level scale
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ProfileProgramTest, Burst8CoolsDownWithItsOwnInterval) {
    std::vector<ProfileData> rows{{1, 2, 3}};
    std::vector<ProfileMarker> marks;
    ProgramProfile program(L"Burst 8");
    EXPECT_TRUE(program.GetProfile(&rows, &marks));  // never started: nothing touched
    EXPECT_EQ(rows.size(), 1u);

    Start(program, SetupWorkout(1800, 10));
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_BURST8);
    EXPECT_EQ(Record()._cooldownTime, 180);
    EXPECT_EQ(Record()._workoutTime, 1050 - 180);
    ASSERT_TRUE(program.GetProfile(&rows, &marks));
    EXPECT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows.back().position, 1050 + 180);
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_EQ(marks.front().position, 180);
    EXPECT_EQ(marks.back().position, 1020);

    Ticks(1049);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    Ticks(1);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    EXPECT_EQ(Record()._segment, 16);
    EXPECT_EQ(Record()._runTarget, 180);
    Post(program, WM_PROGRAM_START_COOLDOWN);
    EXPECT_EQ(Record()._runTarget, 180);
    EXPECT_EQ(TicksUntilFinish(200), 180);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ProfileProgramTest, DistanceProgramStartsInTheWorkout) {
    TestProfile program(L"5K");
    Start(program, SetupWorkout(1800, 1, 4.0));
    EXPECT_EQ(program._mode, 0);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    Ticks(20);
    EXPECT_GT(Record()._workoutTime, 0);
    EXPECT_GT(Record()._remainingTime, 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

// The level a set-up page chooses is the program level of the block: the
// list of that level runs, whatever the start level holds.
class ProfileLevelCorrections : public ProfileProgramTest {
protected:
    // The first speed the machine was given, in mph.
    double FirstSpeed() {
        for (const Command& c : Commands())
            if (c.what == "speed") return c.value;
        return -1;
    }
};

TEST_F(ProfileLevelCorrections, TheProgramLevelPicksTheList) {
    struct Case {
        int programLevel;
        int list;
    } cases[] = {{1, 1}, {8, 8}, {20, 20}, {35, 20}, {-4, 0}};  // a damaged settings row is held to 0-20
    TestProfile program(L"Intervals Treadmill");
    const StoredProgram stored = program.Program();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programLevel);
        // The list differs from list 0 (what a start level of 0 would pick) in its first speed.
        if (c.list > 1) {
            ASSERT_NE(stored.Level(c.list)[0].speed, stored.Level(0)[0].speed);
        }
        ClearCommands();
        WorkoutSettings settings = SetupWorkout(1800, c.programLevel);
        ASSERT_EQ(settings._startLevel, 0);
        Start(program, settings);
        EXPECT_EQ(program._levelIndex, c.list);
        EXPECT_EQ(Record()._programLevel, c.list);
        EXPECT_NEAR(FirstSpeed(), stored.Level(c.list)[0].speed, 0.005);
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

// A program without intervals is not started: the window is told at once,
// no thread runs and no empty workout is saved.
class ProfileStartCorrections : public ProfileProgramTest {
protected:
    long long SavedWorkouts() { return QueryInt(UserDb(), "SELECT count(*) FROM workout"); }
};

TEST_F(ProfileStartCorrections, AProgramWithoutIntervalsIsNotStarted) {
    RunSql(Db("VelmoraPrograms.db"), "INSERT INTO workout (id, workout_name) VALUES (65, 'Hollow');");
    const long long saved = SavedWorkouts();
    for (const wchar_t* name : {L"Hollow", L"No Such Program"}) {
        SCOPED_TRACE(plat::ToUtf8(name));
        ClearReports();
        ProgramProfile program(name);
        Start(program, SetupWorkout(1800, 5));
        Ticks(3);
        EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
        EXPECT_EQ(Count(WM_PROGRAM_DATA), 0);
        // The console answers the finish as any other: stop, save.
        Stop(program, WorkoutSave::Yes, MachineStop::Yes);
        EXPECT_EQ(SavedWorkouts(), saved);
    }

    // Switched to in the middle of a workout, it ends that workout at once,
    // and what was done so far is saved.
    CTestManual manual;
    Start(manual, Workout(1800));
    Ticks(20);
    Stop(manual, WorkoutSave::No, MachineStop::No);
    ClearReports();
    ProgramProfile hollow(L"Hollow");
    Start(hollow, SetupWorkout(1800, 5), true);
    EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
    Stop(hollow, WorkoutSave::Yes, MachineStop::Yes);
    EXPECT_EQ(SavedWorkouts(), saved + 1);
    EXPECT_GE(QueryInt(UserDb(), "SELECT max(seconds) FROM workout"), 20);

    // A programs database that cannot be read runs nothing either.
    RunSql(Db("VelmoraPrograms.db"), "DROP TABLE interval;");
    ClearReports();
    ProgramProfile unreadable(L"Intervals Treadmill");
    Start(unreadable, SetupWorkout(1800, 5));
    EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 0);
    Stop(unreadable, WorkoutSave::Yes, MachineStop::Yes);
    EXPECT_EQ(SavedWorkouts(), saved + 1);
}

}  // namespace
}  // namespace programtest
