// The workout page's refresh: one UpdateWorkoutData on a record that changed
// in every readout a second changes (times, distance, calories, heart rate),
// until the tiles are repainted on the framebuffer, against a copy of the
// 1368 x 768 x 3 frame timed in batches between the refreshes (the counter
// "memcpy_ratio", the median against the median; the goal is at most 4). A
// refresh that left the screen's pixels as they were fails the benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "records/Workout.h"
#include "screens/workout/screen/WorkoutScreen.h"

#include <memory>
#include <vector>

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
        owner = CWorkoutSettingsHolder(settings);
        page->BeginWorkout(owner);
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
    CWorkoutSettingsHolder owner;
    std::unique_ptr<CWorkoutScreen> page;
    CWorkout record;
    int second = 0;
};

void BM_Refresh(benchmark::State& state) {
    Console console;
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(kFrameBytes, false);
    benchconsole::Samples refreshes;
    bool check = true;
    for (auto _ : state) {
        state.PauseTiming();
        console.Tick();
        std::vector<BYTE> before;
        if (check) before = benchconsole::ScreenPixels();
        state.ResumeTiming();
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) console.page->UpdateWorkoutData(&console.record);
        Drain();
        benchconsole::AddSince(refreshes, start);
        state.PauseTiming();
        const bool changed = !check || benchconsole::ScreenPixels() != before;
        check = floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, changed, "a refresh left the page's pixels as they were")) break;
    }
    benchconsole::ReportMedians(state, refreshes, floor.Finish(), "refresh", "memcpy");
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

}  // namespace
