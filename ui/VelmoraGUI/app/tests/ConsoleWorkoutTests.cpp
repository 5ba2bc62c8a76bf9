// The workout road in the main window: the start and its refusals, the
// program object by number and machine, the Vandero box's record, a workout
// run to its end on the in-process simulator, pause, change of program, the
// repeat of a stored workout and the notice of a workout not saved.
#include "ConsoleTestSupport.h"
#include "KVTWifiInterface.h"
#include "app/ConsolePages.h"
#include "app/StartupDatabases.h"
#include "audio/SoundTest.h"
#include "core/Codec.h"
#include "device/Simulator.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "net/Radio.h"
#include "playback/MediaListEntry.h"
#include "programs/ProgramProfile.h"
#include "programs/StoredProgram.h"
#include "records/User.h"
#include "records/UserWorkouts.h"
#include "screens/service/SettingsScreen.h"
#include "screens/user/WorkoutStatsChart.h"
#include "screens/user/WorkoutSummaryPanel.h"
#include "screens/user/WorkoutTexts.h"
#include "screens/workout/screen/WorkoutMessages.h"
#include "settings/Sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct ConsoleWorkoutTestAccess {
    static IProgram* Current(CConsoleWnd& w) { return w._workout._currentProgram; }
    static const WorkoutSettings& Settings(CConsoleWnd& w) { return w._workout._settings; }
    static bool VanderoWorkout(CConsoleWnd& w) { return w._vandero.InWorkout(); }
    static void SetStartBlocked(CConsoleWnd& w, bool blocked) { w._workout._startBlocked = blocked; }
    static void SetHoldOff(CConsoleWnd& w, bool on) { w._safety._holdOff = on; }
    // The program object the test expects, by its id.
    template <ProgramObject Id>
    static IProgram* Object(CConsoleWnd& w) {
        return w._workout._programs.Object(Id);
    }
    static IPodPlayerController& IPod(CConsoleWnd& w) { return w._media.IPod(); }
    // The workout page's change of program in place, as the page asks it of
    // the owner of its settings.
    static void ChangeProgram(CConsoleWnd& w, int number, int value) {
        static_cast<IWorkoutSettingsOwner&>(w).ChangeProgram(number, value);
    }
    static int PageSwitches(CConsoleWnd& w) { return w._pageSwitches; }
    // A program started as the main window starts it, by number; the
    // repeats with `stored` as the workout they run again.
    static IProgram* StartNumber(CConsoleWnd& w, int number, CWorkout* stored) {
        CConsoleWorkout& road = w._workout;
        road._programs.SavedProfile().InitWorkout(stored);
        road._programs.SavedTargetHeartRate().InitWorkout(stored);
        road._programs.SavedWatts().InitWorkout(stored);
        road._settings = WorkoutSettings();
        road._settings._programNumber = number;
        road._settings._time = 1200;
        road._settings._programLevel = 1;
        road._currentProgram = road.ProgramFor(number);
        road.StartProgram(false);
        return road._currentProgram;
    }
};

namespace {

using Access = ConsoleWorkoutTestAccess;
using ProgramOf = IProgram* (*)(CConsoleWnd&);

class WorkoutRoad : public consoletest::ConsoleTest {
protected:
    WorkoutRoad() { _systemSettings.SetFirstBootFlag(false); }

    CConsoleWnd& Start(int machine = MACHINE_TREADMILL) {
        CConsoleWnd& console = StartConsole();
        _systemSettings.SetMachineType((tagMACHINE_TYPE)machine);
        return console;
    }

    void Begin(CConsoleWnd& console, int number, int time = 1200) {
        WorkoutSettings settings;
        settings._programNumber = number;
        settings._time = time;
        console.SendMessage(WM_WORKOUT_BEGIN, (WPARAM)&settings, 0);
        Pump();
    }

    // The countdown of the workout page, then the program's first ticks.
    void RunWorkout(CConsoleWnd& console, int number, int seconds) {
        Begin(console, number);
        Advance(3000 + seconds * 1000, 50);
    }

    int StoredWorkouts(int user) {
        return std::stoi(consoletest::QueryText(
            UserDataPath(), "SELECT COUNT(*) FROM workout WHERE user_id = " + std::to_string(user)));
    }

    // A docked player that takes workout reports.
    CConsoleWnd& StartWithDockedPlayer() {
        CConsoleWnd& console = Start();
        // The player's lists are the workout page's, which the test has not:
        // their entries are taken here.
        beforeDispatch = [](const MSG& msg) {
            if (msg.message != WM_MEDIA_LIST_ITEM) return false;
            TakeListEntry(msg.wParam);
            return true;
        };
        Advance(5000, 100);  // the controller's start-up pause
        EXPECT_EQ(PlatformDevice_Control("dock insert sports"), "ok");
        Advance(1500, 50);
        Access::IPod(console).SetDeviceConnectionStatus(MEDIA_CONNECTED);
        Access::IPod(console).PostMessage(WM_MEDIA_START_WORKOUT, (WPARAM)_playerSettings._weight, 0);
        Advance(300, 50);
        return console;
    }

