// What the console's GUI benchmarks share: the console set up as the main
// window sets it up at start-up (the built packs in a device root of its
// own, the image library of the screen, the English texts and styles, the
// layout metrics, the back buffer), the message pump run dry, the
// memcpy of a number of bytes, the yardstick of their ratios, and a page
// switch timed against a frame's memcpy.
#pragma once

#include "BenchRatio.h"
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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

// Frames of `bytes` on cache lines, as the layer's surfaces are.
class AlignedFrame {
public:
    explicit AlignedFrame(size_t bytes, BYTE fill)
        : _bytes(bytes), _data(static_cast<BYTE*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64))) {
        if (_data) std::memset(_data, fill, bytes);
    }
    ~AlignedFrame() { std::free(_data); }
    AlignedFrame(const AlignedFrame&) = delete;
    AlignedFrame& operator=(const AlignedFrame&) = delete;
    BYTE* Data() { return _data; }
    size_t Bytes() const { return _bytes; }

private:
    size_t _bytes;
    BYTE* _data;
};

// `count` copies of `bytes` to one frame from `sources` others in turn, each
// timed; cold: each made after EvictCaches().
inline Samples CopySamples(size_t bytes, bool cold, int count, int sources) {
    std::vector<std::unique_ptr<AlignedFrame>> from;
    for (int i = 0; i < sources; ++i) from.push_back(std::make_unique<AlignedFrame>(bytes, (BYTE)(0x5A + i)));
    AlignedFrame to(bytes, 0);
    Samples copies;
    for (int i = 0; i < count; ++i) {
        if (cold) EvictCaches();
        auto start = Clock::now();
        std::memcpy(to.Data(), from[(size_t)i % from.size()]->Data(), bytes);
        benchmark::DoNotOptimize(to.Data());
        benchmark::ClobberMemory();
        AddSince(copies, start);
    }
    return copies;
}

// `count` copies of `bytes` from one frame to another, each timed; cold:
// each made after EvictCaches().
inline Samples MemcpySamples(size_t bytes, bool cold, int count) { return CopySamples(bytes, cold, count, 1); }

// The fastest of 50 copies of `bytes` that stay in the cache, in seconds.
inline double MemcpySeconds(size_t bytes) { return MemcpySamples(bytes, false, 50).Fastest(); }

// The floor of a switch between two pages of kept pictures: copies of a
// frame of `bytes` to the screen, from two pictures in turn, as the
// switches there and back copy each page's picture. Both sides touch the
// same bytes (two pictures and the screen, about 9.5 MB at 1368 x 768 x 3)
// in the same cache state; cold: each copy made after EvictCaches().
inline Samples FrameCopySamples(size_t bytes, bool cold, int count) { return CopySamples(bytes, cold, count, 2); }

// A switch benchmark runs twice: argument "cold" 0, the caches warm from the
// switch before, against the warm frame copies; "cold" 1, the caches emptied
// before each switch (untimed), against copies made the same way. A cold run
// makes a fixed number of switches: each emptying takes tens of milliseconds.
constexpr int kColdSwitches = 150;
inline bool ColdSwitch(const benchmark::State& state) { return state.range(0) != 0; }

// The floor of a switch: copies of a frame of `bytes` made as the switches
// were, warm or cold (FrameCopySamples).
inline Samples SwitchFloor(const benchmark::State& state, size_t bytes) {
    const bool cold = ColdSwitch(state);
    return FrameCopySamples(bytes, cold, benchsmoke::Size(cold ? 31 : 101, 3));
}

// Switches against their floor, each summed up the same way: "<name>_ms" and
// "<name>_ratio" by the median (the switch a person meets),
// "<name>_fastest_ratio" by the fastest of each; "memcpy_ms", the median copy.
inline void ReportSwitch(benchmark::State& state, const Samples& switches, const Samples& copies,
                         const std::string& name) {
    state.counters["memcpy_ms"] = copies.Median() * 1000;
    state.counters[name + "_ms"] = switches.Median() * 1000;
    if (benchratio::Report(state, name + "_ratio", switches.Median(), copies.Median()))
        benchratio::Report(state, name + "_fastest_ratio", switches.Fastest(), copies.Fastest());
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
