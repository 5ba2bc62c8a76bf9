// The workout page's refresh: one UpdateWorkoutData on a record that changed
// in every readout a second changes (times, distance, calories, heart rate),
// until the tiles are repainted on the framebuffer, against a memcpy of the
// 1368 x 768 x 3 frame in the same run (the counter "memcpy_ratio"; the
// goal is at most 4).
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "records/Workout.h"
#include "screens/workout/screen/WorkoutScreen.h"

#include <memory>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr size_t kFrameBytes = (size_t)kWidth * kHeight * 3;

class Console : public benchconsole::Console {
public:
    Console() : benchconsole::Console(kWidth, kHeight) {
        main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        page = std::make_unique<CWorkoutScreen>(&main);
        WorkoutSettings settings;
        settings._programNumber = 1;
        page->BeginWorkout(&settings);
        for (int step = 0; step < kCountdownSteps; ++step) page->OnTimer(TIMER_COUNTDOWN);
        Drain();
        record._state = 1;
        record._workoutTime = 1200;
        record._totals._heartRateFlag = true;
    }
    ~Console() {
        page.reset();
        main.DestroyWindow();
    }
    // One more second of the workout.
    void Tick() {
        ++second;
        record._phaseTime = second;
        record._remainingTime = 1200 - second;
        record._totals._seconds = second;
        record._totals._miles = second * 0.002;
        record._totals._kilometers = second * 0.0032;
        record._totals._calories = second * 0.2;
        record._totals._heartRate = 100 + second % 40;
    }

    CWnd main;
    std::unique_ptr<CWorkoutScreen> page;
    CWorkout record;
    int second = 0;
};

void BM_Refresh(benchmark::State& state) {
    Console console;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        console.Tick();
        state.ResumeTiming();
        auto start = Clock::now();
        console.page->UpdateWorkoutData(&console.record);
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["refresh_ms"] = total / (double)state.iterations() * 1000.0;
    benchratio::Report(state, "memcpy_ratio", total / (double)state.iterations(),
                       benchconsole::MemcpySeconds(kFrameBytes));
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

}  // namespace
