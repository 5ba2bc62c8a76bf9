// Text elements: loading and reloading, the list of living elements, where
// point-mode text lands, and wrapping in rect mode by language.
#include "FoundationTestSupport.h"
#include "GuiTestFixture.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>

using foundationtest::Surface;

namespace {

constexpr COLORREF kInk = RGB(255, 255, 255);

class TextElementTest : public guitest::GuiTestFixture {
protected:
    CTextStyle style;

    TextElementTest() {
        LOGFONTW font{};
        font.lfHeight = 20;
        font.lfWeight = FW_NORMAL;
        wcscpy(font.lfFaceName, L"Avenir LT 65 Medium");
        style.SetFont(font, kInk);
        Install("en", L"Guest", L"Back");
        Install("gr", L"Gast", L"Zur\u00fcck");
        PlatformDebug_BeginCapture();  // settings writes without a database say so
        SetUILanguage(0);
    }
    ~TextElementTest() override {
        SetLanguage(0);
        PlatformDebug_EndCapture();
        if (g_languageModule) FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
    }

    void Install(const std::string& code, const std::wstring& one, const std::wstring& two) {
        plat::PackWriter pack;
        EXPECT_TRUE(pack.AddStrings({{1, one}, {2, two}}));
        DeviceRoot().WriteHostFile("Nand Flash/VelmoraStrings_" + code + ".dll", pack.Build());
    }
    static void SetLanguage(int language) { _systemSettings.SetLanguage((tagLANGUAGE)language); }