    WorkoutSettings _playerSettings;
};

struct ProgramCase {
    int machine;
    int number;
    ProgramOf expected;
};

TEST_F(WorkoutRoad, TheProgramNumberChoosesTheProgramObjectByMachine) {
    const ProgramCase cases[] = {
        {MACHINE_BIKE, 1, &Access::Object<ProgramObject::Intervals>},
        {MACHINE_TREADMILL, 1, &Access::Object<ProgramObject::IntervalsTreadmill>},
        {MACHINE_TREADMILL, 0, &Access::Object<ProgramObject::Manual>},
        {MACHINE_TREADMILL, 6, &Access::Object<ProgramObject::Manual>},
        {MACHINE_BIKE, 42, &Access::Object<ProgramObject::Manual>},
        {MACHINE_ELLIPTICAL, 4, &Access::Object<ProgramObject::Custom2>},
        {MACHINE_VERTAN, 7, &Access::Object<ProgramObject::Burst8Vertan>},
        {MACHINE_BIKE, 7, &Access::Object<ProgramObject::Burst8>},
        {MACHINE_TREADMILL, 8, &Access::Object<ProgramObject::FitnessTest>},
        {MACHINE_TREADMILL, 12, &Access::Object<ProgramObject::Race10K>},
        {MACHINE_BIKE, 17, &Access::Object<ProgramObject::TargetHR>},
        {MACHINE_TREADMILL, 19, &Access::Object<ProgramObject::Course>},
    };
    CConsoleWnd& console = Start();
    for (const ProgramCase& c : cases) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)c.machine);
        Begin(console, c.number);
        EXPECT_EQ(Access::Current(console), c.expected(console)) << c.machine << " " << c.number;
        EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
        EXPECT_EQ(console.Mode(), kModeWorkout);
    }
    // The custom programs take the user as their level.
    _systemSettings.SetCurrentUser(3);
    Begin(console, 5);
    EXPECT_EQ(Access::Settings(console)._programLevel, 3);
    EXPECT_EQ(console.WorkoutScreen()->Settings()._programLevel, 3);
}

TEST_F(WorkoutRoad, ATreadmillRefusesTheStartWithABeepWhileHeldOffOrItsSpeedCannotBeRead) {
    CConsoleWnd& console = Start();
    PlatformSound_BeginRecording();
    Access::SetHoldOff(console, true);
    Begin(console, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
    Access::SetHoldOff(console, false);
    PlatformDevice_Control("fault read GetSpeed 1");
    Begin(console, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
    EXPECT_EQ(PlatformSound_Recorded().size(), 2u);
    // The beeper off: refused without a sound.
    _systemSettings.SetBeeper(false);
    Access::SetHoldOff(console, true);
    Begin(console, 0);
    EXPECT_EQ(PlatformSound_Recorded().size(), 2u);
    PlatformSound_EndRecording();
    // Another machine has no belt to wait for.
    _systemSettings.SetMachineType(MACHINE_BIKE);
    Begin(console, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
}

struct VanderoCase {
    const char* what;
    int state, time, age, weight;
    int number;
    bool accepted;
    int expectedNumber;
};

TEST_F(WorkoutRoad, TheVanderoRecordReplacesTheSettingsOnlyWhenItHoldsTogether) {
    const VanderoCase cases[] = {
        {"ready", 10, 1800, 40, 180, 0, true, 0},
        {"state 9", 9, 1800, 40, 180, 0, false, 0},
        {"119 s", 10, 119, 40, 180, 0, false, 0},
        {"120 s", 10, 120, 40, 180, 0, true, 0},
        {"5K runs as a distance goal", 10, 1800, 40, 180, 11, true, 10},
        {"age 12", 10, 1800, 12, 180, 0, false, 0},
        {"weight 0", 10, 1800, 40, 0, 0, false, 0},
    };
    CConsoleWnd& console = Start();
    PlatformDevice_Control("vandero box on");
    for (const VanderoCase& c : cases) {
        _systemSettings.SetVanderoActive(1);
        for (const std::string& line :
             {"vandero set state " + std::to_string(c.state), "vandero set time " + std::to_string(c.time),
              "vandero set age " + std::to_string(c.age), "vandero set weight " + std::to_string(c.weight),
              std::string("vandero set speed 30"), std::string("vandero set incline 4")})
            PlatformDevice_Control(line);
        Begin(console, c.number, 600);
        const WorkoutSettings& s = Access::Settings(console);
        EXPECT_EQ(Access::VanderoWorkout(console), c.accepted) << c.what;
        EXPECT_EQ(s._time, c.accepted ? c.time : 600) << c.what;
        EXPECT_EQ(s._programNumber, c.expectedNumber) << c.what;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(s._startIncline, 2.0) << c.what;
        }
        // 5K's own object gives way to the distance goal's.
        if (c.number == 11) {
            EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::DistanceGoal>(console));
        }
    }
}

TEST_F(WorkoutRoad, AWorkoutRunsFromTheCountdownToItsResultAndIsStoredOnce) {
    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(1);
    ClearLog();
    RunWorkout(console, 0, 10);
    EXPECT_GE(LogOf(WM_PROGRAM_DATA).size(), 8u);
    EXPECT_EQ(LogOf(WM_WORKOUT_START_PROGRAM).size(), 1u);
    // The console keys repeat as a treadmill in miles wants them.
    EXPECT_NE(PlatformDevice_Control("status").find(" key_repeat=30:50,31:30,38:10,39:30 "), std::string::npos);
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
    EXPECT_NE(PlatformDevice_Control("status").find(" key_repeat=- "), std::string::npos);
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    EXPECT_EQ(console.Mode(), kModeResult);
    EXPECT_TRUE(console.Page(kUserPage)->IsWindowVisible());
    EXPECT_FALSE(console.UserScreen()->History().Result()._intervals.empty());
    // On a busy machine the program thread may still be at its stop's work
    // (the save) when the stop's wait has given up on it: the record comes.
    for (int waited = 0; waited < 200 && StoredWorkouts(1) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(StoredWorkouts(1), 1);
    // The program's own end racing the stop: nothing more happens.
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 3, 0); });
    EXPECT_EQ(StoredWorkouts(1), 1);
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    // Back from the result: the return page of the finish, here home.
    console.SendMessage(WM_CONSOLE_BACK, 0, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
}

