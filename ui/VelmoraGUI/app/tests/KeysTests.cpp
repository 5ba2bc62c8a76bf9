// The console's keys and the treadmill's safety key, as the main window
// hands them on and acts on them.
#include "CalibrationToucher.h"
#include "RoutingTestSupport.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/PageWnd.h"
#include "playback/DemoPlayer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

using namespace routingtest;
using Access = RoutingTestAccess;

// What a page gets from the keys, in order.
constexpr UINT kKeyMessages[] = {WM_CONSOLE_KEY,        WM_CONSOLE_SPEED_UP,     WM_CONSOLE_SPEED_DOWN,
                                 WM_CONSOLE_INCLINE_UP, WM_CONSOLE_INCLINE_DOWN, WM_CONSOLE_LEVEL_UP,
                                 WM_CONSOLE_LEVEL_DOWN, WM_WORKOUT_BEGIN};

class KeysTest : public RoutingTest {
protected:
    // The key messages the page got, as (message, wParam); lParam must be 0.
    std::vector<std::pair<UINT, WPARAM>> KeyMessagesTo(ConsolePage page) {
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const guitest::Dispatched& d : Log())
            if (d.hwnd == PageWindow(page) &&
                std::find(std::begin(kKeyMessages), std::end(kKeyMessages), d.message) != std::end(kKeyMessages)) {
                EXPECT_EQ(d.lParam, 0);
                got.emplace_back(d.message, d.wParam);
            }
        return got;
    }
    std::vector<std::pair<UINT, WPARAM>> Press(int code, ConsolePage page) {
        ClearLog();
        ConsoleKey(code);
        return KeyMessagesTo(page);
    }
};

using Got = std::vector<std::pair<UINT, WPARAM>>;

struct KeyCase {
    tagMACHINE_TYPE machine;
    bool outOfOrder;
    int code;
    Got got;
};

TEST_F(KeysTest, EachKeyReachesThePageTranslatedForTheMachineWithItsSteeringMessage) {
    CConsoleWnd& console = Start();
    const KeyCase cases[] = {
        {MACHINE_TREADMILL, false, 29, {{WM_CONSOLE_KEY, 29}}},
        {MACHINE_TREADMILL, false, 32, {{WM_CONSOLE_KEY, 32}}},
        {MACHINE_BIKE, false, 29, {{WM_CONSOLE_KEY, 32}}},
        {MACHINE_BIKE, false, 32, {{WM_CONSOLE_KEY, 29}}},
        {MACHINE_ELLIPTICAL, false, 32, {{WM_CONSOLE_KEY, 29}}},
        {MACHINE_TREADMILL, false, 38, {{WM_CONSOLE_KEY, 38}, {WM_CONSOLE_SPEED_UP, 0}}},
        {MACHINE_TREADMILL, false, 30, {{WM_CONSOLE_KEY, 30}, {WM_CONSOLE_SPEED_DOWN, 0}}},
        {MACHINE_TREADMILL, false, 39, {{WM_CONSOLE_KEY, 39}, {WM_CONSOLE_INCLINE_UP, 0}}},
        {MACHINE_TREADMILL, false, 31, {{WM_CONSOLE_KEY, 31}, {WM_CONSOLE_INCLINE_DOWN, 0}}},
        {MACHINE_TREADMILL, false, 40, {{WM_CONSOLE_KEY, 40}, {WM_WORKOUT_BEGIN, 0}}},
        {MACHINE_ELLIPTICAL, false, 38, {{WM_CONSOLE_KEY, 38}, {WM_CONSOLE_LEVEL_UP, 0}}},
        {MACHINE_BIKE, false, 30, {{WM_CONSOLE_KEY, 30}, {WM_CONSOLE_LEVEL_DOWN, 0}}},
        {MACHINE_ELLIPTICAL, false, 39, {{WM_CONSOLE_KEY, 39}}},
        {MACHINE_BIKE, false, 31, {{WM_CONSOLE_KEY, 31}}},
        {MACHINE_VERTAN, false, 39, {{WM_CONSOLE_KEY, 39}, {WM_CONSOLE_SPEED_UP, 0}}},
        {MACHINE_VERTAN, false, 31, {{WM_CONSOLE_KEY, 31}, {WM_CONSOLE_SPEED_DOWN, 0}}},
        {MACHINE_VERTAN, false, 38, {{WM_CONSOLE_KEY, 38}, {WM_CONSOLE_LEVEL_UP, 0}}},
        // Out of order: only the Vertan's second axis still steers.
        {MACHINE_VERTAN, true, 39, {{WM_CONSOLE_KEY, 39}, {WM_CONSOLE_SPEED_UP, 0}}},
        {MACHINE_VERTAN, true, 38, {{WM_CONSOLE_KEY, 38}}},
        {MACHINE_TREADMILL, true, 38, {{WM_CONSOLE_KEY, 38}}},
        {MACHINE_TREADMILL, true, 40, {{WM_CONSOLE_KEY, 40}}},
        // Codes outside the console's keys are dropped.
        {MACHINE_TREADMILL, false, 0, {}},
        {MACHINE_TREADMILL, false, 128, {}},
        {MACHINE_TREADMILL, false, -96, {}},
    };
    for (const KeyCase& c : cases) {
        _systemSettings.SetMachineType(c.machine);
        _systemSettings.SetOutOfOrder(c.outOfOrder);
        console.SwitchScreen(console.Page(kLevelPage), kModeMenu);
        EXPECT_EQ(Press(c.code, kLevelPage), c.got) << c.machine << " " << c.outOfOrder << " " << c.code;
    }
}

