/*
 * Tests the layer's Win32-style threads, critical sections and events with real threads. Where a
 * check depends on what a worker has reached, the test switches to the manual clock, starts the
 * worker, calls PlatformClock_Settle, and only then reads the atomics the worker wrote. Workers
 * often park on a manual-reset event that the test sets before it joins them, since joining a
 * parked worker would never return. Timeouts and sleeps run on manual time, so they expire only
 * when the test advances the clock.
 */
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Handles.h"
#include "core/Sync.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using testsupport::JoinLayerThread;
using testsupport::StartLayerThread;

namespace {

// Limit passed to each settle here. The result is asserted because the checks that follow mean
// nothing unless the workers have come to rest.
constexpr DWORD kSettleMs = 5000;

TEST(Threads, IdHandleAndExitCode) {
    testsupport::UseManualClock();
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> seen{0};
    DWORD id = 0;
    HANDLE h = StartLayerThread(
        [&] {
            seen = GetCurrentThreadId();
            WaitForSingleObject(go, INFINITE);
            return DWORD{42};
        },
        &id);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    // The id the thread sees for itself must be the one handed back to its creator.
    EXPECT_EQ(seen.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    // The thread's own code is 42, which differs from STILL_ACTIVE, so the two readings cannot be
    // mistaken for each other.
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    // A second handle to the same thread, opened while it runs. It is signalled by the same ending
    // but has to be closed separately.
    HANDLE opened = OpenThread(SYNCHRONIZE, FALSE, id);
    EXPECT_NE(opened, nullptr);

    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(opened, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // stays signalled
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    // h is still open here, so it is the ending of the thread, not the closing of its handles,
    // that makes the id unusable.
    EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, id), nullptr);  // ended threads cannot be opened
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(GetExitCodeThread(h, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(go);
}

// Each thread is joined before the next starts, which is when a recycled id would show up as a
// duplicate and leave the set too small.
TEST(Threads, EveryThreadGetsAnIdThatIsNeverReused) {
    const DWORD mine = GetCurrentThreadId();
    std::set<DWORD> ids{mine};
    for (int i = 0; i < 3; ++i) {
        DWORD id = 0;
        JoinLayerThread(StartLayerThread([] { return DWORD{0}; }, &id));
        ids.insert(id);
        DWORD foreign = 0;
        std::thread([&] { foreign = GetCurrentThreadId(); }).join();
        ids.insert(foreign);
    }
    // This thread plus three rounds of one layer thread and one std::thread: 1 + 3 * 2 = 7.
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
}

TEST(Threads, PriorityIsRecordedAndReadBack) {
    testsupport::UseManualClock();
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> readInside{-1};
    HANDLE h = StartLayerThread([&] {
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
        readInside = GetThreadPriority(GetCurrentThread());
        WaitForSingleObject(go, INFINITE);
        return DWORD{0};
    });
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    EXPECT_EQ(readInside.load(), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_TIME_CRITICAL);
    // The worker is parked on go, so this changes the priority of another thread from outside,
    // over the value it gave itself.
    EXPECT_TRUE(SetThreadPriority(h, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_LOWEST);
    SetEvent(go);
    JoinLayerThread(h);

    std::thread([] {  // threads the layer did not make keep theirs too
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    }).join();
    EXPECT_FALSE(SetThreadPriority((HANDLE)0x12345, THREAD_PRIORITY_NORMAL));
    CloseHandle(go);
}

// A settle right after CreateThread must not pass before the new thread ran
// up to its first wait.
TEST(Threads, SettleRightAfterCreateThreadWaitsForTheNewThread) {
    testsupport::UseManualClock();
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    // Repeated because a settle that passes too early would depend on thread scheduling and might
    // not show in a single try.
    for (int i = 0; i < 20; ++i) {
        // The worker holds a reference to this round's flag and writes it only before its wait, so
        // the settle must succeed before the flag goes out of scope.
        std::atomic<bool> ran{false};
        threads.push_back(StartLayerThread([&ran, go] {
            ran = true;
            WaitForSingleObject(go, INFINITE);
            return DWORD{0};
        }));
        ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
        ASSERT_TRUE(ran.load()) << "settled before thread " << i << " ran";
    }
    SetEvent(go);
    for (HANDLE h : threads) JoinLayerThread(h);
    CloseHandle(go);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    // Asks from a fresh thread, because the owner's own attempt would succeed through recursion. A
    // successful probe leaves again, so the section ends up as it was.
    auto otherCanEnter = [&] {
        BOOL entered = FALSE;
        std::thread([&] {
            entered = TryEnterCriticalSection(&cs);
            if (entered) LeaveCriticalSection(&cs);
        }).join();
        return entered != FALSE;
    };
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(otherCanEnter());  // entered twice, left once
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(otherCanEnter());
    DeleteCriticalSection(&cs);
}

TEST(CriticalSections, KeepACounterExactUnderContention) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // A plain long, guarded by nothing but the critical section. A lost update would leave it
    // below 4 * 20000 = 80000.
    long counter = 0;
    std::vector<HANDLE> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(StartLayerThread([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
            return DWORD{0};
        }));
    }
    for (HANDLE h : threads) JoinLayerThread(h);
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

// A thread blocked behind a holder that sleeps on the manual clock can do
// nothing until the clock moves: it counts as settled.
TEST(CriticalSections, AWaiterBehindASleepingHolderCountsAsSettled) {
    testsupport::UseManualClock(1000);
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> enteredAt{0};
    HANDLE holder = StartLayerThread([&] {
        EnterCriticalSection(&cs);
        // Signalled from inside the section, so the waiter cannot get in ahead of the holder.
        SetEvent(held);
        Sleep(100);
        LeaveCriticalSection(&cs);
        return DWORD{0};
    });
    HANDLE waiter = StartLayerThread([&] {
        WaitForSingleObject(held, INFINITE);
        EnterCriticalSection(&cs);
        enteredAt = GetTickCount();
        LeaveCriticalSection(&cs);
        return DWORD{0};
    });
    // The holder is in Sleep and the waiter is blocked on the section. Neither can move before the
    // clock does, so the settle has to pass.
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    EXPECT_EQ(enteredAt.load(), 0u);
    PlatformClock_Advance(100);
    JoinLayerThread(holder);
    JoinLayerThread(waiter);
    // The clock started at 1000 and the holder slept 100, so the waiter gets in at 1100.
    EXPECT_EQ(enteredAt.load(), 1100u);
    DeleteCriticalSection(&cs);
    CloseHandle(held);
}

TEST(Events, AutoResetReleasesOneWaiterManualResetAll) {
    testsupport::UseManualClock();
    struct Case {
        BOOL manual;
        int releasedBySet;
    } cases[] = {{FALSE, 1}, {TRUE, 3}};
    for (const Case& c : cases) {
        HANDLE ev = CreateEventW(nullptr, c.manual, FALSE, nullptr);
        std::atomic<int> released{0};
        std::vector<HANDLE> threads;
        for (int i = 0; i < 3; ++i)
            threads.push_back(StartLayerThread([&] {
                // The timeout counts manual time, so no waiter gives up before the test advances
                // the clock.
                if (WaitForSingleObject(ev, 10000) == WAIT_OBJECT_0) ++released;
                return DWORD{0};
            }));
        ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
        EXPECT_EQ(released.load(), 0);
        SetEvent(ev);
        ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
        EXPECT_EQ(released.load(), c.releasedBySet) << "manual " << c.manual;
        // With auto-reset the released waiter used up the signal, so this poll times out; a
        // manual-reset event stays signalled until ResetEvent.
        EXPECT_EQ(WaitForSingleObject(ev, 0), c.manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        ResetEvent(ev);
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
        // In the auto-reset case two of the three are still waiting. Their waits end in a timeout,
        // which does not add to released.
        PlatformClock_Advance(10000);  // the rest time out
        for (HANDLE h : threads) JoinLayerThread(h);
        EXPECT_EQ(released.load(), c.releasedBySet);
        CloseHandle(ev);
    }
    SetLastError(0);
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, L"named"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(SetEvent((HANDLE)0x12345));
}

}  // namespace