// Each page change of the workout road is one call of SwitchScreen, and the
// page and mode it leaves are the ones the road needs.
TEST_F(WorkoutRoad, EachPageChangeOfTheRoadIsOneSwitch) {
    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(1);
    struct Step {
        const char* what;
        std::function<void()> act;
        ConsolePage page;
        int mode;
    };
    const std::vector<Step> steps = {
        {"begin", [&] { Begin(console, 0); }, kWorkoutPage, kModeWorkout},
        {"finish", [&] { Advance(8000, 50), WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); }); },
         kUserPage, kModeResult},
        {"back", [&] { console.SendMessage(WM_CONSOLE_BACK, 0, 0); }, kHomePage, kModeHome},
        {"settings", [&] { console.SendMessage(WM_CONSOLE_GOTO_SETTINGS, 0, 0); }, kSettingsPage, kModeMenu},
    };
    for (const Step& step : steps) {
        const int before = Access::PageSwitches(console);
        step.act();
        EXPECT_EQ(Access::PageSwitches(console) - before, 1) << step.what;
        EXPECT_EQ(console.CurrentPage(), console.Page(step.page)) << step.what;
        EXPECT_EQ(console.Mode(), step.mode) << step.what;
    }
}

// What a person reads of a finished workout, on the result or in the history.
std::vector<std::wstring> FiguresShown(const CWorkout& w) {
    const CWorkoutInterval& t = w._totals;
    return {DistanceText(t),
            DurationText(t._seconds),
            PaceText(t),
            SpeedText(t),
            CaloriesText(t._calories),
            std::to_wstring(t._heartRate),
            std::to_wstring(t._level),
            Fixed(t._watts, 1),
            Fixed(t._mets, 2),
            Fixed(t._incline, 1)};
}

// A workout with awkward figures run to its result on a new console: the
// result, the history and the stored row read back show the same, and
// About's total distance is the distance the result showed.
TEST_F(WorkoutRoad, TheResultTheHistoryAndAboutShowTheSameFigures) {
    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(1);
    RunWorkout(console, 0, 3);
    {
        CWorkoutLock lock;
        CWorkoutInterval& t = IProgram::_activeWorkout._totals;
        t._miles = 0.349;
        t._kilometers = t._miles * kKmPerMile;
        t._seconds = 648;
        t._calories = 45.9999996;
        t._averageHeartRate.Reset();
        t._averageHeartRate.AddValue(120.6);
    }
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
    const CWorkout& result = console.UserScreen()->History().Result();
    ASSERT_FALSE(result._intervals.empty());
    EXPECT_EQ(result._totals._heartRate, 121);
    std::vector<CWorkout> history;
    CUserWorkouts::LoadUserWorkouts(1, {}, &history);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(FiguresShown(history[0]), FiguresShown(result));
    CWorkout stored;
    stored.LoadWorkout(history[0]._workoutId);
    EXPECT_EQ(FiguresShown(stored), FiguresShown(result));

    const std::wstring distance = DistanceText(result._totals);
    const std::wstring number = distance.substr(0, distance.find(L' '));
    EXPECT_EQ(number, L"0.35");
    console.SettingsScreen()->About().Build();
    EXPECT_NE(console.SettingsScreen()->About().VersionText().find(LoadUIString(197) + L": " + number + L" "),
              std::wstring::npos)
        << plat::ToUtf8(console.SettingsScreen()->About().VersionText());
}

// The number of a figure's text, before its unit.
std::wstring NumberOf(const std::wstring& text) { return text.substr(0, text.find(L' ')); }

// The texts of the user page's summary panel and chart for `workout`.
std::vector<std::wstring> SummaryAndChartTexts(CUserScreen& page, CWorkout* workout) {
    page.History().Summary().SetWorkout(workout);
    page.History().Chart().ShowWorkout(workout);
    std::vector<std::wstring> texts;
    for (int i = 0; i < 4; ++i) texts.push_back(page.History().Summary().Value(i).GetText());
    for (int k = 0; k < kChartIntervalValues; ++k) texts.push_back(page.History().Chart().IntervalValue(k).GetText());
    for (int k = 0; k < page.History().Chart().TotalCount(); ++k)
        texts.push_back(page.History().Chart().Total(k).GetText());
    return texts;
}

