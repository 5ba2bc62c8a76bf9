// CreateProcessW and the splitting of command lines.
#include "ProcessRecord.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/internal/DevicePath.h"
#include "core/internal/Processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace plat {

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine, bool firstIsProgram) {
    std::vector<std::wstring> out;
    if (!commandLine) return out;
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    const wchar_t* p = commandLine;
    while (blank(*p)) ++p;
    if (firstIsProgram && *p) {
        std::wstring program;
        bool quoted = false;
        for (; *p && (quoted || !blank(*p)); ++p) {
            if (*p == L'"')
                quoted = !quoted;
            else
                program += *p;
        }
        out.push_back(program);
    }
    for (;;) {
        while (blank(*p)) ++p;
        if (!*p) break;
        std::wstring arg;
        bool quoted = false;
        while (*p && (quoted || !blank(*p))) {
            if (*p == L'\\') {
                // Backslashes are plain unless a quote follows: then each pair
                // is one backslash and an odd one escapes the quote.
                size_t n = 0;
                while (*p == L'\\') ++n, ++p;
                if (*p == L'"') {
                    arg.append(n / 2, L'\\');
                    if (n % 2) arg += L'"', ++p;
                } else {
                    arg.append(n, L'\\');
                }
            } else if (*p == L'"') {
                if (quoted && p[1] == L'"') {
                    arg += L'"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        out.push_back(arg);
    }
    return out;
}

namespace {

// The host file of a program: a device path, or a bare name looked for in
// the root and then in "\windows", as the device does.
bool ResolveProgram(const std::wstring& name, std::string& hostPath) {
    std::vector<std::wstring> candidates;
    if (name.find_first_of(L"\\/") == std::wstring::npos)
        candidates = {L"\\" + name, L"\\windows\\" + name};
    else
        candidates = {name};
    DWORD error = ERROR_FILE_NOT_FOUND;
    for (const std::wstring& candidate : candidates) {
        std::string host;
        if (!MapDevicePath(candidate.c_str(), host)) {
            error = GetLastError();
            continue;
        }
        struct stat st {};
        if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            hostPath = host;
            return true;
        }
    }
    SetLastError(error);
    return false;
}

DWORD ErrorFromSpawn(int error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_GEN_FAILURE;
    }
}

// Starts the program with no shell in between. The child gets the device
// root, default signal handling, an empty signal mask and no descriptor
// beyond 0-2 (an inherited lock file would keep a named mutex taken).
int Spawn(const std::string& hostPath, const std::vector<std::wstring>& args, const std::string& root, pid_t& pid) {
    std::vector<std::string> argStrings{hostPath};
    for (const std::wstring& arg : args) argStrings.push_back(ToUtf8(arg));
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    static const char kRootVariable[] = "VELMORA_DEVICE_ROOT=";
    std::string rootEntry = kRootVariable + root;
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e)
        if (strncmp(*e, kRootVariable, sizeof kRootVariable - 1) != 0) envp.push_back(*e);
    envp.push_back(rootEntry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int rc = posix_spawn(&pid, hostPath.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                               LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                               LPPROCESS_INFORMATION processInformation) {
    if (!processInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring program;
    std::vector<std::wstring> args;
    if (applicationName && *applicationName) {
        program = applicationName;
        args = SplitCommandLine(commandLine, false);
    } else {
        args = SplitCommandLine(commandLine, true);
        if (!args.empty()) {
            program = args.front();
            args.erase(args.begin());
        }
    }
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string hostPath;
    if (!ResolveProgram(program, hostPath)) return FALSE;

    std::string root = PlatformGetDeviceRoot();
    pid_t pid = 0;
    int rc = Spawn(hostPath, args, root, pid);
    if (rc != 0) {
        SetLastError(ErrorFromSpawn(rc));
        return FALSE;
    }

    auto record = std::make_shared<ProcessRecord>();
    record->pid = pid;
    record->child = true;
    // An unreaped child cannot be another process: its pidfd names it.
    record->pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    ProcStat stat;
    if (ReadProcStat(pid, stat)) {  // an unreaped child always has its /proc entry
        record->startTime = stat.startTime;
        record->recordRoot = root;
        RecordDeviceProcess(root, pid, stat.startTime);
    }
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        AdoptChildLocked(record);
        processInformation->hProcess = InsertProcessHandleLocked(record, false);
        processInformation->hThread = InsertProcessHandleLocked(record, true);
    }
    processInformation->dwProcessId = (DWORD)pid;
    processInformation->dwThreadId = (DWORD)pid;  // the main thread's id is the process id
    ReapChildren();  // children whose handles were closed leave no zombies
    return TRUE;
}
