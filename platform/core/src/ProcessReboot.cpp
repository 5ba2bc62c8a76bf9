// The reboot request: recorded in the device root, then the device's
// processes are ended, the caller last. The device runner boots again.
// A power-off ends them without the record.
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Process.h"
#include "core/internal/Kernel.h"
#include "core/internal/Modules.h"
#include "core/internal/Processes.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace plat {
namespace {

struct RebootHook {
    std::mutex mutex;
    PlatformRebootHook hook = nullptr;
    void* context = nullptr;
};
RebootHook& Hook() {
    static auto* hook = new RebootHook;
    return *hook;
}

std::string UtcText(int64_t wallMs) {
    time_t seconds = (time_t)(wallMs / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, (int)(wallMs % 1000));
    return text;
}

void RecordRequest() {
    wchar_t program[MAX_PATH * 4];
    if (!GetModuleFileNameW(nullptr, program, sizeof program / sizeof program[0])) program[0] = 0;
    std::string path = PlatformSystemPath("reboot-request");
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "time=" << UtcText(WallNowMs()) << "\n"
            << "program=" << ToUtf8(program) << "\n"
            << "pid=" << getpid() << "\n";
    }
    rename(temporary.c_str(), path.c_str());
}

// Each process is signalled through a pidfd taken before its start time is
// checked, so a pid that now belongs to someone else is never touched.
[[noreturn]] void EndDeviceProcesses() {
    for (const DeviceProcess& p : ListDeviceProcesses(PlatformGetDeviceRoot())) {
        if (p.pid == getpid()) continue;
        int fd = (int)syscall(SYS_pidfd_open, p.pid, 0);
        if (fd < 0) continue;
        ProcStat stat;
        if (ReadProcStat(p.pid, stat) && stat.startTime == p.startTime)
            syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        close(fd);
    }
    kill(getpid(), SIGKILL);
    _exit(128 + SIGKILL);
}

BuiltinModuleRegistration g_coreLibrary(L"coredll.dll", {{"KernelIoControl", (void*)&KernelIoControl}});

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" void PlatformPowerOff() { EndDeviceProcesses(); }

extern "C" void PlatformReboot_SetHook(PlatformRebootHook hook, void* context) {
    RebootHook& h = Hook();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.hook = hook;
    h.context = context;
}

extern "C" BOOL KernelIoControl(DWORD ioControlCode, LPVOID, DWORD, LPVOID, DWORD, LPDWORD bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    if (ioControlCode != IOCTL_HAL_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    RecordRequest();
    PlatformRebootHook hook;
    void* context;
    {
        RebootHook& h = Hook();
        std::lock_guard<std::mutex> lock(h.mutex);
        hook = h.hook;
        context = h.context;
    }
    if (!hook) EndDeviceProcesses();
    hook(context);
    return TRUE;
}