TEST_F(KeysTest, APlayingDemoTakesTheFirstKeyWhole) {
    CConsoleWnd& console = Start();
    DemoPlayer::_isVideoPlaying = true;
    const Got got = Press(40, kHomePage);
    DemoPlayer::_isVideoPlaying = false;
    EXPECT_EQ(got, (Got{{WM_CONSOLE_KEY, 0}}));
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
}

TEST_F(KeysTest, TheServiceKeysOpenTheSettingsPageOnlyFromHome) {
    CConsoleWnd& console = Start();
    for (int code : {57, 58}) {
        console.SwitchScreen(console.Page(kLevelPage), kModeMenu);
        ConsoleKey(code);
        EXPECT_EQ(console.CurrentPage(), console.Page(kLevelPage)) << code;
        console.SwitchScreen(console.Page(kHomePage), kModeHome);
        ConsoleKey(code);
        EXPECT_EQ(console.CurrentPage(), console.Page(kSettingsPage)) << code;
        EXPECT_TRUE(console.Page(kSettingsPage)->IsWindowVisible());
        EXPECT_FALSE(console.Page(kHomePage)->IsWindowVisible());
        EXPECT_TRUE(console.SettingsScreen()->OpenedFromServiceKeys());
        EXPECT_EQ(console.Mode(), kModeMenu);
    }
}

