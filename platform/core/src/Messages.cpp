// Message queues, timers and windows as message targets.
//
// All of it lives under the kernel lock: a post, a timer, a window going or a
// thread ending is one state change under KernelMutex() followed by a notify,
// and a reader waits in KernelWait on "something for me now". WM_TIMER and
// WM_PAINT are never stored: a reader makes them when nothing earlier waits,
// which is what keeps them last and at most one per timer.
#include "core/Messages.h"

#include "ThreadQueues.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "core/internal/Kernel.h"
#include "core/internal/WindowClasses.h"
#include "core/internal/WindowRecords.h"

#include <atomic>
#include <cwctype>
#include <deque>
#include <map>
#include <unistd.h>
#include <unordered_map>

namespace plat {
namespace {

// A message one thread sent to a window of another; the sender waits for done.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const void* replyKey;  // the sender's queue: its wait's key
    // Stays 0 when the window is gone, or its queue ends, before a procedure could answer.
    LRESULT result = 0;
    // The sender's wait tests this flag. HandleSentLocked sets it after the procedure returned,
    // CancelSentLocked when no answer will come.
    bool done = false;
};

// A repeating timer, found again by its pair of hwnd and id. The due time is worked out from start
// rather than from the last delivery, so late reads do not make the timer drift.
struct Timer {
    HWND hwnd;  // NULL for a thread timer
    UINT_PTR id;
    TIMERPROC proc;
    uint64_t start;   // clock ms when set
    uint64_t period;  // ms
    uint64_t due;     // the next expiry: start + n * period
};

// A posted message. A touch is posted unaimed, with its screen point in
// msg.pt: its window is chosen when a reader of the queue reaches it.
struct Posted {
    MSG msg;
    // Only PostPointerLocked stores false. Once AimPointerLocked has chosen a window this stays
    // true, so a touch handed to another queue is not aimed a second time.
    bool aimed = true;
};

// One thread's messages, read and changed under KernelMutex(). Its address also serves as the wait
// key: the owner sleeps in KernelWait with it, and whoever changes the queue notifies that key.
struct Queue {
    DWORD threadId = 0;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<Posted> posted;
    // A flag instead of a stored message: PickLocked makes the WM_QUIT from it once no posted
    // message matches, so posts made after PostQuitMessage are still read first.
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    uint64_t timersVersion = 0;  // bumped on every SetTimer, so waiters re-read their deadline
};

struct State {
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    std::map<uintptr_t, std::shared_ptr<WindowRecord>> windows;  // by handle value, so oldest first
    std::unordered_map<std::wstring, std::shared_ptr<WindowClassRecord>> classes;  // by lower-case name
    uintptr_t nextWindow = 0x20010;  // never reused; apart from kernel handle values
    UINT_PTR nextThreadTimerId = 0x7F01;
    ATOM nextAtom = 0xC000;
};

// Under KernelMutex(). Never destroyed: threads may end after static destructors ran.
State& S() {
    static State* state = new State;
    return *state;
}

// Null until SetWindowSystemHooks runs. Callers test both the table and the single hook, so
// messages also work with no window system or with one that fills in only some hooks.
std::atomic<const WindowSystemHooks*> g_hooks{nullptr};
const WindowSystemHooks* Hooks() { return g_hooks.load(std::memory_order_acquire); }

std::shared_ptr<Queue> EndQueue(DWORD threadId);

// The calling thread's queue. Threads not made by CreateThread get theirs on
// first use here and lose it when the thread ends.
struct QueueHolder {
    std::shared_ptr<Queue> queue;
    // Does nothing after QueueEndCurrentThread, which empties the holder first.
    ~QueueHolder() {
        if (queue) EndQueue(queue->threadId);
    }
};
thread_local QueueHolder t_holder;

// Adopts the queue QueueCreateFor made for this thread, or makes one. The holder shares ownership,
// so the reference stays good for the thread while the lock is released, even if the map entry is
// erased.
Queue& CurrentQueueLocked() {
    if (!t_holder.queue) {
        DWORD me = GetCurrentThreadId();
        auto& slot = S().queues[me];
        if (!slot) {
            slot = std::make_shared<Queue>();
            slot->threadId = me;
        }
        t_holder.queue = slot;
    }
    return *t_holder.queue;
}

// Null for a thread that has no queue yet or has ended. The pointer may be used only while the
// lock is held, since the owner thread can end and free the queue afterwards.
Queue* QueueOfLocked(DWORD threadId) {
    auto it = S().queues.find(threadId);
    return it == S().queues.end() ? nullptr : it->second.get();
}

std::wstring Lower(LPCWSTR text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = (wchar_t)std::towlower((wint_t)c);
    return out;
}

// The HWND value -1 asks for messages without a window, such as those of PostThreadMessageW.
bool IsThreadFilter(HWND filter) { return filter == (HWND)(intptr_t)-1; }

struct Filter {
    HWND hwnd;
    UINT min;
    UINT max;

