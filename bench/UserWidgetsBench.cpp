// User-page widgets:
// - a key release on the on-screen keyboard until its cell's pixels are on
//   the screen, against a copy of the keyboard window's area (the counter
//   "memcpy_ratio");
// - a held calendar arrow's month step (the month's workout days from the
//   user database, the grid rebuilt and painted) with two years of workouts,
//   against the bare SQLite query of that month (open, query, close; the
//   counter "query_ratio"); the arrow repeats every 200 ms.
// Each floor is timed in batches between the iterations (benchconsole::
// Floor), the median against the median. A release that typed nothing, a
// step that did not change the month or a query that found no workout
// fails the benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "BenchSql.h"
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Screen.h"
#include "records/User.h"
#include "screens/user/WorkoutCalendar.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
using benchconsole::Clock;
using benchconsole::Drain;

// The console as the main window sets it up, in a device root with the
// factory databases.
class Console {
public:
    Console() {
        namespace fs = std::filesystem;
        plat::ConfigureScreen(kWidth, kHeight);
        fs::create_directories(_root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll")
                fs::copy_file(e.path(), _root.HostPath("Nand Flash/") + e.path().filename().string());
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        g_imageModule = LoadLibraryW(L"\\Nand Flash\\VelmoraImages.dll");
        SetUILanguage(0);
        LanguageFace face = FaceForLanguage(0);
        SetupTextStyles(face.face, face.charset);
        g_layoutMetrics = new CLayoutMetrics;
        CreateBackBuffer(kWidth, kHeight);
        _main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        Drain();
    }
    ~Console() {
        _main.DestroyWindow();
        FreeBackBuffer();
        delete g_layoutMetrics;
        g_layoutMetrics = nullptr;
        FreeImageCache();
        FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
    }
    CWnd* Main() { return &_main; }
    std::string UserDb() const { return _root.HostPath("Nand Flash/data/user_data.db"); }

private:
    testsupport::TempDeviceRoot _root;
    CWnd _main;
};

void BM_KeyReleaseToCellOnScreen(benchmark::State& state) {
    Console console;
    CKeyboard keyboard;
    CImage* box = GetImage(g_imageModule, 661);
    const int w = box->GetWidth(), h = box->GetHeight();
    keyboard.Create(console.Main(), (kWidth - w) / 2, kHeight - h, (kWidth + w) / 2, kHeight);
    keyboard._prompt.SetText(L"Name");
    keyboard.SetText(L"");
    keyboard.Open(KEYBOARD_LETTERS);
    Drain();
    benchconsole::Floor floor = benchconsole::FrameCopyFloor((size_t)w * h * 3, false);
    benchconsole::Samples releases;
    int key = 0;
    for (auto _ : state) {
        const size_t typed = keyboard.GetText().size();
        auto start = Clock::now();
        ::SendMessageW(keyboard.m_hWnd, WM_BUTTON_CLICK, 0, 1 + key++ % 10);
        Drain();
        benchconsole::AddSince(releases, start);
        const bool took = keyboard.GetText().size() == typed + 1;
        state.PauseTiming();
        if (keyboard.GetText().size() >= 40) {
            keyboard.SetText(L"");
            keyboard.RefreshCells();
            Drain();
        }
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, took, "a key's release did not add its character")) break;
    }
    benchconsole::ReportMedians(state, releases, floor.Finish(), "release", "memcpy");
}
BENCHMARK(BM_KeyReleaseToCellOnScreen)->Unit(benchmark::kMicrosecond);

// Two years of workouts of user 1, one or two a day.
void FillTwoYears(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    for (int year = 2017; year <= 2018; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 28; ++day) {
                char sql[160];
                std::snprintf(sql, sizeof sql,
                              "INSERT INTO workout (user_id, workout_start_date) VALUES (1, '%04d/%02d/%02d');", year,
                              month, day);
                for (int n = 0; n < 1 + day % 2; ++n) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_CalendarMonthStep(benchmark::State& state) {
    Console console;
    FillTwoYears(console.UserDb());
    std::vector<CUser> users(5);
    users[1]._id = 1;
    CWorkoutCalendar calendar;
    calendar._user = &users[1];
    calendar.Create(console.Main(), 270, 120, 270 + 720, 120 + 420);
    calendar.ShowMonth(2017, 1);
    calendar.Show(false, false);
    Drain();
    const std::string db = console.UserDb();
    benchconsole::Floor floor([&db] {
        return benchsql::BareSelectSeconds(db,
                                           "SELECT workout_start_date FROM workout WHERE user_id=1 AND "
                                           "workout_start_date>='2018/06/01' AND workout_start_date<='2018/06/31';",
                                           -1, -1);
    });
    benchconsole::Samples steps;
    for (auto _ : state) {
        const WORD month = calendar.ShownMonth().wMonth;
        auto start = Clock::now();
        calendar.NextMonth();
        Drain();
        benchconsole::AddSince(steps, start);
        const bool stepped = calendar.ShownMonth().wMonth != month;
        state.PauseTiming();
        if (calendar.ShownMonth().wYear > 2018) {
            calendar.ShowMonth(2017, 1);
            Drain();
        }
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, stepped, "a step did not show the next month")) break;
    }
    benchconsole::ReportMedians(state, steps, floor.Finish(), "step", "query");
}
BENCHMARK(BM_CalendarMonthStep)->Unit(benchmark::kMillisecond);

}  // namespace
