// A person's whole use of a new console, as one session on the whole device:
// the first boot, a user, the settings and the service page, workouts, the
// result and the history; then its core again on a bike. By hand
// (scripts/run --device-root /tmp/dev; every line below is
// `velmora-sim --device-root /tmp/dev ...`, coordinates on the 1368x768
// screen, the bike's in tests/e2e/Steps.cpp):
//
// 1. radio add Gym security=wpa2 'pass=tread&mill42', then the first boot as
//    SetupSessionTests.cpp plays it, and on the clock: touch tap 851 364 (24
//    hours), 738 247 (the date: 0 3 1 4 2 0 2 7 on the pad, done), 738 295 (the
//    time: 0 9 3 0, done); next, next; Back.
// 2. touch tap 1243 45 twice (User B's profile); the first name's line
//    (775 200): six backspaces, done (an empty name: the line stays empty, the
//    old name is kept); the last name's line (775 264): seventy letters, done
//    (the keyboard keeps 65); the names typed anew, the birthday's line (775
//    328: 0 7 1 4 1 9 8 8 on the pad), the weight's (775 392: 1 6 5); Back.
// 3. The four corners, Defaults, Max. Workout Time 90; Back. key tap 57 (the
//    service page), Settings, Program Speed: 6 refused, 5 stored; Back.
// 4. Classic Programs, the time's keypad: 5, done; Go, Go again during the
//    countdown; key tap speed-up, incline-up; the workout ends after a
//    minute (five at program speed 5): its result. Back; key tap start, and
//    safety out during the workout.
// 5. On the treadmill, during that second workout before the safety key:
//    the USB media (tests/e2e/MediaSteps.h): usb insert of a drive of songs
//    and a clip, a song played.
// 6. The user's history: today marked, the workout's summary and chart.
// 7. A broken package on a drive refused, then an update package
//    (tools/UpdatePackager) installed: usb insert, the status window, usb
//    remove, the restart into the new version (tests/e2e/UpdateSessionSteps.h).
// 8. The clock set to 02:59 on the region page; one nightly restart.
#include "MediaSteps.h"
#include "Session.h"
#include "Steps.h"
#include "UpdateSessionSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using e2e::Config;
using e2e::kQuietUpdateManager;
using e2e::Query;
using e2e::WorkoutsWithIntervals;

// The looks of the whole session (in German) have their own names.
const std::string kLooks = "whole-";

e2e::FirstBootChoices Choices(bool treadmill) {
    e2e::FirstBootChoices choices;
    choices.bike = !treadmill;
    choices.date = "03142027";
    choices.time = "0930";
    choices.looks = kLooks + "first-boot";
    return choices;
}

