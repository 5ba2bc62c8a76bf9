// Joining a network on the first-boot page's Wi-Fi step: the list's pages,
// the network in use, the rows' pictures, and joining open, secured and
// hidden networks with the real client on the simulated radio.
#include "FirstBootTestSupport.h"
#include "screens/service/FirstBootSetupScreen.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/controls/wifi/WifiNetworks.h"

#include <cstdio>

namespace setuptest {
namespace {

using W = KVTWifiInterface;

// Fixture for the Wi-Fi step. WifiStep() has to run first, because the row helpers below read the
// page it stores in _page.
class WifiJoinTest : public OnePageTest<CFirstBootSetupScreen> {
protected:
    // The page on its Wi-Fi step.
    CFirstBootSetupScreen& WifiStep() {
        _page = std::make_unique<CFirstBootSetupScreen>(Parent());
        _page->Show();
        Pump();
        // Two presses of Next lead from the first step to the Wi-Fi step. What the parent received
        // on the way is cleared afterwards, so a test sees only what it causes itself.
        Press(FIRST_BOOT_NEXT);
        Press(FIRST_BOOT_NEXT);
        EXPECT_EQ(_page->GetStep(), FIRST_BOOT_WIFI);
        ClearParent();
        return *_page;
    }
    // Radio lines for n networks without a key, numbered from 01: 13 gives "add Net01" to "add
    // Net13", and 0 gives an empty list.
    static std::vector<std::string> Networks(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) {
            char line[24];
            std::snprintf(line, sizeof line, "add Net%02d", i);
            lines.push_back(line);
        }
        return lines;
    }
    int UsedRows() {
        int n = 0;
        for (int r = 0; r < kWifiJoinRows; ++r) n += _page->NetworkList().IsRowUsed(r);
        return n;
    }
    // Gives the row on the page now showing, not the index in g_networkList. A network that stands
    // on another page of the list gives -1 too, just like one that is not listed.
    int RowOf(const std::wstring& ssid) {
        for (int r = 0; r < kWifiJoinRows; ++r) {
            const int entry = _page->NetworkList().EntryOf(r);
            if (entry >= 0 && g_networkList[(size_t)entry].SSID == ssid) return r;
        }
        return -1;
    }
    void TapRow(int row) { TapAt(Centre(_page->NetworkList().GetRowRect(row))); }
    bool Shows(int image, POINT at) { return ScreenShows(GetImage(g_imageModule, image), at); }
};

// Pages count from 0 and hold six rows: 13 networks fill 6 + 6 + 1, so two presses of next end on
// page 2 with one used row.
struct PagingCase {
    int networks;
    const char* presses;  // n next, p previous
    int page;
    int usedRows;
};

class WifiJoinPagingTest : public WifiJoinTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(WifiJoinPagingTest, SixRowsToAPageAndTheLastPageStays) {
    const PagingCase& c = GetParam();
    Pretend(L"", W::WIFI_ADAPTER_FOUND, Networks(c.networks));
    WifiStep();
    ASSERT_EQ((int)g_networkList.size(), c.networks);
    // The button is there even with a single page or an empty list, so a press on it has to be
    // harmless in those cases.
    EXPECT_TRUE(_page->Button(FIRST_BOOT_NEXT_PAGE).IsWindowVisible());
    for (const char* p = c.presses; *p; ++p) Press(*p == 'n' ? FIRST_BOOT_NEXT_PAGE : FIRST_BOOT_PREVIOUS_PAGE);
    EXPECT_EQ(_page->NetworkList().GetPage(), c.page);
    EXPECT_EQ(UsedRows(), c.usedRows);
}

// The edges are 6 and 12, where full pages must not be followed by an empty one, and 7 and 13,
// where one network alone opens a new page. "nn" on 7 networks presses past the end and must stay
// on page 1.
INSTANTIATE_TEST_SUITE_P(WifiJoinLists, WifiJoinPagingTest,
                         ::testing::Values(PagingCase{6, "n", 0, 6}, PagingCase{7, "n", 1, 1},
                                           PagingCase{7, "nn", 1, 1}, PagingCase{7, "np", 0, 6},
                                           PagingCase{12, "n", 1, 6}, PagingCase{12, "nn", 1, 6},
                                           PagingCase{13, "nn", 2, 1}, PagingCase{4, "n", 0, 4},
                                           PagingCase{4, "p", 0, 4}, PagingCase{0, "np", 0, 0}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) {
                             // Gives names such as "7networks_nn". gtest requires them to be
                             // unique and made of letters, digits and underscores, so a new case
                             // needs its own pair of count and presses.
                             return std::to_string(info.param.networks) + "networks_" + info.param.presses;
                         });

TEST_F(WifiJoinTest, TheNetworkInUseThatTheScanMissedStandsFirstAfterARefreshOnly) {
    Pretend(L"Office & Lab", W::WIFI_CONNECTED, {"add Cafe", "add Gym"});
    CFirstBootSetupScreen& page = WifiStep();
    EXPECT_EQ(g_networkList.size(), 2u);
    EXPECT_EQ(RowOf(L"Office & Lab"), -1);
    // Opening the step lists just the two scanned networks. The refresh adds the one in use and
    // puts it in row 0, ahead of them.
    Press(FIRST_BOOT_REFRESH);
    ASSERT_EQ(g_networkList.size(), 3u);
    EXPECT_EQ(RowOf(L"Office & Lab"), 0);
    EXPECT_EQ(UsedRows(), 3);
    // Connected: the row of the network in use carries the check mark.
    Seconds(1);
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_TRUE(Shows(664, page.NetworkList().CheckAt(0)));
    // The second row is looked at as well, so a mark drawn on every row would fail here.
    EXPECT_FALSE(Shows(664, page.NetworkList().CheckAt(1)));
    // The list the main window forwards refreshes the rows as well.
    PlatformNet_RadioControl("add Studio");
    page.SendMessage(WM_WIFI_LIST_UPDATED, 0, 0);
    Pump();
    // Three entries from before and Studio: the network in use also survives a refresh that comes
    // by message.
    EXPECT_EQ(g_networkList.size(), 4u);
}

TEST_F(WifiJoinTest, WhileTheClientWaitsForAnAddressTheChosenRowFillsUpOneFrameASecond) {
    Pretend(L"", W::WIFI_WAIT_FOR_IP, {"add Home security=wpa2 pass=correct-horse rssi=-50", "add Cafe rssi=-50"});
    CFirstBootSetupScreen& page = WifiStep();
    LookAtLink();  // the client's report of the round that left it waiting
    // Only the chosen network's row is animated, so the choice has to be made before the seconds
    // are counted.
    SetWifiChosenNetwork(L"Home");
    const int home = RowOf(L"Home"), cafe = RowOf(L"Cafe");
    const POINT homeIcon = page.NetworkList().IconAt(home);
    std::vector<int> shown;
    // Five looks at a cycle of four frames, so the step from the last frame back to the first is
    // seen too.
    for (int second = 0; second < 5; ++second) {
        Seconds(1);
        for (int image : {668, 667, 666, 665})
            if (Shows(image, homeIcon)) {
                shown.push_back(image);
                break;
            }
        // Both networks have the same signal, and 665 is both the resting picture and one frame of
        // the cycle. Cafe must show it at every look, while Home shows it only in its turn.
        EXPECT_TRUE(Shows(665, page.NetworkList().IconAt(cafe))) << "the other row keeps its bars";
    }
    // A second in which none of the four pictures was found adds nothing, so a missing frame shows
    // up here as a short list.
    ASSERT_EQ(shown.size(), 5u);
    const std::vector<int> cycle = {668, 667, 666, 665};
    // The frame the cycle starts on is left open; only the order counts. If 666 is seen first,
    // first is 2 and the rest must be 665, 668, 667, 666.
    const size_t first = (size_t)(std::find(cycle.begin(), cycle.end(), shown[0]) - cycle.begin());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cycle[(first + i) % 4]) << i;
}

