// A benchmark's figure against its floor, reported only when both ran: a
// ratio of a floor that did not run (no time, a negative or not-a-number
// time) or of a subject that did not, would be a figure of nothing. Then the
// benchmark reports an error (state.SkipWithError), which fails its run and
// the "bench-smoke" test of its program.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace benchratio {

// Whether `seconds` (or any measure) is a time something took.
inline bool Ran(double measure) { return std::isfinite(measure) && measure > 0; }

// Sets the counter `name` to subject / floor and returns true; else reports
// the error, naming what did not run, and returns false.
inline bool Report(benchmark::State& state, const std::string& name, double subject, double floor) {
    if (!Ran(floor)) {
        state.SkipWithError((name + ": its floor did not run").c_str());
        return false;
    }
    if (!Ran(subject)) {
        state.SkipWithError((name + ": what it measures did not run").c_str());
        return false;
    }
    state.counters[name] = subject / floor;
    return true;
}

}  // namespace benchratio
