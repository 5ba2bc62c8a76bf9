// The user page:
// - the summary touch that opens the chart of a two-hour workout (720
//   intervals): CWorkout::LoadWorkout and the first paint of the chart view,
//   against the bare SQLite select of those intervals (open, select, close;
//   the counter "select_ratio");
// - the switch from the profile to the history view (the show of the
//   calendar, its month query and the first full paint), against a copy of
//   the 1368 x 768 x 3 frame (the counter "memcpy_ratio");
// - the switch from another page to the user page's profile (the page
//   shown and fully painted), against the same copy summed up as the
//   switches are ("switch_ratio", see ReportSwitch; goal at most 4).
// Each floor is timed in batches between the iterations (benchconsole::
// Floor), the median against the median. A touch that did not open the
// chart, a tab that did not open the history, or a select that did not
// bring every interval back fails the benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "BenchSql.h"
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
    std::string path;
    PlatformFile_HostPath(
        benchratio::FloorFault() ? L"\\Nand Flash\\data\\missing.db" : L"\\Nand Flash\\data\\user_data.db", path);
    benchconsole::Floor floor([&path, workoutId] {
        return benchsql::BareSelectSeconds(path,
                                           "SELECT * FROM workout_interval WHERE workout_id=? ORDER BY interval_index;",
                                           workoutId, kTwoHourIntervals);
    });
    benchconsole::Samples opens;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) console.page->SendMessage(WM_SUMMARY_TOUCHED, 0, 0);
        Drain();
        benchconsole::AddSince(opens, start);
        const bool opened =
            console.page->SubView() == SUBVIEW_CHART && console.page->History().Chart().IsWindowVisible();
        state.PauseTiming();
        console.Press(MENU_BACK);
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, opened, "a summary touch did not open the chart")) break;
    }
    benchconsole::ReportMedians(state, opens, floor.Finish(), "chart", "select");
}
BENCHMARK(BM_SummaryToChartOfTwoHours)->Unit(benchmark::kMillisecond);

void BM_ProfileToHistory(benchmark::State& state) {
    PageConsole console;
    console.page->SetEntryMode(USER_PROFILE);
    console.page->Show();
    Drain();
    benchconsole::Floor floor = benchconsole::FrameCopyFloor((size_t)kWidth * kHeight * 3, false);
    benchconsole::Samples switches;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) console.Press(USER_HISTORY_TAB);
        benchconsole::AddSince(switches, start);
        const bool opened = console.page->SubView() == SUBVIEW_HISTORY;
        state.PauseTiming();
        console.Press(USER_PROFILE_TAB);
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, opened, "the history tab did not open the history")) break;
    }
    benchconsole::ReportMedians(state, switches, floor.Finish(), "history", "memcpy");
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
