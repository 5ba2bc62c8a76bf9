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

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

using e2e::kQuietUpdateManager;
using e2e::Point;

// The first-boot page on the large screen.
constexpr Point kDeutsch = {488, 217};
constexpr Point kFirstBootNext = {1198, 410};
constexpr Point kSecondModel = {880, 218};
constexpr Point kFirstNetwork = {684, 181};
constexpr Point kTimeZoneLine = {738, 199};
// The time zone list opens on the stored zone's neighbours; its last row.
constexpr Point kEasternTime = {600, 517};
constexpr int kEasternTimeZone = 11;
// The Back button of the user and settings pages.
constexpr Point kBack = {75, 127};

// The home page's user slots: the current user's button opens the list.
constexpr Point kCurrentUser = {1243, 45};
constexpr Point kUserB = {1243, 45};
// The user page's profile.
constexpr Point kWeightLine = {775, 392};
// Its entry pad below the lines.
constexpr Point kPadBackspace = {796, 560}, kPad2 = {619, 560}, kPad0 = {796, 709}, kPadDone = {796, 634};

// The home page's corners (the gesture that opens the settings).
constexpr Point kTopLeft = {5, 5}, kBottomLeft = {5, 763}, kBottomRight = {1363, 763}, kTopRight = {1363, 5};
// The settings page: the Defaults section and its first row.
constexpr Point kDefaults = {123, 360};
constexpr Point kMaxWorkoutTime = {700, 100};
// Its entry pad at the right.
constexpr Point kSettingsBackspace = {1280, 313}, kSettingsDone = {1280, 387};
constexpr Point kSettings1 = {1033, 313}, kSettings2 = {1103, 313}, kSettings9 = {1173, 462}, kSettings0 = {1280, 462};

// The on-screen keyboard (large screen), by the keys' places: the letters'
// layout and, after 123, the digits' and punctuation's.
constexpr Point kKeyT = {641, 554}, kKeyR = {571, 554}, kKeyE = {501, 554}, kKeyA = {396, 629}, kKeyD = {536, 629};
constexpr Point kKeyM = {886, 704}, kKeyI = {851, 554}, kKeyL = {956, 629};
constexpr Point kKeyLayout = {269, 704};  // 123 / ABC
constexpr Point kKeyAmpersand = {921, 629}, kKey4 = {571, 554}, kKey2 = {431, 554};
constexpr Point kKeyDone = {1098, 629};

// A value of the console's configuration database, read as another program
// would while the console keeps its own connection.
struct ConfigValue {
    bool found = false;
    int number = 0;
    std::string text;
};

