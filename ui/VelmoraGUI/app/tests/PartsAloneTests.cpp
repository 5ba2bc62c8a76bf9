// The main window's parts on their own, each over a stand-in host that
// records what the part asks of the window and tells the workout road; the
// machines and the program objects, which need nothing of the window, over
// the simulator and the program table alone. No console is started, so what
// a part does is only what it asks its host for.
#include "ConsoleTestSupport.h"
#include "RoutingTestSupport.h"
#include "StandInWifi.h"
#include "app/ConsoleKeys.h"
#include "app/ConsoleMachines.h"
#include "app/ConsoleMedia.h"
#include "app/ConsolePrograms.h"
#include "app/ConsoleSafety.h"
#include "app/ConsoleTimers.h"
#include "app/ConsoleVandero.h"
#include "app/ConsoleWifi.h"
#include "app/ConsoleWorkout.h"
#include "app/ProcessEntry.h"
#include "audio/SoundTest.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "programs/ProgramQV.h"
#include "programs/ProgramTable.h"
#include "screens/service/RegionSetupScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Every host interface, each call recorded as a line; the page that shows
// and the answers to the queries are set by the test.
class StandInHost : public ISafetyHost,
                    public IKeysHost,
                    public ITimersHost,
                    public IVanderoHost,
                    public IWifiHost,
                    public IMediaHost {
public:
    std::vector<std::string> calls;
    int shown = -1;  // the ConsolePage that shows; -1 none
    int mode = kModeHome;
    bool keyOut = false;
    int linkState = 0;
    bool usbSelected = false;
    bool courseShows = false;
    int earphone = 0;

    void Did(const std::string& call) { calls.push_back(call); }
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    bool Showing(ConsolePage page) const override { return shown == page; }
    int ConsoleMode() const override { return mode; }
    bool SafetyKeyOut() const override { return keyOut; }
    CPageWnd* CurrentPage() const override { return nullptr; }
    void TellShownPage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (shown >= 0) Did("shown " + Message(message, wParam, lParam));
    }
    void TellPage(ConsolePage page, UINT message, WPARAM wParam, LPARAM lParam) override {
        Did("page " + std::to_string(page) + " " + Message(message, wParam, lParam));
    }
    void ShowNoticeOn(ConsolePage page, bool show) override {
        Did("notice " + std::to_string(page) + (show ? " on" : " off"));
    }
    void UpdateStandby() override { Did("UpdateStandby"); }
    void StopIdleReturn() override { Did("StopIdleReturn"); }
    void RestartIdleTimer() override { Did("RestartIdleTimer"); }
    void StartStandbyTimer() override { Did("StartStandbyTimer"); }
    void StopStandbyTimer() override { Did("StopStandbyTimer"); }
    void StartEndAtRestTimer() override { Did("StartEndAtRestTimer"); }
    void StopEndAtRestTimer() override { Did("StopEndAtRestTimer"); }
    void StartHoldOffTimer() override { Did("StartHoldOffTimer"); }
    void StopHoldOffTimer() override { Did("StopHoldOffTimer"); }
    void StartVanderoPoll() override { Did("StartVanderoPoll"); }
    void StopVanderoPoll() override { Did("StopVanderoPoll"); }
    void GoHome() override { Did("GoHome"); }
    void OpenServiceSettings() override { Did("OpenServiceSettings"); }
    void BringMachineToRest() override { Did("BringMachineToRest"); }
    void SetLinkSafetyStatus(bool out) override { Did(out ? "link key out" : "link key in"); }
    void ZeroTreadmillSpeed() override { Did("ZeroTreadmillSpeed"); }
    void PauseMedia() override { Did("PauseMedia"); }
    void FollowWifi() override { Did("FollowWifi"); }
    void EnterWifiStandby() override { Did("EnterWifiStandby"); }
    void LeaveWifiStandby() override { Did("LeaveWifiStandby"); }
    void FollowMediaConnections() override { Did("FollowMediaConnections"); }
    void BreakMediaConnections() override { Did("BreakMediaConnections"); }
    void HardwareStatus(unsigned short status) override { Did("HardwareStatus " + std::to_string(status)); }
    void PollVandero() override { Did("PollVandero"); }
    void EndSafetyHoldOff() override { Did("EndSafetyHoldOff"); }
    void EndWhenAtRest() override { Did("EndWhenAtRest"); }
    void UseVanderoLink(bool on) override { Did(on ? "vandero on" : "vandero off"); }
    void SetVanderoSearch(bool on) override { Did(on ? "search on" : "search off"); }
    int VanderoLinkState() override { return linkState; }
    void ShowVanderoState(int state) override { Did("region shows " + std::to_string(state)); }
    void TellUserPageOverWorkout(bool shows) override { Did(shows ? "user page over workout" : "user page alone"); }
    bool WorkoutPageSelectsUsb() const override { return usbSelected; }
    ProgramQV& CourseProgram() override { return course; }
    bool CourseWorkoutShows() override { return courseShows; }
    void RebuildCourseList() override { Did("RebuildCourseList"); }
    void SetMachineVolume(int volume) override { Did("volume " + std::to_string(volume)); }
    int MediaWindowConnection(bool) const override { return -1; }  // no media window made
    int EarphoneStatus() override { return earphone; }
    void SetAudioLineIn(bool enabled) override { Did(enabled ? "line in on" : "line in off"); }
    // ---- the road ----
    void EndWorkoutProgram() override { Did("road: EndWorkoutProgram"); }
    void BlockWorkoutStart() override { Did("road: BlockWorkoutStart"); }
    void LeaveWorkoutPage() override { Did("road: LeaveWorkoutPage"); }
    void ShowResultOrGoBack() override { Did("road: ShowResultOrGoBack"); }
    void StopWorkout() override { Did("road: StopWorkout"); }
    void CourseContentGone() override { Did("road: CourseContentGone"); }

    ProgramQV course;

