// The benchmarks' smoke run: with VELMORA_BENCH_SMOKE=1 in the environment
// (the "bench-smoke" tests set it and pass --benchmark_min_time=0) every
// benchmark runs one iteration at a small size, so that a benchmark that
// breaks fails a test instead of waiting for someone to run scripts/bench.
// Its figures mean nothing then. What makes a benchmark long (fixed
// iteration counts, minimum times, sizes, windows of real time) is given as
// Size(full, smoke) or through the helpers below.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace benchsmoke {

inline bool On() {
    static const bool on = [] {
        const char* v = std::getenv("VELMORA_BENCH_SMOKE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

// `full` in a measuring run, `smoke` in a smoke run.
template <class T>
T Size(T full, T smoke) {
    return On() ? smoke : full;
}

// A fixed iteration count; one in a smoke run.
inline benchmark::IterationCount Iterations(benchmark::IterationCount full) {
    return Size<benchmark::IterationCount>(full, 1);
}

// ->Apply(benchsmoke::MinTime<N>): at least N seconds of iterations; one
// iteration in a smoke run (a benchmark's own minimum time outweighs
// --benchmark_min_time).
template <int Seconds>
void MinTime(benchmark::internal::Benchmark* b) {
    if (On()) b->Iterations(1);
    else b->MinTime(Seconds);
}

}  // namespace benchsmoke
