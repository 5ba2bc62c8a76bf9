// The check of the benchmarks' own yardstick (BenchRatio.h): a ratio whose
// floor or subject did not run is an error that fails the smoke test, not a
// figure. Each benchmark here times a short loop as its subject and another
// as its floor; "floor_ran" 0 leaves the floor's loop out (as a floor
// program that did not start, a query that found nothing), "subject_ran" 0
// the subject's. The tests "BenchSmoke.RatioCheck*" run it with the smoke
// tests' settings, one benchmark each.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The seconds a short loop takes; 0 when it is not run.
double LoopSeconds(bool run) {
    if (!run) return 0;
    const auto start = Clock::now();
    unsigned sum = 0;
    for (unsigned i = 0; i < 10000; ++i) benchmark::DoNotOptimize(sum += i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Ratio(benchmark::State& state) {
    const bool subjectRan = state.range(0) != 0, floorRan = state.range(1) != 0;
    double subject = 0;
    for (auto _ : state) subject += LoopSeconds(subjectRan);
    benchratio::Report(state, "ratio", subject / (double)state.iterations(), LoopSeconds(floorRan));
}
BENCHMARK(BM_Ratio)->ArgNames({"subject_ran", "floor_ran"})->Args({1, 1})->Args({1, 0})->Args({0, 1});

}  // namespace
