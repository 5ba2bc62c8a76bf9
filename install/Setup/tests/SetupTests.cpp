// The installer hooks of the console package.
#include "Setup.h"

#include "TestSupport.h"
#include "core/Files.h"
#include "core/Registry.h"

#include <gtest/gtest.h>

namespace {

// Runs the hooks against a temporary device root holding one file at the top of the flash folder
// and one in a subfolder, so both the plain loop and the recursion are exercised. The tests then
// read attributes back and check the hooks' return codes.
class SetupHooks : public ::testing::Test {
protected:
    SetupHooks() {
        root.WriteHostFile("Nand Flash/RQ773.exe", "console");
        root.WriteHostFile("Nand Flash/sounds/beep.wav", "beep");
        SetFileAttributesW(L"\\Nand Flash\\RQ773.exe", FILE_ATTRIBUTE_READONLY);
        // Two flags are set so the later comparison with exactly NORMAL shows that hidden is
        // cleared along with read-only.
        SetFileAttributesW(L"\\Nand Flash\\sounds\\beep.wav", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesW(L"\\Nand Flash\\sounds", FILE_ATTRIBUTE_READONLY);
    }
    testsupport::TempDeviceRoot root;
};

TEST_F(SetupHooks, TheFirstInitMakesEveryFileBelowTheFlashFolderWritable) {
    // Taken before any hook runs, as the baseline for the folder's unchanged attributes.
    const DWORD folder = GetFileAttributesW(L"\\Nand Flash\\sounds");
    EXPECT_EQ(Install_Init(nullptr, FALSE, FALSE, L"\\Nand Flash"), codeINSTALL_INIT_CONTINUE);
    EXPECT_EQ(GetFileAttributesW(L"\\Nand Flash\\sounds\\beep.wav") & FILE_ATTRIBUTE_READONLY,
              (DWORD)FILE_ATTRIBUTE_READONLY);  // not the first call: nothing changes

    EXPECT_EQ(Install_Init(nullptr, TRUE, FALSE, L"\\Nand Flash"), codeINSTALL_INIT_CONTINUE);
    EXPECT_EQ(GetFileAttributesW(L"\\Nand Flash\\RQ773.exe"), (DWORD)FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(L"\\Nand Flash\\sounds\\beep.wav"), (DWORD)FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(L"\\Nand Flash\\sounds"), folder);  // folders keep theirs
    // Opening for writing fails on a read-only file, so a valid handle proves the effect beyond
    // the attribute bits.
    HANDLE file = CreateFileW(L"\\Nand Flash\\sounds\\beep.wav", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

TEST_F(SetupHooks, ExitFlushesTheRegistryAndEveryHookReportsDone) {
    EXPECT_EQ(Install_Exit(nullptr, L"\\Nand Flash", 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);  // no key "init"
    HKEY key = nullptr;
    DWORD disposition = 0;
    // An assertion stops the test here, since the steps below need the key to exist.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"init", 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // Closing the handle leaves the key in place, so the next Install_Exit takes the flush branch.
    RegCloseKey(key);
    // The non-zero failure counts must not change the result.
    EXPECT_EQ(Install_Exit(nullptr, L"\\Nand Flash", 1, 2, 3, 4, 5), codeINSTALL_EXIT_DONE);
    EXPECT_EQ(Uninstall_Init(nullptr, L"\\Nand Flash"), codeUNINSTALL_INIT_CONTINUE);
    EXPECT_EQ(Uninstall_Exit(nullptr), codeUNINSTALL_EXIT_DONE);
}

}  // namespace