private:
    static std::string Message(UINT message, WPARAM wParam, LPARAM lParam) {
        return std::to_string(message) + " " + std::to_string((long long)wParam) + " " +
               std::to_string((long long)lParam);
    }
};

std::string Told(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return "shown " + std::to_string(message) + " " + std::to_string((long long)wParam) + " " +
           std::to_string((long long)lParam);
}

// A device root, the settings and the simulator, as for the console; the
// console itself is never started.
class PartAlone : public consoletest::ConsoleTest {
protected:
    PartAlone() { _systemSettings.SetFirstBootFlag(false); }
    StandInHost host;
};

// ---- the machines ----

// The four interfaces, one for each machine type and none for another value;
// each type's limits make its interface the current one, and the rest
// commanded then leaves that machine still, as the simulated board shows it:
// the belt stopped, the brake back at level 1, the climber's incline flat.
TEST_F(PartAlone, EachTypesLimitsMakeItsInterfaceCurrentAndTheRestLeavesItStill) {
    using routingtest::SimulatorState;
    struct Case {
        tagMACHINE_TYPE type;
        const char* simulated;
        const char* moved;  // the state that the drive moves and the rest restores
    } cases[] = {{MACHINE_TREADMILL, "machine treadmill 0", "belt_rpm"},
                 {MACHINE_ELLIPTICAL, "machine elliptical 0", "ecb_counter"},
                 {MACHINE_BIKE, "machine bike 0", "ecb_counter"},
                 {MACHINE_VERTAN, "machine vertan 0", "incline_adc"}};
    CConsoleMachines machines;
    machines.Create();
    std::set<IMachineInterface*> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simulated);
        ASSERT_EQ(PlatformDevice_Control(c.simulated).rfind("ok", 0), 0u);
        _systemSettings.SetMachineType(c.type);
        _systemSettings.SetModel(0);
        g_machineInterface = nullptr;
        machines.ApplyLimits();
        IMachineInterface* machine = machines.ForType(c.type);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(g_machineInterface, machine);
        seen.insert(machine);

        if (c.type != MACHINE_TREADMILL) machine->SetLevel(1);
        Advance(1000, 100);
        const std::string still = SimulatorState(c.moved);
        if (c.type == MACHINE_TREADMILL) machine->SetMPH(4.0);
        else if (c.type == MACHINE_VERTAN) machine->SetVertanIncline(50.0);
        else machine->SetLevel(12);
        Advance(6000, 100);
        ASSERT_NE(SimulatorState(c.moved), still);
        machines.BringToRest();
        Advance(10000, 100);
        EXPECT_EQ(SimulatorState(c.moved), still);
        if (c.type == MACHINE_TREADMILL) EXPECT_EQ(still, "0");
    }
    g_machineInterface = nullptr;
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(machines.ForType(MACHINE_TREADMILL), machines.Treadmill());
    for (int other : {-1, 4}) EXPECT_EQ(machines.ForType(other), nullptr) << other;
}

// ---- the program objects ----

