// Playback that goes on for hours, held to no growth: a console stands idle
// on a gym floor for days, its demos looping.
//
// BM_AttractSoak: a set-up treadmill console booted through the launcher with
// the simulator process, headless, left on its home page with the attract
// wait shortened to 2 s (VELMORA_ATTRACT_WAIT_MS) and a demo folder of three
// 1-s clips with sound: the demo loop plays 1,000 files one after another.
// The console's VmRSS and open descriptors are read every 10 plays, each
// between two plays (the least of the readings in the 300 ms after a play
// ended, before the next one has built its graph). Goal, and the benchmark
// fails past it: over the last half of the plays the resident size grows by
// at most 1 KiB a play (the least-squares slope of the readings against the
// plays, reported with its standard error), the descriptors not at all (the
// last reading against the one after the first 10 plays), and the last
// reading is within 10 MiB of that one. A play takes about 2.2 s (the demo
// player and the home page each look once a second), the whole about 37
// minutes; VELMORA_BENCH_SOAK_PLAYS gives another count. The readings are
// printed every 10 plays, to show where growth starts.
//
// BM_CourseVideoSoak and BM_SongSoak: in this process, the video player (as a
// course's workout plays its videos) and the audio player (as the USB music
// player plays a song list): 1-s files played to their ends one after another,
// 60 of each; the same readings of this process after the first 10 and at the
// end, and the same bounds but the slope.
//
// A smoke run (BenchSmoke.h) reads after 2 plays and after 8, with the same
// bounds but the slope (too few plays to fit one): what a play keeps (a
// graph's 4 descriptors, say) fails it too. With VELMORA_BENCH_FAULT=subject
// the demo folder is left empty, so that no demo plays: the benchmark must
// fail then, not report a flat console that played nothing.
#include "AUDIO.h"
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "DeviceRunner.h"
#include "TestMedia.h"
#include "VIDEO.h"
#include "core/internal/Processes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const int kWarmPlays = benchsmoke::Size(10, 2);
const int kAttractPlays = [] {
    const char* text = std::getenv("VELMORA_BENCH_SOAK_PLAYS");
    const int plays = text ? std::atoi(text) : 0;
    return plays > kWarmPlays ? plays : benchsmoke::Size(1000, 8);
}();
const int kPlayerPlays = benchsmoke::Size(60, 8);
constexpr double kRssBoundMiB = 10;
// What a play may keep, in the last half of the plays: the least-squares
// slope of the resident size against the plays.
constexpr double kSlopeBoundKiB = 1;
// A slope is fitted only to this many readings or more (not in a smoke run).
constexpr size_t kSlopeReadings = 10;
// Under a sanitizer the resident size is no measure of what a program keeps:
// the address sanitizer holds freed blocks in its quarantine (256 MiB by
// default) and both keep shadow memory. There only the descriptors are
// bounded; the sizes are still reported.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kRssBounded = false;
#else
constexpr bool kRssBounded = true;
#endif
// Longer than any play: a demo loop that stopped is not waited on for good.
constexpr auto kPlayLimit = 30s;
constexpr auto kBetweenPlays = 300ms;

// One reading of a process.
struct Reading {
    double rssMiB = -1;
    int descriptors = -1;
    bool Valid() const { return rssMiB > 0 && descriptors > 0; }
};

