// The pack builder's reading of the sources: the string-table format and its
// errors, and whole packs made from source folders.
#include "PackSources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace packbuilder;

namespace {

// A folder of its own for each test, deleted with all its files when the object goes, also after a
// failed ASSERT.
class SourceFolder {
public:
    SourceFolder() {
        std::string pattern = fs::temp_directory_path().string() + "/velmora-packs-XXXXXX";
        // mkdtemp writes the unique name over the X characters, so it needs the string's own
        // writable buffer.
        _path = mkdtemp(pattern.data());
    }
    ~SourceFolder() { fs::remove_all(_path); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(_path / name, std::ios::binary) << bytes;
    }
    std::string Path(const std::string& name = "") const { return (_path / name).string(); }

private:
    fs::path _path;
};

// A pack that does not parse is reported here but still returned as null, so callers have to
// assert on the result before using it.
std::shared_ptr<const plat::ResourcePack> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto pack = plat::ResourcePack::Parse(std::move(bytes), &error);
    EXPECT_TRUE(pack) << error;
    return pack;
}

TEST(PackSources, StringTableUnescapesAndSkipsComments) {
    std::vector<std::pair<uint32_t, std::wstring>> strings;
    std::vector<std::string> errors;
    // The doubled backslashes are for the C++ literal: the table itself holds a backslash and an
    // n, which the parser must turn into one line break. The last line gives the highest id
    // allowed, with a character of three UTF-8 bytes.
    ASSERT_TRUE(ParseStringTable("# comment\n\n1\tGuest\n270\tline\\none\\ttab\\\\ \\r\n65535\t\xe4\xb8\xad\n",
                                 &strings, &errors));
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0], (std::pair<uint32_t, std::wstring>{1, L"Guest"}));
    EXPECT_EQ(strings[1].second, L"line\none\ttab\\ \r");
    EXPECT_EQ(strings[2].second, L"\u4e2d");
}

TEST(PackSources, MalformedStringLinesAreErrorsWithTheirLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    // Each row breaks one rule. The ids 0 and 65536 lie just outside the range on either side, and
    // the rows with a good first line show that the number in the message is counted.
    const Case cases[] = {
        {"1 Guest\n", "line 1: not a decimal id"},
        {"\tGuest\n", "line 1: not a decimal id"},
        {"0\tZero\n", "line 1: not a decimal id"},
        {"65536\tBig\n", "line 1: not a decimal id"},
        {"x1\tLetter\n", "line 1: not a decimal id"},
        {"1\tA\n3\tbad \\q escape\n", "line 2: a backslash"},
        {"1\tA\n2\tends in \\\n", "line 2: a backslash"},
        {"1\t\n", "line 1: empty text"},
        {"5\tA\n5\tB\n", "line 2: id 5 not above"},
        {"5\tA\n4\tB\n", "line 2: id 4 not above"},
        {"1\tbroken \xff\n", "line 1: not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::pair<uint32_t, std::wstring>> strings;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseStringTable(c.source, &strings, &errors));
        ASSERT_FALSE(errors.empty());
        // error is just the start of the expected message, and finding it at position 0 is a
        // prefix test. Only the first error is compared.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

TEST(PackSources, LanguageFolderBecomesStringTableAndTermsTexts) {
    SourceFolder folder;
    folder.Write("strings.txt", "1\tGuest\n521\tTerms of use\n");
    folder.Write("terms_521.txt", "Line 1\n\xc3\xa9\n");  // bytes as they are, not converted
    folder.Write("notes.md", "not a source");
    plat::PackWriter w;
    std::vector<std::string> errors;
    ASSERT_TRUE(AddLanguageSources(folder.Path(), &w, &errors)) << errors[0];
    std::string error;
    ASSERT_TRUE(WritePack(w, folder.Path("out.dll"), &error)) << error;
    // The rename has taken the temporary file away.
    EXPECT_FALSE(fs::exists(folder.Path("out.dll.part")));

    auto pack = ReadBack(folder.Path("out.dll"));
    ASSERT_TRUE(pack);
    const plat::PackEntry* terms = pack->Find(pack->FindType("TERMS"), 521);
    ASSERT_TRUE(terms);
    // The bytes of the accented letter come back as they were, since TERMS texts are stored
    // without conversion.
    EXPECT_EQ(std::string((const char*)pack->Data(*terms), terms->size), "Line 1\n\xc3\xa9\n");
    // Strings are stored in blocks of 16, and blocks are numbered from 1: 521 / 16 is 32, so the
    // text is in block 33, at place 521 % 16 = 9.
    const plat::PackEntry* block = pack->Find(pack->FindType(plat::kPackStringType), 521 / 16 + 1);
    ASSERT_TRUE(block);
    std::array<std::wstring, plat::kStringsPerBlock> texts;
    ASSERT_TRUE(plat::DecodeStringBlock(pack->Data(*block), block->size, &texts, &error));
    EXPECT_EQ(texts[521 % 16], L"Terms of use");
}

TEST(PackSources, ImageFolderTakesNumberedPngFilesOnly) {
    SourceFolder folder;
    // The signature is all that AddImageSources looks at, so the rest need not be a real picture.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    folder.Write("101.png", png);
    folder.Write("readme.txt", "ignored");
    plat::PackWriter w;
    std::vector<std::string> errors;
    ASSERT_TRUE(AddImageSources(folder.Path(), &w, &errors));
    std::string error;
    ASSERT_TRUE(WritePack(w, folder.Path("images.dll"), &error));
    auto pack = ReadBack(folder.Path("images.dll"));
    ASSERT_TRUE(pack);
    const plat::PackEntry* e = pack->Find(pack->FindType("PNG_IMAGES"), 101);
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string((const char*)pack->Data(*e), e->size), png);

    // A name that is not a number and a number whose bytes are not PNG give one error each. The
    // good 101.png is still in the folder and adds none, which makes two.
    folder.Write("splash.png", png);
    folder.Write("102.png", "GIF89a");
    errors.clear();
    plat::PackWriter bad;
    EXPECT_FALSE(AddImageSources(folder.Path(), &bad, &errors));
    EXPECT_EQ(errors.size(), 2u);

    // With no picture at all the call must fail too, or an empty pack could be built unnoticed.
    SourceFolder empty;
    errors.clear();
    EXPECT_FALSE(AddImageSources(empty.Path(), &bad, &errors));
}

}  // namespace
