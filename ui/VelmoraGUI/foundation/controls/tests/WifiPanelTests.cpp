// The Wi-Fi panel with the real client on the simulated radio: pages of the
// list, touches on its rows, joining, the poll and the names as they show.
#include "MenuTestSupport.h"

#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <cstdio>
#include <string>

namespace menutest {
namespace {

using W = KVTWifiInterface;

class WifiPanelTest : public MenuTest {
protected:
    // The network a person chose is the console's: none yet, whatever a test before chose.
    WifiPanelTest() { g_wifiChosenNetwork.clear(); }
    // The client started, the radio holding `lines`, a tick for the client
    // to find its adapter, and the panel shown on a menu page.
    void ShowPanel(const std::vector<std::string>& lines) {
        StartWifi();
        for (const std::string& line : lines) Radio(line);
        Seconds(10);
        _page = AddPage();
        _page->Show();
        Panel().SetParent(_page);
        Panel().Show();
        Panel().BringWindowToTop();
        Pump();
        ClearLog();
    }
    static std::vector<std::string> Networks(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Net%02d", i);
            lines.push_back(std::string("add ") + name);
        }
        return lines;
    }
    CWifiPanel& Panel() { return *g_wifiPanel; }
    // A row's centre on the screen.
    POINT RowCentre(int row) {
        const RECT& place = Panel().GetRect();
        const POINT c = Centre(Panel().GetRowRect(row));
        return POINT{place.left + c.x, place.top + c.y};
    }
    void Press(int index) {
        Panel().SendMessage(WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    // What the panel posted to its page since the log was cleared.
    std::vector<UINT> Reports() {
        std::vector<UINT> reports;
        for (const guitest::Dispatched& d : Log())
            if (d.hwnd == _page->m_hWnd &&
                (d.message == WM_WIFI_PANEL_NEED_KEY || d.message == WM_WIFI_PANEL_DONE || d.message == WM_WIFI_PANEL_MANUAL))
                reports.push_back(d.message);
        return reports;
    }
    int FilledRows() {
        int n = 0;
        for (int r = 0; r < kWifiPanelRows; ++r) n += Panel().IsRowFilled(r);
        return n;
    }
    // The row of the listed network named `ssid` (the first page).
    int RowOf(const std::wstring& ssid) {
        for (size_t i = 0; i < g_networkList.size() && i < kWifiPanelRows; ++i)
            if (g_networkList[i].SSID == ssid) return (int)i;
        return -1;
    }
    POINT ScreenAt(POINT inPanel) {
        return POINT{Panel().GetRect().left + inPanel.x, Panel().GetRect().top + inPanel.y};
    }
    bool IconShows(int row, int image) {
        return ScreenShows(GetImage(g_imageModule, image), ScreenAt(g_layoutMetrics->menu.wifiPanel.rowIcons[(size_t)row]));
    }
    bool MarkShows(int row) {
        return ScreenShows(GetImage(g_imageModule, 664), ScreenAt(g_layoutMetrics->menu.wifiPanel.rowMarks[(size_t)row]));
    }
    // The rightmost column of the row's name area that differs from the
    // empty row `blank` (the frame alone); -1 when none does.
    int InkRight(int row, int blank) {
        const RECT& r = Panel().GetRowRect(row);
        const RECT& b = Panel().GetRowRect(blank);
        const int textLeft = g_layoutMetrics->menu.wifiPanel.rowTexts[(size_t)row].x;
        int right = -1;
        for (int x = textLeft; x < r.right - 4; ++x)
            for (int dy = 4; dy < r.bottom - r.top - 4; ++dy) {
                const POINT at = ScreenAt(POINT{x, r.top + dy}), under = ScreenAt(POINT{x, b.top + dy});
                if (Pixel(at.x, at.y) != Pixel(under.x, under.y)) {
                    right = x;
                    break;
                }
            }
        return right;
    }

    TestMenuPage* _page = nullptr;
};

struct PagingCase {
    int networks;
    const char* presses;  // n next, p previous
    int page;
    int filledRows;
};

class WifiPagingTest : public WifiPanelTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(WifiPagingTest, PagesHoldFourNetworksAndTheEndsStay) {
    const PagingCase& c = GetParam();
    ShowPanel(Networks(c.networks));
    ASSERT_EQ((int)g_networkList.size(), c.networks);
    EXPECT_EQ(Panel().GetButton(WIFI_PANEL_NEXT).IsWindowVisible() != 0, c.networks >= 5);
    EXPECT_EQ(Panel().GetButton(WIFI_PANEL_PREVIOUS).IsWindowVisible() != 0, c.networks >= 5);
    for (const char* p = c.presses; *p; ++p) Press(*p == 'n' ? WIFI_PANEL_NEXT : WIFI_PANEL_PREVIOUS);
    EXPECT_EQ(Panel().GetPage(), c.page);
    EXPECT_EQ(FilledRows(), c.filledRows);
    EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, WifiPagingTest,
                         ::testing::Values(PagingCase{9, "n", 1, 4}, PagingCase{9, "nn", 2, 1},
                                           PagingCase{9, "nnn", 2, 1}, PagingCase{9, "nnnp", 1, 4},
                                           PagingCase{8, "n", 1, 4}, PagingCase{8, "nn", 1, 4},
                                           PagingCase{5, "n", 1, 1}, PagingCase{4, "n", 0, 4},
                                           PagingCase{3, "p", 0, 3}, PagingCase{3, "n", 0, 3},
                                           PagingCase{0, "np", 0, 0}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) {
                             return std::to_string(info.param.networks) + "networks_" +
                                    (*info.param.presses ? info.param.presses : "none") + "_" +
                                    std::to_string(info.index);
                         });

TEST_F(WifiPanelTest, AnEmptyRowPostsOnlyDoneASecuredOneOnlyNeedKeyAndAnOpenOneIsJoined) {
    ShowPanel({"add Cafe", "add Office security=wpa2 pass=battery-staple"});
    const int cafe = RowOf(L"Cafe"), office = RowOf(L"Office");
    ASSERT_GE(cafe, 0);
    ASSERT_GE(office, 0);

    Tap(RowCentre(3));
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});
    EXPECT_EQ(Panel().GetSelectedRow(), -1);
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
    ClearLog();