    // Both bounds 0 means no limit; otherwise both ends are included. With min 5 and max 7 the
    // messages 5, 6 and 7 pass.
    bool Takes(UINT message) const { return (min == 0 && max == 0) || (message >= min && message <= max); }
    // A window filter matches that window alone and not its children; a null filter matches
    // messages with and without a window.
    bool TakesWindow(HWND target) const {
        if (!hwnd) return true;
        return IsThreadFilter(hwnd) ? target == nullptr : target == hwnd;
    }
};

// Under KernelMutex(): gives a touch the window that takes it now, after
// everything posted before it was handled. False when the touch leaves this
// queue: no window takes it, or the window's thread is another, whose queue
// gets it.
bool AimPointerLocked(Queue& q, Posted& p) {
    const WindowSystemHooks* hooks = Hooks();
    POINT client{};
    if (!hooks || !hooks->pointerTarget || !hooks->pointerTarget(p.msg.pt, &p.msg.hwnd, &client)) return false;
    // Until now lParam was 0; the reader gets the point in the client coordinates of the chosen
    // window, while msg.pt keeps the screen point.
    p.msg.lParam = MAKELPARAM(client.x, client.y);
    p.aimed = true;
    const WindowRecord* w = WindowFindLocked(p.msg.hwnd);
    if (w && w->thread == q.threadId) return true;
    // The copy goes to the end of the other thread's queue, already aimed. It cannot be the queue
    // being scanned, so the iterator held by PickLocked stays valid.
    if (Queue* other = w ? QueueOfLocked(w->thread) : nullptr) {
        other->posted.push_back(p);
        KernelNotifyKeyLocked(other);
    }
    return false;
}

// Under KernelMutex(): the message a reader with `filter` gets next, without
// handling sent messages. remove: take it out (a timer moves to its next
// expiry).
bool PickLocked(Queue& q, const Filter& filter, bool remove, MSG* msg) {
    // The order of the steps is the priority: posted messages, then quit, then paint, then timers.
    // Each later source is asked only when the earlier ones have nothing for this filter.
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        // Aiming waits until the message range matches, because the target is needed before the
        // window filter can be tested. This happens on a peek too: a touch may be aimed, moved or
        // dropped without being read.
        if (!it->aimed && filter.Takes(it->msg.message) && !AimPointerLocked(q, *it)) {
            it = q.posted.erase(it);
            continue;
        }
        const MSG& m = it->msg;
        // A WM_QUIT that was posted as an ordinary message passes whatever the filter says, like
        // the one made from the quit flag below.
        if (m.message == WM_QUIT || (filter.TakesWindow(m.hwnd) && filter.Takes(m.message))) {
            *msg = m;
            // The message was copied out first, as m refers into the element erased here.
            if (remove) q.posted.erase(it);
            return true;
        }
        ++it;
    }
    if (q.quit) {
        *msg = MSG{nullptr, WM_QUIT, (WPARAM)(intptr_t)q.quitCode, 0, GetTickCount(), {0, 0}};
        // One PostQuitMessage gives one WM_QUIT to a removing reader; a peek leaves the flag set.
        if (remove) q.quit = false;
        return true;
    }
    const WindowSystemHooks* hooks = Hooks();
    // A paint belongs to a window, so a reader of thread messages is not offered one. Nothing is
    // taken out here even with remove: paintPending decides at the next read whether a paint is
    // still due.
    if (hooks && hooks->paintPending && filter.Takes(WM_PAINT) && !IsThreadFilter(filter.hwnd)) {
        MSG paint{};
        if (hooks->paintPending(q.threadId, filter.hwnd, &paint)) {
            paint.message = WM_PAINT;
            paint.time = GetTickCount();
            *msg = paint;
            return true;
        }
    }
    if (!filter.Takes(WM_TIMER)) return false;
    uint64_t now = ClockNowMs();
    Timer* next = nullptr;
    // Of the expired timers the one with the earliest expiry goes first, so a short timer cannot
    // starve a longer one. On a tie the timer that stands first in the list wins.
    for (Timer& t : q.timers)
        if (t.due <= now && filter.TakesWindow(t.hwnd) && (!next || t.due < next->due)) next = &t;
    if (!next) return false;
    *msg = MSG{next->hwnd, WM_TIMER, next->id, (LPARAM)next->proc, (DWORD)now, {0, 0}};
    // Moves to the first expiry after now and skips the missed ones. With start 1000, period 100
    // and now 1350, 350 / 100 + 1 is 4, so due becomes 1400 and the expiries at 1100, 1200 and
    // 1300 yield one message. The division relies on SetTimer keeping the period above 0.
    if (remove) next->due = next->start + ((now - next->start) / next->period + 1) * next->period;
    return true;
}

