// The main window's timers on the manual clock: idle return, standby, the
// nightly restart and the Vandero link's poll.
#include "RoutingTestSupport.h"
#include "StandInWifi.h"
#include "core/Time.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace routingtest;
using Access = RoutingTestAccess;

class TimersTest : public RoutingTest {
protected:
    // The hook points at a counter inside this test object, so it has to be removed before the
    // object goes. A later reboot would otherwise write to freed memory.
    ~TimersTest() override { PlatformReboot_SetHook(nullptr, nullptr); }

    // The hook takes a plain function and an untyped pointer, so this is static and gets the
    // counter passed in.
    static void CountReboot(void* count) { ++*static_cast<int*>(count); }

    int reboots = 0;
};

// The idle limit is 120 s. The touch comes after 100 s and the key 100 s later, so reaching the
// key without a return already proves that the touch restarted the count. After the key 110 s are
// too few, and 11 more make 121 s.
TEST_F(TimersTest, MenuAndResultPagesReturnHomeAfterTwoIdleMinutesThatTouchesAndKeysRestart) {
    CConsoleWnd& console = Start();
    for (int mode : {kModeMenu, kModeResult}) {
        console.SwitchScreen(console.Page(mode == kModeMenu ? kLevelPage : kUserPage), mode);
        Advance(100000, 1000);
        PostMessageW(console.m_hWnd, WM_CONSOLE_ACTIVITY, 0, 0);  // a touch
        Advance(100000, 1000);
        ConsoleKey(38);
        Advance(110000, 1000);
        EXPECT_NE(console.CurrentPage(), console.Page(kHomePage)) << mode;
        Advance(11000, 1000);
        EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage)) << mode;
        EXPECT_EQ(console.Mode(), kModeHome);
    }
}

// The first 125 s run past the idle limit and the page stays. The log is then cleared, so the
// second 125 s show whether the timer is still running.
TEST_F(TimersTest, TheFirstBootPageOnlyStopsTheIdleTimer) {
    CConsoleWnd& console = Start();
    console.SwitchScreen(console.Page(kFirstBootPage), kModeMenu);
    Advance(125000, 1000);
    EXPECT_EQ(console.CurrentPage(), console.Page(kFirstBootPage));
    ClearLog();
    Advance(125000, 1000);
    for (const guitest::Dispatched& d : LogOf(WM_TIMER))
        EXPECT_NE(d.wParam, TIMER_IDLE_RETURN) << "the idle timer fired again";
}

// Standby needs both conditions, so the first case meets both and each of the others drops one.
// The cloud link and the response counter must change only in the case that suspends.
TEST_F(TimersTest, StandbyComesOnlyOnTheHomePageWithEupAndLogsTheUserOut) {
    struct Case {
        bool eup;
        ConsolePage page;
        bool standby;
    };
    for (Case c : {Case{true, kHomePage, true}, Case{false, kHomePage, false}, Case{true, kFirstBootPage, false}}) {
        _systemSettings.SetEUP(c.eup);
        CConsoleWnd& console = Start();
        // Online as the home page sees it, so that its offline rule does not
        // log the user out before the standby does.
        wifitest::StandInWifi online;
        online.SetState(KVTWifiInterface::WIFI_ONLINE);
        KVTWifiInterface* const client = g_wifiInterface;
        g_wifiInterface = &online;
        console.SwitchScreen(console.Page(c.page), c.page == kHomePage ? kModeHome : kModeMenu);
        {
            // The lock has its own block so that it is not held while the clock advances and the
            // console's code runs.
            CUsersLock lock;
            g_users[(size_t)g_currentUserSlot]._cloudLinked = true;
        }
        // Any value but 0 would do: the standby resets the counter, and a start from 0 would hide
        // that.
        Access::CloudNoResponses(console) = 2;
        // In steps of 10 s: each step repaints the whole page.
        Advance(899000, 10000);
        // After 899 s without input the board must still be awake. The bounded wait that follows
        // crosses the limit and ends early once the state changes; in the two cases without
        // standby it runs to its end.
        EXPECT_EQ(SimulatorState("suspended"), "0");
        RunWithClockHelper(8000, [] { return SimulatorState("suspended") != "0"; });
        // The board suspends on mode 50 alone.
        EXPECT_EQ(SimulatorState("suspended"), c.standby ? "1" : "0") << c.eup << " " << c.page;
        CUsersLock lock;
        EXPECT_EQ(g_users[(size_t)g_currentUserSlot]._cloudLinked, !c.standby) << c.eup << " " << c.page;
        EXPECT_EQ(Access::CloudNoResponses(console), c.standby ? 0 : 2);
        g_wifiInterface = client;
        // Every case starts its own console, so this one has to end inside the loop.
        EndConsole();
    }
}

