// Setting a console up on the whole device, by touch, as a person plays it
// with scripts/run and velmora-sim (coordinates on the 1368x768 screen):
//
// A new treadmill console (scripts/run --device-root /tmp/dev; every line
// below is `velmora-sim --device-root /tmp/dev ...`):
//   radio add Gym security=wpa2 'pass=tread&mill42'
//   touch tap 488 217        (Deutsch)            touch tap 1198 410  (next)
//   touch tap 880 218        (the second model)   touch tap 1198 410  (next)
//   (the Wi-Fi list fills in at the console's first Wi-Fi round, within ten seconds)
//   touch tap 684 181        (Gym: the keyboard opens for its key)
//   touch tap 641 554, 571 554, 501 554, 396 629, 536 629   (t r e a d)
//   touch tap 269 704        (123)  touch tap 921 629  (&)  touch tap 269 704  (ABC)
//   touch tap 886 704, 851 554, 956 629, 956 629             (m i l l)
//   touch tap 269 704        (123)  touch tap 571 554  (4)  touch tap 431 554  (2)
//   touch tap 1098 629       (done: Gym's row shows the tick within about twenty seconds)
//   touch tap 1198 410       (next: the clock)
//   touch tap 738 199        (the time zone)      touch tap 600 517  (Eastern Time)
//   touch tap 1198 410       (next: the summary, WIFI: Gym)
//   touch tap 1198 410       (finish: the first user's profile, in German)
//   touch tap 75 127         (Back: the home page)
//
// A set-up console (FirstBoot 0), a user's weight:
//   touch tap 1243 45        (User A, the current user: the slots open)
//   touch tap 1243 45        (User B: its profile)
//   touch tap 775 392        (the weight line: the pad opens with 150)
//   touch tap 796 560 three times (backspace), 619 560 (2), 796 709 twice (0 0)
//   touch tap 796 634        (done: the line shows 200, nothing stored yet)
//   touch tap 75 127         (Back: home, User B current; the users row holds 200)
//
// A set-up console, the settings through the four corners of the home page:
//   touch tap 5 5, 5 763, 1363 763, 1363 5       (each within two seconds of the last)
//   touch tap 123 360        (Defaults)           touch tap 700 100  (Max. Workout Time: the pad)
//   touch tap 1280 313 three times (backspace), 1033 313, 1103 313, 1033 313  (1 2 1)
//   touch tap 1280 387       (done: refused, the row keeps 120 min, MaxWorkoutTime stays 120)
//   touch tap 700 100, 1280 313 three times, 1173 462, 1280 462  (9 0)
//   touch tap 1280 387       (done: 90 min, stored at once)
#include "Session.h"
#include "Steps.h"

#include <gtest/gtest.h>

namespace {

using e2e::Config;
using e2e::kQuietUpdateManager;
using e2e::UserWeight;

TEST(ConsoleSession, ANewTreadmillConsoleIsSetUpByTouchAndOpensOnTheHomePageInGerman) {
    e2e::SessionOptions options;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("first-boot-treadmill", options);
    const e2e::FirstBootChoices choices;
    ASSERT_TRUE(e2e::AddAccessPoint(s, choices));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(e2e::FirstBoot(s, choices));

    EXPECT_EQ(Config(s, "FirstBoot").number, 0);
    EXPECT_EQ(Config(s, "language").number, 1);  // Deutsch
    EXPECT_EQ(Config(s, "model").number, 1);
    EXPECT_EQ(Config(s, "TimeZone").text, e2e::kEasternTimeZoneName);
    EXPECT_EQ(s.Reboots(), 0);
}

TEST(ConsoleSession, AUserChosenOnTheHomePageGetsTheWeightTypedOnThePad) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("user-weight-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(UserWeight(s, "User B"), 150);

    ASSERT_TRUE(e2e::OpenUserB(s, ""));
    ASSERT_TRUE(e2e::TypeWeight(s, "", "200"));
    // Kept only once the page is left.
    EXPECT_EQ(UserWeight(s, "User B"), 150);
    ASSERT_TRUE(e2e::TapBack(s));
    EXPECT_TRUE(s.WaitFor("the weight stored", [&] { return UserWeight(s, "User B") == 200; }));
    EXPECT_TRUE(s.WaitForLook("home", "home-user-b"));
    EXPECT_EQ(UserWeight(s, "User A"), 150);
    EXPECT_EQ(s.Reboots(), 0);
}

TEST(ConsoleSession, SettingsOpenThroughTheFourCornersAndRefuseAMaximumWorkoutTimeBeyondItsRange) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("settings-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(Config(s, "MaxWorkoutTime").number, 120);

    ASSERT_TRUE(e2e::OpenSettingsByCorners(s, ""));
    ASSERT_TRUE(e2e::OpenDefaults(s, ""));
    ASSERT_TRUE(e2e::OpenMaxWorkoutTime(s, ""));

    // 121 minutes: beyond the range, refused; the row keeps its value.
    ASSERT_TRUE(e2e::TypeOnSettingsPad(s, 3, "121", false));
    ASSERT_TRUE(s.WaitForLook("121-typed", "settings-max-time-121"));
    ASSERT_TRUE(e2e::TypeOnSettingsPad(s, 0, "", true));
    ASSERT_TRUE(s.WaitForLook("121-refused", "settings-max-time-refused"));
    EXPECT_EQ(Config(s, "MaxWorkoutTime").number, 120);

    // 90 minutes: stored at once.
    ASSERT_TRUE(e2e::OpenMaxWorkoutTime(s, ""));
    ASSERT_TRUE(e2e::TypeOnSettingsPad(s, 3, "90", true));
    EXPECT_TRUE(s.WaitFor("90 minutes stored", [&] { return Config(s, "MaxWorkoutTime").number == 90; }));
    EXPECT_TRUE(s.WaitForLook("90-stored", "settings-max-time-90"));
    EXPECT_EQ(s.Reboots(), 0);
}

}  // namespace
