/*
 * Checks fonts, measuring and DrawTextW mostly against each other rather than against stored
 * pictures. Helpers describe a font, select it with Selected, draw into a Canvas and hand back
 * pixels or the box of the ink; the tests then compare two drawings, or a drawing with the extent
 * and metrics the same font reports. The UI language is state these calls share, and the Text
 * fixture puts it back after each of its tests. A Selected has to end before its DC does, so it
 * stands after its Canvas or in a scope closed before ReleaseDC.
 */
#include "GdiTestUtil.h"
#include "TestFont.h"
#include "TestSupport.h"
#include "gui/GdiText.h"
#include "gui/internal/FontFileFaces.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

using namespace gditest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(220, 30, 30);
// A background colour that differs from the white page, so that an opaque text cell stands out
// from what was not drawn.
constexpr COLORREF kPaper = RGB(250, 240, 200);

// The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name ends
// in a zero and a longer one is cut.
LOGFONTW Describe(const wchar_t* face, LONG height, LONG weight = FW_NORMAL, BYTE charset = ANSI_CHARSET) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    lf.lfQuality = CLEARTYPE_QUALITY;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}
LOGFONTW Latin(LONG height, LONG weight = FW_NORMAL) { return Describe(L"Avenir LT 65 Medium", height, weight); }
LOGFONTW Chinese(LONG height) { return Describe(L"MingLiU", height, FW_NORMAL, CHINESEBIG5_CHARSET); }
LOGFONTW Japanese(LONG height) { return Describe(L"DFGHSGothic-W3", height, FW_NORMAL, SHIFTJIS_CHARSET); }

// Selects a font into a DC for its lifetime, as the text styles do.
class Selected {
public:
    Selected(HDC dc, const LOGFONTW& lf) : _dc(dc), _font(CreateFontIndirectW(&lf)) {
        EXPECT_NE(_font, nullptr);
        _old = SelectObject(dc, _font);
    }
    // The old font goes back first: a font must not be deleted while a DC still has it selected.
    ~Selected() {
        SelectObject(_dc, _old);
        DeleteObject(_font);
    }
    // A copy would delete the same font a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC _dc;
    HFONT _font;
    HGDIOBJ _old;
};

// Every test leaves the layer's language as it found it (English).
class Text : public ::testing::Test {
protected:
    void TearDown() override { PlatformText_SetLanguage(0); }
};

TEXTMETRICW Metrics(HDC dc) {
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    return tm;
}

// Uses EXPECT because ASSERT needs a function that returns void; a failed call is reported and the
// test goes on.
int Extent(HDC dc, const std::wstring& s) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, s.c_str(), (int)s.size(), &size));
    return size.cx;
}

