/*
 * Pins down how a thread's message queue behaves: when there is a queue to post to, in which order
 * the kinds of message come out, when the idle hook runs and what filters let through. The fixture
 * starts a test with an empty queue and a clock moved by hand. Small hooks play the part of the
 * window system for painting and idling, and a Recorder notes what reaches the window procedure.
 * Where a second thread takes part, events or a settled clock fix the order of steps, so the tests
 * do not depend on sleeping.
 */
#include "LayerThread.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "core/Handles.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "core/internal/WindowRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::JoinLayerThread;
using testsupport::StartLayerThread;
using testwindows::Recorder;

namespace {

constexpr DWORD kSettleMs = 5000;

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a manual clock a timer becomes due only when a test advances the time, not because
        // the machine is slow.
        testsupport::UseManualClock(1000);
        MSG msg;
        // The tests run on one thread and so share its queue. Anything an earlier test left behind
        // is taken out first.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The library is handed a pointer, and one test passes a local struct. It is cleared even
    // after a failed ASSERT, so later tests do not call through it.
    void TearDown() override { plat::SetWindowSystemHooks(nullptr); }
};

TEST_F(QueueTest, PostingNeedsTheThreadsQueue) {
    // Cleared first so that the error checked below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);

    // A thread the layer did not make has a queue from its first call on, until it ends.
    HANDLE usedQueue = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Tells the test that the foreign thread has made its first queue call and can be posted to.
    HANDLE mayEnd = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> foreignId{0};
    std::atomic<bool> got{false};
    std::thread foreign([&] {
        foreignId = GetCurrentThreadId();
        WaitForSingleObject(usedQueue, INFINITE);  // the test posts before this thread's first queue call
        MSG msg;
        // The peek only brings the queue into being. PM_NOREMOVE makes sure it takes nothing from
        // the GetMessageW below.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        SetEvent(mayEnd);
        // GetMessageW gives -1 on an error, hence the test for more than 0. Receiving WM_USER + 2
        // first also shows that the refused WM_USER + 1 was not kept for later.
        got = GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message == WM_USER + 2;
    });
    while (!foreignId) std::this_thread::yield();
    EXPECT_FALSE(PostThreadMessageW(foreignId, WM_USER + 1, 0, 0));
    SetEvent(usedQueue);
    // Posting before this event could still meet a thread without a queue and be refused.
    WaitForSingleObject(mayEnd, INFINITE);
    EXPECT_TRUE(PostThreadMessageW(foreignId, WM_USER + 2, 0, 0));
    foreign.join();
    EXPECT_TRUE(got.load());
    EXPECT_FALSE(PostThreadMessageW(foreignId, WM_USER + 3, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);

    // A thread made by CreateThread loses its queue when it ends.
    DWORD id = 0;
    // The thread returns at once and is joined, so the id is that of a finished thread.
    JoinLayerThread(StartLayerThread([] { return DWORD{0}; }, &id));
    EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);
    CloseHandle(usedQueue);
    CloseHandle(mayEnd);
}

TEST_F(QueueTest, AMessagePostedBeforeTheThreadFirstReadsItsQueueIsKept) {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    MSG received{};
    DWORD id = 0;
    HANDLE h = StartLayerThread(
        [&] {
            WaitForSingleObject(go, INFINITE);
            GetMessageW(&received, nullptr, 0, 0);
            return DWORD{0};
        },
        &id);
    // The thread is still held at the event and has not touched its queue, yet the post is
    // accepted. A foreign thread in the same position refuses it, as the test above shows.
    EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 7, 70, 71));
    SetEvent(go);
    // The received message may be read only after the join, since the other thread writes it.
    JoinLayerThread(h);
    EXPECT_EQ(received.message, (UINT)(WM_USER + 7));
    EXPECT_EQ(received.hwnd, nullptr);
    EXPECT_EQ(received.wParam, 70u);
    EXPECT_EQ(received.lParam, 71);
    CloseHandle(go);
}

