// Course video: frames reaching the video overlay while the play rate
// changes, against steady playback, through VIDEO_PlayFile and
// VIDEO_SetPlaySpeed on a 1280x720 clip of 25 frames a second with key
// frames 2 s apart.
//
// steady: 20 s at the rate of 1, no change (the baseline). changes: a new
// rate every second for 20 s, through the whole range (0.66 to 1.33). For
// each gap between two frames the excess is how far it exceeds the frame gap
// due at the slowest rate in force; gaps that end within 50 ms of a rate
// change count as "near", the others as "away" (goal: excess under 20 ms in
// both). Frames whose stream position is behind the one before are counted
// (goal: none). Each excess over 20 ms is printed with the time since the
// last rate change, so that a stall can be placed. The first file of the
// process is timed to its first frame (the process warms the decoder as a
// course's selection does before its countdown: VIDEO_PlayFile's first
// frame is not GStreamer's first start);
// later files are timed too. The MP4 clip takes instant rate changes; the
// AVI clip, for comparison, needs a seek for each. A smoke run
// (BenchSmoke.h) plays a 5-s clip for four steps of 250 ms and waits 0.2 s
// for the countdown. A run whose frames did not cover a quarter of its
// steps' stream time at the slowest rate fails the benchmark (no frames is no
// figure); VELMORA_BENCH_FAULT=subject closes the file with the rate changes
// as soon as it plays, floor the steady one.
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "TestMedia.h"
#include "VIDEO.h"
#include "core/Sync.h"
#include "gui/internal/VideoOverlay.h"
#include "media/MediaGraph.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The runs: kSteps steps of kStep each, a rate change at each step's end.
const int kSteps = benchsmoke::Size(20, 4);
const std::chrono::milliseconds kStep =
    benchsmoke::Size(std::chrono::milliseconds(1000), std::chrono::milliseconds(250));
constexpr double kFrameMs = 40.0;  // 25 frames a second
constexpr double kNearMs = 50.0;
constexpr double kLongExcessMs = 20.0;
const std::chrono::milliseconds kStartUpMs =
    benchsmoke::Size(std::chrono::milliseconds(2000), std::chrono::milliseconds(200));

std::string HdClip(const char* extension) {
    const int seconds = benchsmoke::Size(30, 5);
    const std::string picture = "-f lavfi -i testsrc=size=1280x720:rate=25:duration=" + std::to_string(seconds) + " " +
                                testmedia::Tone(seconds);
    if (std::string(extension) == "mp4")
        return testmedia::Make("hd", "mp4",
                               picture + "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 50 -keyint_min 50 "
                                         "-sc_threshold 0 -c:a aac -shortest");
    return testmedia::Make("hd", "avi", picture + "-c:v mpeg4 -q:v 5 -g 50 -c:a libmp3lame -shortest");
}

struct Delivery {
    double atMs;
    uint64_t ptsMs;
};