// What a program object is: its class, and a profile program's name.
std::string Kind(const IProgram* program) {
    if (!program) return "none";
    const std::type_info& type = typeid(*program);
    if (type == typeid(ProgramProfile)) {
        const std::wstring& name = static_cast<const ProgramProfile*>(program)->ProgramName();
        return "profile " + std::string(name.begin(), name.end());
    }
    const std::pair<const std::type_info&, const char*> kinds[] = {
        {typeid(ProgramManual), "manual"},
        {typeid(ProgramGerkin), "fitness test"},
        {typeid(ProgramCalorieGoal), "calorie goal"},
        {typeid(ProgramDistanceGoal), "distance goal"},
        {typeid(ProgramTargetHR), "target heart rate"},
        {typeid(ProgramQV), "course"},
        {typeid(ProgramConstantWatts), "constant watts"},
        {typeid(SavedTargetHR), "saved target heart rate"},
        {typeid(SavedProgramWatts), "saved watts"},
        {typeid(SavedProgramProfile), "saved profile"},
    };
    for (const auto& [kind, name] : kinds)
        if (type == kind) return name;
    return "unknown";
}

// Each program number starts, on each machine type, the object of the
// program it names (the treadmill's own intervals and fat burn, the
// climber's own burst); a number outside the table or a machine type outside
// the four starts the manual program; every object is there once.
TEST_F(PartAlone, EachProgramNumberStartsItsOwnObjectOnEachMachine) {
    struct Case {
        int number;
        std::vector<std::string> kinds;  // on the treadmill, elliptical, bike, climber; one: on all
    } cases[] = {
        {PROGRAM_MANUAL, {"manual"}},
        {PROGRAM_INTERVALS,
         {"profile Intervals Treadmill", "profile Intervals", "profile Intervals", "profile Intervals"}},
        {PROGRAM_FAT_BURN, {"profile Fat Burn Treadmill", "profile Fat Burn", "profile Fat Burn", "profile Fat Burn"}},
        {PROGRAM_CUSTOM1, {"profile Custom 1"}},
        {PROGRAM_CUSTOM2, {"profile Custom 2"}},
        {PROGRAM_CUSTOM3, {"profile Custom 3"}},
        {PROGRAM_REPEATED_PROFILE, {"manual"}},
        {PROGRAM_BURST8, {"profile Burst 8", "profile Burst 8", "profile Burst 8", "profile Burst8 Vertan"}},
        {PROGRAM_FITNESS_TEST, {"fitness test"}},
        {PROGRAM_CALORIE_GOAL, {"calorie goal"}},
        {PROGRAM_DISTANCE_GOAL, {"distance goal"}},
        {PROGRAM_5K, {"profile 5K"}},
        {PROGRAM_10K, {"profile 10K"}},
        {PROGRAM_20K, {"profile 20K"}},
        {PROGRAM_30K, {"profile 30K"}},
        {PROGRAM_TARGET_HR, {"target heart rate"}},
        {PROGRAM_TARGET_HR_PERCENT, {"target heart rate"}},
        {PROGRAM_TARGET_HR_SPEED, {"target heart rate"}},
        {PROGRAM_TARGET_HR_SPEED_PERCENT, {"target heart rate"}},
        {PROGRAM_COURSE, {"course"}},
        {PROGRAM_CONSTANT_WATTS, {"constant watts"}},
        {PROGRAM_REPEATED_TARGET_HR, {"saved target heart rate"}},
        {PROGRAM_REPEATED_WATTS, {"saved watts"}},
        {PROGRAM_REPEATED_CUSTOM, {"saved profile"}},
    };
    static_assert(std::size(cases) == PROGRAM_NUMBER_COUNT);
    CConsolePrograms programs;
    for (const Case& c : cases)
        for (int machine : {MACHINE_TREADMILL, MACHINE_ELLIPTICAL, MACHINE_BIKE, MACHINE_VERTAN})
            EXPECT_EQ(Kind(programs.ForNumber(c.number, machine)), c.kinds[c.kinds.size() == 1 ? 0 : machine])
                << c.number << " on " << machine;
    for (int number : {-1, (int)PROGRAM_NUMBER_COUNT, 1000})
        EXPECT_EQ(programs.ForNumber(number, MACHINE_BIKE), &programs.Manual()) << number;
    for (int machine : {-1, 4}) EXPECT_EQ(programs.ForNumber(PROGRAM_5K, machine), &programs.Manual()) << machine;
    EXPECT_EQ(programs.ForNumber(PROGRAM_COURSE, MACHINE_BIKE), &programs.Course());
    EXPECT_EQ(programs.ForNumber(PROGRAM_REPEATED_CUSTOM, MACHINE_BIKE), &programs.SavedProfile());
    EXPECT_EQ(programs.ForNumber(PROGRAM_REPEATED_TARGET_HR, MACHINE_BIKE), &programs.SavedTargetHeartRate());
    EXPECT_EQ(programs.ForNumber(PROGRAM_REPEATED_WATTS, MACHINE_BIKE), &programs.SavedWatts());
    const std::set<IProgram*> distinct(programs.All().begin(), programs.All().end());
    EXPECT_EQ(distinct.size(), kProgramObjectCount);
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

// ---- the safety key ----

// The key pulled during a treadmill workout: the road hears the end and that
// nothing starts, the notice shows on every page but the settings, region
// and first-boot pages; a second report changes nothing. The key back holds
// starts off until its timer, and the workout page gives way to the result.
TEST_F(PartAlone, TheSafetyKeyEndsTheWorkoutShowsItsNoticeAndHoldsStartsOffWhenBack) {
    _systemSettings.SetMachineType(MACHINE_TREADMILL);
    CConsoleSafety safety(host);
    host.shown = kWorkoutPage;
    safety.OnStatus(0xAA00, 0);  // key out
    ASSERT_TRUE(safety.KeyOut());
    EXPECT_TRUE(host.Called("road: EndWorkoutProgram"));
    EXPECT_TRUE(host.Called("road: BlockWorkoutStart"));
    EXPECT_TRUE(host.Called("link key out"));
    for (ConsolePage page : {kHomePage, kWorkoutPage, kUserPage, kUserDataPage, kCoursePage})
        EXPECT_TRUE(host.Called("notice " + std::to_string(page) + " on")) << page;
    for (ConsolePage page : {kSettingsPage, kRegionSetupPage, kFirstBootPage})
        EXPECT_FALSE(host.Called("notice " + std::to_string(page) + " on")) << page;
    host.calls.clear();
    safety.OnStatus(0xAA00, 0);
    safety.OnStatus(0x1108, 0);  // no mark: not read
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(safety.KeyOut());

    safety.OnStatus(0xAA08, 0);  // back
    EXPECT_FALSE(safety.KeyOut());
    EXPECT_TRUE(safety.HeldOff());
    const std::vector<std::string> back = {"StartHoldOffTimer", "ZeroTreadmillSpeed"};
    ASSERT_GE(host.calls.size(), back.size());
    EXPECT_EQ(std::vector<std::string>(host.calls.begin(), host.calls.begin() + 2), back);
    EXPECT_TRUE(host.Called("notice 0 off"));
    EXPECT_TRUE(host.Called("link key in"));
    const std::vector<std::string> leave = {"PauseMedia", "road: LeaveWorkoutPage", "road: ShowResultOrGoBack"};
    EXPECT_EQ(std::vector<std::string>(host.calls.end() - 3, host.calls.end()), leave);
    safety.EndHoldOff();
    EXPECT_FALSE(safety.HeldOff());
    EXPECT_EQ(host.calls.back(), "StopHoldOffTimer");
}

// Off treadmills the key is not read; the board's own stop (bit 0x10) ends a
// workout that shows, as the key does but without the notice, and nothing
// else.
TEST_F(PartAlone, TheBoardsOwnStopEndsAShownWorkoutWithoutTheNotice) {
    _systemSettings.SetMachineType(MACHINE_BIKE);
    CConsoleSafety safety(host);
    host.shown = kHomePage;
    safety.OnStatus(0xAA00, 0);  // a bike has no key
    safety.OnStatus(0xAA10, 0);  // no workout shows
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(safety.KeyOut());
    host.shown = kWorkoutPage;
    safety.OnStatus(0xAA18, 0);
    const std::vector<std::string> expected = {"road: BlockWorkoutStart", "road: EndWorkoutProgram", "PauseMedia",
                                               "road: LeaveWorkoutPage", "road: ShowResultOrGoBack"};
    EXPECT_EQ(host.calls, expected);
}

// ---- the keys ----

// A console key goes to the page that shows (go and back swapped off
// treadmills, nothing while the safety key is out), and the keys that act
// do so only when allowed.
TEST_F(PartAlone, KeysReachThePageThatShowsAsTheMachineAndTheSafetyKeyAllow) {
    struct Case {
        tagMACHINE_TYPE machine;
        bool keyOut;
        int key;
        std::vector<std::string> told;
    } cases[] = {
        {MACHINE_TREADMILL, false, kConsoleKeyUp, {Told(WM_CONSOLE_KEY, kConsoleKeyUp), Told(WM_CONSOLE_SPEED_UP)}},
        {MACHINE_BIKE, false, kConsoleKeyUp, {Told(WM_CONSOLE_KEY, kConsoleKeyUp), Told(WM_CONSOLE_LEVEL_UP)}},
        {MACHINE_TREADMILL, true, kConsoleKeyUp, {}},
        {MACHINE_VERTAN, true, kConsoleKeySecondUp, {Told(WM_CONSOLE_SPEED_UP)}},
        {MACHINE_BIKE, false, kConsoleKeyGo, {Told(WM_CONSOLE_KEY, kConsoleKeyBack)}},
        {MACHINE_TREADMILL, false, kConsoleKeyGo, {Told(WM_CONSOLE_KEY, kConsoleKeyGo)}},
    };
    for (const Case& c : cases) {
        _systemSettings.SetMachineType(c.machine);
        StandInHost fresh;
        fresh.shown = kLevelPage;
        fresh.keyOut = c.keyOut;
        CConsoleKeys keys(fresh);
        keys.OnHardwareKey(96 + c.key, 0);
        std::vector<std::string> told;
        for (const std::string& call : fresh.calls)
            if (call.rfind("shown ", 0) == 0) told.push_back(call);
        EXPECT_EQ(told, c.told) << c.machine << " " << c.key << " " << c.keyOut;
        EXPECT_TRUE(fresh.Called("UpdateStandby"));
        EXPECT_TRUE(fresh.Called("RestartIdleTimer"));
    }
}

// The stop key stops the workout only in a workout with the key in; anywhere
// else it still brings the machine to rest. An end request stops the
// workout, rests the machine and polls for the belt once; a second changes
// nothing.
TEST_F(PartAlone, TheStopKeyAndTheEndRequestStopTheWorkoutOrRestTheMachine) {
    _systemSettings.SetMachineType(MACHINE_TREADMILL);
    struct Case {
        int mode;
        bool keyOut;
        const char* expected;
    } cases[] = {{kModeWorkout, false, "road: StopWorkout"},
                 {kModeWorkout, true, "BringMachineToRest"},
                 {kModeHome, false, "BringMachineToRest"}};
    for (const Case& c : cases) {
        StandInHost fresh;
        fresh.mode = c.mode;
        fresh.keyOut = c.keyOut;
        CConsoleKeys keys(fresh);
        keys.OnHardwareKey(96 + kConsoleKeyStop, 0);
        EXPECT_EQ(fresh.calls.back(), c.expected) << c.mode << " " << c.keyOut;
        EXPECT_EQ(fresh.Called("road: StopWorkout"), c.expected == std::string("road: StopWorkout"));
    }

    host.mode = kModeWorkout;
    CConsoleKeys keys(host);
    PlatformDevice_Control("board belt 2000");  // the belt still runs
    Advance(5000, 100);
    keys.OnEndRequest(0, 0);
    EXPECT_TRUE(keys.EndRequested());
    EXPECT_TRUE(g_consoleEndRequested);
    const std::vector<std::string> expected = {"road: StopWorkout", "BringMachineToRest", "StartEndAtRestTimer"};
    EXPECT_EQ(host.calls, expected);
    keys.OnEndRequest(0, 0);
    EXPECT_EQ(host.calls, expected);
    g_consoleEndRequested = false;
}

// ---- the timers ----

// Each tick that belongs to another part is handed on; the idle return goes
// home only from a menu or result page other than the settings and
// first-boot pages.
TEST_F(PartAlone, TimerTicksGoToTheirPartsAndTheIdleReturnOnlyFromMenusAndResults) {
    CConsoleTimers timers(host);
    const std::pair<UINT_PTR, const char*> handed[] = {{TIMER_VANDERO_POLL, "PollVandero"},
                                                       {TIMER_SAFETY_HOLDOFF, "EndSafetyHoldOff"},
                                                       {TIMER_END_AT_REST, "EndWhenAtRest"}};
    for (const auto& [id, call] : handed) {
        host.calls.clear();
        timers.OnTimer(id);
        EXPECT_EQ(host.calls, std::vector<std::string>{call}) << id;
    }
    struct Case {
        ConsolePage page;
        int mode;
        const char* expected;
    } cases[] = {{kLevelPage, kModeMenu, "GoHome"},
                 {kUserPage, kModeResult, "GoHome"},
                 {kSettingsPage, kModeMenu, "StopIdleReturn"},
                 {kFirstBootPage, kModeMenu, "StopIdleReturn"},
                 {kHomePage, kModeHome, "StopIdleReturn"},
                 {kWorkoutPage, kModeWorkout, "StopIdleReturn"}};
    for (const Case& c : cases) {
        host.calls.clear();
        host.shown = c.page;
        host.mode = c.mode;
        timers.OnTimer(TIMER_IDLE_RETURN);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.expected}) << c.page;
    }
}

