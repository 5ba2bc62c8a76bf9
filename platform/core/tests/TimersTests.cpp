#include "LayerThread.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "core/Handles.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::JoinLayerThread;
using testsupport::StartLayerThread;
using testwindows::Recorder;

namespace {

constexpr DWORD kSettleMs = 5000;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseManualClock(1000); }

    // WM_TIMER messages waiting for this thread now, taken out.
    static std::vector<MSG> TakeTimers() {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) out.push_back(msg);
        return out;
    }
};

// Expiries fall at start + n * period however late each is handled; a thread
// that does not read its queue for a while finds one WM_TIMER, not a backlog.
TEST_F(TimerTest, ThreadTimerIsFixedRateAndCoalesced) {
    UINT_PTR id = SetTimer(nullptr, 0, 100, nullptr);
    ASSERT_NE(id, 0u);
    struct Step {
        DWORD advance;
        size_t ticks;
    } steps[] = {
        {99, 0}, {1, 1},    // due at 1100
        {130, 1},           // 1230: the one at 1200, handled late
        {69, 0}, {1, 1},    // 1300, not 1330
        {1000, 1},          // 2300: ten expiries, one message
        {99, 0}, {1, 1},    // 2400
    };
    for (const Step& s : steps) {
        PlatformClock_Advance(s.advance);
        std::vector<MSG> ticks = TakeTimers();
        ASSERT_EQ(ticks.size(), s.ticks) << "at " << GetTickCount();
        for (const MSG& m : ticks) {
            EXPECT_EQ(m.hwnd, nullptr);
            EXPECT_EQ(m.wParam, id);
            EXPECT_EQ(m.time, GetTickCount());
        }
    }
    EXPECT_TRUE(KillTimer(nullptr, id));
    PlatformClock_Advance(500);
    EXPECT_TRUE(TakeTimers().empty());
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, ThreadTimersBelongToTheirThread) {
    UINT_PTR mine = SetTimer(nullptr, 0, 100, nullptr);
    std::atomic<UINT_PTR> theirs{0};
    std::atomic<BOOL> killedMine{TRUE};
    std::thread([&] {
        theirs = SetTimer(nullptr, 0, 100, nullptr);
        killedMine = KillTimer(nullptr, mine);  // not this thread's timer
    }).join();
    EXPECT_NE(theirs.load(), 0u);
    EXPECT_NE(theirs.load(), mine);
    EXPECT_FALSE(killedMine.load());
    EXPECT_FALSE(KillTimer(nullptr, theirs));
    PlatformClock_Advance(100);
    std::vector<MSG> ticks = TakeTimers();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].wParam, mine);

    // Setting a live thread timer's id again restarts it under the same id.
    PlatformClock_Advance(50);
    EXPECT_EQ(SetTimer(nullptr, mine, 100, nullptr), mine);
    PlatformClock_Advance(50);
    EXPECT_TRUE(TakeTimers().empty());
    PlatformClock_Advance(50);
    EXPECT_EQ(TakeTimers().size(), 1u);
    KillTimer(nullptr, mine);
}

// The timer is set from another thread; WM_TIMER reaches the window's thread
// with the window in msg.hwnd; setting the id again restarts the period.
TEST_F(TimerTest, WindowTimerGoesToTheWindowsThreadAndRestartsWhenSetAgain) {
    Recorder recorder;
    std::vector<DWORD> ticks;
    recorder.onMessage = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER) ticks.push_back(GetTickCount());
        return 0;
    };
    std::atomic<HWND> window{nullptr};
    DWORD ownerId = 0;
    HANDLE owner = StartLayerThread(
        [&] {
            window = testwindows::MakeTarget(&recorder);
            testwindows::Pump();
            DestroyWindow(window);
            return DWORD{0};
        },
        &ownerId);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    HWND w = window;

    EXPECT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    PlatformClock_AdvanceBy(60, 10);
    EXPECT_EQ(SetTimer(w, 5, 100, nullptr), 5u);  // restarts at 1060
    PlatformClock_AdvanceBy(200, 10);
    EXPECT_TRUE(KillTimer(w, 5));
    PlatformClock_AdvanceBy(300, 10);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1160, 1260}));
    for (const auto& s : recorder.All()) {
        if (s.message != WM_TIMER) continue;
        EXPECT_EQ(s.hwnd, w);
        EXPECT_EQ(s.wParam, 5u);
        EXPECT_EQ(s.thread, ownerId);
    }
    PostThreadMessageW(ownerId, WM_QUIT, 0, 0);
    JoinLayerThread(owner);
}

std::vector<std::pair<UINT_PTR, DWORD>> g_procCalls;
void CALLBACK RecordTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, (UINT)WM_TIMER);
    g_procCalls.emplace_back(id, time);
}

TEST_F(TimerTest, TimerProcIsCalledByDispatchMessage) {
    g_procCalls.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 100, RecordTimerProc);
    PlatformClock_Advance(100);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.lParam, (LPARAM)RecordTimerProc);
    EXPECT_TRUE(g_procCalls.empty());
    DispatchMessageW(&msg);
    EXPECT_EQ(g_procCalls, (std::vector<std::pair<UINT_PTR, DWORD>>{{id, 1100}}));

    // A posted WM_TIMER naming a procedure but no live timer calls nothing.
    MSG forged{nullptr, WM_TIMER, id + 1000, (LPARAM)RecordTimerProc, 0, {0, 0}};
    DispatchMessageW(&forged);
    KillTimer(nullptr, id);
    DispatchMessageW(&msg);
    EXPECT_EQ(g_procCalls.size(), 1u);
}

// On the host clock a reader blocked without any deadline must still wake
// for a timer that another thread sets meanwhile (a short real wait).
TEST(TimerRealClock, AReaderWakesForATimerSetWhileItWaits) {
    if (PlatformClock_IsManual()) GTEST_SKIP() << "needs the host clock: the process switched to the manual one";
    std::atomic<HWND> window{nullptr};
    std::atomic<UINT> got{0};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE owner = StartLayerThread([&] {
        Recorder recorder;
        window = testwindows::MakeTarget(&recorder);
        SetEvent(ready);
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) got = msg.message;
        DestroyWindow(window);
        return DWORD{0};
    });
    WaitForSingleObject(ready, INFINITE);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));  // blocked in GetMessageW, no deadline
    SetTimer(window, 1, 10, nullptr);
    EXPECT_EQ(WaitForSingleObject(owner, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(got.load(), (UINT)WM_TIMER);
    CloseHandle(owner);
    CloseHandle(ready);
}

}  // namespace
