// The user page:
// - the summary touch that opens the chart of a two-hour workout (720
//   intervals): CWorkout::LoadWorkout and the first paint of the chart view,
//   against the bare SQLite select of those intervals (open, select, close)
//   in the same run (the counter "select_ratio");
// - the switch from the profile to the history view (the show of the
//   calendar, its month query and the first full paint), against one memcpy
//   of the 1368 x 768 x 3 frame in the same run (the counter "memcpy_ratio");
// - the switch from another page to the user page's profile (the page
//   shown and fully painted), against the same memcpy summed up as the
//   switches are ("switch_ratio", see ReportSwitch; goal at most 4).
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "DatabaseBuilder.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/User.h"
#include "records/Workout.h"
#include "screens/user/UserMessages.h"
#include "screens/user/UserScreen.h"
#include "settings/SystemSettings.h"

#include "core/Files.h"
#include "core/Time.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kTwoHourIntervals = 720;

// The console with the factory databases, the five users and the page on a
// full-screen main window; slot 1 is the current user.
class PageConsole : public benchconsole::Console {
public:
    PageConsole() : benchconsole::Console(kWidth, kHeight) {
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetCurrentUser(1);
        CUsers::LoadUsers(&g_users);
        g_currentUserSlot = g_selectedUserSlot = 1;
        _main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        page = std::make_unique<CUserScreen>(&_main);
        Drain();
    }
    ~PageConsole() {
        page.reset();
        _main.DestroyWindow();
        g_users.clear();
    }
    void Press(int index) {
        page->SendMessage(WM_BUTTON_CLICK, 0, index);
        Drain();
    }
    CWnd* Main() { return &_main; }
    std::unique_ptr<CUserScreen> page;

private:
    CWnd _main;
};

// A workout of user 1 begun today: `intervals` intervals of ten seconds.
void SaveTodaysWorkout(int intervals) {
    CWorkout workout;
    workout._programType = 3;
    GetLocalTime(&workout._totals._start);
    for (int i = 0; i < intervals; ++i) {
        CWorkoutInterval interval;
        interval._start = workout._totals._start;
        interval._seconds = 10;
        interval._miles = 0.02;
        interval._kilometers = 0.032;
        interval._heartRate = 120 + i % 30;
        workout._intervals.push_back(interval);
    }
    workout.SaveWorkout(1);
}

// Selects today's cell of the history's calendar.
void SelectToday(CUserScreen& page) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    const CalendarMetrics& m = g_layoutMetrics->menu.calendar;
    for (int c = 1; c < kCalendarColumns; ++c)
        for (int r = 0; r < kCalendarRows; ++r) {
            const int day = page.History().Calendar().CellDay(c, r);
            if ((day & 0xFF) != today.wDay && (day >> 8) != today.wDay) continue;
            const int x = m.selection.x + m.cellStep.cx * c + 10, y = m.selection.y + m.cellStep.cy * r + 10;
            page.History().Calendar().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
            page.History().Calendar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            Drain();
            return;
        }
}

double BareIntervalSelectSeconds(const std::string& file, int workoutId) {
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM workout_interval WHERE workout_id=? ORDER BY interval_index;", -1, &query,
                           nullptr);
        sqlite3_bind_int(query, 1, workoutId);
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) ++rows;
        if (rows != kTwoHourIntervals) std::fprintf(stderr, "UserPageBench: %d intervals selected\n", rows);
        benchmark::DoNotOptimize(rows);
        sqlite3_finalize(query);
        sqlite3_close(db);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_SummaryToChartOfTwoHours(benchmark::State& state) {
    PageConsole console;
    SaveTodaysWorkout(kTwoHourIntervals);
    console.page->SetEntryMode(USER_HISTORY);
    console.page->Show();
    Drain();
    SelectToday(*console.page);
    if (console.page->History().Workouts().empty()) {
        state.SkipWithError("no workout today");
        return;
    }
    const int workoutId = console.page->History().Workouts()[0]._workoutId;
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        console.page->SendMessage(WM_SUMMARY_TOUCHED, 0, 0);
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        console.Press(MENU_BACK);
        state.ResumeTiming();
    }
    std::string path;
    PlatformFile_HostPath(L"\\Nand Flash\\data\\user_data.db", path);
    benchratio::Report(state, "select_ratio", total / (double)state.iterations(),
                       BareIntervalSelectSeconds(path, workoutId));
}
BENCHMARK(BM_SummaryToChartOfTwoHours)->Unit(benchmark::kMillisecond);

void BM_ProfileToHistory(benchmark::State& state) {
    PageConsole console;
    console.page->SetEntryMode(USER_PROFILE);
    console.page->Show();
    Drain();
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        console.Press(USER_HISTORY_TAB);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        console.Press(USER_PROFILE_TAB);
        state.ResumeTiming();
    }
    benchratio::Report(state, "memcpy_ratio", total / (double)state.iterations(),
                       benchconsole::MemcpySeconds((size_t)kWidth * kHeight * 3));
}
BENCHMARK(BM_ProfileToHistory)->Unit(benchmark::kMillisecond);

void BM_SwitchToUserPage(benchmark::State& state) {
    PageConsole console;
    console.page->SetEntryMode(USER_PROFILE);
    benchconsole::TimeSwitchToPage(
        state, console.Main(), kWidth, kHeight, [&] { console.page->Show(); }, [&] { console.page->Hide(); });
}
VELMORA_SWITCH_BENCHMARK(BM_SwitchToUserPage);

}  // namespace
