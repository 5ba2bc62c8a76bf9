// Threads of the layer for tests: made by CreateThread, so they have a message
// queue from the start and count for PlatformClock_Settle.
#pragma once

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

}  // namespace testsupport