// The smallest rectangle holding every pixel that is not `background`.
RECT InkBox(const Canvas& c, COLORREF background) {
    // Starts inside out, so that the first ink pixel sets all four edges. Right and bottom are
    // exclusive, and a canvas without ink returns left at the width and right at 0.
    RECT box{c.Width(), c.Height(), 0, 0};
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (GetPixel(c.Dc(), x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Draws `text` black on white, transparent, left-aligned from (x, y).
std::vector<COLORREF> Drawn(const LOGFONTW& lf, const std::wstring& text, UINT format = 0, int width = 160,
                            int height = 40) {
    Canvas c(width, height, Dib(24));
    c.Fill(kWhite);
    Selected font(c.Dc(), lf);
    SetBkMode(c.Dc(), TRANSPARENT);
    SetTextColor(c.Dc(), kBlack);
    // Callers that turn a pixel's index back into a position count on the text starting at (4, 4).
    RECT r{4, 4, width, height};
    DrawTextW(c.Dc(), text.c_str(), (int)text.size(), &r, format);
    return c.Pixels();
}

// ---- fonts ----

TEST_F(Text, HeightIsTheCellWhenPositiveAndTheEmWhenNegative) {
    // The small canvas just supplies a DC: metrics need a selected font but no drawing.
    Canvas c(4, 4, Dib(24));
    for (LONG h : {12, 16, 20, 28, 60, 248}) {
        for (const LOGFONTW& lf : {Latin(h), Chinese(h), Japanese(h), Latin(h, FW_BOLD)}) {
            Selected font(c.Dc(), lf);
            TEXTMETRICW tm = Metrics(c.Dc());
            EXPECT_EQ(tm.tmHeight, h) << h;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        }
        // A negative height asks for the em, which is the cell less the internal leading: for -20
        // that difference is 20 and the cell is taller.
        Selected font(c.Dc(), Latin(-h));
        TEXTMETRICW tm = Metrics(c.Dc());
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_GT(tm.tmInternalLeading, 0);  // the Latin face's cell is taller than its em
    }
}

TEST_F(Text, TheConsolesChineseAndJapaneseFacesHaveAnEmHighCell) {
    // As the faces they stand for: a 20-pixel cell holds 20-pixel ideographs.
    Canvas c(4, 4, Dib(24));
    for (const LOGFONTW& lf : {Chinese(20), Japanese(20)}) {
        Selected font(c.Dc(), lf);
        EXPECT_EQ(Metrics(c.Dc()).tmInternalLeading, 0);
        EXPECT_EQ(Extent(c.Dc(), L"直"), 20);
    }
}

TEST_F(Text, AnAllZeroDescriptionAndTheStockFontGiveTheDefaultFont) {
    Canvas c(60, 30, Dib(24));
    // Read before a font is selected, so these are the metrics of the font a fresh DC starts with.
    TEXTMETRICW stock = Metrics(c.Dc());
    EXPECT_EQ(stock.tmHeight, 16);
    EXPECT_EQ(stock.tmWeight, FW_NORMAL);
    LOGFONTW zero{};
    {
        Selected font(c.Dc(), zero);
        TEXTMETRICW tm = Metrics(c.Dc());
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(Extent(c.Dc(), L"Default"), [&] {
            SelectObject(c.Dc(), GetStockObject(SYSTEM_FONT));
            return Extent(c.Dc(), L"Default");
        }());
    }
    // The scope above has put the DC's first font back, so the text below is drawn with the stock
    // font again.
    c.Fill(kWhite);
    RECT r{0, 0, 60, 30};
    EXPECT_EQ(DrawTextW(c.Dc(), L"Hello", -1, &r, DT_NOCLIP), 16);
    RECT ink = InkBox(c, kWhite);
    EXPECT_GT(ink.right - ink.left, 20);
    EXPECT_LE(ink.bottom, 16);
}

TEST_F(Text, FontHandlesDescribeThemselvesAndRefuseNull) {
    LOGFONTW lf = Describe(L"", 14, FW_BOLD);
    for (WCHAR& ch : lf.lfFaceName) ch = L'A';  // unterminated: cut before the last place
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectW(font, 0, nullptr), (int)sizeof(LOGFONTW));
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), (int)sizeof back);
    EXPECT_EQ(back.lfHeight, 14);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(back.lfFaceName), std::wstring(LF_FACESIZE - 1, L'A'));
    EXPECT_TRUE(DeleteObject(font));
    // Cleared first, so that an older error cannot pass for the one this call sets.
    SetLastError(0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Text, BoldIsWiderAndDarkerThanRegular) {
    Canvas c(4, 4, Dib(24));
    int regular, bold;
    {
        Selected f(c.Dc(), Latin(24));
        regular = Extent(c.Dc(), L"Treadmill workout");
    }
    {
        Selected f(c.Dc(), Latin(24, FW_BOLD));
        bold = Extent(c.Dc(), L"Treadmill workout");
    }
    EXPECT_GT(bold, regular);
    auto dark = [](const std::vector<COLORREF>& px) {
        int n = 0;
        for (COLORREF p : px) n += p == kBlack;
        return n;
    };
    // Bold must give over a quarter more fully black pixels: against 400 regular ones it needs
    // more than 500.
    EXPECT_GT(dark(Drawn(Latin(24, FW_BOLD), L"Treadmill")), dark(Drawn(Latin(24), L"Treadmill")) * 5 / 4);
}

TEST_F(Text, NonAntialiasedQualityDrawsWholePixels) {
    auto greys = [](const std::vector<COLORREF>& px) {
        int n = 0;
        for (COLORREF p : px) n += p != kBlack && p != kWhite;
        return n;
    };
    LOGFONTW sharp = Latin(20);
    sharp.lfQuality = NONANTIALIASED_QUALITY;
    auto drawn = Drawn(sharp, L"Sharp edges 42");
    EXPECT_EQ(greys(drawn), 0);
    // Makes sure that text was drawn at all: an empty string leaves the page blank, which would
    // pass the check for greys as well.
    EXPECT_NE(drawn, Drawn(Latin(20), L""));
    EXPECT_GT(greys(Drawn(Latin(20), L"Sharp edges 42")), 0);  // the others draw grey edges
}

TEST_F(Text, ChineseFollowsTheUiLanguageAndJapaneseItsOwnFace) {
    // One code point, three regional forms.
    const std::wstring bone = L"骨直";
    // The language is set before the drawing it should affect, and Drawn makes its font anew each
    // time. Under 6 the Chinese face draws other forms than under 8, and 7 draws as 8 does.
    PlatformText_SetLanguage(6);
    auto simplified = Drawn(Chinese(32), bone);
    PlatformText_SetLanguage(8);
    auto traditional = Drawn(Chinese(32), bone);
    auto japanese = Drawn(Japanese(32), bone);
    EXPECT_NE(simplified, traditional);
    EXPECT_NE(traditional, japanese);
    EXPECT_NE(simplified, japanese);
    PlatformText_SetLanguage(7);
    EXPECT_EQ(Drawn(Japanese(32), bone), japanese);  // the Japanese face does not follow the language
    EXPECT_EQ(Drawn(Chinese(32), bone), traditional);  // nor does Chinese outside simplified Chinese
    // A Latin face draws Chinese text in the UI language's forms.
    PlatformText_SetLanguage(6);
    auto latinSimplified = Drawn(Latin(32), bone);
    PlatformText_SetLanguage(8);
    EXPECT_NE(Drawn(Latin(32), bone), latinSimplified);
}