// The time at which a waiting reader must look again, since no notify announces an expiry. It may
// lie in the past when a timer is already due, and is kNoDeadline when no timer fits the filter.
uint64_t NextDueLocked(const Queue& q, const Filter& filter) {
    uint64_t next = kNoDeadline;
    if (!filter.Takes(WM_TIMER)) return next;
    for (const Timer& t : q.timers)
        if (filter.TakesWindow(t.hwnd) && t.due < next) next = t.due;
    return next;
}

// Under KernelMutex() (held by `lock`): handles the oldest message sent to
// this thread, with the lock released around the window procedure.
bool HandleSentLocked(std::unique_lock<std::mutex>& lock, Queue& q) {
    if (q.sent.empty()) return false;
    // Taken out before the lock is released, so that a nested read inside the procedure does not
    // handle the same message twice.
    std::shared_ptr<SentMessage> m = std::move(q.sent.front());
    q.sent.pop_front();
    WindowRecord* w = WindowFindLocked(m->hwnd);
    // Copied while the lock is held: the record may be gone once it is released. A window that no
    // longer exists gives a null procedure and the answer 0.
    WNDPROC proc = w ? w->proc : nullptr;
    // The kernel mutex is not recursive, and the procedure may post, send or destroy windows, all
    // of which take it.
    lock.unlock();
    LRESULT result = proc ? proc(m->hwnd, m->message, m->wParam, m->lParam) : 0;
    lock.lock();
    m->result = result;
    m->done = true;
    // The key is only compared, not followed, so it does no harm if the sender's queue has ended.
    KernelNotifyKeyLocked(m->replyKey);
    // True tells the caller to look at everything again: the queue may have changed while the lock
    // was released.
    return true;
}

// Under KernelMutex(): answers every sender waiting on `hwnd` (or, with NULL,
// on anything in the queue) with 0.
void CancelSentLocked(Queue& q, HWND hwnd) {
    // Marks the senders done but wakes no one; both callers follow with KernelNotifyLocked. The
    // sender holds its own reference, so erasing the entry here does not free the result it is
    // about to read.
    for (auto it = q.sent.begin(); it != q.sent.end();) {
        if (!hwnd || (*it)->hwnd == hwnd) {
            (*it)->result = 0;
            (*it)->done = true;
            it = q.sent.erase(it);
        } else {
            ++it;
        }
    }
}

// Under KernelMutex(): the handle becomes invalid, its timers go and its
// senders get 0.
void UnlinkWindowLocked(const WindowRecord& w) {
    // Drops the map's reference to the record, so the caller must hold one of its own for w to
    // stay valid through the rest. Posted messages for the window stay queued, and
    // DispatchMessageW later finds no window for them.
    S().windows.erase((uintptr_t)w.hwnd);
    if (Queue* q = QueueOfLocked(w.thread)) {
        std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == w.hwnd; });
        CancelSentLocked(*q, w.hwnd);
    }
    // Wakes every waiter, since the cancelled senders each wait on the key of their own queue.
    KernelNotifyLocked();
}