// Watches the overlay for new frames, every millisecond.
class FrameWatch {
public:
    explicit FrameWatch(Clock::time_point start) : _start(start), _thread([this] { Run(); }) {}
    ~FrameWatch() { Stop(); }
    void Stop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    const std::vector<Delivery>& Deliveries() const { return _deliveries; }
    bool Any() const { return _any.load(); }

private:
    void Run() {
        // The watch must not be what a loaded machine holds back.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        uint64_t seen = plat::VideoOverlayGetState().framesPushed;
        while (!_stop) {
            plat::VideoOverlayState state = plat::VideoOverlayGetState();
            if (state.framesPushed != seen && state.frame) {
                seen = state.framesPushed;
                double at = std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
                _deliveries.push_back({at, state.frame->ptsMs});
                _any = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Clock::time_point _start;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _any{false};
    std::vector<Delivery> _deliveries;
    std::thread _thread;
};

struct RateChange {
    double atMs;
    double rate;  // in force from then on
};

// The slowest rate in force between two times: the one set before `from`
// and any set up to `to` (a slower rate makes a longer gap due).
double SlowestRate(const std::vector<RateChange>& changes, double from, double to) {
    double rate = 1.0;
    double during = 99.0;
    for (const RateChange& c : changes) {
        if (c.atMs <= from)
            rate = c.rate;
        else if (c.atMs <= to)
            during = std::min(during, c.rate);
    }
    return std::min(rate, during);
}

// The time since the last change before `at`; a large number when none.
double SinceChange(const std::vector<RateChange>& changes, double at) {
    double since = 1e9;
    for (const RateChange& c : changes)
        if (c.atMs <= at) since = at - c.atMs;
    return since;
}

struct Run {
    std::vector<Delivery> deliveries;
    std::vector<RateChange> changes;  // the first is the start at rate 1
    double firstFrameMs = 0;
};

// Plays the clip for kSteps steps after its first frame, changing the rate at
// each step's end when `rates` is not empty.
// `fault`: the file is closed as soon as it plays.
bool PlayOnce(const std::wstring& path, const std::vector<double>& rates, Run& run, bool fault = false) {
    Clock::time_point start = Clock::now();
    FrameWatch watch(start);
    if (VIDEO_PlayFile(path.c_str(), nullptr) != 1) return false;
    if (fault) VIDEO_Close();
    while (!watch.Any() && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Clock::time_point first = Clock::now();
    run.firstFrameMs = std::chrono::duration<double, std::milli>(first - start).count();
    run.changes.push_back({run.firstFrameMs, 1.0});
    for (int i = 0; i < kSteps; ++i) {
        std::this_thread::sleep_until(first + kStep * (i + 1));
        if (rates.empty()) continue;
        VIDEO_SetPlaySpeed(rates[(size_t)i]);
        run.changes.push_back({std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rates[(size_t)i]});
    }
    std::this_thread::sleep_until(first + kStep * (kSteps + 1));
    watch.Stop();
    VIDEO_Close();
    run.deliveries = watch.Deliveries();
    return true;
}

// Whether the run's frames cover a quarter of its steps' stream time at the
// slowest rate.
bool Played(const Run& run) {
    const std::vector<Delivery>& d = run.deliveries;
    const double dueMs = kSteps * std::chrono::duration<double, std::milli>(kStep).count() * 0.66;
    return d.size() >= 2 && (double)d.back().ptsMs - (double)d.front().ptsMs >= dueMs / 4;
}

struct GapFigures {
    double largestGapMs = 0;
    double nearExcessMs = -1e9;
    double awayExcessMs = -1e9;
    int longGaps = 0;
    int backwards = 0;
};

GapFigures Gaps(const Run& run, const char* label) {
    GapFigures f;
    const std::vector<Delivery>& d = run.deliveries;
    for (size_t i = 1; i < d.size(); ++i) {
        const double gap = d[i].atMs - d[i - 1].atMs;
        const double excess = gap - kFrameMs / SlowestRate(run.changes, d[i - 1].atMs, d[i].atMs);
        // Near: the gap holds a change or ends within kNearMs of one (the first
        // entry, the start, is no change).
        bool near = false;
        for (size_t c = 1; c < run.changes.size(); ++c)
            near = near || (run.changes[c].atMs >= d[i - 1].atMs && run.changes[c].atMs <= d[i].atMs + kNearMs);
        f.largestGapMs = std::max(f.largestGapMs, gap);
        (near ? f.nearExcessMs : f.awayExcessMs) = std::max(near ? f.nearExcessMs : f.awayExcessMs, excess);
        if (d[i].ptsMs < d[i - 1].ptsMs) ++f.backwards;
        if (excess > kLongExcessMs) {
            ++f.longGaps;
            std::printf("  %s: gap of %.1f ms (%.1f over due) ending %.0f ms after the last rate change\n", label, gap,
                        excess, SinceChange(run.changes, d[i].atMs));
        }
    }
    return f;
}

std::wstring ClipInRoot(testsupport::TempDeviceRoot& root, const char* extension) {
    const std::string name = std::string("hd.") + extension;
    if (!testmedia::CopyInto(root, "storage card/" + name, HdClip(extension))) return L"";
    return L"\\Storage Card\\" + std::wstring(name.begin(), name.end());
}

// The first file this process plays, timed to its first frame; then a second
// one. The process opens the video library as the console does at start-up,
// warms the decoders as a course's selection does, and plays its first file
// a while later (the countdown); the clip is made before the clock starts.
void BM_FirstFrame(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    const std::wstring path = ClipInRoot(root, "mp4");
    if (path.empty()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    double firstMs = 0, laterMs = 0;
    for (auto _ : state) {
        Clock::time_point opened = Clock::now();
        VIDEO_Open();
        plat::media::WarmUpMediaGraphs();
        state.counters["open_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
        std::this_thread::sleep_for(kStartUpMs);  // the countdown
        for (int file = 0; file < 2; ++file) {
            Clock::time_point start = Clock::now();
            FrameWatch watch(start);
            if (VIDEO_PlayFile(path.c_str(), nullptr) != 1) {
                state.SkipWithError("the clip did not play");
                return;
            }
            while (!watch.Any() && Clock::now() - start < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (file == 0 ? firstMs : laterMs) = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            watch.Stop();
            VIDEO_Close();
        }
    }
    state.counters["first_file_first_frame_ms"] = firstMs;
    state.counters["later_file_first_frame_ms"] = laterMs;
}
// Registered first: the first file of the process is this one's.
BENCHMARK(BM_FirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void RateChanges(benchmark::State& state, const char* extension) {
    testsupport::TempDeviceRoot root;
    const std::wstring path = ClipInRoot(root, extension);
    if (path.empty()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    // A triangle through the range: 0.66 up to 1.33 and back down.
    std::vector<double> rates;
    for (int i = 0; i < kSteps; ++i) {
        int step = i % 10 < 5 ? i % 10 : 10 - i % 10;
        rates.push_back(0.66 + step * (1.33 - 0.66) / 5);
    }
    VIDEO_Open();
    Run steady, changing;
    for (auto _ : state) {
        if (!PlayOnce(path, {}, steady, benchratio::FloorFault()) ||
            !PlayOnce(path, rates, changing, benchratio::SubjectFault())) {
            state.SkipWithError("the clip did not play");
            return;
        }
    }
    if (!benchratio::Did(state, Played(changing), "the play with rate changes showed too few frames") ||
        !benchratio::Did(state, Played(steady), "the steady play showed too few frames"))
        return;
    const GapFigures s = Gaps(steady, "steady"), c = Gaps(changing, "changes");
    state.counters["steady_excess_ms"] = s.awayExcessMs;
    state.counters["near_change_excess_ms"] = c.nearExcessMs;
    state.counters["away_excess_ms"] = c.awayExcessMs;
    state.counters["largest_gap_ms"] = c.largestGapMs;
    state.counters["long_gaps"] = s.longGaps + c.longGaps;
    state.counters["backward_frames"] = s.backwards + c.backwards;
    state.counters["frames"] = (double)changing.deliveries.size();
    state.counters["goal_excess_ms"] = kLongExcessMs;
}

BENCHMARK_CAPTURE(RateChanges, mp4, "mp4")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RateChanges, avi, "avi")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
