// The update script: its elements, defaults, limits and malformed input.
#include "UpdateScript.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Script(const std::string& body) { return "<?xml version=\"1.0\"?>\n<update>" + body + "</update>"; }

TEST(UpdateScript, ReadsEveryElementOfTheFormat) {
    CUpdateScript s;
    ASSERT_TRUE(s.LoadBytes(Script(R"(
        <title>Update</title><removetext>Remove the drive</removetext>
        <titlesize>30</titlesize><removetextsize>25</removetextsize>
        <window><width>800</width><height>480</height><FullScreen>1</FullScreen></window>
        <ui><updatetext>Installing</updatetext><errortext>Failed</errortext>
            <updatefilename>Velmora.vpk</updatefilename><existingfilename>\Nand Flash\RQ773.exe</existingfilename>
            <major>2</major><minor>7</minor><textsize>18</textsize><id>4</id><forceupdate>1</forceupdate>
            <showdialog>1</showdialog><extraappname><a0>\Nand Flash\Tunara.exe</a0><a3>\x.exe</a3></extraappname></ui>
        <io><updatefilename>fw.txt</updatefilename><port>3</port></io>
        <os><updatefilename>NK.bin</updatefilename></os>
        <FileIO><CopyDir src="\hdd\Music" dest="\hdd\Music"/><CopyFile src="\hdd\a" dest="\NAND\a"/>
            <DeleteFile name="\NAND\old.txt"/><DeleteDir name="\NAND\Old"/></FileIO>
        <TestSuite><TestApp app="\hdd\t1.exe"/><TestApp app="\hdd\t2.exe"/></TestSuite>)")));
    EXPECT_EQ(s._title, L"Update");
    EXPECT_EQ(s._removeText, L"Remove the drive");
    EXPECT_EQ(s._titleSize, 30);
    EXPECT_EQ(s._removeTextSize, 25);
    EXPECT_EQ(s._windowWidth, 800);
    EXPECT_EQ(s._windowHeight, 480);
    EXPECT_EQ(s._fullScreen, 1);
    EXPECT_EQ(s._ui._updateText, L"Installing");
    EXPECT_EQ(s._ui._errorText, L"Failed");
    EXPECT_EQ(s._ui._updateFileName, L"Velmora.vpk");
    EXPECT_EQ(s._ui._existingFileName, L"\\Nand Flash\\RQ773.exe");
    EXPECT_EQ(s._ui._major, 2);
    EXPECT_EQ(s._ui._minor, 7);
    EXPECT_EQ(s._ui._textSize, 18);
    EXPECT_EQ(s._ui._id, 4);
    EXPECT_EQ(s._ui._forceUpdate, 1);
    EXPECT_EQ(s._ui._showDialog, 1);
    // The count is the number of children, not the highest slot: a0 and a3 give 2, yet the names
    // sit at indexes 0 and 3, so a loop bounded by the count would miss the second one.
    EXPECT_EQ(s._ui._extraAppCount, 2);
    EXPECT_EQ(s._ui._extraAppNames[0], L"\\Nand Flash\\Tunara.exe");
    EXPECT_EQ(s._ui._extraAppNames[3], L"\\x.exe");
    EXPECT_EQ(s._io._port, 3);
    EXPECT_EQ(s._os._updateFileName, L"NK.bin");
    // ASSERT rather than EXPECT, since the next line indexes the vector and must not run when it
    // is empty.
    ASSERT_EQ(s._copyDirs.size(), 1u);
    EXPECT_EQ(s._copyDirs[0].second, L"\\hdd\\Music");
    ASSERT_EQ(s._copyFiles.size(), 1u);
    EXPECT_EQ(s._copyFiles[0].first, L"\\hdd\\a");
    EXPECT_EQ(s._deleteFiles, std::vector<std::wstring>{L"\\NAND\\old.txt"});
    EXPECT_EQ(s._deleteDirs, std::vector<std::wstring>{L"\\NAND\\Old"});
    // The extra parentheses keep the comma between the two names from splitting the macro's
    // arguments.
    EXPECT_EQ(s._testApps, (std::vector<std::wstring>{L"\\hdd\\t1.exe", L"\\hdd\\t2.exe"}));
}

TEST(UpdateScript, DefaultsWhereTheScriptSaysNothing) {
    CUpdateScript s;
    ASSERT_TRUE(s.LoadBytes(Script("<io><updatefilename>fw.txt</updatefilename></io>")));
    EXPECT_EQ(s._titleSize, 14);
    EXPECT_EQ(s._removeTextSize, 14);
    EXPECT_EQ(s._windowWidth, 0);
    EXPECT_EQ(s._io._port, 1);  // an io item without "port" uses port 1
    EXPECT_EQ(s._io._textSize, 12);
    EXPECT_EQ(s._ui._major, 0);
    EXPECT_EQ(s._ui._extraAppCount, 0);
}

// Sizes, numbers and texts that are outside what the fields hold.
TEST(UpdateScript, ValuesOutOfBoundsTakeTheirDefaultsOrStayEmpty) {
    // Each row lists what all the fields hold after the load, so fields the body does not mention
    // carry their defaults. Sizes are kept from 1 to 200, and 0, -5 or 201 fall back to the
    // default instead of being clamped. The major number is clamped instead: twenty nines give
    // 2147483647. A title of 259 characters is kept whole, and one of 260 is dropped, not cut.
    struct Case {
        std::string body;
        int titleSize, removeTextSize, textSize, major;
        size_t titleLength;
    } cases[] = {
        {"<titlesize>0</titlesize><removetextsize>201</removetextsize>", 14, 14, 12, 0, 0},
        {"<titlesize>1</titlesize><removetextsize>200</removetextsize>", 1, 200, 12, 0, 0},
        {"<titlesize>-5</titlesize><ui><textsize>9999999999999</textsize></ui>", 14, 14, 12, 0, 0},
        {"<ui><major>abc</major><textsize></textsize></ui>", 14, 14, 12, 0, 0},  // numbers without digits
        {"<ui><major> 7up</major></ui>", 14, 14, 12, 7, 0},                      // leading digits
        {"<ui><major>99999999999999999999</major></ui>", 14, 14, 12, 2147483647, 0},
        {"<title>" + std::string(259, 'x') + "</title>", 14, 14, 12, 0, 259},
        {"<title>" + std::string(260, 'x') + "</title>", 14, 14, 12, 0, 0},  // over 259: not taken
    };
    // A new object for each row, so that no value of an earlier row can pass for a default.
    for (const Case& c : cases) {
        CUpdateScript s;
        ASSERT_TRUE(s.LoadBytes(Script(c.body))) << c.body;
        EXPECT_EQ(s._titleSize, c.titleSize) << c.body;
        EXPECT_EQ(s._removeTextSize, c.removeTextSize) << c.body;
        EXPECT_EQ(s._ui._textSize, c.textSize) << c.body;
        EXPECT_EQ(s._ui._major, c.major) << c.body;
        EXPECT_EQ(s._title.size(), c.titleLength) << c.body.substr(0, 40);
    }
}

TEST(UpdateScript, TwelveExtraProgramsCountTenAndOnlyNamedSlotsFill) {
    std::string apps;
    // Twelve children for ten slots: i = 10 and i = 11 use the names a0 and a1 again, with
    // \p10.exe and \p11.exe.
    for (int i = 0; i < 12; ++i) apps += "<a" + std::to_string(i % 10) + ">\\p" + std::to_string(i) + ".exe</a" +
                                        std::to_string(i % 10) + ">";
    CUpdateScript s;
    ASSERT_TRUE(s.LoadBytes(Script("<ui><extraappname>" + apps + "</extraappname></ui>")));
    // The limit of 10 holds for the count alone; the eleventh child still replaces the name in
    // slot 0.
    EXPECT_EQ(s._ui._extraAppCount, 10);
    EXPECT_EQ(s._ui._extraAppNames[0], L"\\p10.exe");  // a repeated slot is overwritten
    EXPECT_EQ(s._ui._extraAppNames[9], L"\\p9.exe");

    CUpdateScript other;
    // a10 must not be taken for a1 with something after it, nor b1 for slot 1, so slot 1 stays
    // empty.
    ASSERT_TRUE(other.LoadBytes(Script("<ui><extraappname><b1>\\x</b1><a10>\\y</a10><a2>\\z</a2></extraappname></ui>")));
    EXPECT_EQ(other._ui._extraAppCount, 3);  // other children count but fill nothing
    EXPECT_EQ(other._ui._extraAppNames[1], L"");
    EXPECT_EQ(other._ui._extraAppNames[2], L"\\z");
}

TEST(UpdateScript, NamesAreExactAndEntriesNeedTheirAttributes) {
    CUpdateScript s;
    // Near misses in letter case or attributes, none of which makes the load fail. The last
    // DeleteFile is the one correct entry, which shows that a bad entry is skipped without ending
    // the list.
    ASSERT_TRUE(s.LoadBytes(Script(R"(<fileio><DeleteFile name="\NAND\a"/></fileio>
        <Title>x</Title><UI><forceupdate>1</forceupdate></UI><window><fullscreen>1</fullscreen></window>
        <FileIO><CopyDir src="\hdd\a"/><CopyFile dest="\NAND\b"/><DeleteFile/><DeleteDir nom="\NAND\c"/>
                <deletefile name="\NAND\d"/><DeleteFile name="\NAND\e"/></FileIO>
        <TestSuite><TestApp/><TestApp App="\hdd\x.exe"/><testapp app="\hdd\y.exe"/></TestSuite>)")));
    EXPECT_EQ(s._title, L"");
    EXPECT_EQ(s._ui._forceUpdate, 0);
    EXPECT_EQ(s._fullScreen, 0);
    EXPECT_TRUE(s._copyDirs.empty());
    EXPECT_TRUE(s._copyFiles.empty());
    EXPECT_TRUE(s._deleteDirs.empty());
    EXPECT_EQ(s._deleteFiles, std::vector<std::wstring>{L"\\NAND\\e"});
    EXPECT_TRUE(s._testApps.empty());
}

TEST(UpdateScript, MalformedDocumentsDoNotLoad) {
    // Input fails in two ways: it is not well-formed, or its root is not named exactly "update",
    // as with "Update".
    const std::string cases[] = {
        "",
        "<update><title>cut",
        "<?xml version=\"1.0\"?><other><title>x</title></other>",  // no "update"
        "<Update><title>x</title></Update>",
        "\x01\x02\x03 not xml",
        std::string(200000, '<'),
    };
    for (const std::string& text : cases) {
        CUpdateScript s;
        EXPECT_FALSE(s.LoadBytes(text)) << text.substr(0, 40);
    }
    // Nesting deep enough to use up a recursive reader's stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<ui>";
    CUpdateScript s;
    EXPECT_FALSE(s.LoadBytes("<update>" + deep));
    std::string closed = deep;
    for (int i = 0; i < 100000; ++i) closed += "</ui>";
    // The same depth with its end tags loads, so depth itself is no ground for refusal; the text
    // above failed for its missing end tags.
    EXPECT_TRUE(s.LoadBytes("<update>" + closed + "</update>"));
}

TEST(UpdateScript, ReadsUtf16AndUtf8Texts) {
    // A \x escape takes in every hex digit that follows. Here "r" and "n" end the escapes; a
    // letter from a to f in their place would become part of the number.
    const std::string utf8 = Script("<title>Aktualisierung f\xC3\xBCr Laufb\xC3\xA4nder</title>");
    CUpdateScript s;
    ASSERT_TRUE(s.LoadBytes(utf8));
    EXPECT_EQ(s._title, L"Aktualisierung f\u00fcr Laufb\u00e4nder");
    std::string utf16 = "\xFF\xFE";
    // Braces make a string of two characters, the letter and a zero byte, which is UTF-16
    // little-endian for ASCII. Parentheses would mean a repeat count and a character.
    for (char c : std::string("<update><title>Hi</title></update>")) utf16 += std::string{c, '\0'};
    ASSERT_TRUE(s.LoadBytes(utf16));
    EXPECT_EQ(s._title, L"Hi");
}

class ScriptFileTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;
};

TEST_F(ScriptFileTest, FullScreenSurvivesALoadWithoutItAndAMissingFileKeepsTheScript) {
    CUpdateScript s;
    root.WriteHostFile("hdd/update.config", Script("<title>First</title><window><FullScreen>1</FullScreen></window>"));
    ASSERT_TRUE(s.Load());
    root.WriteHostFile("hdd/update.config", Script("<title>Second</title>"));
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s._title, L"Second");
    EXPECT_EQ(s._fullScreen, 1);  // not reset by a load

    std::remove(root.HostPath("hdd/update.config").c_str());
    // A load that finds no file returns false and leaves the earlier values alone instead of
    // clearing them.
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s._title, L"Second");
}

TEST_F(ScriptFileTest, AScriptOverTheSizeLimitIsNotRead) {
    CUpdateScript s;
    // The padding is a comment after the root element, which XML allows, so the document stays
    // well-formed and its size alone is the reason for refusal.
    std::string huge = Script("<title>Big</title>") + "<!--" + std::string(kMaxScriptBytes, ' ') + "-->";
    root.WriteHostFile("hdd/update.config", huge);
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s._title, L"");
}

}  // namespace