// Steps 1 to 4 and 6 of the session on the machine of `s`.
void PlayCore(e2e::Session& s, bool treadmill) {
    // 1. The first boot.
    const e2e::FirstBootChoices choices = Choices(treadmill);
    ASSERT_TRUE(e2e::AddAccessPoint(s, choices));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(e2e::FirstBoot(s, choices));

    // 2. A user: User B's slot, its profile made anew. Bad input first: an
    // empty first name (the line stays empty, the old name is kept) and an
    // over-long last name (the keyboard keeps 65 characters).
    ASSERT_TRUE(e2e::OpenUserB(s, kLooks));
    ASSERT_TRUE(e2e::TypeName(s, true, 6, ""));
    ASSERT_TRUE(s.WaitForLook("no-first-name", kLooks + "user-b-no-first-name"));
    ASSERT_TRUE(e2e::TypeName(s, false, 0, std::string(70, 'x')));
    ASSERT_TRUE(s.WaitForLook("long-last-name", kLooks + "user-b-long-last-name"));
    ASSERT_TRUE(e2e::TypeName(s, true, 0, "Mara"));
    ASSERT_TRUE(s.WaitForLook("first-name", kLooks + "user-b-first-name"));
    ASSERT_TRUE(e2e::TypeName(s, false, 65, "Lind"));
    ASSERT_TRUE(s.WaitForLook("last-name", kLooks + "user-b-last-name"));
    ASSERT_TRUE(e2e::TypeBirthday(s, "07141988"));
    ASSERT_TRUE(s.WaitForLook("birthday", kLooks + "user-b-birthday"));
    ASSERT_TRUE(e2e::TypeWeight(s, kLooks, "165"));
    ASSERT_TRUE(e2e::TapBack(s));
    ASSERT_TRUE(s.WaitFor("the profile stored", [&] { return e2e::UserWeight(s, "Mara") == 165; }));
    ASSERT_TRUE(s.WaitForLook("home-user", kLooks + "home-mara"));

    // 3. A setting changed through the four corners; the service page
    // through the service keys, where a program speed beyond its range is
    // refused and 5 is taken.
    ASSERT_TRUE(e2e::OpenSettingsByCorners(s, kLooks));
    ASSERT_TRUE(e2e::OpenDefaults(s, kLooks));
    ASSERT_TRUE(e2e::OpenMaxWorkoutTime(s, kLooks));
    ASSERT_TRUE(e2e::TypeOnSettingsPad(s, 3, "90", true));
    ASSERT_TRUE(s.WaitFor("90 minutes stored", [&] { return Config(s, "MaxWorkoutTime").number == 90; }));
    ASSERT_TRUE(e2e::TapBack(s));
    ASSERT_TRUE(s.WaitForLook("home-again", kLooks + "home-mara"));
    ASSERT_TRUE(e2e::OpenServicePage(s, kLooks));
    // The program speed's row: the last of the machine's list.
    ASSERT_TRUE(e2e::OpenProgramSpeed(s, kLooks, treadmill ? 9 : 4));
    ASSERT_TRUE(e2e::TypeProgramSpeed(s, '6'));
    ASSERT_TRUE(s.WaitForLook("program-speed-refused", kLooks + "service-program-speed-pad"));
    EXPECT_EQ(Config(s, "ProgramSpeed").number, 1);
    ASSERT_TRUE(e2e::TypeProgramSpeed(s, '5'));
    ASSERT_TRUE(s.WaitFor("program speed 5 stored", [&] { return Config(s, "ProgramSpeed").number == 5; }));
    ASSERT_TRUE(s.WaitForLook("program-speed-5", kLooks + "service-program-speed-5"));
    ASSERT_TRUE(e2e::TapBack(s));
    ASSERT_TRUE(s.WaitForLook("home-after-service", kLooks + "home-mara"));

    // 4. A workout of 5 minutes from the classic programs page; a second
    // tap on Go during the countdown starts nothing more. The keys change
    // the speed (the level) and the incline; the workout ends by itself.
    ASSERT_TRUE(e2e::OpenClassicPrograms(s, kLooks));
    ASSERT_TRUE(e2e::SetWorkoutTime(s, kLooks, "5"));
    ASSERT_TRUE(e2e::GoTwice(s));
    ASSERT_TRUE(e2e::WaitForWorkoutRunning(s));
    // The brake's drive: the eddy-current counter or the induction PWM.
    auto brake = [&] { return s.Status("ecb_counter") + s.Status("pwm"); };
    const double before = treadmill ? s.Status("belt_mph") : brake();
    // The keys come within the workout's first interval (its first five
    // seconds, one second at program speed 5), so the workout keeps one
    // interval: nothing slow, such as a snapshot, stands before them.
    // They go over one connection, not a velmora-sim run each, which a busy
    // machine can make take longer than that second.
    std::vector<std::string> keys(5, "key tap speed-up");
    if (treadmill) keys.insert(keys.end(), 3, "key tap incline-up");
    for (const std::string& reply : s.device().SimLines(keys)) EXPECT_EQ(reply.rfind("ok", 0), 0u) << reply;
    s.Snapshot("running");
    EXPECT_TRUE(s.WaitFor("the keys taken",
                          [&] { return treadmill ? s.Status("belt_mph") > before + 0.3 : brake() > before; }));
    s.Snapshot("keys");
    ASSERT_TRUE(s.WaitFor(
        "the workout ended and saved", [&] { return WorkoutsWithIntervals(s) == 1; }, 150s));
    ASSERT_TRUE(e2e::WaitForResult(s, kLooks));

    // A second workout: quick start, ended by the safety key (the stop key
    // on a machine without one).
    ASSERT_TRUE(e2e::TapBack(s));
    ASSERT_TRUE(s.WaitForLook("home-before-second", kLooks + "home-mara"));
    ASSERT_TRUE(e2e::QuickStart(s));
    std::this_thread::sleep_for(3s);
    if (treadmill) {
        // 5. Media: a drive of songs and a clip inserted during the workout,
        // a song played from the USB media.
        const std::string drive = std::filesystem::absolute(s.ArtifactsFolder() + "/usb-drive").string();
        ASSERT_TRUE(e2e::InsertDriveAndPlaySong(s, drive, kLooks));
        EXPECT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
        ASSERT_TRUE(e2e::SafetyKeyEndsWorkout(s));
    } else {
        EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
        ASSERT_TRUE(s.WaitFor(
            "the second workout saved", [&] { return WorkoutsWithIntervals(s) == 2; }, 30s));
    }
    EXPECT_EQ(WorkoutsWithIntervals(s), 2);

    // 6. The history: today marked, the first workout's summary and chart.
    ASSERT_TRUE(e2e::TapBack(s));
    ASSERT_TRUE(s.WaitForLook("home-before-history", kLooks + "home-mara"));
    ASSERT_TRUE(e2e::OpenHistory(s, kLooks));
    // The 14th of March 2027, a Sunday in the calendar's third week.
    ASSERT_TRUE(e2e::ShowDaysWorkout(s, kLooks, 3, 0));
    ASSERT_TRUE(e2e::ShowChart(s, kLooks));
}

