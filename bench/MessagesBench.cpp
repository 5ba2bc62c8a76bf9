// A posted thread message's trip from PostMessage to the handler of a
// CMessageThread worker, on the host clock. The poster spins until the worker
// has stamped the message, so each iteration is one trip; the figures are the
// median and the 99th percentile of those trips (the mean, Time, follows the
// machine's other load more than the trip). The argument is the number of
// other workers idling in GetMessageW meanwhile (the console has about a
// dozen): a post must not wake them, and "idle_wakeups_per_post" counts how
// often the kernel put one of them back to sleep while the posts went on.
#include "BenchSmoke.h"
#include "CMessageThread.h"
#include "core/TestClock.h"

#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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
    std::atomic<pid_t> kernelTid{0};

protected:
    void InitInstance() override { kernelTid = (pid_t)syscall(SYS_gettid); }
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

// How often the kernel has put a thread to sleep (each time it woke and found
// nothing to do counts one): the idle workers' count must not grow with the posts.
long SleepsOf(pid_t tid) {
    std::string path = "/proc/self/task/" + std::to_string(tid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char line[256];
    long n = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) n = std::atol(line + 24);
    std::fclose(f);
    return n;
}

long IdleSleeps(const std::vector<std::unique_ptr<StampingWorker>>& idle) {
    long n = 0;
    for (const auto& w : idle) n += SleepsOf(w->kernelTid.load());
    return n;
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
    const long idleBefore = IdleSleeps(idle);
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
    const long idleWakeUps = IdleSleeps(idle) - idleBefore;
    std::sort(tripsUs.begin(), tripsUs.end());
    state.counters["idle_wakeups_per_post"] = (double)idleWakeUps / (double)tripsUs.size();
    state.counters["median_us"] = tripsUs[tripsUs.size() / 2];
    state.counters["p99_us"] = tripsUs[tripsUs.size() * 99 / 100];
}

void BM_PostedMessageTripToHandler(benchmark::State& state) { RunTrips(state, false); }
void BM_PostedMessageTripToASleepingWorker(benchmark::State& state) { RunTrips(state, true); }

BENCHMARK(BM_PostedMessageTripToHandler)->Arg(0)->Arg(12)->UseManualTime()->Iterations(benchsmoke::Iterations(20000));
BENCHMARK(BM_PostedMessageTripToASleepingWorker)
    ->Arg(0)
    ->Arg(12)
    ->UseManualTime()
    ->Iterations(benchsmoke::Iterations(5000));

}  // namespace