// One workout's figures where a person reads them: the workout page at its
// last refresh, the result, and the history (the same panel and chart on the
// record read back). Awkward figures: a distance whose sixth digit decides
// its hundredths, calories short of a whole one, and interval averages just
// below a whole number.
TEST_F(WorkoutRoad, OneWorkoutsFiguresReadTheSameOnThePageTheResultAndTheHistory) {
    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(1);
    RunWorkout(console, 0, 3);
    // Paused, the program samples nothing more before the finish.
    console.SendMessage(WM_WORKOUT_PAUSE, 0, 0);
    Advance(100, 10);
    {
        CWorkoutLock lock;
        CWorkout& w = IProgram::_activeWorkout;
        ASSERT_EQ(w._state, PROGRAM_STATE_PAUSED);
        ASSERT_FALSE(w._intervals.empty());
        for (CWorkoutInterval* figures : {&w._totals, &w._intervals.front()}) {
            figures->_miles = 1.2349996;
            figures->_kilometers = figures->_miles * kKmPerMile;
            figures->_seconds = 648;
            figures->_calories = 45.6;
            figures->_averageWatts.Reset();
            figures->_averageWatts.AddValue(120.9999996);
            figures->_averageHeartRate.Reset();
            figures->_averageHeartRate.AddValue(130.9999996);
        }
    }
    console.SendMessage(WM_PROGRAM_DATA, (WPARAM)&IProgram::_activeWorkout, 0);
    CWorkoutScreen& page = *console.WorkoutScreen();
    const std::vector<std::wstring> onThePage = {page.Readouts().LargeTile(kLargeDistance)->GetValueText(),
                                                 page.Readouts().LargeTile(kLargeCalories)->GetValueText(),
                                                 page.Readouts().AlternativeTile(kAveragePaceTile)->GetValueText()};
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });

    CUserScreen& user = *console.UserScreen();
    ASSERT_EQ(console.CurrentPage(), console.Page(kUserPage));
    const CWorkout& result = user.History().Result();
    ASSERT_EQ((int)result._totals._seconds, 648);
    const std::vector<std::wstring> inTheResult = SummaryAndChartTexts(user, const_cast<CWorkout*>(&result));
    EXPECT_EQ(onThePage, (std::vector<std::wstring>{NumberOf(inTheResult[0]), NumberOf(inTheResult[3]),
                                                    NumberOf(inTheResult[2])}));
    EXPECT_EQ(onThePage, (std::vector<std::wstring>{L"1.24", L"45", L"08:45"}));
    std::vector<CWorkout> days;
    CUserWorkouts::LoadUserWorkouts(1, {}, &days);
    ASSERT_EQ(days.size(), 1u);
    CWorkout stored;
    stored.LoadWorkout(days[0]._workoutId);
    EXPECT_EQ(SummaryAndChartTexts(user, &stored), inTheResult);
    // The interval's watts and heart rate as stored: 121 and 131.
    EXPECT_EQ(NumberOf(inTheResult[4 + 7]), L"121");
    EXPECT_EQ(NumberOf(inTheResult[4 + 8]), L"131");
    // The widgets must not keep the local record.
    user.History().Summary().SetWorkout(const_cast<CWorkout*>(&result));
    user.History().Chart().ShowWorkout(const_cast<CWorkout*>(&result));
}

TEST_F(WorkoutRoad, TheGuestsWorkoutIsNotStored) {
    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(0);
    RunWorkout(console, 0, 8);
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    EXPECT_EQ(StoredWorkouts(0), 0);
}

TEST_F(WorkoutRoad, NothingStartsAfterAStopCameDuringTheCountdown) {
    CConsoleWnd& console = Start();
    Begin(console, 0);
    Access::SetStartBlocked(console, true);
    ClearLog();
    Advance(6000, 50);
    EXPECT_EQ(LogOf(WM_WORKOUT_START_PROGRAM).size(), 1u);
    EXPECT_TRUE(LogOf(WM_PROGRAM_DATA).empty());
}

TEST_F(WorkoutRoad, APauseEndsTheFitnessTestButPausesAnyOtherProgram) {
    CConsoleWnd& console = Start();
    RunWorkout(console, 0, 6);
    console.SendMessage(WM_WORKOUT_PAUSE, 0, 0);
    Advance(2000, 50);
    EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
    {
        CWorkoutLock lock;
        EXPECT_EQ((int)IProgram::_activeWorkout._state, PROGRAM_STATE_PAUSED);
    }
    console.SendMessage(WM_WORKOUT_RESUME, 0, 0);
    Advance(2000, 50);
    {
        CWorkoutLock lock;
        EXPECT_NE((int)IProgram::_activeWorkout._state, PROGRAM_STATE_PAUSED);
    }
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
    Advance(10000, 100);  // the belt runs down before the next start

    RunWorkout(console, 8, 6);
    ASSERT_EQ(Access::Current(console), Access::Object<ProgramObject::FitnessTest>(console));
    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_PAUSE, 0, 0); });
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    EXPECT_EQ(console.Mode(), kModeResult);
}

TEST_F(WorkoutRoad, TheCloudClientHearsTheMachineStateOfEachTick) {
    // An adapter with a network in range counts as present.
    ASSERT_EQ(PlatformNet_RadioControl("adapter on"), "ok");
    ASSERT_EQ(PlatformNet_RadioControl("add Cafe"), "ok");
    CConsoleWnd& console = Start();
    // The client looks for its adapter every ten seconds.
    for (int i = 0; i < 30 && !g_wifiInterface->IsHardwarePresent(); ++i) Advance(1000, 100);
    ASSERT_TRUE(g_wifiInterface->IsHardwarePresent());
    Begin(console, 0);
    EXPECT_EQ(g_wifiInterface->GetMachineState(), KVTWifiInterface::MACHINE_IDLE) << "counting down";
    Advance(6000, 50);
    int state;
    {
        CWorkoutLock lock;
        state = IProgram::_activeWorkout._state;
    }
    EXPECT_EQ(g_wifiInterface->GetMachineState(),
              state == PROGRAM_STATE_WORKOUT ? KVTWifiInterface::MACHINE_IN_WORKOUT : KVTWifiInterface::MACHINE_IDLE);
    console.SendMessage(WM_WORKOUT_PAUSE, 0, 0);
    Advance(2000, 50);
    EXPECT_EQ(g_wifiInterface->GetMachineState(), KVTWifiInterface::MACHINE_PAUSED);
    console.SendMessage(WM_WORKOUT_RESUME, 0, 0);
    Advance(2000, 50);
    EXPECT_NE(g_wifiInterface->GetMachineState(), KVTWifiInterface::MACHINE_PAUSED);
}

