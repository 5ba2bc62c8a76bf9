// The Vandero link over the simulator's box: what the program sends, what
// it takes from the box, and the rules for a lost link.
#include "ProgramFixture.h"
#include "audio/SoundTest.h"
#include "core/Time.h"

#include <atomic>
#include <thread>

namespace programtest {
namespace {

// A program that also asks the box in the cool-down, as the goal programs do.
class CCooldownVandero : public CTestManual {
protected:
    int TranslateMessage(MSG* msg) override {
        int result = CTestManual::TranslateMessage(msg);
        if (msg->message == WM_TIMER && msg->wParam == _timer && _activeWorkout._state == PROGRAM_STATE_COOLDOWN &&
            _machine->UseVandero())
            UpdateVanderoLevels();
        return result;
    }
};

class VanderoTest : public ProgramTest {
protected:
    // A box with a workout ready, the link found, the machine in Vandero mode.
    void LinkBox() {
        ASSERT_EQ(Control("vandero box on"), "ok");
        ASSERT_EQ(Control("board vandero-link on"), "ok");
        PlatformClock_AdvanceBy(3000, 1000);
        ASSERT_NE(machine->GetVanderoStatus(), 0);
        machine->UseVandero(true);
        _systemSettings.SetVanderoActive(1);
    }
    void Box(const std::string& field, int value) {
        ASSERT_EQ(Control("vandero set " + field + " " + std::to_string(value)), "ok");
    }
    static std::vector<unsigned> WorkoutValue() { return HexWords(SimStatus("vandero_workout_value")); }
    static std::vector<unsigned> StatusBlock() { return HexWords(SimStatus("vandero_status_block")); }
};

TEST_F(VanderoTest, BoxResistanceIsAnOffsetToTheStartLevel) {
    struct Case {
        int box;
        int level;     // after the tick
        bool applied;  // commanded, reported and beeped
    } cases[] = {{5, 8, true}, {19, 20, true}, {0, 3, false}, {21, 3, false}};
    UseMachine(2, 0);  // an eddy-current bike: 20 levels
    ASSERT_EQ(Control("cadence 60"), "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        LinkBox();
        Box("level", c.box);
        ClearReports();
        PlatformSound_BeginRecording();
        CTestManual program;
        Start(program, Workout(1200, 0.0, 0.0, 3));
        ClearCommands();
        Ticks(1);
        EXPECT_EQ(program._level, c.level);
        auto changed = Of(WM_PROGRAM_LEVEL_CHANGED);
        if (c.applied) {
            ASSERT_FALSE(changed.empty());
            EXPECT_EQ(changed.back().wParam, (WPARAM)(c.level * 10));
            ASSERT_FALSE(Commands().empty());
            EXPECT_EQ(Commands().back().what, "level");
            EXPECT_EQ(Commands().back().value, c.level);
            EXPECT_EQ(PlatformSound_Recorded().size(), 1u);
        } else {
            EXPECT_EQ(changed.size(), 1u);  // the start's readout only
            EXPECT_TRUE(Commands().empty());
            EXPECT_TRUE(PlatformSound_Recorded().empty());
        }
        EXPECT_EQ(Count(WM_VANDERO_LOST), 0);  // out of range is ignored, not a lost link
        EXPECT_TRUE(machine->UseVandero());
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(VanderoTest, BoxInclineOnTheTwoMachinesWithAnIncline) {
    // Treadmill: start incline 2.0 plus the box's 1.5 (3 half-percent steps).
    LinkBox();
    Box("incline", 3);
    CTestManual program;
    Start(program, Workout(1200, 3.0, 2.0));
    ClearCommands();
    ClearReports();
    Ticks(1);
    EXPECT_DOUBLE_EQ(program._incline, 3.5);
    ASSERT_EQ(Count(WM_PROGRAM_LEVEL_CHANGED), 1);
    EXPECT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED)[0].wParam, 35u);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].what, "incline");
    EXPECT_DOUBLE_EQ(Commands()[0].value, 3.5);
    Stop(program, WorkoutSave::No, MachineStop::No);

    // Climbing trainer: the box's 2.0 on its ramp's scale, plus the start incline and a half.
    UseMachine(3, 0);
    ASSERT_EQ(Control("cadence 60"), "ok");
    LinkBox();
    Box("incline", 4);
    Box("level", 1);
    CTestManual vertan;
    Start(vertan, Workout(1200, 0.0, 0.0, 2));
    ClearCommands();
    ClearReports();
    Ticks(1);
    EXPECT_DOUBLE_EQ(vertan._incline, 20.5);
    ASSERT_EQ(Count(WM_PROGRAM_SPEED_CHANGED), 1);
    EXPECT_EQ(Of(WM_PROGRAM_SPEED_CHANGED)[0].wParam, 205u);
    bool commanded = false;
    for (const Command& c : Commands()) commanded |= c.what == "vertan-incline" && c.value == 20.5;
    EXPECT_TRUE(commanded);
    EXPECT_EQ(vertan._level, 2);  // resistance 1 is the box's first reading: nothing new
    Stop(vertan, WorkoutSave::No, MachineStop::No);
}

