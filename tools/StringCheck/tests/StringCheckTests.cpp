// The string checking tools: the table of text boxes, measuring a text in
// its box, and both programs run on a small tree of sources.
#include "StringCheck.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace stringcheck;

namespace {

bool FakeImageSize(int image, int, int* w, int* h) {
    if (image != 536) return false;
    *w = 176;
    *h = 52;
    return true;
}

TEST(BoxTable, RowsIdsStylesBoxesAndAppendedText) {
    std::vector<BoxRow> rows;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBoxTable("# comment\n"
                              "\n"
                              "35-37,40  12/11  inside:536  -   # calendar\n"
                              "8  5  600x70  540  +\" #3\"  # custom\r\n",
                              FakeImageSize, &rows, &errors))
        << errors.front();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ids, (std::vector<uint32_t>{35, 36, 37, 40}));
    EXPECT_EQ(rows[0].styles, (std::vector<int>{12, 11}));
    EXPECT_EQ(rows[0].box[0].kind, Box::Wrapped);
    EXPECT_EQ(rows[0].box[0].width, 166);
    EXPECT_EQ(rows[0].box[0].height, 42);
    EXPECT_EQ(rows[0].box[1].kind, Box::None);
    EXPECT_EQ(rows[0].where, "calendar");
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[1].appended, L" #3");
    EXPECT_EQ(rows[1].where, "custom");
    EXPECT_EQ(rows[1].box[0].kind, Box::Wrapped);
    EXPECT_EQ(rows[1].box[0].height, 70);
    EXPECT_EQ(rows[1].box[1].kind, Box::Line);
    EXPECT_EQ(rows[1].box[1].width, 540);
}

TEST(BoxTable, BadRowsAreReportedWithTheirLine) {
    const char* bad[] = {
        "5 12 100",              // a box missing
        "x 12 100 100",          // ids
        "9-5 12 100 100",        // a range backwards
        "5 91 100 100",          // no such style
        "5 0 100 100",           // no such style
        "5 12 100x 100",         // a box without its height
        "5 12 0 100",            // an empty box
        "5 12 inside:999 100",   // an unknown image
        "5 12 100 100 +\"open",  // an appended text without its end
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::vector<BoxRow> rows;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseBoxTable(std::string("# first\n") + line + "\n", FakeImageSize, &rows, &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
    }
}

TEST(BoxTable, TheTreesTableReadsWithTheImageLibrariesSizes) {
    std::ifstream in(VELMORA_TEXT_BOXES);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<BoxRow> rows;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseBoxTable(text.str(), ImageSize, &rows, &errors)) << errors.front();
    EXPECT_GT(rows.size(), 40u);
}

TEST(Measure, OneLineWrappedWordsAndCharacters) {
    UseScreenAndLanguage(0, 0);
    // Text style 12 is 20 pixels high on the large screen.
    Measured one = MeasureInBox(L"Go", 12, Box{Box::Line, 100, 0}, 0);
    EXPECT_TRUE(one.fits);
    EXPECT_GT(one.width, 10);
    Measured twoLines = MeasureInBox(L"Go\nGo", 12, Box{Box::Line, 100, 0}, 0);
    EXPECT_EQ(twoLines.width, one.width) << "each line on its own";
    EXPECT_FALSE(MeasureInBox(L"Go Go Go Go Go Go Go Go Go Go", 12, Box{Box::Line, 100, 0}, 0).fits);

    // Wrapped: more words than one line holds still fit when the box is high enough...
    Measured words = MeasureInBox(L"Go Go Go Go Go Go", 12, Box{Box::Wrapped, 60, 200}, 0);
    EXPECT_TRUE(words.fits);
    EXPECT_GT(words.height, 40);
    // ...but not when it is too low, nor when one word is wider than the box.
    EXPECT_FALSE(MeasureInBox(L"Go Go Go Go Go Go", 12, Box{Box::Wrapped, 60, 30}, 0).fits);
    Measured word = MeasureInBox(L"Geschwindigkeitsbegrenzung", 12, Box{Box::Wrapped, 100, 200}, 1);
    EXPECT_FALSE(word.fits);
    EXPECT_GT(word.width, 100);

    // Chinese and Japanese break between characters, so only the height counts.
    UseScreenAndLanguage(1, 7);
    Measured cjk = MeasureInBox(L"ウォームアップの時間を設定してください", 12, Box{Box::Wrapped, 60, 400}, 7);
    EXPECT_TRUE(cjk.fits);
    EXPECT_LE(cjk.width, 60);
    EXPECT_FALSE(MeasureInBox(L"ウォームアップの時間を設定してください", 12, Box{Box::Wrapped, 60, 40}, 7).fits);
}

