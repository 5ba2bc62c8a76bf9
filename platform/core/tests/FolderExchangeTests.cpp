// Swapping two folders in one step, and the volume space tests can fake.
#include "TestSupport.h"
#include "core/Files.h"
#include "core/internal/DiskSpace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FolderExchange : public ::testing::Test {
protected:
    // Overrides are kept by the platform library, not by the fixture, so they are dropped here
    // even when an ASSERT ends a test early. Otherwise the next test would see the faked volume.
    ~FolderExchange() override { plat::ClearDiskSpaceOverrides(); }
    testsupport::TempDeviceRoot root;
};

TEST_F(FolderExchange, SwapsTwoTreesWholeOrNothing) {
    root.WriteHostFile("Nand Flash/old.txt", "old");
    root.WriteHostFile("Nand Flash.staging/sub/new.txt", "new");
    // Both names differ in case from the disk. The contents trade places while the folder names
    // stay: sub/new.txt moves under Nand Flash and old.txt under the staging folder.
    ASSERT_TRUE(PlatformFile_ExchangeFolders(L"\\nand flash.STAGING", L"\\NAND FLASH"));
    EXPECT_EQ(root.ReadHostFile("Nand Flash/sub/new.txt"), "new");
    EXPECT_EQ(root.ReadHostFile("Nand Flash.staging/old.txt"), "old");

    root.WriteHostFile("NAND/file.txt", "x");
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        DWORD error;
    } cases[] = {
        {L"\\Nand Flash", L"\\Missing", ERROR_PATH_NOT_FOUND},
        {L"\\Nand Flash", L"\\NAND\\file.txt", ERROR_DIRECTORY},
        {L"\\Nand Flash", L"\\NAND\\..\\Nand Flash.staging", ERROR_INVALID_NAME},
        {L"\\", L"\\Nand Flash", ERROR_ACCESS_DENIED},
    };
    // A path with ".." is refused even though it would lead to an existing folder, and the device
    // root cannot take part at all.
    for (const Case& c : cases) {
        EXPECT_FALSE(PlatformFile_ExchangeFolders(c.first, c.second));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Still the result of the one swap that succeeded, so the refused calls moved nothing.
    EXPECT_EQ(root.ReadHostFile("Nand Flash/sub/new.txt"), "new");
}

TEST_F(FolderExchange, TestsCanMakeAVolumeLookFull) {
    std::filesystem::create_directories(root.HostPath("Storage Card"));
    // The volume is named without a backslash and in another case, and the query below asks for a
    // folder inside it.
    plat::SetDiskSpaceOverride(L"storage card", 3 << 20, 8 << 20);
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"\\Storage Card\\Music", &available, &total, &free));
    EXPECT_EQ(available.QuadPart, 3u << 20);
    EXPECT_EQ(total.QuadPart, 8u << 20);
    plat::ClearDiskSpaceOverrides();
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"\\Storage Card", &available, &total, &free));
    EXPECT_NE(total.QuadPart, 8u << 20);
}

}  // namespace