TEST_F(VanderoTest, LostLink) {
    struct Case {
        const char* name;
        int machineType;
        std::vector<std::pair<std::string, int>> before;  // box words before the start
        std::string lose;                                 // a control line after two ticks
    } cases[] = {
        {"treadmill: incline above the model's", 0, {{"incline", 2}}, "vandero set incline 40"},
        {"treadmill: the box goes while its incline is in force", 0, {{"incline", 2}}, "vandero box off"},
        {"bike: the box goes while its resistance is in force", 2, {{"level", 4}}, "vandero box off"},
        {"climbing trainer: incline out of range", 3, {{"incline", 2}, {"level", 1}}, "vandero set incline 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseMachine(c.machineType, 0);
        ASSERT_EQ(Control("cadence 60"), "ok");
        LinkBox();
        for (auto& [field, value] : c.before) Box(field, value);
        ClearReports();
        CTestManual program;
        Start(program, Workout(1200, 3.0, 1.0, 2));
        Ticks(2);
        ASSERT_EQ(Count(WM_VANDERO_LOST), 0);
        const double incline = program._incline;
        const int level = program._level;
        ASSERT_EQ(Control(c.lose), "ok");
        Ticks(3);
        EXPECT_EQ(Count(WM_VANDERO_LOST), 1);
        EXPECT_FALSE(machine->UseVandero());
        // Never taken as a value; the workout goes on without the link.
        EXPECT_EQ(program._incline, incline);
        EXPECT_EQ(program._level, level);
        EXPECT_EQ(Record()._phaseTime, 5);
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(VanderoTest, NothingChangesInTheCooldown) {
    LinkBox();
    _systemSettings.SetCoolDownTime(60);
    CCooldownVandero program;
    Start(program, Workout(-1, 3.0, 1.0));
    Ticks(10);
    Post(program, WM_PROGRAM_START_COOLDOWN);
    ClearCommands();
    ClearReports();
    Box("incline", 6);
    Ticks(3);
    EXPECT_EQ(program._incline, 0.0);  // the cool-down's
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Count(WM_PROGRAM_LEVEL_CHANGED), 0);
    // An incline out of range still means the link is lost.
    Box("incline", 40);
    Ticks(1);
    EXPECT_EQ(Count(WM_VANDERO_LOST), 1);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(VanderoTest, BoxWorkoutTimeAfterTheFirstFiveSeconds) {
    LinkBox();
    Box("time", 1500);
    CTestManual program;
    Start(program, Workout(1200));
    Ticks(5);
    EXPECT_EQ(Record()._workoutTime, 1200);
    Ticks(1);
    EXPECT_EQ(Record()._workoutTime, 1500);
    EXPECT_EQ(Record()._runTarget, 1500);
    EXPECT_EQ(Record()._runRemaining, 1494);
    Ticks(1);
    EXPECT_EQ(Record()._remainingTime, 1493);
    // A box without a workout offers none (0xFFFF): nothing changes.
    Box("state", 0);
    Box("time", 900);
    Ticks(3);
    EXPECT_EQ(Record()._workoutTime, 1500);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(VanderoTest, WorkoutValueEveryOtherTickWordByWord) {
    LinkBox();
    ASSERT_EQ(Control("grips on"), "ok");
    CTestManual program;
    Start(program, Workout(1200, 4.0, 2.5));
    Ticks(41);
    const std::vector<unsigned> odd = WorkoutValue();
    Ticks(1);
    const std::vector<unsigned> v = WorkoutValue();
    ASSERT_EQ(v.size(), 18u);
    EXPECT_NE(v, odd);  // sent on the even tick only; the odd one left the last value
    const CWorkout& w = Record();
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::vector<unsigned> expected = {
        2,
        now.wMinute,
        now.wHour,
        now.wDay,
        now.wMonth,
        now.wYear,
        (unsigned)(int)w._remainingTime,
        (unsigned)(int)(w._totals._miles * 100),
        4 * 0,  // the treadmill's level
        (unsigned)(int)w._totals._rpm,
        (unsigned)(int)(w._totals._watts * 100) & 0xFFFF,
        (unsigned)(int)(w._totals._calories + 0.5),
        (unsigned)w._totals._heartRate,
        180,  // 220 - 40
        5,    // 2.5 % in half-percent steps
        40,
        (unsigned)(w._totals._pacePerMile * 5 / 3),
        1800,  // the box's workout time, taken after 5 seconds
    };
    EXPECT_EQ(v, expected);
    EXPECT_EQ(v[6], 1800u - 42);
    EXPECT_GT(v[7], 0u);
    EXPECT_GT(v[12], 0u);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

// The main window writes the record while a stopping program reports it:
// the value sent is read in one hold of the record's lock, never half from
// one write and half from the next.
TEST_F(VanderoTest, TheWorkoutValueIsReadInOneHoldOfTheRecordsLock) {
    LinkBox();
    CTestManual program;
    Start(program, Workout(1200));
    auto write = [](int k) {
        CWorkoutLock lock;
        CWorkout& w = IProgram::_activeWorkout;
        w._totals._heartRate = k;
        w._maxHeartRate = k;
        w._remainingTime = k;
        w._workoutTime = k;
    };
    // The board shows the last value it took: first one of the writes.
    write(1000);
    program.UpdateVanderoStatus(2);
    Settle();
    std::atomic<bool> done{false};
    std::thread writer([&done, &write] {
        for (int k = 1; !done; k = k % 1000 + 1) write(k);
    });
    int torn = 0;
    for (int i = 0; i < 300; ++i) {
        program.UpdateVanderoStatus(2);
        Settle();  // the board takes it
        const std::vector<unsigned> v = WorkoutValue();
        if (v.size() != 18u) {
            ADD_FAILURE() << "no workout value";
            break;
        }
        torn += !(v[6] == v[12] && v[13] == v[12] && v[17] == v[12]);
    }
    done = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(VanderoTest, StopSendsStatusFourThenAfterASecondTheStatusBlock) {
    LinkBox();
    CTestManual program;
    Start(program, Workout(1200));
    Ticks(30);
    program.Stop(WorkoutSave::No, MachineStop::Yes);
    Settle();  // in the stop's pause
    std::vector<unsigned> v = WorkoutValue();
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v[0], 4u);
    EXPECT_EQ(v[6], 30u);  // the phase's elapsed seconds
    EXPECT_EQ(SimStatus("vandero_status_block"), "-");
    PlatformClock_AdvanceBy(999, 333);
    EXPECT_EQ(SimStatus("vandero_status_block"), "-");
    PlatformClock_AdvanceBy(1, 1);
    program.WaitUntilEnded();
    std::vector<unsigned> block = StatusBlock();
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(block[0], 1u);
}

TEST_F(VanderoTest, NothingIsSentWhileTheLinkIsInactive) {
    LinkBox();
    _systemSettings.SetVanderoActive(0);
    CTestManual program;
    Start(program, Workout(1200));
    Ticks(10);
    Stop(program, WorkoutSave::No, MachineStop::Yes);
    EXPECT_EQ(SimStatus("vandero_workout_value"), "-");
    EXPECT_EQ(SimStatus("vandero_status_block"), "-");
}

TEST_F(VanderoTest, StatusBlockByMachine) {
    struct Case {
        int type, model, units, user;
        std::vector<unsigned> words;  // those that depend on the case: 1 units, 2 kind, 6 incline, 9 max level, 13 user
    } cases[] = {
        {0, 0, 1, 1, {0, 0, 30, 20, 20}},
        {1, 0, 0, 2, {1, 2, 0, 20, 36}},
        {2, 4, 1, 3, {0, 1, 0, 30, 52}},
        {3, 0, 1, 17, {0, 3, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        UseMachine(c.type, c.model);
        _systemSettings.SetUnits(UnitsFromStored(c.units));
        _systemSettings.SetCurrentUser(c.user);
        unsigned char block[32];
        FillVanderoStatusBlock(9, block);
        std::vector<unsigned> w;
        for (int i = 0; i < 16; ++i) w.push_back(block[2 * i] | (block[2 * i + 1] << 8));
        CSystemSettings& s = _systemSettings;
        EXPECT_EQ(w[0], 9u);
        EXPECT_EQ((std::vector<unsigned>{w[1], w[2], w[6], w[9], w[13]}), c.words);
        EXPECT_EQ(w[3], (unsigned)s.GetMaxWorkoutTime() * 60);
        EXPECT_EQ(w[4], 300u);
        EXPECT_EQ(w[5], 0u);
        EXPECT_EQ(w[7], (unsigned)s.GetClubMaxSpeed() / 10);
        EXPECT_EQ(w[8], (unsigned)s.GetClubMinSpeed() / 10);
        EXPECT_EQ(w[10], 1u);
        EXPECT_EQ(w[11], (unsigned)s.GetModelMaxWeight());
        EXPECT_EQ(w[12], (unsigned)s.GetModelMinWeight());
        EXPECT_EQ(w[14], 7u);
        EXPECT_EQ(w[15], 424u);
    }
}

}  // namespace
}  // namespace programtest
