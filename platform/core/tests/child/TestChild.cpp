// A program of the layer for the process tests, run in a temporary device
// root (started with VELMORA_DEVICE_ROOT set):
//   Child.exe reboot   asks for a reboot, which ends it
//   Child.exe wait     writes one byte to its standard output once started,
//                      then exits 0 when its standard input closes
//   Child.exe priority gives up the privilege to raise thread priorities
//                      (real time too), checks that raises are recorded but
//                      not applied while lowering is, and prints "recorded
//                      only" (or which check failed)
#include "core/Process.h"
#include "core/Sync.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Capabilities belong to each thread: dropped here, before any thread is
// made, they are gone from every thread of the process. With RLIMIT_RTPRIO
// and RLIMIT_NICE at 0, neither real time nor a raise is permitted then.
bool DropNicePrivilege() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned bit = 1u << (CAP_SYS_NICE % 32);
    data[CAP_SYS_NICE / 32].effective &= ~bit;
    data[CAP_SYS_NICE / 32].permitted &= ~bit;
    data[CAP_SYS_NICE / 32].inheritable &= ~bit;
    if (syscall(SYS_capset, &header, data) != 0) return false;
    rlimit none{0, 0};
    return setrlimit(RLIMIT_RTPRIO, &none) == 0 && setrlimit(RLIMIT_NICE, &none) == 0;
}

int OwnNice() {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : -100;
}

bool Ordinary() { return (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_OTHER; }

DWORD WINAPI CheckPriorities(LPVOID) {
    const int normal = OwnNice();
    HANDLE self = GetCurrentThread();
    if (!SetThreadPriority(self, THREAD_PRIORITY_HIGHEST) || GetThreadPriority(self) != THREAD_PRIORITY_HIGHEST ||
        PlatformThread_PriorityApplied(self) || !Ordinary() || OwnNice() != normal)
        return 1;
    // Lowering is always permitted.
    if (!SetThreadPriority(self, THREAD_PRIORITY_LOWEST) || !PlatformThread_PriorityApplied(self) ||
        OwnNice() != normal + 10)
        return 2;
    // Back to normal is a raise too.
    if (!SetThreadPriority(self, THREAD_PRIORITY_NORMAL) || GetThreadPriority(self) != THREAD_PRIORITY_NORMAL ||
        PlatformThread_PriorityApplied(self) || OwnNice() != normal + 10)
        return 3;
    return 0;
}

int Priority() {
    if (!DropNicePrivilege()) {
        std::printf("cannot drop the privilege: %s\n", std::strerror(errno));
        return 10;
    }
    HANDLE thread = CreateThread(nullptr, 0, CheckPriorities, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 11;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    if (code == 0) std::printf("recorded only\n");
    else std::printf("check %u failed\n", (unsigned)code);
    return (int)code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "priority") == 0) return Priority();
    if (argc > 1 && strcmp(argv[1], "reboot") == 0) {
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
        return 1;
    }
    if (write(1, "r", 1) != 1) return 2;
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
