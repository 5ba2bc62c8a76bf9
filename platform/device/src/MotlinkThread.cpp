// MOTLINKThread: turns the link's events into window messages, and keeps
// the board's watchdog on the console fed from the window's thread.
#include "device/Corvix.h"

#include "DeviceLink.h"
#include "core/internal/Kernel.h"

#include "core/DriveCalls.h"
#include "core/Messages.h"

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using plat::dev::Link;
using plat::sim::SimEvent;

namespace {

// lParam of a key-down: repeat count 1; bit 30 set when the key was already down (a repeat).
constexpr LPARAM kKeyFirst = 1;
constexpr LPARAM kKeyRepeat = 1 | (1 << 30);

// The board's watchdog on its console (a few seconds on the device) hears
// only the console's keep-alive. It goes out from the thread of the window
// the link posts to, the console's GUI thread, which acts on the stop key:
// a timer of that window whose procedure runs each time its message loop
// dispatches it. A GUI thread that is stuck so leaves the board to stop the
// belt, however well the console's other threads still talk to the board.
constexpr UINT kKeepAliveMs = 500;

void SendKeepAlive() { Link()->Send("board alive"); }
void KeepAliveTimer(HWND, UINT, UINT_PTR, DWORD) { SendKeepAlive(); }

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { PostMessageW(window, message, wParam, lParam); }

void Deliver(HWND window, const SimEvent& e) {
    switch (e.kind) {
    case SimEvent::kKey:
        if (!e.repeat) Post(window, WM_KEY_BEEP, 0, 0);
        Post(window, WM_KEYDOWN, (WPARAM)(e.value + CONSOLE_KEY_BASE), e.repeat ? kKeyRepeat : kKeyFirst);
        break;
    case SimEvent::kStatus:
        Post(window, WM_HW_STATUS, (WPARAM)e.value, 0);
        break;
    case SimEvent::kEarphone:
        Post(window, WM_EARPHONE, e.value ? 1 : 0, 0);
        break;
    default:
        break;
    }
}

}  // namespace

struct MOTLINKThread::Impl {
    std::mutex mutex;  // guards thread and window against Start and Stop from two threads
    std::thread thread;
    HWND window = nullptr;
    // The keep-alive's timer on the window; its id, this object's address,
    // is one the window's own timers never use.
    UINT_PTR keepAliveTimer = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> safetyOut{false};

    void Loop(std::promise<void>* registered) {
        plat::KernelThreadStarted();
        registered->set_value();
        while (!stop) {
            auto link = Link();
            {
                std::unique_lock<std::mutex> lock(plat::KernelMutex());
                // Waits on a key of its own, so that the GUI's posts and timers
                // leave it asleep. What it waits for is announced by KernelNotify:
                // Stop, the link's events and every move of the next due time (a
                // key repeat; the layer's clock, manual in tests, wakes it when
                // that time comes). A moved due time ends the wait, so that the
                // next one waits until the new time.
                const uint64_t due = link->NextDueMs();
                plat::KernelWait(
                    lock, due, [&] { return stop.load() || link->HasEvents() || link->NextDueMs() != due; }, 0, this);
            }
            if (stop) break;
            for (const SimEvent& e : link->TakeEvents()) Deliver(window, e);
        }
        plat::KernelThreadEnded();
    }
};

MOTLINKThread::MOTLINKThread() : _impl(new Impl) {}

MOTLINKThread::~MOTLINKThread() {
    Stop();
    delete _impl;
}

BOOL MOTLINKThread::Start(HWND window) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (_impl->thread.joinable()) return FALSE;
    _impl->window = window;
    _impl->stop = false;
    Link()->TakeEvents();  // keys pressed before the console listened are gone
    // Registered with the kernel before Start returns, so that a test's settle waits for it.
    std::promise<void> registered;
    _impl->thread = std::thread([this, &registered] { _impl->Loop(&registered); });
    registered.get_future().wait();
    if (window) {
        SendKeepAlive();  // the console's first word
        _impl->keepAliveTimer = SetTimer(window, (UINT_PTR)_impl, kKeepAliveMs, KeepAliveTimer);
        // The thread that feeds the watchdog touches no removable drive.
        PlatformFile_SetKeyThread(GetWindowThreadProcessId(window, nullptr));
    }
    return TRUE;
}

void MOTLINKThread::Stop() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (!_impl->thread.joinable()) return;
    if (_impl->keepAliveTimer) {
        KillTimer(_impl->window, _impl->keepAliveTimer);
        PlatformFile_SetKeyThread(0);
    }
    _impl->keepAliveTimer = 0;
    _impl->stop = true;
    plat::KernelNotify();
    _impl->thread.join();
}

void MOTLINKThread::SetSafetyStatus(bool keyOut) {
    _impl->safetyOut = keyOut;
    Link()->Send(keyOut ? "board safety-status 1" : "board safety-status 0");
}

bool MOTLINKThread::GetSafetyStatus() const { return _impl->safetyOut; }

void MOTLINKThread::SetVanderoState(bool on) { Link()->Send(on ? "board vandero-link on" : "board vandero-link off"); }

unsigned short MOTLINKThread::GetVanderoStatus() {
    plat::sim::SimState s = Link()->Read();
    return s.answering ? s.vanderoLink : 0;
}
