// The update card check and the device restart.
#include "DeviceHelpers.h"

#include "core/Files.h"
#include "core/Process.h"

bool IsUpdateCardPresent() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"\\Storage Card\\version.xml", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

void RebootDevice() {
    HMODULE core = LoadLibraryW(L"coredll.dll");
    if (!core) return;
    using KernelIoControlCall = BOOL (*)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
    auto call = reinterpret_cast<KernelIoControlCall>(GetProcAddressW(core, L"KernelIoControl"));
    if (call) call(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    FreeLibrary(core);
}