// The second's tick hands the status word to the safety part everywhere but
// on the settings page; the standby arms only on the home page with EUP on,
// and when it comes it drops the media links and Wi-Fi.
TEST_F(PartAlone, TheStatusWordSkipsTheSettingsPageAndStandbyIsTheHomePagesOnly) {
    CConsoleTimers timers(host);
    for (ConsolePage page : {kHomePage, kSettingsPage}) {
        host.calls.clear();
        host.shown = page;
        timers.OnTimer(TIMER_HW_STATUS);
        bool status = false;
        for (const std::string& call : host.calls) status = status || call.rfind("HardwareStatus", 0) == 0;
        EXPECT_EQ(status, page != kSettingsPage) << page;
        EXPECT_EQ(host.calls.back(), "FollowWifi");
        EXPECT_TRUE(host.Called("FollowMediaConnections"));
    }
    _systemSettings.SetEUP(true);
    for (ConsolePage page : {kLevelPage, kHomePage}) {
        host.calls.clear();
        host.shown = page;
        timers.UpdateStandby();
        EXPECT_EQ(host.Called("StartStandbyTimer"), page == kHomePage) << page;
    }
    host.calls.clear();
    timers.OnTimer(TIMER_STANDBY);
    EXPECT_TRUE(host.Called("BreakMediaConnections"));
    EXPECT_TRUE(host.Called("EnterWifiStandby"));
    host.calls.clear();
    host.shown = kLevelPage;
    timers.OnTimer(TIMER_STANDBY);
    EXPECT_EQ(host.calls, std::vector<std::string>{"StopStandbyTimer"});
    _systemSettings.SetEUP(false);
}

