// A std::thread that counts for PlatformClock_Settle (core/TestClock.h), so
// that a test can tell when it is blocked in a wait of the layer, then move
// the manual clock. Needs the layer's internal headers (PlatformCoreInternal).
#pragma once

#include "Kernel.h"

#include <functional>
#include <future>
#include <thread>

namespace testsupport {

class LayerThread {
public:
    // Returns once the thread counts, so that a settle right after waits for it.
    explicit LayerThread(std::function<void()> body) {
        std::promise<void> started;
        auto counted = started.get_future();
        _thread = std::thread([body = std::move(body), started = std::move(started)]() mutable {
            plat::KernelThreadStarted();
            started.set_value();
            body();
            plat::KernelThreadEnded();
        });
        counted.wait();
    }
    ~LayerThread() { Join(); }
    LayerThread(const LayerThread&) = delete;
    LayerThread& operator=(const LayerThread&) = delete;

    void Join() {
        if (_thread.joinable()) _thread.join();
    }

private:
    std::thread _thread;
};

}  // namespace testsupport
