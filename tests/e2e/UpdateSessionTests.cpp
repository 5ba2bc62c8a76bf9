// Updating and restarting a console in use, on the whole device, as a person
// plays it with scripts/run and velmora-sim on a treadmill console that has
// been set up (coordinates on the 1368x768 screen). The steps are in
// UpdateSessionSteps.h, for the whole session to play them too.
//
// A console in use (every line below is `velmora-sim --device-root dev ...`):
//   key tap start            (home page: quick start; 3, 2, 1, the belt runs)
//   key tap stop             (some seconds later: the result, the workout in the history)
//   key tap back             (home)
//
// An update (scripts/run started with VELMORA_RENOVA_WAIT_MS=8000 in its
// environment; the update manager watches for drives once it has looked at
// the console, after its first backup: NAND/UpdateLog.TXT):
//   build/default/bin/UpdatePackager --out /tmp/usb --device-root dev --version 1.1 --items ui
//   usb insert /tmp/usb      (five seconds later the status window: the console
//                             ends, the package is installed, "Please remove the USB drive")
//   screen snapshot /tmp/shots   (renova.png: the status window)
//   usb remove               (the device restarts: home page, RQ773.exe at 1.1)
//
// A broken package:
//   build/default/bin/UpdatePackager --out /tmp/broken --device-root dev --version 9.0 --items ui
//       --break cut-package  (one line)
//   usb insert /tmp/broken   (the status window: the console software could not
//                             be installed, in red; nothing is installed)
//   usb remove               (nothing restarts; the update manager has stopped:
//                             switch off, Ctrl-C scripts/run, and start it again)
//
// The nightly restart:
//   touch tap 60 49          (the globe: the region page)
//   touch tap 123 302        (Region)           touch tap 775 486  (24 Hour)
//   touch tap 749 235        (Clock: the entry pad with the time)
//   touch tap 796 709, 618 559, 618 634, 688 709   (0 2 5 9 on the pad: 02:59)
//   touch tap 796 634        (done: the clock reads 02:59, its seconds kept)
//   touch tap 75 127         (Back: home)
//   (at 03:00, within fifteen seconds, the device restarts once: the home page again)
#include "Steps.h"
#include "UpdateSessionSteps.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The console in use: a quick-start workout of some seconds, ended with the
// stop key, is in the current user's history; the back key leads home.
::testing::AssertionResult RecordAWorkout(e2e::Session& s) {
    if (s.Sim("key tap start").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap start";
    if (auto running = s.WaitFor(
            "the belt runs",
            [&] {
                const std::string status = s.Sim("status");
                return status.rfind("ok", 0) == 0 && status.find(" belt_rpm=") != std::string::npos &&
                       status.find(" belt_rpm=0 ") == std::string::npos;
            },
            30s);
        !running)
        return running;
    std::this_thread::sleep_for(5s);
    if (s.Sim("key tap stop").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap stop";
    if (auto saved = s.WaitFor(
            "the workout in the history",
            [&] { return e2e::UserDataRows(s).find("\nworkout_interval:") != std::string::npos; }, 30s);
        !saved)
        return saved;
    s.Snapshot("result");
    if (s.Sim("key tap back").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap back";
    return s.WaitForLook("home-in-use", "home");
}

// The console's process (its program file RQ773.exe), by the records the
// layer keeps of the device's processes; -1 when none runs.
pid_t ConsolePid(e2e::Session& s) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(s.device().Host(".system/pids"), ec)) {
        const pid_t pid = (pid_t)std::atoi(entry.path().filename().c_str());
        if (pid > 0 && e2e::ProcessFile(pid, "cmdline").find("RQ773") != std::string::npos) return pid;
    }
    return -1;
}

// Whether the process has ended (gone, or a zombie not yet reaped).
bool ProcessEnded(pid_t pid) {
    const std::string stat = e2e::ProcessFile(pid, "stat");
    const size_t state = stat.rfind(')');
    return state == std::string::npos || state + 2 >= stat.size() || stat[state + 2] == 'Z' || stat[state + 2] == 'X';
}

e2e::SessionOptions SetUpTreadmill(const std::string& renovaWait) {
    e2e::SessionOptions options;
    options.firstBoot = false;
    options.environment = {renovaWait};
    return options;
}

// The update manager looks at the console eight seconds after the boot:
// soon enough to watch for drives once the console is in use, late enough
// for the console to have its window on a busy machine.
const char kUpdateManagerSoon[] = "VELMORA_RENOVA_WAIT_MS=8000";

// The start of the sessions that put a drive in during a workout: the home
// page on a board without the watchdog (which would stop the belt of a
// console gone quiet, hiding what is left running), a package of <items>
// made, the update manager watching for drives; <saved> (when given) is the
// count of workouts in the history before the quick-start workout that then runs.
::testing::AssertionResult AWorkoutWithAPackageReady(e2e::Session& s, const std::string& name, const std::string& items,
                                                     std::string* package, int* saved) {
    if (auto booted = s.Boot(); !booted) return booted;
    if (auto home = s.WaitForLook("home", "home"); !home) return home;
    if (s.Sim("watchdog off") != "ok") return ::testing::AssertionFailure() << "watchdog off";
    if (auto made = e2e::MakeUpdatePackage(s, name, "1.1", items, "", package); !made) return made;
    if (auto watching = e2e::WaitForUpdateManager(s); !watching) return watching;
    if (saved != nullptr) *saved = e2e::WorkoutsWithIntervals(s);
    if (auto started = e2e::QuickStart(s); !started) return started;
    return ::testing::AssertionSuccess();
}

TEST(UpdateSession, AConsoleInUseIsUpdatedFromAUsbDriveAndRestartsIntoTheNewVersionWithItsUsersAndHistory) {
    e2e::Session s("update-treadmill", SetUpTreadmill(kUpdateManagerSoon));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_TRUE(RecordAWorkout(s));

    ASSERT_TRUE(e2e::UpdateFromUsbDrive(s, "1.1"));
    EXPECT_TRUE(s.WaitForLook("home-updated", "home"));
    EXPECT_EQ(s.Reboots(), 1);
}

// A drive put in during a workout: the update manager asks the console to
// end, and the console stops the workout (saved) and brings the belt to rest
// before it goes. A board without the watchdog that stops the belt of a
// console gone quiet shows what is left running otherwise.
//   watchdog off, key tap start, usb insert <package>  (the console ends:
//   the belt stands, the workout is in the history), usb remove
TEST(UpdateSession, AnUpdateDriveInsertedDuringAWorkoutFindsTheBeltAtRestWhenTheConsoleEnds) {
    e2e::Session s("update-during-workout-treadmill", SetUpTreadmill(kUpdateManagerSoon));
    std::string package;
    int saved = 0;
    ASSERT_TRUE(AWorkoutWithAPackageReady(s, "usb-update", "ui", &package, &saved));
    ASSERT_GT(s.Status("belt_rpm"), 0);

    ASSERT_EQ(s.Sim("usb insert '" + package + "'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the console ended", [&] { return !s.device().ConsoleUp(); }, 60s));
    EXPECT_TRUE(s.WaitFor(
        "the belt at rest", [&] { return s.Status("belt_rpm") == 0; }, 1s));
    EXPECT_EQ(e2e::WorkoutsWithIntervals(s), saved + 1);
    EXPECT_EQ(s.Reboots(), 0);  // the device stays on for the installation

    ASSERT_TRUE(s.WaitForLook("update-remove-drive", "update-remove-drive", 120s, e2e::kUpdateManagerProgram));
    ASSERT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the restart", [&] { return s.Reboots() == 1; }, 30s));
    EXPECT_TRUE(s.WaitForLook("home-updated", "home"));
    EXPECT_EQ(e2e::FileVersionOf(L"\\Nand Flash\\RQ773.exe"), 101);
}

// A drive that only loads the motor board's firmware (UpdatePackager --items
// io: no ui item names the console), put in during a workout on a board
// without the watchdog: the console is ended all the same, and the belt
// stands before the firmware is written (the simulator keeps the belt's
// speed as the firmware arrived: firmware_belt_rpm).
//   watchdog off, key tap start, usb insert <firmware package>
TEST(UpdateSession, AFirmwareOnlyDriveInsertedDuringAWorkoutLoadsTheBoardWithTheBeltAtRest) {
    e2e::Session s("firmware-during-workout-treadmill", SetUpTreadmill(kUpdateManagerSoon));
    std::string package;
    int saved = 0;
    ASSERT_TRUE(AWorkoutWithAPackageReady(s, "usb-firmware", "io", &package, &saved));
    ASSERT_GT(s.Status("belt_rpm"), 0);

    ASSERT_EQ(s.Sim("usb insert '" + package + "'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the firmware written", [&] { return s.Sim("status").find(" firmware=1:") != std::string::npos; }, 90s));
    EXPECT_EQ(s.Status("firmware_belt_rpm"), 0);
    EXPECT_FALSE(s.device().ConsoleUp());
    EXPECT_EQ(s.Status("belt_rpm"), 0);
    EXPECT_EQ(e2e::WorkoutsWithIntervals(s), saved + 1);  // the console ended in order
    EXPECT_EQ(s.Reboots(), 0);
}

// A console that does not end when asked (its program stopped, SIGSTOP, as
// one whose every thread hangs), during a workout on a board without the
// watchdog: the update manager brings the belt to rest itself, and only
// then ends the console.
//   watchdog off, key tap start, kill -STOP <RQ773.exe>, board belt 3000,
//   usb insert <firmware package>   (15 s later: the belt stops, then the console goes)
TEST(UpdateSession, AStuckConsoleIsEndedOnlyOnceTheUpdateManagerHasBroughtItsBeltToRest) {
    e2e::Session s("stuck-console-update-treadmill", SetUpTreadmill(kUpdateManagerSoon));
    std::string package;
    ASSERT_TRUE(AWorkoutWithAPackageReady(s, "usb-firmware", "io", &package, nullptr));
    const pid_t console = ConsolePid(s);
    ASSERT_GT(console, 0);
    ASSERT_EQ(kill(console, SIGSTOP), 0);
    // Fast enough that the belt takes seconds to stop, whoever stops it.
    ASSERT_EQ(s.Sim("board belt 3000"), "ok");
    ASSERT_TRUE(s.WaitFor(
        "the belt at speed", [&] { return s.Status("belt_rpm") > 2900; }, 30s));

    ASSERT_EQ(s.Sim("usb insert '" + package + "'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the console ended", [&] { return ProcessEnded(console); }, 90s));
    EXPECT_EQ(s.Status("belt_rpm"), 0);
    const std::string log = s.device().Log();
    const size_t atRest = log.find("[RENOVA] The machine is at rest"),
                 killed = log.find("[RENOVA] Found running UI application, killing...");
    ASSERT_NE(killed, std::string::npos) << log;
    EXPECT_LT(atRest, killed) << log;
    EXPECT_TRUE(s.WaitFor(
        "the firmware written", [&] { return s.Sim("status").find(" firmware=1:") != std::string::npos; }, 60s));
    EXPECT_EQ(s.Status("firmware_belt_rpm"), 0);
}

TEST(UpdateSession, ABrokenPackageInstallsNothingShowsItsErrorAndTheConsoleStartsAgainAsItWas) {
    e2e::Session s("broken-package-treadmill", SetUpTreadmill(kUpdateManagerSoon));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));

    ASSERT_TRUE(e2e::RefuseBrokenPackage(s));
    EXPECT_TRUE(s.WaitForLook("home-again", "home"));
    EXPECT_EQ(s.Reboots(), 0);
}

TEST(UpdateSession, TheClockSetTo0259OnTheRegionPageBringsOneNightlyRestartAndTheHomePageWithTheUserAndHistory) {
    e2e::Session s("nightly-restart-treadmill", SetUpTreadmill(e2e::kQuietUpdateManager));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_TRUE(RecordAWorkout(s));

    ASSERT_TRUE(e2e::SetClockOnRegionPage(s, 2, 59));
    ASSERT_TRUE(s.WaitForLook("home-at-0259", "home"));
    ASSERT_TRUE(e2e::NightlyRestart(s));
    EXPECT_TRUE(s.WaitForLook("home-after-restart", "home"));
    EXPECT_EQ(s.Reboots(), 1);
}

}  // namespace
