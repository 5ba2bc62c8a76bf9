// The texts behind GlobalMemoryStatus and GetIdleTime, parsed apart from
// reading them so that tests can give any figures.
#pragma once

#include "core/SystemStatus.h"

#include <cstdint>
#include <string>

namespace plat {

// /proc/meminfo, the address-space size and the process's virtual size
// (bytes) into `status`.
void MemoryStatusFromText(const std::string& meminfo, uint64_t addressSpace, uint64_t processVirtual,
                          MEMORYSTATUS* status);
// The idle milliseconds that /proc/stat gives (the "cpu" line's idle ticks
// over the "cpuN" lines); false when the text has no "cpu" line.
bool IdleMsFromProcStat(const std::string& stat, long ticksPerSecond, uint64_t* idleMs);

}  // namespace plat