// The docked player's workout report shows what the iPod controller was sent.
int DockIntervals() {
    const std::string status = PlatformDevice_Control("status");
    int count = 0;
    for (size_t at = status.find("interval:"); at != std::string::npos; at = status.find("interval:", at + 1)) ++count;
    return count;
}

TEST_F(WorkoutRoad, TheMediaControllerHearsEveryTenSecondsOfAPhaseButNotWhilePaused) {
    CConsoleWnd& console = StartWithDockedPlayer();
    struct Case {
        int state, phase;
        int sent;
    } cases[] = {{PROGRAM_STATE_WORKOUT, 20, 1},
                 {PROGRAM_STATE_WORKOUT, 25, 0},
                 {PROGRAM_STATE_PAUSED, 20, 0},
                 {PROGRAM_STATE_WARMUP, 0, 0},
                 {PROGRAM_STATE_COOLDOWN, 10, 1}};
    std::vector<CWorkout> records(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        records[i].Reset();
        records[i]._state = cases[i].state;
        records[i]._phaseTime = cases[i].phase;
        const int before = DockIntervals();
        console.SendMessage(WM_PROGRAM_DATA, (WPARAM)&records[i], 0);
        Advance(300, 50);
        EXPECT_EQ(DockIntervals() - before, cases[i].sent) << cases[i].state << " " << cases[i].phase;
    }
}

// A pause and a resume before the program's first record still reach the
// player, with the workout record.
TEST_F(WorkoutRoad, APauseBeforeTheFirstRecordReachesThePlayer) {
    CConsoleWnd& console = StartWithDockedPlayer();
    Begin(console, 0);  // counting down: no record has come yet
    const int before = DockIntervals();
    console.SendMessage(WM_WORKOUT_PAUSE, 0, 0);
    console.SendMessage(WM_WORKOUT_RESUME, 0, 0);
    Advance(300, 50);
    EXPECT_EQ(DockIntervals() - before, 2);
}

struct ChangeCase {
    int units;
    double goal;
};

TEST_F(WorkoutRoad, AChangeToTenKilometresSetsTheGoalInTheUnitsAndTheWorkoutRunsOn) {
    for (ChangeCase c : {ChangeCase{0, 10.0}, ChangeCase{1, 6.21371}}) {
        _systemSettings.SetUnits(UnitsFromStored(c.units));
        CConsoleWnd& console = Start();
        RunWorkout(console, 0, 6);
        ASSERT_EQ(console.CurrentPage(), console.Page(kWorkoutPage)) << "the workout runs";
        ClearLog();
        Access::ChangeProgram(console, 12, 4);
        Advance(3000, 50);
        EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::Race10K>(console));
        EXPECT_DOUBLE_EQ(Access::Settings(console)._goal, c.goal) << c.units;
        EXPECT_EQ(Access::Settings(console)._programLevel, 4);
        EXPECT_EQ(console.WorkoutScreen()->Settings()._programNumber, 12);
        EXPECT_GE(LogOf(WM_PROGRAM_DATA).size(), 2u) << "the new program continues the workout";
        EndConsole();
        Advance(10000, 100);  // the belt runs down before the next start
    }
}

TEST_F(WorkoutRoad, AChangeToAnOtherNumberRestartsTheSameObjectAndTheSameNumberDoesNothing) {
    CConsoleWnd& console = Start();
    RunWorkout(console, 0, 6);
    int before;
    {
        CWorkoutLock lock;
        before = IProgram::_activeWorkout._totals._seconds;
    }
    Access::ChangeProgram(console, 0, 0);
    ClearLog();
    Access::ChangeProgram(console, 6, 0);
    Advance(3000, 50);
    EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::Manual>(console));
    EXPECT_GE(LogOf(WM_PROGRAM_DATA).size(), 2u);
    CWorkoutLock lock;
    EXPECT_GT((int)IProgram::_activeWorkout._totals._seconds, before) << "the record goes on";
}

// The workout's settings are the road's alone: the workout page reads them
// and asks the road for what it changes itself, a program changed in place
// (the rule runs once, on the road's settings) and a goal entered for the
// running program, which a later program then continues with.
TEST_F(WorkoutRoad, ThePageReadsTheRoadsSettingsAndAsksTheRoadForItsChanges) {
    CConsoleWnd& console = Start();
    RunWorkout(console, PROGRAM_MANUAL, 2);
    CWorkoutScreen& page = *console.WorkoutScreen();
    EXPECT_EQ(&page.Settings(), &Access::Settings(console)) << "one copy of the settings";
    // The distance goal from the goals' list, 12.5 miles in its value box.
    page.PostMessage(WM_QUESTION_CHOICE, 7, 2);
    Pump();
    page.PostMessage(WM_WORKOUT_VALUE_ACCEPT, 1250, 0);
    Advance(1000, 50);
    EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::DistanceGoal>(console));
    EXPECT_EQ(Access::Settings(console)._programNumber, PROGRAM_DISTANCE_GOAL);
    EXPECT_DOUBLE_EQ(Access::Settings(console)._goal, 12.5);
    EXPECT_EQ(page.Settings()._programNumber, PROGRAM_DISTANCE_GOAL);
    // 20 miles for the running program: the road's goal, which the page reads.
    page.ProgramChange().OpenForRunningProgram();
    page.PostMessage(WM_WORKOUT_VALUE_ACCEPT, 2000, 0);
    Pump();
    EXPECT_DOUBLE_EQ(Access::Settings(console)._goal, 20.0);
    EXPECT_DOUBLE_EQ(page.Settings()._goal, 20.0);
}