// A window whose owner thread ended (or a child of another thread's window
// that is being destroyed): no messages, only the window system hears of it.
void DropWindowSilently(const std::shared_ptr<WindowRecord>& w) {
    const WindowSystemHooks* hooks = Hooks();
    // Runs without the lock and before the unlink, so the handle can still be looked up during the
    // hook.
    if (hooks && hooks->destroyed) hooks->destroyed(*w);
    std::lock_guard<std::mutex> lock(KernelMutex());
    UnlinkWindowLocked(*w);
}

// Ends a thread's message life in two steps: the queue leaves the map under the lock, so later
// posts and sends no longer find it, then the thread's windows are dropped one by one. A second
// call for the same thread finds nothing and returns null.
std::shared_ptr<Queue> EndQueue(DWORD threadId) {
    std::shared_ptr<Queue> q;
    std::vector<std::shared_ptr<WindowRecord>> orphans;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        auto it = S().queues.find(threadId);
        if (it == S().queues.end()) return nullptr;
        q = std::move(it->second);
        S().queues.erase(it);
        // Threads blocked in SendMessageW to this one get 0 here; without it they would wait
        // forever, as that wait has no deadline.
        CancelSentLocked(*q, nullptr);
        q->posted.clear();
        q->timers.clear();
        // Only collected here: DropWindowSilently takes the lock itself and erases from the map
        // this loop walks.
        for (auto& [value, w] : S().windows)
            if (w->thread == threadId) orphans.push_back(w);
        KernelNotifyLocked();
    }
    for (auto& w : orphans) DropWindowSilently(w);
    return q;
}

// Reads the procedure under the lock, because SetWindowLongPtrW may replace it, and calls it
// without. The caller must not hold the lock and must keep the record alive.
LRESULT CallProc(const WindowRecord& w, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        proc = w.proc;
    }
    return proc ? proc(w.hwnd, message, wParam, lParam) : 0;
}

bool ValidFilterLocked(HWND hwnd) { return !hwnd || IsThreadFilter(hwnd) || WindowFindLocked(hwnd); }

}  // namespace

// ---- between threads and queues ----

void QueueCreateFor(DWORD threadId) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    auto q = std::make_shared<Queue>();
    q->threadId = threadId;
    // From here on PostThreadMessageW reaches the thread even before it has made a queue call
    // itself; CurrentQueueLocked then picks up this queue with whatever was posted.
    S().queues[threadId] = std::move(q);
}

void QueueDiscard(DWORD threadId) { EndQueue(threadId); }

void QueueEndCurrentThread() {
    EndQueue(GetCurrentThreadId());
    // Leaves the holder's destructor nothing to end. A queue call made by this thread after this
    // point would make a new queue.
    t_holder.queue.reset();
}

// ---- window records ----

std::shared_ptr<WindowRecord> WindowFind(HWND hwnd) {
    // Returns a shared reference that stays valid after the lock is released, unlike the bare
    // pointer of WindowFindLocked.
    std::lock_guard<std::mutex> lock(KernelMutex());
    auto it = S().windows.find((uintptr_t)hwnd);
    return it == S().windows.end() ? nullptr : it->second;
}

WindowRecord* WindowFindLocked(HWND hwnd) {
    auto it = S().windows.find((uintptr_t)hwnd);
    return it == S().windows.end() ? nullptr : it->second.get();
}

// Direct children only, oldest first. Handles are returned instead of records, so a caller that
// releases the lock has to look each one up again.
std::vector<HWND> WindowChildrenLocked(HWND parent) {
    std::vector<HWND> children;
    for (auto& [value, w] : S().windows)
        if (w->parent == parent) children.push_back(w->hwnd);
    return children;
}

