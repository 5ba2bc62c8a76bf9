// MOTLINKThread: console keys, key repeat, the status word and the earphone as window messages.
#include "DeviceFixture.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"
#include "core/Messages.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

std::vector<Posted> g_posted;

// A message-only window on the test thread records what the link thread posts.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEY_BEEP || message == WM_KEYDOWN || message == WM_HW_STATUS || message == WM_EARPHONE) {
        g_posted.push_back({window, message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeRecordingWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"LINK_TEST_RECORDER";
    RegisterClassW(&wc);  // a second registration fails harmlessly
    return CreateWindowExW(0, L"LINK_TEST_RECORDER", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

std::vector<Posted> TakePosted() {
    PlatformClock_Settle(5000);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return std::exchange(g_posted, {});
}

class LinkThreadTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        kWindow = MakeRecordingWindow();
        ASSERT_NE(kWindow, nullptr);
        Control("key tap go");  // before Start: never posted
        ASSERT_TRUE(_link.Start(kWindow));
        TakePosted();
    }
    void TearDown() override {
        _link.Stop();
        DestroyWindow(kWindow);
        DeviceTest::TearDown();
    }
    MOTLINKThread _link;
    HWND kWindow = nullptr;
};

TEST_F(LinkThreadTest, AKeyPressBeepsAndPostsItsKeyDown) {
    ASSERT_EQ(Control("key tap speed-up"), "ok");
    ASSERT_EQ(Control("key tap 57"), "ok");
    std::vector<Posted> expected = {
        {kWindow, WM_KEY_BEEP, 0, 0}, {kWindow, WM_KEYDOWN, 38 + 96, 1},
        {kWindow, WM_KEY_BEEP, 0, 0}, {kWindow, WM_KEYDOWN, 57 + 96, 1},
    };
    EXPECT_EQ(TakePosted(), expected);
    EXPECT_FALSE(_link.Start(kWindow));
}

TEST_F(LinkThreadTest, AHeldKeyRepeatsAtItsRateUntilReleased) {
    ASSERT_EQ(MOTLINK_SetKeyRepeat(38, false, 10), MOTLINK_OK);  // every 500 ms after 500 ms
    ASSERT_EQ(MOTLINK_SetKeyRepeat(30, false, 50), MOTLINK_OK);
    ASSERT_EQ(Control("key press 38"), "ok");
    PlatformClock_AdvanceBy(1800, 100);
    ASSERT_EQ(Control("key release 38"), "ok");
    PlatformClock_AdvanceBy(1000, 100);
    std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 5u);  // beep, press, repeats at 500, 1000 and 1500 ms
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(posted[i], (Posted{kWindow, WM_KEYDOWN, 38 + 96, 1 | (1 << 30)}));

    // One exclusive call clears every other key's repeat; (0, true, x) clears them all.
    ASSERT_EQ(MOTLINK_SetKeyRepeat(30, true, 50), MOTLINK_OK);
    ASSERT_EQ(Control("key press 38"), "ok");
    PlatformClock_AdvanceBy(1000, 100);
    ASSERT_EQ(Control("key release 38"), "ok");
    EXPECT_EQ(TakePosted().size(), 2u);
    ASSERT_EQ(Control("key press 30"), "ok");
    PlatformClock_AdvanceBy(700, 100);  // 500 ms, then one every 100 ms
    ASSERT_EQ(Control("key release 30"), "ok");
    EXPECT_EQ(TakePosted().size(), 2u + 3u);
    ASSERT_EQ(MOTLINK_SetKeyRepeat(0, true, 50), MOTLINK_OK);
    ASSERT_EQ(Control("key press 30"), "ok");
    PlatformClock_AdvanceBy(2000, 100);
    EXPECT_EQ(TakePosted().size(), 2u);
}

// The thread sleeps until the next due time and only an announced change
// wakes it: a rate given to a key held for long has repeats due at once,
// and they must come without the clock moving.
TEST_F(LinkThreadTest, ARateGivenToAHeldKeyWakesTheThread) {
    ASSERT_EQ(Control("key press 38"), "ok");
    PlatformClock_AdvanceBy(2000, 100);
    EXPECT_EQ(TakePosted().size(), 2u);  // beep, press: no rate, no repeat
    ASSERT_EQ(MOTLINK_SetKeyRepeat(38, false, 10), MOTLINK_OK);
    std::vector<Posted> posted = TakePosted();
    ASSERT_FALSE(posted.empty());
    for (const Posted& p : posted) EXPECT_EQ(p, (Posted{kWindow, WM_KEYDOWN, 38 + 96, 1 | (1 << 30)}));
    PlatformClock_AdvanceBy(500, 100);
    EXPECT_EQ(TakePosted().size(), 1u);
}

TEST_F(LinkThreadTest, TwoKeysHeldTogetherReportTheirCombination) {
    ASSERT_EQ(Control("key press speed-down"), "ok");
    ASSERT_EQ(Control("key press incline-up"), "ok");
    std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[1].wParam, 30u + 96);
    EXPECT_EQ(posted[3].wParam, 57u + 96);
}

TEST_F(LinkThreadTest, SafetyKeyAndEarphoneChangesArePosted) {
    ASSERT_EQ(Control("safety out"), "ok");
    ASSERT_EQ(Control("safety out"), "ok");  // no change, no message
    ASSERT_EQ(Control("earphone in"), "ok");
    ASSERT_EQ(Control("safety in"), "ok");
    ASSERT_EQ(Control("earphone out"), "ok");
    std::vector<Posted> expected = {
        {kWindow, WM_HW_STATUS, 0xAA00, 0},
        {kWindow, WM_EARPHONE, 1, 0},
        {kWindow, WM_HW_STATUS, 0xAA08, 0},
        {kWindow, WM_EARPHONE, 0, 0},
    };
    EXPECT_EQ(TakePosted(), expected);
    CGPIO gpio;
    EXPECT_EQ(gpio.EarphoneGetStatus(), 0);
    Control("earphone in");
    EXPECT_NE(gpio.EarphoneGetStatus(), 0);
}

