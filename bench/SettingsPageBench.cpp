// The settings and service page:
// - Open in service access (the About text with the program's file version,
//   the update card's version.xml, the board queries and the network lines,
//   then the first full paint), against a copy of the 1368 x 768 x 3 frame
//   (the counter "memcpy_ratio");
// - the switch from another page to the settings page in settings access (the
//   page opened and fully painted), against a copy of the 1368 x 768 x 3
//   frame (the counter "switch_ratio", see ReportSwitch; goal at most 4);
// - the Service log section's paint with 5,000 events, which reloads the log
//   at every paint, against the bare ServiceLog::LoadEvents of those rows
//   (the counter "load_ratio").
// Each floor is timed in batches between the iterations (benchconsole::
// Floor), the median against the median. A page not on show after its Open,
// a paint that drew no row of the log, or a load that did not bring every
// event back fails the benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "DatabaseBuilder.h"
#include "core/DeviceRoot.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/ServiceLog.h"
#include "screens/service/SettingsScreen.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kServiceEvents = 5000;

// The console with the factory databases, the program file and an update
// card, and a main window for the page.
class Console : public benchconsole::Console {
public:
    Console() : benchconsole::Console(kWidth, kHeight) {
        namespace fs = std::filesystem;
        const std::string root = PlatformGetDeviceRoot();
        fs::create_directories(root + "/windows");
        fs::copy_file("/proc/self/exe", root + "/windows/rq773.exe");
        fs::create_directories(root + "/Storage Card");
        std::ofstream(root + "/Storage Card/version.xml")
            << "<mediaVersion><Demo>2.1</Demo><QV>4.0</QV></mediaVersion>";
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        _systemSettings.Init();
        _main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        Drain();
    }
    ~Console() { _main.DestroyWindow(); }
    CWnd* Main() { return &_main; }

private:
    CWnd _main;
};

void BM_SettingsOpenInServiceAccess(benchmark::State& state) {
    Console console;
    CSettingsScreen page(console.Main());
    Drain();
    benchconsole::Floor floor = benchconsole::FrameCopyFloor((size_t)kWidth * kHeight * 3, false);
    benchconsole::Samples opens;
    for (auto _ : state) {
        auto start = Clock::now();
        page.Open(ACCESS_SERVICE);
        page.UpdateWindow();
        Drain();
        benchconsole::AddSince(opens, start);
        const bool shown = page.IsWindowVisible() && page.Access() == ACCESS_SERVICE;
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, shown, "the page was not on show in service access")) break;
    }
    benchconsole::ReportMedians(state, opens, floor.Finish(), "open", "memcpy");
}
BENCHMARK(BM_SettingsOpenInServiceAccess)->Unit(benchmark::kMillisecond);

void BM_SwitchToSettingsPage(benchmark::State& state) {
    Console console;
    CSettingsScreen page(console.Main());
    Drain();
    benchconsole::TimeSwitchToPage(
        state, console.Main(), kWidth, kHeight, [&] { page.Open(ACCESS_SETTINGS); }, [&] { page.Hide(); });
}
VELMORA_SWITCH_BENCHMARK(BM_SwitchToSettingsPage);

void FillServiceLog() {
    CSqliteDatabase db;
    db.OpenDevicePath(ISystemSettings::kDatabasePath);
    std::string sql = "BEGIN;";
    for (int i = 0; i < kServiceEvents; ++i) {
        char row[200];
        std::snprintf(row, sizeof row,
                      "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) VALUES "
                      "('20%02d-%02d-%02d 10:00:00', %d, 0, 0);",
                      10 + i / 336, 1 + i / 28 % 12, 1 + i % 28, 2 + i % 10);
        sql += row;
    }
    db.Exec(sql + "COMMIT;");
}

// One load of the log: its seconds, or 0 when it did not bring every event
// back.
double BareLoadSeconds(std::vector<ServiceEvent>& events) {
    events.clear();
    auto start = Clock::now();
    if (!benchratio::FloorFault()) ServiceLog::LoadEvents(&events);
    benchmark::DoNotOptimize(events.data());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return events.size() == (size_t)kServiceEvents ? seconds : 0;
}

void BM_ServiceLogPaint(benchmark::State& state) {
    Console console;
    FillServiceLog();
    CSettingsScreen page(console.Main());
    page.Open(ACCESS_SERVICE);
    if (!benchratio::SubjectFault()) page.PostMessage(WM_BUTTON_CLICK, 0, SideButtonOf(SECTION_SERVICE_LOG));
    Drain();
    if (!benchratio::Did(state, page.Section() == SECTION_SERVICE_LOG, "the service log section did not open")) return;
    std::vector<ServiceEvent> events;
    benchconsole::Floor floor([&events] { return BareLoadSeconds(events); });
    benchconsole::Samples paints;
    for (auto _ : state) {
        auto start = Clock::now();
        page.Invalidate();
        page.UpdateWindow();
        benchconsole::AddSince(paints, start);
        const bool drew =
            !page.Logs().DrawnServiceRows().empty() && page.Logs().ServiceEvents().size() == (size_t)kServiceEvents;
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, drew, "a paint drew no row of the service log")) break;
    }
    benchconsole::ReportMedians(state, paints, floor.Finish(), "paint", "load");
}
BENCHMARK(BM_ServiceLogPaint)->Unit(benchmark::kMillisecond);

}  // namespace
