// A posted thread message's trip from PostMessage to the handler of a
// CMessageThread worker, on the host clock. The poster spins until the worker
// has stamped the message, so each iteration is one trip; the figures are the
// median and the 99th percentile of those trips. The argument is the number
// of other workers idling in GetMessageW meanwhile (the console has about a
// dozen): a post must not wake them.
#include "CMessageThread.h"
#include "core/TestClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

class StampingWorker : public CMessageThread {
public:
    ~StampingWorker() { StopAndWait(); }
    bool Running() const { return _running; }

    std::atomic<int64_t> handledAtNs{0};
    std::atomic<uint64_t> handledSeq{0};

protected:
    int TranslateMessage(MSG* msg) override {
        if (msg->message != WM_USER) return 0;
        handledAtNs.store(NowNs(), std::memory_order_relaxed);
        handledSeq.store(msg->wParam, std::memory_order_release);
        return 1;
    }
};

void StartAndWait(StampingWorker& w) {
    w.Start();
    while (!w.Running()) std::this_thread::yield();
}

// asleep: before each post, wait until every layer thread is blocked, so the
// trip includes waking the worker (the usual case: the GUI posts a command to
// an idle worker). Otherwise the next post often finds the worker still awake
// from the previous one.
void RunTrips(benchmark::State& state, bool asleep) {
    std::vector<std::unique_ptr<StampingWorker>> idle;
    for (int64_t i = 0; i < state.range(0); ++i) {
        idle.push_back(std::make_unique<StampingWorker>());
        StartAndWait(*idle.back());
    }
    StampingWorker worker;
    StartAndWait(worker);
    std::vector<double> tripsUs;
    tripsUs.reserve(1 << 16);
    uint64_t seq = 0;
    for (auto _ : state) {
        if (asleep) PlatformClock_Settle(1000);
        ++seq;
        int64_t postedAt = NowNs();
        worker.PostMessage(WM_USER, seq, 0);
        while (worker.handledSeq.load(std::memory_order_acquire) != seq) {
        }
        double us = (worker.handledAtNs.load(std::memory_order_relaxed) - postedAt) / 1000.0;
        tripsUs.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(tripsUs.begin(), tripsUs.end());
    state.counters["median_us"] = tripsUs[tripsUs.size() / 2];
    state.counters["p99_us"] = tripsUs[tripsUs.size() * 99 / 100];
}

void BM_PostedMessageTripToHandler(benchmark::State& state) { RunTrips(state, false); }
void BM_PostedMessageTripToASleepingWorker(benchmark::State& state) { RunTrips(state, true); }

BENCHMARK(BM_PostedMessageTripToHandler)->Arg(0)->Arg(12)->UseManualTime()->Iterations(20000);
BENCHMARK(BM_PostedMessageTripToASleepingWorker)->Arg(0)->Arg(12)->UseManualTime()->Iterations(5000);

}  // namespace
