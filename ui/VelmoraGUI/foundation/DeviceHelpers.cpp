// The update card check and the device restart.
#include "DeviceHelpers.h"

#include "ProgramGlobals.h"
#include "core/Files.h"
#include "core/Process.h"
#include "device/MOTLINK.h"
#include "programs/IProgram.h"
#include "records/User.h"

bool IsUpdateCardPresent() {
    // One look at the name, without listing the card's folder.
    return GetFileAttributesW(L"\\Storage Card\\version.xml") != INVALID_FILE_ATTRIBUTES;
}

void RebootDevice() {
    // The motor board runs on through the restart: it is left at rest.
    if (g_machineInterface) BringMachineToRest(g_machineInterface);
    HMODULE core = LoadLibraryW(L"coredll.dll");
    if (!core) return;
    using KernelIoControlCall = BOOL (*)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
    auto call = reinterpret_cast<KernelIoControlCall>(GetProcAddressW(core, L"KernelIoControl"));
    if (call) call(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    FreeLibrary(core);
}

void SuspendForStandby() {
    {
        CUsersLock lock;
        if (g_currentUserSlot >= 0 && g_currentUserSlot < (int)g_users.size())
            g_users[(size_t)g_currentUserSlot]._cloudLinked = false;
    }
    MOTLINK_SetSuspend(MOTLINK_SUSPEND_STANDBY);
}