    Tap(RowCentre(office));
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_NEED_KEY});
    EXPECT_EQ(Panel().GetSelectedRow(), office);
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
    EXPECT_EQ(Wifi().Count(WM_WIFI_CMD_ADD_NETWORK), 0);
    ClearLog();

    Tap(RowCentre(cafe));
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});
    EXPECT_EQ(g_wifiChosenNetwork, L"Cafe");
    EXPECT_FALSE(Panel().IsBusy());
    // The client writes it to the adapter and joins at its next tick.
    Seconds(15);
    EXPECT_EQ(Wifi().GetCurrentSSID(), L"Cafe");
    EXPECT_GE(Wifi().GetWifiState(), W::WIFI_CONNECTED);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).SSID, L"Cafe");
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_TRUE(MarkShows(cafe));
    EXPECT_FALSE(MarkShows(office));
}

TEST_F(WifiPanelTest, WhileTheClientWaitsForAnAddressTheChosenRowStepsThroughFourFramesOneASecond) {
    ShowPanel({"add Home security=wpa2 pass=correct-horse", "add Cafe"});
    const int home = RowOf(L"Home"), cafe = RowOf(L"Cafe");
    Tap(RowCentre(home));
    ASSERT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_NEED_KEY});
    // The page asks for the key; a wrong one associates with nothing.
    AddHiddenNetwork(L"Home", L"wrong-horse");
    for (int i = 0; i < 20 && Wifi().GetWifiState() != W::WIFI_WAIT_FOR_IP; ++i) Seconds(1);
    ASSERT_EQ(Wifi().GetWifiState(), W::WIFI_WAIT_FOR_IP);
    std::vector<int> shown;
    for (int second = 0; second < 4; ++second) {
        Seconds(1);
        for (int image : {668, 667, 666, 665})
            if (IconShows(home, image)) {
                shown.push_back(image);
                break;
            }
        EXPECT_TRUE(IconShows(cafe, 665)) << "the other row keeps its bars";
    }
    ASSERT_EQ(shown.size(), 4u);
    // Each frame follows the one before: none, one, two, three bars, again.
    const std::vector<int> cycle = {668, 667, 666, 665};
    const size_t first = (size_t)(std::find(cycle.begin(), cycle.end(), shown[0]) - cycle.begin());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cycle[(first + i) % 4]) << i;
}

TEST_F(WifiPanelTest, ClosingUnconnectedClearsTheSelectedRowAndConnectedKeepsIt) {
    ShowPanel({"add Cafe", "add Office security=wpa2 pass=battery-staple"});
    Tap(RowCentre(RowOf(L"Office")));
    ClearLog();
    Press(WIFI_PANEL_CLOSE);
    EXPECT_EQ(Panel().GetSelectedRow(), -1);
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});

    Panel().Show();
    Tap(RowCentre(RowOf(L"Cafe")));
    Seconds(15);
    ASSERT_TRUE(g_wifiConnected);
    const int selected = Panel().GetSelectedRow();
    EXPECT_EQ(selected, RowOf(L"Cafe"));
    Press(WIFI_PANEL_CLOSE);
    EXPECT_EQ(Panel().GetSelectedRow(), selected);
}

