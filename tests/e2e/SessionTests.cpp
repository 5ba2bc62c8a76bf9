// Sessions on the whole device, as a person would play them with scripts/run
// and velmora-sim (platform/device/README.md): each step below is a line of
// velmora-sim or a look at the screen. The pictures of every step are kept
// under the build's artifacts/e2e folder.
//
// By hand, for the first session (a new treadmill console):
//   scripts/run --device-root /tmp/dev
//   velmora-sim --device-root /tmp/dev touch down 57 109     (the Back button shows pressed)
//   velmora-sim --device-root /tmp/dev touch up 57 109
//   velmora-sim --device-root /tmp/dev screen snapshot /tmp/shots
#include "Session.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The update manager looks for the console only after this: it stays out
// of a short session's way.
const char kQuietUpdateManager[] = "VELMORA_RENOVA_WAIT_MS=60000";

// A point inside the menu pages' Back button, on each screen.
struct Point {
    int x, y;
};
Point BackButton(const e2e::Session& s) { return s.Width() == 1368 ? Point{57, 109} : Point{39, 48}; }

std::string At(const Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

TEST(ConsoleSession, ANewTreadmillConsoleOpensOnTheFirstBootPageAndTakesTheTouchPanel) {
    e2e::SessionOptions options;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("new-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("first-boot", "first-boot"));

    // A finger on the Back button shows it pressed; lifted, the page is as before.
    EXPECT_EQ(s.Sim("touch down " + At(BackButton(s))), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("back-pressed", "first-boot-back-pressed"));
    EXPECT_EQ(s.Sim("touch up " + At(BackButton(s))), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("back-released", "first-boot"));

    // The console keeps running: no reboot, every step's picture kept.
    EXPECT_EQ(s.Reboots(), 0);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_TRUE(fs::exists(s.ArtifactsFolder() + "/01-first-boot/RQ773.png"));
    EXPECT_TRUE(fs::exists(s.ArtifactsFolder() + "/03-back-released/RQ773.png"));
}

// The same on the SDL display of a private X server: the panel's touches
// reach the console as the mouse's do, and the window shows what the
// snapshots show.
TEST(ConsoleSession, OnTheSdlDisplayTheWindowShowsWhatTheSnapshotsShow) {
    for (const char* tool : {"Xvfb", "xwd"})
        if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    testsupport::XvfbServer x;
    std::string error;
    ASSERT_TRUE(x.Start(1368, 768, &error)) << error;
    e2e::SessionOptions options;
    // SDL's system libraries keep blocks to the end (see the display tests).
    options.environment = {kQuietUpdateManager, "VELMORA_DISPLAY=sdl", "DISPLAY=" + x.Display(),
                           "LSAN_OPTIONS=detect_leaks=0"};
    e2e::Session s("new-treadmill-sdl", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("first-boot", "first-boot"));
    EXPECT_EQ(s.Sim("touch down " + At(BackButton(s))), "ok RQ773");
    ASSERT_TRUE(s.WaitForLook("back-pressed", "first-boot-back-pressed"));
    const plat::PngImage snapshot = s.Snapshot("back-pressed-again");
    plat::PngImage shown;
    bool same = false;
    for (int attempt = 0; attempt < 50 && !same; ++attempt) {
        if (attempt) std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(testsupport::CaptureRoot(x.Display(), &shown));
        same = shown.width == snapshot.width && shown.height == snapshot.height && shown.pixels == snapshot.pixels;
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(s.Sim("touch up " + At(BackButton(s))), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("back-released", "first-boot"));
}

TEST(ConsoleSession, ASetUpBikeConsoleOpensOnTheHomePage) {
    e2e::SessionOptions options;
    options.machine = "bike";
    options.firstBoot = false;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("set-up-bike", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    EXPECT_TRUE(s.Tap(s.Width() / 2, s.Height() / 2));
    EXPECT_TRUE(s.WaitForLook("home-tapped", "home"));
    EXPECT_EQ(s.Reboots(), 0);
}

// The runner follows the device's reboots as scripts/run does: a console
// that does not start is restored from the backup by the update manager,
// which restarts the device once; the console then comes up.
TEST(ConsoleSession, AConsoleThatDoesNotStartIsRestoredAndTheDeviceRebootsOnce) {
    e2e::SessionOptions options;
    options.firstBoot = false;
    options.environment = {"VELMORA_RENOVA_WAIT_MS=8000"};
    e2e::Session s("restored-console", options);
    e2e::Device& device = s.device();
    fs::create_directories(device.Host("NAND/Backup"));
    fs::copy_file(device.Host("Nand Flash/RQ773.exe"), device.Host("NAND/Backup/RQ773.exe"));
    device.Write("NAND/UpdateLog.TXT", std::string(4, '\0'));
    fs::copy_file("/bin/true", device.Host("Nand Flash/RQ773.exe"), fs::copy_options::overwrite_existing);

    EXPECT_FALSE(s.Boot(1s));  // the console does not come
    ASSERT_TRUE(s.WaitFor(
        "the reboot", [&] { return s.Reboots() == 1; }, 40s));
    ASSERT_TRUE(s.WaitFor(
        "the console's window", [&] { return device.ConsoleUp(); }, 30s));
    EXPECT_TRUE(s.WaitForLook("home-after-restore", "home"));
    // The update manager of the second boot finds the console: the count of
    // recoveries goes back to 0 and nothing restarts again.
    EXPECT_TRUE(s.WaitFor(
        "the recovery count back at 0", [&] { return device.Read("NAND/UpdateLog.TXT") == std::string(4, '\0'); },
        30s));
    EXPECT_EQ(s.Reboots(), 1);
}

}  // namespace
