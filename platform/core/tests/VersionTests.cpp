// File versions: the version records the build puts into its files.
#include "TestSupport.h"
#include "core/Memory.h"
#include "core/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own device root. Install puts a built file into it through the host's file
// system, and FileVersion then reads that file through the layer by its device path.
class VersionTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    // Takes a path relative to the root, creates missing folders and replaces an existing file, so
    // a test can install over the same path repeatedly.
    void Install(const char* hostFile, const std::string& relative) {
        fs::path to = root.HostPath(relative);
        fs::create_directories(to.parent_path());
        fs::copy_file(hostFile, to, fs::copy_options::overwrite_existing);
    }
    // The FileVersion text of a file, or "" with the error of the call that failed.
    static std::wstring FileVersion(const wchar_t* file, DWORD* error = nullptr) {
        // Starts at a value other than 0 so that the check below proves the call wrote to it.
        DWORD handle = 7;
        DWORD size = GetFileVersionInfoSizeW(file, &handle);
        EXPECT_EQ(handle, 0u);
        // A size of 0 means failure. The error is taken at once, before another call can replace
        // it.
        if (error) *error = size ? 0 : GetLastError();
        if (!size) return L"";
        std::vector<BYTE> block(size);
        EXPECT_TRUE(GetFileVersionInfoW(file, 0, size, block.data()));
        LPVOID text = nullptr;
        UINT chars = 0;
        // 040904b0 names the table for US English (0409) in Unicode (04b0, code page 1200).
        if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &text, &chars)) {
            if (error) *error = GetLastError();
            return L"";
        }
        // The text pointer leads into block, so the value is copied out before block is freed on
        // return.
        std::wstring value(static_cast<const wchar_t*>(text));
        // The reported length includes the terminating null, which value.size() leaves out.
        EXPECT_EQ(chars, value.size() + 1);
        return value;
    }
};

TEST_F(VersionTest, RecordIsReadFromTheFileByDevicePathAndByBareName) {
    Install(VELMORA_TEST_MODULE, "nand flash/Versioned.dll");
    Install(VELMORA_TEST_MODULE_DOTTED, "Dotted.dll");
    // The folder and the file are asked for in a different case than they were installed in, so
    // the lookup has to ignore case.
    EXPECT_EQ(FileVersion(L"\\Nand Flash\\versioned.dll"), L"1,2,3,4");
    EXPECT_EQ(FileVersion(L"dotted.dll"), L"1.2.3.4");  // a bare name: found in the root
}

TEST_F(VersionTest, EveryProgramOfTheBuildCarriesTheProjectVersion) {
    Install(VELMORA_PLATFORM_CORE, "nand flash/PlatformCore.dll");
    std::wstring version = FileVersion(L"\\nand flash\\PlatformCore.dll");
    EXPECT_FALSE(version.empty());
    // Three commas mean four parts. Only the form is checked, so the test need not change with the
    // project's version.
    EXPECT_EQ(std::count(version.begin(), version.end(), L','), 3);
}

TEST_F(VersionTest, FailuresSayWhatWasMissing) {
    struct Case {
        const char* hostFile;  // null: write `text` instead
        const char* text;
        DWORD error;
    } cases[] = {
        {nullptr, nullptr, ERROR_FILE_NOT_FOUND},
        {VELMORA_TEST_MODULE_BARE, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},  // ELF without a record
        {nullptr, "VelmoraVersion 1\nFileVersion=9,9,9,9\n", ERROR_RESOURCE_TYPE_NOT_FOUND},  // not ELF
        {nullptr, "\x7f" "ELF", ERROR_RESOURCE_TYPE_NOT_FOUND},  // a truncated header
    };
    for (const Case& c : cases) {
        // Clears what the previous case left; removing a file that is not there is no error. The
        // first case then has no file at all.
        fs::remove(root.HostPath("x.dll"));
        if (c.hostFile) Install(c.hostFile, "x.dll");
        if (c.text) root.WriteHostFile("x.dll", c.text);
        DWORD error = 0;
        EXPECT_EQ(FileVersion(L"\\x.dll", &error), L"");
        EXPECT_EQ(error, c.error) << (c.hostFile ? c.hostFile : c.text ? c.text : "missing");
    }
}

// A record read is kept with what the file was then: files of other layouts
// written over one path in turn each give their own record, none an earlier
// one's.
TEST_F(VersionTest, AFileRewrittenInPlaceGivesItsNewRecord) {
    struct Case {
        const char* hostFile;
        // A value that starts with a parenthesis is a marker, not a version: for that file only
        // the number of commas is compared.
        std::wstring version;  // empty: no record
    } cases[] = {
        {VELMORA_TEST_MODULE, L"1,2,3,4"},        {VELMORA_PLATFORM_CORE, L"(the project's)"},
        {VELMORA_TEST_MODULE_DOTTED, L"1.2.3.4"}, {VELMORA_TEST_MODULE_BARE, L""},
        {VELMORA_TEST_MODULE, L"1,2,3,4"},
    };
    // The first file comes back at the end, so a record kept from the first round cannot hide
    // behind a different path or name.
    for (const Case& c : cases) {
        Install(c.hostFile, "nand flash/Program.exe");
        DWORD error = 0;
        const std::wstring version = FileVersion(L"\\Nand Flash\\Program.exe", &error);
        if (c.version.empty()) {
            EXPECT_EQ(error, (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND) << c.hostFile;
        } else if (c.version[0] == L'(') {
            EXPECT_EQ(std::count(version.begin(), version.end(), L','), 3) << c.hostFile;
        } else {
            EXPECT_EQ(version, c.version) << c.hostFile;
        }
    }
}

TEST_F(VersionTest, QueriesCheckBufferAndName) {
    Install(VELMORA_TEST_MODULE, "v.dll");
    DWORD size = GetFileVersionInfoSizeW(L"\\v.dll", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    // One byte less than the reported size must be refused, not filled with a shortened record.
    EXPECT_FALSE(GetFileVersionInfoW(L"\\v.dll", 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(GetFileVersionInfoW(L"\\v.dll", 0, size, block.data()));
    LPVOID text = nullptr;
    UINT chars = 0;
    // Both the table and the value name are written in another case than usual, and must still be
    // found.
    EXPECT_TRUE(VerQueryValueW(block.data(), L"\\stringfileinfo\\040904B0\\productversion", &text, &chars));
    EXPECT_STREQ(static_cast<const wchar_t*>(text), L"1,2,3,4");
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\Comments", &text, &chars));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    // This path stops at the table and names no value in it, so there is no text to return.
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0", &text, &chars));
}

TEST(LocalMemory, ZeroedFixedBlocksAndNoMoveableOnes) {
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    // LocalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(LocalFree(block), nullptr);
    // A request for zero bytes still gives a real block, which has to be freed like others.
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr);
    LocalFree(empty);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 8), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