// Every row of the program table on every machine: its number starts a
// program object that stores the row's program type (a row naming the
// wrong object, or the wrong type, shows here).
TEST_F(WorkoutRoad, EveryProgramRowStartsAnObjectThatStoresItsType) {
    CConsoleWnd& console = Start();
    CWorkout stored;
    stored._programType = PROGRAM_TYPE_INTERVALS;
    stored._intervals.resize(2);
    stored._intervals[0]._seconds = 300;
    stored._intervals[1]._seconds = 120;
    stored._totals._seconds = 420;
    for (int machine : {MACHINE_TREADMILL, MACHINE_ELLIPTICAL, MACHINE_BIKE, MACHINE_VERTAN}) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)machine);
        for (const ProgramRow& row : ProgramRows()) {
            {
                CWorkoutLock lock;
                IProgram::_activeWorkout._programType = -1;
            }
            IProgram* program = Access::StartNumber(console, row.number, &stored);
            Advance(1000, 100);
            program->StopAndWait(WorkoutSave::No, MachineStop::No);
            CWorkoutLock lock;
            EXPECT_EQ((int)IProgram::_activeWorkout._programType, row.storedType)
                << "program " << row.number << " on machine " << machine;
        }
    }
}

// A program added as one more row of the program table, and nothing else:
// its number runs the row's object, the workout page shows the row's panel,
// lights its tab and opens its adjustment, the workout is stored under the
// row's type, the result names and scores it as the row does, and a repeat
// of it starts the row's program again.
TEST_F(WorkoutRoad, AProgramAddedAsARowIsShownRunAndStored) {
    constexpr int kAddedType = 40;
    std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
    ProgramRow added = ProgramRowOf(PROGRAM_TARGET_HR);
    added.number = (int)rows.size();
    added.tab = ProgramTab::HeartRate;
    added.storedType = kAddedType;
    added.adjustment = ProgramAdjustment::Level;
    added.levels[0] = added.levels[1] = "Burst8";
    added.historyName = 15;
    added.nameSuffix = L" 2";
    added.scored = true;
    added.repeat = ProgramRepeat::FromStart;
    rows.push_back(added);
    ScopedProgramTable table(rows);

    CConsoleWnd& console = Start();
    _systemSettings.SetCurrentUser(1);
    RunWorkout(console, added.number, 6);
    EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::TargetHR>(console));
    CWorkoutScreen& page = *console.WorkoutScreen();
    page.OnButton(0, 5);  // the program view
    EXPECT_TRUE(page.Keypads().Target().IsWindowVisible());
    EXPECT_TRUE(page.Panel().HeartRateGraph().IsWindowVisible());
    EXPECT_FALSE(page.Panel().TrackView().IsWindowVisible());
    page.OnButton(0, 4);  // the workout view
    EXPECT_TRUE(page.Tab(8 + (int)ProgramTab::HeartRate).IsSelected());
    EXPECT_TRUE(page.ProgramChange().ValueBox().IsWindowVisible());
    EXPECT_FALSE(page.Question().IsWindowVisible());
    EXPECT_EQ(page.ProgramChange().RequestedProgram(), added.number);

    WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
    EXPECT_EQ(StoredWorkouts(1), 1);
    EXPECT_EQ(console.UserScreen()->History().Result()._programType, kAddedType);
    EXPECT_EQ(console.UserScreen()->History().Chart()._programName.GetText(), LoadUIString(15) + L" 2");
    EXPECT_TRUE(console.UserScreen()->History().Summary().ShowsScore());

    const CWorkout stored = console.UserScreen()->History().Result();
    CUser user;
    console.SendMessage(WM_WORKOUT_REPEAT, (WPARAM)&stored, (LPARAM)&user);
    EXPECT_EQ(Access::Settings(console)._programNumber, added.number);
    EXPECT_EQ(Access::Current(console), Access::Object<ProgramObject::TargetHR>(console));
}

struct RepeatCase {
    int machine;
    int programType;
    ProgramOf expected;
    int number;
};

