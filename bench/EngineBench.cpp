// The program tick under load: a manual workout at the normal tick (1 s,
// ProgramSpeed 1) runs for 60 s of real time while spin threads keep every
// core but one busy (and once without them, for comparison). Each tick is timed on the program thread against its
// schedule (the timer's start plus n seconds). Reported: the deviation of a
// tick from its schedule (99th percentile, largest, mean; target under 5 ms
// at the 99th percentile), and workout seconds lost (a schedule slot without
// a tick) or doubled (two ticks in one slot, or a tick that did not add
// exactly one second to the record).
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "device/Corvix.h"
#include "device/Simulator.h"
#include "programs/ProgramManual.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 60;

struct Tick {
    Clock::time_point at;
    int recordSeconds;  // the record's total seconds after the tick
};

// The manual program, timing its own ticks.
class CTimedManual : public ProgramManual {
public:
    Clock::time_point start;
    std::vector<Tick> ticks;
    std::mutex mutex;

protected:
    void InitInstance() override {
        ProgramManual::InitInstance();  // sets the timer last but the first report
        start = Clock::now();
    }
    int TranslateMessage(MSG* msg) override {
        const bool tick = msg->message == WM_TIMER && msg->wParam == _timer;
        const Clock::time_point at = Clock::now();
        int result = ProgramManual::TranslateMessage(msg);
        if (tick) {
            std::lock_guard<std::mutex> lock(mutex);
            ticks.push_back({at, _activeWorkout._totals._seconds});
        }
        return result;
    }
};

LRESULT Swallow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message >= WM_USER ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
}

void BM_ProgramTickUnderLoad(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    std::string log, error;
    if (!devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    _systemSettings.Init();
    _systemSettings.SetProgramSpeed(1);
    PlatformDevice_Reset();
    TreadmillInterface machine(nullptr);
    PlatformDevice_Control("grips on");

    WNDCLASSW wc{};
    wc.lpfnWndProc = Swallow;
    wc.lpszClassName = L"ENGINE_BENCH";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        std::atomic<bool> spin{true};
        std::vector<std::thread> spinners;
        // One spinner fewer than the cores, placed by the scheduler. (Pinned
        // to all cores but one they left that core to every other process of
        // the machine as well, and the program thread fared worse.)
        const bool busy = state.range(0) != 0;
        for (unsigned i = 1; busy && i < cores; ++i)
            spinners.emplace_back([&spin] {
                volatile unsigned long n = 0;
                while (spin.load(std::memory_order_relaxed)) n = n + 1;
            });

        CTimedManual program;
        WorkoutSettings settings;
        settings._time = 1200;
        settings._startSpeed = 3.0;
        program.Start(&machine, &settings, window, false);
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kSeconds * 1000 + 500);
        MSG msg;
        while (Clock::now() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        program.StopAndWait(false, false);
        spin = false;
        for (std::thread& t : spinners) t.join();

        std::vector<double> deviations;
        int lost = 0, doubled = 0, lastSlot = 0, lastSeconds = 0;
        for (const Tick& t : program.ticks) {
            const double ms = std::chrono::duration<double, std::milli>(t.at - program.start).count();
            const int slot = (int)std::lround(ms / 1000.0);
            deviations.push_back(std::fabs(ms - slot * 1000.0));
            if (slot == lastSlot) ++doubled;
            else lost += slot - lastSlot - 1;
            // Each tick must add exactly one second to the record.
            if (t.recordSeconds > lastSeconds + 1) lost += t.recordSeconds - lastSeconds - 1;
            if (t.recordSeconds <= lastSeconds) ++doubled;
            lastSlot = slot;
            lastSeconds = t.recordSeconds;
        }
        std::vector<double> sorted = deviations;
        std::sort(sorted.begin(), sorted.end());
        auto percentile = [&sorted](double p) {
            if (sorted.empty()) return 0.0;
            size_t i = (size_t)std::ceil(p * sorted.size()) - 1;
            return sorted[std::min(i, sorted.size() - 1)];
        };
        double mean = 0;
        for (double d : deviations) mean += d;
        state.counters["ticks"] = (double)program.ticks.size();
        state.counters["p99_dev_ms"] = percentile(0.99);
        state.counters["p50_dev_ms"] = percentile(0.50);
        state.counters["max_dev_ms"] = sorted.empty() ? 0 : sorted.back();
        state.counters["mean_dev_ms"] = deviations.empty() ? 0 : mean / deviations.size();
        state.counters["lost_s"] = lost;
        state.counters["doubled_s"] = doubled;
        state.counters["spinners"] = (double)spinners.size();
        state.counters["over_2ms"] = (double)std::count_if(deviations.begin(), deviations.end(), [](double d) { return d > 2.0; });
    }
    DestroyWindow(window);
    PlatformDevice_Reset();
}
// Argument 1: the other cores busy; 0: the same run without the spinners, for comparison.
BENCHMARK(BM_ProgramTickUnderLoad)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
