// The terms viewer and its popup over a language library of the test's own,
// and the calorie info popup over a user list.
#include "ControlsTestSupport.h"
#include "LayoutCheck.h"
#include "SceneLook.h"
#include "core/Codec.h"
#include "foundation/controls/popups/InfoPopup.h"
#include "foundation/controls/popups/TextViewer.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/User.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using controlstest::WindowTest;

class TextViewerTest : public WindowTest {
protected:
    TextViewerTest() { UseConsolePacks(0); }

    // A language library holding only the terms `utf8` (none when null).
    void UseTerms(const char* utf8) {
        plat::PackWriter pack;
        pack.AddStrings({{522, L"Terms"}});
        if (utf8) pack.Add("TERMS", 521, utf8);
        DeviceRoot().WriteHostFile("Nand Flash/TermsTest.dll", pack.Build());
        FreeLibrary(g_languageModule);
        g_languageModule = LoadLibraryW(L"\\Nand Flash\\TermsTest.dll");
        ASSERT_NE(g_languageModule, nullptr);
    }
    // A viewer `lines` lines of its style high (and a half, so no rounding
    // decides).
    void CreateViewer(int lines) {
        CTextElement probe(L"Ag", TextStyle(10));
        const int height = probe.GetLineHeight() * lines + probe.GetLineHeight() / 2;
        _viewer.Create(Main(), 100, 100, 700, 100 + height);
    }
    static std::string Lines(int count, bool lastFeed) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + (i + 1 < count || lastFeed ? "\n" : "");
        return text;
    }
    CTextViewer _viewer;
};

TEST_F(TextViewerTest, PagesOfTenLines) {
    UseTerms(Lines(25, true).c_str());
    CreateViewer(10);
    _viewer.Show();
    Pump();
    EXPECT_EQ(_viewer.TotalLines(), 25);
    EXPECT_EQ(_viewer.LinesPerPage(), 10);
    EXPECT_FALSE(_viewer.UpButton().IsShown());
    EXPECT_TRUE(_viewer.DownButton().IsShown());
    const int firsts[] = {10, 20, 20};
    for (int first : firsts) {
        ::SendMessageW(_viewer.m_hWnd, WM_BUTTON_CLICK, 0, 1);
        EXPECT_EQ(_viewer.FirstLine(), first);
    }
    EXPECT_FALSE(_viewer.DownButton().IsShown());
    EXPECT_TRUE(_viewer.UpButton().IsShown());
    EXPECT_EQ(_viewer.Area().GetText(), L"line 20\nline 21\nline 22\nline 23\nline 24");
    for (int i = 0; i < 3; ++i) ::SendMessageW(_viewer.m_hWnd, WM_BUTTON_CLICK, 0, 0);
    EXPECT_EQ(_viewer.FirstLine(), 0);
    EXPECT_FALSE(_viewer.UpButton().IsShown());
}

TEST_F(TextViewerTest, ALastLineWithoutLineFeedIsShown) {
    UseTerms(Lines(12, false).c_str());
    CreateViewer(10);
    _viewer.Show();
    EXPECT_EQ(_viewer.TotalLines(), 12);
    _viewer.PageDown();
    EXPECT_EQ(_viewer.Area().GetText(), L"line 10\nline 11");
    UseTerms("one line, no feed, broken \xff bytes");
    _viewer.Show();
    EXPECT_EQ(_viewer.TotalLines(), 1);
    EXPECT_EQ(_viewer.Area().GetText(), L"one line, no feed, broken \uFFFD bytes");
    EXPECT_FALSE(_viewer.DownButton().IsShown());
}