// A tree of sources with English only, and a table of boxes, in a folder of its own.
class SmallTree : public ::testing::Test {
protected:
    SmallTree() {
        std::string pattern = fs::temp_directory_path().string() + "/velmora-stringcheck-XXXXXX";
        _root = mkdtemp(pattern.data());
        fs::create_directories(_root / "VelmoraStrings_en");
        Write("VelmoraStrings_en/strings.txt", "1\tGo\n2\tA caption far too long for its button\n3\tBack\n");
        Write("VelmoraStrings_en/terms_521.txt", "Terms of use\n");
        Write("boxes.txt", "1,3  12/11  inside:536  inside:536  # fits\n2  12  80  70  # too long\n");
    }
    ~SmallTree() override { fs::remove_all(_root); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(_root / name, std::ios::binary) << bytes;
    }
    // Runs the program with the tree's sources and table; *output receives stdout.
    int Run(const std::string& program, const std::string& arguments, std::string* output) const {
        std::string command = "'" + program + "' " + arguments + " --strings '" + _root.string() + "' --boxes '" +
                              (_root / "boxes.txt").string() + "' --language en 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
        int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _root;
};

TEST_F(SmallTree, TextFitListsTheStringThatDoesNotFitOnEachScreen) {
    std::string output;
    EXPECT_EQ(Run(TEXT_FIT_PROGRAM, "", &output), 1);
    EXPECT_NE(output.find("English (en): 2 of 10 texts do not fit"), std::string::npos) << output;
    EXPECT_NE(output.find("large   id 2    style 12"), std::string::npos) << output;
    EXPECT_NE(output.find("10-inch id 2    style 12"), std::string::npos) << output;
    EXPECT_NE(output.find("box 80: \"A caption far too long for its button\"  (too long)"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("id 1 "), std::string::npos) << output;

    // Shortened, it fits, and the tool says so.
    Write("VelmoraStrings_en/strings.txt", "1\tGo\n2\tShort\n3\tBack\n");
    output.clear();
    EXPECT_EQ(Run(TEXT_FIT_PROGRAM, "", &output), 0);
    EXPECT_NE(output.find("English (en): 0 of 10 texts do not fit"), std::string::npos) << output;
}

TEST_F(SmallTree, TextFitRefusesAStringMissingFromTheSources) {
    Write("VelmoraStrings_en/strings.txt", "1\tGo\n3\tBack\n");
    std::string output;
    EXPECT_EQ(Run(TEXT_FIT_PROGRAM, "", &output), 2);
    Write("boxes.txt", "1  12  80\n");
    EXPECT_EQ(Run(TEXT_FIT_PROGRAM, "", &output), 2);
}

// The tree's own strings, every language, both screens: a text that grows
// past its box fails here with TextFit's list.
TEST(TreeStrings, EveryStringFitsItsBox) {
    std::string command = std::string("'") + TEXT_FIT_PROGRAM + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Traditional Chinese (tw): 0 of"), std::string::npos) << output;
}

TEST_F(SmallTree, ReviewSheetDrawsEveryStringAndFramesTheOverflowInRed) {
    fs::path out = _root / "sheets";
    std::string output;
    ASSERT_EQ(Run(REVIEW_SHEET_PROGRAM, "'" + out.string() + "'", &output), 0);
    EXPECT_EQ(output, (out / "en-01.png").string() + "\n");
    plat::PngImage page;
    ASSERT_TRUE(plat::ReadPng((out / "en-01.png").string(), &page));
    EXPECT_EQ(page.width, 1520) << "two columns";
    int white = 0;
    int red = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            COLORREF c = page.At(x, y);
            white += c == RGB(255, 255, 255);
            red += c == RGB(230, 60, 60);
        }
    EXPECT_GT(white, 200) << "the texts";
    // The frame of string 2's box: 81 x 22 pixels or so around.
    EXPECT_GT(red, 150);
}

}  // namespace
