// Threads of the layer for tests: made by CreateThread, so they have a message
// queue from the start and count for PlatformClock_Settle from their creation.
#pragma once

#include "core/Handles.h"
#include "core/Sync.h"

#include <functional>
#include <memory>

namespace testsupport {

// Runs `body` on a new layer thread; returns its handle (and id when asked).
inline HANDLE StartLayerThread(std::function<DWORD()> body, DWORD* threadId = nullptr) {
    auto* heap = new std::function<DWORD()>(std::move(body));
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            std::unique_ptr<std::function<DWORD()>> f(static_cast<std::function<DWORD()>*>(p));
            return (*f)();
        },
        heap, 0, threadId);
    if (!h) delete heap;
    return h;
}

// Waits until the thread has ended and closes its handle.
inline void JoinLayerThread(HANDLE thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// A layer thread joined when it goes out of scope.
class LayerThread {
public:
    explicit LayerThread(std::function<void()> body)
        : _thread(StartLayerThread([body = std::move(body)] {
              body();
              return DWORD{0};
          })) {}
    ~LayerThread() { Join(); }
    LayerThread(const LayerThread&) = delete;
    LayerThread& operator=(const LayerThread&) = delete;

    void Join() {
        if (_thread) JoinLayerThread(_thread);
        _thread = nullptr;
    }

private:
    HANDLE _thread;
};

}  // namespace testsupport
