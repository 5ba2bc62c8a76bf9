// The kernel lock, the clock, the handle table and test settling.
#include "core/internal/Kernel.h"

#include "core/Handles.h"
#include "core/TestClock.h"
#include "core/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <thread>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct Clock {
    std::atomic<bool> manual{false};
    std::atomic<uint64_t> manualMs{0};  // manual: clock ms
    std::atomic<int64_t> manualWallBaseMs{0};  // manual: wall ms at manualMs == manualTickBase
    std::atomic<uint64_t> manualTickBase{0};
    SteadyClock::time_point realStart = SteadyClock::now();
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

// One record per thread blocked in KernelWait, on that thread's stack. Each
// waiter sleeps on a condition variable of its own, so that a notify about
// one queue or object wakes the threads waiting on it and not every thread of
// the process. `dirty` is set by every notify that concerns the waiter and
// cleared when it finds its predicate false again: a registered waiter that
// is not dirty has nothing to do until something changes, which is what
// settling asks for.
struct Waiter {
    std::condition_variable cv;
    const void* key = nullptr;
    bool registered = false;
    bool dirty = false;
    Waiter* prev = nullptr;
    Waiter* next = nullptr;
};

struct KernelState {
    std::mutex mutex;
    Waiter* first = nullptr;  // every thread in KernelWait
    int liveThreads = 0;
    std::condition_variable settleCv;
    int settlers = 0;
};

KernelState& K() {
    static KernelState* k = new KernelState;  // never destroyed: threads may outlive statics
    return *k;
}

thread_local bool t_registered = false;

void ListAdd(Waiter* w) {
    KernelState& k = K();
    w->prev = nullptr;
    w->next = k.first;
    if (k.first) k.first->prev = w;
    k.first = w;
}

void ListRemove(Waiter* w) {
    KernelState& k = K();
    if (w->prev)
        w->prev->next = w->next;
    else
        k.first = w->next;
    if (w->next) w->next->prev = w->prev;
}

bool SettledLocked() {
    KernelState& k = K();
    int settled = 0;
    for (Waiter* w = k.first; w; w = w->next)
        if (w->registered && !w->dirty) ++settled;
    return settled >= k.liveThreads;
}

void WakeSettlers() {
    if (K().settlers > 0) K().settleCv.notify_all();
}

// Under the kernel mutex. all: every waiter; else the waiters on `key` and
// those without a key.
void WakeLocked(bool all, const void* key) {
    for (Waiter* w = K().first; w; w = w->next) {
        if (all || !w->key || w->key == key) {
            w->dirty = true;
            w->cv.notify_one();
        }
    }
}

}  // namespace

// ---- clock ----

uint64_t ClockNowMs() {
    Clock& c = TheClock();
    if (c.manual.load(std::memory_order_acquire)) return c.manualMs.load(std::memory_order_acquire);
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - c.realStart).count();
}

bool ClockIsManual() { return TheClock().manual.load(std::memory_order_acquire); }

int64_t WallNowMs() {
    Clock& c = TheClock();
    if (c.manual.load(std::memory_order_acquire))
        return c.manualWallBaseMs.load() + (int64_t)(c.manualMs.load() - c.manualTickBase.load());
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

uint64_t DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) return kNoDeadline;
    return ClockNowMs() + milliseconds;
}

// ---- kernel lock and waits ----

std::mutex& KernelMutex() { return K().mutex; }

void KernelNotify() {
    std::lock_guard<std::mutex> lock(K().mutex);
    WakeLocked(true, nullptr);
}

void KernelNotifyLocked() { WakeLocked(true, nullptr); }

void KernelNotifyKeyLocked(const void* key) { WakeLocked(false, key); }

bool KernelWait(std::unique_lock<std::mutex>& lock, uint64_t deadline, const std::function<bool()>& pred,
                uint32_t realPollMs, const void* key) {
    Clock& c = TheClock();
    Waiter self;
    self.key = key;
    self.registered = t_registered;
    bool listed = false;
    auto unlist = [&] {
        if (listed) ListRemove(&self);
    };
    for (;;) {
        if (pred()) {
            unlist();
            return true;
        }
        uint64_t now = ClockNowMs();
        if (deadline != kNoDeadline && now >= deadline) {
            unlist();
            return false;
        }
        self.dirty = false;
        if (!listed) {
            ListAdd(&self);
            listed = true;
        }
        if (self.registered) WakeSettlers();

        bool manual = c.manual.load(std::memory_order_acquire);
        if (!manual && deadline != kNoDeadline) {
            auto until = c.realStart + std::chrono::milliseconds(deadline);
            if (realPollMs) until = std::min(until, SteadyClock::now() + std::chrono::milliseconds(realPollMs));
            self.cv.wait_until(lock, until);
        } else if (realPollMs) {
            self.cv.wait_for(lock, std::chrono::milliseconds(realPollMs));
        } else {
            self.cv.wait(lock);
        }
    }
}

void KernelThreadAnnounce() {
    std::lock_guard<std::mutex> lock(K().mutex);
    ++K().liveThreads;
}

void KernelThreadAnnounceCancelled() {
    std::lock_guard<std::mutex> lock(K().mutex);
    --K().liveThreads;
    WakeSettlers();
}

void KernelThreadStarted(bool announced) {
    t_registered = true;
    if (announced) return;
    std::lock_guard<std::mutex> lock(K().mutex);
    ++K().liveThreads;
}