TEST_F(TimersTest, TheDeviceRestartsInTheFirstSecondsAfterThreeUnlessAWorkoutRuns) {
    PlatformReboot_SetHook(&CountReboot, &reboots);
    SYSTEMTIME start = testsupport::Date(2026, 3, 10, 2, 59, 38);
    SetLocalTime(&start);
    CConsoleWnd& console = Start();
    // The nightly tick comes every 5 s from the start: 02:59:58, then 03:00:03.
    Advance(20000, 500);
    EXPECT_EQ(reboots, 0);
    Advance(5000, 500);
    EXPECT_EQ(reboots, 1);

    struct Case {
        bool keyOut;
        int reboots;
    };
    // The same 25 s across three o'clock are run twice in workout mode. With the safety key in
    // there is no restart, and with the key pulled out there is one.
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        reboots = 0;
        // The clock is put back to 02:59:38 for each case, or three o'clock would already have
        // passed.
        SetLocalTime(&start);
        console.SwitchScreen(console.Page(kWorkoutPage), kModeWorkout);
        if (c.keyOut) PlatformDevice_Control("safety out");
        Advance(25000, 500);
        EXPECT_EQ(reboots, c.reboots) << c.keyOut;
        // The key goes back in and a second passes, so that the next case does not begin with it
        // out.
        PlatformDevice_Control("safety in");
        Advance(1000, 500);
    }
}

// The motor board runs on through the device's restart: the nightly restart
// leaves the machine at rest (a service tool of the settings page may have
// left the belt running).
TEST_F(TimersTest, TheNightlyRestartLeavesTheBeltAtRest) {
    PlatformReboot_SetHook(&CountReboot, &reboots);
    SYSTEMTIME start = testsupport::Date(2026, 3, 10, 2, 59, 38);
    SetLocalTime(&start);
    CConsoleWnd& console = Start();
    console.SwitchScreen(console.Page(kSettingsPage), kModeMenu);
    // The command drives the board directly, so the belt turns although the console is on the
    // settings page and no workout runs.
    PlatformDevice_Control("board belt 2000");
    Advance(5000, 500);
    // The belt must really turn before the restart, or finding it at rest afterwards would mean
    // nothing.
    ASSERT_NE(SimulatorState("belt_rpm"), "0");
    ASSERT_EQ(reboots, 0);
    // Small steps stop the clock close to the restart. About 20 s are left until the tick after
    // three, so the limit of 30 s only keeps a failure from looping forever.
    for (DWORD waited = 0; reboots == 0 && waited < 30000; waited += 500) Advance(500, 500);
    ASSERT_EQ(reboots, 1);
    // The belt gets 8 s to run down before its speed must read 0.
    PlatformClock_Advance(8000);
    EXPECT_EQ(SimulatorState("belt_rpm"), "0");
}

TEST_F(TimersTest, AConsoleThatJustStartedDoesNotRestartAgain) {
    PlatformReboot_SetHook(&CountReboot, &reboots);
    // With a start at three exactly, the 5 s ticks fall at 03:00:05, 03:00:10 and 03:00:15, all
    // within the 16 s below. None may restart the device, or each restart near three could lead to
    // another.
    SYSTEMTIME start = testsupport::Date(2026, 3, 10, 3, 0, 0);
    SetLocalTime(&start);
    Start();
    Advance(16000, 500);
    EXPECT_EQ(reboots, 0);
}

