// SIGTERM and SIGINT as a WM_CLOSE for the GUI thread, also when they come
// before that thread has a message queue.
#include "app/StopSignals.h"
#include "core/Sync.h"
#include "gui/Windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Real time: the watcher and the thread do not run on the layer's clock.
template <class Condition>
bool WaitFor(Condition condition) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(StopSignals, ASignalBeforeTheGuiThreadHasAQueueEndsItsLoopOnceTheQueueExists) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    std::atomic<DWORD> gui{0};
    std::atomic<bool> starting{true};
    std::atomic<bool> quit{false};
    // A GUI thread still starting up: it has not used a queue yet.
    std::thread thread([&] {
        gui = GetCurrentThreadId();
        while (starting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        MSG msg;
        WaitFor([&] { return PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_CLOSE && !msg.hwnd; }) &&
            (quit = true);
    });
    ASSERT_TRUE(WaitFor([&] { return gui != 0; }));
    {
        CStopSignals stop(pipeFds[0], gui);
        signalfd_siginfo info{};
        info.ssi_signo = SIGTERM;
        ASSERT_EQ(write(pipeFds[1], &info, sizeof info), (ssize_t)sizeof info);
        EXPECT_TRUE(WaitFor([&] { return stop.Signalled(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the first post has found no queue
        starting = false;
        thread.join();
        EXPECT_TRUE(quit);
    }
    close(pipeFds[1]);
}

}  // namespace
