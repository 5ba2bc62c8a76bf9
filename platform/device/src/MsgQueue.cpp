// Message queues: kernel objects of the layer, so that the wait functions
// take their handles.
#include "MsgQueueInternal.h"

#include "core/Handles.h"
#include "core/internal/Kernel.h"

#include <map>

namespace plat::dev {

namespace {

// Guards the name table alone. CreateMsgQueue lets go of it before taking KernelMutex(), so the
// two are not held together and need no lock order.
std::mutex g_namesMutex;
std::map<std::wstring, std::weak_ptr<QueueCore>>& Names() {
    // Allocated once and not freed, so it outlives static destruction. The weak pointers let a
    // queue end with its last handle; the expired slot stays and is refilled when the name is used
    // again.
    static auto* names = new std::map<std::wstring, std::weak_ptr<QueueCore>>();
    return *names;
}

}  // namespace

// Takes KernelMutex() itself, so the caller must not hold it. A maxMessages of 0 means no limit on
// the count.
bool QueueCore::Write(const void* data, DWORD size) {
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        if (size > maxMessage) return false;
        if (maxMessages && messages.size() >= maxMessages) return false;
        messages.emplace_back((const uint8_t*)data, (const uint8_t*)data + size);
        KernelNotifyKeyLocked(this);
        // ReadMsgQueue sleeps on its handle's address rather than on the core, so each read
        // handle's key has to be notified as well.
        for (const void* key : readers) KernelNotifyKeyLocked(key);
    }
    return true;
}

// A closed handle counts as signaled so that a wait on it ends. A write handle is signaled even
// when the queue is full.
bool QueueHandle::IsSignaled() {
    if (closed) return true;
    return read ? !core->messages.empty() : true;
}

// `readers` holds raw addresses, so the handle must leave the set before it is freed. The notify
// wakes a blocked ReadMsgQueue, which then sees `closed` and fails.
void QueueHandle::OnClose() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    closed = true;
    core->readers.erase(this);
    KernelNotifyLocked();
}

std::shared_ptr<QueueHandle> QueueFromHandle(HANDLE handle) { return HandleGetAs<QueueHandle>(handle); }

}  // namespace plat::dev

using namespace plat;
using namespace plat::dev;

extern "C" HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options) {
    if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<QueueCore> core;
    if (name && *name) {
        std::lock_guard<std::mutex> lock(g_namesMutex);
        auto& slot = Names()[name];
        core = slot.lock();
        if (!core) {
            core = std::make_shared<QueueCore>();
            slot = core;
        }
    } else {
        core = std::make_shared<QueueCore>();
    }
    auto handle = std::make_shared<QueueHandle>();
    handle->core = core;
    handle->read = options->bReadAccess != FALSE;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        // The first creator of a named queue sets its limits; later ones share the queue and their
        // limits are ignored. Zero can mark "not set yet" because a cbMaxMessage of 0 was refused
        // above.
        if (core->maxMessage == 0) {
            core->maxMessage = options->cbMaxMessage;
            core->maxMessages = options->dwMaxMessages;
        }
        if (handle->read) core->readers.insert(handle.get());
    }
    return HandleInsert(handle);
}

extern "C" BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeout,
                             DWORD* flags) {
    auto q = QueueFromHandle(queue);
    if (!q || !q->read || !buffer) {
        SetLastError(q ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::unique_lock<std::mutex> lock(KernelMutex());
    QueueCore& core = *q->core;
    bool got = KernelWait(
        lock, DeadlineAfter(timeout), [&] { return q->closed || !core.messages.empty(); }, 0, q.get());
    // Tested before `got`, since closing the handle also ends the wait with success and the queue
    // may then be empty.
    if (q->closed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!got) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    std::vector<uint8_t> message = std::move(core.messages.front());
    core.messages.pop_front();
    if (message.size() > bufferSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(message.begin(), message.end(), (uint8_t*)buffer);
    if (bytesRead) *bytesRead = (DWORD)message.size();
    if (flags) *flags = 0;
    return TRUE;
}

// The timeout and flags are not used: a full queue fails at once, with the same error as a message
// that is too large. An empty message may come with a null pointer.
extern "C" BOOL WriteMsgQueue(HANDLE queue, LPVOID data, DWORD dataSize, DWORD, DWORD) {
    auto q = QueueFromHandle(queue);
    if (!q || q->read || (!data && dataSize)) {
        SetLastError(q ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!q->core->Write(data, dataSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL CloseMsgQueue(HANDLE queue) {
    // The type check comes first, so a handle of another kind is refused and not removed.
    if (!QueueFromHandle(queue) || !HandleRemove(queue)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
