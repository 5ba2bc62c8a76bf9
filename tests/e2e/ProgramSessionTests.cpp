// Programs set up on the set-up pages and run on the whole device, as a
// person plays them with scripts/run and velmora-sim on consoles that have
// been set up. The workouts run at program speed 5 (five workout seconds a
// second), set on the settings page as a service person sets it; the console
// puts it back to 1 whenever it starts up.
//
// A bike, 1024x600 (VELMORA_MACHINE=bike scripts/run --device-root /tmp/bike;
// every line below is `velmora-sim --device-root /tmp/bike ...`):
//   touch tap 5 5, 5 595, 1019 595, 1019 5   (the settings, each tap within two seconds)
//   touch tap 93 192          (Settings)      touch tap 500 152  (Program Speed: its keypad)
//   touch tap 820 203 four times              (up: 5)
//   touch tap 49 57           (Back: home)
//   touch tap 69 365          (Classic Programs)   touch tap 447 525  (Constant Watts: 20 min, 100 W)
//   cadence 80
//   touch tap 958 117         (Go: 3, 2, 1, two minutes of warm-up, then the workout)
//   The bar chart's columns light one after another every 37.5 s of workout
//   time (7.5 s at program speed 5), 9 of 14 cells high (80 of 140 rpm), under
//   the yellow line of the watts (100 W, a quarter up the 400 W scale).
//
// A treadmill, 1368x768 (scripts/run --device-root /tmp/tread):
//   touch tap 5 5, 5 763, 1363 763, 1363 5   (the settings)
//   touch tap 123 302         (Settings)      touch tap 700 386  (Program Speed)
//   touch tap 1044 163 four times             (up: 5)
//   touch tap 75 127          (Back: home)
//   touch tap 167 480         (Classic Programs)   touch tap 123 418  (Custom 1: stage 1)
//   touch tap 929 495         (the time's keys)    touch tap 928 354, 873 354, 928 244, 985 415  (0 . 5, enter: 0:30)
//   touch tap 601 653         (W, the warm-up)     touch tap 928 354, 873 354, 928 244, 985 415  (0:30)
//   touch tap 886 627         (stage 2)
//   touch tap 711 495         (the speed's keys)   touch tap 765 244, 767 415  (6, enter: 6.0)
//   key tap enter             (the workout starts with stage 2 on show: its row of
//                              CustomPrograms.db's interval table reads 6.0)
//   status                    (belt_mph 3.0 in the warm-up, 3.5 in stage 1, 6.0 in stage 2)
//   key tap stop, key tap back                (the result, home)
//   touch tap 167 480, 123 418, 886 627       (Custom 1's stage 2 shows 6.0)
#include "Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using e2e::Point;

// The home page's four corners open the settings, on either screen.
std::vector<Point> Corners(const e2e::Session& s) {
    const int right = s.Width() - 5, bottom = s.Height() - 5;
    return {{5, 5}, {5, bottom}, {right, bottom}, {right, 5}};
}

// ---- the 10-inch screen (bike) ----
constexpr Point kTenSettingsSection = {93, 192}, kTenProgramSpeedRow = {500, 152}, kTenSpeedUp = {820, 203};
constexpr Point kTenBack = {49, 57};
constexpr Point kTenClassicPrograms = {69, 365}, kTenConstantWattsTab = {447, 525}, kTenGo = {958, 117};

// ---- the large screen (treadmill) ----
constexpr Point kSettingsSection = {123, 302}, kProgramSpeedRow = {700, 386}, kSpeedUp = {1044, 163};
constexpr Point kBack = {75, 127};
constexpr Point kClassicPrograms = {167, 480}, kCustom1 = {123, 418};
// The custom editor's stage bar (Custom 1 has four stages) and value fields.
constexpr Point kWarmUp = {601, 653}, kStage2 = {886, 627};
constexpr Point kSpeedKeys = {711, 495}, kSpeed6 = {765, 244}, kSpeedEnter = {767, 415};
constexpr Point kTimeKeys = {929, 495}, kTime0 = {928, 354}, kTimePoint = {873, 354}, kTime5 = {928, 244},
                kTimeEnter = {985, 415};

