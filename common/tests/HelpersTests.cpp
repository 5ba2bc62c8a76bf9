// The registry, file-version and text helpers shared by the Wi-Fi client and
// the console program.
#include "FileVersion.h"
#include "RegistryValue.h"
#include "TestSupport.h"
#include "TextBuffers.h"
#include "core/Debug.h"
#include "core/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(RegistryValue, AMissingValueIsWrittenWithItsDefault) {
    testsupport::TempDeviceRoot root;
    EXPECT_EQ(ReadRegistryValue(L"System\\Version", L"OS", 1), 1u);
    EXPECT_EQ(ReadRegistryValue(L"System\\Version", L"OS", 7), 1u);  // now from the registry
    EXPECT_EQ(WriteRegistryValue(L"System\\Version", L"OS", 3, false), ERROR_SUCCESS);
    // Both the key path and the value name differ in case from the ones written, so the lookup has
    // to ignore case to give 3.
    EXPECT_EQ(ReadRegistryValue(L"system\\version", L"os", 1), 3u);

    // A value of another shape is not read as a DWORD, and stays as it was.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\Version", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const wchar_t text[] = L"a long text value";
    // The size is in bytes and takes in the terminating zero, as REG_SZ data should.
    RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    RegCloseKey(key);
    EXPECT_EQ(ReadRegistryValue(L"System\\Version", L"Name", 9), 9u);
    // A read that finds no value stores its default. This looks into the stored registry itself to
    // show that the failed read did not put 9 in place of the text.
    EXPECT_NE(root.ReadHostFile(".system/registry").find("a long text value"), std::string::npos);
    EXPECT_EQ(ReadRegistryValue(L"Bad\x01Key", L"x", 5), 5u);  // a key that cannot be made
}

// Copies modules built for the tests into a temporary device root. They are installed under "nand
// flash" and opened under "\Nand Flash", so both spellings must lead to one folder.
class FileVersionTest : public ::testing::Test {
protected:
    void Install(const char* hostFile, const std::string& relative) {
        // copy_file does not make missing folders, so the parent has to exist first.
        fs::create_directories(fs::path(root.HostPath(relative)).parent_path());
        fs::copy_file(hostFile, root.HostPath(relative), fs::copy_options::overwrite_existing);
    }
    testsupport::TempDeviceRoot root;
};

TEST_F(FileVersionTest, FourCommaSeparatedNumbersAndDotsGiveOnlyTheFirst) {
    Install(VELMORA_TEST_MODULE, "nand flash/versioned.dll");
    Install(VELMORA_TEST_MODULE_DOTTED, "nand flash/dotted.dll");
    int major = 0, minor = 0, third = 0, fourth = 0;
    EXPECT_TRUE(GetModuleFileVersion(L"\\Nand Flash\\versioned.dll", &major, &minor, &third, &fourth));
    EXPECT_EQ((std::vector<int>{major, minor, third, fourth}), (std::vector<int>{1, 2, 3, 4}));
    major = minor = -1;
    // A null output is accepted and skipped; the two others are still filled.
    EXPECT_TRUE(GetModuleFileVersion(L"\\Nand Flash\\versioned.dll", &major, &minor, nullptr, nullptr));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);

    major = minor = third = fourth = -1;
    EXPECT_TRUE(GetModuleFileVersion(L"\\Nand Flash\\dotted.dll", &major, &minor, &third, &fourth));
    // With dots only the leading 1 is taken. The call still returns true and leaves the other
    // outputs at -1, so a caller must preset them and cannot rely on the result alone.
    EXPECT_EQ((std::vector<int>{major, minor, third, fourth}), (std::vector<int>{1, -1, -1, -1}));
}

TEST_F(FileVersionTest, AFileWithoutARecordPrintsTheFailureAndTouchesNothing) {
    Install(VELMORA_TEST_MODULE_BARE, "nand flash/bare.dll");
    // A module without a version record and a file that does not exist end the same way: false,
    // one printed line with the path as given, and outputs still at -1.
    for (const wchar_t* path : {L"\\Nand Flash\\bare.dll", L"\\Nand Flash\\missing.dll"}) {
        int major = -1, minor = -1;
        PlatformDebug_BeginCapture();
        EXPECT_FALSE(GetModuleFileVersion(path, &major, &minor, nullptr, nullptr));
        std::wstring printed = PlatformDebug_EndCapture();
        EXPECT_EQ(printed, std::wstring(L"Failed to extract file version from ") + path + L"!\r\n");
        EXPECT_EQ(major, -1);
        EXPECT_EQ(minor, -1);
    }
}

TEST(TextBuffers, HoldersCountTheirReferences) {
    // A count of zero yields no buffer, so a caller has to be ready for null.
    EXPECT_EQ(CNarrowBuffer::Create(0), nullptr);
    CWideBuffer* one = CWideBuffer::Create(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Chars()[0], 0);
    EXPECT_TRUE(CWideBuffer::Release(one));  // a single character, freed as one
    CNarrowBuffer* many = CNarrowBuffer::Create(8);
    EXPECT_EQ(many->Count(), 8);
    many->AddRef();
    EXPECT_EQ(many->RefCount(), 2);
    // Release returns true when it gave up the last reference. Here the count goes from 2 to 1 and
    // then to 0, so the pointer must not be used after the second call.
    EXPECT_FALSE(CNarrowBuffer::Release(many));  // still held once
    EXPECT_TRUE(CNarrowBuffer::Release(many));
}

TEST(TextBuffers, ConversionsBetweenWideAndNarrowText) {
    // WidenString turns a byte into the character of the same number (0xE9 becomes U+00E9),
    // whereas Utf8ToWide decodes sequences, so the two are not interchangeable for text beyond
    // ASCII.
    EXPECT_EQ(WidenString("\xE9"), L"\u00E9");
    EXPECT_EQ(Utf8ToWide("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(WideToUtf8(L"Caf\u00E9 \U0001F3C3"), "Caf\xC3\xA9 \xF0\x9F\x8F\x83");
    EXPECT_EQ(Utf8ToWide("Caf\xC3\xA9 \xF0\x9F\x8F\x83"), L"Caf\u00E9 \U0001F3C3");
    EXPECT_EQ(WideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");  // up to the first zero
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    // WidenString goes by the string's length and keeps the zero inside, unlike the UTF-8
    // conversions above. The explicit 3 is needed because a plain literal would end at that zero.
    EXPECT_EQ(WidenString(std::string("a\0\xFF", 3)), std::wstring(L"a\0\u00FF", 3));
    // A lead byte with nothing after it becomes the replacement character; the conversion does not
    // fail or drop it.
    EXPECT_EQ(Utf8ToWide("\xC3"), L"\uFFFD");
}

}  // namespace
