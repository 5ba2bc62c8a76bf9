// Rate changes while a video plays: the play rate goes through its whole
// range (0.66 to 1.33), a new rate every second for 20 s, through
// VIDEO_SetPlaySpeed on a 1280x720 clip with key frames 2 s apart.
//
// Reported: the largest gap between frames reaching the video overlay, and
// how far it exceeds the frame gap due at the rate in force (target: 20 ms at
// most); frames whose stream position is behind the one before (target:
// none); the time from VIDEO_PlayFile to the first frame, GStreamer being
// started already. The MP4 clip takes
// instant rate changes; the AVI clip, for comparison, needs a seek for each.
#include "TestMedia.h"
#include "VIDEO.h"
#include "gui/internal/VideoOverlay.h"
#include "media/MediaGraph.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChanges = 20;
constexpr double kFrameMs = 40.0;  // 25 frames a second

std::string HdClip(const char* extension) {
    const std::string picture = "-f lavfi -i testsrc=size=1280x720:rate=25:duration=30 " + testmedia::Tone(30);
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

private:
    void Run() {
        uint64_t seen = plat::VideoOverlayGetState().framesPushed;
        while (!_stop) {
            plat::VideoOverlayState state = plat::VideoOverlayGetState();
            if (state.framesPushed != seen && state.frame) {
                seen = state.framesPushed;
                double at = std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
                _deliveries.push_back({at, state.frame->ptsMs});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Clock::time_point _start;
    std::atomic<bool> _stop{false};
    std::vector<Delivery> _deliveries;
    std::thread _thread;
};

// The slowest rate in force between two times: the one set before `from`
// and any set up to `to` (a slower rate makes a longer gap due).
double SlowestRate(const std::vector<std::pair<double, double>>& rateAt, double from, double to) {
    double rate = 1.0;
    double during = 99.0;
    for (const auto& [at, r] : rateAt) {
        if (at <= from)
            rate = r;
        else if (at <= to)
            during = std::min(during, r);
    }
    return std::min(rate, during);
}

void RateChangesEverySecond(benchmark::State& state, const char* extension) {
    testsupport::TempDeviceRoot root;
    const std::string name = std::string("hd.") + extension;
    if (!testmedia::CopyInto(root, "storage card/" + name, HdClip(extension))) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    const std::wstring path = L"\\Storage Card\\" + std::wstring(name.begin(), name.end());
    // A triangle through the range: 0.66 up to 1.33 and back down.
    std::vector<double> rates;
    for (int i = 0; i < kChanges; ++i) {
        int step = i % 10 < 5 ? i % 10 : 10 - i % 10;
        rates.push_back(0.66 + step * (1.33 - 0.66) / 5);
    }
    // GStreamer starts once per process (its plugin registry, the sound
    // card probe): not part of a file's time to its first frame.
    plat::media::CreateMediaGraph(plat::media::GraphKind::Video);
    std::vector<std::pair<double, double>> rateAt;  // (ms, rate) in force from then on
    std::vector<Delivery> deliveries;
    double firstFrameMs = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        FrameWatch watch(start);
        if (VIDEO_PlayFile(path.c_str(), nullptr) != 1) {
            state.SkipWithError("the clip did not play");
            return;
        }
        while (watch.Deliveries().empty() && Clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Clock::time_point first = Clock::now();
        firstFrameMs = std::chrono::duration<double, std::milli>(first - start).count();
        rateAt.push_back({firstFrameMs, 1.0});
        for (int i = 0; i < kChanges; ++i) {
            std::this_thread::sleep_until(first + std::chrono::seconds(i + 1));
            VIDEO_SetPlaySpeed(rates[i]);
            rateAt.push_back({std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rates[i]});
        }
        std::this_thread::sleep_until(first + std::chrono::seconds(kChanges + 1));
        watch.Stop();
        VIDEO_Close();
        deliveries = watch.Deliveries();
    }

    double largestGap = 0.0, largestExcess = -1e9;
    int backwards = 0;
    for (size_t i = 1; i < deliveries.size(); ++i) {
        const Delivery& d = deliveries[i];
        double gap = d.atMs - deliveries[i - 1].atMs;
        double rate = SlowestRate(rateAt, deliveries[i - 1].atMs, d.atMs);
        largestGap = std::max(largestGap, gap);
        largestExcess = std::max(largestExcess, gap - kFrameMs / rate);
        if (d.ptsMs < deliveries[i - 1].ptsMs) ++backwards;
    }
    state.counters["frames"] = (double)deliveries.size();
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["largest_gap_ms"] = largestGap;
    state.counters["gap_over_due_ms"] = largestExcess;
    state.counters["backward_frames"] = backwards;
}

BENCHMARK_CAPTURE(RateChangesEverySecond, mp4, "mp4")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RateChangesEverySecond, avi, "avi")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
