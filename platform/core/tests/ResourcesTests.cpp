// Resource-only modules: LoadLibraryW of a pack and the resource calls over it.
#include "TestSupport.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "core/Resources.h"
#include "core/internal/ResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace plat;

namespace {

// Each test gets a fixture of its own, and so a device folder of its own. Load writes the pack's
// bytes through the host path and then opens the same file by its device path, so the write has to
// come first.
class ResourcesTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    // Writes a pack to "Nand Flash/<name>" and loads it.
    HMODULE Load(const std::string& name, const PackWriter& pack) {
        root.WriteHostFile("Nand Flash/" + name, pack.Build());
        // The name is widened character by character, so only ASCII names arrive unchanged.
        std::wstring path = L"\\Nand Flash\\" + std::wstring(name.begin(), name.end());
        return LoadLibraryW(path.c_str());
    }

    // A block holds 16 strings: ID 1 lies in the first, 270 and 271 are slots 14 and 15 of the
    // block starting at 256, and 300 is slot 12 of the one starting at 288. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    static PackWriter Strings() {
        PackWriter w;
        EXPECT_TRUE(w.AddStrings({{1, L"Guest"}, {270, L"AM"}, {271, L"PM"}, {300, L"\u4e2d\u6587 \U0001F600"}}));
        EXPECT_TRUE(w.Add("TERMS", 521, "Terms\n"));
        return w;
    }
};

std::string Bytes(HMODULE module, HRSRC r) {
    const void* data = LockResource(LoadResource(module, r));
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, r)) : std::string("<none>");
}

TEST_F(ResourcesTest, PackLoadsAsAModuleWithResourcesAndNoExports) {
    PackWriter w;
    ASSERT_TRUE(w.Add("PNG_IMAGES", 101, "picture"));
    ASSERT_TRUE(w.Add(10, 7, "raw"));
    HMODULE m = Load("VelmoraImages.dll", w);
    ASSERT_NE(m, nullptr) << GetLastError();
    EXPECT_EQ(GetProcAddress(m, "DllMain"), nullptr);
    EXPECT_EQ(LoadLibraryW(L"\\nand flash\\velmoraimages.dll"), m);  // the same module, loaded twice
    EXPECT_EQ(GetModuleHandleW(L"VelmoraImages.dll"), m);

    // An ID may be given as an integer or as "#" and its decimal digits, for names and types
    // alike, and type names match without regard to case. RT_RCDATA is type 10, hence "#10".
    EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(101), L"PNG_IMAGES")), "picture");
    EXPECT_EQ(Bytes(m, FindResourceW(m, L"#101", L"png_images")), "picture");
    EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(7), RT_RCDATA)), "raw");
    EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(7), L"#10")), "raw");

    struct Miss {
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    // The error tells which half of the lookup failed: an absent type gives TYPE_NOT_FOUND even
    // though 101 exists under another type. "#0" and "#70000" are no valid 16-bit IDs and count as
    // names not found.
    for (const Miss& miss : {Miss{MAKEINTRESOURCEW(102), L"PNG_IMAGES", ERROR_RESOURCE_NAME_NOT_FOUND},
                             Miss{L"IMAGE", L"PNG_IMAGES", ERROR_RESOURCE_NAME_NOT_FOUND},
                             Miss{L"#0", L"PNG_IMAGES", ERROR_RESOURCE_NAME_NOT_FOUND},
                             Miss{L"#70000", L"PNG_IMAGES", ERROR_RESOURCE_NAME_NOT_FOUND},
                             Miss{MAKEINTRESOURCEW(101), L"TERMS", ERROR_RESOURCE_TYPE_NOT_FOUND},
                             Miss{MAKEINTRESOURCEW(101), L"PNG IMAGES", ERROR_RESOURCE_TYPE_NOT_FOUND},
                             Miss{MAKEINTRESOURCEW(101), RT_STRING, ERROR_RESOURCE_TYPE_NOT_FOUND}}) {
        // Cleared each time so that the code left by the previous miss cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(m, miss.name, miss.type), nullptr);
        EXPECT_EQ(GetLastError(), miss.error);
    }

    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(101), L"PNG_IMAGES"), nullptr);  // one load left
    // The second free matches the second LoadLibraryW; GetModuleHandleW added no load of its own.
    // After it the handle is stale and must be refused.
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(101), L"PNG_IMAGES"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// Both modules hold identical bytes, so the refusal can only come from the handle's owner, not
// from its contents.
TEST_F(ResourcesTest, ResourceOfAnotherModuleIsRefused) {
    PackWriter w;
    ASSERT_TRUE(w.Add("TERMS", 1, "a"));
    HMODULE a = Load("a.dll", w);
    HMODULE b = Load("b.dll", w);
    ASSERT_TRUE(a && b);
    HRSRC fromA = FindResourceW(a, MAKEINTRESOURCEW(1), L"TERMS");
    ASSERT_NE(fromA, nullptr);
    EXPECT_EQ(LoadResource(b, fromA), nullptr);
    EXPECT_EQ(SizeofResource(b, fromA), 0u);
    EXPECT_EQ(LoadResource(a, nullptr), nullptr);
    EXPECT_EQ(Bytes(a, fromA), "a");
    FreeLibrary(a);
    FreeLibrary(b);
}

