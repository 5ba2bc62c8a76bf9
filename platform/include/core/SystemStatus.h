// Memory and processor status: GlobalMemoryStatus and GetIdleTime.
//
// The console reads them for its diagnostic memory figures. The fields keep
// the original's 32-bit widths: a count that does not fit (a host with more
// than 4 GB, the 64-bit address space) saturates at 0xFFFFFFFF instead of
// wrapping. Safe from any thread.
#pragma once

#include "core/Types.h"

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // per cent of physical memory in use, 0-100
    DWORD dwTotalPhys;  // bytes
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;  // swap
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;  // the process's address space
    DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

extern "C" {
// From /proc/meminfo and the process's own size; a field that cannot be read
// is 0. dwLength is set to the structure's size.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
// Milliseconds the processors have been idle since the system started,
// averaged over the processors so that it never runs ahead of the uptime;
// wraps like GetTickCount. 0xFFFFFFFF when the figure cannot be read.
DWORD GetIdleTime();
}
