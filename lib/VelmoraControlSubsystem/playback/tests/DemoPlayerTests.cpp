// The demo player over the fake media backend.
#include "MediaFixture.h"
#include "MediaTestHooks.h"
#include "core/Debug.h"
#include "core/Handles.h"
#include "device/Simulator.h"
#include "playback/DemoPlayer.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

using namespace mediatest;
using plat::media::FakeMediaBackend;

namespace {

// Runs the static DemoPlayer on a manual clock, a fake backend and two small demo files. The
// player's state outlives a test, so TearDown has to bring its thread to an end.
class DemoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseManualClock();
        FreshSettings();
        PlatformDevice_Reset();
        fake = std::make_shared<FakeMediaBackend>();
        plat::media::SetMediaBackend(fake);
        root.WriteHostFile("Nand Flash/demo/one.mp4", "x");
        root.WriteHostFile("Nand Flash/demo/two.mp4", "x");
    }
    void TearDown() override {
        DemoPlayer::Stop();
        if (DemoPlayer::_threadHandle != INVALID_HANDLE_VALUE) {
            // The demo thread sleeps on the manual clock. Without this step it would never wake to
            // see the stop, and the endless wait below would hang.
            PlatformClock_Advance(1000);
            WaitForSingleObject(DemoPlayer::_threadHandle, INFINITE);
            CloseHandle(DemoPlayer::_threadHandle);
            DemoPlayer::_threadHandle = INVALID_HANDLE_VALUE;
        }
        // Taken away only after the thread has ended, as the thread may still be using the
        // backend.
        plat::media::SetMediaBackend(nullptr);
        PlatformDevice_Reset();
    }
    static int EarphoneVolume() {
        std::string status = PlatformDevice_Control("status");
        size_t at = status.find(" earphone_volume=");
        // 17 is the length of " earphone_volume="; -1 stands for a status without that field.
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 17);
    }
    std::vector<std::string> Rendered() {
        std::vector<std::string> files;
        for (const std::string& e : fake->Log())
            if (e.rfind("RenderFile ", 0) == 0) files.push_back(e.substr(11));
        return files;
    }

    testsupport::TempDeviceRoot root;
    std::shared_ptr<FakeMediaBackend> fake;
    ReportWindow window;
};

// The rows cover both sides of the mapping. 75 gives 2 x 15 + 39 = 69, and 99 divides down to 19,
// giving 77. The settings 65, 50 and 0 come back unchanged, and so does 100, where the formula
// would give 79.
TEST(DemoPlayerVolume, EarphoneVolumeRestoredFromTheAvSetting) {
    struct Case {
        int setting;
        int volume;
    } cases[] = {{100, 100}, {75, 69}, {70, 67}, {99, 77}, {65, 65}, {50, 50}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(DemoPlayer::EarphoneVolumeFor(c.setting), c.volume) << c.setting;
}

TEST_F(DemoPlayerTest, ADemoPlaysToItsEndAndTheNextStarts) {
    _systemSettings.SetAVVolume(80);
    DemoPlayer::PlayVideoFile(window.Handle(), L"\\Nand Flash\\demo\\one.mp4");
    Settle();
    EXPECT_TRUE(DemoPlayer::IsVideoPlaying());
    EXPECT_EQ(EarphoneVolume(), 50);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"\\Nand Flash\\demo\\one.mp4"}));
    // The end of the file is only an event in the fake's queue; the second that follows gives the
    // demo thread its turn to read it and free the graph.
    fake->QueueEvent(EC_COMPLETE, 0, 0);
    Seconds(1);
    EXPECT_FALSE(DemoPlayer::IsVideoPlaying());
    EXPECT_EQ(fake->LiveGraphs(), 0);
    DemoPlayer::PlayVideoFile(window.Handle(), L"\\Nand Flash\\demo\\two.mp4");
    Settle();
    EXPECT_TRUE(DemoPlayer::IsVideoPlaying());
    EXPECT_EQ(Rendered().back(), "\\Nand Flash\\demo\\two.mp4");
    DemoPlayer::Stop();
    EXPECT_FALSE(DemoPlayer::IsVideoPlaying());
    EXPECT_EQ(EarphoneVolume(), 71);  // 80 / 5 = 16: 2 x 16 + 39
}

TEST_F(DemoPlayerTest, AtFiftyTheEarphoneVolumeIsLeftAlone) {
    _systemSettings.SetAVVolume(50);
    // 33 differs from the setting, so a write of 50, at the start of the demo or later, would
    // show.
    ASSERT_EQ(PlatformDevice_Control("board earphone-volume 33"), "ok");
    DemoPlayer::PlayVideoFile(window.Handle(), L"\\Nand Flash\\demo\\one.mp4");
    Settle();
    EXPECT_EQ(EarphoneVolume(), 33);
}

// After a stop the demo thread sleeps out its second before it notices; the
// next demo starts at once all the same (the caller is the GUI thread, which
// never waits), and the stopped thread leaves the new demo's player alone.
TEST_F(DemoPlayerTest, TheNextDemoStartsWithoutWaitingForTheStoppedOnesThread) {
    DemoPlayer::PlayVideoFile(window.Handle(), L"\\Nand Flash\\demo\\one.mp4");
    Settle();
    ASSERT_TRUE(DemoPlayer::IsVideoPlaying());
    DemoPlayer::Stop();
    // The call runs beside the test, so that a wait cannot hang it: the
    // manual clock stands still until the call has returned.
    std::atomic<bool> returned{false};
    std::thread gui([&] {
        DemoPlayer::PlayVideoFile(window.Handle(), L"\\Nand Flash\\demo\\two.mp4");
        returned = true;
    });
    // Allows up to 200 x 10 ms of real time while the manual clock stands still. The result is
    // stored before the clock moves, so a call that returns only once time passes still counts as
    // not prompt.
    for (int i = 0; i < 200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool prompt = returned;
    while (!returned) PlatformClock_Advance(1000);
    gui.join();
    EXPECT_TRUE(prompt);
    // Long enough for the stopped thread to wake and finish. One live graph afterwards shows that
    // it freed its own and not the new demo's.
    Seconds(2);
    EXPECT_TRUE(DemoPlayer::IsVideoPlaying());
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"\\Nand Flash\\demo\\one.mp4", "\\Nand Flash\\demo\\two.mp4"}));
    EXPECT_EQ(fake->LiveGraphs(), 1);
}

TEST_F(DemoPlayerTest, ADemoThatCannotBePlayedGivesWayToTheNext) {
    const std::wstring demos[] = {L"\\Nand Flash\\demo\\missing.mp4", L"\\Nand Flash\\demo\\two.mp4"};
    PlatformDebug_BeginCapture();
    // The home page's poll: the next file of the list whenever nothing plays.
    size_t next = 0;
    // Poll 1 tries the missing file, poll 2 starts the second one, and poll 3 finds it playing and
    // takes nothing more, so next ends at 2.
    for (int poll = 0; poll < 3; ++poll) {
        if (!DemoPlayer::IsVideoPlaying() && next < std::size(demos))
            DemoPlayer::PlayVideoFile(window.Handle(), demos[next++]);
        Settle();
    }
    const std::wstring printed = PlatformDebug_EndCapture();
    EXPECT_EQ(next, 2u);
    EXPECT_TRUE(DemoPlayer::IsVideoPlaying());
    // The missing file does not appear here: it was given up before the backend was asked to
    // render it.
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"\\Nand Flash\\demo\\two.mp4"}));
    EXPECT_NE(printed.find(L"Cannot play video \\Nand Flash\\demo\\missing.mp4"), std::wstring::npos) << printed;
}

}  // namespace