// What the device root holds after the session: the first boot's choices,
// the user's row, the workouts with intervals of that user only, the
// settings changed.
// `programSpeed`: 5 as set, or 1 after a restart (every start sets it back).
void CheckDeviceRoot(e2e::Session& s, int programSpeed) {
    EXPECT_EQ(Config(s, "FirstBoot").number, 0);
    EXPECT_EQ(Config(s, "language").number, 1);  // Deutsch
    EXPECT_EQ(Config(s, "TimeZone").text, e2e::kEasternTimeZoneName);
    EXPECT_EQ(Config(s, "MaxWorkoutTime").number, 90);
    EXPECT_EQ(Config(s, "ProgramSpeed").number, programSpeed);
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(Query(s, "user_data.db",
                      "SELECT id, name, lastName, CAST(weight AS INTEGER), birthdate FROM users WHERE name = 'Mara'",
                      &rows));
    ASSERT_EQ(rows.size(), 1u);
    const std::string id = rows[0][0];
    EXPECT_EQ(rows[0][2], "Lind");
    EXPECT_EQ(rows[0][3], "165");
    EXPECT_NE(rows[0][4].find("1988"), std::string::npos) << rows[0][4];
    ASSERT_TRUE(Query(s, "user_data.db",
                      "SELECT w.user_id, w.workout_start_date, COUNT(i.id) FROM workout w "
                      "JOIN workout_interval i ON i.workout_id = w.id GROUP BY w.id ORDER BY w.id",
                      &rows));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], id);
        EXPECT_GT(std::stoi(row[2]), 0);
    }
}

TEST(WholeSession, APersonsWholeUseOfANewTreadmillConsole) {
    e2e::SessionOptions options;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("whole-treadmill", options);
    PlayCore(s, true);
    if (HasFatalFailure()) return;

    // 7. A broken package refused (the device switched off and on as the
    // update manager asks), then the update installed with one restart.
    ASSERT_TRUE(e2e::RefuseBrokenPackage(s));
    ASSERT_TRUE(e2e::UpdateFromUsbDrive(s, "1.1"));
    // 8. The clock at 02:59: the nightly restart comes once.
    ASSERT_TRUE(e2e::SetClockOnRegionPage(s, 2, 59));
    ASSERT_TRUE(e2e::NightlyRestart(s));

    CheckDeviceRoot(s, 1);
    EXPECT_EQ(s.Reboots(), 2);
}

TEST(WholeSession, ItsCoreAgainOnANewBikeConsole) {
    e2e::SessionOptions options;
    options.machine = "bike";
    options.environment = {kQuietUpdateManager};
    e2e::Session s("whole-bike", options);
    EXPECT_EQ(s.Sim("cadence 70").rfind("ok", 0), 0u);
    PlayCore(s, false);
    if (HasFatalFailure()) return;
    CheckDeviceRoot(s, 5);
    EXPECT_EQ(s.Reboots(), 0);
}

}  // namespace