// The board's watchdog hears the console only while the thread of the
// link's window turns its message loop: the belt commands, exercise steps
// and reads that the console's program sends meanwhile do not keep it fed.
// The board that gave the console up says so in the status word, until the
// loop turns again.
TEST_F(LinkThreadTest, TheBoardsWatchdogHearsOnlyTheWindowsMessageLoop) {
    const auto lost = [] { return Control("status").find(" console_lost=1") != std::string::npos; };
    ASSERT_EQ(Control("watchdog 3000"), "ok");
    ASSERT_EQ(Control("board belt 2000"), "ok");
    for (int second = 0; second < 10; ++second) {
        PlatformClock_AdvanceBy(1000, 100);
        EXPECT_TRUE(TakePosted().empty());  // the loop turns: the keep-alive goes out
    }
    EXPECT_FALSE(lost());
    TreadmillInterface treadmill(&_link);
    unsigned short speed = 0;
    for (int second = 0; second < 4; ++second) {
        treadmill.SetMPH(3.0);
        treadmill.UpdateReadings(70, 1000);
        EXPECT_EQ(MOTLINK_GetSpeed(&speed), MOTLINK_OK);
        PlatformClock_AdvanceBy(1000, 100);
    }
    EXPECT_TRUE(lost());
    PlatformClock_AdvanceBy(2000, 100);
    EXPECT_EQ(MOTLINK_GetSpeed(&speed), MOTLINK_OK);
    EXPECT_EQ(speed, 0);
    // The loop turns again: the word the board posted, then the keep-alive.
    std::vector<Posted> posted = TakePosted();
    const std::vector<Posted> after = TakePosted();
    posted.insert(posted.end(), after.begin(), after.end());
    EXPECT_EQ(posted, (std::vector<Posted>{{kWindow, WM_HW_STATUS, 0xAA18, 0}, {kWindow, WM_HW_STATUS, 0xAA08, 0}}));
    EXPECT_FALSE(lost());
    // A stopped link sends no more.
    _link.Stop();
    PlatformClock_AdvanceBy(4000, 100);
    TakePosted();
    EXPECT_TRUE(lost());
}

TEST_F(LinkThreadTest, ASilentBoardPostsNothing) {
    ASSERT_EQ(Control("fault board silent"), "ok");
    EXPECT_EQ(Control("key tap go"), "error board does not answer");
    EXPECT_EQ(Control("safety out"), "ok");
    EXPECT_TRUE(TakePosted().empty());
}

}  // namespace

namespace {

// A simulator served on the device root's socket, as velmora-simd serves it,
// and a window of this thread that records what the link posts. The far
// side runs in real time.
class LinkThreadOverSocket : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath()));
        PlatformDevice_Reset();
        _window = MakeRecordingWindow();
    }
    void TearDown() override {
        TakePosted();
        DestroyWindow(_window);
        PlatformDevice_Reset();
    }

    testsupport::TempDeviceRoot _root;
    CMachineSimulator _simulator;
    CSimServer _server{_simulator};
    HWND _window = nullptr;
};

// Handles what this thread's queue holds for `span` of real time: the
// thread's message loop turns.
void TurnMessageLoop(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(LinkThreadOverSocket, KeysFromASimulatorProcessArePosted) {
    MOTLINKThread link;
    ASSERT_TRUE(link.Start(_window));
    TakePosted();
    ASSERT_EQ(PlatformDevice_Control("key tap go"), "ok");
    // The simulator runs in real time: wait, at most five seconds, for the posts.
    std::vector<Posted> posted;
    for (int i = 0; i < 1000 && posted.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        posted = g_posted;
    }
    std::vector<Posted> expected = {{_window, WM_KEY_BEEP, 0, 0}, {_window, WM_KEYDOWN, 40 + 96, 1}};
    EXPECT_EQ(posted, expected);
    link.Stop();
}

// Over the socket too the board's watchdog hears only the keep-alive of the
// thread whose window the link posts to: once that thread stops turning its
// message loop, a program that still commands, steps and reads the board
// does not keep the board from giving the console up.
TEST_F(LinkThreadOverSocket, TheBoardsWatchdogHearsOnlyTheWindowsThread) {
    const auto lost = [this] { return _simulator.Execute("status").find(" console_lost=1") != std::string::npos; };
    MOTLINKThread link;
    ASSERT_TRUE(link.Start(_window));
    ASSERT_EQ(_simulator.Execute("watchdog 1000"), "ok");
    TurnMessageLoop(std::chrono::milliseconds(2500));
    EXPECT_FALSE(lost());
    TakePosted();

    // The program goes on without the loop until the board gives the
    // console up (a second without the keep-alive), at most ten seconds.
    TreadmillInterface treadmill(&link);
    unsigned short word = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!lost() && std::chrono::steady_clock::now() < end) {
        treadmill.SetMPH(2.0);
        treadmill.UpdateReadings(70, 100);
        EXPECT_EQ(MOTLINK_GetHWStatus(&word), MOTLINK_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(lost());
    // The loop turns again: the word the board posted, then the keep-alive.
    for (int i = 0; i < 100 && g_posted.size() < 2; ++i) TurnMessageLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(g_posted, (std::vector<Posted>{{_window, WM_HW_STATUS, 0xAA18, 0}, {_window, WM_HW_STATUS, 0xAA08, 0}}));
    EXPECT_FALSE(lost());
    link.Stop();
}

}  // namespace
