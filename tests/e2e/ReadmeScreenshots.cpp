// The README's screenshots (scripts/screenshots): headless devices played
// through the pages a person sees most, each page's snapshot kept as
// <folder>/<page>-<screen>.png, the folder being VELMORA_SCREENSHOTS (else the
// build's artifacts/e2e/screenshots). Not a test of the pages: the session
// tests check them; this only waits for each page to settle and keeps it.
//
// The same by hand, on a treadmill console that has been set up
// (scripts/run; every line `velmora-sim --device-root DIR ...`):
//   screen snapshot /tmp/shots                        (home)
//   touch tap 5 5, 5 763, 1363 763, 1363 5           (settings)  touch tap 75 127  (back)
//   touch tap 167 480                                 (classic programs)  key tap back
//   key tap start                                     (the workout, running after 3, 2, 1)
//   usb insert /tmp/songs                             (the USB media window)
//   touch tap 683 147 twice                           (its AUDIO, their SONGS)  usb remove
//   key tap stop                                      (a minute later: the result)  key tap back
//   touch tap 1115 48, 1280 499, 494 320              (the user's profile, its history, today)
// and an update package from tools/UpdatePackager inserted for the update
// manager's window.
#include "Session.h"
#include "Steps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::Point;

std::string OutputFolder() {
    const char* folder = std::getenv("VELMORA_SCREENSHOTS");
    const std::string path =
        folder && *folder ? std::string(folder) : std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/screenshots";
    fs::create_directories(path);
    return path;
}

// Today's cell in the history's calendar on the large screen. A new
// device's clock keeps the host's UTC time.
Point TodaysCalendarCell() {
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    const int firstWeekday = ((day.tm_wday - (day.tm_mday - 1)) % 7 + 7) % 7;
    return e2e::CalendarDay((day.tm_mday - 1 + firstWeekday) / 7 + 1, day.tm_wday).large;
}

class Tour {
public:
    explicit Tour(e2e::Session& s) : _s(s), _now(s.ArtifactsFolder() + "/now") { fs::create_directories(_now); }

    // The screens of every display now, as `program` (RQ773 or renova) shows it.
    plat::PngImage Now(const std::string& program = "RQ773") {
        plat::PngImage image;
        if (_s.Sim("screen snapshot " + _now).rfind("ok", 0) != 0 ||
            !plat::ReadPng(_now + "/" + program + ".png", &image))
            image = plat::PngImage();
        return image;
    }
    // The console's screen once it has changed from `before` and then stayed
    // the same for a second; the last picture after `limit`.
    plat::PngImage Settled(const plat::PngImage& before, std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        plat::PngImage last = Now();
        int same = 0;
        while (std::chrono::steady_clock::now() < end && same < 2) {
            std::this_thread::sleep_for(500ms);
            plat::PngImage next = Now();
            const bool changed = next.pixels != before.pixels;
            same = changed && next.pixels == last.pixels ? same + 1 : 0;
            last = std::move(next);
        }
        return last;
    }
    void Keep(const std::string& page, const plat::PngImage& picture) {
        ASSERT_EQ(picture.width, _s.Width()) << page;
        ASSERT_TRUE(plat::WritePng(OutputFolder() + "/" + page + "-" + _s.ScreenName() + ".png", picture)) << page;
    }
    // Taps, then the settled page.
    plat::PngImage TapAndSettle(std::initializer_list<Point> points) {
        const plat::PngImage before = Now();
        for (const Point& p : points) EXPECT_TRUE(_s.Tap(p.x, p.y)) << p.x << "," << p.y;
        return Settled(before);
    }
    plat::PngImage KeyAndSettle(const std::string& key) {
        const plat::PngImage before = Now();
        EXPECT_EQ(_s.Sim("key tap " + key).rfind("ok", 0), 0u) << key;
        return Settled(before);
    }

private:
    e2e::Session& _s;
    std::string _now;
};

// Songs on a drive, made with ffmpeg (a tone each, with their tags).
std::string SongsDrive(const std::string& folder) {
    fs::create_directories(folder + "/Music");
    const char* songs[][2] = {
        {"Morning Run", "The Treadmills"}, {"Hill Climb", "The Treadmills"}, {"Cool Down", "Quiet Steps"}};
    int n = 0;
    for (const auto& song : songs) {
        const std::string file = folder + "/Music/0" + std::to_string(++n) + " " + song[0] + ".mp3";
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
            "sine=frequency=" +
            std::to_string(330 + 110 * n) + ":duration=200 -metadata 'title=" + song[0] +
            "' -metadata 'artist=" + song[1] + "' -metadata 'album=Workout Mix' '" + file + "'";
        if (std::system(command.c_str()) != 0) return std::string();
    }
    return folder;
}