TEST_F(TextViewerTest, MissingEmptyOrTinyIsSafe) {
    for (const char* terms : {(const char*)nullptr, ""}) {
        UseTerms(terms);
        CTextViewer viewer;
        viewer.Create(Main(), 0, 0, 100, 3);  // lower than a line
        viewer.Show();
        EXPECT_EQ(viewer.TotalLines(), 0);
        EXPECT_EQ(viewer.LinesPerPage(), 1);
        EXPECT_EQ(viewer.Area().GetText(), L"");
        EXPECT_FALSE(viewer.UpButton().IsShown());
        EXPECT_FALSE(viewer.DownButton().IsShown());
        viewer.PageDown();
        viewer.PageUp();
        EXPECT_EQ(viewer.FirstLine(), 0);
    }
    UseTerms(Lines(3, true).c_str());
    CTextViewer tiny;
    tiny.Create(Main(), 0, 0, 400, 3);  // wide enough for a line to stay one row
    tiny.Show();
    EXPECT_EQ(tiny.LinesPerPage(), 1);
    tiny.PageDown();
    tiny.PageDown();
    tiny.PageDown();
    EXPECT_EQ(tiny.FirstLine(), 2);
}

TEST_F(TextViewerTest, AcceptAndClosePostAndHide) {
    UseTerms(Lines(3, true).c_str());
    CTextViewerPopup popup;
    popup.Create(Main());
    for (const auto& [button, message] : {std::pair{TERMS_ACCEPT, WM_TERMS_ACCEPTED}, {TERMS_CLOSE, WM_TERMS_DECLINED}}) {
        popup.Show();
        Pump();
        EXPECT_TRUE(popup.IsShown());
        EXPECT_FALSE(popup.Button(TERMS_PAGE_A).IsShown());
        EXPECT_TRUE(popup.Button(TERMS_ACCEPT).IsShown());
        ClearLog();
        ::SendMessageW(popup.m_hWnd, WM_BUTTON_CLICK, 0, button);
        Pump();
        EXPECT_FALSE(popup.IsShown());
        ASSERT_EQ(LogOf(message).size(), 1u);
        EXPECT_EQ(LogOf(message)[0].hwnd, MainHwnd());
    }
}

// The terms of every language in the popup on both screens.
class TermsPagesTest : public WindowTest, public ::testing::WithParamInterface<SIZE> {
protected:
    TermsPagesTest() : WindowTest(GetParam().cx, GetParam().cy) {}

    // The popup made and shown in `language`.
    std::unique_ptr<CTextViewerPopup> ShownIn(int language) {
        UseConsolePacks(language);
        auto popup = std::make_unique<CTextViewerPopup>();
        popup->Create(Main());
        popup->Show();
        return popup;
    }

