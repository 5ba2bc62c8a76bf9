// The SDL display on a private Xvfb, through the demo program: what the
// window shows, where clicks and keys go, and closing it.
#include "LookCheck.h"
#include "Xvfb.h"
#include "gui/internal/Png.h"
#include "gui/internal/VideoOverlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using testsupport::ChildProcess;
using testsupport::XvfbServer;

namespace {

const std::string kDemo = VELMORA_DISPLAY_DEMO;
// Under the address sanitizer: SDL's system libraries leave blocks behind
// at exit (libdbus keeps its globals, the X libraries SDL loads are unloaded
// with their caches), which the leak check would report as the demo's.
const std::string kNoSystemLeakReports = "LSAN_OPTIONS=detect_leaks=0";
// The longest a demo may take to end once it is done: a bound for a hang,
// not a time it needs (under the thread sanitizer on a machine three times
// busier than its cores, ending took over 10 s).
constexpr int kDemoEndMs = 60000;

class SdlDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        _folder = std::filesystem::temp_directory_path() /
                  ("display-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    void StartX(int width, int height) {
        std::string error;
        ASSERT_TRUE(_x.Start(width, height, &error)) << error;
    }
    // The demo on the SDL display, up and showing.
    // Generous: on a loaded machine SDL and the X connection take seconds to come up.
    void StartDemo(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {kDemo, "--display=sdl", "--still"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ASSERT_TRUE(_demo.Start(argv, {"DISPLAY=" + _x.Display(), kNoSystemLeakReports}));
        ASSERT_EQ(_demo.WaitForLine("ready", 30000), "ready") << _demo.Output();
    }
    std::string Tool(const std::vector<std::string>& argv) {
        std::string out;
        EXPECT_EQ(testsupport::RunTool(argv, _x.Display(), &out), 0) << argv[0] << " " << argv[1];
        return out;
    }

    std::filesystem::path _folder;
    XvfbServer _x;
    ChildProcess _demo;
};

std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", (unsigned)c);
    return text;
}

// Both images the same size and every pixel equal.
::testing::AssertionResult SamePixels(const plat::PngImage& a, const plat::PngImage& b) {
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << a.width << "x" << a.height << " against " << b.width << "x" << b.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): "
                                                     << Hex(a.At(x, y)) << " against " << Hex(b.At(x, y));
    return ::testing::AssertionSuccess();
}

TEST_F(SdlDisplay, WindowShowsWhatTheHeadlessFramebufferShows) {
    const std::string snapshot = (_folder / "headless.png").string();
    {
        ChildProcess headless;
        ASSERT_TRUE(headless.Start({kDemo, "--display=headless", "--still", "--exit-when-ready",
                                    "--snapshot=" + snapshot},
                                   {}));
        ASSERT_EQ(headless.Wait(kDemoEndMs), 0) << headless.Output();
    }
    plat::PngImage expected;
    ASSERT_TRUE(plat::ReadPng(snapshot, &expected));
    // The video shows in the headless picture too: the snapshot is composed.
    EXPECT_NE(expected.At(700, 200), plat::kVideoColorKey);

    StartX(1368, 768);
    StartDemo();
    // The demo says it is ready once its first frame is handed over; the X
    // server may show it a little later (slow under the sanitizers), so look
    // again for a few seconds before failing.
    plat::PngImage shown;
    bool same = false;
    for (int attempt = 0; attempt < 50 && !same; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(testsupport::CaptureRoot(_x.Display(), &shown));
        same = SamePixels(shown, expected);
    }
    EXPECT_TRUE(same);
}

