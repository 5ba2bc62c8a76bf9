// Threads, critical sections and events.
#include "core/Sync.h"

#include "ThreadQueues.h"
#include "core/internal/Kernel.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

using namespace plat;

namespace {

#define PSEUDO_CURRENT_THREAD ((HANDLE)(intptr_t)-2)

// A thread's priority as the layer keeps it: the value set, and whether
// the host scheduler runs the thread at the matching nice value.
struct PriorityRecord {
    int priority = THREAD_PRIORITY_NORMAL;
    bool applied = true;
};

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(DWORD threadId) : id(threadId) {}
    bool IsSignaled() override { return ended; }
    bool IsWaitable() const override { return true; }

    const DWORD id;
    bool ended = false;             // under KernelMutex()
    DWORD exitCode = STILL_ACTIVE;  // under KernelMutex()
    std::mutex priorityMutex;
    PriorityRecord priority;  // under priorityMutex
    pid_t kernelTid = 0;      // under priorityMutex; 0 before the thread runs and after it ended
};

class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool initial) : manual(manualReset), signaled(initial) {}
    bool IsSignaled() override { return signaled; }
    void Acquire() override {
        if (!manual) signaled = false;
    }
    bool IsWaitable() const override { return true; }

    const bool manual;
    bool signaled;  // under KernelMutex()
};

// Running threads made by CreateThread, by id (under KernelMutex()).
std::unordered_map<DWORD, std::shared_ptr<ThreadObject>>& RunningThreads() {
    static auto* threads = new std::unordered_map<DWORD, std::shared_ptr<ThreadObject>>;
    return *threads;
}

std::atomic<DWORD> g_nextThreadId{0x100};
thread_local DWORD t_threadId = 0;
thread_local ThreadObject* t_self = nullptr;  // set on threads made by CreateThread
thread_local PriorityRecord t_foreignPriority;

DWORD NewThreadId() { return g_nextThreadId.fetch_add(1, std::memory_order_relaxed); }

// ---- priorities on the host scheduler ----
//
// The console's platform schedules by strict priority. Here the two highest
// priorities become real-time round-robin threads where the process may
// (CAP_SYS_NICE or RLIMIT_RTPRIO): only that wakes a thread at once on a
// loaded machine, nice values alone leave it milliseconds behind the
// machine's other work. The others, and the two highest where real time is
// not permitted, are nice values counted from the one the process started
// with (its "normal"). Raising a thread above that needs the privilege to
// (CAP_SYS_NICE, or RLIMIT_NICE); without it the priority is recorded as set
// but not applied. A thread of the layer starts at normal, whatever its
// creator runs at; one made otherwise (by a library) starts at its creator's.

struct HostPriority {
    int realTime;  // SCHED_RR priority, 0 for none
    int niceStep;
};
// Indexed by priority, THREAD_PRIORITY_TIME_CRITICAL (0) to THREAD_PRIORITY_IDLE (7).
constexpr HostPriority kHostPriorities[] = {{2, -20}, {1, -10}, {0, -5}, {0, 0}, {0, 5}, {0, 10}, {0, 15}, {0, 19}};

const int g_normalNice = [] {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}();

pid_t KernelTid() { return (pid_t)syscall(SYS_gettid); }

bool KnownPriority(int priority) {
    return priority >= THREAD_PRIORITY_TIME_CRITICAL && priority <= THREAD_PRIORITY_IDLE;
}

bool SetNice(pid_t tid, int nice) {
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, (id_t)tid);
    if (errno == 0 && now == nice) return true;
    return setpriority(PRIO_PROCESS, (id_t)tid, nice) == 0;
}

// True when the kernel thread `tid` runs at the priority after this.
bool ApplyPriority(pid_t tid, int priority) {
    if (!KnownPriority(priority)) return false;
    const HostPriority& host = kHostPriorities[priority];
    sched_param param{};
    if (host.realTime) {
        param.sched_priority = host.realTime;
        // Threads a library makes from it (a decoder's workers) share it.
        if (sched_setscheduler(tid, SCHED_RR, &param) == 0) return true;
    } else if ((sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK) != SCHED_OTHER &&
               sched_setscheduler(tid, SCHED_OTHER, &param) != 0) {
        return false;
    }
    return SetNice(tid, std::clamp(g_normalNice + host.niceStep, -20, 19));
}

void ThreadMain(std::shared_ptr<ThreadObject> self, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    t_threadId = self->id;
    t_self = self.get();
    {
        std::lock_guard<std::mutex> lock(self->priorityMutex);
        self->kernelTid = KernelTid();
        self->priority.applied = ApplyPriority(self->kernelTid, self->priority.priority);
    }
    KernelThreadStarted(true);
    DWORD code = start(parameter);
    {
        // The kernel may give the id to another thread once this one ends.
        std::lock_guard<std::mutex> lock(self->priorityMutex);
        self->kernelTid = 0;
    }
    QueueEndCurrentThread();
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        self->exitCode = code;
        self->ended = true;
        RunningThreads().erase(self->id);
        KernelNotifyKeyLocked(self.get());
    }
    t_self = nullptr;
    KernelThreadEnded();
}

// ---- critical sections ----

bool TryTake(std::atomic_ref<DWORD>& owner, DWORD me) {
    DWORD expected = 0;
    return owner.compare_exchange_strong(expected, me, std::memory_order_seq_cst, std::memory_order_relaxed);
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Short holds (a few field copies) are the rule: spinning briefly saves the
// trip through the kernel's wait for most contended entries.
constexpr int kSpins = 100;

}  // namespace