// Stores the pointer and not a copy, so the table must live as long as it is set. The release
// pairs with the acquire in Hooks(), which makes a filled-in table visible to other threads.
void SetWindowSystemHooks(const WindowSystemHooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

void WindowSystemWakeThreadLocked(DWORD threadId) {
    // Adds no message: the woken reader runs PickLocked again, which asks the hooks afresh. A
    // thread without a queue is ignored.
    if (Queue* q = QueueOfLocked(threadId)) KernelNotifyKeyLocked(q);
}

BOOL PostPointerLocked(DWORD threadId, UINT message, WPARAM keys, POINT screen) {
    Queue* q = QueueOfLocked(threadId);
    if (!q) return FALSE;
    // No window and lParam 0 for now; the false leaves both for AimPointerLocked to fill in.
    q->posted.push_back({MSG{nullptr, message, keys, 0, GetTickCount(), screen}, false});
    KernelNotifyKeyLocked(q);
    return TRUE;
}

}  // namespace plat

using namespace plat;

// ---- queues ----

extern "C" BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Filter filter{hwnd, filterMin, filterMax};
    std::unique_lock<std::mutex> lock(KernelMutex());
    if (!ValidFilterLocked(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The reference outlives the moments below when the lock is released, since the thread's
    // holder owns the queue too.
    Queue& q = CurrentQueueLocked();
    MSG peek;
    bool idled = false;
    for (;;) {
        // Sent messages go before anything posted and are handled right here, not returned. The
        // loop starts over after each, as its procedure may have posted, quit or sent.
        if (HandleSentLocked(lock, q)) continue;
        if (PickLocked(q, filter, true, msg)) return msg->message == WM_QUIT ? FALSE : TRUE;
        // The idle hook runs at most once per call and only when there is nothing to read. It runs
        // unlocked, hence the fresh look before sleeping.
        if (!idled) {
            idled = true;
            const WindowSystemHooks* hooks = Hooks();
            if (hooks && hooks->idle) {
                lock.unlock();
                hooks->idle();
                lock.lock();
                continue;  // something may have come meanwhile
            }
        }
        // The deadline is computed once, before the wait. If the reader sleeps until 5000 and
        // another thread sets a timer due at 1200, the changed version ends the wait and the loop
        // computes the earlier deadline.
        uint64_t version = q.timersVersion;
        // The result is not needed: whether a message came or a timer's time was reached, the loop
        // looks again. The predicate only peeks, so the message is still there to be taken out
        // above.
        KernelWait(
            lock, NextDueLocked(q, filter),
            [&] { return !q.sent.empty() || q.timersVersion != version || PickLocked(q, filter, false, &peek); }, 0,
            &q);
    }
}

extern "C" BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Filter filter{hwnd, filterMin, filterMax};
    std::unique_lock<std::mutex> lock(KernelMutex());
    if (!ValidFilterLocked(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Queue& q = CurrentQueueLocked();
    // Handles everything sent so far, so polling with this call also answers senders blocked on
    // the thread.
    while (HandleSentLocked(lock, q)) {
    }
    return PickLocked(q, filter, (removeFlags & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

extern "C" DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                           DWORD wakeMask) {
    // Waiting for all objects is refused. The mask is only tested for 0: any other value wakes for
    // every kind of message.
    if (waitAll || wakeMask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const Filter every{nullptr, 0, 0};
    MSG peek;
    {
        // About to wait with nothing to read: the thread's idle point, as in
        // GetMessageW.
        std::unique_lock<std::mutex> lock(KernelMutex());
        Queue& q = CurrentQueueLocked();
        while (HandleSentLocked(lock, q)) {
        }
        const WindowSystemHooks* hooks = Hooks();
        if (!PickLocked(q, every, false, &peek) && hooks && hooks->idle) {
            lock.unlock();
            hooks->idle();
        }
    }
    // Returns WAIT_OBJECT_0 + count when the thread has something to read, so with 2 handles the
    // result is WAIT_OBJECT_0 + 2. Signaled objects are checked first and win.
    return KernelWaitForObjectsOr(
        count, handles, waitAll, milliseconds,
        [&] {
            Queue& q = CurrentQueueLocked();
            // A sent message only ends the wait; its procedure runs when the caller next reads its
            // queue.
            return !q.sent.empty() || PickLocked(q, every, false, &peek);
        },
        [&] { return NextDueLocked(CurrentQueueLocked(), every); });
}

extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    // The calling thread gets a queue made on the spot; another thread must already have one.
    Queue* q = threadId == GetCurrentThreadId() ? &CurrentQueueLocked() : QueueOfLocked(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    q->posted.push_back({MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}}});
    KernelNotifyKeyLocked(q);
    return TRUE;
}

extern "C" void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    Queue& q = CurrentQueueLocked();
    // A second call before the quit is read only replaces the exit code.
    q.quit = true;
    q.quitCode = exitCode;
    KernelNotifyKeyLocked(&q);
}

// Does no translation: no character messages are made from key messages.
extern "C" BOOL TranslateMessage(const MSG*) { return FALSE; }

extern "C" LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only the procedure of a live timer of this thread is called: lParam
        // of a posted message is not trusted as a code address.
        TIMERPROC proc = nullptr;
        {
            std::lock_guard<std::mutex> lock(KernelMutex());
            for (const Timer& t : CurrentQueueLocked().timers)
                if (t.hwnd == msg->hwnd && t.id == msg->wParam && (LPARAM)t.proc == msg->lParam) proc = t.proc;
        }
        // Called without the lock, so the procedure may set or kill timers, its own included. A
        // timer killed since the message was read is not found above, and its message is dropped.
        if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    std::shared_ptr<WindowRecord> w = WindowFind(msg->hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        // When the hook returns true the paint is done; otherwise WM_PAINT goes to the window
        // procedure like other messages.
        const WindowSystemHooks* hooks = Hooks();
        if (hooks && hooks->paint && hooks->paint(msg->hwnd)) return 0;
    }
    return CallProc(*w, msg->message, msg->wParam, msg->lParam);
}

// ---- timers ----

extern "C" UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerProc) {
    if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
    std::lock_guard<std::mutex> lock(KernelMutex());
    Queue* q;
    if (hwnd) {
        WindowRecord* w = WindowFindLocked(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The timer goes into the queue of the window's thread, which may not be the calling one,
        // because that thread reads the WM_TIMER.
        q = QueueOfLocked(w->thread);
        if (!q) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return 0;
        }
    } else {
        q = &CurrentQueueLocked();
    }
    uint64_t now = ClockNowMs();
    Timer* timer = nullptr;
    // An existing timer with the same window and id is set anew instead of doubled. A thread timer
    // with id 0 skips the search and so is a new one each time.
    if (hwnd || idEvent)
        for (Timer& t : q->timers)
            if (t.hwnd == hwnd && t.id == idEvent) timer = &t;
    if (!timer) {
        // A new thread timer gets an id of the system's choosing, even if the caller passed one
        // that matched nothing; only the returned id finds it again.
        q->timers.push_back(Timer{hwnd, hwnd ? idEvent : S().nextThreadTimerId++, nullptr, 0, 0, 0});
        timer = &q->timers.back();
    }
    timer->proc = timerProc;
    // Setting a timer again restarts its period from now.
    timer->start = now;
    timer->period = elapse;
    timer->due = now + elapse;
    ++q->timersVersion;
    KernelNotifyKeyLocked(q);
    // 0 would mean failure, so a window timer with id 0 reports 1. It is still stored, delivered
    // and killed under id 0.
    if (hwnd) return idEvent ? idEvent : 1;
    return timer->id;
}