TEST_F(ResourcesTest, LoadStringCopiesOrPointsAtTheString) {
    HMODULE m = Load("VelmoraStrings_en.dll", Strings());
    ASSERT_NE(m, nullptr);

    wchar_t buffer[16];
    EXPECT_EQ(LoadStringW(m, 1, buffer, 16), 5);
    EXPECT_STREQ(buffer, L"Guest");
    // The size counts the terminator: 4 leaves room for "Gue", and the result is the 3 characters
    // copied.
    EXPECT_EQ(LoadStringW(m, 1, buffer, 4), 3);  // cut to fit, terminated
    EXPECT_STREQ(buffer, L"Gue");
    EXPECT_EQ(LoadStringW(m, 300, buffer, 16), 4);
    EXPECT_STREQ(buffer, L"\u4e2d\u6587 \U0001F600");

    const wchar_t* text = nullptr;
    // With a size of 0 the buffer argument is taken as the address of a pointer, which is set to
    // the string itself instead of receiving a copy.
    EXPECT_EQ(LoadStringW(m, 271, reinterpret_cast<LPWSTR>(&text), 0), 2);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, L"PM");

    // The IDs cover empty slots beside used ones (0, 2, 269), blocks with no strings (272, 4000)
    // and a number above 16 bits (70000). Old contents are replaced by an empty string or a null
    // pointer.
    for (UINT missing : {0u, 2u, 269u, 272u, 4000u, 70000u}) {
        SCOPED_TRACE(missing);
        wcscpy(buffer, L"old");
        EXPECT_EQ(LoadStringW(m, missing, buffer, 16), 0);
        EXPECT_STREQ(buffer, L"");
        text = L"old";
        EXPECT_EQ(LoadStringW(m, missing, reinterpret_cast<LPWSTR>(&text), 0), 0);
        EXPECT_EQ(text, nullptr);
    }
    FreeLibrary(m);
}

TEST_F(ResourcesTest, ProgramAndOtherModulesHaveNoStringsOrResources) {
    wchar_t buffer[8] = L"old";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 8), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_DATA_NOT_FOUND);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(521), L"TERMS"), nullptr);
    EXPECT_EQ(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(521), L"TERMS"), nullptr);

    HMODULE core = LoadLibraryW(L"coredll.dll");
    EXPECT_EQ(LoadStringW(core, 1, buffer, 8), 0);
    // A null buffer with a nonzero size is a bad argument, whatever the module holds.
    EXPECT_EQ(LoadStringW(core, 1, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    FreeLibrary(core);
}

TEST_F(ResourcesTest, DamagedPackDoesNotLoadAndSaysWhy) {
    std::string bytes = Strings().Build();
    root.WriteHostFile("Nand Flash/VelmoraStrings_fc.dll", bytes.substr(0, bytes.size() / 2));
    // Changed only after the half-length copy was written, so that file keeps its proper version
    // and fails on its size instead.
    bytes[4] = 9;  // version 9
    root.WriteHostFile("Nand Flash/VelmoraStrings_gr.dll", bytes);
    PlatformDebug_BeginCapture();
    EXPECT_EQ(LoadLibraryW(L"\\Nand Flash\\VelmoraStrings_gr.dll"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(LoadLibraryW(L"\\Nand Flash\\VelmoraStrings_fc.dll"), nullptr);
    std::wstring log = PlatformDebug_EndCapture();
    EXPECT_NE(log.find(L"LoadLibraryW: \\Nand Flash\\VelmoraStrings_gr.dll: resource pack: unsupported version 9\n"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"VelmoraStrings_fc.dll: resource pack: file size"), std::wstring::npos) << log;
}

TEST_F(ResourcesTest, DamagedStringBlockLosesItsLaterStringsOnly) {
    // The array index is the slot in the block. As block 1 covers IDs 0 to 15, these two strings
    // get IDs 1 and 15.
    std::array<std::wstring, kStringsPerBlock> block;
    block[1] = L"kept";
    block[15] = L"lost";
    std::string bytes = EncodeStringBlock(block);
    bytes.resize(bytes.size() - 2);  // the last string's characters run past the block
    PackWriter w;
    ASSERT_TRUE(w.Add(kPackStringType, 1, bytes));
    // ID 16 belongs to block 2, so it does not collide with the raw block 1 added above.
    ASSERT_TRUE(w.AddStrings({{16, L"next block"}}));
    // The capture has to surround Load, since the damage is reported while the module loads and
    // the load still succeeds.
    PlatformDebug_BeginCapture();
    HMODULE m = Load("VelmoraStrings_il.dll", w);
    std::wstring log = PlatformDebug_EndCapture();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(log.find(L"string block 1: resource pack: string 15 runs past its block"), std::wstring::npos) << log;
    wchar_t buffer[16];
    EXPECT_EQ(LoadStringW(m, 1, buffer, 16), 4);
    EXPECT_EQ(LoadStringW(m, 15, buffer, 16), 0);
    EXPECT_EQ(LoadStringW(m, 16, buffer, 16), 10);
    FreeLibrary(m);
}

}  // namespace
