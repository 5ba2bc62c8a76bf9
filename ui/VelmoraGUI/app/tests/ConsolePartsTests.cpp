// The main window's parts through their own interfaces: the program objects
// and their table, the workout road's refusals and the pause column, the
// machines, the safety key, the Vandero link, the media source and the Wi-Fi
// follower.
#include "RoutingTestSupport.h"
#include "StandInWifi.h"
#include "app/ConsolePrograms.h"
#include "audio/SoundTest.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using routingtest::RoutingTest;

// ---- the program objects ----

template <size_t... I>
constexpr bool InOrder(std::index_sequence<I...>) {
    return EveryProgramObjectInOrder<(ProgramObject)I...>();
}

// The table's own check: every object once, in the enumeration's order. A
// list that leaves one out, names one twice or swaps two is refused (and so
// the object table does not compile).
static_assert(InOrder(std::make_index_sequence<kProgramObjectCount>()));
static_assert(!InOrder(std::make_index_sequence<kProgramObjectCount - 1>()));
static_assert(!EveryProgramObjectInOrder<ProgramObject::Intervals, ProgramObject::Manual>());
static_assert(!EveryProgramObjectInOrder<ProgramObject::Manual, ProgramObject::Manual>());

class ConsoleParts : public RoutingTest {};

TEST_F(ConsoleParts, EveryProgramObjectIsThereOnceAndNoIdOutsideTheEnumerationHasOne) {
    CConsoleWnd& console = Start();
    CConsolePrograms& programs = console.Workout().Programs();
    std::set<IProgram*> seen;
    for (size_t id = 0; id < kProgramObjectCount; ++id) {
        IProgram* object = programs.Object((ProgramObject)id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object, programs.All()[id]) << id;
        seen.insert(object);
    }
    EXPECT_EQ(seen.size(), kProgramObjectCount);
    EXPECT_EQ(programs.Object(ProgramObject::Count), nullptr);
    EXPECT_EQ(programs.Object((ProgramObject)-1), nullptr);
    EXPECT_EQ(programs.Object(ProgramObject::Course), &programs.Course());
    EXPECT_EQ(programs.ForNumber(PROGRAM_FITNESS_TEST, MACHINE_BIKE), programs.Object(ProgramObject::FitnessTest));
}