extern "C" HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                               DWORD, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(NewThreadId());
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        RunningThreads()[object->id] = object;
    }
    QueueCreateFor(object->id);
    HANDLE handle = HandleInsert(object);
    // Written before the thread runs, so the thread itself may read it.
    if (threadId) *threadId = object->id;
    KernelThreadAnnounce();
    try {
        std::thread(ThreadMain, object, start, parameter).detach();
    } catch (...) {
        KernelThreadAnnounceCancelled();
        HandleRemove(handle);
        QueueDiscard(object->id);
        std::lock_guard<std::mutex> lock(KernelMutex());
        RunningThreads().erase(object->id);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

extern "C" HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
    std::shared_ptr<ThreadObject> object;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        auto it = RunningThreads().find(threadId);
        if (it != RunningThreads().end()) object = it->second;
    }
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return HandleInsert(object);
}

extern "C" BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = HandleGetAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(KernelMutex());
    *exitCode = object->ended ? object->exitCode : STILL_ACTIVE;
    return TRUE;
}

extern "C" DWORD GetCurrentThreadId() {
    if (!t_threadId) t_threadId = NewThreadId();
    return t_threadId;
}

extern "C" HANDLE GetCurrentThread() { return PSEUDO_CURRENT_THREAD; }

namespace {
// Calls fn(record, kernel thread id) under the record's lock, for the calling
// thread or the thread behind a handle; the id is 0 before that thread runs
// and after it ended. False (ERROR_INVALID_HANDLE) for a handle that is no thread.
template <class F>
bool WithPriority(HANDLE thread, F&& fn) {
    if (thread == PSEUDO_CURRENT_THREAD && !t_self) {
        fn(t_foreignPriority, KernelTid());
        return true;
    }
    std::shared_ptr<ThreadObject> object;
    ThreadObject* target = t_self;
    if (thread != PSEUDO_CURRENT_THREAD) {
        object = HandleGetAs<ThreadObject>(thread);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        target = object.get();
    }
    std::lock_guard<std::mutex> lock(target->priorityMutex);
    fn(target->priority, target->kernelTid);
    return true;
}
}  // namespace

extern "C" BOOL SetThreadPriority(HANDLE thread, int priority) {
    // Before the thread runs, ThreadMain applies it; after it ended, nothing does.
    return WithPriority(thread, [priority](PriorityRecord& record, pid_t tid) {
               record = PriorityRecord{priority, tid != 0 && ApplyPriority(tid, priority)};
           })
               ? TRUE
               : FALSE;
}

extern "C" BOOL PlatformThread_ApplyPriority(int priority) {
    return ApplyPriority(KernelTid(), priority) ? TRUE : FALSE;
}

extern "C" int GetThreadPriority(HANDLE thread) {
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    WithPriority(thread, [&](PriorityRecord& record, pid_t) { priority = record.priority; });
    return priority;
}

extern "C" BOOL PlatformThread_PriorityApplied(HANDLE thread) {
    bool applied = false;
    WithPriority(thread, [&](PriorityRecord& record, pid_t) { applied = record.applied; });
    return applied ? TRUE : FALSE;
}

// ---- critical sections ----
//
// The owner word is taken with a compare-and-swap; a thread that finds it held
// spins briefly, then waits in the kernel's one wait so that a thread blocked
// behind a holder that sleeps on the manual clock counts as settled. The
// waiter count is raised before the waiter's first try, and the leaver reads
// it after freeing the owner word (both sequentially consistent), so either
// the waiter's try succeeds or the leaver wakes it.

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    cs->OwningThread = 0;
    cs->RecursionCount = 0;
    cs->Waiters = 0;
    cs->Reserved = 0;
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSection(cs); }

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    DWORD me = GetCurrentThreadId();
    std::atomic_ref<DWORD> owner(cs->OwningThread);
    if (owner.load(std::memory_order_relaxed) == me) {
        ++cs->RecursionCount;
        return;
    }
    for (int i = 0; i < kSpins; ++i) {
        if (owner.load(std::memory_order_relaxed) == 0 && TryTake(owner, me)) {
            cs->RecursionCount = 1;
            return;
        }
        CpuRelax();
    }
    std::atomic_ref<LONG> waiters(cs->Waiters);
    std::unique_lock<std::mutex> lock(KernelMutex());
    waiters.fetch_add(1, std::memory_order_seq_cst);
    KernelWait(lock, kNoDeadline, [&] { return TryTake(owner, me); }, 0, cs);
    waiters.fetch_sub(1, std::memory_order_relaxed);
    cs->RecursionCount = 1;
}

extern "C" BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    DWORD me = GetCurrentThreadId();
    std::atomic_ref<DWORD> owner(cs->OwningThread);
    if (owner.load(std::memory_order_relaxed) == me) {
        ++cs->RecursionCount;
        return TRUE;
    }
    if (!TryTake(owner, me)) return FALSE;
    cs->RecursionCount = 1;
    return TRUE;
}

extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    std::atomic_ref<DWORD> owner(cs->OwningThread);
    if (owner.load(std::memory_order_relaxed) != GetCurrentThreadId()) return;  // not the holder
    if (--cs->RecursionCount > 0) return;
    owner.store(0, std::memory_order_seq_cst);
    if (std::atomic_ref<LONG>(cs->Waiters).load(std::memory_order_seq_cst) > 0) {
        std::lock_guard<std::mutex> lock(KernelMutex());
        KernelNotifyKeyLocked(cs);
    }
}

// ---- events ----

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleInsert(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

namespace {
BOOL SetEventState(HANDLE event, bool signaled) {
    auto object = HandleGetAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(KernelMutex());
    object->signaled = signaled;
    if (signaled) KernelNotifyKeyLocked(object.get());
    return TRUE;
}
}  // namespace

extern "C" BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
extern "C" BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }
