// The layer's kernel: one lock over every waitable state, the one clock, the
// handle table and the accounting that lets tests settle.
//
// Every state a wait can depend on (events, thread ends, message queues,
// timers) changes under KernelMutex() and is followed by KernelNotify(). A
// waiter calls KernelWait with a predicate and a deadline on the layer's clock.
// A single lock makes waits on several objects and message queues simple and
// free of lost wake-ups. A wait may name a key (the queue or object it is
// about) so that notifies about other keys leave it asleep: with a dozen idle
// workers, a post then wakes one thread instead of all of them.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

constexpr uint64_t kNoDeadline = UINT64_MAX;

// ---- clock ----
// Milliseconds on the layer's monotonic clock (manual in tests).
uint64_t ClockNowMs();
bool ClockIsManual();
// UTC now, milliseconds since 1970-01-01.
int64_t WallNowMs();
// Deadline for a time-out given in ms (INFINITE gives kNoDeadline).
uint64_t DeadlineAfter(DWORD milliseconds);

// ---- kernel lock and waits ----
std::mutex& KernelMutex();
// Wakes every waiter to re-check its predicate. KernelNotify takes the lock;
// KernelNotifyLocked is for callers that hold it.
void KernelNotify();
void KernelNotifyLocked();
// Wakes only the waiters that waited with this key, and those without a key.
// For states that only such waiters read (a message queue, one object).
void KernelNotifyKeyLocked(const void* key);
// Waits with `lock` held on KernelMutex() until pred() holds (true) or the
// clock reaches `deadline` (false). realPollMs > 0 re-checks the predicate at
// least that often in real time, for states that change outside the layer
// (a lock held by another process, a child process ending). key: when not
// null, only KernelNotify/KernelNotifyLocked and KernelNotifyKeyLocked with
// the same key wake the waiter, so pred() must read only states whose changes
// are announced that way (and the clock).
bool KernelWait(std::unique_lock<std::mutex>& lock, uint64_t deadline, const std::function<bool()>& pred,
                uint32_t realPollMs = 0, const void* key = nullptr);

// Threads started through the layer count for PlatformClock_Settle from the
// moment their creator asks for them, so that a settle right after the
// creating call cannot pass before the new thread has run: the creator calls
// KernelThreadAnnounce before it spawns the thread (and
// KernelThreadAnnounceCancelled when the spawn fails), the new thread calls
// KernelThreadStarted(true) first thing. A thread that nobody announced calls
// KernelThreadStarted() itself. Every counted thread calls KernelThreadEnded
// last.
void KernelThreadAnnounce();
void KernelThreadAnnounceCancelled();
void KernelThreadStarted(bool announced = false);
void KernelThreadEnded();

// ---- kernel objects and handles ----
class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Called with KernelMutex() held.
    virtual bool IsSignaled() { return false; }
    // Called with KernelMutex() held when a wait is satisfied by this object
    // (auto-reset events reset, mutexes are taken).
    virtual void Acquire() {}
    virtual bool IsWaitable() const { return false; }
    // > 0 when the signal can change outside the layer: waits poll that often.
    virtual uint32_t RealPollMs() const { return 0; }
    // Called once when the handle is closed (before the table lets go of it).
    virtual void OnClose() {}
};

HANDLE HandleInsert(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> HandleGet(HANDLE handle);
template <class T>
std::shared_ptr<T> HandleGetAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(HandleGet(handle));
}
// Removes the handle; false when it was not in the table.
bool HandleRemove(HANDLE handle);

// WaitForMultipleObjects with one condition more: `more` (read under
// KernelMutex(), announced by a notify or by the clock reaching `moreDue()`)
// ends the wait with WAIT_OBJECT_0 + count when no object is ready first.
// MsgWaitForMultipleObjects waits so for its thread's queue.
DWORD KernelWaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                             const std::function<bool()>& more, const std::function<uint64_t()>& moreDue);

}  // namespace plat
