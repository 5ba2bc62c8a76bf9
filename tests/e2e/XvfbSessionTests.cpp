// Sessions on the SDL display of a private X server, driven as a person
// drives `scripts/run` on a desktop: the mouse on the console's window is the
// finger, the keyboard the console's keys (platform/gui/README.md), through
// xdotool. At every step the window, taken with xwd, shows what the headless
// snapshot of the same moment shows (the look harness's tolerance), and the
// pages are the ones the headless sessions reach (their look references).
//
// By hand (DISPLAY set): scripts/run, then in the console's window the
// clicks of SetupSessionTests.cpp's first boot, or the keys Home (start),
// Up (speed up) and End (stop) on the home page; `xdotool search --name
// Velmora windowclose` ends the console as closing its window does.
#include "Session.h"
#include "Xvfb.h"

#include "LookCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::Point;

// The first-boot page on the large screen (as the headless session taps it).
constexpr Point kDeutsch = {488, 217};
constexpr Point kFirstBootNext = {1198, 410};
constexpr Point kSecondModel = {880, 218};
constexpr Point kFirstNetwork = {684, 181};
constexpr Point kTimeZoneLine = {738, 199};
constexpr Point kEasternTime = {600, 517};
constexpr Point kBack = {75, 127};
// The on-screen keyboard: "tread&mill42".
constexpr Point kKeyT = {641, 554}, kKeyR = {571, 554}, kKeyE = {501, 554}, kKeyA = {396, 629}, kKeyD = {536, 629};
constexpr Point kKeyM = {886, 704}, kKeyI = {851, 554}, kKeyL = {956, 629};
constexpr Point kKeyLayout = {269, 704};
constexpr Point kKeyAmpersand = {921, 629}, kKey4 = {571, 554}, kKey2 = {431, 554};
constexpr Point kKeyDone = {1098, 629};

class XvfbSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        std::string error;
        ASSERT_TRUE(_x.Start(1368, 768, &error)) << error;
    }

    // The device's programs on the X server's SDL display. SDL's system
    // libraries keep blocks to the end (see the display tests).
    e2e::SessionOptions Options(bool firstBoot) const {
        e2e::SessionOptions options;
        options.firstBoot = firstBoot;
        options.environment = {e2e::kQuietUpdateManager, "VELMORA_DISPLAY=sdl", "DISPLAY=" + _x.Display(),
                               "LSAN_OPTIONS=detect_leaks=0"};
        return options;
    }

    bool Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return testsupport::RunTool(arguments, _x.Display()) == 0;
    }
    // A click of the mouse's left button at a point of the screen (the
    // window covers it from its top left corner).
    bool Click(const Point& p) {
        return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }
    // A key of the desktop's keyboard, the pointer over the window (the
    // window under the pointer takes the keys without a window manager).
    bool Key(const std::string& key) { return Xdotool({"mousemove", "--sync", "684", "20", "key", key}); }

    plat::PngImage Headless(e2e::Session& s) {
        const std::string folder = s.ArtifactsFolder() + "/now";
        fs::create_directories(folder);
        plat::PngImage image;
        if (s.Sim("screen snapshot " + folder).rfind("ok", 0) != 0 || !plat::ReadPng(folder + "/RQ773.png", &image))
            image = plat::PngImage();
        return image;
    }

    // The window as xwd takes it looks like the headless snapshot of the
    // same moment (pages that animate are taken again until the two meet).
    // Both pictures are kept beside the session's steps as xwd/<step>-*.png.
    ::testing::AssertionResult WindowShowsSnapshot(e2e::Session& s, const std::string& step) {
        plat::PngImage snapshot, shown;
        bool same = false;
        const auto end = std::chrono::steady_clock::now() + 10s;
        auto matches = [&](const plat::PngImage& taken) {
            return taken.width == s.Width() && testsupport::LookMatches(shown, taken);
        };
        while (!same && std::chrono::steady_clock::now() < end) {
            // A snapshot on either side of the capture: a page whose clock
            // ticks between them shows one of the two (a slow snapshot, as
            // under a sanitizer, would otherwise straddle a tick each time).
            snapshot = Headless(s);
            if (!testsupport::CaptureRoot(_x.Display(), &shown)) shown = plat::PngImage();
            same = matches(snapshot);
            if (!same) {
                snapshot = Headless(s);
                same = matches(snapshot);
            }
            if (!same) std::this_thread::sleep_for(100ms);
        }
        const std::string folder = s.ArtifactsFolder() + "/xwd";
        fs::create_directories(folder);
        plat::WritePng(folder + "/" + step + "-window.png", shown);
        plat::WritePng(folder + "/" + step + "-snapshot.png", snapshot);
        if (same) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << step << ": the window (" << shown.width << "x" << shown.height
                                             << ") does not show the snapshot; both are in " << folder;
    }

    // A page the headless session reaches: the snapshot looks like its
    // reference, and the window like the snapshot.
    ::testing::AssertionResult Page(e2e::Session& s, const std::string& step, const std::string& reference,
                                    std::chrono::milliseconds limit = 20s) {
        auto look = s.WaitForLook(step, reference, limit);
        if (!look) return look;
        return WindowShowsSnapshot(s, step);
    }

    ::testing::AssertionResult ClickAll(std::initializer_list<Point> points) {
        for (const Point& p : points)
            if (!Click(p)) return ::testing::AssertionFailure() << "xdotool's click at " << p.x << "," << p.y;
        return ::testing::AssertionSuccess();
    }

    // Keys of the on-screen keyboard, each click waited for on the screen.
    ::testing::AssertionResult TypeKeys(e2e::Session& s, std::initializer_list<Point> keys) {
        for (const Point& key : keys) {
            const plat::PngImage before = Headless(s);
            if (!Click(key)) return ::testing::AssertionFailure() << "xdotool's click at " << key.x << "," << key.y;
            auto shown = s.WaitFor(
                "the key at " + std::to_string(key.x) + "," + std::to_string(key.y) + " on the screen",
                [&] { return Headless(s).pixels != before.pixels; }, 5s);
            if (!shown) return shown;
        }
        return ::testing::AssertionSuccess();
    }

    testsupport::XvfbServer _x;
};

