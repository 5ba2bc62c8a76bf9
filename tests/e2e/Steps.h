// The steps of a person's sessions on the whole device, shared by the
// session tests: what a person taps and types on the console and with
// velmora-sim, and what the device's databases hold afterwards.
//
// A step takes the session, plays its lines and checks the screens it
// passes against the look references (`looks/<prefix><name>-<screen>.png`:
// sessions that pass the same pages share a prefix); it answers with the
// first thing that went wrong. Places are given for both screens, the large
// one (treadmills, 1368x768) and the 10-inch one (1024x600).
#pragma once

#include "Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

// A place on both screens.
struct Place {
    Point large, small;
};

// The place on the session's screen.
Point At(const Session& s, const Place& place);
// The history calendar's cell of a day: its week 1-6, its weekday 0
// Sunday to 6.
Place CalendarDay(int week, int weekday);

// ---- reading the device ----

// The rows of a query on one of the device's databases
// ("Nand Flash/data/<database>"), read as another program would while the
// console keeps its own connection; every column as text ("" for NULL).
// Fails with the database's error.
::testing::AssertionResult Query(Session& s, const std::string& database, const std::string& sql,
                                 std::vector<std::vector<std::string>>* rows,
                                 const std::vector<std::string>& parameters = {});

// A value of the console's configuration database.
struct ConfigValue {
    bool found = false;
    int number = 0;
    std::string text;
};
ConfigValue Config(Session& s, const std::string& name);

// The users row of a name: its weight, or -1 without one.
int UserWeight(Session& s, const std::string& name);

// The saved workouts that have intervals (of every user).
int WorkoutsWithIntervals(Session& s);

// The belt's speed once it has settled (two readings a second apart agree);
// -1 when it does not.
double SettledMph(Session& s);

// ---- touching ----

// Taps one after the other; fails at the first one the console did not take.
::testing::AssertionResult TapAll(Session& s, std::initializer_list<Place> places);
// Keys typed as a person types them: each tap waits until the screen shows it.
::testing::AssertionResult TypeKeys(Session& s, const std::vector<Place>& keys);
// The reference `prefix + name` on the screen, kept as step `name`.
::testing::AssertionResult Look(Session& s, const std::string& prefix, const std::string& name,
                                std::chrono::milliseconds limit = std::chrono::seconds(20));

// ---- the on-screen keyboard and the entry pads ----

// The letters (lower case, the letters' layout), the digits and the
// punctuation of the digits' layout ("&") on the keyboard; every other
// character is refused.
::testing::AssertionResult KeyboardKeys(const Session& s, const std::string& text, std::vector<Place>* keys);
extern const Place kKeyboardBackspace, kKeyboardDone;
// The user page's entry pad: its digits ('0'-'9'), backspace and done.
extern const Place kUserPadBackspace, kUserPadDone;
Place UserPadDigit(char digit);

// ---- step 1: the first boot ----

struct FirstBootChoices {
    // The simulated access point, added before the console starts: its name
    // and key (typed on the keyboard).
    // The bike chosen as the machine type (the 10-inch screen's first-boot
    // page starts on the elliptical).
    bool bike = false;
    std::string network = "Gym";
    std::string key = "tread&mill42";
    // The date (mm/dd/yyyy) and the time (hh:mm, 24-hour clock) typed on the
    // clock's entry pad; empty: the clock as it runs.
    std::string date, time;
    // Look references of the pages after the clock (they show the date and
    // the time): their prefix.
    std::string looks = "first-boot";
};
// Adds the access point; call before Boot().
::testing::AssertionResult AddAccessPoint(Session& s, const FirstBootChoices& choices);
// A new console from its first-boot page to the home page: Deutsch, the bike
// when chosen, the second model, the access point joined with its key typed, the time zone
// "Eastern Time" (and the date and time when chosen), the summary, finish
// (the first user's profile), Back.
::testing::AssertionResult FirstBoot(Session& s, const FirstBootChoices& choices);
// The zone the first boot chooses, as the configuration database keeps it.
inline constexpr int kEasternTimeZone = 11;
inline constexpr char kEasternTimeZoneName[] = "America/Indiana/Indianapolis";

// ---- step 2: a user ----

// From the home page: the current user's button opens the slots, User B's
// profile (the looks `home-user-slots` and `user-b-profile`).
::testing::AssertionResult OpenUserB(Session& s, const std::string& looks);
// On the profile: the weight line's pad, the digits typed over the old
// value, done (the look `user-b-weight-<digits>`).
::testing::AssertionResult TypeWeight(Session& s, const std::string& looks, const std::string& digits);
// On the profile: a name line's keyboard, `erase` characters taken back,
// `text` typed, done (the line shows it half a second later).
::testing::AssertionResult TypeName(Session& s, bool first, int erase, const std::string& text);
// On the profile: the birthday line's pad, the date (mm/dd/yyyy) typed, done.
::testing::AssertionResult TypeBirthday(Session& s, const std::string& date);
// Back from the user or the settings page.
::testing::AssertionResult TapBack(Session& s);

