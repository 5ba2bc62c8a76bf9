/*
 * Tests windows as message targets: classes, creation, destruction, posted and sent messages, and
 * the hooks of a window system. A Recorder attached to a window notes the messages its procedure
 * receives and can supply the answers. Posted messages wait in the queue until the test dispatches
 * them, while sent ones run on the thread that owns the window, so several tests keep a second
 * thread pumping or blocked on an event. Settling the manual clock tells the test when those
 * threads have reached that point.
 */
#include "LayerThread.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "core/Handles.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "core/internal/WindowRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>

using testsupport::JoinLayerThread;
using testsupport::StartLayerThread;
using testwindows::Recorder;

namespace {

// Limit for each settle; the tests that assert the result need the other threads parked before
// they go on.
constexpr DWORD kSettleMs = 5000;

// Starts each test at tick 1000 and removes the window system hooks afterwards, so hooks set by
// one test do not see the windows of the next.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseManualClock(1000); }
    void TearDown() override { plat::SetWindowSystemHooks(nullptr); }
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, ClassesAndCreation) {
    WNDCLASSW wc{};
    wc.lpszClassName = L"NoProc";
    // Cleared so that the error read below has to come from the refused registration: a class
    // without a procedure is not accepted.
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    static int run = 0;  // classes live as long as the process: a new name per run
    std::wstring name = L"Unique_Class" + std::to_wstring(++run);
    // The same name in upper case. It must count as already registered, and the lower-case form
    // must find the class when a window is created.
    std::wstring upper = L"UNIQUE_CLASS" + std::to_wstring(run);
    std::wstring lower = L"unique_class" + std::to_wstring(run);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClassW(&wc), 0);
    wc.lpszClassName = upper.c_str();
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);

    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
    // The class exists here, so the failure comes from the parent, which is not a window.
    EXPECT_EQ(CreateWindowExW(0, lower.c_str(), L"", 0, 0, 0, 0, 0, (HWND)0x4444, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);

    HWND w = CreateWindowExW(0, lower.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindow(w));
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, (DWORD)getpid());
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    // A handle whose window is gone is refused by the calls that follow, not taken for another
    // window's.
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), 0u);

    HWND next = CreateWindowExW(0, lower.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EXPECT_NE(next, w);  // handles are never reused
    DestroyWindow(next);
}

TEST_F(WindowTest, CreateParametersUserDataAndProcedure) {
    Recorder recorder;
    HWND w = testwindows::MakeTarget(&recorder);  // the recorder arrives in WM_CREATE's CREATESTRUCTW
    ASSERT_NE(w, nullptr);
    // Holds the recorder only if the creation parameter came through WM_CREATE to the window's
    // procedure.
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), (LONG_PTR)&recorder);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), (LONG)(LONG_PTR)&recorder);  // the low 32 bits

    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_CREATE, WM_USER}));

    // The call returns the procedure it replaces. The test keeps it to put it back after checking
    // that messages now bypass the recorder.
    LONG_PTR old = SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)PlainProc);
    EXPECT_EQ(old, (LONG_PTR)testwindows::RecordingProc);
    SendMessageW(w, WM_USER + 1, 0, 0);
    // Still only WM_CREATE and WM_USER: the message sent after the change went to PlainProc.
    EXPECT_EQ(recorder.Messages().size(), 2u);  // the new procedure got it
    SetWindowLongPtrW(w, GWLP_WNDPROC, old);

    SetLastError(0);
    // A procedure address does not fit into 32 bits, so the index is refused instead of returning
    // half a pointer.
    EXPECT_EQ(GetWindowLongW(w, GWLP_WNDPROC), 0);  // no 32-bit form
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtrW(w, -999), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    DestroyWindow(w);
}

TEST_F(WindowTest, PostedMessagesReachTheProcedureThroughDispatch) {
    Recorder recorder;
    // Answers only the message under test with a sum and gives 0 to the others, including
    // WM_CREATE, where -1 would refuse the window.
    recorder.onMessage = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_USER + 3 ? (LRESULT)(wParam + lParam) : 0;
    };
    HWND w = testwindows::MakeTarget(&recorder);
    EXPECT_TRUE(PostMessageW(w, WM_USER + 3, 20, 22));
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_CREATE}));  // not before dispatch
    // Dispatch returns the procedure's own result, here 20 + 22.
    EXPECT_EQ(DispatchMessageW(&msg), 42);
    EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_CREATE, WM_USER + 3}));
    DestroyWindow(w);
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    // msg still names the destroyed window, so dispatching it again finds no procedure to call.
    EXPECT_EQ(DispatchMessageW(&msg), 0);  // the window has gone
}

