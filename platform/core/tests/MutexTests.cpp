/*
 * Checks the layer's mutexes, unnamed ones first and then named ones, for ownership counted per
 * thread, time-outs, last-error values and handles that share one object. The blocking tests
 * follow one pattern: a LayerThread starts a wait, PlatformClock_Settle lets it get there, and the
 * main thread then releases the mutex, advances the clock or kills the outside holder. The named
 * tests work in a temporary device root and also look at the host lock file, because an flock on
 * it is what carries ownership between processes.
 */
#include "ForeignLock.h"
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Handles.h"
#include "core/Mutex.h"
#include "core/Time.h"
#include "core/internal/NamedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::LayerThread;

// The thread is joined before the result is returned, so a mutex won here belongs to a thread that
// has already ended, and no later call can release it. With the default of 0 ms it is a probe that
// does not block.
DWORD WaitOnOtherThread(HANDLE h, DWORD ms = 0) {
    DWORD result = 0;
    std::thread([&] { result = WaitForSingleObject(h, ms); }).join();
    return result;
}

// The last error is kept per thread, so it has to be read inside the thread that made the failing
// call; the caller's own GetLastError would not show it.
BOOL ReleaseOnOtherThread(HANDLE h, DWORD& error) {
    BOOL ok = FALSE;
    std::thread([&] {
        ok = ReleaseMutex(h);
        error = GetLastError();
    }).join();
    return ok;
}

// True when some open file description holds an exclusive flock on the file.
bool LockFileHeld(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // An flock belongs to the open file description, so this fresh open conflicts even with a lock
    // held by the same process. If the probe gets the lock itself, the close below drops it again.
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

// Creating with TRUE counts as the first acquisition and the two waits make three. Two releases
// leave one, the third frees the mutex and the fourth must fail.
TEST(Mutex, RecursiveForItsOwnerAndReleasedOnlyByIt) {
    HANDLE h = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // owned three times now

    DWORD error = 0;
    EXPECT_EQ(WaitOnOtherThread(h), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseOnOtherThread(h, error));
    EXPECT_EQ(error, (DWORD)ERROR_NOT_OWNER);

    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(WaitOnOtherThread(h), (DWORD)WAIT_TIMEOUT);  // still owned once
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);

    EXPECT_EQ(WaitOnOtherThread(h), WAIT_OBJECT_0);  // that thread ends owning it
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Mutex, ReleaseHandsItToABlockedWaiter) {
    HANDLE h = CreateMutexW(nullptr, TRUE, nullptr);
    // A value that no wait returns, so finding it unchanged later shows that the waiter is still
    // blocked.
    std::atomic<DWORD> result{0xDEAD};
    LayerThread waiter([&] {
        result = WaitForSingleObject(h, INFINITE);
        ReleaseMutex(h);
    });
    // Without settling, the next check could pass merely because the waiter had not started yet.
    ASSERT_TRUE(PlatformClock_Settle(5000));
    EXPECT_EQ(result.load(), 0xDEADu);
    ASSERT_TRUE(ReleaseMutex(h));
    waiter.Join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    // Succeeds only because the waiter released the mutex before it ended.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST(Mutex, WaitTimesOutOnTheLayersClock) {
    testsupport::UseManualClock(1000);
    HANDLE h = CreateMutexW(nullptr, TRUE, nullptr);
    std::atomic<DWORD> result{0xDEAD};
    std::atomic<DWORD> tick{0};
    LayerThread waiter([&] {
        result = WaitForSingleObject(h, 2000);
        tick = GetTickCount();
    });
    // The wait must have begun before the clock moves. A wait begun after the advance would count
    // its 2000 ms from the later time, and the final step of 1 ms would not end it.
    ASSERT_TRUE(PlatformClock_Settle(5000));
    PlatformClock_Advance(1999);
    ASSERT_TRUE(PlatformClock_Settle(5000));
    EXPECT_EQ(result.load(), 0xDEADu);
    PlatformClock_Advance(1);
    waiter.Join();
    EXPECT_EQ(result.load(), (DWORD)WAIT_TIMEOUT);
    // The clock starts at 1000 and moves by 1999 and then 1, so the wait of 2000 ms ends exactly
    // at 3000, not at 2999.
    EXPECT_EQ(tick.load(), 3000u);
    CloseHandle(h);
}

TEST(NamedMutex, OneObjectPerNameInAProcess) {
    testsupport::TempDeviceRoot root;
    HANDLE a = CreateMutexW(nullptr, TRUE, L"Trace\\Lock");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    HANDLE b = CreateMutexW(nullptr, TRUE, L"Trace\\Lock");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_NE(a, b);

    // Names keep their case: another name is another mutex.
    HANDLE other = CreateMutexW(nullptr, FALSE, L"trace\\lock");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(WaitOnOtherThread(other), WAIT_OBJECT_0);

    EXPECT_EQ(WaitOnOtherThread(b), (DWORD)WAIT_TIMEOUT);  // owned through a
    EXPECT_TRUE(ReleaseMutex(b));  // the second create did not take it again
    // One release through b has already freed the shared object, so a has nothing left to release
    // although it was the handle that took ownership.
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_TRUE(CloseHandle(a));
    // Closing a leaves the object alive through b. The thread that wins it here never releases it,
    // so the create below gets a free mutex only if closing b really destroyed the old object.
    EXPECT_EQ(WaitOnOtherThread(b), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(b));

    HANDLE again = CreateMutexW(nullptr, FALSE, L"Trace\\Lock");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);  // the last handle took the object with it
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
    CloseHandle(again);
    CloseHandle(other);
}