// The pixels of the ink box of `pixels` (a `width`-wide image on white),
// with the box's left edge.
std::pair<int, std::vector<COLORREF>> InkOnly(const std::vector<COLORREF>& pixels, int width) {
    // The top edge is found but not returned, so two results can be equal while their text sits at
    // different heights. A blank image gives the width and no pixels.
    int height = (int)pixels.size() / width;
    int left = width, right = 0, top = height, bottom = 0;
    for (int i = 0; i < (int)pixels.size(); ++i)
        if (pixels[i] != kWhite) {
            left = std::min(left, i % width);
            right = std::max(right, i % width + 1);
            top = std::min(top, i / width);
            bottom = std::max(bottom, i / width + 1);
        }
    std::vector<COLORREF> out;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) out.push_back(pixels[(size_t)y * width + x]);
    return {left, out};
}

TEST_F(Text, LatinLettersInsideChineseTextComeFromTheLatinFace) {
    // At the same em, the letters a Chinese request draws are the Latin face's,
    // including those the CJK face lacks (Latin Extended-A); only the
    // baseline may differ, as the cells differ.
    for (const wchar_t* word : {L"Run 5 km", L"Łódź Ősz"}) {
        auto chinese = InkOnly(Drawn(Describe(L"MingLiU", -20, FW_NORMAL, CHINESEBIG5_CHARSET), word), 160);
        auto latin = InkOnly(Drawn(Latin(-20), word), 160);
        // Guards the comparison below, which two blank drawings would pass too.
        EXPECT_FALSE(latin.second.empty());
        EXPECT_EQ(chinese, latin);
    }
}

TEST(FontFileFaces, TheFacesOfAFontAndOfACollectionAreReadFromTheirTables) {
    testsupport::TempDeviceRoot root;
    root.WriteHostFile("single.ttf", MakeTestFont());
    root.WriteHostFile("pair.ttc",
                       MakeTestCollection({MakeTestFont("Velmora Thin", 100), MakeTestFont("Velmora Bold", 700)}));
    // Cut at 40 bytes: the collection header takes 16, and the remaining 24 end inside the font's
    // first 16-byte table record, which follows its 12-byte header.
    root.WriteHostFile("short.ttc", MakeTestCollection({MakeTestFont()}).substr(0, 40));
    root.WriteHostFile("text.ttf", "not a font at all");
    std::vector<plat::FontFileFace> faces;
    ASSERT_TRUE(plat::ReadFontFileFaces(root.HostPath("single.ttf"), &faces));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].families, std::vector<std::string>{kTestFamily});
    EXPECT_EQ(faces[0].weight, 400);
    EXPECT_FALSE(faces[0].italic);
    // The same vector is filled again; a size of 2 shows that the earlier face was replaced and
    // not added to.
    ASSERT_TRUE(plat::ReadFontFileFaces(root.HostPath("pair.ttc"), &faces));
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].families, std::vector<std::string>{"Velmora Thin"});
    EXPECT_EQ(faces[0].weight, 100);
    EXPECT_EQ(faces[1].families, std::vector<std::string>{"Velmora Bold"});
    EXPECT_EQ(faces[1].weight, 700);
    for (const char* damaged : {"short.ttc", "text.ttf", "missing.ttf"})
        EXPECT_FALSE(plat::ReadFontFileFaces(root.HostPath(damaged), &faces)) << damaged;
}

TEST_F(Text, EveryFaceOfAnAddedCollectionServesItsFamily) {
    testsupport::TempDeviceRoot root;
    root.WriteHostFile("nand flash/fonts/pair.ttc",
                       MakeTestCollection({MakeTestFont("Velmora First", 400), MakeTestFont("Velmora Second", 700)}));
    // The device path leads to the file written under the temporary root, and the result is the
    // number of faces added.
    EXPECT_EQ(AddFontResourceW(L"\\nand flash\\fonts\\pair.ttc"), 2);
    // Both faces carry the same block, so the width of 1 em tells them from the fallback face, not
    // from each other.
    for (const std::string family : {"Velmora Second", "Velmora First"}) {
        const std::wstring face(family.begin(), family.end());
        Canvas c(40, 30, Dib(24));
        Selected font(c.Dc(), Describe(face.c_str(), -20));
        EXPECT_EQ(Extent(c.Dc(), L"A"), 20) << family;  // the block: 1 em
    }
}

TEST_F(Text, AddedFontFilesServeTheirFamily) {
    testsupport::TempDeviceRoot root;
    root.WriteHostFile("nand flash/fonts/block.ttf", MakeTestFont());
    root.WriteHostFile("nand flash/fonts/broken.ttf", "not a font");
    LOGFONTW lf{};
    lf.lfHeight = -20;
    std::wstring family(kTestFamily, kTestFamily + std::strlen(kTestFamily));
    std::wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);

    // Draws "A" from (5, 5) and returns its ink box and advance, once before the font is added and
    // once after. Each call creates the font anew, so the second one can find the new family.
    auto drawA = [&] {
        Canvas c(40, 30, Dib(24));
        c.Fill(kWhite);
        Selected font(c.Dc(), lf);
        SetBkMode(c.Dc(), TRANSPARENT);
        RECT r{5, 5, 40, 30};
        DrawTextW(c.Dc(), L"A", 1, &r, 0);
        return std::make_pair(InkBox(c, kWhite), Extent(c.Dc(), L"A"));
    };
    auto [before, widthBefore] = drawA();
    EXPECT_NE(widthBefore, 20);  // an unknown family falls back to the Latin face

    EXPECT_EQ(AddFontResourceW(L"\\nand flash\\fonts\\missing.ttf"), 0);
    EXPECT_EQ(AddFontResourceW(L"\\nand flash\\fonts\\broken.ttf"), 0);
    // The path differs in case from the file written above and must still find it.
    EXPECT_EQ(AddFontResourceW(L"\\NAND FLASH\\FONTS\\BLOCK.TTF"), 1);

    auto [block, width] = drawA();
    EXPECT_EQ(width, 20);  // 1 em
    EXPECT_EQ(block.right - block.left, 20);
    EXPECT_EQ(block.bottom - block.top, 14);  // 0.7 em
    // The cell of the face: ascent 0.8 em, so the block sits 4 rows below the top.
    EXPECT_EQ(block.top, 5 + 16 - 14);
}