Reading Read(pid_t pid) {
    Reading r;
    std::istringstream status(e2e::ProcessFile(pid, "status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) r.rssMiB = std::stod(line.substr(6)) / 1024.0;
    std::error_code ec;
    int count = 0;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    if (!ec) r.descriptors = count;
    return r;
}

// The readings as they go, for a look at where growth starts.
constexpr int kPrintEvery = 10;
void Print(int plays, const Reading& r) {
    std::fprintf(stderr, "after %d plays: %.1f MiB, %d descriptors\n", plays, r.rssMiB, r.descriptors);
}

// The least RSS and descriptor count over `window` right after a play ended:
// a reading taken as the next play builds its graph would count that graph.
Reading ReadBetweenPlays(pid_t pid, std::chrono::milliseconds window = kBetweenPlays) {
    Reading least = Read(pid);
    for (const auto end = Clock::now() + window; Clock::now() < end && least.Valid();) {
        std::this_thread::sleep_for(20ms);
        const Reading r = Read(pid);
        if (!r.Valid()) return r;
        least.rssMiB = std::min(least.rssMiB, r.rssMiB);
        least.descriptors = std::min(least.descriptors, r.descriptors);
    }
    return least;
}

// A straight line fitted by least squares to the readings (plays, KiB): its
// slope in KiB a play and the slope's standard error.
struct Slope {
    double kibPerPlay = 0;
    double standardError = 0;
};

Slope FitSlope(const std::vector<std::pair<int, double>>& points) {
    const double n = (double)points.size();
    double meanX = 0, meanY = 0;
    for (const auto& [x, y] : points) {
        meanX += x / n;
        meanY += y / n;
    }
    double sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sxx += (x - meanX) * (x - meanX);
        sxy += (x - meanX) * (y - meanY);
    }
    Slope s;
    if (n < 3 || sxx <= 0) return s;
    s.kibPerPlay = sxy / sxx;
    double residuals = 0;
    for (const auto& [x, y] : points) {
        const double r = y - meanY - s.kibPerPlay * (x - meanX);
        residuals += r * r;
    }
    s.standardError = std::sqrt(residuals / (n - 2) / sxx);
    return s;
}

// The slope of the resident size over the last half of the plays, from the
// readings taken every kPrintEvery plays; an error when it is above
// kSlopeBoundKiB a play. Too few readings (a smoke run) fit no slope.
void ReportSlope(benchmark::State& state, const std::vector<std::pair<int, Reading>>& readings, int plays) {
    std::vector<std::pair<int, double>> lastHalf;
    for (const auto& [at, r] : readings)
        if (at >= plays / 2) lastHalf.emplace_back(at, r.rssMiB * 1024);
    if (lastHalf.size() < kSlopeReadings) return;
    const Slope slope = FitSlope(lastHalf);
    state.counters["slope_kib_per_play"] = slope.kibPerPlay;
    state.counters["slope_stderr_kib"] = slope.standardError;
    state.counters["week_mib_at_slope"] =
        slope.kibPerPlay / 1024 * (7 * 24 * 3600.0) / state.counters["seconds_per_play"];
    if (kRssBounded && slope.kibPerPlay > kSlopeBoundKiB && !state.error_occurred()) {
        std::ostringstream text;
        text << "grew by " << slope.kibPerPlay << " KiB a play (+- " << slope.standardError << ") over plays "
             << lastHalf.front().first << "-" << lastHalf.back().first << " (bound " << kSlopeBoundKiB << " KiB)";
        state.SkipWithError(text.str().c_str());
    }
}

// The counters of the two readings, and an error when the later one grew past
// the bounds (a descriptor more is past them) or either could not be taken.
void ReportGrowth(benchmark::State& state, const Reading& warm, const Reading& end, int plays) {
    state.counters["plays"] = plays;
    state.counters["warm_rss_mib"] = warm.rssMiB;
    state.counters["end_rss_mib"] = end.rssMiB;
    state.counters["rss_growth_mib"] = end.rssMiB - warm.rssMiB;
    state.counters["warm_fds"] = warm.descriptors;
    state.counters["end_fds"] = end.descriptors;
    state.counters["fd_growth"] = end.descriptors - warm.descriptors;
    if (!warm.Valid() || !end.Valid()) {
        state.SkipWithError("the player's process could not be read");
        return;
    }
    if ((kRssBounded && end.rssMiB - warm.rssMiB > kRssBoundMiB) || end.descriptors > warm.descriptors) {
        std::ostringstream text;
        text << "grew over " << plays - kWarmPlays << " plays: " << end.rssMiB - warm.rssMiB << " MiB, "
             << end.descriptors - warm.descriptors << " descriptors (bounds " << kRssBoundMiB << " MiB, none)";
        state.SkipWithError(text.str().c_str());
    }
}

// A clip of `seconds` of 320x240 pictures with sound, made once.
std::string ShortClip(int seconds) {
    return testmedia::Make("soak", "mp4",
                           testmedia::Video(seconds, 320, 240) + testmedia::Tone(seconds) +
                               "-c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest");
}

// ---- the attract loop on a whole device ----

// An empty file at `path`; false when it cannot be made.
bool Touch(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    return file && std::fclose(file) == 0;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

pid_t ConsolePid(const std::string& root) {
    for (const plat::DeviceProcess& p : plat::ListDeviceProcesses(root))
        if (plat::ProcessExeName(p.pid).rfind("RQ773", 0) == 0) return p.pid;
    return -1;
}

class AttractDevice {
public:
    // False when the demo clips could not be made.
    bool Start() {
        const std::string clip = ShortClip(1);
        if (clip.empty()) return false;
        std::error_code ec;
        fs::create_directories(_device.Host("NAND/Demo"), ec);
        for (const char* name : {"first.mp4", "second.mp4", "third.mp4"}) {
            const std::string demo = _device.Host("NAND/Demo/") + name;
            // The fault: demo files that are no video, so that none plays.
            if (benchratio::SubjectFault() ? !Touch(demo) : !fs::copy_file(clip, demo, ec)) return false;
        }
        _device.SetConfig("FirstBoot", 0);
        _device.StartSimulator();
        _device.StartRunning(
            {"VELMORA_SCREEN=1368x768", "VELMORA_RENOVA_WAIT_MS=1000", "VELMORA_ATTRACT_WAIT_MS=2000"});
        return true;
    }
    // The demo player logs each file that played to its end, and each that
    // could not be played.
    int Plays() const { return (int)Count(_device.Log(), "Stop Playing video "); }
    bool AnyUnplayed() const { return Count(_device.Log(), "Cannot play video ") > 0; }
    // Waits until `plays` files have played; false when a play did not end
    // within the limit or a file could not be played.
    bool WaitForPlays(int plays) {
        for (int done = Plays(); done < plays;) {
            if (!e2e::WaitUntil([&] { return Plays() > done || AnyUnplayed(); }, kPlayLimit) || AnyUnplayed())
                return false;
            done = Plays();
        }
        return true;
    }
    const std::string& Root() const { return _device.Root(); }

private:
    e2e::Device _device{true, e2e::Console::Real};
};

void BM_AttractSoak(benchmark::State& state) {
    AttractDevice device;
    if (!device.Start()) {
        state.SkipWithError("the demo clips could not be made");
        return;
    }
    for (auto _ : state) {
        if (!device.WaitForPlays(kWarmPlays)) {
            state.SkipWithError(("the demo loop played " + std::to_string(device.Plays()) + " files").c_str());
            return;
        }
        const pid_t console = ConsolePid(device.Root());
        const Reading warm = ReadBetweenPlays(console);
        Print(kWarmPlays, warm);
        const auto start = Clock::now();
        Reading end = warm;
        std::vector<std::pair<int, Reading>> readings{{kWarmPlays, warm}};
        for (int plays = kWarmPlays; plays < kAttractPlays;) {
            plays = std::min(plays + kPrintEvery, kAttractPlays);
            if (!device.WaitForPlays(plays)) {
                state.SkipWithError(
                    ("the demo loop stopped after " + std::to_string(device.Plays()) + " plays").c_str());
                return;
            }
            end = ReadBetweenPlays(console);
            Print(plays, end);
            readings.emplace_back(plays, end);
        }
        if (ConsolePid(device.Root()) != console) {
            state.SkipWithError("the console restarted");
            return;
        }
        state.counters["seconds_per_play"] =
            std::chrono::duration<double>(Clock::now() - start).count() / (kAttractPlays - kWarmPlays);
        ReportGrowth(state, warm, end, device.Plays());
        ReportSlope(state, readings, kAttractPlays);
    }
}
BENCHMARK(BM_AttractSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// ---- the players in this process ----

// Plays `plays` files to their ends through `play` (false when one did not
// play or end) and reads this process after the first kWarmPlays and at the end.
void PlayerSoak(benchmark::State& state, const std::function<bool()>& play) {
    for (auto _ : state) {
        Reading warm;
        for (int i = 0; i < kPlayerPlays; ++i) {
            if (!play()) {
                state.SkipWithError(("play " + std::to_string(i + 1) + " did not play to its end").c_str());
                return;
            }
            if (i + 1 == kWarmPlays) warm = ReadBetweenPlays(getpid(), 0ms);
            if ((i + 1) % kPrintEvery == 0) Print(i + 1, ReadBetweenPlays(getpid(), 0ms));
        }
        ReportGrowth(state, warm, ReadBetweenPlays(getpid(), 0ms), kPlayerPlays);
    }
}

void BM_CourseVideoSoak(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    const char* const videos[] = {"intro", "lakeside", "ridge", "cooldown"};
    for (const char* video : videos)
        if (!testmedia::CopyInto(root, std::string("nand/qv/") + video + ".mp4", ShortClip(1))) {
            state.SkipWithError("the course's videos could not be made");
            return;
        }
    VIDEO_Open();
    VIDEO_SetPath(L"\\Nand\\Qv");
    int next = 0;
    PlayerSoak(state, [&] {
        // The fault: a file that is not there, so that nothing plays.
        const std::string name = benchratio::SubjectFault() ? "missing.mp4" : std::string(videos[next++ % 4]) + ".mp4";
        if (VIDEO_PlayFile(std::wstring(name.begin(), name.end()).c_str(), nullptr) != 1) return false;
        LONG code = 0, param1 = 0, param2 = 0;
        const bool ended = e2e::WaitUntil(
            [&] {
                if (VIDEO_GetNotifyEvent(&code, &param1, &param2) != 0) return false;
                VIDEO_FreeEventParams(code, param1, param2);
                return code == 1;
            },
            10s);
        VIDEO_Close();
        return ended;
    });
}
BENCHMARK(BM_CourseVideoSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SongSoak(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    const std::string song = testmedia::Make("soak-song", "mp3", testmedia::Tone(1) + "-c:a libmp3lame");
    for (int i = 0; i < 5; ++i)
        if (!testmedia::CopyInto(root, "hdd/music/song" + std::to_string(i) + ".mp3", song)) {
            state.SkipWithError("the songs could not be made");
            return;
        }
    AUDIO_Open(0);
    int next = 0;
    PlayerSoak(state, [&] {
        const std::wstring path = L"\\HDD\\Music\\song" + std::to_wstring(next++ % 5) + L".mp3";
        if (AUDIO_PlayFile(path.c_str(), 0) != 1) return false;
        // The music player moves on when the position reaches the length.
        const bool ended = e2e::WaitUntil(
            [] {
                const double length = AUDIO_GetFileDuration(0);
                return length > 0 && AUDIO_GetCurrentPlayTime(0) >= length - 0.05;
            },
            10s);
        AUDIO_Close(0);
        return ended;
    });
}
BENCHMARK(BM_SongSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