// Sent messages first (handled, never returned), then posted messages in
// order, then the quit request, then WM_PAINT while the window system asks
// for it, then WM_TIMER.
TEST_F(QueueTest, ReadingOrderIsSentPostedQuitPaintTimer) {
    // The hook lambda captures nothing, so it reaches the window and the flag through statics.
    static HWND s_paintWindow = nullptr;
    static std::atomic<bool> s_needsPaint{false};
    static plat::WindowSystemHooks hooks;
    // The hook says whether painting is wanted and fills in just the window; the queue is expected
    // to supply the WM_PAINT itself. A null filter accepts any window.
    hooks.paintPending = [](DWORD, HWND filter, MSG* msg) {
        if (!s_needsPaint || (filter && filter != s_paintWindow)) return false;
        msg->hwnd = s_paintWindow;
        return true;
    };
    plat::SetWindowSystemHooks(&hooks);

    Recorder recorder;
    HWND w = testwindows::MakeTarget(&recorder);
    ASSERT_NE(w, nullptr);
    s_paintWindow = w;
    ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    // The timer is due exactly now, before anything has been read, and still has to come out last.
    PlatformClock_Advance(100);
    s_needsPaint = true;
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
    PostQuitMessage(3);
    std::atomic<LRESULT> sendResult{0};
    // The send needs a thread of its own: a window's own thread would call the window procedure
    // directly and never pass through the queue.
    HANDLE sender = StartLayerThread([&] {
        sendResult = SendMessageW(w, WM_USER + 9, 0, 0);
        return DWORD{0};
    });
    // Without this wait the first peek could run before the sent message has arrived, and the
    // check on the recorder would depend on timing.
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));  // the sender waits in SendMessageW

    struct Expect {
        UINT message;
        HWND hwnd;
        WPARAM wParam;
    } expected[] = {
        {WM_USER + 1, w, 0}, {WM_USER + 2, nullptr, 0}, {WM_QUIT, nullptr, 3}, {WM_PAINT, w, 0},
        {WM_PAINT, w, 0},  // not removed: it comes until the window system stops asking
    };
    MSG msg;
    for (const Expect& e : expected) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << e.message;
        EXPECT_EQ(msg.message, e.message);
        EXPECT_EQ(msg.hwnd, e.hwnd);
        EXPECT_EQ(msg.wParam, e.wParam);
        // WM_USER + 9 was sent last but is already recorded when the first posted message comes
        // out, so the peek handled it on the way.
        if (e.message == WM_USER + 1) {
            EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_CREATE, WM_USER + 9}));
        }
    }
    // While painting is wanted it hides the timer, so the timer can be seen only from here on.
    s_needsPaint = false;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 7u);
    // The clock has not moved since the timer fired, so it is not due a second time.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    JoinLayerThread(sender);
    DestroyWindow(w);
}

TEST_F(QueueTest, IdleComesOncePerWaitAfterPaintingWithoutTheLock) {
    static int s_idles = 0;
    static bool s_needsPaint = false;
    // Statics keep their value when the test is run repeatedly in one process.
    s_idles = 0;
    plat::WindowSystemHooks hooks;
    hooks.paintPending = [](DWORD, HWND, MSG* msg) {
        msg->hwnd = nullptr;
        return s_needsPaint;
    };
    // Posting from the hook would deadlock if the queue's lock were held.
    hooks.idle = [] {
        EXPECT_FALSE(s_needsPaint);
        // The number tells which idle pass posted the message: the first gives WM_USER + 101, a
        // second would give WM_USER + 102. The post also ends the wait, as GetMessageW would
        // otherwise block on an empty queue.
        PostThreadMessageW(GetCurrentThreadId(), WM_USER + 100 + ++s_idles, 0, 0);
    };
    plat::SetWindowSystemHooks(&hooks);
    MSG msg;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, (UINT)WM_USER);  // something was there: no idle
    EXPECT_EQ(s_idles, 0);
    s_needsPaint = true;
    ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);  // painting first
    s_needsPaint = false;
    ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 101);  // idle, then what it posted
    EXPECT_EQ(s_idles, 1);
    // Peeking is no pass of the loop.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(s_idles, 1);
}

TEST_F(QueueTest, FiltersQuitAndPeekWithoutRemoving) {
    MSG msg;
    SetLastError(0);
    // The error result is -1, which also counts as true, so a message loop has to test for more
    // than 0. PeekMessageW simply reports FALSE for the same handle.
    EXPECT_EQ(GetMessageW(&msg, (HWND)0x12345, 0, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PeekMessageW(&msg, (HWND)0x12345, 0, 0, PM_REMOVE));

    Recorder recorder;
    HWND w = testwindows::MakeTarget(&recorder);
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(nullptr, WM_USER + 2, 0, 0);  // no window: a thread message to this thread
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 0, 0);

    // The peeked message stays queued and is the last one read below. The three filtered reads
    // take the messages in the reverse of their posting order, so each must skip what it does not
    // match without losing it.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 1));
    EXPECT_EQ(GetMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5), TRUE);  // range
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 5));
    EXPECT_EQ(GetMessageW(&msg, (HWND)(intptr_t)-1, 0, 0), TRUE);  // thread messages only
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 2));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(GetMessageW(&msg, w, 0, 0), TRUE);  // one window
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 1));

    // WM_QUIT ends GetMessageW whether posted in order or requested, and whatever the range.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 4, 0);
    PostQuitMessage(6);
    // The range excludes WM_QUIT, yet it comes through. The posted one with code 4 is read before
    // the requested one with code 6, because a quit request waits behind posted messages.
    EXPECT_EQ(GetMessageW(&msg, nullptr, WM_USER, WM_USER), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_EQ(GetMessageW(&msg, w, 0, 0), FALSE);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 6u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(TranslateMessage(&msg));
    DestroyWindow(w);
}

}  // namespace
