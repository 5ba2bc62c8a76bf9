// Sessions on the whole device, as a person would play them with scripts/run
// and velmora-sim (platform/device/README.md): each step below is a line of
// velmora-sim or a look at the screen. The pictures of every step are kept
// under the build's artifacts/e2e folder.
//
// By hand, for the first session (a new treadmill console):
//   scripts/run --device-root /tmp/dev
//   velmora-sim --device-root /tmp/dev touch down 488 217    (Deutsch shows pressed)
//   velmora-sim --device-root /tmp/dev touch up 488 217      (Deutsch is the language)
//   velmora-sim --device-root /tmp/dev screen snapshot /tmp/shots
#include "Session.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::kQuietUpdateManager;
using e2e::Point;
// On the large screen: the first-boot page's "Deutsch".
constexpr Point kDeutsch = {488, 217};
// On the 10-inch screen: the home page's "Classic Programs" and the set-up
// pages' Back button.
constexpr Point kClassicPrograms = {69, 365};
constexpr Point kSetupBack = {39, 48};

std::string At(const Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

TEST(ConsoleSession, ANewTreadmillConsoleOpensOnTheFirstBootPageAndTakesTheTouchPanel) {
    e2e::SessionOptions options;
    options.environment = {kQuietUpdateManager};
    e2e::Session s("new-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("first-boot", "first-boot"));

    // A finger on a language shows it pressed; lifted, the language is chosen.
    EXPECT_EQ(s.Sim("touch down " + At(kDeutsch)), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("deutsch-pressed", "first-boot-deutsch-pressed"));
    EXPECT_EQ(s.Sim("touch up " + At(kDeutsch)), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("deutsch-chosen", "first-boot-deutsch"));

    // The console keeps running: no reboot, every step's picture kept.
    EXPECT_EQ(s.Reboots(), 0);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_TRUE(fs::exists(s.ArtifactsFolder() + "/01-first-boot/RQ773.png"));
    EXPECT_TRUE(fs::exists(s.ArtifactsFolder() + "/03-deutsch-chosen/RQ773.png"));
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
    EXPECT_EQ(s.Sim("touch down " + At(kDeutsch)), "ok RQ773");
    ASSERT_TRUE(s.WaitForLook("deutsch-pressed", "first-boot-deutsch-pressed"));
    const plat::PngImage snapshot = s.Snapshot("deutsch-pressed-again");
    plat::PngImage shown;
    bool same = false;
    for (int attempt = 0; attempt < 50 && !same; ++attempt) {
        if (attempt) std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(testsupport::CaptureRoot(x.Display(), &shown));
        same = shown.width == snapshot.width && shown.height == snapshot.height && shown.pixels == snapshot.pixels;
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(s.Sim("touch up " + At(kDeutsch)), "ok RQ773");
    EXPECT_TRUE(s.WaitForLook("deutsch-chosen", "first-boot-deutsch"));
}

TEST(ConsoleSession, ASetUpBikeConsoleOpensOnTheHomePageAndGoesThroughASetUpPage) {
    const e2e::SessionOptions options = e2e::SetUpConsole("bike");
    e2e::Session s("set-up-bike", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(s.WaitForLook("home", "home"));
    // Through a set-up page and back.
    EXPECT_TRUE(s.Tap(kClassicPrograms.x, kClassicPrograms.y));
    EXPECT_TRUE(s.WaitForLook("classic-programs", "classic-programs"));
    EXPECT_TRUE(s.Tap(kSetupBack.x, kSetupBack.y));
    EXPECT_TRUE(s.WaitForLook("home-again", "home"));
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