// WM_DESTROY goes to the parent first, then each child is destroyed, then
// WM_NCDESTROY; the handles and the timers go.
TEST_F(WindowTest, DestroyingAWindowTakesItsChildrenAndTimers) {
    Recorder parentRec, childRec;
    HWND parent = testwindows::MakeTarget(&parentRec, nullptr);
    HWND child = testwindows::MakeTarget(&childRec, parent);
    ASSERT_NE(child, nullptr);
    std::vector<std::pair<HWND, UINT>> order;
    // Both windows write into one list, which makes the order between parent and child visible.
    auto note = [&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_DESTROY || m == WM_NCDESTROY) order.emplace_back(h, m);
        return 0;
    };
    parentRec.onMessage = note;
    childRec.onMessage = note;
    SetTimer(parent, 1, 100, nullptr);

    std::atomic<BOOL> fromOtherThread{TRUE};
    // Only the thread that owns a window may destroy it; this attempt must fail and leave the
    // parent in place.
    std::thread([&] { fromOtherThread = DestroyWindow(parent); }).join();
    EXPECT_FALSE(fromOtherThread.load());
    EXPECT_TRUE(IsWindow(parent));

    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(child));
    // Nobody killed the timer, so a failure here shows that it went with its window.
    EXPECT_FALSE(KillTimer(parent, 1));
    // Two full periods pass, and the queue must still be empty: no WM_TIMER for the window that
    // has gone.
    PlatformClock_Advance(200);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CreationFailsWhenWmCreateAnswersMinusOne) {
    // Static because the window procedure below is a lambda without captures. It is cleared since
    // a repeated run would find the old entries.
    static std::vector<UINT> seen;
    seen.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(message);
        return message == WM_CREATE ? -1 : 0;
    };
    wc.lpszClassName = L"Refuses";
    RegisterClassW(&wc);
    EXPECT_EQ(CreateWindowExW(0, L"Refuses", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr), nullptr);
    // The window exists by the time WM_CREATE is refused, so it is taken down with the usual
    // destroy messages before the call returns null.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

// A window on its own thread, pumping until WM_QUIT; destroyed on that thread.
struct PumpingWindow {
    Recorder recorder;
    std::atomic<HWND> hwnd{nullptr};
    DWORD threadId = 0;
    HANDLE thread = nullptr;

    // Returns only once the new thread has published its window, so callers can use hwnd straight
    // away.
    void Start() {
        thread = StartLayerThread(
            [this] {
                hwnd = testwindows::MakeTarget(&recorder);
                testwindows::Pump();
                DestroyWindow(hwnd);
                return DWORD{0};
            },
            &threadId);
        while (!hwnd) PlatformClock_Settle(kSettleMs);
    }
    // WM_QUIT ends the pump, after which the thread destroys its window and returns. It has to run
    // before this object goes, because the thread uses its members.
    void Stop() {
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        JoinLayerThread(thread);
    }
};

TEST_F(WindowTest, SendMessageRunsTheProcedureOnTheWindowsThread) {
    PumpingWindow target;
    target.recorder.onMessage = [](HWND, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return (LRESULT)(wParam + lParam);
    };
    target.Start();
    EXPECT_EQ(SendMessageW(target.hwnd, WM_USER, 40, 2), 42);
    auto seen = target.recorder.All();
    // WM_CREATE comes first, so the sent message is the second entry, seen[1].
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].thread, target.threadId);

    // On the window's own thread it is a plain call: the queue is not involved.
    Recorder local;
    HWND mine = testwindows::MakeTarget(&local);
    local.onMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; };
    EXPECT_EQ(SendMessageW(mine, WM_USER, 0, 0), 7);
    MSG msg;
    // Nothing may be left in the queue, as the call above went straight to the procedure.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(mine);
    target.Stop();
}

// Each thread sends to the other's window at the same moment: each handles
// the other's message while it waits for its own answer.
TEST_F(WindowTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Side {
        Recorder recorder;
        std::atomic<HWND> hwnd{nullptr};
        std::atomic<LRESULT> answer{0};
        DWORD threadId = 0;
        HANDLE thread = nullptr;
    } a, b;
    a.recorder.onMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; };
    b.recorder.onMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 2; };
    // Builds the body for one side. The returned lambda copies the pointers, so it stays valid
    // after run has returned.
    auto run = [go](Side* self, Side* other) {
        return [=] {
            // Published before waiting on go. The settle before SetEvent makes sure both windows
            // exist when either side reads the other's handle.
            self->hwnd = testwindows::MakeTarget(&self->recorder);
            WaitForSingleObject(go, INFINITE);
            self->answer = SendMessageW(other->hwnd, WM_USER, 0, 0);
            // Keeps handling messages after its own answer has come, so the window is still there
            // if the other side's message arrives late.
            testwindows::Pump();
            DestroyWindow(self->hwnd);
            return DWORD{0};
        };
    };
    a.thread = StartLayerThread(run(&a, &b), &a.threadId);
    b.thread = StartLayerThread(run(&b, &a), &b.threadId);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    SetEvent(go);
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    // Each side gets the other's constant: a sends to b and receives 2, b receives 1.
    EXPECT_EQ(a.answer.load(), 2);
    EXPECT_EQ(b.answer.load(), 1);
    for (Side* s : {&a, &b}) {
        PostThreadMessageW(s->threadId, WM_QUIT, 0, 0);
        JoinLayerThread(s->thread);
    }
    CloseHandle(go);
}