extern "C" BOOL KillTimer(HWND hwnd, UINT_PTR idEvent) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    Queue* q = nullptr;
    if (hwnd) {
        if (WindowRecord* w = WindowFindLocked(hwnd)) q = QueueOfLocked(w->thread);
    } else {
        q = &CurrentQueueLocked();
    }
    // No notify is needed: a reader sleeping towards the removed timer wakes at the old time,
    // finds nothing and computes a new deadline.
    if (q && std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idEvent; }) > 0)
        return TRUE;
    SetLastError(hwnd && !WindowFindLocked(hwnd) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
}

// ---- windows as message targets ----

extern "C" ATOM RegisterClassW(const WNDCLASSW* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc || !*wndClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto record = std::make_shared<WindowClassRecord>();
    record->name = wndClass->lpszClassName;
    if (wndClass->lpszMenuName) record->menuName = wndClass->lpszMenuName;
    record->wc = *wndClass;
    // The copied structure still points at the caller's strings; it is turned to the record's own
    // copies, so the caller may free its buffers after this call.
    record->wc.lpszClassName = record->name.c_str();
    record->wc.lpszMenuName = wndClass->lpszMenuName ? record->menuName.c_str() : nullptr;
    std::lock_guard<std::mutex> lock(KernelMutex());
    // emplace leaves an existing class of the same name, in any case of letters, untouched.
    auto [it, added] = S().classes.emplace(Lower(wndClass->lpszClassName), record);
    if (!added) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return S().nextAtom++;
}