// The screen's state reads 5 during the search, 100 once linked and 8 after a failure. The workout
// flag and the treadmill's use of the box follow the link: both are set at 100 and cleared by
// WM_VANDERO_LOST.
TEST_F(TimersTest, TheVanderoPollGoesOnWhileSearchingAndEndsOnALinkOrAFailure) {
    CConsoleWnd& console = Start();
    PlatformDevice_Control("vandero box on");
    Send(WM_VANDERO_ENABLE);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 5);
    Advance(2000, 100);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 5);
    EXPECT_FALSE(Access::VanderoWorkout(console));
    Advance(2000, 100);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 100);
    EXPECT_TRUE(Access::VanderoWorkout(console));
    EXPECT_TRUE(Access::Treadmill(console)->UseVandero());
    PlatformDevice_Control("vandero box off");  // the link fails now, but nobody polls
    Advance(3000, 100);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 100);

    Send(WM_VANDERO_LOST);
    EXPECT_FALSE(Access::VanderoWorkout(console));
    EXPECT_FALSE(Access::Treadmill(console)->UseVandero());
    Send(WM_VANDERO_ENABLE);
    // The box is still off from above, so this search finds nothing and has failed after 11 s. The
    // 3 s after it show that the failure is final and the search does not begin again by itself.
    Advance(11000, 500);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 8);
    EXPECT_FALSE(Access::VanderoWorkout(console));
    Advance(3000, 500);
    EXPECT_EQ(console.RegionSetupScreen()->VanderoState(), 8);
}

// Writes the low 16 bits of each number as four hex digits, low byte first, to match the text of
// the status block. For example 2700 is 0x0a8c and becomes "8c0a", and 170 becomes "aa00".
std::string Words(std::initializer_list<int> words) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int w : words)
        for (int byte : {w & 0xFF, (w >> 8) & 0xFF}) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    return hex;
}

TEST_F(TimersTest, TheVanderoRecordTellsTheBoxTheMachineAndItsLimits) {
    CConsoleWnd& console = Start();
    CSystemSettings& s = _systemSettings;
    s.SetMaxWorkoutTime(45);
    s.SetCurrentUser(2);
    struct Case {
        tagMACHINE_TYPE machine;
        int units;
        int unitsWord;
        int kind;
    };
    // The units word is the reverse of the stored setting: 1 is sent as 0, and 0 as 1. The kind
    // counts 0, 1, 2 for treadmill, bike and elliptical.
    for (Case c : {Case{MACHINE_TREADMILL, 1, 0, 0}, Case{MACHINE_BIKE, 0, 1, 1}, Case{MACHINE_ELLIPTICAL, 0, 1, 2}}) {
        s.SetMachineType(c.machine);
        s.SetUnits(UnitsFromStored(c.units));
        Send(WM_VANDERO_ENABLE);
        // Each enable message has to write the block afresh, since the machine and units changed
        // after the last one. The 45 minutes set above appear as 2700 seconds. The incline is cut
        // to a whole number by the cast, and the speeds are divided by 10 as integers, so
        // fractions are dropped.
        EXPECT_EQ(SimulatorState("vandero_status_block"),
                  Words({170, c.unitsWord, c.kind, 2700, 300, 0, (int)(s.GetModelMaxIncline() * 0.02),
                         s.GetClubMaxSpeed() / 10, s.GetClubMinSpeed() / 10, s.GetMaxLevels(), s.GetMinLevels(),
                         s.GetModelMaxWeight(), s.GetModelMinWeight(), 2 * 16 + 4, 7, 424}))
            << c.machine;
    }
    EXPECT_EQ(s.GetVanderoActive(), 1);
    (void)console;
}

}  // namespace