    // The height of one line of `style`.
    int LineHeight() {
        CTextElement probe(L"Ag", &style);
        Surface s(4, 4, 0);
        return probe.GetSize(s.Dc()).cy;
    }
};

TEST_F(TextElementTest, StringIdReloadsOnlyWhenItChanges) {
    CTextElement element(1, &style);
    EXPECT_EQ(element.GetText(), L"Guest");
    SetUILanguage(1);
    element.SetStringId(1);  // the same id: nothing is loaded
    EXPECT_EQ(element.GetText(), L"Guest");
    element.SetStringId(2);
    EXPECT_EQ(element.GetText(), L"Zur\u00fcck");
    element.SetStringId(1, &style, RGB(1, 2, 3));
    EXPECT_EQ(element.GetText(), L"Gast");
    EXPECT_EQ(element.GetColour(), RGB(1, 2, 3));
    SetUILanguage(0);
    ReloadAllTexts();
    EXPECT_EQ(element.GetText(), L"Guest");
}

TEST_F(TextElementTest, LiteralTextSurvivesReloads) {
    CTextElement element(1, &style);
    element.SetText(L"42 km");
    EXPECT_EQ(element.GetStringId(), 0);
    SetUILanguage(1);
    ReloadAllTexts();
    EXPECT_EQ(element.GetText(), L"42 km");
    CTextElement literal(L"literal", &style);
    CTextElement empty(0, &style);
    ReloadAllTexts();
    EXPECT_EQ(literal.GetText(), L"literal");
    EXPECT_EQ(empty.GetText(), L"");
}

TEST_F(TextElementTest, ListHoldsExactlyTheLivingElements) {
    size_t before = g_textElements.size();
    auto first = std::make_unique<CTextElement>(1, &style);
    CTextElement second(2, &style);
    {
        CTextElement copy(second);
        EXPECT_EQ(g_textElements.size(), before + 3);
        EXPECT_EQ(copy.GetText(), L"Back");
    }
    EXPECT_EQ(g_textElements.size(), before + 2);
    first.reset();
    EXPECT_EQ(g_textElements.size(), before + 1);
    EXPECT_EQ(g_textElements.back(), &second);
    SetUILanguage(1);
    ReloadAllTexts();  // reaches no destroyed element
    EXPECT_EQ(second.GetText(), L"Zur\u00fcck");
}

// The anchor and the text alignment are types of their own: swapped, or
// given as plain numbers, they do not compile.
TEST(TextPlacement, AnchorAndAlignmentCannotBeSwapped) {
    using SetPosition = decltype(&CTextElement::SetPosition);
    using SetBoundingRect = decltype(&CTextElement::SetBoundingRect);
    static_assert(std::is_invocable_v<SetPosition, CTextElement&, int, int, Anchor, TextAlignment>);
    static_assert(!std::is_invocable_v<SetPosition, CTextElement&, int, int, TextAlignment, Anchor>);
    static_assert(!std::is_invocable_v<SetPosition, CTextElement&, int, int, int, int>);
    static_assert(std::is_invocable_v<SetBoundingRect, CTextElement&, int, int, int, int, Anchor, TextAlignment>);
    static_assert(!std::is_invocable_v<SetBoundingRect, CTextElement&, int, int, int, int, TextAlignment, Anchor>);
    static_assert(!std::is_invocable_v<SetBoundingRect, CTextElement&, int, int, int, int, int, int>);
    static_assert(!std::is_convertible_v<Anchor, int> && !std::is_convertible_v<TextAlignment, int>);
}

TEST_F(TextElementTest, PointModeCentresOnTheAnchor) {
    Surface surface(300, 100, 0);
    CTextElement element(L"Centred", &style);
    SIZE size = element.GetSize(surface.Dc());
    ASSERT_GT(size.cx, 20);
    element.SetPosition(150, 50, kAnchorCentreMiddle, kTextLeftBottom);
    RECT out;
    element.Draw(&out, surface.Dc(), 0, 0);
    EXPECT_EQ(element.GetTextRect(), (RECT{150 - size.cx / 2, 50 - size.cy / 2, 150 - size.cx / 2 + size.cx,
                                           50 - size.cy / 2 + size.cy}));
    RECT ink = surface.Ink(0);
    EXPECT_GE(ink.left, element.GetTextRect().left);
    EXPECT_LE(ink.right, element.GetTextRect().right);
    EXPECT_LE(std::abs((ink.left + ink.right) / 2 - 150), 3);

    surface.Fill(0);
    element.SetPosition(10, 90, kAnchorLeftBottom, kTextLeftBottom);
    element.Draw(&out, surface.Dc(), 5, -10);  // and shifted
    EXPECT_EQ(out.left, 15);
    EXPECT_EQ(out.top, 80);  // out ends one line below the line drawn
    EXPECT_LE(surface.Ink(0).bottom, 80);
}

TEST_F(TextElementTest, MiddleAlignedLinesStraddleTheTextRect) {
    Surface surface(300, 300, 0);
    const int h = LineHeight();
    struct Case {
        const wchar_t* text;
        int lines;
        int startAbove;  // the first line starts this far above the text rect
    };
    const Case cases[] = {{L"one", 1, 0}, {L"one\ntwo", 2, h - h / 2}, {L"one\ntwo\nthree", 3, h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        surface.Fill(0);
        CTextElement element(c.text, &style);
        element.SetPosition(100, 150, kAnchorLeftTop, kTextLeftMiddle);
        RECT out;
        element.Draw(&out, surface.Dc(), 0, 0);
        int start = out.top - c.lines * h;  // out ends one line below the last line
        EXPECT_EQ(start, element.GetTextRect().top - c.startAbove);
        RECT ink = surface.Ink(0);
        EXPECT_GE(ink.top, start);
        EXPECT_LE(ink.bottom, start + c.lines * h);
        EXPECT_GT(ink.bottom - ink.top, (c.lines - 1) * h);
    }
}

TEST_F(TextElementTest, RectModeWrapsBetweenWordsOrBetweenCharactersByLanguage) {
    const int h = LineHeight();
    Surface surface(400, 300, 0);
    auto inkLines = [&](const wchar_t* text, int language) {
        SetLanguage(language);
        surface.Fill(0);
        CTextElement element(text, &style);
        element.SetBoundingRect(10, 10, 110, 290, kAnchorLeftTop, kTextLeftTop);
        RECT out;
        element.Draw(&out, surface.Dc(), 0, 0);
        RECT ink = surface.Ink(0);
        return (ink.bottom - 10 + h - 1) / h;  // lines from the top of the rectangle
    };
    EXPECT_EQ(inkLines(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0), 1);  // a word stays whole
    EXPECT_GE(inkLines(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7), 3);
    EXPECT_GE(inkLines(L"aaa bbb ccc ddd eee fff ggg", 0), 2);
    EXPECT_EQ(inkLines(L"short", 6), 1);

    // Each broken line holds one character fewer than fits, and ends in a line feed.
    style.Select(surface.Dc());
    const std::wstring text = L"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d\u5341\u767e\u5343";
    int fit = 0;
    SIZE size{};
    GetTextExtentExPointW(surface.Dc(), text.c_str(), (int)text.size(), 100, &fit, nullptr, &size);
    ASSERT_GE(fit, 2);
    ASSERT_LT(fit, (int)text.size());
    std::wstring broken = BreakByCharacters(surface.Dc(), text, 100);
    EXPECT_EQ(broken.substr(0, (size_t)fit), text.substr(0, (size_t)fit - 1) + L"\n");
    std::wstring narrow = BreakByCharacters(surface.Dc(), L"\u4e00\u4e8c\u4e09", 1);  // not even one fits
    EXPECT_EQ(narrow, L"\u4e00\n\u4e8c\n\u4e09");
    EXPECT_EQ(BreakByCharacters(surface.Dc(), L"", 100), L"");
    style.Restore(surface.Dc());
}

// Japanese breaking between characters: a line feed is a hard break, a Latin
// word or number stays on one row where the row has room for it, no row
// starts with a closing mark or ends with an opening one, and no line ends in
// a lone tail of a few characters, at any width.
TEST_F(TextElementTest, CharacterBreaksKeepLatinRunsAndPunctuationInPlace) {
    Surface surface(10, 10, 0);
    style.Select(surface.Dc());
    const HDC dc = surface.Dc();
    // "(UTC+09:00) Osaka, Sapporo, Tokyo", "the console's Velmora 2027 model.", a
    // bracketed name and a line feed between two lines.
    const std::wstring line1 = L"\uff08UTC+09:00\uff09\u5927\u962a\u3001\u672d\u5e4c\u3001\u6771\u4eac";
    const std::wstring line2 =
        L"\u3053\u306e\u30b3\u30f3\u30bd\u30fc\u30eb\u306fVelmora 2027\u30e2\u30c7\u30eb\u3067\u3059\u3002"
        L"\u300c\u8a2d\u5b9a\u300d\u3092\u62bc\u3057\u3066\u304f\u3060\u3055\u3044\u3002";
    const std::wstring text = line1 + L"\n" + line2;
    const std::wstring closing = L"\uff09\u3001\u3002\u300d)", opening = L"\uff08\u300c(";
    auto latin = [](wchar_t c) { return c > L' ' && c < 0x80; };
    // From the width at which the longest piece that may not be broken fits
    // (the bracketed offset with the character after it) with one to spare.
    SIZE least{};
    GetTextExtentExPointW(dc, line1.c_str(), 13, -1, nullptr, nullptr, &least);
    for (int width = (int)least.cx; width <= (int)least.cx + 200; width += 3) {
        SCOPED_TRACE(width);
        // Rows restart after the line feed: the second line breaks as it would alone.
        const std::wstring broken = BreakByCharacters(dc, text, width);
        EXPECT_EQ(broken, BreakByCharacters(dc, line1, width) + L"\n" + BreakByCharacters(dc, line2, width));
        std::vector<std::wstring> rows;
        for (size_t start = 0, end = 0; end != std::wstring::npos; start = end + 1)
            rows.push_back(broken.substr(start, (end = broken.find(L'\n', start)) - start));
        // Each row where it stands in the text; a break at spaces drops them.
        size_t at = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::wstring& row = rows[i];
            ASSERT_FALSE(row.empty());
            while (at < text.size() && (text[at] == L' ' || text[at] == L'\n')) ++at;
            ASSERT_EQ(text.compare(at, row.size(), row), 0) << "row " << i;
            at += row.size();
            SIZE size{};
            GetTextExtentExPointW(dc, row.c_str(), (int)row.size(), -1, nullptr, nullptr, &size);
            EXPECT_LE(size.cx, width) << "row " << i;
            if (i + 1 < rows.size()) {
                const wchar_t last = row.back(), next = rows[i + 1].front();
                EXPECT_FALSE(latin(last) && latin(next) && text[at] != L' ') << "a Latin run cut after row " << i;
                EXPECT_EQ(closing.find(next), std::wstring::npos) << "row " << i + 1 << " starts with a closing mark";
                EXPECT_EQ(opening.find(last), std::wstring::npos) << "row " << i << " ends with an opening mark";
            }
        }
        EXPECT_EQ(at, text.size());
        // A line broken onto rows ends in a row a fifth of the width wide and
        // of four characters or more, never in a lone tail
        // ("\u3055\u3044\u3002") under a full row.
        for (const std::wstring& line : {line1, line2}) {
            const std::wstring alone = BreakByCharacters(dc, line, width);
            const size_t last = alone.rfind(L'\n');
            if (last == std::wstring::npos) continue;
            const std::wstring tail = alone.substr(last + 1);
            SIZE wide{};
            GetTextExtentPoint32W(dc, tail.c_str(), (int)tail.size(), &wide);
            EXPECT_GE(tail.size(), 4u);
            EXPECT_GE(wide.cx * 5, width) << "the last row of " << alone.size();
        }
    }
    style.Restore(dc);
}

// The rows an element reports are the rows it draws: set as rows they draw
// the same picture and are as high as the text broken by the element. Word
// breaks, runs of spaces, a word wider than the rectangle, an empty line and
// "\r\n" in English; breaks between characters across line feeds in Japanese.
TEST_F(TextElementTest, RowsAreTheRowsItDraws) {
    const int h = LineHeight();
    const struct {
        int language;
        const wchar_t* text;
    } cases[] = {
        {0, L"The quick brown fox jumps over  the lazy dog again and again\r\n\nSupercalifragilistic word\nend "},
        {7,
         L"\u672c\u898f\u7d04\u306f\u3001\u30b3\u30f3\u30bd\u30fc\u30eb\u3067\u4f5c\u6210\u3059\u308b\u5834\u5408"
         L"\n\u77ed\u3044\n\u307e\u305f\u306f\u30e6\u30fc\u30b6\u30fc\u30d7\u30ed\u30d5\u30a3\u30fc\u30eb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        CTextElement text(c.text, &style), rows(L"", &style);
        text.SetBoundingRect(0, 0, 120, 400, kAnchorLeftTop, kTextLeftTop);
        rows.SetBoundingRect(0, 0, 120, 400, kAnchorLeftTop, kTextLeftTop);
        rows.SetRows(text.GetRows());
        EXPECT_GE(text.GetRows().size(), 6u);
        EXPECT_EQ(rows.GetRows(), text.GetRows());
        EXPECT_EQ((int)text.GetRows().size() * h, text.MeasureWrapped(120));
        EXPECT_EQ(rows.MeasureWrapped(120), text.MeasureWrapped(120));
        Surface broken(200, 400, 0), given(200, 400, 0);
        RECT out;
        text.Draw(&out, broken.Dc(), 0, 0);
        rows.Draw(&out, given.Dc(), 0, 0);
        for (int y = 0; y < 400; ++y) ASSERT_EQ(given.Row(y, 0, 200), broken.Row(y, 0, 200)) << "pixel row " << y;
    }
}

TEST_F(TextElementTest, SingleLineIgnoresLineFeedsAndCentresVertically) {
    const int h = LineHeight();
    Surface surface(400, 200, 0);
    CTextElement element(L"first\nsecond", &style);
    element.SetBoundingRect(0, 0, 400, 200, kAnchorLeftTop, kTextLeftTop);
    element.SetSingleLine(true);
    RECT out;
    element.Draw(&out, surface.Dc(), 0, 0);
    RECT ink = surface.Ink(0);
    EXPECT_LE(ink.bottom - ink.top, h);
    EXPECT_LE(std::abs((ink.top + ink.bottom) / 2 - 100), h / 2);
}

TEST_F(TextElementTest, MeasuresOutsideAPaint) {
    const int h = LineHeight();
    CTextElement element(L"Hello world, hello world", &style);
    int width = element.GetTextWidth();
    EXPECT_GT(width, 100);
    EXPECT_EQ(element.MeasureWrapped(width + 10), h);
    EXPECT_GE(element.MeasureWrapped(width / 2), 2 * h);
    EXPECT_EQ(element.GetLineHeight(), h);
    EXPECT_EQ(element.GetText(), L"Hello world, hello world");  // restored after measuring
    CTextElement empty(L"", &style);
    EXPECT_EQ(empty.GetLineHeight(), h);
}

}  // namespace
