/*
 * Makes short test songs and clips with ffmpeg, lays them out as a USB drive folder, and drives
 * the console's media pane by touch to browse and play them. Most screen steps go through one
 * helper that takes a picture, acts, waits for a region to change and then compares it with a
 * stored look. The order matters: the media pane is opened while no drive is present, then the
 * drive is inserted, then the song is picked from the list. Failures travel back as assertion
 * results, so the first failing step ends the sequence.
 */
#include "MediaSteps.h"

#include "LookCheck.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {

namespace {

// A file made with `ffmpeg <arguments> <file>` once into the build tree (its
// name carries a hash of the arguments); empty when ffmpeg failed. Test
// programs running at once each write a file of their own and rename it.
std::string MadeMedia(const std::string& stem, const std::string& extension, const std::string& arguments) {
    const fs::path folder = fs::path(VELMORA_BUILD_DIR) / "e2e-media";
    // Changed arguments give another name, so media cached from older arguments is not picked up.
    const std::string name = stem + "-" + std::to_string(std::hash<std::string>{}(arguments) % 1000000007);
    const fs::path file = folder / (name + "." + extension);
    std::error_code ec;
    if (fs::exists(file, ec)) return file.string();
    fs::create_directories(folder, ec);
    // The extension stays last because ffmpeg picks the container from it; the process id keeps
    // parallel programs off each other's unfinished file.
    const fs::path part = folder / (name + ".part" + std::to_string(getpid()) + "." + extension);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + part.string() + "'";
    if (std::system(command.c_str()) != 0) return std::string();
    // Only a finished file gets the final name, so the existence check above cannot meet a
    // half-written one.
    fs::rename(part, file, ec);
    return ec ? std::string() : file.string();
}

// The pitch tells songs apart: song 1 is 440 Hz, song 2 is 550 Hz.
std::string Song(int number) {
    return MadeMedia("song", "mp3",
                     "-f lavfi -i sine=frequency=" + std::to_string(330 + 110 * number) +
                         ":sample_rate=22050:duration=60 -c:a libmp3lame -b:a 32k -metadata title='Song " +
                         std::to_string(number) + "' -metadata artist='Velmora Band' -metadata album='Workout'");
}

// The number changes only the title, which is still enough to give each clip a cached file of its
// own.
std::string Clip(int number) {
    return MadeMedia("clip", "mp4",
                     "-f lavfi -i testsrc=size=320x240:rate=25:duration=20 -f lavfi -i "
                     "sine=frequency=550:sample_rate=22050:duration=20 -c:v libx264 -preset ultrafast "
                     "-pix_fmt yuv420p -g 25 -c:a aac -b:a 32k -shortest -metadata title='Clip " +
                         std::to_string(number) + "'");
}

}  // namespace

