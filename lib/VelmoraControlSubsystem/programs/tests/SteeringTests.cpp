// What the programs command and report: cool-down, pause, volume, stop,
// resumed start, the manual program's steering and the setters.
#include "ProgramFixture.h"
#include "audio/Sound.h"
#include "audio/SoundTest.h"
#include "core/Debug.h"
#include "testsupport/SettingsFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <type_traits>

#include <unistd.h>

using settingstest::QueryInt;

namespace programtest {
namespace {

// A manual program whose thread can be held inside a message, as one stuck
// in a call that waits on a drive: kHold, or a message of the program's own
// chosen by HoldOn, held before the program handles it.
class CHeldManual : public CTestManual {
public:
    static constexpr UINT kHold = 0x8000 + 77;  // an application message nothing else handles
    CHeldManual()
        : _release(CreateEventW(nullptr, TRUE, FALSE, nullptr)), _held(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CHeldManual() {
        if (_keepHeld) return;  // the program's own destructor stops it
        Release();
        StopAndWait(WorkoutSave::No, MachineStop::No);
        CloseHandle(_release);
        CloseHandle(_held);
    }
    void HoldOn(UINT message) { _holdOn = message; }
    // Held with the workout record's lock taken, as a thread stuck in a call
    // inside the record's lock would be.
    void HoldWithTheRecord() { _holdRecord = true; }
    // The thread stays held through the destruction (a process about to end).
    void KeepHeld() { _keepHeld = true; }
    void Release() { SetEvent(_release); }
    bool Held(DWORD ms) { return WaitForSingleObject(_held, ms) == WAIT_OBJECT_0; }

protected:
    int TranslateMessage(MSG* msg) override {
        if (msg->message == kHold || msg->message == _holdOn) {
            if (_holdRecord) CWorkout::Lock();
            SetEvent(_held);
            WaitForSingleObject(_release, INFINITE);
            if (_holdRecord) CWorkout::Unlock();
        }
        return CTestManual::TranslateMessage(msg);
    }

private:
    HANDLE _release, _held;
    std::atomic<UINT> _holdOn{kHold};
    bool _keepHeld = false;
    std::atomic<bool> _holdRecord{false};
};

class SteeringTest : public ProgramTest {
protected:
    // The program thread held inside `message` during a workout at 6 mph.
    void StartHeld(CHeldManual& program, UINT message, WPARAM wParam = 0) {
        Start(program, Workout(1200, 6.0));
        Ticks(30);
        program.HoldOn(message);
        Post(program, message, wParam);
        Settle();
        ASSERT_TRUE(program.Held(0));
        ClearCommands();
    }
    // StopAndWait (save, rest) on a caller thread of its own, the clock
    // standing until the caller has brought the machine to rest (or ten
    // seconds of real time passed), then moved on until the caller returns.
    // A caller that waits without a bound is let go after ten seconds by
    // releasing the program. False when it did not return in time.
    bool StopFromAnotherThread(CHeldManual& program) {
        std::atomic<bool> returned{false};
        std::thread caller([&] {
            program.StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
            returned = true;
        });
        const auto restDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (CommandsOf("speed").empty() && !returned && std::chrono::steady_clock::now() < restDeadline)
            std::this_thread::yield();
        restBeforeTheBound = CommandsOf("speed");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!returned && std::chrono::steady_clock::now() < deadline) {
            PlatformClock_Advance(100);
            std::this_thread::yield();
        }
        const bool inTime = returned;
        if (!inTime) program.Release();
        while (!returned) {
            PlatformClock_Advance(100);
            std::this_thread::yield();
        }
        caller.join();
        return inTime;
    }
    // WaitUntilEnded while a helper moves the clock (the stop's second for the Vandero box).
    static void WaitUntilEndedOnTheClock(IProgram& program) {
        std::atomic<bool> ended{false};
        std::thread mover([&ended] {
            while (!ended) {
                PlatformClock_Advance(100);
                std::this_thread::yield();
            }
        });
        program.WaitUntilEnded();
        ended = true;
        mover.join();
    }
    // The speed commands given before the clock moved past the stop's bound.
    std::vector<Command> restBeforeTheBound;
    std::vector<Command> CommandsOf(const std::string& what) {
        std::vector<Command> out;
        for (const Command& c : Commands())
            if (c.what == what) out.push_back(c);
        return out;
    }
    long long SavedWorkouts() { return QueryInt(UserDb(), "SELECT count(*) FROM workout"); }
};

TEST_F(SteeringTest, TreadmillCooldownSpeed) {
    struct Case {
        const char* name;
        int units, model;
        double speed, cooldown;
        WPARAM reported;
    } cases[] = {
        {"10.0 mph: 4.0 at most", 1, 0, 10.0, 4.0, 40},
        {"5.0 mph: 3.0", 1, 0, 5.0, 3.0, 30},
        {"0.5 mph: 0.3 on a model going that slow", 1, 3, 0.5, 0.3, 3},
        {"0.5 mph: raised to the model's 0.5", 1, 0, 0.5, 0.5, 5},
        {"12.0 km/h: 7.2 is above 4 mph", 0, 0, 12.0, 6.437376, 64},
        {"6.0 km/h: 3.6 is below the ceiling", 0, 0, 6.0, 3.6, 36},
        {"1.0 km/h: raised to the model's 0.8", 0, 0, 1.0, 0.8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        UseMachine(0, c.model);
        _systemSettings.SetUnits(UnitsFromStored(c.units));
        _systemSettings.SetBeeper(true);
        PlatformSound_BeginRecording();
        CTestManual program;
        Start(program, Workout(1200, c.speed, 3.0));
        Ticks(10);
        ClearCommands();
        Post(program, WM_PROGRAM_START_COOLDOWN);
        EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
        EXPECT_DOUBLE_EQ(program._speed, c.cooldown);
        auto speeds = CommandsOf("speed");
        ASSERT_EQ(speeds.size(), 1u);
        EXPECT_DOUBLE_EQ(speeds[0].value, c.cooldown);
        EXPECT_EQ(speeds[0].arg, c.units);
        auto inclines = CommandsOf("incline");
        ASSERT_EQ(inclines.size(), 1u);
        EXPECT_EQ(inclines[0].value, 0.0);
        auto speedReports = Of(WM_PROGRAM_SPEED_CHANGED);
        EXPECT_EQ(speedReports.back().wParam, c.reported);
        auto inclineReports = Of(WM_PROGRAM_INCLINE_CHANGED);
        ASSERT_EQ(inclineReports.size(), 1u);
        EXPECT_EQ(inclineReports[0].wParam, 0u);
        EXPECT_EQ(inclineReports[0].lParam, 1);
        auto sounds = PlatformSound_Recorded();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].hostPath, root.HostPath("Nand Flash/sounds/beep.wav"));
        EXPECT_TRUE(sounds[0].flags & SND_ASYNC);
        EXPECT_EQ(Record()._cooldownIncluded, 1);
        EXPECT_EQ(Record()._segment, 2);
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(SteeringTest, BrakeMachineCooldownGoesToLevelOne) {
    for (int type : {2, 3}) {
        SCOPED_TRACE(type == 2 ? "bike" : "climbing trainer");
        ClearReports();
        UseMachine(type, 0);
        ASSERT_EQ(Control("cadence 60"), "ok");
        _systemSettings.SetBeeper(true);
        PlatformSound_BeginRecording();
        CTestManual program;
        Start(program, Workout(1200, 0.0, 5.0, 9));
        Ticks(3);
        ClearCommands();
        ClearReports();
        Post(program, WM_PROGRAM_START_COOLDOWN);
        auto levels = CommandsOf("level");
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].value, 1);
        EXPECT_EQ(program._level, 1);
        EXPECT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED).at(0).wParam, 10u);
        EXPECT_EQ(CommandsOf("vertan-incline").size(), type == 3 ? 1u : 0u);
        EXPECT_EQ(Count(WM_PROGRAM_SPEED_CHANGED), type == 3 ? 1 : 0);
        EXPECT_TRUE(CommandsOf("speed").empty());
        EXPECT_TRUE(PlatformSound_Recorded().empty());  // only a treadmill beeps here
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(SteeringTest, PauseRestsTheMachineAndResumeGivesBackSpeedOrLevel) {
    struct Case {
        const char* name;
        int type, model;
        const char* restCommand;
        double restValue;
        double resumeValue;
    } cases[] = {
        {"treadmill", 0, 0, "speed", 0.0, 4.5},
        {"bike, eddy-current brake", 2, 0, "level", 1, 6},
        {"bike, induction brake", 2, 4, "level", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseMachine(c.type, c.model);
        ASSERT_EQ(Control("cadence 60"), "ok");
        CTestManual program;
        Start(program, Workout(1200, 4.5, 2.0, 6));
        Ticks(3);
        ClearCommands();
        Post(program, WM_PROGRAM_PAUSE);
        ASSERT_EQ(Commands().size(), 1u);
        EXPECT_EQ(Commands()[0].what, c.restCommand);
        EXPECT_EQ(Commands()[0].value, c.restValue);
        ClearCommands();
        Post(program, WM_PROGRAM_RESUME);
        ASSERT_EQ(Commands().size(), 1u);  // the incline is not commanded again
        EXPECT_EQ(Commands()[0].what, c.restCommand);
        EXPECT_EQ(Commands()[0].value, c.resumeValue);
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(SteeringTest, VolumeSteps) {
    const struct {
        int step, hardware;
    } cases[] = {{0, 0}, {13, 65}, {14, 67}, {19, 77}, {20, 100}};
    CTestManual program;
    Start(program, Workout(1200));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Post(program, WM_PROGRAM_SET_VOLUME, (WPARAM)c.step);
        EXPECT_EQ(SimStatus("volume"), std::to_string(c.hardware));
        EXPECT_EQ(_systemSettings.GetAVVolume(), 5 * c.step);
    }
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(SteeringTest, StopRestsTheMachineCountsAndSaves) {
    struct Case {
        const char* name;
        bool save, rest, club;
        int user;
        bool cooldown;
        bool saved;
    } cases[] = {
        {"save and rest", true, true, false, 1, false, true},
        {"save without rest: nothing commanded or counted", true, false, false, 2, false, true},
        {"rest without save", false, true, false, 1, false, false},
        {"club mode is not saved", true, true, true, 1, false, false},
        {"the guest is not saved", true, true, false, 0, false, false},
        {"counted time is the cool-down's, the phase of the stop", true, true, false, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSqlOnUserDb("DELETE FROM workout_interval; DELETE FROM workout;");
        _systemSettings.SetIsInClub(c.club);
        _systemSettings.SetCurrentUser(c.user);
        _systemSettings.SetAccumulatedDistance(10.0);
        _systemSettings.SetAccumulatedTime(1000);
        CTestManual program;
        Start(program, Workout(1200, 6.0));
        Ticks(120);
        if (c.cooldown) {
            Post(program, WM_PROGRAM_START_COOLDOWN);
            Ticks(7);
        }
        ClearCommands();
        const double miles = Record()._totals._miles;
        Stop(program, c.save ? WorkoutSave::Yes : WorkoutSave::No, c.rest ? MachineStop::Yes : MachineStop::No);
        EXPECT_EQ(SavedWorkouts(), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(QueryInt(UserDb(), "SELECT user_id FROM workout"), c.user);
        }
        if (c.rest) {
            auto speeds = CommandsOf("speed");
            ASSERT_EQ(speeds.size(), 1u);
            EXPECT_EQ(speeds[0].value, 0.0);
            auto levels = CommandsOf("level");
            ASSERT_EQ(levels.size(), 1u);
            EXPECT_EQ(levels[0].value, 1);
            // The distance as the result shows it, in hundredths of its unit.
            EXPECT_NEAR(_systemSettings.GetAccumulatedDistance(), 10.0 + miles, 0.005 * kKmPerMile);
            EXPECT_EQ(_systemSettings.GetAccumulatedTime(), 1000 + (c.cooldown ? 7 : 120));
        } else {
            EXPECT_TRUE(Commands().empty());
            EXPECT_EQ(_systemSettings.GetAccumulatedDistance(), 10.0);
            EXPECT_EQ(_systemSettings.GetAccumulatedTime(), 1000);
        }
    }
}

TEST_F(SteeringTest, StopAndWaitEndsTheStopBeforeItReturns) {
    CTestManual program;
    WorkoutSettings settings = Workout(1200);
    program.Start(machine.get(), &settings, window, false);
    // At once: the thread may not have begun its loop yet.
    program.StopAndWait(WorkoutSave::Yes, MachineStop::No);
    EXPECT_EQ(SavedWorkouts(), 1);
    EXPECT_EQ(program.Received().back().message, (UINT)WM_PROGRAM_STOP);

    // After ticks, with the machine at rest: the stop's second runs on the
    // clock, moved by another thread while this one waits.
    Start(program, Workout(1200));
    Ticks(10);
    // The clock is moved by a thread outside the layer's, which can settle.
    std::atomic<bool> stopped{false};
    std::thread mover([&stopped] {
        while (!stopped) {
            PlatformClock_Settle(kSettleMs);
            PlatformClock_Advance(100);
        }
    });
    program.StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    stopped = true;
    mover.join();
    EXPECT_EQ(SavedWorkouts(), 2);
    EXPECT_EQ(program.Received().back().message, (UINT)WM_PROGRAM_STOP);
}

// The GUI thread's stop of a program whose thread is stuck: the machine is
// brought to rest before the wait (the clock stands still until then, so
// the bound cannot pass first), the wait ends at its bound with a line, and
// the workout is saved by the caller; the thread, once it moves again, ends
// without saving it a second time or handling anything more.
TEST_F(SteeringTest, StopAndWaitLeavesAStuckThreadBehindWithTheWorkoutSavedOnce) {
    CHeldManual program;
    StartHeld(program, CHeldManual::kHold);
    PlatformDebug_BeginCapture();
    const bool inTime = StopFromAnotherThread(program);
    const std::wstring said = PlatformDebug_EndCapture();
    EXPECT_TRUE(inTime) << "StopAndWait waited for the stuck program thread without a bound";
    EXPECT_NE(said.find(L"left behind"), std::wstring::npos);
    ASSERT_FALSE(restBeforeTheBound.empty()) << "the machine was not brought to rest before the wait";
    EXPECT_EQ(restBeforeTheBound.front().value, 0.0);
    EXPECT_EQ(SavedWorkouts(), 1);

    program.Release();
    program.WaitUntilEnded();
    EXPECT_EQ(SavedWorkouts(), 1);
    EXPECT_EQ(program.Received().back().message, CHeldManual::kHold);
}

// The thread left behind moves on: the message it was stuck in finishes and
// commands the belt, as a speed step after a beep that blocked would. The
// machine obeys only the program in charge: the belt stays at rest, and the
// board's notes say what was dropped.
TEST_F(SteeringTest, AThreadLeftBehindNeverMovesTheMachineAgain) {
    CHeldManual program;
    StartHeld(program, WM_PROGRAM_SET_SPEED, 80);
    EXPECT_TRUE(StopFromAnotherThread(program));
    program.Release();
    program.WaitUntilEnded();
    ASSERT_EQ(program.Received().back().message, (UINT)WM_PROGRAM_SET_SPEED);
    auto speeds = CommandsOf("speed");
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back().value, 8.0) << "the released message commanded the belt";
    // Long enough for 6 mph to run down and for 8 mph to be reached.
    PlatformClock_AdvanceBy(15000, 100);
    EXPECT_EQ(SimStatus("belt_rpm"), "0");
    EXPECT_NE(Control("notes").find("speed dropped"), std::string::npos) << Control("notes");
}

// A thread stuck while it holds the workout record's lock: the caller does
// not wait on it past the bound, and the thread, once it moves again,
// finishes and saves the workout itself, once.
TEST_F(SteeringTest, AThreadStuckWithTheRecordFinishesTheWorkoutItselfOnceLetGo) {
    CHeldManual program;
    program.HoldWithTheRecord();
    StartHeld(program, CHeldManual::kHold);
    EXPECT_TRUE(StopFromAnotherThread(program)) << "the stop waited on the record's lock";
    ASSERT_FALSE(restBeforeTheBound.empty());
    EXPECT_EQ(SavedWorkouts(), 0);
    program.Release();
    WaitUntilEndedOnTheClock(program);
    EXPECT_EQ(SavedWorkouts(), 1);
    EXPECT_EQ(program.Received().back().message, (UINT)WM_PROGRAM_STOP);
}

// A program destroyed while its thread is stuck (the console ending) waits
// for it as long as a stop does, no longer. In a child process of its own,
// which ends at once after the destructor: the held thread never runs again.
TEST_F(SteeringTest, DestroyingAProgramWhoseThreadIsStuckWaitsWithTheStopsBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::fprintf(stderr, "the destructor waited without a bound\n");
                _exit(2);
            }).detach();
            auto* program = new CHeldManual;
            StartHeld(*program, CHeldManual::kHold);
            program->KeepHeld();
            std::atomic<bool> destroyed{false};
            std::thread mover([&destroyed] {
                while (!destroyed) {
                    PlatformClock_Advance(100);
                    std::this_thread::yield();
                }
            });
            delete program;
            destroyed = true;
            mover.join();
            std::error_code ec;
            std::filesystem::remove_all(root.Path(), ec);  // the child's own device root
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SteeringTest, StartCopiesTheParametersAndPreparesTheRecord) {
    _systemSettings.SetCoolDownTime(240);
    CTestManual program;
    program._settings._targetHRPercent = 55;
    WorkoutSettings settings = Workout(900, 3.5, 1.5, 6);
    settings._weight = 200;
    settings._age = 50;
    settings._programLevel = 3;
    settings._goal = 250.9;
    settings._targetHRPercent = 80;  // not the control library's: not copied
    Start(program, settings);
    EXPECT_EQ(program._settings._time, 900);
    EXPECT_EQ(program._settings._startSpeed, 3.5);
    EXPECT_EQ(program._settings._targetHRPercent, 55);
    const CWorkout& w = Record();
    EXPECT_EQ(w._goal, 250);
    EXPECT_EQ(w._age, 50);
    EXPECT_EQ(w._weight, 200.0);
    EXPECT_EQ(w._maxHeartRate, 170);
    EXPECT_EQ(w._targetHeartRate, 140);
    EXPECT_EQ(w._programLevel, 3);
    EXPECT_EQ(w._currentLevel, 6);
    EXPECT_EQ(w._cooldownTime, 0);  // the manual program's timed workout: the request ends it
    EXPECT_EQ(w._workoutTime, 900);
    EXPECT_EQ(w._runTarget, 900);
    EXPECT_EQ(w._segment, 1);
    EXPECT_EQ(w._nextLevel, -1);
    EXPECT_EQ(w._programType, PROGRAM_TYPE_MANUAL);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(SteeringTest, ResumedStartKeepsTheRecordAndCommandsNothing) {
    ASSERT_EQ(Control("grips on"), "ok");
    CTestManual program;
    Start(program, Workout(1800, 4.0));
    Ticks(600);
    ASSERT_EQ(Count(WM_PROGRAM_HEART_RATE_NOTICE), 1);
    const double miles = Record()._totals._miles;
    const size_t intervals = Record()._intervals.size();
    Stop(program, WorkoutSave::No, MachineStop::No);

    ClearCommands();
    ClearReports();
    Start(program, Workout(1800, 9.0), true);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    EXPECT_EQ(Record()._phaseTime, 600);
    EXPECT_EQ(Record()._remainingTime, 1200);
    EXPECT_EQ(Record()._totals._seconds, 600);
    EXPECT_EQ(Record()._totals._miles, miles);
    EXPECT_EQ(Record()._intervals.size(), intervals + 1);
    EXPECT_NEAR(program._speed, machine->GetMPH(), 1e-9);  // taken from the belt, not the settings
    EXPECT_EQ(Count(WM_PROGRAM_SPEED_CHANGED), 0);
    Ticks(1200);
    EXPECT_EQ(Count(WM_WORKOUT_FINISH), 1);
    EXPECT_EQ(Count(WM_PROGRAM_HEART_RATE_NOTICE), 0);  // the workout had one already
    Stop(program, WorkoutSave::No, MachineStop::No);

    // A fresh start begins a new record, with a notice of its own.
    Start(program, Workout(1800, 4.0));
    Ticks(1);
    EXPECT_EQ(Count(WM_PROGRAM_HEART_RATE_NOTICE), 1);
    EXPECT_EQ(Record()._phaseTime, 1);
    EXPECT_EQ(Record()._totals._seconds, 1);
    EXPECT_EQ(Record()._intervals.size(), 1u);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(SteeringTest, ManualSteeringByMachine) {
    struct Case {
        const char* name;
        int type;
        UINT message;
        WPARAM wParam;
        const char* command;  // what the program told the machine first (the brake's incline call sets its level in turn)
        double commandValue;
        bool newInterval;
        double speed, incline;
        int level;
    } cases[] = {
        {"treadmill: level changes nothing", 0, WM_PROGRAM_SET_LEVEL, 8, nullptr, 0, false, 3.0, 2.0, 0},
        {"treadmill: incline 7.5", 0, WM_PROGRAM_SET_INCLINE, 75, "incline", 7.5, true, 3.0, 7.5, 0},
        {"treadmill: speed 5.5", 0, WM_PROGRAM_SET_SPEED, 55, "speed", 5.5, true, 5.5, 2.0, 0},
        {"bike: level 8", 2, WM_PROGRAM_SET_LEVEL, 8, "level", 8, true, 3.0, 0.0, 8},
        {"bike: incline 75 is level 7", 2, WM_PROGRAM_SET_INCLINE, 75, "incline", 7.5, true, 3.0, 0.0, 7},
        {"climbing trainer: speed 45 is its incline", 3, WM_PROGRAM_SET_SPEED, 45, "vertan-incline", 4.5, true, 3.0, 4.5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseMachine(c.type, 0);
        ASSERT_EQ(Control("cadence 60"), "ok");
        CTestManual program;
        Start(program, Workout(1200, 3.0, 2.0, 4));
        Ticks(10);
        ClearCommands();
        const size_t intervals = Record()._intervals.size();
        Post(program, c.message, c.wParam);
        auto commands = Commands();
        if (!c.command) {
            EXPECT_TRUE(commands.empty());
        } else {
            ASSERT_FALSE(commands.empty());
            EXPECT_EQ(commands[0].what, c.command);
            EXPECT_DOUBLE_EQ(commands[0].value, c.commandValue);
        }
        EXPECT_EQ(Record()._intervals.size(), intervals + (c.newInterval ? 1 : 0));
        EXPECT_DOUBLE_EQ(program._speed, c.speed);
        EXPECT_DOUBLE_EQ(program._incline, c.incline);
        EXPECT_EQ(program._level, c.level);
        if (c.type != 0) {
            EXPECT_EQ(Record()._currentLevel, c.level);
        }
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(SteeringTest, SettersPostOnlyWhatTheStateAllows) {
    using M = CTestManual::Message;
    CTestManual program;
    program.Pause();  // not running: dropped
    Start(program, Workout(1200, 3.0, 2.0, 7));
    program.Restart();  // not paused: nothing
    program.SetSpeed(3.25);
    program.SetIncline(4.55);
    program.SetResistance(5);
    program.SetLevel(4);
    Settle();
    EXPECT_EQ(program.Received(), (std::vector<M>{{WM_PROGRAM_SET_SPEED, 33},
                                                  {WM_PROGRAM_SET_INCLINE, 46},
                                                  {WM_PROGRAM_SET_INCLINE, 50},
                                                  {WM_PROGRAM_SET_LEVEL, 4}}));
    program.Pause();
    Settle();
    program.Restart();
    Settle();
    auto received = program.Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[received.size() - 2].message, (UINT)WM_PROGRAM_PAUSE);
    EXPECT_EQ(received.back().message, (UINT)WM_PROGRAM_RESUME);
    Stop(program, WorkoutSave::No, MachineStop::No);
    std::vector<ProfileData> data;
    std::vector<ProfileMarker> markers;
    EXPECT_FALSE(program.GetProfile(&data, &markers));
    EXPECT_TRUE(data.empty() && markers.empty());
}

TEST_F(SteeringTest, ResistanceStepsStayWithinTheLevels) {
    using M = CTestManual::Message;
    UseMachine(2, 0);
    ASSERT_EQ(Control("cadence 60"), "ok");
    struct Case {
        int level;
        std::vector<M> up, down;  // posted by IncResistance, by DecResistance
    } cases[] = {
        {7, {{WM_PROGRAM_SET_INCLINE, 80}}, {{WM_PROGRAM_SET_INCLINE, 60}}},
        {1, {{WM_PROGRAM_SET_INCLINE, 20}}, {}},
        {20, {}, {{WM_PROGRAM_SET_INCLINE, 190}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (bool up : {true, false}) {
            CTestManual program;
            Start(program, Workout(1200, 3.0, 0.0, c.level));
            if (up) program.IncResistance();
            else program.DecResistance();
            Settle();
            EXPECT_EQ(program.Received(), up ? c.up : c.down);
            Stop(program, WorkoutSave::No, MachineStop::No);
        }
    }
    // On the climbing trainer the incline setter drives its second axis.
    UseMachine(3, 0);
    CTestManual vertan;
    Start(vertan, Workout(1200));
    vertan.SetIncline(2.5);
    Settle();
    EXPECT_EQ(vertan.Received(), (std::vector<M>{{WM_PROGRAM_SET_SPEED, 25}}));
    Stop(vertan, WorkoutSave::No, MachineStop::No);
}

// The console holds its programs by their base: destroying one that runs
// stops its thread as its own class does.
class ProgramDestructorCorrections : public ProgramTest {};

TEST_F(ProgramDestructorCorrections, AProgramHeldByItsBaseIsStoppedWhenDestroyed) {
    static_assert(std::has_virtual_destructor_v<IProgram>);
    std::unique_ptr<IProgram> program = std::make_unique<CTestManual>();
    Start(*program, Workout(1200));
    Ticks(2);
    ASSERT_GT(Count(WM_PROGRAM_DATA), 0);
    program.reset();
    ClearReports();
    Ticks(3);
    EXPECT_EQ(Count(WM_PROGRAM_DATA), 0);
}

}  // namespace
}  // namespace programtest
