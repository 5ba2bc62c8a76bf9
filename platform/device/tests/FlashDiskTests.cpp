// The flash disk driver "DSK1:": its geometry, its requests and their bounds.
#include "DeviceFixture.h"
#include "core/Files.h"
#include "device/FlashDisk.h"
#include "device/internal/FlashDisk.h"

#include <fstream>
#include <vector>

namespace {

// Opens the disk through the Win32 calls a program would use. The base SetUp runs first to give a
// fresh device, and the handle is closed before the base TearDown resets it. The request counts
// are kept outside the fixture, so each test clears them.
class FlashDisk : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        plat::ResetFlashDiskCounts();
        _disk = CreateFileW(L"DSK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(_disk, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        CloseHandle(_disk);
        DeviceTest::TearDown();
    }
    // The size is a parameter so that a test can claim a record shorter than the real one.
    BOOL Request(DWORD operation, DWORD first, DWORD count, BYTE* buffer, DWORD size = sizeof(FLASH_IMAGE_REQUEST)) {
        FLASH_IMAGE_REQUEST r{operation, first, count, buffer};
        DWORD returned = 0;
        return DeviceIoControl(_disk, IOCTL_FLASH_IMAGE_REQUEST, &r, size, nullptr, 0, &returned, nullptr);
    }
    // A marker file beside the disk image stands for completeness.
    bool Complete() const { return _root.HostFileExists(".system/flash-disk.complete"); }
    HANDLE _disk = INVALID_HANDLE_VALUE;
};

TEST_F(FlashDisk, ReportsItsGeometry) {
    DISK_INFO info{};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(_disk, DISK_IOCTL_GETINFO, nullptr, 0, &info, sizeof info, &returned, nullptr));
    EXPECT_EQ(returned, sizeof info);
    EXPECT_EQ(info.di_bytes_per_sector, 512u);
    EXPECT_EQ(info.di_sectors, 64u);
    // 131072 sectors of 512 bytes make 64 MiB.
    EXPECT_EQ(info.di_total_sectors, 131072u);
    EXPECT_EQ(info.di_cylinders * info.di_heads * info.di_sectors, info.di_total_sectors);
    // 20 bytes are too few for the record, so the call must fail rather than fill part of it.
    EXPECT_FALSE(DeviceIoControl(_disk, DISK_IOCTL_GETINFO, nullptr, 0, &info, 20, &returned, nullptr));
}

TEST_F(FlashDisk, WritesSectorsAndMarksTheImageCompleteOnlyWhenClosed) {
    std::vector<BYTE> block(64 * 512, 0xA5);
    // Writes sectors 64 to 127, exactly the 32768 bytes of the block.
    ASSERT_TRUE(Request(FLASH_IMAGE_WRITE, 64, 64, block.data()));
    EXPECT_FALSE(Complete());
    // The control request carries its command in the first byte of the buffer.
    block[0] = FLASH_IMAGE_COMPLETE;
    ASSERT_TRUE(Request(FLASH_IMAGE_CONTROL, 0, 1, block.data()));
    EXPECT_TRUE(Complete());
    ASSERT_TRUE(Request(FLASH_IMAGE_WRITE, 0, 1, block.data()));
    EXPECT_FALSE(Complete());  // a new image is written
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 2u);
    EXPECT_EQ(plat::FlashDiskRequestCounts().controls, 1u);
    std::ifstream disk(_root.HostPath(".system/flash-disk"), std::ios::binary);
    // Sector 64 starts at byte 32768. The later write to sector 0 covered one sector and left this
    // one alone.
    disk.seekg(64 * 512);
    EXPECT_EQ(disk.get(), 0xA5);
}

// The first case starts at 131040 and ends 32 sectors past the disk. In the second, 1 + 0xFFFFFFFF
// wraps to 0 in 32 bits, so a plain check of the sum would let it through.
TEST_F(FlashDisk, RefusesRequestsOutsideTheDiskOrTheRecord) {
    std::vector<BYTE> block(64 * 512, 0);
    struct Case {
        const char* what;
        DWORD operation, first, count;
        BYTE* buffer;
        DWORD size;
    } cases[] = {
        {"past the end", FLASH_IMAGE_WRITE, 131072 - 32, 64, block.data(), sizeof(FLASH_IMAGE_REQUEST)},
        {"count wrapping", FLASH_IMAGE_WRITE, 1, 0xFFFFFFFF, block.data(), sizeof(FLASH_IMAGE_REQUEST)},
        {"no sectors", FLASH_IMAGE_WRITE, 0, 0, block.data(), sizeof(FLASH_IMAGE_REQUEST)},
        {"no buffer", FLASH_IMAGE_WRITE, 0, 1, nullptr, sizeof(FLASH_IMAGE_REQUEST)},
        {"the device's 16-byte record", FLASH_IMAGE_WRITE, 0, 1, block.data(), 16},
        {"another operation", 1, 0, 1, block.data(), sizeof(FLASH_IMAGE_REQUEST)},
        {"closing not at sector 0", FLASH_IMAGE_CONTROL, 1, 1, block.data(), sizeof(FLASH_IMAGE_REQUEST)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Request(c.operation, c.first, c.count, c.buffer, c.size)) << c.what;
        // Read straight after the refused request, before another call can replace the error.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
    }
    // Refused writes must not count as writes.
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u);
}

}  // namespace