TEST_F(WorkoutRoad, AStoredWorkoutRepeatsByItsProgramType) {
    const RepeatCase cases[] = {
        {MACHINE_TREADMILL, PROGRAM_TYPE_TARGET_HR_3, &Access::Object<ProgramObject::SavedTargetHR>, 21},
        {MACHINE_VERTAN, PROGRAM_TYPE_BURST8, &Access::Object<ProgramObject::Burst8Vertan>, 7},
        {MACHINE_BIKE, PROGRAM_TYPE_BURST8, &Access::Object<ProgramObject::Burst8>, 7},
        {MACHINE_TREADMILL, PROGRAM_TYPE_CUSTOM2, &Access::Object<ProgramObject::SavedProfile>, 23},
        {MACHINE_TREADMILL, PROGRAM_TYPE_INTERVALS, &Access::Object<ProgramObject::SavedProfile>, 6},
        {MACHINE_TREADMILL, PROGRAM_TYPE_CONSTANT_WATTS, &Access::Object<ProgramObject::SavedWatts>, 22},
        {MACHINE_TREADMILL, PROGRAM_TYPE_FITNESS_TEST, &Access::Object<ProgramObject::FitnessTest>, 8},
    };
    CConsoleWnd& console = Start();
    CUser user;
    user._sex = true;
    user._weight = 172.6;
    for (const RepeatCase& c : cases) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)c.machine);
        console.SwitchScreen(console.Page(kUserPage), kModeMenu);
        CWorkout stored;
        stored._programType = c.programType;
        stored._intervals.resize(2);
        stored._intervals[0]._seconds = 300;
        stored._intervals[1]._seconds = 120;
        stored._totals._seconds = 420;
        stored._cooldownIncluded = 1;
        console.SendMessage(WM_WORKOUT_REPEAT, (WPARAM)&stored, (LPARAM)&user);
        EXPECT_EQ(Access::Current(console), c.expected(console)) << c.programType;
        EXPECT_EQ(Access::Settings(console)._programNumber, c.number) << c.programType;
        EXPECT_EQ(Access::Settings(console)._weight, 172);
        EXPECT_EQ(Access::Settings(console)._sex, 1);
        EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
        if (c.programType == PROGRAM_TYPE_INTERVALS) {
            EXPECT_EQ(Access::Settings(console)._time, 300);
        }
        if (c.programType == PROGRAM_TYPE_CUSTOM2) {
            EXPECT_EQ(Access::Settings(console)._time, 300);
        }
    }
}

TEST_F(WorkoutRoad, ARepeatOfACourseNoLongerThereOrWithoutItsRecordsDoesNothing) {
    CConsoleWnd& console = Start();
    console.SwitchScreen(console.Page(kUserPage), kModeMenu);
    CWorkout stored;
    stored._programType = PROGRAM_TYPE_COURSE;
    stored._title = L"A course that is gone";
    CUser user;
    console.SendMessage(WM_WORKOUT_REPEAT, (WPARAM)&stored, (LPARAM)&user);
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
    console.SendMessage(WM_WORKOUT_REPEAT, 0, (LPARAM)&user);
    console.SendMessage(WM_WORKOUT_REPEAT, (WPARAM)&stored, 0);
    console.SendMessage(WM_WORKOUT_BEGIN, 0, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
}

// Another connection (a backup's read, the cloud client, a tool) holding
// the user database's write lock for as long as it lives.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) {
        _held = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherWriter() { Release(); }
    bool Held() const { return _held; }
    void Release() {
        if (_held) sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        _held = false;
        if (_db) sqlite3_close(_db);
        _db = nullptr;
    }

private:
    sqlite3* _db = nullptr;
    bool _held = false;
};

