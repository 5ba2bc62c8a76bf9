#include "CMessageThread.h"
#include "TestSupport.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

constexpr DWORD kSettleMs = 5000;
constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
constexpr UINT WM_TEST_END = WM_USER + 99;  // the worker's own stop message: handler returns -1

// A worker that records what reaches it. InitInstance can be held on an
// event; the first WM_TIMER can block the worker on the clock.
class RecordingWorker : public CMessageThread {
public:
    using CMessageThread::_hThread;
    using CMessageThread::_running;
    using CMessageThread::_threadId;
    using CMessageThread::_timerIds;

    ~RecordingWorker() { StopAndWait(); }

    std::vector<UINT> Handled() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _handled;
    }
    std::vector<DWORD> TickTimes() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _ticks;
    }
    int TermCount() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _terms;
    }

    HANDLE holdInit = nullptr;      // InitInstance waits for it when set
    UINT timerPeriod = 0;           // a thread timer set in InitInstance when non-zero
    DWORD firstTickBlocksMs = 0;    // Sleep in the handler of the first tick
    UINT timerId = 0;

protected:
    void InitInstance() override {
        if (holdInit) WaitForSingleObject(holdInit, INFINITE);
        if (timerPeriod) timerId = SetThreadTimer(timerPeriod);
    }
    void TermInstance() override {
        if (timerId) KillThreadTimer(timerId);
        std::lock_guard<std::mutex> lock(_mutex);
        ++_terms;
    }
    int TranslateMessage(MSG* msg) override {
        bool firstTick = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _handled.push_back(msg->message);
            if (msg->message == WM_TIMER && msg->wParam == timerId) {
                _ticks.push_back(GetTickCount());
                firstTick = _ticks.size() == 1;
            }
        }
        if (firstTick && firstTickBlocksMs) Sleep(firstTickBlocksMs);
        return msg->message == WM_TEST_END ? -1 : 1;
    }

private:
    std::mutex _mutex;
    std::vector<UINT> _handled;
    std::vector<DWORD> _ticks;
    int _terms = 0;
};

class MessageThreadTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseManualClock(1000); }
};

TEST_F(MessageThreadTest, StartWhileRunningCreatesNoSecondThread) {
    RecordingWorker w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    ASSERT_TRUE(w._running.load());
    DWORD first = w._threadId;
    HANDLE firstHandle = w._hThread;
    EXPECT_FALSE(w.Start());
    EXPECT_EQ(w._threadId, first);
    EXPECT_EQ(w._hThread, firstHandle);
}

TEST_F(MessageThreadTest, PostsWhileNotRunningAreDropped) {
    RecordingWorker w;
    w.PostMessage(WM_TEST_A, 0, 0);  // never started
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    w.PostMessage(WM_TEST_END, 0, 0);
    w.WaitUntilEnded();
    EXPECT_FALSE(w._running.load());
    w.PostMessage(WM_TEST_B, 0, 0);  // after Run returned

    // The object can run again with a new thread, which sees neither drop.
    DWORD firstThread = w._threadId;
    CloseHandle(w._hThread);
    ASSERT_TRUE(w.Start());
    EXPECT_NE(w._threadId, firstThread);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    w.StopAndWait();
    EXPECT_EQ(w.Handled(), (std::vector<UINT>{WM_TEST_END}));
}

TEST_F(MessageThreadTest, AHandlersMinusOneEndsTheLoopAtOnce) {
    RecordingWorker w;
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    w.holdInit = hold;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));  // running, held in InitInstance
    w.PostMessage(WM_TEST_A, 0, 0);
    w.PostMessage(WM_TEST_END, 0, 0);
    w.PostMessage(WM_TEST_B, 0, 0);
    SetEvent(hold);
    w.WaitUntilEnded();
    EXPECT_EQ(w.Handled(), (std::vector<UINT>{WM_TEST_A, WM_TEST_END}));
    EXPECT_EQ(w.TermCount(), 1);
    EXPECT_FALSE(w._running.load());
    CloseHandle(hold);
}