// ---- measuring ----

TEST_F(Text, PartialExtentsAddUpAndFitCountsWhatFits) {
    Canvas c(4, 4, Dib(24));
    Selected f(c.Dc(), Latin(20));
    const std::wstring s = L"Heart rate 142";
    std::vector<int> dx(s.size());
    SIZE size{};
    int fit = -1;
    // The partial extents are filled in past the 60-pixel limit as well, so the last one equals
    // the full width; the limit affects fit alone.
    ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), s.c_str(), (int)s.size(), 60, &fit, dx.data(), &size));
    EXPECT_EQ(size.cx, dx.back());
    EXPECT_EQ(size.cy, 20);
    int sum = 0;
    // Each character is measured alone and added up, so this holds as long as no kerning changes
    // the distance between neighbours.
    for (size_t i = 0; i < s.size(); ++i) {
        sum += Extent(c.Dc(), s.substr(i, 1));
        EXPECT_EQ(dx[i], sum) << i;
    }
    // fit has to lie strictly inside the string, or dx[fit - 1] and dx[fit] would index outside
    // it.
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, (int)s.size());
    EXPECT_LE(dx[fit - 1], 60);
    EXPECT_GT(dx[fit], 60);
    // Everything fits a negative maximum; nothing fits 0 unless it has no width.
    ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), s.c_str(), (int)s.size(), -1, &fit, nullptr, nullptr));
    EXPECT_EQ(fit, (int)s.size());
    ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), s.c_str(), (int)s.size(), 0, &fit, nullptr, nullptr));
    EXPECT_EQ(fit, 0);
    ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), L"", 0, 10, &fit, nullptr, &size));
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(size.cx, 0);
    // A negative count is refused here, unlike the -1 that DrawTextW takes for a zero-terminated
    // string.
    EXPECT_FALSE(GetTextExtentExPointW(c.Dc(), s.c_str(), -1, 10, &fit, nullptr, &size));
    EXPECT_FALSE(GetTextExtentPoint32W((HDC)(uintptr_t)0x1234, s.c_str(), 1, &size));
}

TEST_F(Text, TheExtentIsExactlyTheAdvanceOfWhatIsDrawn) {
    // "|text|" drawn: the last bar's ink (where it differs from "|text")
    // starts exactly the measured extent of "|text" after the first bar's.
    PlatformText_SetLanguage(7);
    const int width = 480;
    int fontIndex = 0;
    for (const LOGFONTW& lf : {Latin(20), Latin(28, FW_BOLD), Japanese(24), Chinese(18), Latin(-13)}) {
        Canvas probe(4, 4, Dib(24));
        Selected f(probe.Dc(), lf);
        // The texts mix what could upset a sum of advances: letter pairs that a font may kern, a
        // run of spaces, an "fi" that may form a ligature, and kanji beside Latin letters.
        for (const std::wstring text : {L"Calories 312 kcal", L"距離 5.2 km", L"ÄÖÜ ß łódź", L"WAVE   fi"}) {
            const std::wstring open = L"|" + text;
            auto withBar = Drawn(lf, open + L"|", DT_SINGLELINE | DT_NOPREFIX, width, 50);
            auto without = Drawn(lf, open, DT_SINGLELINE | DT_NOPREFIX, width, 50);
            // Both start at the width, which means not found, and take the smallest column seen.
            int first = width, bar = width;
            for (size_t i = 0; i < withBar.size(); ++i) {
                int x = (int)(i % width);
                if (withBar[i] != kWhite) first = std::min(first, x);
                if (withBar[i] != without[i]) bar = std::min(bar, x);
            }
            ASSERT_LT(bar, width);
            // Both bars are the same glyph with the same empty space at its left, so their
            // distance is the advance of everything from the first bar up to the last.
            EXPECT_EQ(bar - first, Extent(probe.Dc(), open)) << "font " << fontIndex << ", text " << open.size();
        }
        ++fontIndex;
    }
}

// ---- DrawTextW ----

