// What the console's GUI benchmarks share: the console set up as the main
// window sets it up at start-up (the built packs in a device root of its
// own, the image library of the screen, the English texts and styles, the
// layout metrics, the back buffer), the message pump run dry, the
// memcpy of a number of bytes, the yardstick of their ratios, and a page
// switch timed against a frame's memcpy.
#pragma once

#include "BenchRatio.h"
#include "BenchScreen.h"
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
// same statistic. A time of 0 stands for a run that did nothing: then the
// median and the fastest are 0, which benchratio::Report takes for a floor or
// subject that did not run.
class Samples {
public:
    void Add(double seconds) {
        if (seconds > 0) _seconds.push_back(seconds);
        else _nothing = true;
    }
    double Median() const {
        if (_seconds.empty() || _nothing) return 0;
        std::vector<double> sorted = _seconds;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Fastest() const {
        return _seconds.empty() || _nothing ? 0 : *std::min_element(_seconds.begin(), _seconds.end());
    }
    size_t Count() const { return _seconds.size(); }

private:
    std::vector<double> _seconds;
    bool _nothing = false;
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

// What the screen shows: a copy of the framebuffer's bytes.
inline std::vector<BYTE> ScreenPixels() { return benchscreen::Pixels(); }

// Copies of a frame of `bytes` to one frame from `sources` others in turn,
// each timed (operator()); cold: each made after EvictCaches(). A copy that
// left the target without its source's bytes did nothing and counts 0 (the
// sources differ from each other and from the target's first bytes). With
// benchratio::FloorFault() the copies copy nothing.
class FrameCopies {
public:
    FrameCopies(size_t bytes, int sources) : _bytes(bytes), _to(bytes, 0) {
        for (int i = 0; i < sources; ++i) _from.push_back(std::make_unique<AlignedFrame>(bytes, (BYTE)(0x5A + i)));
    }
    double operator()(bool cold) {
        if (cold) EvictCaches();
        AlignedFrame& from = *_from[_next++ % _from.size()];
        const size_t bytes = benchratio::FloorFault() ? 0 : _bytes;
        const auto start = Clock::now();
        std::memcpy(_to.Data(), from.Data(), bytes);
        benchmark::DoNotOptimize(_to.Data());
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const bool copied = _to.Data()[0] == from.Data()[0] && _to.Data()[_bytes - 1] == from.Data()[_bytes - 1];
        if (copied) _to.Data()[0] = _to.Data()[_bytes - 1] = 0;  // the next copy must copy them again
        return copied ? seconds : 0;
    }

private:
    size_t _bytes;
    AlignedFrame _to;
    std::vector<std::unique_ptr<AlignedFrame>> _from;
    size_t _next = 0;
};

// `count` copies of `bytes` to one frame from `sources` others in turn.
inline Samples CopySamples(size_t bytes, bool cold, int count, int sources) {
    FrameCopies copy(bytes, sources);
    Samples copies;
    for (int i = 0; i < count; ++i) copies.Add(copy(cold));
    return copies;
}

// A floor taken in batches between the iterations of what it is set
// against, as FilesBench alternates its roads: the machine's drift (another
// program's load, the clock's speed) then weighs on both alike, where a
// burst of floors taken after the subject's run met the machine of that
// moment only. `run` times one run of the floor (0 when it did nothing).
class Floor {
public:
    static constexpr int kBatch = 10;
    explicit Floor(std::function<double()> run) : _run(std::move(run)) {}

    // Counts one iteration of what is measured; call it with the timer
    // paused. After every kBatch of them come as many runs of the floor. True
    // at the first iteration of each batch: where a benchmark checks what its
    // subject did without checking every iteration.
    bool Next() {
        ++_owed;
        if (_owed == kBatch) Pay();
        return ++_iterations % kBatch == 1;
    }
    // The runs still owed, once the loop is over.
    const Samples& Finish() {
        Pay();
        return _samples;
    }

private:
    void Pay() {
        for (; _owed > 0; --_owed) _samples.Add(_run());
    }

    std::function<double()> _run;
    Samples _samples;
    int _owed = 0;
    long long _iterations = 0;
};

// The floor of a frame's copies, warm or cold: copies of `bytes` to one
// frame from two others in turn (FrameCopies), interleaved.
inline Floor FrameCopyFloor(size_t bytes, bool cold) {
    auto copies = std::make_shared<FrameCopies>(bytes, 2);
    return Floor([copies, cold] { return (*copies)(cold); });
}

// A switch benchmark runs twice: argument "cold" 0, the caches warm from the
// switch before, against the warm frame copies; "cold" 1, the caches emptied
// before each switch (untimed), against copies made the same way. A cold run
// makes a fixed number of switches: each emptying takes tens of milliseconds.
constexpr int kColdSwitches = 150;
inline bool ColdSwitch(const benchmark::State& state) { return state.range(0) != 0; }

// The floor of a switch: copies of a frame of `bytes` to the screen, from
// two pictures in turn, as the switches there and back copy each page's
// picture. Both sides touch the same bytes (two pictures and the screen,
// about 9.5 MB at 1368 x 768 x 3) in the same cache state; cold: each copy
// made after EvictCaches(). Taken in batches between the switches (Floor).
inline Floor SwitchFloor(const benchmark::State& state, size_t bytes) {
    return FrameCopyFloor(bytes, ColdSwitch(state));
}

// The median subject against the median run of its floor:
// "<floorName>_ratio"; "<subjectName>_ms" and "<floorName>_ms", the medians.
inline bool ReportMedians(benchmark::State& state, const Samples& subject, const Samples& floor,
                          const std::string& subjectName, const std::string& floorName) {
    state.counters[subjectName + "_ms"] = subject.Median() * 1000;
    state.counters[floorName + "_ms"] = floor.Median() * 1000;
    return benchratio::Report(state, floorName + "_ratio", subject.Median(), floor.Median());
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
// against one copy of the width x height x 3 frame (ReportSwitch). The
// benchmark fails when a switch left the screen as the first page showed
// it (checked once in each batch of the floor).
inline void TimeSwitchToPage(benchmark::State& state, CWnd* parent, int width, int height,
                             const std::function<void()>& show, const std::function<void()>& hide) {
    constexpr int kMenuBackground = 104;
    CPageWnd from(parent);
    from.SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    from.Show();
    Drain();
    const std::vector<BYTE> fromPixels = ScreenPixels();
    Floor floor = SwitchFloor(state, (size_t)width * height * 3);
    if (ColdSwitch(state)) EvictCaches();
    Samples switches;
    for (auto _ : state) {
        auto start = Clock::now();
        from.Hide();
        if (!benchratio::SubjectFault()) show();
        Drain();
        AddSince(switches, start);
        state.PauseTiming();
        const bool changed = !floor.Next() || ScreenPixels() != fromPixels;
        hide();
        from.Show();
        Drain();
        if (ColdSwitch(state)) EvictCaches();
        state.ResumeTiming();
        if (!benchratio::Did(state, changed, "a switch left the page as it was")) break;
    }
    ReportSwitch(state, switches, floor.Finish(), "switch");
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
