// The memory monitor and its log.
#include "TestSupport.h"
#include "app/MemoryMonitor.h"
#include "core/Codec.h"
#include "core/TestClock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Host path below the temporary device root. The log sits beside the data folder, not in it, so
// its bytes never enter the data size.
const char* const kLog = "nand flash/SoftwareMemory.log";
const char* const kHeader =
    "   TOTAL PHY   AVAIL PHY  TOTAL HEAP    HEAP NUM    MAX HEAP TOTAL FLASH AVAIL FLASH   DATA SIZE\r\n";

std::string Utf16(const std::string& ascii) { return plat::ToUtf16LE(plat::FromUtf8(ascii)); }

// Each test gets a new fixture and so its own device root, with no log at the start.
class MemoryLog : public ::testing::Test {
protected:
    MemoryLog() { std::filesystem::create_directories(root.HostPath("nand flash/data")); }
    std::string Log() const { return root.ReadHostFile(kLog); }
    testsupport::TempDeviceRoot root;
};

// The sixth value is above the signed 32-bit maximum, to show how such a value prints: 4000000000
// - 4294967296 = -294967296.
const MemorySample kSample{1, 2, 3, 4, 5, 4000000000u, 0, 8};

TEST_F(MemoryLog, LinesAreEightFieldsOfTwelveInUtf16) {
    EXPECT_EQ(MemoryLogHeader(), plat::FromUtf8(kHeader));
    EXPECT_EQ(FormatMemorySample(kSample),
              L"           1           2           3           4           5  -294967296           0           8\r\n");
    AppendMemoryLog(FormatMemorySample(kSample).c_str());
    EXPECT_EQ(Log(), Utf16(kHeader) + plat::ToUtf16LE(FormatMemorySample(kSample)));
}

// A file under 10 bytes gets the header after what it holds; 2097152 bytes still grow, and one
// byte more drops the old content. With 9 bytes the result is those nine, the header, then the
// line.
TEST_F(MemoryLog, TheHeaderComesFirstAndTheFileStartsAgainBeyondTwoMebibytes) {
    const std::string line = "x\r\n";
    struct {
        size_t size;
        bool kept;
        bool header;
    } cases[] = {{0, true, true}, {9, true, true}, {10, true, false}, {2097152, true, false}, {2097153, false, true}};
    for (const auto& c : cases) {
        const std::string before(c.size, 'a');
        root.WriteHostFile(kLog, before);
        AppendMemoryLog(L"x\r\n");
        const std::string expected = (c.kept ? before : "") + (c.header ? Utf16(kHeader) : "") + Utf16(line);
        EXPECT_EQ(Log().size(), expected.size()) << c.size;
        // A plain truth check, because EXPECT_EQ would print both strings, up to two mebibytes
        // each, on a failure.
        EXPECT_TRUE(Log() == expected) << c.size;
    }
}

TEST_F(MemoryLog, ALogThatCannotBeOpenedLosesTheSample) {
    // A directory in the log's place makes the open fail for root too, so this half runs before
    // the skip.
    std::filesystem::create_directories(root.HostPath(kLog));
    AppendMemoryLog(L"x\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(root.HostPath(kLog)));
    std::filesystem::remove(root.HostPath(kLog));

    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    root.WriteHostFile(kLog, "old");
    chmod(root.HostPath(kLog).c_str(), 0444);
    AppendMemoryLog(L"x\r\n");
    EXPECT_EQ(Log(), "old");
}

TEST_F(MemoryLog, TheDataSizeAddsTheFilesOfTheWholeTree) {
    root.WriteHostFile("nand flash/data/a.db", std::string(1000, 'a'));
    root.WriteHostFile("nand flash/data/b", std::string(20, 'b'));
    root.WriteHostFile("nand flash/data/sub/c.txt", std::string(300, 'c'));
    root.WriteHostFile("nand flash/data/sub/deeper/d", std::string(4, 'd'));
    // 1000 + 20 + 300 + 4 = 1324, reached through a device path whose case differs from the host
    // folder's. A trailing backslash changes nothing, and a missing folder counts as 0.
    EXPECT_EQ(GetFolderSize(L"\\NAND FLASH\\data"), 1324);
    EXPECT_EQ(GetFolderSize(L"\\NAND FLASH\\data\\"), 1324);
    EXPECT_EQ(GetFolderSize(L"\\NAND FLASH\\missing"), 0);
    // A file of 4 GiB and 5 bytes counts with its low 32 bits (sparse: no
    // space taken).
    {
        std::ofstream big(root.HostPath("nand flash/data/sub/big"), std::ios::binary);
    }
    // truncate needs an existing file, which the closed stream above has left. 0x100000005 keeps 5
    // in its low 32 bits, so the sum becomes 1324 + 5 = 1329.
    ASSERT_EQ(truncate(root.HostPath("nand flash/data/sub/big").c_str(), (off_t)0x100000005ll), 0);
    EXPECT_EQ(GetFolderSize(L"\\NAND FLASH\\data"), 1329);
}

TEST_F(MemoryLog, ASampleReadsTheMachineAndTheFlash) {
    root.WriteHostFile("nand flash/data/a.db", std::string(4096, 'a'));
    const MemorySample s = ReadMemorySample();
    EXPECT_GT(s.totalPhysical, 0u);
    EXPECT_LE(s.availablePhysical, s.totalPhysical);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (A sanitizer's own allocator serves the program instead of glibc's.)
    EXPECT_GT(s.heapBlocks, 0u);
    EXPECT_GT(s.heapTotal, 0u);
#endif
    EXPECT_LE(s.heapLargest, s.heapTotal);
    EXPECT_GT(s.flashTotal + s.flashAvailable, 0u);
    EXPECT_EQ(s.dataSize, 4096u);
}

// Waits (real time, bounded) until the monitor's thread has written.
bool WaitForLog(const testsupport::TempDeviceRoot& root, size_t lines) {
    // Gives up after 500 waits of 10 ms, about five seconds. The header's line break counts too,
    // so a caller asks for one line more than the samples it expects.
    for (int i = 0; i < 500; ++i) {
        if (root.HostFileExists(kLog)) {
            const std::wstring text = plat::FromUtf16LE(root.ReadHostFile(kLog));
            if ((size_t)std::count(text.begin(), text.end(), L'\n') >= lines) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(MemoryLog, TheMonitorWritesASampleEveryMinute) {
    testsupport::UseManualClock();
    CMemoryMonitor monitor;
    ASSERT_TRUE(monitor.Start());
    // The thread should already be waiting when the clock moves; a wait begun after the advance
    // would count its minute from the later time.
    PlatformClock_Settle(2000);
    PlatformClock_Advance(59999);
    PlatformClock_Settle(2000);
    // Also shows that starting the monitor writes no sample by itself.
    EXPECT_FALSE(root.HostFileExists(kLog));
    PlatformClock_Advance(1);
    ASSERT_TRUE(WaitForLog(root, 2));
    PlatformClock_Advance(60000);
    ASSERT_TRUE(WaitForLog(root, 3));
    // The thread ends before the log is read, so the count of three, one header and two samples,
    // is final.
    monitor.StopAndWait();
    const std::wstring text = plat::FromUtf16LE(Log());
    EXPECT_EQ(text.find(plat::FromUtf8(kHeader)), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 3);
}

}  // namespace