// ---- step 3: settings and the service page ----

// From the home page, the four corners (each within two seconds of the
// last): the settings page (the look `settings`).
::testing::AssertionResult OpenSettingsByCorners(Session& s, const std::string& looks);
// On the settings page: the Defaults section (the look `settings-defaults`).
::testing::AssertionResult OpenDefaults(Session& s, const std::string& looks);
// On the Defaults: the maximum workout time's keypad (the look
// `settings-max-time-pad`).
::testing::AssertionResult OpenMaxWorkoutTime(Session& s, const std::string& looks);
// On the settings page's open keypad: `erase` digits taken back, `digits`
// typed, done when asked.
::testing::AssertionResult TypeOnSettingsPad(Session& s, int erase, const std::string& digits, bool done);
// From the home page, the service keys (key 57): the settings page of the
// service, its Settings section (the looks `service`, `service-settings`).
::testing::AssertionResult OpenServicePage(Session& s, const std::string& looks);
// On the service's Settings section: the program speed's control (in row
// `row` of the machine's list, from 0), its keypad (the looks
// `service-program-speed`, `service-program-speed-pad`).
::testing::AssertionResult OpenProgramSpeed(Session& s, const std::string& looks, int row);
// On the program speed's keypad: a digit, enter (a value beyond the range
// is refused and the keypad shows the old one; the keypad stays open).
::testing::AssertionResult TypeProgramSpeed(Session& s, char speed);

// ---- step 4: workouts ----

// Quick start (the start key) from the home page until the workout runs.
::testing::AssertionResult QuickStart(Session& s);
// From the home page: the classic programs page (the look `classic-programs`).
::testing::AssertionResult OpenClassicPrograms(Session& s, const std::string& looks);
// On a set-up page: the time's keypad (the look `classic-programs-time-pad`),
// the minutes typed over the old two digits, done (the look
// `classic-programs-<minutes>-min`).
::testing::AssertionResult SetWorkoutTime(Session& s, const std::string& looks, const std::string& minutes);
// Go on a set-up page, then, while the workout page counts down, a second
// tap where Go was and the start key.
::testing::AssertionResult GoTwice(Session& s);
// Until a workout runs: the program's exercise steps count on and, on a
// treadmill, the belt runs.
::testing::AssertionResult WaitForWorkoutRunning(Session& s);
// Once a workout has ended: its result (the look `result`).
::testing::AssertionResult WaitForResult(Session& s, const std::string& looks);

// ---- step 6: the history ----

// From the home page: the current user's profile, its history, today
// marked (the looks `user-profile`, `history`).
::testing::AssertionResult OpenHistory(Session& s, const std::string& looks);
// On the history: a day of the month's calendar touched (its week 1-6, its
// weekday 0 Sunday to 6), its first workout's summary (the look
// `history-day`).
::testing::AssertionResult ShowDaysWorkout(Session& s, const std::string& looks, int week, int weekday);
// On the history: the summary touched, the workout's chart (the look
// `history-chart`).
::testing::AssertionResult ShowChart(Session& s, const std::string& looks);
// From the home page: the current user's history, a day's first workout (its
// week 1-6, its weekday 0 Sunday to 6) and its chart, whose Go (`kMenuGo`)
// repeats it. Each tap waits for the console to have handled the one before;
// no looks are checked (the date and the figures vary).
::testing::AssertionResult ShowDaysChart(Session& s, int week, int weekday);
// The Go button of the set-up pages and of the history's chart.
extern const Place kMenuGo;

// A running workout ended by the safety key (pulled, then put back): the
// workouts with intervals grow by one.
::testing::AssertionResult SafetyKeyEndsWorkout(Session& s);

// ---- courses ----

// Waits for the console's screen to turn into another page after `act`.
::testing::AssertionResult ActAndWaitForAnotherPage(Session& s, const std::string& what,
                                                    const std::function<bool()>& act);
// From the home page to the course page, its first course chosen and
// started with the start key; the players get the course's folder once it
// runs. The page lists the courses installed at start and, once a drive
// came (inserted here when `drive` is given; the console hears of it 5 s
// after it arrived), the drive's. The large screen's places.
::testing::AssertionResult StartCourse(Session& s, const std::string& drive = "");

}  // namespace e2e