TEST_F(WifiJoinTest, AnEmptyRowOrATapBesideHidesTheKeyboardAndJoinsNothing) {
    Pretend(L"", W::WIFI_ADAPTER_FOUND, {"add Office security=wpa2 pass=battery-staple"});
    CFirstBootSetupScreen& page = WifiStep();
    TapRow(RowOf(L"Office"));
    Pump();
    ASSERT_TRUE(page.Keyboard().IsWindowVisible());
    // With one network listed, row 4 has no entry behind it.
    TapRow(4);
    Pump();
    EXPECT_FALSE(page.Keyboard().IsWindowVisible());
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
    EXPECT_FALSE(page.NetworkList().busy);
    // A tap beside the rows closes the keyboard a row opened.
    TapRow(RowOf(L"Office"));
    Pump();
    ASSERT_TRUE(page.Keyboard().IsWindowVisible());
    TapAt(POINT{40, 60});
    Pump();
    EXPECT_FALSE(page.Keyboard().IsWindowVisible());
    // The tap may close the keyboard but must not leave the step.
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_WIFI);
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
}

// ---- with the real client ----

class WifiJoinClientTest : public WifiJoinTest {
protected:
    // Called before WifiStep(), so the networks are on the air and the client has had ten seconds
    // to find them before the page opens.
    void Start(const std::vector<std::string>& lines) {
        StartWifi();
        for (const std::string& line : lines) Radio(line);
        Seconds(10);
    }
    void JoinedTo(const std::wstring& ssid) {
        // Waits up to 30 seconds for both the name and the state, since one may change before the
        // other. The state is compared by order, so those beyond WIFI_CONNECTED count as joined.
        // After a timeout the two checks below tell which part was missing.
        for (int i = 0; i < 30 && (Wifi().GetCurrentSSID() != ssid || Wifi().GetWifiState() < W::WIFI_CONNECTED); ++i)
            Seconds(1);
        EXPECT_EQ(Wifi().GetCurrentSSID(), ssid);
        EXPECT_GE(Wifi().GetWifiState(), W::WIFI_CONNECTED);
    }
};

