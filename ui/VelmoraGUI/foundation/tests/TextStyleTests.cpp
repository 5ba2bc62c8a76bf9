// Text styles: the table on both screens and in every language's face, what
// Select and Restore do to a DC, and the font files.
#include "FoundationTestSupport.h"
#include "GuiTestFixture.h"
#include "foundation/TextStyle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// These tests fill the global style table through SetupTextStyles and read it back by style
// number, then check what a style does to a DC. The screen size is fixed by the fixture's
// constructor, before a test body calls SetupTextStyles, and that size decides heights, weights
// and colours. Because the table outlives a test, the fixture clears it on both sides of each one.
// The last test covers the installing of font files and needs no styles.
std::wstring FaceOf(int style) { return TextStyle(style)->GetFont().lfFaceName; }

// The styles start empty in each test, as before the program's entry point.
class StyleTest : public guitest::GuiTestFixture {
protected:
    StyleTest(int width, int height) : GuiTestFixture(width, height) { Reset(); }
    ~StyleTest() override { Reset(); }
    static void Reset() {
        // An empty LOGFONTW and colour 0 are the baseline that shows whether setup wrote to a
        // style at all; the checks on styles 13 and 14 depend on it.
        for (CTextStyle& s : g_textStyles) s.SetFont(LOGFONTW{}, 0);
    }
};

class LargeScreen : public StyleTest {
protected:
    LargeScreen() : StyleTest(1368, 768) {}
};

class TenInchScreen : public StyleTest {
protected:
    TenInchScreen() : StyleTest(1024, 600) {}
};

TEST_F(LargeScreen, FacesFollowTheLanguageExceptTheFixedStyles) {
    struct Case {
        int language;
        const wchar_t* face;
        BYTE charset;
    };
    // 5 and 6 sit on either side of the change from the Latin to an Asian face, and 42, which has
    // no face of its own, gets the Latin one.
    const Case cases[] = {
        {0, L"Avenir LT 65 Medium", ANSI_CHARSET}, {5, L"Avenir LT 65 Medium", ANSI_CHARSET},
        {6, L"MingLiU", CHINESEBIG5_CHARSET},       {8, L"MingLiU", CHINESEBIG5_CHARSET},
        {7, L"DFGHSGothic-W3", SHIFTJIS_CHARSET},   {42, L"Avenir LT 65 Medium", ANSI_CHARSET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageFace face = FaceForLanguage(c.language);
        EXPECT_STREQ(face.face, c.face);
        EXPECT_EQ(face.charset, c.charset);
        EXPECT_EQ(HasAsianFace(c.language), c.charset != ANSI_CHARSET);
        // The table is not cleared between cases, so each call has to overwrite the face and
        // charset left by the previous language.
        SetupTextStyles(face.face, face.charset);
        for (int style : {1, 15, 83}) {
            EXPECT_EQ(FaceOf(style), c.face);
            EXPECT_EQ(TextStyle(style)->GetFont().lfCharSet, c.charset);
            EXPECT_EQ(TextStyle(style)->GetFont().lfQuality, CLEARTYPE_QUALITY);
        }
        // These two keep the Chinese face and default quality even when the language is a Latin
        // one.
        for (int style : {84, 85}) {
            EXPECT_EQ(FaceOf(style), L"MingLiU");
            EXPECT_EQ(TextStyle(style)->GetFont().lfCharSet, CHINESEBIG5_CHARSET);
            EXPECT_EQ(TextStyle(style)->GetFont().lfQuality, DEFAULT_QUALITY);
        }
        for (int style : {86, 90}) {
            EXPECT_EQ(FaceOf(style), L"Avenir LT 65 Medium");
            EXPECT_EQ(TextStyle(style)->GetFont().lfCharSet, ANSI_CHARSET);
        }
        bool cjk = c.charset != ANSI_CHARSET;
        for (int style : {27, 28, 29}) EXPECT_EQ(TextStyle(style)->GetFont().lfHeight, cjk ? 56 : 60);
    }
    // Valid numbers run from 1 to 90; the neighbours on both sides give null, not an entry.
    EXPECT_EQ(TextStyle(0), nullptr);
    EXPECT_EQ(TextStyle(91), nullptr);
}

TEST_F(LargeScreen, LargeScreenRowsAndTheTwoStylesItLeavesAlone) {
    SetupTextStyles(L"Avenir LT 65 Medium", ANSI_CHARSET);
    const LOGFONTW& one = TextStyle(1)->GetFont();
    EXPECT_EQ(one.lfHeight, 74);
    EXPECT_EQ(TextStyle(3)->GetFont().lfWeight, FW_BOLD);
    EXPECT_EQ(TextStyle(49)->GetFont().lfWeight, FW_NORMAL);
    EXPECT_EQ(TextStyle(72)->GetColour(), 0xFFFFFFu);
    // Colours are COLORREFs, with red in the lowest byte: 0xE3CDA5 below is red A5, green CD, blue
    // E3, and 0x00FFFF is yellow.
    EXPECT_EQ(TextStyle(22)->GetColour(), 0x8C8C8Cu);
    EXPECT_EQ(TextStyle(41)->GetColour(), 0xE3CDA5u);
    EXPECT_EQ(TextStyle(53)->GetColour(), 0x00FFFFu);
    EXPECT_EQ(TextStyle(80)->GetColour(), 0x28F0F0u);
    EXPECT_EQ(TextStyle(73)->GetFont().lfHeight, 248);
    EXPECT_EQ(one.lfWidth, 0);
    EXPECT_EQ(one.lfItalic, 0);
    EXPECT_EQ(one.lfPitchAndFamily, 0);
    // On this screen setup skips both styles, so they still hold the zeros from Reset. The smaller
    // screen does fill them.
    for (int untouched : {13, 14}) {
        const LOGFONTW& f = TextStyle(untouched)->GetFont();
        EXPECT_EQ(f.lfHeight, 0);
        EXPECT_EQ(f.lfWeight, 0);
        EXPECT_EQ(f.lfFaceName[0], 0);
        EXPECT_EQ(TextStyle(untouched)->GetColour(), 0u);
    }
}

TEST_F(TenInchScreen, TenInchRows) {
    SetupTextStyles(L"MingLiU", CHINESEBIG5_CHARSET);
    EXPECT_EQ(TextStyle(1)->GetFont().lfHeight, 58);
    // Styles 3 and 49 trade weights between the screens: here 49 is the bold one, on the large
    // screen it is 3.
    EXPECT_EQ(TextStyle(3)->GetFont().lfWeight, FW_NORMAL);
    EXPECT_EQ(TextStyle(49)->GetFont().lfWeight, FW_BOLD);
    EXPECT_EQ(TextStyle(72)->GetColour(), 0xE3CDA5u);
    EXPECT_EQ(TextStyle(13)->GetFont().lfHeight, 14);
    EXPECT_EQ(TextStyle(13)->GetColour(), 0u);
    EXPECT_EQ(TextStyle(14)->GetColour(), 0xFFFFFFu);
    EXPECT_EQ(TextStyle(27)->GetFont().lfHeight, 50);
    EXPECT_EQ(TextStyle(90)->GetFont().lfHeight, 12);
}

TEST_F(LargeScreen, SelectAndRestoreGiveTheDcBackItsState) {
    SetupTextStyles(L"Avenir LT 65 Medium", ANSI_CHARSET);
    foundationtest::Surface surface(8, 8, 0);
    HDC dc = surface.Dc();
    // The DC gets a font, colour and background mode that all differ from what Select sets, so
    // that each one restored can be told from one left behind.
    LOGFONTW plain{};
    plain.lfHeight = 11;
    HFONT own = CreateFontIndirectW(&plain);
    SelectObject(dc, own);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);

    CTextStyle* style = TextStyle(22);  // grey
    style->Select(dc);
    // The handle has to be taken between Select and Restore, since Restore deletes the font and
    // clears the handle.
    HFONT made = style->GetFontHandle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetTextColor(dc), 0x8C8C8Cu);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    style->Restore(dc);
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // SelectObject returns the font that was selected before the call, so getting own back proves
    // Restore had already reselected it.
    EXPECT_EQ(SelectObject(dc, own), own);  // the DC's own font is back
    EXPECT_EQ(style->GetFontHandle(), nullptr);
    LOGFONTW gone{};
    // GetObjectW returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectW(made, sizeof gone, &gone), 0);  // deleted

    SetTextColor(dc, 0);  // black is not put back: the style's colour stays
    style->Select(dc);
    style->Restore(dc);
    EXPECT_EQ(GetTextColor(dc), 0x8C8C8Cu);

    CTextStyle fresh;
    SetTextColor(dc, RGB(1, 2, 3));
    fresh.Restore(dc);  // right after construction: nothing changes
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    DeleteObject(own);
}

