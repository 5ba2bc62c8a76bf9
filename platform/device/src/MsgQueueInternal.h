// The message queues' objects, shared by the queue calls and the device
// notifications that write into them.
#pragma once

#include "core/internal/Kernel.h"
#include "device/MsgQueue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace plat::dev {

// The messages of one queue; guarded by KernelMutex().
struct QueueCore {
    std::deque<std::vector<uint8_t>> messages;
    DWORD maxMessage = 0;
    DWORD maxMessages = 0;
    std::set<const void*> readers;  // wait keys of the read handles
    // False when the message is too large or the queue is full.
    bool Write(const void* data, DWORD size);
};

struct QueueHandle : KernelObject {
    std::shared_ptr<QueueCore> core;
    bool read = true;
    bool closed = false;  // guarded by KernelMutex()
    bool IsWaitable() const override { return true; }
    bool IsSignaled() override;
    void OnClose() override;
};

std::shared_ptr<QueueHandle> QueueFromHandle(HANDLE handle);

}  // namespace plat::dev
