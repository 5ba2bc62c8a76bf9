// What the console's GUI benchmarks share: the console set up as the main
// window sets it up at start-up (the built packs in a device root of its
// own, the image library of the screen, the English texts and styles, the
// layout metrics, the back buffer), the message pump run dry, the
// fastest memcpy of a number of bytes, the yardstick of their ratios, and a
// page switch timed against a frame's memcpy.
#pragma once

#include "TestSupport.h"
#include "core/Messages.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace benchconsole {

using Clock = std::chrono::steady_clock;

inline void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The caches emptied of what a switch or a copy would find there, as they are
// when a person taps after a while: a buffer far larger than the caches a
// core reaches is written through.
inline void EvictCaches() {
    static std::vector<BYTE> sweep((size_t)256 << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

// The fastest of a few copies of `bytes`, in seconds; cold: each made after
// EvictCaches().
inline double MemcpySeconds(size_t bytes, bool cold = false) {
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    double best = 1e9;
    for (int i = 0; i < (cold ? 20 : 50); ++i) {
        if (cold) EvictCaches();
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A switch benchmark runs twice: argument "cold" 0, the caches warm from the
// switch before, against the warm memcpy; "cold" 1, the caches emptied before
// each switch (untimed), against a memcpy made the same way. A cold run makes
// a fixed number of switches: each emptying takes tens of milliseconds.
constexpr int kColdSwitches = 150;
inline bool ColdSwitch(const benchmark::State& state) { return state.range(0) != 0; }
inline double SwitchFloorSeconds(const benchmark::State& state, size_t bytes) {
    return MemcpySeconds(bytes, ColdSwitch(state));
}
#define VELMORA_SWITCH_BENCHMARK(fn)                                       \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(0); \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(1)->Iterations(benchconsole::kColdSwitches)

// Each iteration switches from a page of the menu background to the page
// `show` brings up (the first page hidden, the next shown, the loop run
// until every window has painted); `hide` takes it down again, untimed.
// The counter "memcpy_ratio": the switch against one memcpy of the
// width x height x 3 frame.
inline void TimeSwitchToPage(benchmark::State& state, CWnd* parent, int width, int height,
                             const std::function<void()>& show, const std::function<void()>& hide) {
    constexpr int kMenuBackground = 104;
    CPageWnd from(parent);
    from.SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    from.Show();
    Drain();
    if (ColdSwitch(state)) EvictCaches();
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        from.Hide();
        show();
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        hide();
        from.Show();
        Drain();
        if (ColdSwitch(state)) EvictCaches();
        state.ResumeTiming();
    }
    state.counters["memcpy_ratio"] =
        total / (double)state.iterations() / SwitchFloorSeconds(state, (size_t)width * height * 3);
}

class Console {
public:
    Console(int width, int height) {
        namespace fs = std::filesystem;
        plat::ConfigureScreen(width, height);
        fs::create_directories(_root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll")
                fs::copy_file(e.path(), _root.HostPath("Nand Flash/") + e.path().filename().string());
        g_imageModule = LoadLibraryW(width == 1368 ? L"\\Nand Flash\\VelmoraImages.dll"
                                                   : L"\\Nand Flash\\VelmoraImages10Inch.dll");
        SetUILanguage(0);
        LanguageFace face = FaceForLanguage(0);
        SetupTextStyles(face.face, face.charset);
        g_layoutMetrics = new CLayoutMetrics;
        CreateBackBuffer(width, height);
    }
    ~Console() {
        FreeBackBuffer();
        delete g_layoutMetrics;
        g_layoutMetrics = nullptr;
        FreeImageCache();
        FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

private:
    testsupport::TempDeviceRoot _root;
};

}  // namespace benchconsole