TEST_F(Text, PrefixesDrawAmpersandsAndUnderlines) {
    EXPECT_EQ(Drawn(Latin(20), L"AT&&T"), Drawn(Latin(20), L"AT&T", DT_NOPREFIX));
    EXPECT_NE(Drawn(Latin(20), L"AT&&T", DT_NOPREFIX), Drawn(Latin(20), L"AT&T", DT_NOPREFIX));
    EXPECT_EQ(Drawn(Latin(20), L"Stop&"), Drawn(Latin(20), L"Stop"));  // a lone "&" at the end goes

    // "&S" draws S with a line under it, inside the cell and below the baseline.
    Canvas c(4, 4, Dib(24));
    Selected f(c.Dc(), Latin(20));
    TEXTMETRICW tm = Metrics(c.Dc());
    int s = Extent(c.Dc(), L"S");
    auto marked = Drawn(Latin(20), L"&Stop");
    auto plain = Drawn(Latin(20), L"Stop");
    int changedBelow = 0, changedAbove = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == plain[i]) continue;
        // 160 is the default width in Drawn, so the remainder is the column and the quotient the
        // row.
        int x = (int)i % 160, y = (int)i / 160;
        EXPECT_GE(x, 4);
        EXPECT_LT(x, 4 + s);
        EXPECT_LT(y, 4 + tm.tmHeight);
        (y >= 4 + tm.tmAscent ? changedBelow : changedAbove)++;
    }
    // The baseline lies tmAscent rows below the text's top at 4; the mark must show under it and
    // change nothing over it.
    EXPECT_GT(changedBelow, 0);
    EXPECT_EQ(changedAbove, 0);

    // Each text is measured with its prefixes and compared with the plain characters it should
    // come to. In "A&&&B" the first two make one "&" and the third marks the B, so it is as wide
    // as "A&B".
    struct Case {
        const wchar_t* text;
        UINT format;
        const wchar_t* measuredAs;
    } cases[] = {
        {L"AT&&T", 0, L"AT&T"},
        {L"&File", 0, L"File"},
        {L"A&&&B", 0, L"A&B"},
        {L"AT&&T", DT_NOPREFIX, L"AT&&T"},
    };
    for (const Case& k : cases) {
        RECT r{0, 0, 500, 10};
        DrawTextW(c.Dc(), k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(r.right, Extent(c.Dc(), k.measuredAs)) << k.format;
    }
}

