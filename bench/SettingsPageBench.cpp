// The settings and service page:
// - Open in service access (the About text with the program's file version,
//   the update card's version.xml, the board queries and the network lines,
//   then the first full paint), against one memcpy of the frame in the same
//   run (the counter "memcpy_ratio");
// - the Service log section's paint with 5,000 events, which reloads the log
//   at every paint, against the bare ServiceLog::LoadEvents of those rows in
//   the same run (the counter "load_ratio").
#include "ConsoleMessages.h"
#include "DatabaseBuilder.h"
#include "SettingsScreen.h"
#include "TestSupport.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Screen.h"
#include "records/ServiceLog.h"
#include "settings/SystemSettings.h"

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
constexpr int kServiceEvents = 5000;
using Clock = std::chrono::steady_clock;

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The console as the main window sets it up, in a device root with the
// factory databases, the program file and an update card.
class Console {
public:
    Console() {
        namespace fs = std::filesystem;
        plat::ConfigureScreen(kWidth, kHeight);
        fs::create_directories(_root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll")
                fs::copy_file(e.path(), _root.HostPath("Nand Flash/") + e.path().filename().string());
        fs::create_directories(_root.HostPath("windows"));
        fs::copy_file("/proc/self/exe", _root.HostPath("windows/rq773.exe"));
        _root.WriteHostFile("Storage Card/version.xml",
                            "<mediaVersion><Demo>2.1</Demo><QV>4.0</QV></mediaVersion>");
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        _systemSettings.Init();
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
    std::string ConfigDb() const { return _root.HostPath("Nand Flash/data/velmora_config.db"); }

private:
    testsupport::TempDeviceRoot _root;
    CWnd _main;
};

// The fastest of a few copies of `bytes`, in seconds.
double MemcpySeconds(size_t bytes) {
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    double best = 1e9;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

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
    state.counters["memcpy_ratio"] =
        total / (double)state.iterations() / MemcpySeconds((size_t)kWidth * kHeight * 4);
}
BENCHMARK(BM_SettingsOpenInServiceAccess)->Unit(benchmark::kMillisecond);

void FillServiceLog(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    for (int i = 0; i < kServiceEvents; ++i) {
        char sql[200];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) VALUES "
                      "('20%02d-%02d-%02d 10:00:00', %d, 0, 0);",
                      10 + i / 336, 1 + i / 28 % 12, 1 + i % 28, 2 + i % 10);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double BareLoadSeconds() {
    double best = 1e9;
    std::vector<ServiceEvent> events;
    for (int i = 0; i < 10; ++i) {
        auto start = Clock::now();
        ServiceLog::LoadEvents(&events);
        benchmark::DoNotOptimize(events.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (events.size() != (size_t)kServiceEvents) std::fprintf(stderr, "SettingsPageBench: the log is not full\n");
    return best;
}

void BM_ServiceLogPaint(benchmark::State& state) {
    Console console;
    FillServiceLog(console.ConfigDb());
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
    state.counters["load_ratio"] = total / (double)state.iterations() / BareLoadSeconds();
}
BENCHMARK(BM_ServiceLogPaint)->Unit(benchmark::kMillisecond);

}  // namespace
