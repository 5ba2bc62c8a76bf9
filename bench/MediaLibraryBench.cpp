// Scanning a USB drive of 5,000 tagged MP3 files into the media library,
// against the floor: reading the same tags and lengths with TagLib in a plain
// loop over a list of paths made beforehand. The drive is made once: one
// generated MP3, copied and re-tagged (50 artists, 250 albums, 20 genres, a
// folder per artist). "ratio" is scan time / loop time (target under 1.3). A
// scan that did not list every song, or a loop that could not read every
// file, fails the benchmark.
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "TestSupport.h"
#include "playback/MediaLibraryUSB.h"
#include "playback/tests/TestDrive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

const int kFiles = benchsmoke::Size(5000, 50);

// Made once for the program's benchmarks and removed at its end.
struct Drive {
    testsupport::TempDeviceRoot root;
    std::vector<std::string> files;
    bool made = false;
    Drive() {
        const std::string base = testdrive::BaseMp3();
        if (base.empty()) return;
        for (int i = 0; i < kFiles; ++i) {
            int artist = i % 50, album = i % 250, genre = i % 20;
            std::filesystem::path file = std::filesystem::path(root.HostPath("hdd")) /
                                         ("Artist " + std::to_string(artist)) / ("track" + std::to_string(i) + ".mp3");
            testdrive::Tags tags{"Title " + std::to_string(i), "Artist " + std::to_string(artist),
                                 "Album " + std::to_string(album), "Genre " + std::to_string(genre)};
            if (!testdrive::AddTagged(base, file, tags)) return;
            files.push_back(file.string());
        }
        made = true;
    }
};

Drive& TheDrive() {
    static Drive drive;
    return drive;
}

// The seconds of one scan; negative when it did not list every song.
double ScanSeconds() {
    auto start = std::chrono::steady_clock::now();
    USBLibraryNodes nodes;
    nodes.Create();
    BuildUSBMediaLibrary(nodes, L"\\hdd");
    const bool all = nodes.songs->NumChildren() == (unsigned)kFiles + 1;
    nodes.Destroy();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return all ? seconds : -1;
}

// The seconds of the plain loop; 0 when it could not read every file's tags
// and length (a file it cannot open would make the loop shorter than the
// scan it stands for). With benchratio::FloorFault() it reads a list of
// paths that are not there.
double TagLibLoopSeconds() {
    auto start = std::chrono::steady_clock::now();
    size_t characters = 0, read = 0;
    const std::string missing = benchratio::FloorFault() ? ".missing" : "";
    for (const std::string& path : TheDrive().files) {
        TagLib::FileRef file((path + missing).c_str(), true, TagLib::AudioProperties::Average);
        if (file.isNull() || !file.tag() || !file.audioProperties()) continue;
        TagLib::Tag* tag = file.tag();
        characters += tag->album().to8Bit(true).size() + tag->artist().to8Bit(true).size() +
                      tag->genre().to8Bit(true).size() + tag->title().to8Bit(true).size();
        characters += file.audioProperties()->lengthInSeconds();
        ++read;
    }
    benchmark::DoNotOptimize(characters);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return read == TheDrive().files.size() ? seconds : 0;
}

void BM_ScanDrive(benchmark::State& state) {
    if (!TheDrive().made) {
        state.SkipWithError("the drive could not be made");
        return;
    }
    if (ScanSeconds() < 0) {  // also warms the page cache
        state.SkipWithError("the scan did not list every song");
        return;
    }
    double scan = 0, loop = 0;
    bool scanFirst = true;
    for (auto _ : state) {
        // Each goes first every other time, so that neither always meets the warmer caches.
        double s, l;
        if (scanFirst) {
            s = ScanSeconds();
            l = TagLibLoopSeconds();
        } else {
            l = TagLibLoopSeconds();
            s = ScanSeconds();
        }
        scanFirst = !scanFirst;
        if (!benchratio::Did(state, s >= 0, "the scan did not list every song") ||
            !benchratio::Did(state, l > 0, "the TagLib loop did not read every file"))
            break;
        scan += s;
        loop += l;
        state.SetIterationTime(s);
    }
    if (benchratio::Report(state, "ratio", scan, loop))
        state.counters["taglib_loop_ms"] = loop * 1000 / (double)state.iterations();
}
BENCHMARK(BM_ScanDrive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(4));

}  // namespace
