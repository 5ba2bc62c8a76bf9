// Thread priorities applied to the host scheduler where the process may
// (real time for the two highest, nice values), and only recorded where it
// may not (the test child gives the privileges up).
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Sync.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

extern char** environ;

using testsupport::JoinLayerThread;
using testsupport::StartLayerThread;

namespace {

int OwnNice() {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : -100;
}

struct Step {
    int priority;
    int realTime;  // round-robin priority where real time is permitted, else 0
    int niceStep;
};
const Step kSteps[] = {
    {THREAD_PRIORITY_LOWEST, 0, 10},      {THREAD_PRIORITY_IDLE, 0, 19},          {THREAD_PRIORITY_BELOW_NORMAL, 0, 5},
    {THREAD_PRIORITY_ABOVE_IDLE, 0, 15},  {THREAD_PRIORITY_NORMAL, 0, 0},         {THREAD_PRIORITY_ABOVE_NORMAL, 0, -5},
    {THREAD_PRIORITY_HIGHEST, 1, -10},    {THREAD_PRIORITY_TIME_CRITICAL, 2, -20}, {THREAD_PRIORITY_ABOVE_NORMAL, 0, -5},
    {THREAD_PRIORITY_TIME_CRITICAL, 2, -20}, {THREAD_PRIORITY_NORMAL, 0, 0},
};

// The calling thread's real-time priority (0 when it is an ordinary thread).
int OwnRealTime() {
    sched_param param{};
    if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_RR || sched_getparam(0, &param) != 0) return 0;
    return param.sched_priority;
}

TEST(ThreadPriorities, EachIsAppliedToTheHostSchedulerWhereTheProcessMayAndRecordedElsewhere) {
    const int normal = OwnNice();  // the test's own thread was never changed
    HANDLE h = StartLayerThread([normal] {
        EXPECT_EQ(OwnNice(), normal);
        for (const Step& s : kSteps) {
            SCOPED_TRACE(s.priority);
            const int before = OwnNice();
            EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), s.priority));
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), s.priority);
            const int wanted = std::clamp(normal + s.niceStep, -20, 19);
            if (!PlatformThread_PriorityApplied(GetCurrentThread())) {
                // Only a raise above what the thread has may be refused.
                EXPECT_LT(wanted, before);
                EXPECT_EQ(OwnNice(), before);
                EXPECT_EQ(OwnRealTime(), 0);
            } else if (OwnRealTime() != 0) {
                EXPECT_EQ(OwnRealTime(), s.realTime);
            } else {
                EXPECT_EQ(OwnNice(), wanted);
            }
        }
        EXPECT_EQ(OwnRealTime(), 0);  // normal again
        return DWORD{0};
    });
    JoinLayerThread(h);
}

TEST(ThreadPriorities, SetThroughAHandleBeforeAndWhileTheThreadRunsAndNewThreadsStartAtNormal) {
    const int normal = OwnNice();
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> seen{-100}, childSeen{-100};
    HANDLE h = StartLayerThread([&] {
        WaitForSingleObject(go, INFINITE);
        seen = OwnNice();
        // A thread made by a raised or lowered thread starts at normal.
        HANDLE child = StartLayerThread([&] {
            childSeen = OwnNice();
            return DWORD{0};
        });
        JoinLayerThread(child);
        return DWORD{0};
    });
    EXPECT_TRUE(SetThreadPriority(h, THREAD_PRIORITY_BELOW_NORMAL));  // lowering is always permitted
    SetEvent(go);
    JoinLayerThread(h);
    EXPECT_EQ(seen.load(), std::min(normal + 5, 19));
    // From a lowered creator, normal is a raise: applied where permitted.
    EXPECT_TRUE(childSeen.load() == normal || childSeen.load() == std::min(normal + 5, 19)) << childSeen.load();

    // Nor does a thread made by a real-time one run in real time.
    std::atomic<bool> childOrdinary{false};
    h = StartLayerThread([&] {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        HANDLE child = StartLayerThread([&] {
            childOrdinary = OwnRealTime() == 0;
            childSeen = OwnNice();
            return DWORD{0};
        });
        JoinLayerThread(child);
        return DWORD{0};
    });
    JoinLayerThread(h);
    EXPECT_TRUE(childOrdinary.load());
    EXPECT_EQ(childSeen.load(), normal);

    // A thread that has ended keeps what was set, applied to nothing.
    HANDLE ended = StartLayerThread([] { return DWORD{0}; });
    WaitForSingleObject(ended, INFINITE);
    EXPECT_TRUE(SetThreadPriority(ended, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(ended), THREAD_PRIORITY_LOWEST);
    EXPECT_FALSE(PlatformThread_PriorityApplied(ended));
    CloseHandle(ended);
    EXPECT_FALSE(PlatformThread_PriorityApplied((HANDLE)0x12345));

    std::thread([normal] {  // threads the layer did not make
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
        EXPECT_TRUE(PlatformThread_PriorityApplied(GetCurrentThread()));
        EXPECT_EQ(OwnNice(), std::min(normal + 10, 19));
    }).join();
    std::thread([normal] {  // a library's thread: applied, not recorded
        EXPECT_TRUE(PlatformThread_ApplyPriority(THREAD_PRIORITY_BELOW_NORMAL));
        EXPECT_EQ(OwnNice(), std::min(normal + 5, 19));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
        EXPECT_FALSE(PlatformThread_ApplyPriority(42));
    })
        .join();
    EXPECT_EQ(OwnNice(), normal);
    CloseHandle(go);
}

TEST(ThreadPriorities, WithoutThePrivilegeToRaiseThemRaisesAreRecordedOnly) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = VELMORA_TEST_CHILD;
    char mode[] = "priority";
    char* argv[] = {program, mode, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, (size_t)n);
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said, "recorded only\n");
}

}  // namespace
