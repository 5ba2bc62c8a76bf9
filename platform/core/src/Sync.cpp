// Threads, critical sections and events.
#include "core/Sync.h"

#include "ThreadQueues.h"
#include "core/internal/Kernel.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

using namespace plat;

namespace {

#define PSEUDO_CURRENT_THREAD ((HANDLE)(intptr_t)-2)

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(DWORD threadId) : id(threadId) {}
    bool IsSignaled() override { return ended; }
    bool IsWaitable() const override { return true; }

    const DWORD id;
    bool ended = false;             // under KernelMutex()
    DWORD exitCode = STILL_ACTIVE;  // under KernelMutex()
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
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
thread_local int t_foreignPriority = THREAD_PRIORITY_NORMAL;

DWORD NewThreadId() { return g_nextThreadId.fetch_add(1, std::memory_order_relaxed); }

void ThreadMain(std::shared_ptr<ThreadObject> self, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    t_threadId = self->id;
    t_self = self.get();
    KernelThreadStarted(true);
    DWORD code = start(parameter);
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

extern "C" BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread == PSEUDO_CURRENT_THREAD) {
        if (t_self)
            t_self->priority.store(priority, std::memory_order_relaxed);
        else
            t_foreignPriority = priority;
        return TRUE;
    }
    auto object = HandleGetAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->priority.store(priority, std::memory_order_relaxed);
    return TRUE;
}

extern "C" int GetThreadPriority(HANDLE thread) {
    if (thread == PSEUDO_CURRENT_THREAD)
        return t_self ? t_self->priority.load(std::memory_order_relaxed) : t_foreignPriority;
    auto object = HandleGetAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->priority.load(std::memory_order_relaxed);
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