TEST_F(KeysTest, WithTheSafetyKeyOutNoKeyReachesAPageButServiceAndCalibrationKeysWork) {
    CConsoleWnd& console = Start();
    Send(WM_HW_STATUS, 0xAA00);
    ASSERT_TRUE(Access::SafetyKeyOut(console));
    for (int code : {38, 40, 29}) EXPECT_EQ(Press(code, kHomePage), Got{}) << code;
    ConsoleKey(57);
    EXPECT_EQ(console.CurrentPage(), console.Page(kSettingsPage));
    BOOL calibrated;
    {
        guitest::CalibrationToucher finger(guitest::RawTargets([](POINT p) { return p; }));
        ConsoleKey(56);
        calibrated = FindWindowW(L"PlatformTouchCalibration", nullptr) == nullptr;
    }
    EXPECT_TRUE(calibrated);
    EXPECT_TRUE(std::filesystem::exists(DeviceRoot().HostPath("Nand Flash/RegCalibrate.dat")));
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(KeysTest, EachCalibrationIsSavedWholeToBothFiles) {
    Start();
    std::filesystem::create_directories(DeviceRoot().HostPath("Nand"));
    const auto calibrate = [&](std::function<POINT(POINT)> rawOf) {
        guitest::CalibrationToucher finger(guitest::RawTargets(rawOf));
        ConsoleKey(56);
    };
    calibrate([](POINT p) { return POINT{p.x + 50, p.y + 50}; });
    const std::string first = FileText(DeviceRoot().HostPath("Nand Flash/RegCalibrate.dat"));
    EXPECT_EQ(first, "734,434 221,146 1247,146 1247,722 221,722");
    calibrate([](POINT p) { return POINT{p.x / 2, p.y / 2}; });
    const std::string second = "342,192 85,48 598,48 598,336 85,336";
    EXPECT_EQ(FileText(DeviceRoot().HostPath("Nand Flash/RegCalibrate.dat")), second);
    EXPECT_EQ(FileText(DeviceRoot().HostPath("Nand/RegCalibrate.dat")), second);
    // A cancelled calibration saves nothing.
    {
        guitest::CalibrationToucher finger({}, 0x60 + 32);
        ConsoleKey(56);
    }
    EXPECT_EQ(FileText(DeviceRoot().HostPath("Nand/RegCalibrate.dat")), second);
}

// The service page's engineering test asks for the calibration by message:
// one that was made is saved, a cancelled one is not.
TEST_F(KeysTest, TheCalibrateMessageSavesAMadeCalibrationAndNotACancelledOne) {
    Start();
    {
        guitest::CalibrationToucher finger(guitest::RawTargets([](POINT p) { return POINT{p.x + 50, p.y + 50}; }));
        Send(WM_CONSOLE_CALIBRATE_TOUCH);
    }
    const std::string path = DeviceRoot().HostPath("Nand Flash/RegCalibrate.dat");
    ASSERT_FALSE(FileText(path).empty());
    std::filesystem::remove(path);
    {
        guitest::CalibrationToucher finger({}, 0x60 + 32);
        Send(WM_CONSOLE_CALIBRATE_TOUCH);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- the stop key and the safety key on the workout page ----

class WorkoutKeysTest : public KeysTest {
protected:
    // A manual workout running on the workout page (the workout road's own
    // begin is the workout page's business), for user 1.
    void RunWorkout(CConsoleWnd& console, bool withInterval) {
        _systemSettings.SetCurrentUser(1);
        console.SwitchScreen(console.Page(kWorkoutPage), kModeWorkout);
        console.Workout().StartProgram(false);
        Advance(3000, 500);
        CWorkoutLock lock;
        if (withInterval && IProgram::_activeWorkout._intervals.empty())
            IProgram::_activeWorkout._intervals.emplace_back();
        if (!withInterval) IProgram::_activeWorkout._intervals.clear();
    }
    int SavedWorkouts() { return std::stoi(consoletest::QueryText(UserDataPath(), "SELECT COUNT(*) FROM workout")); }
};

TEST_F(WorkoutKeysTest, TheStopKeyEndsTheWorkoutWithItsResultOrGoesBackWithoutOne) {
    for (bool withInterval : {true, false}) {
        CConsoleWnd& console = Start();
        console.SwitchScreen(console.Page(kLevelPage), kModeMenu);
        ConsoleKey(37);  // not on the workout page: nothing
        EXPECT_EQ(console.CurrentPage(), console.Page(kLevelPage));
        RunWorkout(console, withInterval);
        WithClockRunning([&] { ConsoleKey(37); });
        EXPECT_TRUE(Access::StartBlocked(console));
        EXPECT_FALSE(console.Page(kWorkoutPage)->IsWindowVisible());
        EXPECT_NE(console.CurrentPage(), console.Page(kWorkoutPage));
        EXPECT_EQ(console.UserScreen()->EntryMode() == 3, withInterval) << withInterval;
        if (withInterval) {
            EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
            EXPECT_EQ(console.Mode(), kModeResult);
        }
        EndConsole();
    }
}

// Another program of the device asks the console to end (the update
// manager, before it installs): the belt comes to rest and a running workout
// is saved as by the stop key, then the loop ends with the code that leaves
// the device on.
TEST_F(WorkoutKeysTest, AnEndRequestSavesTheWorkoutAndBringsTheBeltToRestBeforeTheLoopEnds) {
    for (bool inWorkout : {true, false}) {
        SCOPED_TRACE(inWorkout ? "in a workout" : "on the home page");
        CConsoleWnd& console = Start();
        if (inWorkout) {
            RunWorkout(console, true);
        } else {
            PlatformDevice_Control("board belt 2000");
            Advance(5000, 100);
        }
        ASSERT_NE(SimulatorState("belt_rpm"), "0");
        const int saved = SavedWorkouts();
        ClearLog();
        WithClockRunning([&] { Send(WM_CLOSE); });
        EXPECT_EQ(SavedWorkouts(), saved + (inWorkout ? 1 : 0));
        // The loop ends once the belt stands.
        for (DWORD waited = 0; LogOf(WM_QUIT).empty() && waited < kEndAtRestLimitMs; waited += 100) Advance(100, 100);
        const auto quits = LogOf(WM_QUIT);
        ASSERT_EQ(quits.size(), 1u);
        EXPECT_EQ(quits[0].wParam, (WPARAM)kExitEndedOnRequest);
        EXPECT_EQ(SimulatorState("belt_rpm"), "0");
        EndConsole();
    }
}

// Asked to end on the result page while the belt runs down, the console
// starts nothing again: not the repeat of a stored workout (whose countdown
// would start its program), nor a begin, the countdown's end or a change of
// program. The loop ends with the belt at rest and the machine stays at
// rest; no workout is saved after the one that ended.
TEST_F(WorkoutKeysTest, AfterAnEndRequestNothingStartsTheMachineAgain) {
    const CWorkout* stored = nullptr;
    CUser user;
    WorkoutSettings settings;
    settings._programNumber = PROGRAM_MANUAL;
    settings._time = 1200;
    struct StartPath {
        const char* what;
        std::function<void(CConsoleWnd&)> start;
    } const starts[] = {
        {"a repeat", [&](CConsoleWnd&) { Send(WM_WORKOUT_REPEAT, (WPARAM)stored, (LPARAM)&user); }},
        {"a begin", [&](CConsoleWnd&) { Send(WM_WORKOUT_BEGIN, (WPARAM)&settings); }},
        {"the countdown's end", [&](CConsoleWnd&) { Send(WM_WORKOUT_START_PROGRAM); }},
        {"a change of program",
         [](CConsoleWnd& console) { Access::ChangeProgram(console, PROGRAM_CALORIE_GOAL, 100); }},
    };
    for (const StartPath& start : starts) {
        SCOPED_TRACE(start.what);
        CConsoleWnd& console = Start();
        RunWorkout(console, true);
        // A belt fast enough to take seconds to run down after the program's
        // end, however long that end takes on a busy machine.
        PlatformDevice_Control("board belt 2000");
        for (int step = 0; step < 100 && std::atoi(SimulatorState("belt_rpm").c_str()) < 1900; ++step)
            Advance(100, 100);
        // The program's own end: the result shows, and no stop key blocks a start.
        WithClockRunning([&] { Send(WM_WORKOUT_FINISH, 0); });
        ASSERT_EQ(console.Mode(), kModeResult);
        ASSERT_NE(SimulatorState("belt_rpm"), "0");
        const int saved = SavedWorkouts();
        stored = &console.UserScreen()->History().Result();
        // The clock also moves on its own from here: a program that started
        // after all is stopped by the end with waits of its own on the clock,
        // which must end the test with a failure, not hang it.
        std::atomic<bool> ended{false};
        std::thread clock([&ended] {
            while (!ended) {
                PlatformClock_Advance(20);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        ClearLog();
        Send(WM_CLOSE);
        start.start(console);
        std::string beltAtQuit;
        for (DWORD waited = 0; beltAtQuit.empty() && waited < kEndAtRestLimitMs + 1000; waited += 100) {
            Advance(100, 100);
            if (!LogOf(WM_QUIT).empty()) beltAtQuit = SimulatorState("belt_rpm");
        }
        EXPECT_EQ(beltAtQuit, "0");
        // Past a countdown's three seconds, nothing runs.
        Advance(5000, 100);
        EXPECT_EQ(SimulatorState("belt_rpm"), "0");
        EXPECT_NE(console.CurrentPage(), console.Page(kWorkoutPage));
        EXPECT_EQ(LogOf(WM_QUIT).size(), 1u);
        EndConsole();
        ended = true;
        clock.join();
        EXPECT_EQ(SavedWorkouts(), saved);
    }
}

// Something the console does not stop drives the belt while it waits to end
// (a service tool, say): when the wait runs out, the machine is commanded to
// rest before the loop ends.
TEST_F(WorkoutKeysTest, AnEndRequestWhoseWaitRunsOutLeavesTheMachineCommandedToRest) {
    Start();
    PlatformDevice_Control("board belt 2000");
    Advance(5000, 100);
    ClearLog();
    Send(WM_CLOSE);
    for (DWORD waited = 0; LogOf(WM_QUIT).empty() && waited < kEndAtRestLimitMs + 1000; waited += 100) {
        Advance(100, 100);
        if (LogOf(WM_QUIT).empty()) PlatformDevice_Control("board belt 2000");
    }
    ASSERT_EQ(LogOf(WM_QUIT).size(), 1u);
    ASSERT_NE(SimulatorState("belt_rpm"), "0");
    // The loop has ended: nothing of the console turns any more.
    PlatformClock_Advance(8000);
    EXPECT_EQ(SimulatorState("belt_rpm"), "0");
}

// However the loop ended (a stop signal, the display closed), the main
// window's end stops a workout that still runs, saved, and leaves the belt at
// rest.
TEST_F(WorkoutKeysTest, AConsoleEndedDuringAWorkoutSavesItAndLeavesTheBeltAtRest) {
    CConsoleWnd& console = Start();
    RunWorkout(console, true);
    ASSERT_NE(SimulatorState("belt_rpm"), "0");
    const int saved = SavedWorkouts();
    EndConsole();
    EXPECT_EQ(SavedWorkouts(), saved + 1);
    PlatformClock_Advance(8000);
    EXPECT_EQ(SimulatorState("belt_rpm"), "0");
}

TEST_F(WorkoutKeysTest, TheSafetyKeyOutStopsAndSavesTheWorkoutAndItsReturnShowsTheResult) {
    CConsoleWnd& console = Start();
    RunWorkout(console, true);
    const int saved = SavedWorkouts();
    Send(WM_HW_STATUS, 0x5508);  // not a word of the safety key
    EXPECT_FALSE(Access::SafetyKeyOut(console));
    // The board's status word, read every second, tells of the key; the
    // program's stop gives the Vandero box a second before it saves, and the
    // window waits for it.
    PlatformDevice_Control("safety out");
    RunWithClockHelper(3000, [&] { return Access::SafetyKeyOut(console); });
    EXPECT_TRUE(Access::SafetyKeyOut(console));
    EXPECT_TRUE(Access::StartBlocked(console));
    EXPECT_TRUE(g_safetyKeyOut);
    EXPECT_EQ(SavedWorkouts(), saved + 1);
    EXPECT_EQ(SimulatorState("console_safety_out"), "1");
    for (int page = 0; page < kPageCount; ++page) {
        const bool notice = page != kSettingsPage && page != kRegionSetupPage && page != kFirstBootPage;
        EXPECT_EQ(OverlayShown((ConsolePage)page), notice) << page;
    }
    EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));  // until the key is back
    Send(WM_HW_STATUS, 0x5508);
    EXPECT_TRUE(Access::SafetyKeyOut(console));
    PlatformDevice_Control("safety in");
    Advance(1000, 100);
    EXPECT_FALSE(Access::SafetyKeyOut(console));
    EXPECT_FALSE(g_safetyKeyOut);
    for (int page = 0; page < kPageCount; ++page) EXPECT_FALSE(OverlayShown((ConsolePage)page)) << page;
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    EXPECT_EQ(console.Mode(), kModeResult);
    EXPECT_EQ(console.UserScreen()->EntryMode(), 3);  // the result
    EXPECT_FALSE(console.UserScreen()->History().Result()._intervals.empty());
    EXPECT_TRUE(Access::StartHoldOff(console));
    Advance(8800, 100);
    EXPECT_TRUE(Access::StartHoldOff(console));
    Advance(1300, 100);
    EXPECT_FALSE(Access::StartHoldOff(console));
}

TEST_F(WorkoutKeysTest, TheSafetyKeyBackWithoutARecordedIntervalShowsNoResult) {
    CConsoleWnd& console = Start();
    RunWorkout(console, false);
    WithClockRunning([&] { Send(WM_HW_STATUS, 0xAA00); });
    Send(WM_HW_STATUS, 0xAA08);
    Pump();
    EXPECT_NE(console.UserScreen()->EntryMode(), 3);
    EXPECT_FALSE(console.Page(kWorkoutPage)->IsWindowVisible());
}

TEST_F(WorkoutKeysTest, TheProgramsOwnEndAfterTheSafetyKeyEndedTheWorkoutIsNotActedOn) {
    CConsoleWnd& console = Start();
    RunWorkout(console, true);
    WithClockRunning([&] { Send(WM_HW_STATUS, 0xAA00); });
    const int saved = SavedWorkouts();
    // The program's end of time, posted before the key came out.
    WithClockRunning([&] { Send(WM_WORKOUT_FINISH, 0); });
    EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));  // under the notice until the key is back
    EXPECT_EQ(console.Mode(), kModeWorkout);
    EXPECT_NE(console.UserScreen()->EntryMode(), 3);
    EXPECT_EQ(SavedWorkouts(), saved);
    Send(WM_HW_STATUS, 0xAA08);
    Pump();
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    EXPECT_EQ(console.UserScreen()->EntryMode(), 3);
}

// The GUI thread stuck for longer than the board's watchdog allows while
// the program runs on: the board stops the machine, and the console, once
// its loop turns again, ends the workout as the safety key does (stopped and
// saved) and shows its result, instead of counting the workout on over a
// machine at rest. Every machine's board says so in its status word; the
// safety key was never pulled, so its notice does not show.
TEST_F(WorkoutKeysTest, AWorkoutWhoseMachineTheBoardStoppedEndsOnItsResult) {
    const struct {
        const char* machine;
        tagMACHINE_TYPE type;
    } machines[] = {{"treadmill", MACHINE_TREADMILL}, {"bike", MACHINE_BIKE}};
    for (const auto& m : machines) {
        SCOPED_TRACE(m.machine);
        ASSERT_EQ(PlatformDevice_Control(std::string("machine ") + m.machine + " 0"), "ok");
        CConsoleWnd& console = Start();
        _systemSettings.SetMachineType(m.type);
        ASSERT_EQ(PlatformDevice_Control("watchdog 3000"), "ok");
        RunWorkout(console, true);
        if (m.type == MACHINE_TREADMILL) {
            ASSERT_NE(SimulatorState("belt_rpm"), "0");
        }
        const int saved = SavedWorkouts();
        PlatformClock_AdvanceBy(6000, 100);  // the program ticks; this thread's loop does not turn
        EXPECT_EQ(SimulatorState("console_lost"), "1");
        EXPECT_EQ(SimulatorState("belt_rpm"), "0");
        ASSERT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));

        WithClockRunning([&] { Pump(); });
        EXPECT_EQ(SavedWorkouts(), saved + 1);
        EXPECT_TRUE(Access::StartBlocked(console));
        EXPECT_FALSE(Access::SafetyKeyOut(console));
        EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
        EXPECT_EQ(console.Mode(), kModeResult);
        EXPECT_EQ(console.UserScreen()->EntryMode(), 3);
        ASSERT_NE(g_pageShared._messagePopup, nullptr);
        EXPECT_FALSE(g_pageShared._messagePopup->IsWindowVisible());
        EXPECT_FALSE(OverlayShown(kUserPage));
        Advance(5000, 100);
        EXPECT_EQ(SimulatorState("console_lost"), "0");
        EXPECT_EQ(SimulatorState("belt_rpm"), "0");
        EXPECT_EQ(SavedWorkouts(), saved + 1);
        ASSERT_EQ(PlatformDevice_Control("watchdog off"), "ok");
        EndConsole();
    }
}