void KernelThreadEnded() {
    t_registered = false;
    std::lock_guard<std::mutex> lock(K().mutex);
    --K().liveThreads;
    WakeSettlers();
}

// ---- handle table ----

namespace {
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x1000;
};
HandleTable& Table() {
    static HandleTable* t = new HandleTable;
    return *t;
}
}  // namespace

HANDLE HandleInsert(std::shared_ptr<KernelObject> object) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    uintptr_t value = t.next;
    t.next += 4;  // values are never reused, so a stale handle fails cleanly
    t.objects.emplace(value, std::move(object));
    return (HANDLE)value;
}

std::shared_ptr<KernelObject> HandleGet(HANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find((uintptr_t)handle);
    if (it == t.objects.end()) return nullptr;
    return it->second;
}

bool HandleRemove(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.objects.find((uintptr_t)handle);
        if (it == t.objects.end()) return false;
        object = std::move(it->second);
        t.objects.erase(it);
    }
    object->OnClose();
    return true;
}

}  // namespace plat

using namespace plat;

// ---- handles and waits ----

namespace {
thread_local DWORD t_lastError = 0;
}

extern "C" DWORD GetLastError() { return t_lastError; }
extern "C" void SetLastError(DWORD error) { t_lastError = error; }

extern "C" BOOL CloseHandle(HANDLE handle) {
    if (!HandleRemove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace plat {

DWORD KernelWaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                             const std::function<bool()>& more, const std::function<uint64_t()>& moreDue) {
    if ((count == 0 && !more) || count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    uint32_t poll = 0;
    for (DWORD i = 0; i < count; ++i) {
        auto object = HandleGet(handles[i]);
        if (!object || !object->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        uint32_t p = object->RealPollMs();
        if (p && (!poll || p < poll)) poll = p;
        objects.push_back(std::move(object));
    }
    const uint64_t deadline = DeadlineAfter(milliseconds);
    DWORD result = WAIT_TIMEOUT;
    std::unique_lock<std::mutex> lock(KernelMutex());
    auto ready = [&] {
        if (count > 0 && waitAll) {
            bool all = true;
            for (auto& o : objects) all = all && o->IsSignaled();
            if (all) {
                for (auto& o : objects) o->Acquire();
                result = WAIT_OBJECT_0;
                return true;
            }
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaled()) {
                    objects[i]->Acquire();
                    result = WAIT_OBJECT_0 + i;
                    return true;
                }
            }
        }
        if (more && more()) {
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    // One object and nothing more: only notifies about it (or general ones)
    // can make it ready.
    const void* key = count == 1 && !more ? objects[0].get() : nullptr;
    for (;;) {
        // The condition may start to hold when the clock reaches its time,
        // which no notify announces: the wait ends there and looks again.
        const uint64_t due = moreDue ? std::min(deadline, moreDue()) : deadline;
        if (KernelWait(lock, due, ready, poll, key)) return result;
        if (due == deadline) return WAIT_TIMEOUT;
    }
}

}  // namespace plat

extern "C" DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return KernelWaitForObjectsOr(count, handles, waitAll, milliseconds, nullptr, nullptr);
}

extern "C" DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// ---- the manual clock ----

extern "C" void PlatformClock_UseManual(const SYSTEMTIME* utcStart, DWORD tickStart) {
    SYSTEMTIME start = {2026, 1, 4, 1, 12, 0, 0, 0};
    if (utcStart) start = *utcStart;
    FILETIME ft{};
    SystemTimeToFileTime(&start, &ft);
    uint64_t ticks100ns = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    int64_t wallMs = (int64_t)(ticks100ns / 10000) - 11644473600000LL;
    Clock& c = TheClock();
    std::lock_guard<std::mutex> lock(K().mutex);
    c.manualTickBase.store(tickStart);
    c.manualWallBaseMs.store(wallMs);
    c.manualMs.store(tickStart);
    c.manual.store(true, std::memory_order_release);
    WakeLocked(true, nullptr);
}

extern "C" BOOL PlatformClock_IsManual() { return ClockIsManual() ? TRUE : FALSE; }

extern "C" void PlatformClock_UseReal() {
    std::lock_guard<std::mutex> lock(K().mutex);
    TheClock().manual.store(false, std::memory_order_release);
    WakeLocked(true, nullptr);
}

extern "C" void PlatformClock_Advance(DWORD milliseconds) {
    Clock& c = TheClock();
    if (!c.manual.load()) return;
    std::lock_guard<std::mutex> lock(K().mutex);
    c.manualMs.fetch_add(milliseconds);
    WakeLocked(true, nullptr);
}

extern "C" BOOL PlatformClock_Settle(DWORD realTimeoutMs) {
    KernelState& k = K();
    std::unique_lock<std::mutex> lock(k.mutex);
    ++k.settlers;
    // Settled: every live layer thread is blocked in KernelWait and has found
    // its predicate false since the last notify that concerned it.
    bool ok = k.settleCv.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [] { return SettledLocked(); });
    --k.settlers;
    return ok ? TRUE : FALSE;
}

extern "C" void PlatformClock_AdvanceBy(DWORD milliseconds, DWORD step) {
    if (step == 0) step = milliseconds;
    PlatformClock_Settle(10000);
    while (milliseconds > 0) {
        DWORD s = std::min(step, milliseconds);
        PlatformClock_Advance(s);
        PlatformClock_Settle(10000);
        milliseconds -= s;
    }
}