namespace {

constexpr Point kMediaTab = {998, 77};
constexpr Point kUsbButton = {782, 314};
// The now-playing view's progress bar: one line through its middle.
constexpr int kBarY = 393, kBarLeft = 411, kBarRight = 956;
// The now-playing view's time ("00:03 - 01:00").
constexpr Region kTimeText = {600, 220, 760, 244};

// A COLORREF keeps red in its lowest byte, then green, then blue.
int Red(COLORREF c) { return (int)(c & 0xFF); }
int Green(COLORREF c) { return (int)((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return (int)((c >> 16) & 0xFF); }

}  // namespace

::testing::AssertionResult LooksLike(Session& s, const plat::PngImage& picture, const std::string& reference,
                                     const Region& region) {
    return testsupport::LooksLike(Crop(picture, region),
                                  std::string(E2E_TEST_DIR) + "/looks/" + reference + "-" + s.ScreenName() + ".png");
}

// A missing or unreadable reference answers false.
bool MatchesLook(Session& s, const plat::PngImage& picture, const std::string& reference, const Region& region) {
    plat::PngImage expected;
    return plat::ReadPng(std::string(E2E_TEST_DIR) + "/looks/" + reference + "-" + s.ScreenName() + ".png",
                         &expected) &&
           testsupport::LookMatches(Crop(picture, region), expected);
}

plat::PngImage PacedSnapshot(Session& s, const std::string& step) {
    // The pause spaces out the pictures when a wait calls this over and over.
    std::this_thread::sleep_for(400ms);
    return s.Snapshot(step);
}

Point UsbRow(int row) { return Point{683, 150 + 40 * row}; }

int ProgressPixels(const plat::PngImage& picture) {
    // The loop reads x up to kBarRight - 1, so a width equal to kBarRight is enough, while the
    // height must exceed kBarY.
    if (picture.width < kBarRight || picture.height <= kBarY) return -1;
    int filled = 0;
    for (int x = kBarLeft; x < kBarRight; ++x) {
        const COLORREF c = picture.At(x, kBarY);
        // Filled pixels are told by hue, not brightness: a grey of any lightness has equal
        // channels and is not counted.
        if (Green(c) > Red(c) + 40 && Blue(c) > Red(c) + 30) ++filled;
    }
    return filled;
}

double BrightShare(const plat::PngImage& picture, const Region& region) {
    const plat::PngImage part = Crop(picture, region);
    // Also keeps the division below from being by zero.
    if (part.pixels.empty()) return -1;
    size_t bright = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const COLORREF c = part.At(x, y);
            // One strong channel is enough, so pure red (255, 0, 0) counts as bright.
            if (std::max({Red(c), Green(c), Blue(c)}) > 150) ++bright;
        }
    return (double)bright / (double)part.pixels.size();
}

bool SamePart(const plat::PngImage& a, const plat::PngImage& b, const Region& region) {
    const plat::PngImage x = Crop(a, region), y = Crop(b, region);
    // Empty crops give false, which a caller waiting for a change reads as changed.
    return !x.pixels.empty() && x.width == y.width && x.height == y.height && x.pixels == y.pixels;
}

::testing::AssertionResult ChangeAndLook(Session& s, const std::string& what, const std::function<bool()>& act,
                                         const std::string& reference, const Region& region,
                                         std::chrono::milliseconds limit) {
    // Taken before the act, or a quick change would already be in it and the wait would run out.
    const plat::PngImage before = s.Snapshot(reference + "-before");
    if (!act()) return ::testing::AssertionFailure() << what << " took nothing";
    if (auto r = s.WaitFor(
            what, [&] { return !SamePart(before, PacedSnapshot(s, reference + "-changing"), region); }, limit);
        !r)
        return r;
    return s.WaitForLook(reference, reference, region);
}

namespace {

// The session is captured by reference and must outlive the returned function; the point is
// copied.
std::function<bool()> TapAt(Session& s, Point p) {
    return [&s, p] { return s.Tap(p.x, p.y); };
}

}  // namespace

::testing::AssertionResult OpenUsbMedia(Session& s, const std::string& looks) {
    if (!s.Tap(kMediaTab.x, kMediaTab.y)) return ::testing::AssertionFailure() << "the media tab took no touch";
    return ChangeAndLook(s, "the USB window", TapAt(s, kUsbButton), looks + "usb-no-drive", kUsbWindow);
}

::testing::AssertionResult InsertDrive(Session& s, const std::string& folder, const std::string& looks) {
    // The console hears of a drive 5 s after it arrived.
    return ChangeAndLook(
        s, "the drive's top level", [&] { return s.Sim("usb insert " + folder).rfind("ok", 0) == 0; },
        looks + "usb-top-level", kUsbWindow, 30s);
}

::testing::AssertionResult PlayFirstSong(Session& s, const std::string& looks) {
    // AUDIO and SONGS are tapped at the same point. Waiting for the list to change in between
    // makes the second tap land on the new list.
    if (auto r = ChangeAndLook(s, "AUDIO", TapAt(s, UsbRow(0)), looks + "usb-audio", kUsbWindow); !r) return r;
    if (auto r = ChangeAndLook(s, "SONGS", TapAt(s, UsbRow(0)), looks + "usb-songs", kUsbWindow); !r) return r;
    // Row 0 shuffles the songs; row 1 is the first song.
    if (!s.Tap(UsbRow(1).x, UsbRow(1).y)) return ::testing::AssertionFailure() << "the song took no touch";
    // Playing: the time and the bar move on.
    plat::PngImage first;
    // `first` is assigned inside the condition, so it ends as the very picture that showed
    // progress, the baseline for the next wait.
    if (auto r = s.WaitFor("the song playing", [&] { return ProgressPixels(first = PacedSnapshot(s, "song")) > 0; });
        !r)
        return r;
    plat::PngImage later;
    if (auto r = s.WaitFor(
            "the song's time and bar moving on",
            [&] {
                later = PacedSnapshot(s, "song-later");
                // Both signs must come from one picture. An unusable picture counts -1 pixels,
                // which is never more than `first`, so the wait goes on.
                return ProgressPixels(later) > ProgressPixels(first) && !SamePart(first, later, kTimeText);
            },
            10s);
        !r)
        return r;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult InsertDriveAndPlaySong(Session& s, const std::string& folder, const std::string& looks) {
    // The media is made before the screen is touched, so slow encoding falls outside the timed
    // waits.
    if (!MakeUsbDrive(folder)) return ::testing::AssertionFailure() << "no drive made in " << folder << " (ffmpeg)";
    if (auto r = OpenUsbMedia(s, looks); !r) return r;
    if (auto r = InsertDrive(s, folder, looks); !r) return r;
    return PlayFirstSong(s, looks);
}

bool MakeUsbDrive(const std::string& folder, const UsbDriveContents& contents) {
    std::error_code ec;
    // Everything already in the folder is deleted, so it must hold nothing worth keeping.
    fs::remove_all(folder, ec);
    fs::create_directories(fs::path(folder) / "Music", ec);
    fs::create_directories(fs::path(folder) / "Videos", ec);
    // Songs 1 and 2 are made files; the rest of a crowded drive (and every
    // clip) are links to one of them, titled as it is.
    auto place = [&](const std::string& made, const fs::path& file) {
        if (made.empty()) return false;
        // A hard link takes no extra space but cannot cross file systems, hence the copy. Linked
        // files share their data with the build tree's cached one, so editing a drive file in
        // place would alter the cache too.
        fs::create_hard_link(made, file, ec);
        return !ec || fs::copy_file(made, file, ec);
    };
    for (int i = 1; i <= contents.songs; ++i) {
        char name[32];
        // Zero padding makes name order match number order: "Song 0002.mp3" sorts before "Song
        // 0010.mp3".
        std::snprintf(name, sizeof name, "Song %04d.mp3", i);
        // Song 3 and later reuse song 1, so "Song 0003.mp3" carries the title "Song 1".
        if (!place(Song(i <= 2 ? i : 1), fs::path(folder) / "Music" / name)) return false;
    }
    for (int i = 1; i <= contents.clips; ++i)
        if (!place(Clip(1), fs::path(folder) / "Videos" / ("Clip " + std::to_string(i) + ".mp4"))) return false;
    // Counts of zero also succeed and leave the two folders empty.
    return true;
}

}  // namespace e2e
