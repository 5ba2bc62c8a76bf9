// The device restart, through the platform's kernel control call.
#include "TextUtilities.h"

#include "core/Process.h"

void RebootDevice() {
    HMODULE core = LoadLibraryW(L"coredll.dll");
    if (!core) return;
    using KernelIoControlCall = BOOL (*)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
    auto call = reinterpret_cast<KernelIoControlCall>(GetProcAddressW(core, L"KernelIoControl"));
    if (call) call(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    FreeLibrary(core);
}