TEST_F(SdlDisplay, ClicksAndKeysReachTheRightWindows) {
    StartX(1368, 768);
    StartDemo();
    // A move without a press is no touch; a press, a drag and a release go
    // to the window under the press (the video window), screen coordinates
    // as printed by the demo.
    Tool({"xdotool", "mousemove", "100", "100"});
    Tool({"xdotool", "mousemove", "700", "300", "mousedown", "1", "mousemove", "720", "310", "mouseup", "1"});
    EXPECT_EQ(_demo.WaitForLine("touch", 5000), "touch down 700 300 video");
    EXPECT_EQ(_demo.WaitForLine("touch", 5000), "touch move 720 310 video");
    EXPECT_EQ(_demo.WaitForLine("touch", 5000), "touch up 720 310 video");
    // The panel over the video's corner takes touches there.
    Tool({"xdotool", "mousemove", "1300", "480", "click", "1"});
    EXPECT_EQ(_demo.WaitForLine("touch", 5000), "touch down 1300 480 corner");
    EXPECT_EQ(_demo.WaitForLine("touch", 5000), "touch up 1300 480 corner");

    // Keys go to the front top-level window as console key codes.
    Tool({"xdotool", "key", "Up", "Home", "q"});
    EXPECT_EQ(_demo.WaitForLine("key", 5000), "key 38 down main");
    EXPECT_EQ(_demo.WaitForLine("key", 5000), "key 38 up main");
    EXPECT_EQ(_demo.WaitForLine("key", 5000), "key 40 down main");
    EXPECT_EQ(_demo.WaitForLine("key", 5000), "key 40 up main");
    EXPECT_EQ(_demo.WaitForLine("key", 5000), "key 57 down main");
}

TEST_F(SdlDisplay, ScalesDownToFitASmallerDesktop) {
    StartX(800, 600);
    StartDemo();
    std::string geometry = Tool({"xdotool", "search", "--name", "DisplayDemo", "getwindowgeometry"});
    int w = 0, h = 0;
    const size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h), 2);
    // 1368x768 scaled by 800/1368, the aspect kept.
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 449);
    // Window (0, 0) is centred vertically on the desktop; a click at the
    // window's middle lands at the screen's middle.
    const int top = (600 - h) / 2;
    Tool({"xdotool", "mousemove", "400", std::to_string(top + h / 2), "click", "1"});
    std::string down = _demo.WaitForLine("touch down", 5000);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(down.c_str(), "touch down %d %d", &x, &y), 2) << down;
    EXPECT_NE(down.find(" video"), std::string::npos) << down;
    EXPECT_NEAR(x, 684, 2);
    EXPECT_NEAR(y, 384, 2);
}

TEST_F(SdlDisplay, ClosingTheWindowEndsTheProgram) {
    StartX(1368, 768);
    StartDemo();
    std::string id = Tool({"xdotool", "search", "--name", "DisplayDemo"});
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(testsupport::RequestWindowClose(_x.Display(), std::stoul(id)));
    EXPECT_EQ(_demo.Wait(kDemoEndMs), 0) << _demo.Output();
    EXPECT_NE(_demo.Output().find("closed"), std::string::npos) << _demo.Output();
}

// Another client destroys the window (`xdotool windowclose`, XDestroyWindow):
// the program ends as when the window is closed, whether it was drawing at
// that moment (its requests on the window fail) or idle (only the window's
// end tells it).
TEST_F(SdlDisplay, DestroyingTheWindowFromOutsideEndsTheProgramAsClosingItDoes) {
    StartX(1368, 768);
    for (bool still : {true, false}) {
        SCOPED_TRACE(still ? "idle" : "drawing");
        ChildProcess demo;
        std::vector<std::string> argv = {kDemo, "--display=sdl"};
        if (still) argv.push_back("--still");
        ASSERT_TRUE(demo.Start(argv, {"DISPLAY=" + _x.Display(), kNoSystemLeakReports}));
        ASSERT_EQ(demo.WaitForLine("ready", 30000), "ready") << demo.Output();
        std::string id = Tool({"xdotool", "search", "--name", "DisplayDemo"});
        ASSERT_FALSE(id.empty());
        Tool({"xdotool", "windowclose", id.substr(0, id.find('\n'))});
        EXPECT_EQ(demo.Wait(kDemoEndMs), 0) << demo.Output();
        EXPECT_NE(demo.Output().find("closed"), std::string::npos) << demo.Output();
    }
}

}  // namespace