TEST_F(WifiJoinClientTest, AnOpenNetworkJoinsAtOnceWithoutTheKeyboard) {
    Start({"add Cafe", "add Office security=wpa2 pass=battery-staple"});
    CFirstBootSetupScreen& page = WifiStep();
    TapRow(RowOf(L"Cafe"));
    Pump();
    EXPECT_FALSE(page.Keyboard().IsWindowVisible());
    EXPECT_EQ(g_wifiChosenNetwork, L"Cafe");
    JoinedTo(L"Cafe");
    // No key was asked for, so none may be stored.
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Key, L"");
    Seconds(1);
    EXPECT_TRUE(g_wifiConnected);
}

TEST_F(WifiJoinClientTest, ASecuredNetworkAsksForItsKeyMaskedAndAnEmptyKeyAsksAgain) {
    Start({"add Gym security=wpa2 pass=tread&mill42"});
    CFirstBootSetupScreen& page = WifiStep();
    TapRow(RowOf(L"Gym"));
    Pump();
    CKeyboard& keyboard = page.Keyboard();
    ASSERT_TRUE(keyboard.IsWindowVisible());
    EXPECT_TRUE(keyboard.IsMasked());
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(513) + L" \"Gym\":");
    TypeAndDone(L"");
    EXPECT_TRUE(keyboard.IsWindowVisible()) << "an empty key is asked for again";
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(513) + L" \"Gym\":");
    // The empty key stops at the page: the client has not been told to add anything.
    EXPECT_EQ(Wifi().Count(WM_WIFI_CMD_ADD_NETWORK), 0);
    TypeAndDone(L"tread&mill42");
    EXPECT_FALSE(keyboard.IsWindowVisible());
    EXPECT_EQ(g_wifiChosenNetwork, L"Gym");
    JoinedTo(L"Gym");
    const PreferredNetwork stored = _systemSettings.GetPreferredNetwork(0);
    EXPECT_EQ(stored.SSID, L"Gym");
    // The key contains an ampersand and must be stored as typed, neither doubled nor dropped.
    EXPECT_EQ(stored.Key, L"tread&mill42");
}

