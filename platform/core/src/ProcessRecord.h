// What this process knows about another process, behind its handles.
//
// A child started by CreateProcessW is not reaped while a handle to it is
// open: its end is seen with waitid(WNOWAIT), so its pid stays its own (as a
// process id does on the device while a handle holds the process) and
// signalling it by pid is safe. It is reaped when it has ended and its last
// handle is closed; never with waitpid(-1), since other code may have children
// of its own. Any other process is reached through a pidfd taken when it was
// opened, which always names that very process.
// Every field changes under KernelMutex(), since waits test it from there.
// A process with a pidfd is watched by one thread of the layer that announces
// its end (KernelNotify), so that waits on it sleep until then.
#pragma once

#include "core/Process.h"
#include "core/internal/Kernel.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>

namespace plat {

struct ProcessRecord {
    pid_t pid = 0;
    bool child = false;
    int pidfd = -1;  // children too: their end is watched through it
    std::atomic<bool> endWatched{false};
    uint64_t startTime = 0;
    std::string recordRoot;  // the device root that holds its record ("" none)
    int handles = 0;         // open handles (a child is reaped when none is left)
    bool ended = false;
    bool reaped = false;
    bool terminateRequested = false;
    DWORD requestedCode = 0;
    DWORD exitCode = STILL_ACTIVE;

    ProcessRecord() = default;
    ProcessRecord(const ProcessRecord&) = delete;
    ProcessRecord& operator=(const ProcessRecord&) = delete;
    ~ProcessRecord();
};

// The object behind a process handle or a process's main-thread handle.
class ProcessObject : public KernelObject {
public:
    static constexpr uint32_t kUnwatchedPollMs = 10;
    ProcessObject(std::shared_ptr<ProcessRecord> record, bool thread) : _record(std::move(record)), _thread(thread) {}
    bool IsWaitable() const override { return true; }
    bool IsSignaled() override;
    // A process whose end is not watched is polled.
    uint32_t RealPollMs() const override { return _record->endWatched ? 0 : kUnwatchedPollMs; }
    void OnClose() override;

    ProcessRecord& Record() { return *_record; }
    bool IsThread() const { return _thread; }

private:
    std::shared_ptr<ProcessRecord> _record;
    bool _thread;
};

// A new handle to the process. Call with KernelMutex() held.
HANDLE InsertProcessHandleLocked(const std::shared_ptr<ProcessRecord>& record, bool thread);
// Keeps a child just started until it is reaped, even when every handle to
// it is closed. Call with KernelMutex() held.
void AdoptChildLocked(const std::shared_ptr<ProcessRecord>& record);

}  // namespace plat