// A row naming an object the console lacks runs nothing, rather than the
// manual program: the start is refused with a beep and a change to it does
// nothing. Numbers outside the table still start the manual program.
TEST_F(ConsoleParts, AProgramWithoutAnObjectIsRefusedNotRunAsTheManualProgram) {
    consoletest::ScopedRowWithoutObject missing;

    CConsoleWnd& console = Start();
    CConsolePrograms& programs = console.Workout().Programs();
    EXPECT_EQ(programs.ForNumber(missing.number, MACHINE_TREADMILL), nullptr);
    EXPECT_EQ(programs.ForNumber(PROGRAM_NUMBER_COUNT + 40, MACHINE_TREADMILL), &programs.Manual());

    _systemSettings.SetMachineType(MACHINE_BIKE);
    PlatformSound_BeginRecording();
    WorkoutSettings settings;
    settings._programNumber = missing.number;
    settings._time = 1200;
    console.Workout().OnBegin((WPARAM)&settings, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
    EXPECT_EQ(PlatformSound_Recorded().size(), 1u);
    PlatformSound_EndRecording();

    settings._programNumber = PROGRAM_INTERVALS;
    console.Workout().OnBegin((WPARAM)&settings, 0);
    ASSERT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
    IProgram* const running = console.Workout().Current();
    console.Workout().ChangeProgram(missing.number, 0);
    EXPECT_EQ(console.Workout().Current(), running);
    EXPECT_EQ(console.Workout().Settings()._programNumber, PROGRAM_INTERVALS);
}

// "A pause ends the program" is the row's: the manual program given the
// column ends at a pause, the fitness test without it pauses.
TEST_F(ConsoleParts, APauseEndsTheProgramWhoseRowSaysSoAndPausesAnyOther) {
    std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
    rows[PROGRAM_MANUAL].pauseEnds = true;
    rows[PROGRAM_FITNESS_TEST].pauseEnds = false;
    ScopedProgramTable table(rows);
    CConsoleWnd& console = Start();
    _systemSettings.SetMachineType(MACHINE_BIKE);  // no belt to run down between the two
    struct Case {
        int number;
        ConsolePage after;
    } cases[] = {{PROGRAM_FITNESS_TEST, kWorkoutPage}, {PROGRAM_MANUAL, kUserPage}};
    for (const Case& c : cases) {
        WorkoutSettings settings;
        settings._programNumber = c.number;
        settings._time = 1200;
        console.Workout().OnBegin((WPARAM)&settings, 0);
        Advance(5000, 50);
        WithClockRunning([&] { console.Workout().OnPause(0, 0); });
        EXPECT_EQ(console.CurrentPage(), console.Page(c.after)) << c.number;
        WithClockRunning([&] { console.Workout().Stop(); });
        console.Workout().OnBack(0, 0);
    }
}

// ---- the machines ----

TEST_F(ConsoleParts, EachMachineTypeHasItsInterfaceAndItsLimitsMakeItTheCurrentOne) {
    CConsoleWnd& console = Start();
    CConsoleMachines& machines = console.Machines();
    std::set<IMachineInterface*> seen;
    for (int type : {MACHINE_TREADMILL, MACHINE_ELLIPTICAL, MACHINE_BIKE, MACHINE_VERTAN}) {
        IMachineInterface* machine = machines.ForType(type);
        ASSERT_NE(machine, nullptr) << type;
        seen.insert(machine);
        _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        machines.ApplyLimits();
        EXPECT_EQ(g_machineInterface, machine) << type;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(machines.ForType(MACHINE_TREADMILL), machines.Treadmill());
    EXPECT_EQ(machines.ForType(4), nullptr);
}

// ---- the safety key ----

TEST_F(ConsoleParts, TheSafetyKeysReturnHoldsTreadmillStartsOffUntilItsTimer) {
    CConsoleWnd& console = Start();
    CConsoleSafety& safety = console.Safety();
    safety.OnStatus(0xAA00, 0);  // key out
    EXPECT_TRUE(safety.KeyOut());
    EXPECT_TRUE(OverlayShown(kHomePage));
    safety.OnStatus(0x1100, 0);  // no mark: not read
    EXPECT_TRUE(safety.KeyOut());
    safety.OnStatus(0xAA08, 0);  // key back
    EXPECT_FALSE(safety.KeyOut());
    EXPECT_TRUE(safety.HeldOff());
    EXPECT_FALSE(OverlayShown(kHomePage));
    WorkoutSettings settings;
    settings._time = 1200;
    console.Workout().OnBegin((WPARAM)&settings, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
    safety.EndHoldOff();
    EXPECT_FALSE(safety.HeldOff());
    console.Workout().OnBegin((WPARAM)&settings, 0);
    EXPECT_EQ(console.CurrentPage(), console.Page(kWorkoutPage));
}

// ---- the Vandero link ----

TEST_F(ConsoleParts, TheVanderoRecordReplacesOnlyTheSettingsItCarries) {
    CConsoleWnd& console = Start();
    PlatformDevice_Control("vandero box on");
    for (const char* line : {"vandero set state 10", "vandero set time 900", "vandero set age 30",
                             "vandero set weight 150", "vandero set speed 30", "vandero set incline 6"})
        PlatformDevice_Control(line);
    WorkoutSettings settings;
    settings._programNumber = PROGRAM_10K;
    settings._time = 600;
    settings._sex = 1;
    ASSERT_TRUE(console.Vandero().TakeWorkoutRecord(settings));
    EXPECT_TRUE(console.Vandero().InWorkout());
    EXPECT_EQ(settings._time, 900);
    EXPECT_EQ(settings._age, 30);
    EXPECT_EQ(settings._weight, 150);
    EXPECT_DOUBLE_EQ(settings._startIncline, 3.0);
    EXPECT_EQ(settings._programNumber, PROGRAM_DISTANCE_GOAL);
    EXPECT_EQ(settings._sex, 1);
    // A record that does not hold together leaves the settings and ends the link's workout.
    PlatformDevice_Control("vandero set state 9");
    WorkoutSettings kept = settings;
    kept._time = 600;
    EXPECT_FALSE(console.Vandero().TakeWorkoutRecord(kept));
    EXPECT_FALSE(console.Vandero().InWorkout());
    EXPECT_EQ(kept._time, 600);
}

// ---- the media source ----

TEST_F(ConsoleParts, TheActiveControllerIsTheUsbPlayerOnlyWhileTheWorkoutPageSelectsIt) {
    CConsoleWnd& console = Start();
    CConsoleMedia& media = console.Media();
    console.WorkoutScreen()->Media().Choose(kUsbSource);
    EXPECT_TRUE(media.UsbSelected());
    EXPECT_EQ(&media.ActiveController(), static_cast<CMessageThread*>(&media.Usb()));
    console.WorkoutScreen()->Media().Choose(kUsbSource + 1);
    EXPECT_FALSE(media.UsbSelected());
    EXPECT_EQ(&media.ActiveController(), static_cast<CMessageThread*>(&media.IPod()));
}

// ---- the Wi-Fi follower ----

// The follower decides the status from the client and tells the page that
// shows of each change once; a look that finds nothing changed tells nobody.
TEST_F(ConsoleParts, TheWifiFollowerTellsThePageThatShowsOfEachChangeOnce) {
    CConsoleWnd& console = Start();
    routingtest::ScopedStandInWifi standIn;
    standIn.Client().SetState(KVTWifiInterface::WIFI_CONNECTED);
    console.Wifi().Follow(false);
    Pump();
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_EQ(WifiStatusChanges(kHomePage), 1u);
    console.Wifi().Follow(true);
    Pump();
    EXPECT_EQ(WifiStatusChanges(kHomePage), 1u) << "nothing changed";
    standIn.Client().SetState(KVTWifiInterface::WIFI_ONLINE);
    console.Wifi().Follow(true);
    Pump();
    EXPECT_EQ(g_wifiState, (int)KVTWifiInterface::WIFI_ONLINE);
    EXPECT_EQ(WifiStatusChanges(kHomePage), 2u);
    EXPECT_EQ(WifiStatusChanges(kUserPage), 0u);
}

}  // namespace