// A belt that a console before this one left running (it died during a
// workout): the console that starts stops it, and so does the stop key on
// any page.
TEST_F(KeysTest, AStartingConsoleAndTheStopKeyOnAnyPageBringTheBeltToRest) {
    PlatformDevice_Control("board belt 2000");
    PlatformClock_Advance(5000);
    ASSERT_NE(SimulatorState("belt_rpm"), "0");
    CConsoleWnd& console = Start();
    Advance(8000, 100);
    EXPECT_EQ(SimulatorState("belt_rpm"), "0");
    for (ConsolePage page : {kHomePage, kLevelPage}) {
        console.SwitchScreen(console.Page(page), page == kHomePage ? kModeHome : kModeMenu);
        PlatformDevice_Control("board belt 2000");
        Advance(5000, 100);
        ASSERT_NE(SimulatorState("belt_rpm"), "0") << page;
        ConsoleKey(37);
        Advance(8000, 100);
        EXPECT_EQ(SimulatorState("belt_rpm"), "0") << page;
        EXPECT_EQ(console.CurrentPage(), console.Page(page));
    }
}

TEST_F(KeysTest, OnlyTreadmillsReadTheSafetyKeyAndTheSettingsPageShowsNoNotice) {
    CConsoleWnd& console = Start();
    _systemSettings.SetMachineType(MACHINE_BIKE);
    Send(WM_HW_STATUS, 0xAA00);
    EXPECT_FALSE(Access::SafetyKeyOut(console));
    _systemSettings.SetMachineType(MACHINE_TREADMILL);
    Send(WM_CONSOLE_GOTO_SETTINGS);
    Send(WM_HW_STATUS, 0xAA00);
    EXPECT_TRUE(Access::SafetyKeyOut(console));
    EXPECT_FALSE(OverlayShown(kHomePage));
}

TEST_F(KeysTest, ThePulledSafetyKeyShowsTheNoticeWithinASecondAndItsReturnRemovesIt) {
    CConsoleWnd& console = Start();
    PlatformDevice_Control("safety out");
    Advance(1100, 100);
    EXPECT_TRUE(OverlayShown(kHomePage));
    EXPECT_TRUE(Access::SafetyKeyOut(console));
    PlatformDevice_Control("safety in");
    Advance(1100, 100);
    EXPECT_FALSE(OverlayShown(kHomePage));
    EXPECT_FALSE(Access::SafetyKeyOut(console));
}

}  // namespace