namespace plat {

bool ForgetWindowClass(LPCWSTR name) {
    if (!name) return false;
    std::lock_guard<std::mutex> lock(KernelMutex());
    // Windows already made keep working: each took its procedure from the class when it was
    // created.
    return S().classes.erase(Lower(name)) > 0;
}

}  // namespace plat

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto w = std::make_shared<WindowRecord>();
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        auto cls = className ? S().classes.find(Lower(className)) : S().classes.end();
        if (cls == S().classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        w->messageOnly = parent == HWND_MESSAGE;
        if (parent && !w->messageOnly && !WindowFindLocked(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Makes sure the creating thread has a queue, as posts, sends and timers for the window
        // look it up by thread.
        CurrentQueueLocked();
        w->hwnd = (HWND)S().nextWindow;
        S().nextWindow += 4;
        w->thread = GetCurrentThreadId();
        w->wndClass = cls->second;
        w->instance = instance;
        // The menu argument doubles as the window's id, which GWL_ID reads back.
        w->id = (UINT_PTR)menu;
        w->proc = cls->second->wc.lpfnWndProc;
        w->parent = w->messageOnly ? nullptr : parent;
        w->style = style;
        w->exStyle = exStyle;
        // The handle is valid from here on, before WM_CREATE, so the hook and the procedure can
        // already use it.
        S().windows[(uintptr_t)w->hwnd] = w;
    }
    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, (LONG)style, windowName, className, exStyle};
    const WindowSystemHooks* hooks = Hooks();
    // A refusing hook undoes the creation without any message, since the procedure has not heard
    // of the window yet.
    if (hooks && hooks->created && !hooks->created(*w, create)) {
        std::lock_guard<std::mutex> lock(KernelMutex());
        UnlinkWindowLocked(*w);
        return nullptr;
    }
    if (CallProc(*w, WM_CREATE, 0, (LPARAM)&create) == -1) {
        // The procedure has seen WM_CREATE, so it gets the full destroy sequence. The error is set
        // afterwards because calls made during the destruction may set another.
        DestroyWindow(w->hwnd);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    return w->hwnd;
}

extern "C" BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<WindowRecord> w;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        auto it = S().windows.find((uintptr_t)hwnd);
        if (it == S().windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w = it->second;
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying) return TRUE;  // DestroyWindow from inside its own WM_DESTROY
        w->destroying = true;
    }
    CallProc(*w, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        // Listed only after WM_DESTROY returned, so children that the procedure made or destroyed
        // there are counted correctly.
        children = WindowChildrenLocked(hwnd);
    }
    for (HWND child : children) {
        // Looked up again because destroying an earlier child runs procedures that may have
        // destroyed this one too.
        std::shared_ptr<WindowRecord> c = WindowFind(child);
        if (!c) continue;
        if (c->thread == w->thread)
            DestroyWindow(child);
        else
            DropWindowSilently(c);
    }
    // Comes after the children are gone, with the handle still valid; only the unlink at the end
    // makes it invalid.
    CallProc(*w, WM_NCDESTROY, 0, 0);
    const WindowSystemHooks* hooks = Hooks();
    if (hooks && hooks->destroyed) hooks->destroyed(*w);
    std::lock_guard<std::mutex> lock(KernelMutex());
    UnlinkWindowLocked(*w);
    return TRUE;
}