TEST(ReadmeScreenshots, ANewConsolesFirstBootPage) {
    e2e::SessionOptions options;
    options.environment = {e2e::kQuietUpdateManager};
    e2e::Session s("screenshots-first-boot", options);
    Tour tour(s);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("first-boot", "first-boot"));
    tour.Keep("first-boot", tour.Now());
}

TEST(ReadmeScreenshots, ATreadmillConsolesPages) {
    e2e::Session s("screenshots-treadmill", e2e::SetUpConsole("treadmill"));
    Tour tour(s);
    const std::string drive = SongsDrive(s.ArtifactsFolder() + "/usb");
    ASSERT_FALSE(drive.empty()) << "ffmpeg could not make the songs";
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    tour.Keep("home", tour.Now());

    // The settings through the four corners, and back.
    tour.Keep("settings", tour.TapAndSettle({{5, 5}, {5, 763}, {1363, 763}, {1363, 5}}));
    ASSERT_TRUE(s.Tap(75, 127));
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    // A set-up page: the classic programs.
    tour.Keep("classic-programs", tour.TapAndSettle({{167, 480}}));
    ASSERT_EQ(s.Sim("key tap back").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitForLook("home-after-set-up", "home"));

    // A workout: quick start, a heart rate on the grips.
    ASSERT_EQ(s.Sim("grips on").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("hr 128").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 0; }, 30s));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    std::this_thread::sleep_for(20s);
    tour.Keep("workout", tour.Now());
    // A drive with songs: the USB media window opens over the workout.
    const plat::PngImage running = tour.Now();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(s.Sim("usb insert '" + drive + "'").rfind("ok", 0), 0u);
    std::this_thread::sleep_for(8s);
    tour.TapAndSettle({{683, 147}});                          // AUDIO
    tour.Keep("usb-media", tour.TapAndSettle({{683, 147}}));  // its SONGS
    ASSERT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    // A minute and more of the workout before it stops.
    std::this_thread::sleep_until(started + 75s);

    // Stopped: the result; then the user's history.
    ASSERT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    tour.Keep("result", tour.Settled(running));
    tour.KeyAndSettle("back");
    tour.TapAndSettle({{1115, 48}, {1280, 499}});
    tour.Keep("history", tour.TapAndSettle({TodaysCalendarCell()}));
}

TEST(ReadmeScreenshots, ABikeConsolesHomeAndWorkout) {
    e2e::Session s("screenshots-bike", e2e::SetUpConsole("bike"));
    Tour tour(s);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    tour.Keep("home", tour.Now());
    ASSERT_EQ(s.Sim("cadence 72").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("grips on").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("hr 121").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
    std::this_thread::sleep_for(25s);
    tour.Keep("workout", tour.Now());
}

// The update manager's window: a package on a drive, installed; its last
// words before the restart.
TEST(ReadmeScreenshots, TheUpdateManagersWindow) {
    e2e::SessionOptions options;
    options.firstBoot = false;
    options.environment = {"VELMORA_RENOVA_WAIT_MS=3000"};
    e2e::Session s("screenshots-update", options);
    Tour tour(s);
    e2e::Device& device = s.device();
    const std::string usb = s.ArtifactsFolder() + "/usb";
    ASSERT_EQ(std::system(("'" + device.BinFolder() + "/UpdatePackager' --out '" + usb + "' --device-root '" +
                           device.Root() + "' --version 1.1 > /dev/null")
                              .c_str()),
              0);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitFor(
        "the first backup", [&] { return device.Exists("NAND/UpdateLog.TXT"); }, 60s));
    ASSERT_EQ(s.Sim("usb insert '" + usb + "'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the firmware written", [&] { return s.Sim("status").find(" firmware=1:") != std::string::npos; }, 120s));
    std::this_thread::sleep_for(1s);
    tour.Keep("update-manager", tour.Now("renova"));
    ASSERT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
}

}  // namespace