TEST_F(Text, CalcRectFitsTheLinesAndAWordLongerThanTheRectangleWidensIt) {
    Canvas c(4, 4, Dib(24));
    Selected f(c.Dc(), Latin(20));
    int h = Metrics(c.Dc()).tmHeight;
    struct Case {
        const wchar_t* text;
        int width;
        UINT format;
        std::vector<const wchar_t*> lines;  // as the rectangle should hold them
    } cases[] = {
        {L"Cool down now", 1000, DT_WORDBREAK, {L"Cool down now"}},  // narrows to the text
        {L"Cool down now", 0, 0, {L"Cool down now"}},  // no word break: one line
        {L"Cool down now", 0, DT_WORDBREAK, {L"Cool", L"down", L"now"}},  // every word alone
        {L"a supercalifragilistic run", 50, DT_WORDBREAK, {L"a", L"supercalifragilistic", L"run"}},
        {L"first\r\nsecond\nthird\rfourth", 1000, 0, {L"first", L"second", L"third", L"fourth"}},
        {L"line\n", 1000, 0, {L"line"}},  // a closing line end adds no line
        {L"\n\nx", 1000, 0, {L"", L"", L"x"}},
        {L"", 1000, 0, {L""}},
        {L"a\nb", 1000, DT_SINGLELINE, {L"ab"}},  // line ends have no width on one line
    };
    // The expected width is that of the widest line and the expected height one cell for each
    // line, an empty one included: "\n\nx" is three cells high.
    for (const Case& k : cases) {
        int widest = 0;
        for (const wchar_t* l : k.lines) widest = std::max(widest, Extent(c.Dc(), l));
        // The rectangle starts away from zero, so a size cannot pass for an edge: left and top
        // stay at 7 and 3, while right and bottom are set anew.
        RECT r{7, 3, 7 + k.width, 5};
        int height = DrawTextW(c.Dc(), k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(height, h * (int)k.lines.size()) << k.width;
        EXPECT_EQ(r.left, 7);
        EXPECT_EQ(r.top, 3);
        // The given width does not bound the result either way: 1000 shrinks to the widest line
        // and 0 grows to it.
        EXPECT_EQ(r.right, 7 + widest) << k.width;
        EXPECT_EQ(r.bottom, 3 + height);
    }
}

TEST_F(Text, WordBreakBreaksAtTheLastSpaceThatFits) {
    Canvas c(4, 4, Dib(24));
    Selected f(c.Dc(), Latin(20));
    int h = Metrics(c.Dc()).tmHeight;
    // The rectangle holds "Warm up for" exactly; the spaces at the break
    // belong to no line.
    int width = Extent(c.Dc(), L"Warm up for");
    RECT r{0, 0, width, 0};
    // The two lines are "Warm up for" and "five". If the three spaces counted, the right edge
    // would pass the width.
    EXPECT_EQ(DrawTextW(c.Dc(), L"Warm up for   five", -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * h);
    EXPECT_EQ(r.right, width);
    // One pixel less pushes "for" to the second line, which then reads "for five", and "minutes"
    // needs a third.
    r = RECT{0, 0, width - 1, 0};
    EXPECT_EQ(DrawTextW(c.Dc(), L"Warm up for five minutes", -1, &r, DT_WORDBREAK | DT_CALCRECT), 3 * h);
    EXPECT_EQ(r.right, std::max({Extent(c.Dc(), L"Warm up"), Extent(c.Dc(), L"for five"), Extent(c.Dc(), L"minutes")}));
}

TEST_F(Text, ChineseAndJapaneseLinesBreakBetweenCharacters) {
    Canvas c(4, 4, Dib(24));
    Selected f(c.Dc(), Japanese(20));  // ideographs 20 pixels wide
    const std::wstring text = L"運動を始める前に安全キーを付けてください";  // 20 characters
    const int width = 130;  // holds 6
    int fit = 0;
    std::vector<int> dx(text.size());
    ASSERT_TRUE(GetTextExtentExPointW(c.Dc(), text.c_str(), (int)text.size(), width, &fit, dx.data(), nullptr));
    // 130 / 20 leaves room for six and a half characters, and the half does not fit.
    EXPECT_EQ(fit, 6);
    EXPECT_EQ(dx[5], 120);

    // The text elements' own breaking: as many characters as fit, less one,
    // then a line feed; drawn without DT_WORDBREAK.
    std::wstring broken;
    // Each pass takes one character less than fits, so with n = 6 a line holds 5 and the 20
    // characters give four lines. The position advances by n - 1, so the width has to hold at
    // least two characters or the loop would stand still.
    for (size_t p = 0;;) {
        int n = 0;
        std::wstring rest = text.substr(p);
        GetTextExtentExPointW(c.Dc(), rest.c_str(), (int)rest.size(), width, &n, nullptr, nullptr);
        if (n >= (int)rest.size()) {
            broken += rest;
            break;
        }
        broken += rest.substr(0, n - 1) + L"\n";
        p += n - 1;
    }
    EXPECT_EQ(broken, L"運動を始め\nる前に安全\nキーを付け\nてください");
    RECT r{0, 0, width, 0};
    EXPECT_EQ(DrawTextW(c.Dc(), broken.c_str(), -1, &r, DT_NOCLIP | DT_CALCRECT), 4 * 20);
    EXPECT_EQ(r.right, 100);

    // DT_WORDBREAK itself breaks between the characters as far as they fit,
    // never before closing punctuation.
    r = RECT{0, 0, width, 0};
    // Here the lines are filled: 20 characters break into 6, 6, 6 and 2, again four lines, but 120
    // pixels wide.
    EXPECT_EQ(DrawTextW(c.Dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT), 4 * 20);
    EXPECT_EQ(r.right, 120);
    r = RECT{0, 0, width, 0};
    // Six characters would fit, but the seventh may not start a line. The break moves back by one
    // and leaves lines of 5 and 4.
    EXPECT_EQ(DrawTextW(c.Dc(), L"一二三四五六。七八", -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * 20);
    EXPECT_EQ(r.right, 100);  // "六" went to the second line with its "。"
}

TEST_F(Text, AlignmentTable) {
    const RECT box{10, 10, 210, 110};
    const std::wstring s = L"Hg 42";
    Canvas probe(4, 4, Dib(24));
    Selected f(probe.Dc(), Latin(20));
    const int w = Extent(probe.Dc(), s), h = Metrics(probe.Dc()).tmHeight;
    struct Case {
        UINT format;
        int left, top;  // of the text's cell
        // The distance from the top of the box to the bottom of the text, not just its height:
        // with h = 20, centring puts the top at 10 + 40 = 50 and returns 60.
        int returned;
    } cases[] = {
        {DT_LEFT | DT_TOP, 10, 10, h},
        {DT_CENTER, 10 + (200 - w) / 2, 10, h},
        {DT_RIGHT, 210 - w, 10, h},
        {DT_SINGLELINE | DT_VCENTER, 10, 10 + (100 - h) / 2, (100 - h) / 2 + h},
        {DT_SINGLELINE | DT_BOTTOM, 10, 110 - h, 100},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (200 - w) / 2, 10 + (100 - h) / 2, (100 - h) / 2 + h},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 210 - w, 110 - h, 100},
        {DT_VCENTER, 10, 10, h},  // vertical placement needs DT_SINGLELINE
        {DT_BOTTOM | DT_RIGHT | DT_WORDBREAK, 210 - w, 10, h},
    };
    for (const Case& k : cases) {
        // The opaque background shows the cell.
        Canvas c(220, 120, Dib(24));
        c.Fill(kWhite);
        Selected font(c.Dc(), Latin(20));
        SetBkMode(c.Dc(), OPAQUE);
        SetBkColor(c.Dc(), kPaper);
        SetTextColor(c.Dc(), kBlack);
        // DrawTextW takes a rectangle it may change, so each case gets a copy of the constant box.
        RECT r = box;
        EXPECT_EQ(DrawTextW(c.Dc(), s.c_str(), -1, &r, k.format), k.returned) << k.format;
        // Paper and glyphs both differ from white, so the ink box is the whole cell.
        RECT cell = InkBox(c, kWhite);
        EXPECT_EQ(cell.left, k.left) << k.format;
        EXPECT_EQ(cell.top, k.top) << k.format;
        EXPECT_EQ(cell.right - cell.left, w) << k.format;
        EXPECT_EQ(cell.bottom - cell.top, h) << k.format;
        EXPECT_EQ(r.left, box.left);  // drawing leaves the rectangle alone
        EXPECT_EQ(r.bottom, box.bottom);
    }
}

TEST_F(Text, EachLineAlignsOnItsOwn) {
    Canvas c(220, 80, Dib(24));
    c.Fill(kWhite);
    Selected font(c.Dc(), Latin(20));
    SetBkMode(c.Dc(), OPAQUE);
    SetBkColor(c.Dc(), kPaper);
    RECT r{0, 0, 220, 80};
    DrawTextW(c.Dc(), L"Go\nSlow down", -1, &r, DT_RIGHT);
    // Row 1 of each cell lies above the capitals.
    EXPECT_EQ(GetPixel(c.Dc(), 219, 1), kPaper);
    // The second line starts one cell of 20 pixels down, so row 21 is its row 1.
    EXPECT_EQ(GetPixel(c.Dc(), 219, 21), kPaper);
    EXPECT_EQ(GetPixel(c.Dc(), 220 - Extent(c.Dc(), L"Go"), 1), kPaper);
    // The column just left of the cell is still page, which fixes the start of the line to the
    // pixel.
    EXPECT_EQ(GetPixel(c.Dc(), 220 - Extent(c.Dc(), L"Go") - 1, 1), kWhite);
    EXPECT_EQ(GetPixel(c.Dc(), 220 - Extent(c.Dc(), L"Slow down"), 21), kPaper);
    EXPECT_EQ(GetPixel(c.Dc(), 220 - Extent(c.Dc(), L"Slow down") - 1, 21), kWhite);
    // Two lines of 20 end at row 40, so row 45 is untouched.
    EXPECT_EQ(GetPixel(c.Dc(), 219, 45), kWhite);
}

TEST_F(Text, DrawingStaysInsideTheRectangleUnlessNoClip) {
    for (UINT extra : {0u, (UINT)DT_WORDBREAK, (UINT)(DT_SINGLELINE | DT_VCENTER)}) {
        Canvas c(120, 60, Dib(32, true));
        c.Fill(kWhite);
        // A 40-pixel cell is taller than the rectangle's 25 rows and the text is wider than its 50
        // columns, so there is something to clip in both directions.
        Selected font(c.Dc(), Latin(40, FW_BOLD));
        SetBkMode(c.Dc(), OPAQUE);
        SetBkColor(c.Dc(), kPaper);
        RECT r{20, 15, 70, 40};
        DrawTextW(c.Dc(), L"Wide Wide Wide", -1, &r, extra);
        RECT ink = InkBox(c, kWhite);
        EXPECT_GE(ink.left, 20);
        EXPECT_GE(ink.top, 15);
        EXPECT_LE(ink.right, 70);
        EXPECT_LE(ink.bottom, 40);
        EXPECT_EQ(ink.right, 70);  // it did draw up to the edge

        // The first drawing is still on the canvas and would blur what DT_NOCLIP adds, so the page
        // is filled again.
        c.Fill(kWhite);
        DrawTextW(c.Dc(), L"Wide Wide Wide", -1, &r, extra | DT_NOCLIP);
        ink = InkBox(c, kWhite);
        EXPECT_GT(ink.right, 70);
    }
}

TEST_F(Text, DrawingKeepsToTheDcClipAndOrigin) {
    plat::ConfigureScreen(160, 80);
    // The window's origin moves the text.
    HDC dc = plat::CreateWindowDc(POINT{30, 10}, nullptr);
    ASSERT_NE(dc, nullptr);
    // Declared outside the scope because the font must leave the DC before the DC is released, and
    // the sizes are needed after that.
    int w, h;
    {
        Selected font(dc, Latin(20));
        // A new DC draws OPAQUE with black text, so on the black screen the box below is found
        // from the paper colour.
        SetBkColor(dc, kPaper);
        RECT r{0, 0, 100, 40};
        DrawTextW(dc, L"Go", -1, &r, 0);
        w = Extent(dc, L"Go");
        h = Metrics(dc).tmHeight;
    }
    ReleaseDC(nullptr, dc);
    plat::PngImage shot = plat::CaptureFramebuffer();
    RECT box{shot.width, shot.height, 0, 0};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) != kBlack) box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                                                    std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 30 + w);
    EXPECT_EQ(box.bottom, 10 + h);

    // Even DT_NOCLIP stays inside the DC's clip.
    plat::ConfigureScreen(160, 80);
    // The clip is in screen coordinates and does not move with the origin: the loop below asks
    // Contains about positions in the captured screen. The gap from 100 to 120 between its two
    // parts must stay black.
    plat::Region clip(RECT{40, 20, 100, 50});
    clip.Union(RECT{120, 20, 140, 50});
    dc = plat::CreateWindowDc(POINT{30, 10}, &clip);
    ASSERT_NE(dc, nullptr);
    {
        Selected font(dc, Latin(48));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, kPaper);
        // Black ink would look like undrawn screen in the count below, so the text is red.
        SetTextColor(dc, kRed);
        RECT r{0, 0, 200, 70};
        // The cell begins at row 10 and is 48 high, so it covers the clip's rows 20 to 50, and ten
        // wide letters reach past its right edge at 140.
        DrawTextW(dc, L"MMMMMMMMMM", -1, &r, DT_NOCLIP);
    }
    ReleaseDC(nullptr, dc);
    shot = plat::CaptureFramebuffer();
    int inside = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool visible = clip.Contains(x, y);
            if (!visible) EXPECT_EQ(shot.At(x, y), kBlack) << x << "," << y;
            else inside += shot.At(x, y) != kBlack;
        }
    EXPECT_EQ(inside, 60 * 30 + 20 * 30);  // every visible pixel is paper or ink
}

