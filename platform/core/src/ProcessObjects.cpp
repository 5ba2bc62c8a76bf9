// Process handles: waiting, exit codes, terminating, opening by id.
#include "ProcessRecord.h"
#include "core/internal/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

// Children not reaped yet, by pid. Guarded by KernelMutex().
std::unordered_map<pid_t, std::shared_ptr<ProcessRecord>>& Children() {
    static auto* children = new std::unordered_map<pid_t, std::shared_ptr<ProcessRecord>>;
    return *children;
}

DWORD ExitCode(const ProcessRecord& r, const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) return (DWORD)info.si_status;
    if (r.terminateRequested && info.si_status == SIGKILL) return r.requestedCode;
    return 128u + (DWORD)info.si_status;
}

void ReapLocked(ProcessRecord& r) {
    if (!r.reaped) waitpid(r.pid, nullptr, WNOHANG);
    r.reaped = true;
    if (!r.recordRoot.empty()) ForgetDeviceProcess(r.recordRoot, r.pid, r.startTime);
    Children().erase(r.pid);  // last: the table may hold the only reference
}

// True when the process has ended; keeps its exit code. A child is reaped
// once it has ended and no handle holds it.
bool UpdateLocked(ProcessRecord& r) {
    if (!r.ended && r.child) {
        siginfo_t info{};
        if (waitid(P_PID, (id_t)r.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            if (info.si_pid == r.pid) {
                r.ended = true;
                r.exitCode = ExitCode(r, info);
            }
        } else if (errno == ECHILD) {
            // Reaped behind our back (SIGCHLD ignored): the code is lost.
            r.ended = r.reaped = true;
            r.exitCode = r.terminateRequested ? r.requestedCode : 0;
        }
    } else if (!r.ended) {
        pollfd p{r.pidfd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            r.ended = true;
            r.exitCode = r.terminateRequested ? r.requestedCode : 0;
        }
    }
    if (r.ended && r.child && r.handles == 0 && Children().count(r.pid)) ReapLocked(r);
    return r.ended;
}

// One thread sleeps in poll() on the pidfds of the processes that handles
// hold and announces each end to the waits. It keeps copies of the pidfds
// (the records close theirs when they go) and lives as long as the program.
class CProcessEndWatcher {
public:
    static CProcessEndWatcher& The() {
        static auto* watcher = new CProcessEndWatcher;
        return *watcher;
    }
    // False when the process cannot be watched (its waits poll then).
    bool Watch(int pidfd) {
        if (_wake < 0) return false;
        const int fd = fcntl(pidfd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _added.push_back(fd);
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        const uint64_t one = 1;
        (void)!write(_wake, &one, sizeof one);
        return true;
    }

private:
    void Run() {
        std::vector<pollfd> fds{{_wake, POLLIN, 0}};
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                for (int fd : _added) fds.push_back({fd, POLLIN, 0});
                _added.clear();
            }
            if (poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR
            uint64_t count;
            if (fds[0].revents & POLLIN) (void)!read(_wake, &count, sizeof count);
            bool ended = false;
            for (size_t i = fds.size(); i-- > 1;) {
                if (!fds[i].revents) continue;
                close(fds[i].fd);
                fds.erase(fds.begin() + (ptrdiff_t)i);
                ended = true;
            }
            if (ended) KernelNotify();
        }
    }

    const int _wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex _mutex;
    std::vector<int> _added;
    std::thread _thread;
};

std::shared_ptr<ProcessObject> GetProcess(HANDLE handle) {
    auto object = HandleGetAs<ProcessObject>(handle);
    if (!object || object->IsThread()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

}  // namespace

ProcessRecord::~ProcessRecord() {
    if (pidfd >= 0) close(pidfd);
}

bool ProcessObject::IsSignaled() { return UpdateLocked(*_record); }

void ProcessObject::OnClose() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    --_record->handles;
    UpdateLocked(*_record);
}

HANDLE InsertProcessHandleLocked(const std::shared_ptr<ProcessRecord>& record, bool thread) {
    if (!record->endWatched && !record->ended && record->pidfd >= 0)
        record->endWatched = CProcessEndWatcher::The().Watch(record->pidfd);
    ++record->handles;
    return HandleInsert(std::make_shared<ProcessObject>(record, thread));
}

void AdoptChildLocked(const std::shared_ptr<ProcessRecord>& record) { Children()[record->pid] = record; }

void ReapChildren() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    std::vector<std::shared_ptr<ProcessRecord>> children;
    for (auto& entry : Children()) children.push_back(entry.second);
    for (auto& child : children) UpdateLocked(*child);
}

}  // namespace plat

using namespace plat;

extern "C" DWORD GetCurrentProcessId() { return (DWORD)getpid(); }

extern "C" BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto object = GetProcess(process);
    if (!object) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(KernelMutex());
    ProcessRecord& r = object->Record();
    *exitCode = UpdateLocked(r) ? r.exitCode : STILL_ACTIVE;
    return TRUE;
}

extern "C" BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto object = GetProcess(process);
    if (!object) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    ProcessRecord& r = object->Record();
    if (UpdateLocked(r)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A child with a handle open is not reaped, so its pid is still its own;
    // anyone else goes by pidfd.
    int rc = r.child ? kill(r.pid, SIGKILL) : (int)syscall(SYS_pidfd_send_signal, r.pidfd, SIGKILL, nullptr, 0);
    if (rc != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    r.terminateRequested = true;
    r.requestedCode = exitCode;
    return TRUE;
}

extern "C" HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    pid_t pid = (pid_t)processId;
    if (pid <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        auto it = Children().find(pid);
        if (it != Children().end()) return InsertProcessHandleLocked(it->second, false);
    }
    std::shared_ptr<ProcessRecord> record;
    {
        int fd = (int)syscall(SYS_pidfd_open, pid, 0);
        ProcStat stat;
        // Checked after taking the pidfd, so the start time is that process's.
        if (fd < 0 || !ReadProcStat(pid, stat) || stat.state == 'Z') {
            if (fd >= 0) close(fd);
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        record = std::make_shared<ProcessRecord>();
        record->pid = pid;
        record->pidfd = fd;
        record->startTime = stat.startTime;
    }
    std::lock_guard<std::mutex> lock(KernelMutex());
    return InsertProcessHandleLocked(record, false);
}