// ---- the Vandero link ----

// Switched on, the link is searched for and polled until it is linked (the
// link then carries the workout) or not found (the search ends); the region
// page shows each state.
TEST_F(PartAlone, TheVanderoLinkIsPolledUntilLinkedOrNotFound) {
    CConsoleVandero vandero(host);
    vandero.OnLinkOn(0, 0);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"vandero off", "search on", "region shows " + std::to_string(VANDERO_SEARCHING),
                                        "StartVanderoPoll"}));
    host.calls.clear();
    host.linkState = VANDERO_SEARCHING;
    vandero.Poll();
    EXPECT_EQ(host.calls, std::vector<std::string>{"region shows " + std::to_string(VANDERO_SEARCHING)});
    host.calls.clear();
    host.linkState = 0x30000 | VANDERO_LINKED_BOX;  // the high word is not the state
    vandero.Poll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"region shows " + std::to_string(VANDERO_LINKED_BOX), "vandero on",
                                                    "StopVanderoPoll"}));
    EXPECT_TRUE(vandero.InWorkout());
    vandero.OnLinkLost(0, 0);
    EXPECT_FALSE(vandero.InWorkout());
    host.calls.clear();
    host.linkState = VANDERO_NOT_FOUND;
    vandero.Poll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"region shows " + std::to_string(VANDERO_NOT_FOUND), "search off",
                                                    "StopVanderoPoll"}));
}