ConfigValue Config(e2e::Session& s, const std::string& name) {
    ConfigValue value;
    sqlite3* db = nullptr;
    const std::string path = s.device().Host("Nand Flash/data/velmora_config.db");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT int_val, str_val FROM system_config WHERE name = ?1", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            value.found = true;
            value.number = sqlite3_column_int(st, 0);
            if (const unsigned char* text = sqlite3_column_text(st, 1)) value.text = (const char*)text;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

::testing::AssertionResult TapAll(e2e::Session& s, std::initializer_list<Point> points) {
    for (const Point& p : points)
        if (!s.Tap(p.x, p.y)) return ::testing::AssertionFailure() << "the tap at " << p.x << "," << p.y << " was lost";
    return ::testing::AssertionSuccess();
}

// Keys typed as a person types them: each tap waits until the screen shows
// it (a slow build takes a moment over every key).
::testing::AssertionResult TypeKeys(e2e::Session& s, std::initializer_list<Point> keys) {
    const std::string folder = s.ArtifactsFolder() + "/typing";
    std::filesystem::create_directories(folder);
    auto picture = [&] {
        plat::PngImage image;
        if (s.Sim("screen snapshot " + folder).rfind("ok", 0) != 0 || !plat::ReadPng(folder + "/RQ773.png", &image))
            image = plat::PngImage();
        return image;
    };
    for (const Point& key : keys) {
        const plat::PngImage before = picture();
        if (!s.Tap(key.x, key.y))
            return ::testing::AssertionFailure() << "the tap at " << key.x << "," << key.y << " was lost";
        const auto shown = s.WaitFor(
            "the key at " + std::to_string(key.x) + "," + std::to_string(key.y) + " on the screen",
            [&] { return picture().pixels != before.pixels; }, std::chrono::seconds(5));
        if (!shown) return shown;
    }
    return ::testing::AssertionSuccess();
}

TEST(ConsoleSession, ANewTreadmillConsoleIsSetUpByTouchAndOpensOnTheHomePageInGerman) {
    e2e::SessionOptions options;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("first-boot-treadmill", options);
    ASSERT_EQ(s.Sim("radio add Gym security=wpa2 'pass=tread&mill42'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("first-boot", "first-boot"));

    ASSERT_TRUE(TapAll(s, {kDeutsch}));
    ASSERT_TRUE(s.WaitForLook("deutsch", "first-boot-deutsch"));
    ASSERT_TRUE(TapAll(s, {kFirstBootNext, kSecondModel}));
    ASSERT_TRUE(s.WaitForLook("machine", "first-boot-machine"));
    // The console's Wi-Fi client finds its adapter at its first round, ten
    // seconds after the start; the list fills in then.
    ASSERT_TRUE(TapAll(s, {kFirstBootNext}));
    ASSERT_TRUE(s.WaitForLook("networks", "first-boot-networks", std::chrono::seconds(30)));

    // The key typed on the keyboard: "tread&mill42".
    ASSERT_TRUE(TapAll(s, {kFirstNetwork}));
    ASSERT_TRUE(s.WaitForLook("keyboard", "first-boot-keyboard"));
    ASSERT_TRUE(TypeKeys(s, {kKeyT, kKeyR, kKeyE, kKeyA, kKeyD, kKeyLayout, kKeyAmpersand, kKeyLayout, kKeyM, kKeyI,
                             kKeyL, kKeyL, kKeyLayout, kKey4, kKey2}));
    ASSERT_TRUE(s.WaitForLook("key-typed", "first-boot-key-typed"));
    // Joined at the Wi-Fi client's next round: Gym's row shows the tick.
    ASSERT_TRUE(TapAll(s, {kKeyDone}));
    ASSERT_TRUE(s.WaitForLook("joined", "first-boot-joined", std::chrono::seconds(30)));

    // The clock: the time zone from its list (the time itself is the host's).
    ASSERT_TRUE(TapAll(s, {kFirstBootNext, kTimeZoneLine}));
    s.Snapshot("time-zones");
    ASSERT_TRUE(TapAll(s, {kEasternTime}));
    EXPECT_TRUE(s.WaitFor("the time zone stored", [&] { return Config(s, "ZoneNumber").number == kEasternTimeZone; }));
    s.Snapshot("clock");
    ASSERT_TRUE(TapAll(s, {kFirstBootNext}));
    s.Snapshot("summary");
    // Finished: a new console's current user is the first user slot, whose
    // profile comes first; Back leads home.
    ASSERT_TRUE(TapAll(s, {kFirstBootNext}));
    ASSERT_TRUE(s.WaitForLook("user-profile", "first-boot-user-profile"));
    ASSERT_TRUE(TapAll(s, {kBack}));
    ASSERT_TRUE(s.WaitForLook("home", "home-de"));

    EXPECT_EQ(Config(s, "FirstBoot").number, 0);
    EXPECT_EQ(Config(s, "language").number, 1);  // Deutsch
    EXPECT_EQ(Config(s, "model").number, 1);
    EXPECT_EQ(Config(s, "TimeZone").text, "America/Indiana/Indianapolis");
    EXPECT_EQ(s.Reboots(), 0);
}

// A user's weight read from the users table.
int UserWeight(e2e::Session& s, const std::string& name) {
    sqlite3* db = nullptr;
    int weight = -1;
    const std::string path = s.device().Host("Nand Flash/data/user_data.db");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT weight FROM users WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            weight = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return weight;
}

TEST(ConsoleSession, AUserChosenOnTheHomePageGetsTheWeightTypedOnThePad) {
    e2e::SessionOptions options;
    options.firstBoot = false;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("user-weight-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(UserWeight(s, "User B"), 150);

    ASSERT_TRUE(TapAll(s, {kCurrentUser}));
    ASSERT_TRUE(s.WaitForLook("user-slots", "home-user-slots"));
    ASSERT_TRUE(TapAll(s, {kUserB}));
    ASSERT_TRUE(s.WaitForLook("profile", "user-b-profile"));
    ASSERT_TRUE(TapAll(s, {kWeightLine}));
    ASSERT_TRUE(s.WaitForLook("weight-pad", "user-b-weight-pad"));
    ASSERT_TRUE(TapAll(s, {kPadBackspace, kPadBackspace, kPadBackspace, kPad2, kPad0, kPad0, kPadDone}));
    ASSERT_TRUE(s.WaitForLook("weight-typed", "user-b-weight-200"));
    // Kept only once the page is left.
    EXPECT_EQ(UserWeight(s, "User B"), 150);
    ASSERT_TRUE(TapAll(s, {kBack}));
    EXPECT_TRUE(s.WaitFor("the weight stored", [&] { return UserWeight(s, "User B") == 200; }));
    EXPECT_TRUE(s.WaitForLook("home", "home-user-b"));
    EXPECT_EQ(UserWeight(s, "User A"), 150);
    EXPECT_EQ(s.Reboots(), 0);
}

TEST(ConsoleSession, SettingsOpenThroughTheFourCornersAndRefuseAMaximumWorkoutTimeBeyondItsRange) {
    e2e::SessionOptions options;
    options.firstBoot = false;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("settings-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    ASSERT_EQ(Config(s, "MaxWorkoutTime").number, 120);

    // The corners one after the other, each within two seconds of the last.
    ASSERT_TRUE(TapAll(s, {kTopLeft, kBottomLeft, kBottomRight, kTopRight}));
    ASSERT_TRUE(s.WaitForLook("settings", "settings"));
    ASSERT_TRUE(TapAll(s, {kDefaults}));
    ASSERT_TRUE(s.WaitForLook("defaults", "settings-defaults"));
    ASSERT_TRUE(TapAll(s, {kMaxWorkoutTime}));
    ASSERT_TRUE(s.WaitForLook("pad", "settings-max-time-pad"));

    // 121 minutes: beyond the range, refused; the row keeps its value.
    ASSERT_TRUE(
        TapAll(s, {kSettingsBackspace, kSettingsBackspace, kSettingsBackspace, kSettings1, kSettings2, kSettings1}));
    ASSERT_TRUE(s.WaitForLook("121-typed", "settings-max-time-121"));
    ASSERT_TRUE(TapAll(s, {kSettingsDone}));
    ASSERT_TRUE(s.WaitForLook("121-refused", "settings-max-time-refused"));
    EXPECT_EQ(Config(s, "MaxWorkoutTime").number, 120);

    // 90 minutes: stored at once.
    ASSERT_TRUE(TapAll(s, {kMaxWorkoutTime, kSettingsBackspace, kSettingsBackspace, kSettingsBackspace, kSettings9,
                           kSettings0, kSettingsDone}));
    EXPECT_TRUE(s.WaitFor("90 minutes stored", [&] { return Config(s, "MaxWorkoutTime").number == 90; }));
    EXPECT_TRUE(s.WaitForLook("90-stored", "settings-max-time-90"));
    EXPECT_EQ(s.Reboots(), 0);
}

}  // namespace
