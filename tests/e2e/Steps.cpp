#include "Steps.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace e2e {

namespace {

// ---- places ----

// The first-boot page.
constexpr Place kDeutsch = {{488, 217}, {389, 187}};
constexpr Place kFirstBootNext = {{1198, 410}, {894, 321}};
constexpr Place kSecondModel = {{880, 218}, {511, 187}};
// The machine types: the first (a treadmill; an elliptical on the 10-inch
// screen) and the bike below it. The steps' buttons stand centred on the
// screen: on the 10-inch screen the languages' and the machine step's two
// columns stand 124 px right of the table's places.
constexpr Place kBikeType = {{488, 218}, {389, 187}};
constexpr Place kFirstNetwork = {{684, 181}, {498, 148}};
// The clock's lines: the time zone, the date, the time; the 24-hour clock.
constexpr Place kTimeZoneLine = {{738, 199}, {570, 147}};
constexpr Place kDateLine = {{738, 247}, {570, 196}};
constexpr Place kTimeLine = {{738, 295}, {570, 245}};
constexpr Place k24Hour = {{851, 364}, {669, 283}};
// The time zone list opens on the stored zone's neighbours; its last row.
constexpr Place kEasternTime = {{600, 517}, {456, 447}};

// The Back button of the user and settings pages.
constexpr Place kBack = {{75, 127}, {49, 57}};

// The home page's user slots: the current user's button opens the list,
// whose first row (the slot after the current one) is in the same place.
constexpr Place kCurrentUser = {{1243, 45}, {913, 43}};
constexpr Place kUserB = kCurrentUser;
// The user page's profile lines.
constexpr Place kFirstNameLine = {{775, 200}, {500, 140}}, kLastNameLine = {{775, 264}, {500, 192}};
constexpr Place kBirthdayLine = {{775, 328}, {500, 244}}, kWeightLine = {{775, 392}, {500, 296}};

// The home page's corners (the gesture that opens the settings).
constexpr Place kTopLeft = {{5, 5}, {5, 5}}, kBottomLeft = {{5, 763}, {5, 595}};
constexpr Place kBottomRight = {{1363, 763}, {1019, 595}}, kTopRight = {{1363, 5}, {1019, 5}};
// The settings page: the Defaults section and its first row.
constexpr Place kDefaults = {{123, 360}, {94, 242}};
constexpr Place kMaxWorkoutTime = {{700, 100}, {520, 70}};
// The service's Settings section and its program speed row.
constexpr Place kSettingsSection = {{123, 302}, {94, 192}};
Place ServiceRow(int row) { return {{700, 61 + 36 * row}, {520, 40 + 28 * row}}; }
// The value control's keypad button that a row of the service's settings
// opens: the program speed's.
constexpr Place kProgramSpeedKeypad = {{1102, 547}, {864, 485}};

// The settings page's keypad at the right: its 1 key, backspace and done.
constexpr Place kSettingsKey1 = {{1033, 313}, {780, 245}};
constexpr Place kSettingsBackspace = {{1280, 313}, {966, 245}}, kSettingsDone = {{1280, 387}, {966, 301}};

// The home page's Classic Programs; on the classic programs page, the
// time's keypad button and Go.
constexpr Place kClassicPrograms = {{167, 480}, {69, 365}};
constexpr Place kTimeKeypad = {{1056, 556}, {714, 414}};
constexpr Place kGo = {{1262, 127}, {958, 117}};
// The home page's user button (the current user's profile); on the
// profile, the history's button.
constexpr Place kUserButton = {{1115, 48}, {803, 45}};
constexpr Place kHistoryButton = {{1280, 499}, {960, 380}};

// The entry pads (dates, times, numbers) of the first-boot and the user
// page: the 1 key, the steps between keys, the wide column (backspace or
// AM/PM, done, 0).
struct PadGeometry {
    Point one, pitch;
    int wide;
};
constexpr PadGeometry kEntryPadLarge = {{548, 560}, {70, 75}, 796};
constexpr PadGeometry kEntryPadSmall = {{412, 449}, {53, 56}, 594};

// The on-screen keyboard (the same place on every page): its q key and the
// steps between keys.
constexpr PadGeometry kKeyboardLarge = {{361, 554}, {70, 75}, 1098};
constexpr PadGeometry kKeyboardSmall = {{271, 448}, {53, 56}, 824};

// The history's calendar: the Sunday of its first week, the steps between
// days and weeks; the summary panel beside it.
constexpr PadGeometry kCalendarLarge = {{404, 200}, {90, 61}, 0};
constexpr PadGeometry kCalendarSmall = {{294, 170}, {72, 49}, 0};
constexpr Place kSummary = {{1197, 480}, {903, 380}};

Place PadKey(int column, int row, bool wide = false) {
    auto at = [&](const PadGeometry& g) {
        return Point{wide ? g.wide : g.one.x + g.pitch.x * column, g.one.y + g.pitch.y * row};
    };
    return {at(kEntryPadLarge), at(kEntryPadSmall)};
}

// The settings keypad, laid out as the entry pads.
Place SettingsDigit(char digit) {
    auto at = [&](Point one, Point wide, Point pitch) {
        if (digit == '0') return Point{wide.x, one.y + 2 * pitch.y};
        const int d = digit - '1';
        return Point{one.x + pitch.x * (d % 3), one.y + pitch.y * (d / 3)};
    };
    return {at(kSettingsKey1.large, kSettingsBackspace.large, {70, 75}),
            at(kSettingsKey1.small, kSettingsBackspace.small, {53, 56})};
}

// A value control's keypad, opened from its keypad button `button`: the
// digits in rows of three, 0 below 8, enter at the right of the last row.
Place FieldKeypadKey(const Place& button, char key) {
    auto at = [&](Point b, int pitch, Point one, Point enter) {
        if (key == '\n') return Point{b.x + enter.x, b.y + enter.y};
        const int d = key == '0' ? 10 : key - '1';
        return Point{b.x + one.x + pitch * (d % 3), b.y + one.y + pitch * (d / 3)};
    };
    return {at(button.large, 55, {-56, -305}, {56, -80}), at(button.small, 42, {-42, -228}, {42, -60})};
}

// The pages that show a workout's figures: the moments of the keys pressed
// during it move its last digits. Under a sanitizer every program of the
// device runs several times slower: the keys land later in the workout and
// more of its figures move (a distance, a pace, an interval bar's height),
// so these pages are told by the rest of their look.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const testsupport::LookTolerance kFigures = {2, 0.03};
#else
const testsupport::LookTolerance kFigures = {2, 0.002};
#endif

std::string Text(const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Fails the step with its first failure.
#define STEP(expression)                                   \
    do {                                                   \
        ::testing::AssertionResult result_ = (expression); \
        if (!result_) return result_;                      \
    } while (0)

}  // namespace

Place CalendarDay(int week, int weekday) {
    auto at = [&](const PadGeometry& g) {
        return Point{g.one.x + g.pitch.x * weekday, g.one.y + g.pitch.y * (week - 1)};
    };
    return {at(kCalendarLarge), at(kCalendarSmall)};
}

const Place kUserPadBackspace = PadKey(0, 0, true);
const Place kUserPadDone = PadKey(0, 1, true);

Place UserPadDigit(char digit) {
    if (digit == '0') return PadKey(0, 2, true);
    const int d = digit - '1';
    return PadKey(d % 3, d / 3);
}

namespace {

Place KeyboardKey(int column, int row, double shift) {
    auto at = [&](const PadGeometry& g) {
        return Point{g.one.x + (int)std::lround(g.pitch.x * (column + shift)), g.one.y + g.pitch.y * row};
    };
    return {at(kKeyboardLarge), at(kKeyboardSmall)};
}

// The keys left of the letters and right of them.
Place KeyboardSide(bool right, int row) {
    auto at = [&](const PadGeometry& g, int left) { return Point{right ? g.wide : left, g.one.y + g.pitch.y * row}; };
    return {at(kKeyboardLarge, 270), at(kKeyboardSmall, 199)};
}

}  // namespace

const Place kKeyboardBackspace = KeyboardSide(true, 0);
const Place kKeyboardDone = KeyboardSide(true, 1);

Point At(const Session& s, const Place& place) { return s.Width() == 1368 ? place.large : place.small; }

// ---- reading the device ----

::testing::AssertionResult Query(Session& s, const std::string& database, const std::string& sql,
                                 std::vector<std::vector<std::string>>* rows,
                                 const std::vector<std::string>& parameters) {
    rows->clear();
    sqlite3* db = nullptr;
    const std::string path = s.device().Host("Nand Flash/data/" + database);
    auto failure = [&](const char* what) {
        ::testing::AssertionResult result = ::testing::AssertionFailure()
                                            << what << " " << path << ": " << (db ? sqlite3_errmsg(db) : "");
        return result;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        auto result = failure("cannot open");
        sqlite3_close(db);
        return result;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        result = failure("cannot query");
    } else {
        for (size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(st, (int)i + 1, parameters[i].c_str(), -1, SQLITE_TRANSIENT);
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                row.emplace_back(text ? (const char*)text : "");
            }
            rows->push_back(std::move(row));
        }
        if (step != SQLITE_DONE) result = failure("cannot read");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

ConfigValue Config(Session& s, const std::string& name) {
    ConfigValue value;
    std::vector<std::vector<std::string>> rows;
    if (Query(s, "velmora_config.db", "SELECT int_val, str_val FROM system_config WHERE name = ?1", &rows, {name}) &&
        !rows.empty()) {
        value.found = true;
        value.number = std::atoi(rows[0][0].c_str());
        value.text = rows[0][1];
    }
    return value;
}

int UserWeight(Session& s, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    if (!Query(s, "user_data.db", "SELECT CAST(weight AS INTEGER) FROM users WHERE name = ?1", &rows, {name}) ||
        rows.empty())
        return -1;
    return std::atoi(rows[0][0].c_str());
}

int WorkoutsWithIntervals(Session& s) {
    std::vector<std::vector<std::string>> rows;
    if (!Query(s, "user_data.db",
               "SELECT COUNT(*) FROM workout w WHERE EXISTS "
               "(SELECT 1 FROM workout_interval i WHERE i.workout_id = w.id)",
               &rows) ||
        rows.empty())
        return -1;
    return std::atoi(rows[0][0].c_str());
}

double SettledMph(Session& s) {
    double last = -1;
    for (int i = 0; i < 20; ++i) {
        const double now = s.Status("belt_mph");
        if (now > 0 && std::abs(now - last) < 0.005) return now;
        last = now;
        std::this_thread::sleep_for(1s);
    }
    return -1;
}

// ---- touching ----

::testing::AssertionResult TapAll(Session& s, std::initializer_list<Place> places) {
    for (const Place& place : places) {
        const Point p = At(s, place);
        if (!s.Tap(p.x, p.y)) return ::testing::AssertionFailure() << "the tap at " << Text(p) << " was lost";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TypeKeys(Session& s, const std::vector<Place>& keys) {
    const std::string folder = s.ArtifactsFolder() + "/typing";
    std::filesystem::create_directories(folder);
    auto picture = [&] {
        plat::PngImage image;
        if (s.Sim("screen snapshot " + folder).rfind("ok", 0) != 0 || !plat::ReadPng(folder + "/RQ773.png", &image))
            image = plat::PngImage();
        return image;
    };
    for (const Place& key : keys) {
        const Point p = At(s, key);
        const plat::PngImage before = picture();
        if (!s.Tap(p.x, p.y)) return ::testing::AssertionFailure() << "the tap at " << Text(p) << " was lost";
        STEP(s.WaitFor(
            "the key at " + Text(p) + " on the screen", [&] { return picture().pixels != before.pixels; }, 5s));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Look(Session& s, const std::string& prefix, const std::string& name,
                                std::chrono::milliseconds limit) {
    return s.WaitForLook(name, prefix + name, limit);
}

namespace {

// A page that the Wi-Fi client's rounds (ten seconds apart) change: its
// reference is made only after a round has passed.
::testing::AssertionResult LookAfterWifiRound(Session& s, const std::string& name) {
    const char* updating = std::getenv("VELMORA_UPDATE_LOOKS");
    const std::string reference = std::string(E2E_TEST_DIR) + "/looks/" + name + "-" + s.ScreenName() + ".png";
    if (updating && *updating && std::string(updating) != "0" && !std::filesystem::exists(reference))
        std::this_thread::sleep_for(12s);
    return s.WaitForLook(name, name, 30s);
}

}  // namespace

// ---- the keyboard ----

::testing::AssertionResult KeyboardKeys(const Session&, const std::string& text, std::vector<Place>* keys) {
    static const char* const kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const char* const kDigitRows[] = {"1234567890", "-/:;()$&", "@\".,?!'"};
    static const double kShifts[] = {0, 0.5, 1.5};
    static const double kDigitShifts[] = {0, 1, 1.5};
    const Place layoutKey = KeyboardSide(false, 2), capsKey = KeyboardSide(false, 1);
    bool digits = false, caps = false;
    for (char c : text) {
        if (c == ' ') {
            keys->push_back(KeyboardSide(true, 2));
            continue;
        }
        const bool upper = c >= 'A' && c <= 'Z';
        const char lower = upper ? (char)(c - 'A' + 'a') : c;
        bool found = false;
        for (int row = 0; row < 3 && !found; ++row) {
            if (const char* at = std::strchr(kLetterRows[row], lower); at && lower) {
                if (digits) keys->push_back(layoutKey);
                if (caps != upper) keys->push_back(capsKey);
                digits = false;
                caps = upper;
                keys->push_back(KeyboardKey((int)(at - kLetterRows[row]), row, kShifts[row]));
                found = true;
            }
        }
        for (int row = 0; row < 3 && !found; ++row) {
            if (const char* at = std::strchr(kDigitRows[row], c); at && c) {
                if (!digits) keys->push_back(layoutKey);
                digits = true;
                keys->push_back(KeyboardKey((int)(at - kDigitRows[row]), row, kDigitShifts[row]));
                found = true;
            }
        }
        if (!found) return ::testing::AssertionFailure() << "no key for '" << c << "'";
    }
    return ::testing::AssertionSuccess();
}

// ---- step 1 ----

::testing::AssertionResult AddAccessPoint(Session& s, const FirstBootChoices& choices) {
    const std::string reply = s.Sim("radio add " + choices.network + " security=wpa2 'pass=" + choices.key + "'");
    if (reply.rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "radio add: " << reply;
    return ::testing::AssertionSuccess();
}

namespace {

// Digits typed on the entry pad from its first cell, then done.
::testing::AssertionResult TypeOnEntryPad(Session& s, const std::string& digits) {
    std::vector<Place> keys;
    for (char c : digits)
        if (c >= '0' && c <= '9') keys.push_back(UserPadDigit(c));
    STEP(TypeKeys(s, keys));
    return TapAll(s, {kUserPadDone});
}

}  // namespace

::testing::AssertionResult FirstBoot(Session& s, const FirstBootChoices& choices) {
    STEP(Look(s, "", "first-boot"));
    STEP(TapAll(s, {kDeutsch}));
    STEP(Look(s, "", "first-boot-deutsch"));
    STEP(TapAll(s, {kFirstBootNext}));
    if (choices.bike) STEP(TapAll(s, {kBikeType}));
    STEP(TapAll(s, {kSecondModel}));
    STEP(Look(s, "", "first-boot-machine"));
    // The console's Wi-Fi client finds its adapter at its first round, ten
    // seconds after the start; the list fills in then.
    STEP(TapAll(s, {kFirstBootNext}));
    STEP(LookAfterWifiRound(s, "first-boot-networks"));

    // The key typed on the keyboard.
    STEP(TapAll(s, {kFirstNetwork}));
    STEP(Look(s, "", "first-boot-keyboard"));
    std::vector<Place> keys;
    STEP(KeyboardKeys(s, choices.key, &keys));
    STEP(TypeKeys(s, keys));
    STEP(Look(s, "", "first-boot-key-typed"));
    // Joined at the Wi-Fi client's next round: the row shows the tick.
    STEP(TapAll(s, {kKeyboardDone}));
    STEP(LookAfterWifiRound(s, "first-boot-joined"));

    // The clock: the time zone from its list.
    STEP(TapAll(s, {kFirstBootNext, kTimeZoneLine}));
    s.Snapshot("time-zones");
    STEP(TapAll(s, {kEasternTime}));
    STEP(s.WaitFor("the time zone stored", [&] { return Config(s, "ZoneNumber").number == kEasternTimeZone; }));
    if (!choices.date.empty()) {
        // The 24-hour clock, then the date and the time on the entry pad.
        STEP(TapAll(s, {k24Hour, kDateLine}));
        s.Snapshot("date-pad");
        STEP(TypeOnEntryPad(s, choices.date));
        STEP(TapAll(s, {kTimeLine}));
        s.Snapshot("time-pad");
        STEP(TypeOnEntryPad(s, choices.time));
        STEP(s.WaitForLook("clock", choices.looks + "-clock"));
    } else {
        s.Snapshot("clock");
    }
    STEP(TapAll(s, {kFirstBootNext}));
    if (!choices.date.empty()) STEP(s.WaitForLook("summary", choices.looks + "-summary"));
    else s.Snapshot("summary");
    // Finished: a new console's current user is the first user slot, whose
    // profile comes first; Back leads home.
    STEP(TapAll(s, {kFirstBootNext}));
    STEP(Look(s, "", "first-boot-user-profile"));
    STEP(TapAll(s, {kBack}));
    return Look(s, "", "home-de");
}

// ---- step 2 ----

::testing::AssertionResult OpenUserB(Session& s, const std::string& prefix) {
    STEP(TapAll(s, {kCurrentUser}));
    STEP(Look(s, prefix, "home-user-slots"));
    STEP(TapAll(s, {kUserB}));
    return Look(s, prefix, "user-b-profile");
}

::testing::AssertionResult TypeWeight(Session& s, const std::string& prefix, const std::string& digits) {
    STEP(TapAll(s, {kWeightLine}));
    STEP(Look(s, prefix, "user-b-weight-pad"));
    // The old value's three digits away.
    STEP(TapAll(s, {kUserPadBackspace, kUserPadBackspace, kUserPadBackspace}));
    for (char c : digits) STEP(TapAll(s, {UserPadDigit(c)}));
    STEP(TapAll(s, {kUserPadDone}));
    return Look(s, prefix, "user-b-weight-" + digits);
}

::testing::AssertionResult TapBack(Session& s) { return TapAll(s, {kBack}); }

::testing::AssertionResult TypeName(Session& s, bool first, int erase, const std::string& text) {
    STEP(TapAll(s, {first ? kFirstNameLine : kLastNameLine}));
    for (int i = 0; i < erase; ++i) STEP(TapAll(s, {kKeyboardBackspace}));
    std::vector<Place> keys;
    STEP(KeyboardKeys(s, text, &keys));
    for (const Place& key : keys) STEP(TapAll(s, {key}));
    return TapAll(s, {kKeyboardDone});
}

::testing::AssertionResult TypeBirthday(Session& s, const std::string& date) {
    STEP(TapAll(s, {kBirthdayLine}));
    return TypeOnEntryPad(s, date);
}

// ---- step 3 ----

::testing::AssertionResult OpenSettingsByCorners(Session& s, const std::string& looks) {
    STEP(s.TapGesture({At(s, kTopLeft), At(s, kBottomLeft), At(s, kBottomRight), At(s, kTopRight)}));
    return Look(s, looks, "settings");
}

::testing::AssertionResult OpenDefaults(Session& s, const std::string& looks) {
    STEP(TapAll(s, {kDefaults}));
    return Look(s, looks, "settings-defaults");
}

::testing::AssertionResult OpenMaxWorkoutTime(Session& s, const std::string& looks) {
    STEP(TapAll(s, {kMaxWorkoutTime}));
    return Look(s, looks, "settings-max-time-pad");
}

::testing::AssertionResult TypeOnSettingsPad(Session& s, int erase, const std::string& digits, bool done) {
    for (int i = 0; i < erase; ++i) STEP(TapAll(s, {kSettingsBackspace}));
    for (char c : digits) STEP(TapAll(s, {SettingsDigit(c)}));
    return done ? TapAll(s, {kSettingsDone}) : ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenServicePage(Session& s, const std::string& looks) {
    if (s.Sim("key tap 57").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap 57";
    STEP(Look(s, looks, "service"));
    STEP(TapAll(s, {kSettingsSection}));
    // With the current-incline row's first reading (a treadmill's page reads
    // the incline every two seconds).
    return Look(s, looks, "service-settings");
}

::testing::AssertionResult OpenProgramSpeed(Session& s, const std::string& looks, int row) {
    STEP(TapAll(s, {ServiceRow(row)}));
    STEP(Look(s, looks, "service-program-speed"));
    STEP(TapAll(s, {kProgramSpeedKeypad}));
    return Look(s, looks, "service-program-speed-pad");
}

::testing::AssertionResult TypeProgramSpeed(Session& s, char speed) {
    return TapAll(s, {FieldKeypadKey(kProgramSpeedKeypad, speed), FieldKeypadKey(kProgramSpeedKeypad, '\n')});
}

// ---- step 4 ----

::testing::AssertionResult QuickStart(Session& s) {
    // A treadmill starts no workout while its belt still runs down.
    if (s.Status("type") == 0)
        STEP(s.WaitFor(
            "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    if (s.Sim("key tap start").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap start";
    return WaitForWorkoutRunning(s);
}

::testing::AssertionResult OpenClassicPrograms(Session& s, const std::string& looks) {
    STEP(TapAll(s, {kClassicPrograms}));
    return Look(s, looks, "classic-programs");
}

::testing::AssertionResult SetWorkoutTime(Session& s, const std::string& looks, const std::string& minutes) {
    STEP(TapAll(s, {kTimeKeypad}));
    STEP(Look(s, looks, "classic-programs-time-pad"));
    for (char c : minutes) STEP(TapAll(s, {FieldKeypadKey(kTimeKeypad, c)}));
    STEP(TapAll(s, {FieldKeypadKey(kTimeKeypad, '\n')}));
    return Look(s, looks, "classic-programs-" + minutes + "-min");
}

::testing::AssertionResult GoTwice(Session& s) {
    STEP(TapAll(s, {kGo}));
    s.Snapshot("countdown");
    // A second tap where Go was, and the start key, while the page counts down.
    STEP(TapAll(s, {kGo}));
    if (s.Sim("key tap start").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap start";
    s.Snapshot("countdown-tapped");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitForWorkoutRunning(Session& s) {
    // The program's exercise steps count on (they stand still between
    // workouts and during the countdown); a treadmill's belt runs.
    const double steps = s.Status("seq");
    STEP(s.WaitFor(
        "the workout's steps", [&] { return s.Status("seq") >= steps + 2; }, 30s));
    if (s.Status("type") != 0) return ::testing::AssertionSuccess();
    return s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 0; }, 30s);
}

::testing::AssertionResult WaitForResult(Session& s, const std::string& looks) {
    return s.WaitForLook("result", looks + "result", 30s, kFigures);
}

::testing::AssertionResult OpenHistory(Session& s, const std::string& looks) {
    STEP(TapAll(s, {kUserButton}));
    STEP(Look(s, looks, "user-profile"));
    STEP(TapAll(s, {kHistoryButton}));
    return Look(s, looks, "history");
}

::testing::AssertionResult ShowDaysWorkout(Session& s, const std::string& looks, int week, int weekday) {
    STEP(TapAll(s, {CalendarDay(week, weekday)}));
    return s.WaitForLook("history-day", looks + "history-day", 20s, kFigures);
}

::testing::AssertionResult ShowChart(Session& s, const std::string& looks) {
    STEP(TapAll(s, {kSummary}));
    return s.WaitForLook("history-chart", looks + "history-chart", 20s, kFigures);
}

::testing::AssertionResult ShowDaysChart(Session& s, int week, int weekday) {
    for (const Place& place : {kUserButton, kHistoryButton, CalendarDay(week, weekday), kSummary}) {
        STEP(TapAll(s, {place}));
        // The screen is taken once the console has handled what is queued.
        if (s.Picture().width == 0) return ::testing::AssertionFailure() << "no picture of the screen";
    }
    return ::testing::AssertionSuccess();
}

const Place kMenuGo = kGo;

::testing::AssertionResult SafetyKeyEndsWorkout(Session& s) {
    const int before = WorkoutsWithIntervals(s);
    if (s.Sim("safety out").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "safety out";
    STEP(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == before + 1; }, 30s));
    s.Snapshot("safety-out");
    if (s.Sim("safety in").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "safety in";
    s.Snapshot("safety-in");
    return ::testing::AssertionSuccess();
}

// ---- courses ----

namespace {

// On the large screen: the home page's course button, and the course page's
// picture, which chooses the course shown.
constexpr Point kCourses = {1167, 480}, kCoursePicture = {683, 250};

bool Differs(const plat::PngImage& a, const plat::PngImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return true;
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) changed += a.pixels[i] != b.pixels[i];
    return changed * 5 > a.pixels.size();  // a page of its own, not the clock moving
}

// Whether the course page shows a course's picture (the page without one is
// dark all over).
bool CoursePictureShown(Session& s) {
    const plat::PngImage p = s.Picture();
    if (p.width != 1368) return false;
    size_t bright = 0, all = 0;
    for (int y = 40; y < 400; y += 4)
        for (int x = 300; x < 1060; x += 4, ++all) {
            const COLORREF c = p.At(x, y);
            bright += GetRValue(c) + GetGValue(c) + GetBValue(c) > 300;
        }
    return bright * 10 > all;
}

}  // namespace

::testing::AssertionResult ActAndWaitForAnotherPage(Session& s, const std::string& what,
                                                    const std::function<bool()>& act) {
    const plat::PngImage before = s.Picture();
    if (!act()) return ::testing::AssertionFailure() << what << ": not taken";
    return s.WaitFor(what, [&] { return Differs(before, s.Picture()); });
}

::testing::AssertionResult StartCourse(Session& s, const std::string& drive) {
    if (!drive.empty() && s.Sim("usb insert " + drive).rfind("ok", 0) != 0)
        return ::testing::AssertionFailure() << "usb insert";
    if (auto shown = ActAndWaitForAnotherPage(s, "the course page", [&] { return s.Tap(kCourses.x, kCourses.y); });
        !shown)
        return shown;
    if (auto listed = s.WaitFor(
            "the course listed", [&] { return CoursePictureShown(s); }, 30s);
        !listed)
        return listed;
    if (auto chosen =
            ActAndWaitForAnotherPage(s, "the course chosen", [&] { return s.Tap(kCoursePicture.x, kCoursePicture.y); });
        !chosen)
        return chosen;
    if (s.Sim("key tap start").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap start";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