// ---- the Wi-Fi part ----

// A user request's result goes to the user page, told first whether the
// workout page showed; the machine id's only to the settings page while it
// shows; the clock's to the page that shows.
TEST_F(PartAlone, CloudResultsReachThePagesTheyAreFor) {
    CConsoleWifi wifi(host);
    const std::string login = std::to_string(WIFI_REQ_LOGIN);
    for (ConsolePage page : {kWorkoutPage, kHomePage}) {
        host.calls.clear();
        host.shown = page;
        wifi.OnRequestResult(WIFI_REQ_LOGIN, 0);
        EXPECT_EQ(host.calls,
                  (std::vector<std::string>{page == kWorkoutPage ? "user page over workout" : "user page alone",
                                            "page " + std::to_string(kUserPage) + " " +
                                                std::to_string(WM_CLOUD_USER_RESULT) + " " + login + " 0"}));
    }
    for (ConsolePage page : {kSettingsPage, kHomePage}) {
        host.calls.clear();
        host.shown = page;
        wifi.OnRequestResult(WIFI_REQ_MACHINE_ID, 0);
        EXPECT_EQ(host.calls.size(), page == kSettingsPage ? 1u : 0u) << page;
    }
    host.calls.clear();
    wifi.OnRequestResult(WIFI_REQ_SYNC_CLOCK, 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{Told(WM_CLOCK_SYNCED, 1, 0)});
}

