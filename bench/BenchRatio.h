// A benchmark's figure against its floor, reported only when both ran: a
// ratio of a floor that did not run (no time, a negative or not-a-number
// time) or of a subject that did not, would be a figure of nothing. Then the
// benchmark reports an error (state.SkipWithError), which fails its run and
// the "bench-smoke" test of its program.
//
// A time alone does not show that anything was done: a page switch that
// switched nothing or a query on a missing database takes time too. So each
// benchmark also checks what its floor and its subject did (the page
// changed, the pixels changed, the rows came back, the process was found)
// with Did, and the smoke tests show that these checks fail a run: with
// VELMORA_BENCH_FAULT=floor or =subject in the environment a benchmark that
// has such a check makes its floor or its subject do nothing (FloorFault,
// SubjectFault), and its test expects the error.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace benchratio {

// Whether `seconds` (or any measure) is a time something took.
inline bool Ran(double measure) { return std::isfinite(measure) && measure > 0; }

// Whether the environment asks for the fault `name` ("floor", "subject").
inline bool MadeFault(const char* name) {
    const char* fault = std::getenv("VELMORA_BENCH_FAULT");
    return fault && std::strcmp(fault, name) == 0;
}
// The floor is to do nothing (a smoke test of the checks).
inline bool FloorFault() { return MadeFault("floor"); }
// What is measured is to do nothing (a smoke test of the checks).
inline bool SubjectFault() { return MadeFault("subject"); }

// Reports `what` as the benchmark's error unless `done` (the first error of a
// run is the one reported); returns `done`. Inside the benchmark's loop the
// caller breaks out of it on false, with the timer running.
inline bool Did(benchmark::State& state, bool done, const std::string& what) {
    if (!done && !state.error_occurred()) state.SkipWithError(what.c_str());
    return done;
}

// Sets the counter `name` to subject / floor and returns true; else reports
// the error, naming what did not run, and returns false. A run that has
// reported an error already reports no ratio.
inline bool Report(benchmark::State& state, const std::string& name, double subject, double floor) {
    if (state.error_occurred()) return false;
    if (!Did(state, Ran(floor), name + ": its floor did not run")) return false;
    if (!Did(state, Ran(subject), name + ": what it measures did not run")) return false;
    state.counters[name] = subject / floor;
    return true;
}

}  // namespace benchratio