// Run sets the running flag before InitInstance, so a post that finds the
// worker running but not yet reading its queue must be kept; Stop ends the
// worker after them, and WM_QUIT never reaches the handler.
TEST_F(MessageThreadTest, MessagesPostedBeforeTheLoopAndBeforeStopAreHandled) {
    RecordingWorker w;
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    w.holdInit = hold;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    w.PostMessage(WM_TEST_A, 0, 0);
    w.PostMessage(WM_TEST_B, 0, 0);
    w.Stop();
    EXPECT_EQ(w._hThread, nullptr);
    SetEvent(hold);
    w.WaitUntilEnded();
    EXPECT_EQ(w.Handled(), (std::vector<UINT>{WM_TEST_A, WM_TEST_B}));
    EXPECT_EQ(w.TermCount(), 1);
    CloseHandle(hold);

    RecordingWorker never;
    never.Stop();  // closes nothing, posts nothing
    never.StopAndWait();
    EXPECT_EQ(never._hThread, nullptr);
    EXPECT_EQ(never._threadId, 0u);
}

// The joining stop must not hang when the worker has not set its running
// flag yet (Stop alone posts nothing then).
TEST_F(MessageThreadTest, StopAndWaitRightAfterStartEndsTheThread) {
    for (int i = 0; i < 20; ++i) {
        RecordingWorker w;
        ASSERT_TRUE(w.Start());
        w.StopAndWait();
        EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, w._threadId), nullptr);
        EXPECT_EQ(w._hThread, nullptr);
        EXPECT_FALSE(w._running.load());
        EXPECT_EQ(w.TermCount(), 1);
    }
}

TEST_F(MessageThreadTest, StopAndWaitAfterAPlainStopStillWaits) {
    RecordingWorker w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    w.Stop();
    w.StopAndWait();
    EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, w._threadId), nullptr);
    EXPECT_EQ(w.TermCount(), 1);
}

// A 100 ms timer whose first tick blocks the worker for 350 ms: the expiries
// at 200, 300 and 400 collapse into one tick at 450, then the timer keeps its
// original rate.
TEST_F(MessageThreadTest, ABlockedTimerHandlerIsFollowedByOneTickNotABurst) {
    RecordingWorker w;
    w.timerPeriod = 100;
    w.firstTickBlocksMs = 350;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    PlatformClock_AdvanceBy(1000, 10);
    EXPECT_EQ(w.TickTimes(), (std::vector<DWORD>{1100, 1450, 1500, 1600, 1700, 1800, 1900, 2000}));
}

class TimerListWorker : public CMessageThread {
public:
    using CMessageThread::_hThread;
    using CMessageThread::_running;
    using CMessageThread::_threadId;
    using CMessageThread::_timerIds;
};

TEST_F(MessageThreadTest, TimerListKeepsIdsInOrderAndTheDestructorKillsThem) {
    auto timersFire = [] {
        MSG msg;
        bool any = false;
        while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) any = true;
        return any;
    };
    {
        TimerListWorker w;  // timers set on this (the test's) thread
        UINT a = w.SetThreadTimer(100);
        UINT b = w.SetThreadTimer(100);
        EXPECT_NE(a, 0u);
        EXPECT_NE(a, b);
        EXPECT_EQ(w._timerIds, (std::vector<UINT>{a, b}));
        EXPECT_TRUE(w.KillThreadTimer(a));
        EXPECT_EQ(w._timerIds, (std::vector<UINT>{b}));
        EXPECT_TRUE(w.KillThreadTimer(0x7FFFFFF0));  // never set
        EXPECT_EQ(w._timerIds, (std::vector<UINT>{b}));
        w.SetThreadTimer(200);
        w.SetThreadTimer(300);
        ASSERT_EQ(w._timerIds.size(), 3u);
        PlatformClock_Advance(300);
        EXPECT_TRUE(timersFire());
    }
    PlatformClock_Advance(1000);
    EXPECT_FALSE(timersFire());
}

TEST_F(MessageThreadTest, CopyConstructorCopiesTheFields) {
    TimerListWorker w;
    w.SetThreadTimer(100);
    w.SetThreadTimer(100);
    w._threadId = 77;  // no thread has this id: layer ids start higher
    w._hThread = (HANDLE)0x99;
    w._running = true;
    TimerListWorker copy(w);
    EXPECT_EQ(copy._timerIds, w._timerIds);
    EXPECT_NE(copy._timerIds.data(), w._timerIds.data());
    EXPECT_EQ(copy._threadId, 77u);
    EXPECT_EQ(copy._hThread, (HANDLE)0x99);
    EXPECT_TRUE(copy._running.load());
}

}  // namespace