// A sender waiting on a window gets 0 when the window is destroyed or its
// thread ends before handling the message; the procedure never sees it.
TEST_F(WindowTest, ASenderGetsZeroWhenTheWindowOrItsThreadGoes) {
    // The first round destroys the window on a thread that lives on for a moment; the second lets
    // the thread end with the window still there.
    for (bool threadEnds : {false, true}) {
        Recorder recorder;
        // 99 would come back if the procedure ran, so it cannot be confused with the expected 0 or
        // with the initial -1, which means no answer yet.
        recorder.onMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 99; };
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<HWND> window{nullptr};
        HANDLE owner = StartLayerThread([&] {
            window = testwindows::MakeTarget(&recorder);
            WaitForSingleObject(release, INFINITE);
            if (threadEnds) return DWORD{0};  // its windows go with it
            DestroyWindow(window);
            MSG msg;
            // Reading the queue gives the thread a chance to handle the pending send after the
            // window is gone; it must not reach the procedure even then.
            PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
            return DWORD{0};
        });
        ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
        std::atomic<LRESULT> result{-1};
        HANDLE sender = StartLayerThread([&] {
            result = SendMessageW(window, WM_USER + 4, 0, 0);
            return DWORD{0};
        });
        ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
        // The owner is blocked on an event and does not read messages, so the send cannot have
        // been answered.
        EXPECT_EQ(result.load(), -1);  // still waiting
        SetEvent(release);
        JoinLayerThread(sender);
        JoinLayerThread(owner);
        EXPECT_EQ(result.load(), 0) << "threadEnds " << threadEnds;
        EXPECT_FALSE(IsWindow(window));
        for (UINT m : recorder.Messages()) EXPECT_NE(m, (UINT)(WM_USER + 4));
        CloseHandle(release);
    }
}

// Counts its live instances through a counter it does not own, which lets the test see when a
// window record lets go of its extension.
class Extension : public plat::WindowExtension {
public:
    explicit Extension(std::atomic<int>* alive) : _alive(alive) { ++*_alive; }
    ~Extension() override { --*_alive; }

private:
    std::atomic<int>* _alive;
};

TEST_F(WindowTest, TheWindowSystemHooksSeeEveryWindowComeAndGo) {
    // Static because the hook lambdas capture nothing and still need to reach these.
    static std::atomic<int> extensions{0};
    static std::vector<std::pair<HWND, int>> events;  // +1 created, -1 destroyed
    static plat::WindowSystemHooks hooks;
    hooks.created = [](plat::WindowRecord& w, const CREATESTRUCTW& cs) {
        EXPECT_NE(cs.lpszName, nullptr);
        w.extension = std::make_unique<Extension>(&extensions);
        events.emplace_back(w.hwnd, +1);
        return true;
    };
    hooks.destroyed = [](plat::WindowRecord& w) {
        EXPECT_NE(w.extension, nullptr);
        events.emplace_back(w.hwnd, -1);
    };
    // Returning false leaves the message to the default handling, which answers 0 for WM_USER +
    // 51; returning true makes *result the answer.
    hooks.defWindowProc = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_USER + 50) return false;
        *result = 5;
        return true;
    };
    {
        Recorder r;  // registers the class before the hooks are in
        DestroyWindow(testwindows::MakeTarget(&r));
    }
    plat::SetWindowSystemHooks(&hooks);
    events.clear();

    HWND w = CreateWindowExW(0, testwindows::kClass, L"named", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Holding this shared pointer keeps the record alive after the window is destroyed, which the
    // last checks depend on.
    std::shared_ptr<plat::WindowRecord> record = plat::WindowFind(w);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->messageOnly);
    EXPECT_EQ(record->thread, GetCurrentThreadId());
    EXPECT_EQ(DefWindowProcW(w, WM_USER + 50, 0, 0), 5);
    EXPECT_EQ(DefWindowProcW(w, WM_USER + 51, 0, 0), 0);

    // A window of a thread that ends goes with it, without messages.
    std::atomic<HWND> orphan{nullptr};
    // The thread returns without destroying its window. Joining it first means the clean-up is
    // over before IsWindow is asked.
    JoinLayerThread(StartLayerThread([&] {
        Recorder r;
        orphan = testwindows::MakeTarget(&r);
        return DWORD{0};
    }));
    EXPECT_FALSE(IsWindow(orphan));

    DestroyWindow(w);
    // The orphan goes when its thread ends, before w is destroyed, so its pair of events lies
    // inside that of w.
    EXPECT_EQ(events, (std::vector<std::pair<HWND, int>>{{w, +1}, {orphan, +1}, {orphan, -1}, {w, -1}}));
    EXPECT_EQ(extensions.load(), 1);  // the record we still hold keeps its extension
    // Drops the last reference to the record of w; its extension is freed with it and the count
    // falls from 1 to 0.
    record.reset();
    EXPECT_EQ(extensions.load(), 0);
    EXPECT_EQ(plat::WindowFind(w), nullptr);
}

}  // namespace
