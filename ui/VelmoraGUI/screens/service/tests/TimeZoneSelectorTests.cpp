// The time-zone selector on a test parent: the page it opens on, paging,
// and what a choice stores, moves and posts.
#include "FirstBootTestSupport.h"
#include "LayoutCheck.h"
#include "screens/service/TimeZoneSelector.h"

#include "core/Time.h"

#include <algorithm>

namespace setuptest {
namespace {

class TimeZoneSelectorTest : public SetupPageTest {
protected:
    TimeZoneSelectorTest() {
        UseFactorySettings();
        _selector.Create(Parent(), g_layoutMetrics->menu.timeZoneSelector.boxTop);
    }

    void Open(int zone) {
        _systemSettings.SetTimeZoneNumber(zone);
        _selector.Show();
        Pump();
        ClearParent();
    }
    void Press(int index) {
        _selector.SendMessage(WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    std::vector<int> ShownZones() {
        std::vector<int> zones;
        for (int r = 0; r < kTimeZoneRows; ++r)
            if (_selector.Row(r).IsWindowVisible()) zones.push_back(_selector.GetFirstZone() + r);
        return zones;
    }
    static std::vector<int> Zones(int first, int last) {
        std::vector<int> zones;
        for (int z = first; z <= last; ++z) zones.push_back(z);
        return zones;
    }
    // Minutes from the start of 2027 on the local clock.
    static long long LocalMinutes() {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return ((((long long)t.wMonth * 31 + t.wDay) * 24 + t.wHour) * 60) + t.wMinute;
    }

    CTimeZoneSelector _selector;
};

TEST_F(TimeZoneSelectorTest, ItOpensOnThePageOfTheStoredZone) {
    Open(7);
    EXPECT_EQ(ShownZones(), Zones(6, 11));
    EXPECT_TRUE(_selector.Row(1).IsSelected());
    EXPECT_FALSE(_selector.Row(0).IsSelected());
    EXPECT_TRUE(_selector.Button(TIME_ZONE_UP).IsWindowVisible());
    EXPECT_TRUE(_selector.Button(TIME_ZONE_DOWN).IsWindowVisible());
    EXPECT_EQ(_selector.Row(1).GetCaption()->GetText(), FormatTimeZoneEntry(g_timeZones[7]));
    _selector.Hide();
    Open(72);
    EXPECT_EQ(ShownZones(), Zones(68, 73));
    EXPECT_FALSE(_selector.Button(TIME_ZONE_DOWN).IsWindowVisible());
    _selector.Hide();
    Open(2);
    EXPECT_FALSE(_selector.Button(TIME_ZONE_UP).IsWindowVisible());
}

TEST_F(TimeZoneSelectorTest, PagesStepBySixAndTheLastOneIsFull) {
    Open(60);
    EXPECT_EQ(ShownZones(), Zones(60, 65));
    Press(TIME_ZONE_DOWN);
    EXPECT_EQ(ShownZones(), Zones(66, 71));
    Press(TIME_ZONE_DOWN);
    EXPECT_EQ(ShownZones(), Zones(68, 73));
    Press(TIME_ZONE_DOWN);
    EXPECT_EQ(ShownZones(), Zones(68, 73));
    Press(TIME_ZONE_UP);
    EXPECT_EQ(ShownZones(), Zones(62, 67));
    for (int i = 0; i < 12; ++i) Press(TIME_ZONE_UP);
    EXPECT_EQ(ShownZones(), Zones(0, 5));
    Press(TIME_ZONE_CLOSE);
    EXPECT_FALSE(_selector.IsWindowVisible());
    EXPECT_EQ(ToParent(WM_ENTRY_DONE), 0);
    EXPECT_EQ(_systemSettings.GetTimeZoneNumber(), 60);
}

struct MoveCase {
    int from, to;
    int minutes;
};

class TimeZoneMoveTest : public TimeZoneSelectorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TimeZoneMoveTest, AnotherZoneMovesTheClockByTheOffsetsAndTellsTheParent) {
    const MoveCase& c = GetParam();
    SYSTEMTIME start = {2027, 3, 0, 10, 12, 0, 0, 0};
    ASSERT_TRUE(SetLocalTime(&start));
    Open(c.from);
    const long long before = LocalMinutes();
    // The row of the target zone on the page it stands on.
    while (c.to < _selector.GetFirstZone()) Press(TIME_ZONE_UP);
    while (c.to > _selector.GetFirstZone() + kTimeZoneRows - 1) Press(TIME_ZONE_DOWN);
    Press(TIME_ZONE_FIRST_ROW + c.to - _selector.GetFirstZone());
    EXPECT_EQ(LocalMinutes() - before, c.minutes);
    EXPECT_EQ(_systemSettings.GetTimeZoneNumber(), c.to);
    EXPECT_EQ(_selector.GetCurrentZone(), c.to);
    EXPECT_FALSE(_selector.IsWindowVisible());
    const std::vector<guitest::Seen> done = ParentSaw(WM_ENTRY_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 0u);
    EXPECT_EQ(done[0].lParam, 0);
}

INSTANTIATE_TEST_SUITE_P(TimeZoneMoves, TimeZoneMoveTest,
                         ::testing::Values(MoveCase{7, 11, 60}, MoveCase{47, 48, 15}, MoveCase{48, 47, -15},
                                           MoveCase{24, 17, -210}, MoveCase{0, 73, 24 * 60}));

TEST_F(TimeZoneSelectorTest, TheZoneAlreadyChosenOnlyCloses) {
    SYSTEMTIME start = {2027, 3, 0, 10, 12, 0, 0, 0};
    ASSERT_TRUE(SetLocalTime(&start));
    Open(7);
    const long long before = LocalMinutes();
    Press(TIME_ZONE_FIRST_ROW + 1);
    EXPECT_FALSE(_selector.IsWindowVisible());
    EXPECT_EQ(LocalMinutes(), before);
    EXPECT_EQ(_systemSettings.GetTimeZoneNumber(), 7);
    EXPECT_EQ(ToParent(WM_ENTRY_DONE), 0);
}

TEST_F(TimeZoneSelectorTest, AStoredNumberOutOfRangeKeepsTheZoneChosenBefore) {
    Open(30);
    _selector.Hide();
    _systemSettings.UpdateConfig(L"ZoneNumber", 90);
    _selector.Show();
    Pump();
    EXPECT_EQ(_selector.GetCurrentZone(), 30);
    EXPECT_EQ(ShownZones(), Zones(30, 35));
}

// The list as a person reads it, in every language on both screens: each
// zone's name on one line of its row's one-line field, chosen (bold) or
// not in one size, the list's size unless the name is wider than its row
// there, never below the screen's floor (a name too wide at the floor cut
// with an ellipsis); and the layout check finds nothing of the rows on any page (two
// lines of a long name filled the field to its border).
class TimeZoneRowsTest : public SetupPageTest, public ::testing::WithParamInterface<POINT> {
protected:
    TimeZoneRowsTest() : SetupPageTest(GetParam().x, GetParam().y) { UseFactorySettings(); }
    ~TimeZoneRowsTest() override { UseLanguage(0); }
    static void UseLanguage(int language) {
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        const LanguageFace face = FaceForLanguage(language);
        SetupTextStyles(face.face, face.charset);
    }
    // The rows of `row`'s caption in the style the row draws it in.
    static std::vector<std::wstring> DrawnRows(CToggleButton& row, CTextStyle** drawn) {
        CTextElement* caption = row.GetCaption();
        CTextStyle* own = caption->GetTextStyle();
        *drawn = row.InsideCaptionStyle();
        caption->SetTextStyle(*drawn);
        std::vector<std::wstring> rows = caption->GetRows();
        caption->SetTextStyle(own);
        return rows;
    }
};

TEST_P(TimeZoneRowsTest, EveryNameOnOneLineOfItsRowChosenOrNotInOneSize) {
    // The floor the list keeps is the one the layout check judges by.
    EXPECT_EQ(g_layoutMetrics->textFloor.latinHeight, testsupport::kTextFloorLatin);
    EXPECT_EQ(g_layoutMetrics->textFloor.cjkHeight, testsupport::kTextFloorCjk);
    CTimeZoneSelector selector;
    selector.Create(Parent(), g_layoutMetrics->menu.timeZoneSelector.boxTop);
    for (int language = 0; language < 9; ++language) {
        UseLanguage(language);
        for (int zone = 0; zone < kTimeZoneCount; zone += kTimeZoneRows) {
            _systemSettings.SetTimeZoneNumber(zone);
            selector.Show();
            Pump();
            for (const std::string& finding : testsupport::LayoutFindings())
                if (finding.find("CToggleButton") != std::string::npos)
                    ADD_FAILURE() << "language " << language << ": " << finding;
            for (int row = 0; row < kTimeZoneRows && selector.GetFirstZone() + row < kTimeZoneCount; ++row) {
                SCOPED_TRACE(::testing::Message()
                             << "language " << language << ", zone " << selector.GetFirstZone() + row);
                CToggleButton& toggle = selector.Row(row);
                const std::wstring text = toggle.GetCaption()->GetText();
                LONG heights[2] = {};
                for (bool chosen : {false, true}) {
                    toggle.SetSelected(chosen);
                    CTextStyle* drawn = nullptr;
                    EXPECT_EQ(DrawnRows(toggle, &drawn), std::vector<std::wstring>{text}) << "chosen " << chosen;
                    heights[chosen] = drawn->GetFont().lfHeight;
                    // The list's size where the name fits in it.
                    CTextElement inList(text, chosen ? selector.ChosenStyle() : selector.RowStyle());
                    if (inList.GetTextWidth() < toggle.InsideCaptionWidth() * 9 / 10)
                        EXPECT_EQ(drawn, chosen ? selector.ChosenStyle() : selector.RowStyle());
                }
                EXPECT_EQ(heights[0], heights[1]);
                EXPECT_LE(heights[0], selector.RowStyle()->GetFont().lfHeight);
                // Never below the screen's floor: a name too wide there keeps its start and "…".
                EXPECT_GE(heights[0], g_layoutMetrics->textFloor.HeightFor(selector.RowStyle()->GetFont().lfCharSet));
                const std::wstring whole = FormatTimeZoneEntry(g_timeZones[(size_t)(selector.GetFirstZone() + row)]);
                if (text != whole) {
                    ASSERT_FALSE(text.empty());
                    EXPECT_EQ(text.back(), L'\u2026');
                    EXPECT_EQ(whole.compare(0, text.size() - 1, text, 0, text.size() - 1), 0) << "a start of the name";
                }
                toggle.SetSelected(selector.GetFirstZone() + row == selector.GetCurrentZone());
            }
            selector.Hide();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TimeZoneRowsTest, ::testing::Values(POINT{1368, 768}, POINT{1024, 600}),
                         [](const ::testing::TestParamInfo<POINT>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace setuptest
