// The packs the build makes, as the console loads them from the device: every
// string id the pages load is there in all nine languages, and every picture
// of both image libraries decodes at the size its file says, the size read
// from it before decoding.
#include "FoundationTestSupport.h"
#include "com/Imaging.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller has to check what
// it gets.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// an int. The bytes 00 00 05 58 give 1368.
uint32_t BigEndian(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Each test gets a fresh device root with its own copies of the packs. The directory has to exist
// before copy_file runs.
class BuiltPacks : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    BuiltPacks() {
        fs::create_directories(root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll") fs::copy_file(e.path(), root.HostPath("Nand Flash/") + e.path().filename().string());
    }
    // The language module is a global that outlives the test, so it is freed and cleared here.
    // This body runs before the root member is destroyed, while the pack files are still in place.
    ~BuiltPacks() override {
        if (g_languageModule) FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
    }
};

TEST_F(BuiltPacks, EveryStringIdIsThereInAllNineLanguages) {
    std::vector<int> ids;
    std::ifstream list(std::string(VELMORA_STRINGS_SOURCE_DIR) + "/VelmoraStrings/ids.txt");
    // stoi reads the leading number and ignores what follows it, but throws on a line that does
    // not start with one.
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') ids.push_back(std::stoi(line));
    // Without this, a list that failed to open would leave no ids to look up, and the string
    // checks would pass with nothing tested.
    ASSERT_GT(ids.size(), 400u);
    for (int language = 0; language < 9; ++language) {
        SCOPED_TRACE(language);
        SetUILanguage(language);
        ASSERT_NE(g_languageModule, nullptr);
        int missing = 0;
        for (int id : ids)
            if (LoadUIString(id).empty()) {
                ADD_FAILURE() << "string " << id << " is missing";
                // Stops at the sixth missing string, so one broken language does not flood the
                // output.
                if (++missing > 5) break;
            }
        std::wstring terms;
        ASSERT_TRUE(LoadTermsText(521, &terms));
        EXPECT_GT(terms.size(), 500u);
        EXPECT_EQ(terms.back(), L'\n');
        // U+FFFD is what decoders put in place of bytes they cannot read, so finding it means the
        // text was damaged in conversion.
        EXPECT_EQ(terms.find(L'\uFFFD'), std::wstring::npos);
    }
}

TEST_F(BuiltPacks, EveryPictureOfBothImageLibrariesDecodes) {
    std::vector<uint16_t> firstIds;
    for (const char* library : {"VelmoraImages.dll", "VelmoraImages10Inch.dll"}) {
        SCOPED_TRACE(library);
        std::string error;
        auto pack = plat::ResourcePack::Parse(ReadFile(root.HostPath("Nand Flash/") + library), &error);
        ASSERT_TRUE(pack) << error;
        int type = pack->FindType("PNG_IMAGES");
        std::vector<uint16_t> ids;
        for (const plat::PackEntry& e : pack->Entries())
            if ((int)e.type == type) ids.push_back(e.id);
        ASSERT_GE(ids.size(), 288u);
        // The first library sets the list and is then compared with itself; the real comparison
        // happens on the second pass, and it covers order too.
        if (firstIds.empty()) firstIds = ids;
        EXPECT_EQ(ids, firstIds);  // the same ids in both libraries

        HMODULE module = LoadLibraryW((L"\\Nand Flash\\" + plat::FromUtf8(library)).c_str());
        ASSERT_NE(module, nullptr);
        for (uint16_t id : ids) {
            const plat::PackEntry* e = pack->Find(type, id);
            // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and
            // 4-byte type. Width is therefore at offset 16 and height at 20.
            const uint8_t* ihdr = pack->Data(*e) + 16;
            HBITMAP bitmap = LoadBitmapFromResource(module, id, L"PNG_IMAGES");
            BITMAP bm{};
            ASSERT_NE(bitmap, nullptr) << id;
            GetObjectW(bitmap, sizeof bm, &bm);
            EXPECT_EQ((uint32_t)bm.bmWidth, BigEndian(ihdr)) << id;
            EXPECT_EQ((uint32_t)bm.bmHeight, BigEndian(ihdr + 4)) << id;
            UINT width = 0, height = 0;  // whole, so its size is known before it is decoded
            EXPECT_TRUE(PlatformImaging_WholePngSize(pack->Data(*e), e->size, &width, &height)) << id;
            EXPECT_EQ((LONG)width, bm.bmWidth) << id;
            EXPECT_EQ((LONG)height, bm.bmHeight) << id;
            // The test owns each bitmap it loads, and deleting it here keeps hundreds of them from
            // piling up.
            DeleteObject(bitmap);
        }
        FreeLibrary(module);
    }
}

TEST_F(BuiltPacks, SplashPictureFillsItsScreen) {
    HMODULE large = LoadLibraryW(L"\\Nand Flash\\VelmoraImages.dll");
    HMODULE small = LoadLibraryW(L"\\Nand Flash\\VelmoraImages10Inch.dll");
    // The same id, 101, is in both libraries, so the module alone decides which screen's picture
    // is read. Load is not called first: the getters must give the real size by themselves.
    CPngResourceImage a(large, 101), b(small, 101);
    EXPECT_EQ(a.GetWidth(), 1368);
    EXPECT_EQ(a.GetHeight(), 768);
    EXPECT_EQ(b.GetWidth(), 1024);
    EXPECT_EQ(b.GetHeight(), 600);
    FreeLibrary(large);
    FreeLibrary(small);
}

}  // namespace