// Before a server is known, the third no-response of any request is told to
// the page that shows.
TEST_F(PartAlone, TheThirdNoResponseBeforeAServerIsKnownIsTold) {
    CConsoleWifi wifi(host);
    host.shown = kHomePage;
    for (int i = 0; i < 2; ++i) wifi.OnRequestResult(WIFI_REQ_SYNC_USER, 51);
    EXPECT_TRUE(host.calls.empty());
    wifi.OnRequestResult(WIFI_REQ_SYNC_USER, 51);
    EXPECT_EQ(host.calls, std::vector<std::string>{Told(WM_CLOUD_NO_RESPONSE)});
}

// ---- the media part ----

// The workout page's source decides which controller takes the media
// commands; in club mode only, the earphone switches the line in.
TEST_F(PartAlone, TheSelectedSourceTakesCommandsAndTheEarphoneSwitchesTheLineInInClubMode) {
    CConsoleMedia media(host);
    host.usbSelected = true;
    EXPECT_EQ(&media.ActiveController(), static_cast<CMessageThread*>(&media.Usb()));
    host.usbSelected = false;
    EXPECT_EQ(&media.ActiveController(), static_cast<CMessageThread*>(&media.IPod()));

    _systemSettings.SetIsInClub(true);
    media.OnEarphone(0, 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"line in off"});
    host.calls.clear();
    media.OnEarphone(1, 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"line in on"});
    _systemSettings.SetIsInClub(false);
    host.calls.clear();
    media.OnEarphone(1, 0);
    EXPECT_TRUE(host.calls.empty());
}

// ---- the workout road ----

// What the road asks of the window, recorded; the page that shows follows
// the road's page switches.
class StandInRoadHost : public IWorkoutHost {
public:
    std::vector<std::string> calls;
    int shown = kHomePage;
    bool endRequested = false;
    bool heldOff = false;
    bool keyOut = false;
    wifitest::StandInWifi cloud;

    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    bool Showing(ConsolePage page) const override { return shown == page; }
    void SwitchTo(ConsolePage page, int mode, bool byCaller) override {
        shown = page;
        calls.push_back("switch " + std::to_string(page) + " " + std::to_string(mode) + (byCaller ? " by road" : ""));
    }
    HWND ReportWindow() const override { return nullptr; }
    void StopUserLeaveTimer() override {}
    void UpdateStandby() override {}
    void RestartResultTimers() override { calls.push_back("result timers"); }
    void SetAudioLineIn(bool enabled) override { calls.push_back(enabled ? "line in on" : "line in off"); }
    void BeginWorkoutPage() override { calls.push_back("begin"); }
    void ShowWorkoutData(CWorkout*) override {}
    void RelayoutWorkoutPanels() override { calls.push_back("relayout"); }
    void SetWorkoutMediaList(bool) override {}
    void ShowWorkoutResult(CWorkout&) override { calls.push_back("result"); }
    bool EndRequested() const override { return endRequested; }
    bool SafetyKeyOut() const override { return keyOut; }
    bool StartsHeldOff() const override { return heldOff; }
    void ShowSafetyNotice(bool show) override { calls.push_back(show ? "notice on" : "notice off"); }
    KVTWifiInterface& Cloud() override { return cloud; }
    void TakeVanderoRecord(WorkoutSettings&) override { calls.push_back("vandero record"); }
    void ApplyCourseAudio(bool) override { calls.push_back("course audio"); }
    void ShowSharedNotice(UINT bodyId) override { calls.push_back("notice " + std::to_string(bodyId)); }
    void TellMedia(UINT message, WPARAM, LPARAM) override { calls.push_back("media " + std::to_string(message)); }
    bool WorkoutPageSelectsUsb() const override { return false; }
    void PauseUsbPlayer(bool) override { calls.push_back("usb pause"); }
    void TellUsbPlayer(UINT, WPARAM, LPARAM) override { calls.push_back("usb told"); }
    void ApplyMachineLimits() override { calls.push_back("limits"); }
    // No machine: the road never starts a program thread here.
    IMachineInterface* MachineFor(int) override { return nullptr; }
};