// From the join to the client's next round (up to ten seconds) the joined
// row steps through its joining frames; connected, it carries the check mark.
TEST_F(WifiJoinClientTest, AJoinedRowShowsItsFramesUntilItCarriesTheCheckMark) {
    Start({"add Gym security=wpa2 pass=tread-mill42 rssi=-50", "add Cafe rssi=-50"});
    CFirstBootSetupScreen& page = WifiStep();
    const int gym = RowOf(L"Gym");
    ASSERT_GE(gym, 0);
    TapRow(gym);
    Pump();
    TypeAndDone(L"tread-mill42");
    // The client writes the network, then joins it at its next round.
    for (int i = 0; i < 8 && Wifi().GetWifiState() != W::WIFI_RECONNECT; ++i) Seconds(1);
    ASSERT_EQ(Wifi().GetWifiState(), W::WIFI_RECONNECT);
    std::vector<int> shown;
    // The state is checked before each second passes, so the looks end once the client leaves
    // WIFI_RECONNECT. Depending on when the join fell in the client's round there may be fewer
    // than four, and two are enough to see a frame change.
    for (int second = 0; second < 4 && Wifi().GetWifiState() == W::WIFI_RECONNECT; ++second) {
        Seconds(1);
        for (int image : {668, 667, 666, 665})
            if (Shows(image, page.NetworkList().IconAt(gym))) {
                shown.push_back(image);
                break;
            }
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]) << "a new frame each second";
    EXPECT_FALSE(Shows(664, page.NetworkList().CheckAt(gym)));
    JoinedTo(L"Gym");
    Seconds(1);
    // The row is looked up again because the list may have been reordered since the join.
    EXPECT_TRUE(Shows(664, page.NetworkList().CheckAt(RowOf(L"Gym"))));
    EXPECT_TRUE(Shows(665, page.NetworkList().IconAt(RowOf(L"Gym"))));
}

TEST_F(WifiJoinClientTest, AHiddenNetworkIsAskedForByNameThenKeyAndJoins) {
    // The client waits for a scan that lists something before it joins.
    Start({"add Attic hidden security=wpa2 pass=open&sesame", "add Cafe"});
    CFirstBootSetupScreen& page = WifiStep();
    // A hidden network does not appear in the list, so the button below is the way to it.
    EXPECT_EQ(RowOf(L"Attic"), -1);
    Press(FIRST_BOOT_HIDDEN_NETWORK);
    CKeyboard& keyboard = page.Keyboard();
    ASSERT_TRUE(keyboard.IsWindowVisible());
    EXPECT_FALSE(keyboard.IsMasked());
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(512) + L":");
    TypeAndDone(L"");
    EXPECT_TRUE(keyboard.IsWindowVisible()) << "an empty name is asked for again";
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(512) + L":");
    TypeAndDone(L"Attic");
    // The same keyboard stays open for the second question, now masked and with the prompt for the
    // key.
    ASSERT_TRUE(keyboard.IsWindowVisible());
    EXPECT_TRUE(keyboard.IsMasked());
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(511) + L":");
    TypeAndDone(L"open&sesame");
    JoinedTo(L"Attic");
    const PreferredNetwork stored = _systemSettings.GetPreferredNetwork(0);
    EXPECT_EQ(stored.SSID, L"Attic");
    EXPECT_EQ(stored.Key, L"open&sesame");
    EXPECT_TRUE(stored.Hidden);
    Press(FIRST_BOOT_REFRESH);
    // Once joined, the hidden network is listed after a refresh like any other network in use.
    EXPECT_GE(RowOf(L"Attic"), 0);
}

}  // namespace
}  // namespace setuptest