TEST(NamedMutex, HoldsItsLockFileWhileOwnedInThisProcess) {
    testsupport::TempDeviceRoot root;
    HANDLE h = CreateMutexW(nullptr, FALSE, L"LOG_MUTEX");
    std::string path = plat::NamedMutexLockPath(L"LOG_MUTEX");
    // Creating the mutex without owning it must not lock the file; the first acquisition does, and
    // the release that brings the count back to zero unlocks it.
    EXPECT_FALSE(LockFileHeld(path));
    ASSERT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(LockFileHeld(path));
    ASSERT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ReleaseMutex(h));
    EXPECT_TRUE(LockFileHeld(path));  // still owned once
    ASSERT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(LockFileHeld(path));
    CloseHandle(h);
}

TEST(NamedMutex, AnotherProcessExcludesUntilItDies) {
    testsupport::TempDeviceRoot root;
    testsupport::UseManualClock();
    testsupport::ForeignLockHolder holder(plat::NamedMutexLockPath(L"LOG_MUTEX"));
    ASSERT_TRUE(holder.Holding());

    HANDLE h = CreateMutexW(nullptr, TRUE, L"LOG_MUTEX");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);  // it exists in the other process
    // Asking for initial ownership does not block or fail the create while another process holds
    // the lock; the caller simply gets a handle to a mutex it does not own.
    EXPECT_FALSE(ReleaseMutex(h));

    std::atomic<DWORD> result{0xDEAD};
    LayerThread waiter([&] { result = WaitForSingleObject(h, 2000); });
    ASSERT_TRUE(PlatformClock_Settle(5000));
    EXPECT_EQ(result.load(), 0xDEADu);
    PlatformClock_Advance(2000);
    waiter.Join();
    EXPECT_EQ(result.load(), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(h));

    holder.Kill();
    // The kernel drops an flock when its holder dies. Nothing advances the manual clock during
    // this wait, so it has to end by finding the lock free.
    EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
}

TEST(NamedMutex, ForeignReleaseWakesAWaiterWithoutTheClockMoving) {
    testsupport::TempDeviceRoot root;
    testsupport::UseManualClock();
    // Held by pointer so that the holder can be destroyed in the middle of the test.
    auto holder = std::make_unique<testsupport::ForeignLockHolder>(plat::NamedMutexLockPath(L"M"));
    ASSERT_TRUE(holder->Holding());
    HANDLE h = CreateMutexW(nullptr, FALSE, L"M");
    std::atomic<DWORD> result{0xDEAD};
    LayerThread waiter([&] {
        result = WaitForSingleObject(h, INFINITE);
        ReleaseMutex(h);
    });
    ASSERT_TRUE(PlatformClock_Settle(5000));
    holder.reset();  // killed: the waiter's polling sees the lock free
    waiter.Join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST(NamedMutex, LockFileNamesStayInTheLocksFolder) {
    testsupport::TempDeviceRoot root;
    const std::string dir = PlatformSystemPath("locks") + "/";
    std::wstring longName(300, L'x');
    std::wstring longName2 = longName + L"y";
    // Covers parent folders, both kinds of slash, characters outside ASCII and two names of 300
    // and 301 characters that differ only at the end, which plain truncation would map to one
    // file.
    const std::wstring names[] = {L"..", L"../../etc/passwd", L"..\\..\\x", L"a/b", L".", L"\u00fcber\u4e2d", longName,
                                  longName2};
    std::set<std::string> seen;
    for (const std::wstring& name : names) {
        std::string path = plat::NamedMutexLockPath(name);
        // Must stop the test on failure, since substr below throws when the path is shorter than
        // the folder.
        ASSERT_EQ(path.compare(0, dir.size(), dir), 0) << path;
        std::string file = path.substr(dir.size());
        EXPECT_EQ(file.find('/'), std::string::npos) << file;
        EXPECT_NE(file, "..");
        // 255 bytes is the usual limit for one file name on Linux.
        EXPECT_LE(file.size(), 255u);
        EXPECT_TRUE(seen.insert(file).second) << file;
    }
    EXPECT_NE(plat::NamedMutexLockPath(L"Name"), plat::NamedMutexLockPath(L"name"));

    HANDLE h = CreateMutexW(nullptr, TRUE, L"../../escape");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(root.HostFileExists("escape"));
    EXPECT_TRUE(LockFileHeld(plat::NamedMutexLockPath(L"../../escape")));
    ReleaseMutex(h);
    CloseHandle(h);
}

}  // namespace
