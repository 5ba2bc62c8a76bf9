// GlobalMemoryStatus and GetIdleTime from /proc.
#include "core/internal/SystemStatus.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace plat {

namespace {

// User space of an x86-64 or AArch64 process, when no limit is set.
constexpr uint64_t kDefaultAddressSpace = 1ull << 47;

// Clamps instead of truncating: 8 GiB becomes 0xFFFFFFFF, where a plain cast would give 0.
DWORD Saturated(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)v; }

// The "<key>: <n> kB" field of /proc/meminfo style text, in bytes.
bool FieldBytes(const std::string& text, const char* key, uint64_t* bytes) {
    std::istringstream in(text);
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        // The key must stand at the start of the line and end at the colon, so "Cached" does not
        // match "SwapCached:".
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        unsigned long long kb = 0;
        // The first line with the key decides. If no number follows, the result is false and
        // *bytes is left as it was.
        if (std::sscanf(line.c_str() + prefix.size(), "%llu", &kb) != 1) return false;
        *bytes = kb * 1024ull;
        return true;
    }
    return false;
}

// A file that cannot be opened gives an empty text, in which the parsers here then find nothing.
std::string ReadText(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void MemoryStatusFromText(const std::string& meminfo, uint64_t addressSpace, uint64_t processVirtual,
                          MEMORYSTATUS* status) {
    *status = MEMORYSTATUS{};
    status->dwLength = sizeof(MEMORYSTATUS);
    uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    // The result is ignored on purpose of the zero defaults: a field that is absent simply counts
    // as 0.
    FieldBytes(meminfo, "MemTotal", &total);
    if (!FieldBytes(meminfo, "MemAvailable", &available)) {
        // Kernels before 3.14: free memory and what the caches would give back.
        uint64_t free = 0, buffers = 0, cached = 0;
        FieldBytes(meminfo, "MemFree", &free);
        FieldBytes(meminfo, "Buffers", &buffers);
        FieldBytes(meminfo, "Cached", &cached);
        available = free + buffers + cached;
    }
    // Keeps the unsigned total - available below from wrapping. With 1000 total and 250 available
    // the load is 750 * 100 / 1000 = 75.
    if (available > total) available = total;
    FieldBytes(meminfo, "SwapTotal", &swapTotal);
    FieldBytes(meminfo, "SwapFree", &swapFree);
    // The load comes from the full figures, before they are cut to 32 bits.
    status->dwMemoryLoad = total ? (DWORD)((total - available) * 100 / total) : 0;
    status->dwTotalPhys = Saturated(total);
    status->dwAvailPhys = Saturated(available);
    status->dwTotalPageFile = Saturated(swapTotal);
    status->dwAvailPageFile = Saturated(swapFree);
    status->dwTotalVirtual = Saturated(addressSpace);
    // A process larger than the address space given leaves 0, not a wrapped difference.
    status->dwAvailVirtual = Saturated(addressSpace > processVirtual ? addressSpace - processVirtual : 0);
}

bool IdleMsFromProcStat(const std::string& stat, long ticksPerSecond, uint64_t* idleMs) {
    std::istringstream in(stat);
    std::string line;
    bool found = false;
    unsigned long long idle = 0;
    int processors = 0;
    while (std::getline(in, line)) {
        // The blank after "cpu" picks the summary line; the lines with a digit there, such as
        // "cpu0", are only counted.
        if (line.compare(0, 4, "cpu ") == 0) {
            unsigned long long user, nice, system;
            // Idle time is the fourth number; the three before it are read just to reach it.
            found = std::sscanf(line.c_str() + 4, "%llu %llu %llu %llu", &user, &nice, &system, &idle) == 4;
        } else if (line.compare(0, 3, "cpu") == 0 && line.size() > 3 && line[3] >= '0' && line[3] <= '9') {
            ++processors;
        }
    }
    // Also keeps a zero or negative tick rate, such as sysconf's -1 on failure, out of the
    // division below.
    if (!found || ticksPerSecond <= 0) return false;
    // The summary adds up all processors, so the result is an average: 800 ticks at 100 per second
    // on 4 processors give 8000 / 4 = 2000 ms. A text without processor lines counts as one.
    if (processors == 0) processors = 1;
    *idleMs = idle * 1000ull / (unsigned long long)ticksPerSecond / (unsigned long long)processors;
    return true;
}

}  // namespace plat

extern "C" void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    uint64_t addressSpace = plat::kDefaultAddressSpace;
    struct rlimit limit {};
    // Without a limit the default of 2^47 bytes stays, which is reported as 0xFFFFFFFF once cut to
    // 32 bits.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) addressSpace = limit.rlim_cur;
    uint64_t processVirtual = 0;
    // VmSize has the same "key: n kB" form as the meminfo fields. If it is not found, the whole
    // address space counts as available.
    plat::FieldBytes(plat::ReadText("/proc/self/status"), "VmSize", &processVirtual);
    plat::MemoryStatusFromText(plat::ReadText("/proc/meminfo"), addressSpace, processVirtual, status);
}

extern "C" DWORD GetIdleTime() {
    uint64_t idleMs = 0;
    // 0xFFFFFFFF is the failure value, as 0 is a possible idle time.
    if (!plat::IdleMsFromProcStat(plat::ReadText("/proc/stat"), sysconf(_SC_CLK_TCK), &idleMs)) return 0xFFFFFFFFu;
    return (DWORD)idleMs;
}