// Program speed 5 through the settings page, back on the home page.
::testing::AssertionResult RaiseProgramSpeed(e2e::Session& s, Point section, Point row, Point up, Point back) {
    if (auto tapped = s.TapGesture(Corners(s)); !tapped) return tapped;
    auto shown = s.WaitForLook("settings", "settings");
    if (!shown) return shown;
    if (auto tapped = s.TapAll({section, row, up, up, up, up}); !tapped) return tapped;
    // A treadmill's section shows its current-incline row at 0 until the
    // page's next reading of the incline (every two seconds): the look is the
    // row with the reading.
    shown = s.WaitForLook("program-speed-5", "settings-program-speed-5");
    if (!shown) return shown;
    if (auto tapped = s.TapAll({back}); !tapped) return tapped;
    return s.WaitForLook("home", "home");
}

// One whole number a query gives, read as another program reads the
// device's databases while the console keeps its own connections; -1 when
// there is none.
double QueryNumber(e2e::Session& s, const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    double value = -1;
    const std::string path = s.device().Host("Nand Flash/data/" + database);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// ---- the constant-watts bar chart on the 10-inch workout page ----
// 32 columns of 11 x 15 pixel cells, 2 apart, the grid's bottom-left corner
// at (308, 385). The level control covers the left of column 0: a cell is
// read near its right edge.
constexpr int kGridLeft = 308, kGridBottom = 385, kCellWidth = 11, kCellHeight = 15, kCellGap = 2, kGridRows = 14;
// The watts line at 100 W: a quarter up the 236-pixel grid of 400 W.
constexpr int kHundredWattsY = kGridBottom - 236 / 4;

enum class Cell { Unlit, Lit, Current, Other };

// The cells' colours: dark blue unlit, teal lit, orange for the current
// column; anything else (the yellow line over a cell) is none of them.
Cell Colour(COLORREF c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (std::max({r, g, b}) < 90) return Cell::Unlit;
    if (g > 140 && r < 100) return Cell::Lit;
    if (r > 180 && b < 130 && g < 190) return Cell::Current;
    return Cell::Other;
}

// A cell's state, read near its right edge in its middle and, where the
// watts line crosses it there, near its top.
Cell CellAt(const plat::PngImage& picture, int column, int row) {
    if (picture.width != 1024 || picture.height != 600) return Cell::Other;
    const int x = kGridLeft + (kCellWidth + kCellGap) * column + kCellWidth - 2;
    const int top = kGridBottom - (kCellHeight + kCellGap) * row - kCellHeight;
    const Cell middle = Colour(picture.At(x, top + kCellHeight / 2));
    return middle != Cell::Other ? middle : Colour(picture.At(x, top + 3));
}

// The column whose bottom cell is drawn as the current one, or -1.
int CurrentColumn(const plat::PngImage& picture) {
    for (int column = 0; column < 32; ++column)
        if (CellAt(picture, column, 0) == Cell::Current) return column;
    return -1;
}

// How many cells of a column are drawn in `state`, from the bottom.
int CellsHigh(const plat::PngImage& picture, int column, Cell state) {
    int rows = 0;
    while (rows < kGridRows && CellAt(picture, column, rows) == state) ++rows;
    return rows;
}

// Pixels of the yellow watts line over two columns, near 100 W.
int YellowNearHundredWatts(const plat::PngImage& picture, int firstColumn) {
    int count = 0;
    const int left = kGridLeft + (kCellWidth + kCellGap) * firstColumn, right = left + 2 * (kCellWidth + kCellGap);
    for (int y = kHundredWattsY - 20; y <= kHundredWattsY + 20; ++y)
        for (int x = left; x < right; ++x) {
            const COLORREF c = picture.At(x, y);
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            if (r > 200 && g > 200 && b < 100) ++count;
        }
    return count;
}

// When a column became the current one, counted in the program's ticks (the
// simulator's exercise steps, one a workout second, which a loaded machine
// delays but never stretches): after the step read before the last look that
// did not show it, and by the step read after the first look that did.
struct TickSpan {
    double after = 0;
    double by = 0;
};

// The screen may show a tick's change a little after the step: a look that
// missed the change may have come this many steps after it.
constexpr double kPaintLagSteps = 5;

// Watches the chart until `column` is the current one; `seen.after` starts as
// the earliest the change can have come.
::testing::AssertionResult WaitForColumn(e2e::Session& s, int column, TickSpan& seen, std::chrono::seconds limit) {
    return s.WaitFor(
        "column " + std::to_string(column) + " of the bar chart lit as the current one",
        [&] {
            const double before = s.Status("seq");
            const plat::PngImage picture = s.Picture();
            if (picture.width == 0) return false;  // no look: nothing learnt
            if (CurrentColumn(picture) != column) {
                seen.after = before;
                return false;
            }
            seen.by = s.Status("seq");
            return seen.by >= 0;  // else the next look reads it
        },
        limit);
}

// Whether `steps` workout seconds (37 or 38 between two columns) can lie
// between the changes `from` and `to`.
::testing::AssertionResult StepsApart(const TickSpan& from, const TickSpan& to, double steps) {
    const double fewest = to.after - kPaintLagSteps - from.by, most = to.by - (from.after - kPaintLagSteps);
    if (fewest <= std::ceil(steps) && most >= std::floor(steps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the columns changed " << fewest << " to " << most << " steps apart, not "
                                         << steps;
}

TEST(ProgramSession, ABikesConstantWattsWorkoutLightsAColumnOfItsBarChartEvery37AndAHalfSecondsOfWorkoutTime) {
    const e2e::SessionOptions options = e2e::SetUpConsole("bike");
    e2e::Session s("constant-watts-bike", options);
    // The bike chosen at the console's first boot (machine type 2, model 0).
    ASSERT_TRUE(s.device().SetConfig("machinetype", 2));
    ASSERT_TRUE(s.device().SetConfig("model", 0));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home-first", "home"));
    ASSERT_TRUE(RaiseProgramSpeed(s, kTenSettingsSection, kTenProgramSpeedRow, kTenSpeedUp, kTenBack));
    EXPECT_EQ(QueryNumber(s, "velmora_config.db", "SELECT int_val FROM system_config WHERE name = 'ProgramSpeed'"), 5);

    ASSERT_TRUE(s.TapAll({kTenClassicPrograms, kTenConstantWattsTab}));
    ASSERT_TRUE(s.WaitForLook("constant-watts", "constant-watts"));
    ASSERT_EQ(s.Sim("cadence 80").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.TapAll({kTenGo}));

    // The chart follows the workout's time, not the warm-up's: column 0
    // once the workout begins, then one column every 37.5 workout seconds
    // (7.5 s at program speed 5), counted in the program's own ticks.
    TickSpan begun, first, second;
    ASSERT_TRUE(WaitForColumn(s, 0, begun, 60s));
    first.after = begun.after;
    ASSERT_TRUE(WaitForColumn(s, 1, first, 30s));
    const plat::PngImage atFirst = s.Snapshot("column-1-at-37.5s");
    second.after = first.after;
    ASSERT_TRUE(WaitForColumn(s, 2, second, 30s));
    const plat::PngImage atSecond = s.Snapshot("column-2-at-75s");
    EXPECT_TRUE(StepsApart(begun, first, 37.5));
    EXPECT_TRUE(StepsApart(first, second, 37.5));

    // Column 1 was current, column 0 lit before it; then column 2 current
    // with columns 0 and 1 lit, 9 cells high for 80 rpm on the 140 rpm scale,
    // the rest of the grid unlit, and the watts line over the lit columns.
    EXPECT_EQ(CurrentColumn(atFirst), 1);
    EXPECT_EQ(CellAt(atFirst, 0, 0), Cell::Lit);
    EXPECT_EQ(CellAt(atFirst, 2, 0), Cell::Unlit);
    EXPECT_EQ(CurrentColumn(atSecond), 2);
    EXPECT_EQ(CellsHigh(atSecond, 1, Cell::Lit), 9);
    EXPECT_EQ(CellAt(atSecond, 1, 9), Cell::Unlit);
    EXPECT_EQ(CellsHigh(atSecond, 2, Cell::Current), 9);
    EXPECT_EQ(CellAt(atSecond, 3, 0), Cell::Unlit);
    EXPECT_GT(YellowNearHundredWatts(atSecond, 1), 10);
    EXPECT_TRUE(s.device().ConsoleUp());
}

// The stage-2 row of Custom 1 for the current user (level = slot + 1).
double CustomOneStage2Speed(e2e::Session& s) {
    const double slot =
        QueryNumber(s, "velmora_config.db", "SELECT int_val FROM system_config WHERE name = 'CurrentUser'");
    return QueryNumber(s, "CustomPrograms.db",
                       "SELECT i.speed FROM interval i JOIN workout w ON w.id = i.workout_id "
                       "WHERE w.workout_name = 'Custom 1' AND i.workout_level = " +
                           std::to_string((int)slot + 1) + " ORDER BY i.id LIMIT 1 OFFSET 2");
}

TEST(ProgramSession, ATreadmillsCustom1StageSetTo6MphIsStoredRunAndShownAgain) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("custom-1-treadmill", options);
    // The belt's line that the first boot's model choice stores (model 0):
    // the belt runs at the speed the console asks.
    ASSERT_TRUE(s.device().SetConfig("lowspeedrpm", 166));
    ASSERT_TRUE(s.device().SetConfig("highspeedrpm", 4100));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home-first", "home"));
    ASSERT_TRUE(RaiseProgramSpeed(s, kSettingsSection, kProgramSpeedRow, kSpeedUp, kBack));
    ASSERT_EQ(CustomOneStage2Speed(s), 3.5);

    // Custom 1 opens on stage 1: it and the warm-up get half a minute each
    // (a short way to stage 2), then stage 2 gets 6.0 mph and stays on show.
    ASSERT_TRUE(s.TapAll({kClassicPrograms, kCustom1}));
    ASSERT_TRUE(s.WaitForLook("custom-1", "custom-1-stage-1"));
    ASSERT_TRUE(s.TapAll({kTimeKeys, kTime0, kTimePoint, kTime5, kTimeEnter}));
    ASSERT_TRUE(s.TapAll({kWarmUp, kTime0, kTimePoint, kTime5, kTimeEnter}));
    ASSERT_TRUE(s.TapAll({kStage2, kSpeedKeys, kSpeed6, kSpeedEnter}));
    ASSERT_TRUE(s.WaitForLook("stage-2-typed", "custom-1-stage-2-6mph"));
    // Nothing has left stage 2 yet: its row still holds 3.5.
    EXPECT_EQ(CustomOneStage2Speed(s), 3.5);

    // The console's enter key starts the workout and stores the stage on show.
    ASSERT_EQ(s.Sim("key tap enter").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "stage 2's row reading 6", [&] { return CustomOneStage2Speed(s) == 6.0; }, 10s));
    EXPECT_TRUE(s.WaitFor(
        "the belt in stage 1 at 3.5 mph", [&] { return std::abs(s.Status("belt_mph") - 3.5) < 0.05; }, 30s));
    EXPECT_TRUE(s.WaitFor(
        "the belt in stage 2 at 6.0 mph", [&] { return std::abs(s.Status("belt_mph") - 6.0) < 0.05; }, 30s));
    s.Snapshot("stage-2-running");

    // Stopped: the result, home, and Custom 1's stage 2 again.
    ASSERT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    s.Snapshot("result");
    ASSERT_EQ(s.Sim("key tap back").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    ASSERT_TRUE(s.TapAll({kClassicPrograms, kCustom1}));
    // Stage 2's tap counts once the page shows, which a loaded machine opens
    // late (on the page before, the point is bare background): tapped again
    // until the page shows stage 2.
    EXPECT_TRUE(s.WaitFor(
        "Custom 1's stage 2 shown again",
        [&] {
            return s.Tap(kStage2.x, kStage2.y) &&
                   (bool)s.WaitForLook("custom-1-again", "custom-1-stage-2-reopened", 3s);
        },
        40s));
    EXPECT_EQ(CustomOneStage2Speed(s), 6.0);
    EXPECT_TRUE(s.device().ConsoleUp());
}

}  // namespace