TEST_F(LargeScreen, LanguageChangesLeaveNoFontBehind) {
    foundationtest::Surface surface(8, 8, 0);
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds over languages 0 to 8 go through the list twice and then start again, so
        // the face switches between Latin and Asian several times.
        LanguageFace face = FaceForLanguage(round % 9);
        SetupTextStyles(face.face, face.charset);
        // Every style makes its font in Select and must give it up in Restore, before the next
        // round sets a new face.
        for (CTextStyle& s : g_textStyles) {
            s.Select(surface.Dc());
            s.Restore(surface.Dc());
        }
    }
    for (CTextStyle& s : g_textStyles) EXPECT_EQ(s.GetFontHandle(), nullptr);
}

TEST_F(LargeScreen, InstallFontsAddsTheFilesAndTellsEveryWindow) {
    namespace fs = std::filesystem;
    fs::create_directories(DeviceRoot().HostPath("Nand Flash/fonts"));
    // The test needs this font on the host: copy_file throws if it is absent. The copy takes one
    // of the names InstallFonts looks for.
    fs::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                  DeviceRoot().HostPath("Nand Flash/fonts/lte50344.ttf"));
    // The window has to exist before InstallFonts runs, or the font change message could not reach
    // it. One message is expected for the whole call, not one per file.
    guitest::TestWindow window;
    window.Create(nullptr, RECT{0, 0, 10, 10});
    InstallFonts();  // two of the three files are missing here: ignored
    Pump();
    EXPECT_EQ(window.Count(WM_FONTCHANGE), 1);
    // AddFontResourceW returns the number of fonts added, so 1 shows the copied file can be loaded
    // through its device path and 0 that the other is absent.
    EXPECT_EQ(AddFontResourceW(L"\\nand flash\\fonts\\lte50344.ttf"), 1);
    EXPECT_EQ(AddFontResourceW(L"\\nand flash\\fonts\\mingliu.ttc"), 0);
}

}  // namespace
