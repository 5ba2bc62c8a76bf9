// What the console's GUI benchmarks share: the console set up as the main
// window sets it up at start-up (the built packs in a device root of its
// own, the image library of the screen, the English texts and styles, the
// layout metrics, the back buffer), the message pump run dry, the
// memcpy of a number of bytes, the yardstick of their ratios, and a page
// switch timed against a frame's memcpy.
#pragma once

#include "BenchSmoke.h"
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
#include <string>
#include <vector>

namespace benchconsole {

using Clock = std::chrono::steady_clock;

inline void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The caches emptied of what a switch or a copy would find there, as they are
// when a person taps after a while: a buffer far larger than the caches a
// core reaches is written through (a smoke run's is smaller).
inline void EvictCaches() {
    static std::vector<BYTE> sweep(benchsmoke::Size<size_t>((size_t)256 << 20, (size_t)8 << 20));
    for (size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

// Times taken one by one, so that a switch and its floor are summed up by the
// same statistic.
class Samples {
public:
    void Add(double seconds) { _seconds.push_back(seconds); }
    double Median() const {
        if (_seconds.empty()) return 0;
        std::vector<double> sorted = _seconds;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Fastest() const { return _seconds.empty() ? 0 : *std::min_element(_seconds.begin(), _seconds.end()); }

private:
    std::vector<double> _seconds;
};

// The seconds from `start` until now, added to `samples`.
inline void AddSince(Samples& samples, Clock::time_point start) {
    samples.Add(std::chrono::duration<double>(Clock::now() - start).count());
}

// `count` copies of `bytes`, each timed; cold: each made after EvictCaches().
inline Samples MemcpySamples(size_t bytes, bool cold, int count) {
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    Samples copies;
    for (int i = 0; i < count; ++i) {
        if (cold) EvictCaches();
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        AddSince(copies, start);
    }
    return copies;
}

// The fastest of 50 copies of `bytes` that stay in the cache, in seconds.
inline double MemcpySeconds(size_t bytes) { return MemcpySamples(bytes, false, 50).Fastest(); }

// A switch benchmark runs twice: argument "cold" 0, the caches warm from the
// switch before, against the warm memcpy; "cold" 1, the caches emptied before
// each switch (untimed), against a memcpy made the same way. A cold run makes
// a fixed number of switches: each emptying takes tens of milliseconds.
constexpr int kColdSwitches = 150;
inline bool ColdSwitch(const benchmark::State& state) { return state.range(0) != 0; }

// The floor of a switch: copies of a frame of `bytes` made as the switches
// were, warm or cold.
inline Samples SwitchFloor(const benchmark::State& state, size_t bytes) {
    const bool cold = ColdSwitch(state);
    return MemcpySamples(bytes, cold, benchsmoke::Size(cold ? 31 : 101, 3));
}

// Switches against their floor, each summed up the same way: "<name>_ms" and
// "<name>_ratio" by the median (the switch a person meets),
// "<name>_fastest_ratio" by the fastest of each; "memcpy_ms", the median copy.
inline void ReportSwitch(benchmark::State& state, const Samples& switches, const Samples& copies,
                         const std::string& name) {
    state.counters["memcpy_ms"] = copies.Median() * 1000;
    state.counters[name + "_ms"] = switches.Median() * 1000;
    state.counters[name + "_ratio"] = switches.Median() / copies.Median();
    state.counters[name + "_fastest_ratio"] = switches.Fastest() / copies.Fastest();
}

#define VELMORA_SWITCH_BENCHMARK(fn)                                       \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->ArgName("cold")->Arg(0); \
    BENCHMARK(fn)                                                          \
        ->Unit(benchmark::kMillisecond)                                    \
        ->ArgName("cold")                                                  \
        ->Arg(1)                                                           \
        ->Iterations(benchsmoke::Iterations(benchconsole::kColdSwitches))

// Each iteration switches from a page of the menu background to the page
// `show` brings up (the first page hidden, the next shown, the loop run
// until every window has painted); `hide` takes it down again, untimed.
// The counters "switch_ratio" and "switch_fastest_ratio": the switch
// against one memcpy of the width x height x 3 frame (ReportSwitch).
inline void TimeSwitchToPage(benchmark::State& state, CWnd* parent, int width, int height,
                             const std::function<void()>& show, const std::function<void()>& hide) {
    constexpr int kMenuBackground = 104;
    CPageWnd from(parent);
    from.SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    from.Show();
    Drain();
    if (ColdSwitch(state)) EvictCaches();
    Samples switches;
    for (auto _ : state) {
        auto start = Clock::now();
        from.Hide();
        show();
        Drain();
        AddSince(switches, start);
        state.PauseTiming();
        hide();
        from.Show();
        Drain();
        if (ColdSwitch(state)) EvictCaches();
        state.ResumeTiming();
    }
    ReportSwitch(state, switches, SwitchFloor(state, (size_t)width * height * 3), "switch");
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
