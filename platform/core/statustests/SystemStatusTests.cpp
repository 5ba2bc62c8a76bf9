/*
 * Checks the memory and idle-time figures in two ways. Fixed text in the form of the Linux proc
 * files goes to the parsing functions, where exact results can be worked out by hand. The public
 * calls then run on the actual machine, where only bounds and relations between the fields can be
 * tested.
 */
#include "core/internal/SystemStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

TEST(GlobalMemoryStatus, FieldsFromMeminfoSaturateAtThirtyTwoBits) {
    // The load is the percentage in use: 32768 of 131072 kB available gives 75. Without
    // MemAvailable, 100 + 50 + 250 kB count as available, so 400 of 1000 gives 60. The 16 GB case
    // expects 75 although both physical fields saturate to the same value, so the load must come
    // from the full figures. Available virtual memory is the address space less what the process
    // uses, and stops at 0 when 200 is taken from 100.
    struct Case {
        const char* name;
        std::string meminfo;
        uint64_t addressSpace, processVirtual;
        DWORD load, totalPhys, availPhys, totalSwap, availSwap, totalVirtual, availVirtual;
    } cases[] = {
        {"small device", "MemTotal:  131072 kB\nMemFree: 1 kB\nMemAvailable:   32768 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
         32 * 1024 * 1024, 8 * 1024 * 1024, 75, 134217728, 33554432, 0, 0, 33554432, 25165824},
        {"no MemAvailable: free, buffers and cached",
         "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n", 4096, 0, 60, 1024000, 409600, 0, 0,
         4096, 4096},
        {"16 GB host, 64-bit address space",
         "MemTotal: 16777216 kB\nMemAvailable: 4194304 kB\nSwapTotal: 8388608 kB\nSwapFree: 1048576 kB\n",
         1ull << 47, 6 * kGiB, 75, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1073741824, 0xFFFFFFFF, 0xFFFFFFFF},
        {"available above total is cut to total", "MemTotal: 100 kB\nMemAvailable: 200 kB\n", 100, 200, 0, 102400,
         102400, 0, 0, 100, 0},
        {"nothing readable", "", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MEMORYSTATUS s;
        // A field the function fails to write keeps this pattern and fails its comparison, even
        // where 0 is expected.
        std::memset(&s, 0xAB, sizeof s);
        plat::MemoryStatusFromText(c.meminfo, c.addressSpace, c.processVirtual, &s);
        EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUS));
        EXPECT_EQ(s.dwMemoryLoad, c.load);
        EXPECT_EQ(s.dwTotalPhys, c.totalPhys);
        EXPECT_EQ(s.dwAvailPhys, c.availPhys);
        EXPECT_EQ(s.dwTotalPageFile, c.totalSwap);
        EXPECT_EQ(s.dwAvailPageFile, c.availSwap);
        EXPECT_EQ(s.dwTotalVirtual, c.totalVirtual);
        EXPECT_EQ(s.dwAvailVirtual, c.availVirtual);
    }
}

TEST(GlobalMemoryStatus, ReadsThisHost) {
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(s.dwTotalPhys, 0u);
    EXPECT_GT(s.dwAvailPhys, 0u);
    EXPECT_LE(s.dwAvailPhys, s.dwTotalPhys);
    EXPECT_LE(s.dwMemoryLoad, 100u);
    EXPECT_LE(s.dwAvailVirtual, s.dwTotalVirtual);
    GlobalMemoryStatus(nullptr);  // harmless
}

TEST(GetIdleTime, IdleTicksOfTheCpuLineAveragedOverTheProcessors) {
    uint64_t ms = 0;
    const std::string fourCpus =
        "cpu  10 0 20 40000 5 0 0 0 0 0\ncpu0 1 0 1 10000\ncpu1 1 0 1 10000\ncpu2 1 0 1 10000\ncpu3 1 0 1 10000\n"
        "intr 123\nctxt 4\n";
    ASSERT_TRUE(plat::IdleMsFromProcStat(fourCpus, 100, &ms));
    EXPECT_EQ(ms, 100000u);  // 40000 ticks of 10 ms over 4 processors
    // The second argument is the tick rate: 250 ticks at 250 per second make one second.
    ASSERT_TRUE(plat::IdleMsFromProcStat("cpu  1 2 3 250\n", 250, &ms));
    EXPECT_EQ(ms, 1000u);  // no per-processor lines: one processor
    EXPECT_FALSE(plat::IdleMsFromProcStat("intr 1\n", 100, &ms));
    // Idle time is the fourth number of the line, so two numbers are not enough.
    EXPECT_FALSE(plat::IdleMsFromProcStat("cpu  1 2\n", 100, &ms));
}

TEST(GetIdleTime, ReadsThisHostAndNeverExceedsTheUptime) {
    DWORD idle = GetIdleTime();
    ASSERT_NE(idle, 0xFFFFFFFFu);
    double uptimeSeconds = 0;
    // Read after the idle time, so the time passing between the two can only raise the limit.
    std::ifstream("/proc/uptime") >> uptimeSeconds;
    ASSERT_GT(uptimeSeconds, 0.0);
    // Before the 32-bit wrap, 49.7 days after the start.
    if (uptimeSeconds < 4.0e6) {
        // The guard's 4.0e6 seconds lie below the 4294967 at which milliseconds outgrow 32 bits.
        // One second is allowed for coarser counting.
        EXPECT_LE(idle, uptimeSeconds * 1000.0 + 1000.0);
    }
}

}  // namespace