TEST_F(XvfbSession, ANewConsoleIsSetUpWithTheMouseAndShowsTheHeadlessPages) {
    e2e::Session s("xvfb-first-boot", Options(true));
    ASSERT_EQ(s.Sim("radio add Gym security=wpa2 'pass=tread&mill42'").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(Page(s, "first-boot", "first-boot"));

    ASSERT_TRUE(ClickAll({kDeutsch}));
    ASSERT_TRUE(Page(s, "deutsch", "first-boot-deutsch"));
    ASSERT_TRUE(ClickAll({kFirstBootNext, kSecondModel}));
    ASSERT_TRUE(Page(s, "machine", "first-boot-machine"));
    // The list fills in at the console's first Wi-Fi round.
    ASSERT_TRUE(ClickAll({kFirstBootNext}));
    ASSERT_TRUE(Page(s, "networks", "first-boot-networks", 30s));
    ASSERT_TRUE(ClickAll({kFirstNetwork}));
    ASSERT_TRUE(Page(s, "keyboard", "first-boot-keyboard"));
    ASSERT_TRUE(TypeKeys(s, {kKeyT, kKeyR, kKeyE, kKeyA, kKeyD, kKeyLayout, kKeyAmpersand, kKeyLayout, kKeyM, kKeyI,
                             kKeyL, kKeyL, kKeyLayout, kKey4, kKey2}));
    ASSERT_TRUE(Page(s, "key-typed", "first-boot-key-typed"));
    ASSERT_TRUE(ClickAll({kKeyDone}));
    ASSERT_TRUE(Page(s, "joined", "first-boot-joined", 30s));

    // The clock: the time zone from its list; then the summary.
    ASSERT_TRUE(ClickAll({kFirstBootNext, kTimeZoneLine}));
    ASSERT_TRUE(WindowShowsSnapshot(s, "time-zones"));
    ASSERT_TRUE(ClickAll({kEasternTime}));
    ASSERT_TRUE(WindowShowsSnapshot(s, "clock"));
    ASSERT_TRUE(ClickAll({kFirstBootNext}));
    ASSERT_TRUE(WindowShowsSnapshot(s, "summary"));
    // Finished: the first user's profile, then home in German.
    ASSERT_TRUE(ClickAll({kFirstBootNext}));
    ASSERT_TRUE(Page(s, "user-profile", "first-boot-user-profile"));
    ASSERT_TRUE(ClickAll({kBack}));
    ASSERT_TRUE(Page(s, "home", "home-de"));
    EXPECT_EQ(s.Reboots(), 0);
}

TEST_F(XvfbSession, AWorkoutStartsSpeedsUpAndStopsFromTheKeyboard) {
    e2e::Session s("xvfb-workout", Options(false));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(Page(s, "home", "home"));

    // Home: quick start; the belt runs after the countdown.
    ASSERT_TRUE(Key("Home"));
    ASSERT_TRUE(s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 0; }, 30s));
    ASSERT_TRUE(WindowShowsSnapshot(s, "running"));
    // Up: speed up, the belt follows.
    const double before = s.Status("belt_mph");
    ASSERT_TRUE(Key("Up"));
    ASSERT_TRUE(s.WaitFor(
        "the belt faster", [&] { return s.Status("belt_mph") > before + 0.05; }, 20s));
    ASSERT_TRUE(WindowShowsSnapshot(s, "faster"));
    // End: stop; the belt runs down and the result shows.
    ASSERT_TRUE(Key("End"));
    ASSERT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    ASSERT_TRUE(WindowShowsSnapshot(s, "result"));
    EXPECT_EQ(s.Reboots(), 0);
}

// The console's window closed by a person (the window manager's close
// message) or destroyed by another client (`xdotool windowclose`): the
// device is switched off, its other processes (the update manager) end with
// the console, nothing aborts and nothing reboots.
TEST_F(XvfbSession, ClosingOrDestroyingTheConsolesWindowSwitchesTheDeviceOff) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "xdotool windowclose" : "WM_DELETE_WINDOW");
        e2e::Session s(destroy ? "xvfb-window-destroyed" : "xvfb-window-closed", Options(false));
        ASSERT_TRUE(s.Boot());
        ASSERT_TRUE(Page(s, "home", "home"));
        std::string id;
        ASSERT_EQ(testsupport::RunTool({"xdotool", "search", "--name", "^Velmora$"}, _x.Display(), &id), 0);
        id = id.substr(0, id.find('\n'));
        ASSERT_FALSE(id.empty());
        if (destroy) ASSERT_TRUE(Xdotool({"windowclose", id}));
        else ASSERT_TRUE(testsupport::RequestWindowClose(_x.Display(), std::stoul(id)));
        EXPECT_TRUE(s.WaitFor(
            "every process of the device ended", [&] { return !s.device().AnyProcessAlive(); }, 20s));
        const std::string log = s.device().Log();
        EXPECT_EQ(log.find("terminate called"), std::string::npos) << log;
        EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
        EXPECT_EQ(s.Reboots(), 0);
    }
}

}  // namespace