class RoadAlone : public PartAlone {
protected:
    RoadAlone() {
        _systemSettings.SetMachineType(MACHINE_BIKE);
        IProgram::_activeWorkout.Reset();
    }
    // A begun workout of `number` on the workout page.
    void Begin(CConsoleWorkout& road, int number) {
        WorkoutSettings settings;
        settings._programNumber = number;
        settings._time = 1200;
        road.OnBegin((WPARAM)&settings, 0);
    }
    StandInRoadHost road;
};

// A start is refused while the console ends, on a treadmill held off after
// the safety key, and for a row that names no object of the console (a
// beep, no page); else the workout page comes up, shown by the road, and
// counts down (for the road's settings, which it reads).
TEST_F(RoadAlone, TheStartIsRefusedWhileEndingHeldOffOrWithoutAProgramObject) {
    consoletest::ScopedRowWithoutObject missing;
    struct Case {
        const char* what;
        tagMACHINE_TYPE machine;
        int number;
        bool ending, heldOff;
        size_t beeps;
    } cases[] = {{"ending", MACHINE_BIKE, PROGRAM_MANUAL, true, false, 0},
                 {"held off", MACHINE_TREADMILL, PROGRAM_MANUAL, false, true, 1},
                 {"no object", MACHINE_BIKE, missing.number, false, false, 1}};
    for (const Case& c : cases) {
        StandInRoadHost host;
        host.endRequested = c.ending;
        host.heldOff = c.heldOff;
        _systemSettings.SetMachineType(c.machine);
        CConsoleWorkout workout(host);
        PlatformSound_BeginRecording();
        Begin(workout, c.number);
        EXPECT_EQ(PlatformSound_Recorded().size(), c.beeps) << c.what;
        PlatformSound_EndRecording();
        EXPECT_TRUE(host.calls.empty()) << c.what;
    }
    _systemSettings.SetMachineType(MACHINE_BIKE);
    CConsoleWorkout workout(road);
    Begin(workout, PROGRAM_INTERVALS);
    EXPECT_EQ(road.calls.front(),
              "switch " + std::to_string(kWorkoutPage) + " " + std::to_string(kModeWorkout) + " by road");
    EXPECT_EQ(road.calls.back(), "begin");
    EXPECT_EQ(workout.Settings()._programNumber, PROGRAM_INTERVALS);
    EXPECT_EQ(workout.Settings()._time, 1200);
}

// A change of program runs the program-change rule on the road's settings,
// the ones the program runs with (and the workout page reads), at once; a
// program without an object changes nothing.
TEST_F(RoadAlone, AChangeOfProgramRunsTheRuleOnTheRoadsSettings) {
    CConsoleWorkout workout(road);
    Begin(workout, PROGRAM_MANUAL);
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    workout.ChangeProgram(PROGRAM_20K, 7);
    EXPECT_EQ(workout.Settings()._programNumber, PROGRAM_20K);
    EXPECT_EQ(workout.Settings()._programLevel, 7);
    EXPECT_DOUBLE_EQ(workout.Settings()._goal, miles ? 12.42742 : 20.0);
    EXPECT_EQ(workout.Current(), workout.Programs().Object(ProgramObject::Race20K));

    consoletest::ScopedRowWithoutObject missing;
    road.calls.clear();
    workout.ChangeProgram(missing.number, 0);
    EXPECT_TRUE(road.calls.empty());
    EXPECT_EQ(workout.Settings()._programNumber, PROGRAM_20K);
}

// Only an end while the workout page shows counts; a workout without an
// interval is not shown but goes back, to the page it was set up on.
TEST_F(RoadAlone, OnlyAnEndOnTheWorkoutPageCountsAndAnEmptyWorkoutGoesBackToItsPage) {
    CConsoleWorkout workout(road);
    Begin(workout, PROGRAM_MANUAL);
    road.shown = kHomePage;
    road.calls.clear();
    workout.OnFinish(2, 0);
    EXPECT_TRUE(road.calls.empty());
    road.shown = kWorkoutPage;
    workout.OnFinish(2, 0);
    const std::vector<std::string> expected = {
        "media " + std::to_string(WM_MEDIA_END_WORKOUT),
        "switch " + std::to_string(kUserPage) + " " + std::to_string(kModeResult) + " by road",
        "switch " + std::to_string(kLevelPage) + " " + std::to_string(kModeMenu)};
    EXPECT_EQ(road.calls, expected);
    EXPECT_FALSE(road.Called("result"));
}

}  // namespace