class BusyDatabaseRoad : public WorkoutRoad {
protected:
    // The workouts kept beside the user database until it takes them.
    std::vector<std::string> PendingFiles() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(DeviceRoot().HostPath("Nand Flash/data"))) {
            const std::string name = e.path().filename().string();
            if (name.rfind("user_data.pending-", 0) == 0) files.push_back(e.path().string());
        }
        return files;
    }
    // The record's lock comes free (other threads take it for moments):
    // nobody holds it across the database's wait.
    static bool RecordFree() {
        for (int tries = 0; tries < 1000; ++tries) {
            if (CWorkout::TryLock(0)) {
                CWorkout::Unlock();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool Told() {
        return !LogOf(WM_PROGRAM_SAVE_FAILED).empty() && g_pageShared._messagePopup &&
               g_pageShared._messagePopup->IsWindowVisible() &&
               g_pageShared._messagePopup->GetBody().GetText() == LoadUIString(573);
    }
    // A workout of user 1 run and stopped while `other` holds the database.
    void StopWhileHeld(CConsoleWnd& console, OtherWriter& other) {
        _systemSettings.SetCurrentUser(1);
        RunWorkout(console, 0, 10);
        ClearLog();
        ASSERT_TRUE(other.Held());
        WithClockRunning([&] { console.SendMessage(WM_WORKOUT_FINISH, 0, 0); });
        // The stop did not wait for the database: the result shows while the
        // workout waits beside the database, and the record is free. (On a
        // busy machine the stop's wait may have left the program thread at
        // its stop's work: the clock moves until the workout is kept.)
        ASSERT_EQ(console.Mode(), kModeResult);
        for (int step = 0; step < 100 && PendingFiles().empty(); ++step) Advance(50, 50);
        EXPECT_EQ(StoredWorkouts(1), 0);
        EXPECT_EQ(PendingFiles().size(), 1u);
        EXPECT_TRUE(RecordFree());
        EXPECT_FALSE(Told());
    }
};

// Held for three seconds across the stop, on the clock and in real time
// (several tries, each waiting the busy time-out): the key thread answers
// throughout, and the workout is stored once after the lock goes, unannounced.
TEST_F(BusyDatabaseRoad, AWorkoutIsStoredOnceWhenAnotherConnectionHoldsTheDatabaseAcrossTheStop) {
    CConsoleWnd& console = Start();
    OtherWriter other(UserDataPath());
    StopWhileHeld(console, other);
    for (int second = 0; second < 3; ++second) {
        Advance(1000, 100);
        EXPECT_TRUE(RecordFree());
        console.SendMessage(WM_NULL, 0, 0);  // the window answers
    }
    EXPECT_EQ(StoredWorkouts(1), 0);
    other.Release();
    for (int step = 0; step < 100 && StoredWorkouts(1) == 0; ++step) Advance(100, 50);
    EXPECT_EQ(StoredWorkouts(1), 1);
    EXPECT_TRUE(PendingFiles().empty());
    EXPECT_TRUE(LogOf(WM_PROGRAM_SAVE_FAILED).empty());
    Advance(10000, 500);
    EXPECT_EQ(StoredWorkouts(1), 1);
}

// Held past the time the console keeps trying: the person is told over the
// result, and the next start stores the kept workout, once, even when the
// console stopped before it removed the kept file.
TEST_F(BusyDatabaseRoad, AWorkoutRefusedPastTheRetryTimeIsToldAndStoredOnceAtTheNextStart) {
    const int busyTimeout = CSqliteDatabase::BusyTimeout();
    CSqliteDatabase::SetBusyTimeout(100);  // each try waits less real time
    CConsoleWnd& console = Start();
    OtherWriter other(UserDataPath());
    StopWhileHeld(console, other);
    Advance(28000, 500);
    EXPECT_FALSE(Told()) << "told before the console stopped trying";
    for (int step = 0; step < 40 && !Told(); ++step) Advance(500, 100);
    EXPECT_TRUE(Told());
    EXPECT_EQ(LogOf(WM_PROGRAM_SAVE_FAILED).size(), 1u);
    EXPECT_EQ(StoredWorkouts(1), 0);
    const std::vector<std::string> kept = PendingFiles();
    ASSERT_EQ(kept.size(), 1u);
    const std::string copy = DeviceRoot().HostPath("kept-workout");
    std::filesystem::copy_file(kept[0], copy);
    other.Release();
    CSqliteDatabase::SetBusyTimeout(busyTimeout);

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the next start" : "a start after a stop before the file went");
        EndConsole();
        if (start == 1) std::filesystem::copy_file(copy, kept[0]);
        CheckWorkingDatabases();
        Start();
        EXPECT_EQ(StoredWorkouts(1), 1);
        EXPECT_TRUE(PendingFiles().empty());
    }
}

// The other writes a person makes, made on the key thread while another
// connection holds their database for three seconds: the save returns at
// once (the lock is still held then), the key thread answers throughout, and
// the write is stored once after the lock goes.
TEST_F(BusyDatabaseRoad, APersonsWriteIsStoredOnceWhenAnotherConnectionHoldsItsDatabaseAcrossTheSave) {
    struct Case {
        const char* name;
        std::string database;
        std::function<void()> save;
        std::string query;  // what the write leaves
        std::string stored;
    };
    const std::string customs = DeviceRoot().HostPath("Nand Flash/data/CustomPrograms.db");
    const Case cases[] = {
        {"a profile", UserDataPath(),
         [] {
             CUser user(1);
             user._name = L"Busy Name";
             user._weight = 171;
             user.SaveUser();
             EXPECT_EQ(user._name, L"Busy Name");
         },
         "SELECT (SELECT count(*) FROM users WHERE id = 1 AND name = 'Busy Name' AND weight = 171) || '/' || "
         "(SELECT count(*) FROM users)",
         "1/5"},
        {"a custom program", customs,
         [] {
             StoredProgram program;
             program.SetDatabase(ProgramProfile::kCustomDatabase);
             ASSERT_EQ(program.Load(L"Custom 1"), StoredProgram::LoadResult::Loaded);
             StoredProgram::Interval interval;
             interval.speed = 4.25;
             interval.resistance = 6;
             interval.change_time = 120;
             interval.change_distance = -1;
             program.Level(1) = {interval, interval};
             program.Save();
         },
         "SELECT (SELECT count(*) FROM interval WHERE workout_id = 1 AND workout_level = 1) || '/' || "
         "(SELECT count(*) FROM interval WHERE speed = 4.25) || '/' || "
         "(SELECT count(*) FROM interval WHERE workout_id = 1 AND workout_level = 2)",
         "2/2/5"},
    };
    CConsoleWnd& console = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherWriter other(c.database);
        ASSERT_TRUE(other.Held());
        std::atomic<bool> released{false};
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            other.Release();
            released = true;
        });
        c.save();
        EXPECT_FALSE(released) << "the save waited for the other connection";
        // The clock moves about as fast as real time while the lock is held.
        while (!released) {
            console.SendMessage(WM_NULL, 0, 0);  // the window answers
            Advance(100, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        releaser.join();
        for (int step = 0; step < 100 && consoletest::QueryText(c.database, c.query) != c.stored; ++step)
            Advance(100, 50);
        EXPECT_EQ(consoletest::QueryText(c.database, c.query), c.stored);
        Advance(10000, 500);
        EXPECT_EQ(consoletest::QueryText(c.database, c.query), c.stored);
    }
}

TEST_F(WorkoutRoad, AWorkoutNotSavedIsToldOverTheResult) {
    CConsoleWnd& console = Start();
    console.SendMessage(WM_PROGRAM_SAVE_FAILED, 1, 0);
    Pump();
    ASSERT_NE(g_pageShared._messagePopup, nullptr);
    EXPECT_TRUE(g_pageShared._messagePopup->IsWindowVisible());
    EXPECT_EQ(g_pageShared._messagePopup->GetBody().GetText(), LoadUIString(573));
}

}  // namespace