TEST_F(WifiPanelTest, TheListChangingUnderALaterPageLeavesNoStaleRow) {
    ShowPanel(Networks(13));
    Press(WIFI_PANEL_NEXT);
    Press(WIFI_PANEL_NEXT);
    Press(WIFI_PANEL_NEXT);
    ASSERT_EQ(Panel().GetPage(), 3);
    ASSERT_EQ(FilledRows(), 1);

    // Another page's refresh shrinks the shared list: the row's network is
    // gone, its touch finds an empty row, and next shows the last page.
    g_networkList.resize(5);
    Panel().Invalidate();
    Pump();
    ClearLog();
    Tap(RowCentre(0));
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
    Press(WIFI_PANEL_NEXT);
    EXPECT_EQ(Panel().GetPage(), 1);
    EXPECT_EQ(FilledRows(), 1);

    // The client's list update refreshes and goes back to the first page.
    for (int i = 6; i <= 13; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "remove Net%02d", i);
        Radio(line);
    }
    Panel().SendMessage(WM_WIFI_LIST_UPDATED, 0, 0);
    Pump();
    EXPECT_EQ(g_networkList.size(), 5u);
    EXPECT_EQ(Panel().GetPage(), 0);
    EXPECT_EQ(FilledRows(), 4);
    EXPECT_TRUE(Panel().GetButton(WIFI_PANEL_NEXT).IsWindowVisible());
}

TEST_F(WifiPanelTest, TheNetworkInUseIsListedFirstWhenTheScanLacksIt) {
    ShowPanel({"add Cafe", "add Gym"});
    Tap(RowCentre(RowOf(L"Gym")));
    Seconds(15);
    ASSERT_EQ(Wifi().GetCurrentSSID(), L"Gym");
    Radio("remove Gym");
    ClearLog();
    Press(WIFI_PANEL_REFRESH);
    ASSERT_EQ(g_networkList.size(), 2u);
    EXPECT_EQ(g_networkList[0].SSID, L"Gym");
    EXPECT_EQ(g_networkList[0].Signal, 0);
    EXPECT_EQ(g_networkList[1].SSID, L"Cafe");
    EXPECT_EQ(FilledRows(), 2);
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});
}

TEST_F(WifiPanelTest, WhileAPageAsksForAKeyTouchesWaitAndTheManualButtonFreesThePanel) {
    ShowPanel({"add Cafe"});
    Panel().SetBusy(true);
    Tap(RowCentre(0));
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
    Press(WIFI_PANEL_MANUAL);
    EXPECT_FALSE(Panel().IsBusy());
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_MANUAL});
    // A release on the panel outside the rows, as when a finger leaves it.
    ClearLog();
    const POINT title = ScreenAt(POINT{Panel().GetWidth() / 2, 20});
    TouchUp(title.x, title.y);
    EXPECT_EQ(Reports(), std::vector<UINT>{WM_WIFI_PANEL_DONE});
}

TEST_F(WifiPanelTest, NamesShowAsTheyAreOnOneLineFittedToTheirRow) {
    ShowPanel({"add A%26B", "add AB", "add WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
    const int ampersand = RowOf(L"A&B"), plain = RowOf(L"AB"), longest = RowOf(std::wstring(32, L'W'));
    ASSERT_GE(ampersand, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(longest, 0);
    // The "&" shows: the name is a character wider than "AB".
    EXPECT_GT(InkRight(ampersand, 3), InkRight(plain, 3) + 4);
    // A name too long for its row ends in an ellipsis before the in-use mark,
    // at most a letter and the ellipsis short of it.
    const int clip = g_layoutMetrics->menu.wifiPanel.rowMarks[(size_t)longest].x;
    EXPECT_LE(InkRight(longest, 3), clip);
    EXPECT_GT(InkRight(longest, 3), clip - 60);

    // Japanese names show too, and an empty name is never the one joined.
    g_networkList = {{L"\u30b8\u30e0\u306eWi-Fi", 2, false}, {L"", 3, false}};
    SetWifiChosenNetwork(L"");
    StageWifiStatus(false, true, W::WIFI_WAIT_FOR_IP, 0, 0);
    Panel().ShowFirstPage();
    Pump();
    EXPECT_GT(InkRight(0, 3), g_layoutMetrics->menu.wifiPanel.rowTexts[0].x + 20);
    EXPECT_TRUE(IconShows(0, 666));
    EXPECT_TRUE(IconShows(1, 665));
}

}  // namespace
}  // namespace menutest