extern "C" BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    return WindowFindLocked(hwnd) ? TRUE : FALSE;
}

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowSystemHooks* hooks = Hooks();
    LRESULT result = 0;
    // The hook may decline by returning false; the default answer is then 0.
    if (hooks && hooks->defWindowProc && hooks->defWindowProc(hwnd, message, wParam, lParam, &result)) return result;
    return 0;
}

extern "C" DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowRecord* w = WindowFindLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = (DWORD)getpid();
    return w->thread;
}

namespace {

// Reads or (with `value`) writes one window datum; returns the old value.
LONG_PTR WindowDatum(HWND hwnd, int index, bool pointerSized, const LONG_PTR* value) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowRecord* w = WindowFindLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Clears the error, so a caller that gets 0 can tell an old value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    LONG_PTR old;
    switch (index) {
    case GWLP_USERDATA:
        old = w->userData;
        if (value) w->userData = *value;
        return old;
    case GWL_ID:
        if (value) break;  // fixed at creation
        return (LONG_PTR)w->id;
    case GWLP_WNDPROC:
        // The procedure can be reached only through the LongPtr pair, so its address is not cut
        // down to a LONG.
        if (!pointerSized) break;
        old = (LONG_PTR)w->proc;
        if (value) w->proc = (WNDPROC)*value;
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

}  // namespace

extern "C" LONG GetWindowLongW(HWND hwnd, int index) { return (LONG)WindowDatum(hwnd, index, false, nullptr); }

extern "C" LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    // Widened with its sign, so -1 is stored as -1.
    LONG_PTR v = value;
    return (LONG)WindowDatum(hwnd, index, false, &v);
}

extern "C" LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return WindowDatum(hwnd, index, true, nullptr); }

extern "C" LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return WindowDatum(hwnd, index, true, &value);
}

namespace {

// A window of another process of the device, through the window system.
BOOL PostToForeignWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowSystemHooks* hooks = Hooks();
    if (hooks && hooks->postForeign && hooks->postForeign(hwnd, message, wParam, lParam)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

}  // namespace

extern "C" BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::unique_lock<std::mutex> lock(KernelMutex());
    if (hwnd == HWND_BROADCAST) {
        // Every top-level window of the process; windows of ended threads are skipped.
        for (auto& [value, w] : S().windows) {
            // Children and message-only windows get no broadcast.
            if (w->parent || w->messageOnly) continue;
            if (Queue* q = QueueOfLocked(w->thread)) {
                q->posted.push_back({MSG{w->hwnd, message, wParam, lParam, GetTickCount(), {0, 0}}});
                KernelNotifyKeyLocked(q);
            }
        }
        return TRUE;
    }
    Queue* q;
    if (!hwnd) {
        q = &CurrentQueueLocked();
    } else {
        WindowRecord* w = WindowFindLocked(hwnd);
        if (!w) {
            // The window is not one of this process; the hook is called without the kernel lock.
            lock.unlock();
            return PostToForeignWindow(hwnd, message, wParam, lParam);
        }
        q = QueueOfLocked(w->thread);
        if (!q) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
    }
    q->posted.push_back({MSG{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}}});
    KernelNotifyKeyLocked(q);
    return TRUE;
}

extern "C" LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::unique_lock<std::mutex> lock(KernelMutex());
    WindowRecord* w = WindowFindLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A send within one thread is a plain call: it goes past the queue and overtakes everything
    // posted or sent before it.
    if (w->thread == GetCurrentThreadId()) {
        WNDPROC proc = w->proc;
        lock.unlock();
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    }
    Queue* target = QueueOfLocked(w->thread);
    if (!target) return 0;
    Queue& own = CurrentQueueLocked();
    // Shared by sender and receiver, so the result survives whichever lets go first. The key is
    // the sender's own queue, on which it sleeps below.
    auto m = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam, &own});
    target->sent.push_back(m);
    KernelNotifyKeyLocked(target);
    for (;;) {
        if (m->done) return m->result;
        // While waiting, the sender still handles what is sent to it; otherwise two threads
        // sending to each other would block forever. Posted messages stay queued.
        if (HandleSentLocked(lock, own)) continue;
        KernelWait(lock, kNoDeadline, [&] { return m->done || !own.sent.empty(); }, 0, &own);
    }
}
