// The program tick, quiet and under outside load: a manual workout at
// ProgramSpeed 20 (a tick every 50 ms) runs for 600 ticks. Each tick is timed
// on the program thread against its schedule (the timer's start plus n
// periods). Arg 0 runs on a quiet machine; arg 1 while the benchmark keeps
// the machine busy as `stress --cpu <cores> --vm 2` would: one process per
// core spinning on arithmetic, two more writing through freshly mapped
// memory, all at the process's own priority.
//
// Reported: the lateness of each tick counted from the start (the k-th
// tick's time minus the start plus k periods: 99th percentile and largest,
// mean and median; goal under 5 ms at the 99th percentile, both quiet and
// loaded), lost ticks (periods that ended a period or more before the stop
// without their tick), miscounted ticks (the k-th tick did not leave k
// seconds in the record), and whether the program thread's raised priority
// is applied (1) or only recorded because the process may not raise it (0).
//
// A smoke run (BenchSmoke.h) runs 20 ticks, loaded by one spinning and one
// memory-writing process. A program that ticked not once fails the
// benchmark, and so does a load that did not start; VELMORA_BENCH_FAULT=
// subject starts no program, floor no load.
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "device/Corvix.h"
#include "device/Simulator.h"
#include "programs/ProgramManual.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProgramSpeed = 20;
constexpr double kPeriodMs = 1000.0 / kProgramSpeed;
const int kTicks = benchsmoke::Size(600, 20);
constexpr double kGoalP99Ms = 5.0;
const unsigned kMemoryHogs = benchsmoke::Size(2u, 1u);
constexpr size_t kMemoryHogBytes = (size_t)128 << 20;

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
    std::atomic<bool> priorityApplied{false};

protected:
    void InitInstance() override {
        // Taken before the program reads its own start and sets its timer: a
        // start taken after would be late by whatever delayed the thread in
        // between (under load, milliseconds), and the ticks would look early.
        start = Clock::now();
        ProgramManual::InitInstance();
        priorityApplied = PlatformThread_PriorityApplied(GetCurrentThread()) != FALSE;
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

// Processes that load the machine from outside the benchmark's own process.
// The children only compute and make system calls (they were forked from a
// process with threads), and are killed when the load goes.
class OutsideLoad {
public:
    OutsideLoad(unsigned cpuHogs, unsigned memoryHogs) {
        for (unsigned i = 0; i < cpuHogs; ++i) Spawn(SpinOnArithmetic);
        for (unsigned i = 0; i < memoryHogs; ++i) Spawn(WriteThroughMemory);
    }
    ~OutsideLoad() {
        for (pid_t pid : _children) kill(pid, SIGKILL);
        for (pid_t pid : _children) waitpid(pid, nullptr, 0);
    }
    OutsideLoad(const OutsideLoad&) = delete;
    OutsideLoad& operator=(const OutsideLoad&) = delete;
    size_t Processes() const { return _children.size(); }

private:
    [[noreturn]] static void SpinOnArithmetic() {
        volatile double x = 1.0;
        for (;;) x = std::sqrt(x + 1.0);
    }
    [[noreturn]] static void WriteThroughMemory() {
        for (;;) {
            void* p = mmap(nullptr, kMemoryHogBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) continue;
            auto* bytes = static_cast<volatile char*>(p);
            for (size_t i = 0; i < kMemoryHogBytes; i += 4096) bytes[i] = 'Z';
            munmap(p, kMemoryHogBytes);
        }
    }
    void Spawn(void (*work)()) {
        pid_t pid = fork();
        if (pid == 0) work();
        if (pid > 0) _children.push_back(pid);
    }

    std::vector<pid_t> _children;
};

LRESULT Swallow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message >= WM_USER ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    size_t i = (size_t)std::ceil(p * (double)sorted.size()) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

void BM_ProgramTick(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    std::string log, error;
    if (!devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    _systemSettings.Init();
    _systemSettings.SetProgramSpeed(kProgramSpeed);
    PlatformDevice_Reset();
    TreadmillInterface machine(nullptr);
    PlatformDevice_Control("grips on");

    WNDCLASSW wc{};
    wc.lpfnWndProc = Swallow;
    wc.lpszClassName = L"ENGINE_BENCH";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    const bool loaded = state.range(0) != 0;
    for (auto _ : state) {
        const unsigned spinners = benchsmoke::Size(std::max(1u, std::thread::hardware_concurrency()), 1u);
        const bool noLoad = !loaded || benchratio::FloorFault();
        OutsideLoad load(noLoad ? 0 : spinners, noLoad ? 0 : kMemoryHogs);
        if (loaded &&
            !benchratio::Did(state, load.Processes() == spinners + kMemoryHogs, "the outside load did not start"))
            break;
        CTimedManual program;
        WorkoutSettings settings;
        settings._time = kTicks * 2;  // the workout outlasts the measurement
        settings._startSpeed = 3.0;
        if (!benchratio::SubjectFault()) program.Start(&machine, &settings, window, false);
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds((int)(kTicks * kPeriodMs) + 500);
        MSG msg;
        while (Clock::now() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const Clock::time_point stopped = Clock::now();
        program.StopAndWait(WorkoutSave::No, MachineStop::No);

        const double stoppedMs = std::chrono::duration<double, std::milli>(stopped - program.start).count();
        std::vector<double> lateness;
        int miscounted = 0, k = 0;
        for (const Tick& t : program.ticks) {
            ++k;
            const double ms = std::chrono::duration<double, std::milli>(t.at - program.start).count();
            lateness.push_back(ms - k * kPeriodMs);
            if (t.recordSeconds != k) ++miscounted;
        }
        const int due = (int)(stoppedMs / kPeriodMs) - 1;  // a period before the stop
        std::vector<double> sorted = lateness;
        std::sort(sorted.begin(), sorted.end());
        double mean = 0;
        for (double d : lateness) mean += d;
        if (program.ticks.empty()) {
            state.SkipWithError("the program ticked not once");
            break;
        }
        // The program schedules on the millisecond tick count: a tick may
        // come up to a millisecond early, not more.
        if (sorted.front() < -1.0) {
            state.SkipWithError("a tick came before its time: the start was taken late");
            break;
        }
        state.counters["ticks"] = (double)program.ticks.size();
        state.counters["period_ms"] = kPeriodMs;
        state.counters["p99_late_ms"] = Percentile(sorted, 0.99);
        state.counters["p50_late_ms"] = Percentile(sorted, 0.50);
        state.counters["max_late_ms"] = sorted.empty() ? 0 : sorted.back();
        state.counters["mean_late_ms"] = lateness.empty() ? 0 : mean / (double)lateness.size();
        state.counters["goal_p99_ms"] = kGoalP99Ms;
        state.counters["lost_ticks"] = std::max(0, due - k);
        state.counters["miscounted_ticks"] = miscounted;
        state.counters["load_processes"] = (double)load.Processes();
        state.counters["priority_applied"] = program.priorityApplied ? 1 : 0;
    }
    DestroyWindow(window);
    PlatformDevice_Reset();
}
// Arg 0: quiet; 1: under outside load.
BENCHMARK(BM_ProgramTick)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