    // The pixel rows of `text` drawn on black into a picture `height` high.
    static std::vector<std::string> Drawn(CTextElement text, int width, int height) {
        CMemoryDC picture;
        picture.CreateDIB(width, height);
        const RECT all{0, 0, width, height};
        FillRect(picture.GetHdc(), &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        RECT drawn;
        text.Draw(&drawn, picture.GetHdc(), 0, 0);
        const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
        const char* bits = static_cast<const char*>(picture.GetBits());
        std::vector<std::string> rows;
        for (int y = height - 1; y >= 0; --y) rows.emplace_back(bits + stride * (size_t)y, (size_t)width * 3);
        return rows;
    }
    // Each byte of `page` at most the one of `whole`: white ink on black that
    // may lack some of the whole's.
    static bool Fainter(const std::string& page, const std::string& whole) {
        for (size_t i = 0; i < page.size(); ++i)
            if ((unsigned char)page[i] > (unsigned char)whole[i]) return false;
        return true;
    }
};

// Page after page shows the next rows of the whole text as the text area
// draws it, pixel for pixel, as many as fit and never a taller text, and the
// next page goes on with the row after them: no row is cut off, skipped or
// shown twice. The row above a page's first row reaches a pixel or two into
// it with its descenders in the whole text, not on the page: there the page
// may only lack ink.
TEST_P(TermsPagesTest, EveryRowIsOnExactlyOnePage) {
    for (int language = 0; language <= 8; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::unique_ptr<CTextViewerPopup> popup = ShownIn(language);
        CTextViewer& viewer = popup->Viewer();
        std::wstring terms;
        ASSERT_TRUE(LoadTermsText(521, &terms));
        CTextElement whole = viewer.Area();
        whole.SetText(terms);
        const int width = whole.GetBoundingRect().right, height = whole.GetBoundingRect().bottom;
        CTextElement sample = viewer.Area();  // its style and row step in this language
        const int row = sample.GetLineHeight();
        ASSERT_GT(row, 0);
        const int fit = height / row, rows = whole.MeasureWrapped(width) / row;
        const std::vector<std::string> all = Drawn(whole, width, rows * row);
        const std::string blank((size_t)width * 3, '\0');  // past the text's end
        constexpr int kDescenders = 2;
        int pages = 1, next = 0;
        for (;; ++pages) {
            SCOPED_TRACE("page " + std::to_string(pages));
            const int first = viewer.FirstLine();
            ASSERT_EQ(first, next);
            CTextElement page = viewer.Area();
            EXPECT_LE(page.MeasureWrapped(width), height);
            const std::vector<std::string> pixels = Drawn(page, width, height);
            for (int y = 0; y < fit * row; ++y) {
                const int at = first * row + y;
                const std::string& want = at < rows * row ? all[(size_t)at] : blank;
                const bool same = y < kDescenders ? Fainter(pixels[(size_t)y], want) : pixels[(size_t)y] == want;
                ASSERT_TRUE(same) << "pixel row " << y << " of the page, row " << at / row;
            }
            next = first + fit;
            // The page as the screen shows it: its rows in the viewer, the viewer's buttons beside them.
            Pump();
            EXPECT_TRUE(testsupport::ScreenLayoutHolds(
                "terms-page" + std::to_string(pages) + "-" + std::to_string(GetParam().cx) + "x" +
                std::to_string(GetParam().cy) + "-" + controlstest::scenelook::kLanguageCodes[language]));
            if (!viewer.DownButton().IsShown()) break;
            viewer.PageDown();
        }
        EXPECT_GE(next, rows);
        EXPECT_GT(pages, 1);
    }
}

// Each row of a page stands clear of the next in every language: the pixel
// rows with ink fall into as many runs as the page has rows with text. The
// Chinese and Japanese faces fill their cell, and their Latin letters pass
// it, so rows of those one cell apart touched.
TEST_P(TermsPagesTest, RowsStandApartInEveryLanguage) {
    constexpr unsigned char kFaintInk = 64;
    for (int language = 0; language <= 8; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::unique_ptr<CTextViewerPopup> popup = ShownIn(language);
        CTextViewer& viewer = popup->Viewer();
        for (int page = 1;; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            CTextElement area = viewer.Area();
            const RECT box = area.GetBoundingRect();
            const std::vector<std::string> pixels = Drawn(area, box.right, box.bottom);
            int runs = 0;
            bool inInk = false;
            std::string seen;
            for (const std::string& row : pixels) {
                // Ink a person sees: the faintest edge pixels left out.
                const bool ink =
                    std::any_of(row.begin(), row.end(), [](char c) { return (unsigned char)c > kFaintInk; });
                runs += ink && !inInk;
                inInk = ink;
                seen += ink ? '#' : '.';
            }
            const std::vector<std::wstring> rows = area.GetRows();
            const auto written = std::count_if(rows.begin(), rows.end(), [](const std::wstring& r) {
                return r.find_first_not_of(L" \r\n") != std::wstring::npos;
            });
            std::string all;
            for (const std::wstring& r : rows) all += plat::ToUtf8(r) + "|";
            EXPECT_GE(runs, written) << seen << all;  // an accent or a dot over a letter may make a run of its own
            if (!viewer.DownButton().IsShown()) break;
            viewer.PageDown();
        }
    }
}

// No line of the terms ends in a lone tail, in any language: a line broken
// onto rows ends in a row a fifth of the text's width wide, of four
// characters or more, and a line under a line with text holds four
// characters or more. The Japanese terms ended in "さい。" alone under "…くだ", the text
// broken by hand where a narrower page once ended its rows.
TEST_P(TermsPagesTest, NoLineEndsInALoneTail) {
    constexpr size_t kShortestTail = 4;
    constexpr int kShareOfARow = 5;
    auto written = [](const std::wstring& row) {
        return (size_t)std::count_if(row.begin(), row.end(), [](wchar_t c) { return c != L' '; });
    };
    for (int language = 0; language <= 8; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::unique_ptr<CTextViewerPopup> popup = ShownIn(language);
        std::wstring terms;
        ASSERT_TRUE(LoadTermsText(521, &terms));
        CTextElement line = popup->Viewer().Area();
        size_t above = 0;  // the characters of the line above
        for (size_t start = 0, end = 0; end != std::wstring::npos; start = end + 1) {
            end = terms.find(L'\n', start);
            line.SetText(terms.substr(start, end == std::wstring::npos ? end : end - start));
            const std::vector<std::wstring> rows = line.GetRows();
            if (rows.empty()) continue;
            const std::string shown = plat::ToUtf8(rows.back());
            if (above > 0 && rows.size() == 1 && written(rows[0]) > 0)
                EXPECT_GE(written(rows[0]), kShortestTail) << shown;
            if (rows.size() > 1) {
                EXPECT_GE(written(rows.back()), kShortestTail) << shown;
                CTextElement tail(rows.back(), line.GetTextStyle());
                EXPECT_GE(tail.GetTextWidth() * kShareOfARow,
                          line.GetBoundingRect().right - line.GetBoundingRect().left)
                    << shown;
            }
            above = written(line.GetText());
        }
    }
}

// The box's picture draws no line across the viewer's rows: a title rule of
// the box ran through a row of the text (the Japanese last page's section
// heading), its page's first row standing above it. Looked for right of the
// rows, left of the viewer's buttons: a pixel row unlike the rows three above
// and below.
TEST_P(TermsPagesTest, NoRuleRunsThroughTheViewersRows) {
    const std::unique_ptr<CTextViewerPopup> popup = ShownIn(0);
    Pump();
    const RECT box = popup->GetRect();
    const RECT& viewer = popup->Viewer().GetRect();  // in the popup
    // Between the text's right end and the page buttons.
    const int x = box.left + viewer.right - g_layoutMetrics->menu.textViewer.buttonsFromRight - 2;
    auto contrast = [&](int y, int other) {
        const COLORREF a = Pixel(x, y), b = Pixel(x, other);
        return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))});
    };
    constexpr int kLineContrast = 12;
    for (int y = box.top + viewer.top; y < box.top + viewer.bottom; ++y)
        EXPECT_FALSE(contrast(y, y - 3) >= kLineContrast && contrast(y, y + 3) >= kLineContrast) << "y " << y;
}

