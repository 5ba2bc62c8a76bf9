// The touch panel and the snapshots of a device program, asked for with
// velmora-sim: the simulator process forwards them to the program's display,
// headless and SDL alike. The program is the layer's helper with a window and
// a button (tests/helper/PanelHelper.cpp).
#include "TestSupport.h"
#include "Xvfb.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using testsupport::ChildProcess;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr COLORREF kBackground = RGB(64, 64, 64);
constexpr COLORREF kButton = RGB(0, 0, 200);
constexpr COLORREF kClicked = RGB(0, 200, 0);
const std::string kProgram = "velmora-panel-helper";

class PanelLink : public ::testing::TestWithParam<const char*> {
protected:
    bool Sdl() const { return std::string(GetParam()) == "sdl"; }

    void SetUp() override {
        if (Sdl())
            for (const char* tool : {"Xvfb", "xwd"})
                if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        _shots = _root.HostPath("shots");
        std::filesystem::create_directories(_shots);
        ASSERT_TRUE(_simulator.Start({VELMORA_SIMD_TOOL, "--device-root", _root.Path()}, {}));
        ASSERT_NE(_simulator.WaitForLine("velmora-simd:", 10000), "") << _simulator.Output();
        std::vector<std::string> env = {"LSAN_OPTIONS=detect_leaks=0"};
        if (Sdl()) {
            std::string error;
            ASSERT_TRUE(_x.Start(kWidth, kHeight, &error)) << error;
            env.push_back("DISPLAY=" + _x.Display());
        }
        ASSERT_TRUE(_program.Start({VELMORA_PANEL_HELPER, "--device-root", _root.Path(), "--display", GetParam(),
                                    "--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                                   env));
        ASSERT_EQ(_program.WaitForLine("ready", 30000), "ready") << _program.Output();
        // The display registers with the simulator on its own thread.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Sim("touch move 1 1") == "error no display" && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // One velmora-sim line; its reply line.
    std::string Sim(const std::string& line) {
        std::vector<std::string> argv = {VELMORA_SIM_TOOL, "--device-root", _root.Path()};
        for (size_t i = 0, j; i < line.size(); i = j + 1) {
            j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            argv.push_back(line.substr(i, j - i));
        }
        ChildProcess tool;
        if (!tool.Start(argv, {})) return "cannot run velmora-sim";
        tool.Wait(20000);
        std::string reply = tool.Output();
        while (!reply.empty() && reply.back() == '\n') reply.pop_back();
        return reply;
    }

    plat::PngImage Snapshot() {
        plat::PngImage image;
        EXPECT_EQ(Sim("screen snapshot " + _shots), "ok " + kProgram + ".png");
        EXPECT_TRUE(plat::ReadPng(_shots + "/" + kProgram + ".png", &image));
        return image;
    }

    testsupport::TempDeviceRoot _root;
    std::string _shots;
    testsupport::XvfbServer _x;
    ChildProcess _simulator;
    ChildProcess _program;
};

TEST_P(PanelLink, TouchesReachTheProgramsWindowsAsTheMouseDoes) {
    EXPECT_EQ(Sim("touch down 400 300"), "ok " + kProgram);
    EXPECT_EQ(Sim("touch move 410 305"), "ok " + kProgram);
    EXPECT_EQ(Sim("touch up 420 310"), "ok " + kProgram);
    EXPECT_EQ(_program.WaitForLine("touch", 5000), "touch down 400 300");
    EXPECT_EQ(_program.WaitForLine("touch", 5000), "touch move 410 305");
    EXPECT_EQ(_program.WaitForLine("touch", 5000), "touch up 420 310");
    // Off the screen nothing takes it.
    EXPECT_EQ(Sim("touch tap 5000 10"), "ok");
}

TEST_P(PanelLink, SnapshotsShowTheScreenAfterWhatATapChanged) {
    plat::PngImage before = Snapshot();
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(before.height, kHeight);
    EXPECT_EQ(before.At(10, 10), kBackground);
    EXPECT_EQ(before.At(200, 150), kButton);

    EXPECT_EQ(Sim("touch tap 200 150"), "ok " + kProgram);
    EXPECT_EQ(_program.WaitForLine("clicked", 5000), "clicked");
    // The snapshot waits for the program to handle the tap and paint.
    plat::PngImage after = Snapshot();
    EXPECT_EQ(after.At(200, 150), kClicked);
    EXPECT_EQ(after.At(10, 10), kBackground);
    if (Sdl()) {
        // What the SDL window shows is the snapshot.
        plat::PngImage shown;
        bool same = false;
        for (int attempt = 0; attempt < 50 && !same; ++attempt) {
            if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(testsupport::CaptureRoot(_x.Display(), &shown));
            same = shown.width == after.width && shown.height == after.height && shown.pixels == after.pixels;
        }
        EXPECT_TRUE(same);
    }
    // No half-written picture is left beside it.
    EXPECT_FALSE(std::filesystem::exists(_shots + "/" + kProgram + ".png.partial"));
}

// The first button's press takes 300 ms and its click opens the second by a
// posted message: a tap answered before the program handled it would let the
// next one in ahead of that message, onto the bare window.
TEST_P(PanelLink, ATapIsAnsweredOnceHandledSoTheNextLandsOnWhatItOpened) {
    EXPECT_EQ(Sim("touch tap 200 150"), "ok " + kProgram);
    EXPECT_EQ(Sim("touch tap 450 300"), "ok " + kProgram);
    EXPECT_EQ(_program.WaitForLine("clicked", 5000), "clicked");
    EXPECT_EQ(_program.WaitForLine("clicked", 5000), "clicked next");
}

INSTANTIATE_TEST_SUITE_P(Displays, PanelLink, ::testing::Values("headless", "sdl"));

}  // namespace
