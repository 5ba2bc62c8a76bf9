// The settings and service page:
// - Open in service access (the About text with the program's file version,
//   the update card's version.xml, the board queries and the network lines,
//   then the first full paint), against one memcpy of the 1368 x 768 x 3
//   frame in the same run (the counter "memcpy_ratio");
// - the switch from another page to the settings page in settings access (the
//   page opened and fully painted), against one memcpy of the 1368 x 768 x 3
//   frame (the counter "switch_ratio", see ReportSwitch; goal at most 4);
// - the Service log section's paint with 5,000 events, which reloads the log
//   at every paint, against the bare ServiceLog::LoadEvents of those rows in
//   the same run (the counter "load_ratio").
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
using benchconsole::MemcpySeconds;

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
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        page.Open(ACCESS_SERVICE);
        page.UpdateWindow();
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchratio::Report(state, "memcpy_ratio", total / (double)state.iterations(),
                       MemcpySeconds((size_t)kWidth * kHeight * 3));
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

// The fastest of ten loads of the log; zero when a load does not bring
// every event back (the floor did not run).
double BareLoadSeconds() {
    double best = 1e9;
    std::vector<ServiceEvent> events;
    for (int i = 0; i < 10; ++i) {
        auto start = Clock::now();
        ServiceLog::LoadEvents(&events);
        benchmark::DoNotOptimize(events.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return events.size() == (size_t)kServiceEvents ? best : 0;
}

void BM_ServiceLogPaint(benchmark::State& state) {
    Console console;
    FillServiceLog();
    CSettingsScreen page(console.Main());
    page.Open(ACCESS_SERVICE);
    page.PostMessage(WM_BUTTON_CLICK, 0, SideButtonOf(SECTION_SERVICE_LOG));
    Drain();
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        page.Invalidate();
        page.UpdateWindow();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchratio::Report(state, "load_ratio", total / (double)state.iterations(), BareLoadSeconds());
}
BENCHMARK(BM_ServiceLogPaint)->Unit(benchmark::kMillisecond);

}  // namespace