INSTANTIATE_TEST_SUITE_P(Screens, TermsPagesTest, ::testing::Values(SIZE{1368, 768}, SIZE{1024, 600}),
                         [](const ::testing::TestParamInfo<SIZE>& screen) {
                             return std::to_string(screen.param.cx) + "x" + std::to_string(screen.param.cy);
                         });

class InfoPopupTest : public WindowTest {
protected:
    InfoPopupTest() { UseConsolePacks(0); }
};

TEST_F(InfoPopupTest, FourthFigureIsSecondLessThirdPlusFirst) {
    std::vector<CUser> users(5);
    const struct {
        int a, b, c;
        const wchar_t* fourth;
    } cases[] = {{500, 2000, 800, L"1700"},
                 {0, 0, 0, L"0"},
                 {100, 200, 900, L"-600"},
                 {2147483647, 2147483647, -2147483647 - 1, L"6442450942"}};
    CInfoPopup popup;
    popup.SetUserList(&users);
    popup.Create(Main());
    for (const auto& c : cases) {
        CUser& user = users[(size_t)_systemSettings.GetCurrentUser()];
        user._caloriesAnswer[0] = c.a;
        user._caloriesAnswer[1] = c.b;
        user._caloriesAnswer[2] = c.c;
        popup.Show();
        Pump();
        EXPECT_EQ(popup.Value(0).GetText(), std::to_wstring(c.a));
        EXPECT_EQ(popup.Value(3).GetText(), c.fourth);
    }
    ::SendMessageW(popup.m_hWnd, WM_BUTTON_CLICK, 0, 0);
    EXPECT_FALSE(popup.IsShown());
}

}  // namespace