TEST_F(Text, ColoursAndBackgroundModesOnEveryFormat) {
    struct Case {
        const char* name;
        Format format;
        // False where a palette or a single bit limits the colours, since a blended edge then has
        // to take one of the colours there are.
        bool exactColours;  // anti-aliased edges blend into in-between colours
    } cases[] = {
        {"24", Dib(24), true},
        {"32", Dib(32, true), true},
        {"compatible", Compatible(), true},
        {"8 indexed", Dib(8, false, {kWhite, kBlack, kRed, kPaper, RGB(230, 140, 140), RGB(128, 128, 128)}), false},
        {"4 indexed", Dib(4, true, {kWhite, kRed, kPaper, RGB(238, 135, 115)}), false},
        {"mono", Mono(), false},
    };
    for (const Case& k : cases) {
        // A monochrome bitmap holds two colours, so its paper is the same white as the page. The
        // opaque cell cannot be seen there, and the checks on its edges are skipped.
        bool mono = k.format.kind == Kind::Mono;
        COLORREF ink = mono ? kBlack : kRed;
        COLORREF paper = mono ? kWhite : kPaper;
        COLORREF page = kWhite;
        Canvas c(100, 40, k.format);
        c.Fill(page);
        Selected font(c.Dc(), Latin(24));
        SetTextColor(c.Dc(), ink);
        SetBkColor(c.Dc(), paper);
        const std::wstring s = L"Lap 3";
        const int w = Extent(c.Dc(), s), h = Metrics(c.Dc()).tmHeight;

        SetBkMode(c.Dc(), TRANSPARENT);
        RECT r{5, 5, 100, 40};
        DrawTextW(c.Dc(), s.c_str(), -1, &r, 0);
        int inked = 0;
        for (COLORREF p : c.Pixels()) {
            inked += p == ink;
            if (mono) {
                EXPECT_TRUE(p == kBlack || p == kWhite) << k.name;
            }
        }
        EXPECT_GT(inked, 20) << k.name;  // full coverage takes the text colour itself
        RECT box = InkBox(c, page);
        // Transparent drawing leaves just the glyphs, which stay between the sides of the cell but
        // need not fill it.
        EXPECT_GE(box.left, 5) << k.name;
        EXPECT_LE(box.right, 5 + w) << k.name;

        // OPAQUE: the cell (extent x height) in the background colour first.
        c.Fill(page);
        SetBkMode(c.Dc(), OPAQUE);
        DrawTextW(c.Dc(), s.c_str(), -1, &r, 0);
        if (!mono) {
            box = InkBox(c, page);
            EXPECT_EQ(box.left, 5) << k.name;
            EXPECT_EQ(box.top, 5) << k.name;
            EXPECT_EQ(box.right, 5 + w) << k.name;
            EXPECT_EQ(box.bottom, 5 + h) << k.name;
            EXPECT_EQ(GetPixel(c.Dc(), 5, 5), paper) << k.name;  // above the L
        }
        if (k.exactColours) {
            // Edge pixels lie between ink and paper in every channel.
            for (COLORREF p : c.Pixels()) {
                // The page's green of 255 lies above the paper's 240 and would fail the bounds
                // below, which for red ink on this paper are 30 and 240.
                if (p == page) continue;
                EXPECT_LE(GetGValue(p), GetGValue(paper)) << k.name;
                EXPECT_GE(GetGValue(p), GetGValue(ink)) << k.name;
            }
        }
    }
}

TEST_F(Text, ManyThreadsDrawTheSameText) {
    // Fonts realised, dropped (a language change drops them all) and drawn
    // from several threads at once give the same pixels as alone.
    const std::wstring s = L"Speed 12.5 km/h 速度";
    const LOGFONTW fonts[] = {Latin(20), Chinese(20), Latin(18, FW_BOLD)};
    std::vector<std::vector<COLORREF>> reference;
    // Drawn before a thread starts, so that these pixels can serve as the measure for the drawings
    // made in parallel.
    for (const LOGFONTW& lf : fonts) reference.push_back(Drawn(lf, s));
    std::vector<std::thread> threads;
    // One counter for each thread, so no two threads write the same one; they are read after the
    // join.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 24; ++i) {
                // Threads 0 to 2 start on different fonts and thread 3 on the same one as thread
                // 0, so the fonts are both mixed and shared; each thread steps through all three.
                int k = (i + t) % 3;
                if (Drawn(fonts[k], s) != reference[k]) ++mismatches[t];
                // English and German draw Chinese alike: the pixels stay.
                if (t == 0) PlatformText_SetLanguage(i % 2);
            }
        });
    for (auto& t : threads) t.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
