// The program set-up pages, once the shared controls exist (another menu
// page keeps them, as the main window's pages do). The course page shows the
// first of three courses, each with its picture. Each against one memcpy of
// the 1368 x 768 x 3 frame in the same run.
//
// BM_SwitchTo: the switch as the main window makes it (its pages are made
// once, at its start): the page on show hidden, the set-up page shown and
// painted in full until every window has painted (the counters
// "switch_ratio", the median switch against the median copy, and
// "switch_fastest_ratio"; see ReportSwitch). Target at most 4.
// BM_MakeAndShow: the page made anew and shown, the one it replaces
// destroyed first (what a page's construction costs; no target), the
// median against the median copy (the counter "memcpy_ratio").
//
// The copies are timed in batches between the switches (benchconsole::
// Floor). A switch that did not bring the set-up page up, or left the
// other on show, fails the benchmark.
//
// Each page is shown once before the timing starts.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "DatabaseBuilder.h"
#include "PngSamples.h"
#include "Scenara.h"
#include "core/Files.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "screens/workout/setup/CustomProgramScreen.h"
#include "screens/workout/setup/LevelScreen.h"
#include "screens/workout/setup/ProgramSetupScreen.h"
#include "screens/workout/setup/ScenaraCourseScreen.h"
#include "screens/workout/setup/TargetHeartRateScreen.h"
#include "screens/workout/setup/TreadmillUserDataScreen.h"
#include "screens/workout/setup/UserDataScreen.h"
#include "settings/SystemSettings.h"

#include <fstream>
#include <memory>
#include <string>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr size_t kFrameBytes = (size_t)kWidth * kHeight * 3;

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<BYTE> from(kFrameBytes, 0x5A), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy);

void WriteDeviceFile(const std::wstring& devicePath, const std::string& bytes) {
    std::string host;
    if (PlatformFile_HostPath(devicePath, host)) std::ofstream(host, std::ios::binary) << bytes;
}

// The console with its factory databases, a guest, three courses and a
// full-screen main window.
class Console : public benchconsole::Console {
public:
    Console() : benchconsole::Console(kWidth, kHeight) {
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        CUsers::LoadUsers(&g_users);
        g_currentUserSlot = 0;
        CreateDirectoryW(L"\\Nand", nullptr);
        CreateDirectoryW(L"\\Nand\\Qv", nullptr);
        WriteDeviceFile(L"\\Nand\\Qv\\INFO", "<package/>");
        for (int i = 0; i < 3; ++i) {
            std::vector<uint32_t> pixels((size_t)(320 * 180), RGB(60 + 40 * i, 140, 200));
            const std::wstring n = std::to_wstring(i);
            WriteDeviceFile(L"\\Nand\\Qv\\c" + n + L".png", pngtest::MakeRgbPng(320, 180, pixels));
            WriteDeviceFile(L"\\Nand\\Qv\\c" + n + L".ply", "<playlist><name>Course " + std::to_string(i + 1) +
                                                                "</name><still>c" + std::to_string(i) +
                                                                ".png</still></playlist>");
        }
        QV_LoadQVContent(L"\\Nand\\Qv");
        _main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        Drain();
    }
    ~Console() {
        _main.DestroyWindow();
        g_users.clear();
    }
    CWnd* Main() { return &_main; }

private:
    CWnd _main;
};

// The page and the menu page that keeps the shared controls, both made and
// shown once: the page's pictures are decoded on their first show and kept by
// the image cache for every later one, as in the running console; timing
// that first decode would make the figure depend on how many switches a run
// makes.
template <class Page>
struct SetupPages {
    explicit SetupPages(Console& console)
        : keeper(std::make_unique<CMenuScreen>(console.Main())), page(std::make_unique<Page>(console.Main())) {
        keeper->Show();
        Drain();
        keeper->Hide();
        page->Show();
        Drain();
    }
    ~SetupPages() {
        page.reset();
        keeper.reset();
    }
    std::unique_ptr<CMenuScreen> keeper;
    std::unique_ptr<Page> page;
};

template <class Page>
void BM_SwitchTo(benchmark::State& state) {
    Console console;
    SetupPages<Page> pages(console);
    benchconsole::Floor floor = benchconsole::SwitchFloor(state, kFrameBytes);
    benchconsole::Samples switches;
    for (auto _ : state) {
        state.PauseTiming();
        pages.page->Hide();
        pages.keeper->Show();
        Drain();
        if (benchconsole::ColdSwitch(state)) benchconsole::EvictCaches();
        state.ResumeTiming();
        auto start = Clock::now();
        pages.keeper->Hide();
        if (!benchratio::SubjectFault()) pages.page->Show();
        Drain();
        benchconsole::AddSince(switches, start);
        const bool switched = pages.page->IsWindowVisible() && !pages.keeper->IsWindowVisible();
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, switched, "a switch did not bring the set-up page up")) break;
    }
    benchconsole::ReportSwitch(state, switches, floor.Finish(), "switch");
}

template <class Page>
void BM_MakeAndShow(benchmark::State& state) {
    Console console;
    SetupPages<Page> pages(console);
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(kFrameBytes, false);
    benchconsole::Samples makes;
    for (auto _ : state) {
        auto start = Clock::now();
        pages.page.reset();
        pages.page = std::make_unique<Page>(console.Main());
        pages.page->Show();
        Drain();
        benchconsole::AddSince(makes, start);
        const bool shown = pages.page->IsWindowVisible();
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, shown, "the page made was not on show")) break;
    }
    benchconsole::ReportMedians(state, makes, floor.Finish(), "make", "memcpy");
}

#define SETUP_PAGE_BENCHMARKS(Page)                                                                \
    BENCHMARK_TEMPLATE(BM_SwitchTo, Page)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(0); \
    BENCHMARK_TEMPLATE(BM_SwitchTo, Page)                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->ArgName("cold")                                                                          \
        ->Arg(1)                                                                                   \
        ->Iterations(benchsmoke::Iterations(benchconsole::kColdSwitches));                         \
    BENCHMARK_TEMPLATE(BM_MakeAndShow, Page)->Unit(benchmark::kMillisecond)

SETUP_PAGE_BENCHMARKS(CCustomProgramScreen);
SETUP_PAGE_BENCHMARKS(CLevelScreen);
SETUP_PAGE_BENCHMARKS(CTreadmillUserDataScreen);
SETUP_PAGE_BENCHMARKS(CUserDataScreen);
SETUP_PAGE_BENCHMARKS(CProgramSetupScreen);
SETUP_PAGE_BENCHMARKS(CTargetHeartRateScreen);
SETUP_PAGE_BENCHMARKS(CScenaraCourseScreen);

}  // namespace
