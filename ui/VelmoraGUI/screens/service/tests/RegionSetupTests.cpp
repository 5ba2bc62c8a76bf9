// The region page on a test parent: its tabs and club page, the units, the
// language, the Vandero link's popups, the sliders and the pickers.
#include "FirstBootTestSupport.h"
#include "screens/service/RegionSetupScreen.h"

#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "settings/SystemSettings.h"

#include "device/Simulator.h"

namespace setuptest {
namespace {

using W = KVTWifiInterface;

// Drives the region page through taps, button presses and messages, then reads back its windows,
// the stored settings and what the test parent received. A test shows the page, presses a tab and
// then works on the lines and buttons of that tab, pumping the queue before it looks at results
// that arrive by message. The settings, menu buttons, popup, network list and text styles are
// shared globals, so the fixture starts from factory settings, and a test that switches the text
// styles sets them back itself. The last tests run the connection tab against the Wi-Fi client.
class RegionSetupTest : public OnePageTest<CRegionSetupScreen> {
protected:
    RegionSetupTest() {
        UseFactorySettings();
        PlatformDevice_Reset();
        g_networkList.clear();  // a new program has scanned nothing yet
    }
    ~RegionSetupTest() override {
        // The page goes first, so that none of its windows is still alive when the simulated
        // device is reset.
        _page.reset();
        PlatformDevice_Reset();
    }

    bool Visible(int index) { return _page->Button(index).IsWindowVisible() != 0; }
    // The cast is not checked at run time, so pass only the index of a button that really is a
    // CToggleButton.
    bool Selected(int index) { return static_cast<CToggleButton&>(_page->Button(index)).IsSelected(); }
    CMessagePopup& Popup() { return *g_pageShared._messagePopup; }
};

// What one tab must look like. A page button that is missing from the shown list is expected to be
// hidden, so a new button on a tab has to be added here too.
struct TabCase {
    const char* name;
    int tab;  // shared button 10, 11 or 12
    std::vector<int> shown;
    // One flag for both sliders: brightness and volume appear and vanish together on the tabs.
    bool sliders;
};

class RegionTabTest : public RegionSetupTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(RegionTabTest, EachTabShowsItsOwnControls) {
    const TabCase& c = GetParam();
    CRegionSetupScreen& page = ShowPage();
    Press(c.tab);
    // The mode is the tab's distance from the first one: button 12 less the first tab, 10, gives
    // mode 2.
    EXPECT_EQ(page.GetTabMode(), c.tab - REGION_FIRST_TAB);
    // Goes through all six page buttons, not just the expected ones, so a button left over from
    // another tab fails as well. On the region tab, for instance, the Wi-Fi and Vandero buttons
    // must be hidden.
    for (int index : {REGION_OPTION_A, REGION_OPTION_B, REGION_WIFI, REGION_VANDERO, REGION_12_HOUR, REGION_24_HOUR})
        EXPECT_EQ(Visible(index), std::find(c.shown.begin(), c.shown.end(), index) != c.shown.end()) << index;
    EXPECT_EQ(page.BrightnessSlider().IsWindowVisible() != 0, c.sliders);
    EXPECT_EQ(page.VolumeSlider().IsWindowVisible() != 0, c.sliders);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]->IsWindowVisible());
        // Only the pressed tab may be selected; the other two must have let go.
        EXPECT_EQ(static_cast<CToggleButton*>(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)])->IsSelected(),
                  REGION_FIRST_TAB + i == c.tab);
    }
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(g_menuButtons[(size_t)i]->IsWindowVisible()) << i;
    EXPECT_TRUE(g_menuButtons[MENU_BACK]->IsWindowVisible());
    EXPECT_EQ(g_statusIconAtBanner, c.tab == REGION_FIRST_TAB + 2);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    RegionSetupTabs, RegionTabTest,
    ::testing::Values(TabCase{"Display", REGION_FIRST_TAB, {REGION_OPTION_A, REGION_OPTION_B}, true},
                      TabCase{"Region",
                              REGION_FIRST_TAB + 1,
                              {REGION_OPTION_A, REGION_OPTION_B, REGION_12_HOUR, REGION_24_HOUR},
                              false},
                      TabCase{"Connection", REGION_FIRST_TAB + 2, {REGION_WIFI, REGION_VANDERO}, false}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return info.param.name; });

TEST_F(RegionSetupTest, TheOptionsAreEnergySavingOnTheDisplayTabAndUnitsOnTheRegionTab) {
    // Both settings start at the opposite of what option B stores, so each press below has to
    // change something to pass.
    _systemSettings.SetEUP(false);
    _systemSettings.SetUnits(Units::Imperial);
    ShowPage();
    EXPECT_TRUE(Selected(REGION_OPTION_A));
    Press(REGION_OPTION_B);
    EXPECT_TRUE(_systemSettings.GetEUP());
    // Both tabs share the same two buttons. After each press the setting of the other tab is
    // checked too, which catches a press handled for the wrong tab.
    EXPECT_EQ(_systemSettings.UnitsInUse(), Units::Imperial);
    Press(REGION_FIRST_TAB + 1);
    EXPECT_TRUE(Selected(REGION_OPTION_A));
    Press(REGION_OPTION_B);
    EXPECT_EQ(_systemSettings.UnitsInUse(), Units::Metric);
    EXPECT_TRUE(_systemSettings.GetEUP());
    Press(REGION_24_HOUR);
    EXPECT_EQ(_systemSettings.GetTimeFormatW(), 1);
    EXPECT_EQ(_page->ValueText(REGION_LINE_TIME), GetCurrentTimeText());
    Press(MENU_BACK);
    EXPECT_EQ(ToParent(WM_CONSOLE_BACK), 1);
}

// A zone's name on the region tab stays on its line's one row, in English
// and Chinese: a short one in the value style, a longer one in the smaller
// style of its family, the longest cut with an ellipsis (two lines filled
// the line to its frame and met each other in the Chinese face).
TEST_F(RegionSetupTest, AZoneNameWiderThanItsLineTakesASmallerStyleThenIsCut) {
    // Here smaller means a lower font height than the value style, and cut means that the drawn
    // text ends in an ellipsis.
    struct ZoneCase {
        int zone;
        bool smaller, cut;
    };
    // Measured once, before the language loop, so both languages are held against the same height.
    // The comparison below reads a lower lfHeight as a smaller font, which is right for positive
    // heights only.
    const LONG valueHeight = TextStyle(56)->GetFont().lfHeight;
    for (int language : {0, 6}) {
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        const LanguageFace face = FaceForLanguage(language);
        // Storing the language does not by itself give the styles its face, so they are set up
        // again before the page is shown and the widths are measured.
        SetupTextStyles(face.face, face.charset);
        for (const ZoneCase& c : {ZoneCase{48, false, false}, ZoneCase{9, true, false}, ZoneCase{29, true, true}}) {
            SCOPED_TRACE(::testing::Message() << "language " << language << ", zone " << c.zone);
            _systemSettings.SetTimeZoneNumber(c.zone);
            CRegionSetupScreen& page = ShowPage();
            Press(REGION_FIRST_TAB + 1);
            // Paints at once instead of waiting for the queue to run idle, so the page is drawn
            // before its text is read.
            page.UpdateWindow();
            const std::wstring whole = GetTimeZoneText();
            // The page keeps the full zone name even when the line shows less of it; the element
            // fetched next holds the text as drawn.
            EXPECT_EQ(page.ValueText(REGION_LINE_TIME_ZONE), whole);
            CTextElement shown = page.TimeZoneValue();
            const std::wstring text = shown.GetText();
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.back() == L'\u2026', c.cut);
            // The ellipsis is a single character, so a cut text of 20 characters must match the
            // first 19 of the full name. An uncut text is compared over the full length.
            const size_t kept = c.cut ? text.size() - 1 : whole.size();
            EXPECT_EQ(whole.compare(0, kept, text, 0, kept), 0);
            const RECT box = shown.GetBoundingRect();
            EXPECT_LE(shown.GetTextWidth(), box.right - box.left);
            EXPECT_EQ(shown.GetRows().size(), 1u);
            EXPECT_EQ(shown.GetTextStyle()->GetFont().lfHeight < valueHeight, c.smaller);
            page.Hide();
        }
    }
    // The styles outlive this test, so the English ones are put back for whatever runs next in the
    // same program.
    _systemSettings.SetLanguage(LANGUAGE_ENGLISH);
    const LanguageFace english = FaceForLanguage(0);
    SetupTextStyles(english.face, english.charset);
}

TEST_F(RegionSetupTest, AClubConsoleShowsTheBrightnessTheUnitsAndTheLanguageOnly) {
    _systemSettings.SetIsInClub(true);
    _systemSettings.SetEUP(false);
    _systemSettings.SetUnits(Units::Metric);
    CRegionSetupScreen& page = ShowPage();
    EXPECT_EQ(page.GetTabMode(), REGION_CLUB_PAGE);
    EXPECT_TRUE(page.BrightnessSlider().IsWindowVisible());
    EXPECT_FALSE(page.VolumeSlider().IsWindowVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]->IsWindowVisible());
    // On the club page the two options stand for the units, B being metric, although the display
    // tab uses the same buttons for energy saving.
    EXPECT_TRUE(Selected(REGION_OPTION_B));
    Press(REGION_OPTION_A);
    EXPECT_EQ(_systemSettings.UnitsInUse(), Units::Imperial);
    EXPECT_FALSE(_systemSettings.GetEUP()) << "never energy saving";
    // Only the language line takes taps.
    TapAt(Centre(page.LineRect(REGION_LINE_DATE)));
    Pump();
    EXPECT_FALSE(page.EntryPad().IsWindowVisible());
    TapAt(Centre(page.LineRect(REGION_LINE_LANGUAGE)));
    Pump();
    for (int i = 0; i < kLanguageCount; ++i) EXPECT_TRUE(page.LanguageButton(i).IsWindowVisible()) << i;
    _systemSettings.SetIsInClub(false);
}

TEST_F(RegionSetupTest, ALoggedInCloudUserOnlineKeepsTheUnitsOfTheAccount) {
    // The units are hidden when three things meet: the network is online, a user is logged in, and
    // that user is linked to the cloud. The second half drops only the link.
    Pretend(L"Gym", W::WIFI_ONLINE);
    SetCurrentUserSlot(2);
    g_users[2]._cloudLinked = true;
    ShowPage();
    Press(REGION_FIRST_TAB + 1);
    EXPECT_FALSE(Visible(REGION_OPTION_A));
    EXPECT_FALSE(Visible(REGION_OPTION_B));
    g_users[2]._cloudLinked = false;
    // Pressing the tab again makes the page decide afresh which buttons to show.
    Press(REGION_FIRST_TAB + 1);
    EXPECT_TRUE(Visible(REGION_OPTION_A));
}

TEST_F(RegionSetupTest, ALanguageStoresItsCountryAndTheLabelsFollowTheLanguageSent) {
    // Gives all nine languages the same country, so that the one entry the page writes stands out:
    // language 1 turns to 3 while language 0 keeps 50.
    for (int language = 0; language < 9; ++language) _systemSettings.SetCountry((tagLANGUAGE)language, (tagCOUNTRY)50);
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 1);
    EXPECT_EQ(page.LabelText(2), LoadUIString(435) + L":");
    TapAt(Centre(page.LineRect(REGION_LINE_LANGUAGE)));
    Pump();
    EXPECT_TRUE(page.LanguageButton(0).IsSelected());
    Press(REGION_FIRST_LANGUAGE + 1);
    // Still the old language: the page sends its message before the setting changes, and the
    // change is left to the receiver.
    EXPECT_EQ(languageAtSend, 0) << "the main window stores it";
    EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)1), 3);
    EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)0), 50);
    const std::vector<guitest::Seen> sent = ParentSaw(WM_CONSOLE_SET_LANGUAGE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 1u);
    // The parent took German while the message was sent.
    EXPECT_EQ((int)_systemSettings.GetLanguage(), 1);
    // The same expression as before the change, but LoadUIString now answers in the new language,
    // so a label left in English would fail.
    EXPECT_EQ(page.LabelText(2), LoadUIString(435) + L":");
    EXPECT_EQ(page.LabelText(0), LoadUIString(122) + L":");
    EXPECT_EQ(page.ValueText(REGION_LINE_LANGUAGE), LoadUIString(438));
    for (int i = 0; i < kLanguageCount; ++i) EXPECT_FALSE(page.LanguageButton(i).IsWindowVisible());
}

TEST_F(RegionSetupTest, AStoredLanguageAbove8SelectsEnglishInTheList) {
    // Written under its key, to put a number into the settings that has no button in the list.
    _systemSettings.UpdateConfig(L"language", 12);
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 1);
    TapAt(Centre(page.LineRect(REGION_LINE_LANGUAGE)));
    Pump();
    for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(page.LanguageButton(i).IsSelected(), i == 0) << i;
}

TEST_F(RegionSetupTest, TheVanderoLinkIsToldOncePerStateAndOnlyWhileThePageShows) {
    // The number of enable requests the parent has seen is a running total over the whole test, so
    // a press added in between shifts the later counts.
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 2);
    Press(REGION_VANDERO);
    EXPECT_EQ(ToParent(WM_VANDERO_ENABLE), 1);
    struct Step {
        int state;
        bool popup;
        UINT title;
    };
    // The order matters. The second 5 repeats a state already told and opens nothing, 7 and 100
    // each count as new, and 3 is stored without a popup.
    for (Step s : {Step{5, true, 286}, Step{5, false, 0}, Step{7, true, 289}, Step{100, true, 289}, Step{8, true, 286},
                   Step{3, false, 0}}) {
        // Closed before each step, so that an open popup can only come from the state just set.
        Popup().Hide();
        page.SetVanderoState(s.state);
        Pump();
        EXPECT_EQ(Popup().IsShown(), s.popup) << s.state;
        EXPECT_EQ(page.VanderoState(), s.state);
    }
    // The button asks again: the same state is told again.
    Press(REGION_VANDERO);
    Popup().Hide();
    page.SetVanderoState(3);
    EXPECT_TRUE(!Popup().IsShown());
    // Key 71 acts like the button: it sends the third request, after the two presses, and puts the
    // state back to 0. That is why the 5 that follows opens a popup again.
    page.SendMessage(WM_CONSOLE_KEY, 71, 0);
    Pump();
    EXPECT_EQ(ToParent(WM_VANDERO_ENABLE), 3);
    EXPECT_EQ(page.VanderoState(), 0);
    page.SetVanderoState(5);
    EXPECT_TRUE(Popup().IsShown());
    // Together these keys add two requests, from 3 to 5, and none of them may begin a workout.
    for (int key : {72, 61, 29}) page.SendMessage(WM_CONSOLE_KEY, key, 0);
    Pump();
    EXPECT_EQ(ToParent(WM_VANDERO_ENABLE), 5);
    EXPECT_EQ(ToParent(WM_WORKOUT_BEGIN), 0);
    // Hidden: stored, not shown.
    page.Hide();
    Popup().Hide();
    page.SetVanderoState(8);
    EXPECT_EQ(page.VanderoState(), 8);
    EXPECT_FALSE(Popup().IsShown());
}

TEST_F(RegionSetupTest, TheSlidersReachTheBacklightAndTheEarphoneVolume) {
    CRegionSetupScreen& page = ShowPage();
    for (CLevelSlider* slider : {&page.BrightnessSlider(), &page.VolumeSlider()}) {
        RECT r;
        slider->GetWindowRect(&r);
        const LevelSliderMetrics& m = g_layoutMetrics->workout.levelSlider;
        const int y = (r.top + r.bottom) / 2;
        // Drags from just inside the bar's left end to the middle of the level with index 19: 19
        // whole level widths plus half of one. Aiming at the middle keeps rounding from landing on
        // a neighbour; both settings must then read 100.
        Drag(r.left + (int)m.barLeft + 5, y, r.left + (int)(m.barLeft + 19 * m.levelWidth + m.levelWidth / 2), y);
        Pump();
        EXPECT_TRUE(slider->IsShown()) << "pinned: it does not hide itself";
    }
    const std::string status = PlatformDevice_Control("status");
    // The space after the number belongs to the search, so that 100 cannot match the start of a
    // longer number.
    EXPECT_NE(status.find("backlight=100 "), std::string::npos) << status;
    EXPECT_NE(status.find("earphone_volume=100 "), std::string::npos) << status;
    EXPECT_EQ(_systemSettings.GetBrightness(), 100);
    EXPECT_EQ(_systemSettings.GetAVVolume(), 100);
    // The check after the drag only catches a slider that hides at once; this wait covers one that
    // would hide after a delay.
    Seconds(6);
    EXPECT_TRUE(page.BrightnessSlider().IsWindowVisible());
}

TEST_F(RegionSetupTest, TheLinesOpenTheirPickersAndATapBesideClosesThem) {
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 1);
    TapAt(Centre(page.LineRect(REGION_LINE_TIME_ZONE)));
    Pump();
    EXPECT_TRUE(page.TimeZoneSelector().IsWindowVisible());
    EXPECT_EQ(page.GetSubMode(), REGION_EDIT_TIME_ZONE);
    // A point 20 pixels in from the bottom left corner. It has to lie outside the pickers, or the
    // tap would not count as beside them.
    TapAt(POINT{20, CSystemSettings::GetScreenHeight() - 20});
    Pump();
    EXPECT_FALSE(page.TimeZoneSelector().IsWindowVisible());
    TapAt(Centre(page.LineRect(REGION_LINE_DATE)));
    Pump();
    EXPECT_TRUE(page.EntryPad().IsWindowVisible());
    EXPECT_EQ(page.EntryPad().GetMode(), ENTRY_DATE_SETS_CLOCK);
    EXPECT_EQ(page.GetSubMode(), REGION_EDIT_DATE);
    const std::wstring date = L"12/31/2026";
    // The message carries the address of the string. SendMessage returns only after the page has
    // handled it, so a local string lives long enough.
    page.SendMessage(WM_ENTRY_DONE, 0, (LPARAM)&date);
    Pump();
    EXPECT_EQ(page.ValueText(REGION_LINE_DATE), date);
    TapAt(POINT{20, CSystemSettings::GetScreenHeight() - 20});
    Pump();
    EXPECT_FALSE(page.EntryPad().IsWindowVisible());
    // The page deals with the finished entry itself and must not pass it on to its parent.
    EXPECT_EQ(ToParent(WM_ENTRY_DONE), 0);
    // The network time reached the clock: all three values are read again.
    ASSERT_TRUE(SetLocalDateFromText(L"02/03/2028"));
    // The clock was set without telling the page, so it is this message that makes the date line
    // read it again.
    page.SendMessage(WM_CLOCK_SYNCED, 1, 0);
    Pump();
    EXPECT_EQ(page.ValueText(REGION_LINE_DATE), L"02/03/2028");
}

// ---- the connection tab with the real client ----

class RegionSetupWifiTest : public RegionSetupTest {
protected:
    // Row rectangles count from the panel's corner, so the panel's own position is added. With the
    // panel at x 100 and a row from 0 to 200, the tap lands at x 200. The shared panel must exist.
    POINT PanelRow(int row) {
        const RECT& place = g_wifiPanel->GetRect();
        const RECT& r = g_wifiPanel->GetRowRect(row);
        return POINT{place.left + (r.left + r.right) / 2, place.top + (r.top + r.bottom) / 2};
    }
};

TEST_F(RegionSetupTest, TheListTheMainWindowForwardsReachesTheShownPanelOnly) {
    Pretend(L"", W::WIFI_ADAPTER_FOUND, {"add Cafe"});
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 2);
    page.SendMessage(WM_WIFI_LIST_UPDATED, 0, 0);
    Pump();
    // The fixture emptied the list, so it stays empty unless the message made the page scan.
    EXPECT_TRUE(g_networkList.empty()) << "no panel shows: nothing is scanned";
    Press(REGION_WIFI);
    ASSERT_TRUE(g_wifiPanel->IsWindowVisible());
    // Opening the panel scans by itself and finds the one network. The second, added afterwards,
    // enters the list with the forwarded message.
    EXPECT_EQ(g_networkList.size(), 1u);
    PlatformNet_RadioControl("add Gym");
    page.SendMessage(WM_WIFI_LIST_UPDATED, 0, 0);
    Pump();
    EXPECT_EQ(g_networkList.size(), 2u);
}

TEST_F(RegionSetupWifiTest, APanelsSecuredNetworkIsJoinedWithTheKeyTyped) {
    StartWifi();
    Radio("add Gym security=wpa2 pass=tread&mill42");
    // Gives the client time to find the network before the panel opens, since the tap on row 0
    // needs it listed there.
    Seconds(10);
    CRegionSetupScreen& page = ShowPage();
    Press(REGION_FIRST_TAB + 2);
    Press(REGION_WIFI);
    ASSERT_TRUE(g_wifiPanel->IsWindowVisible());
    TapAt(PanelRow(0));
    Pump();
    CKeyboard& keyboard = page.Keyboard();
    ASSERT_TRUE(keyboard.IsWindowVisible());
    EXPECT_TRUE(keyboard.IsMasked());
    EXPECT_EQ(keyboard._prompt.GetText(), LoadUIString(513) + L" \"Gym\":");
    TypeAndDone(L"tread&mill42");
    EXPECT_EQ(g_wifiChosenNetwork, L"Gym");
    // Stops as soon as the client is connected and gives up after 30 rounds of one second, so a
    // failed join ends in the checks below and not in an endless loop.
    for (int i = 0; i < 30 && Wifi().GetWifiState() < W::WIFI_CONNECTED; ++i) Seconds(1);
    EXPECT_EQ(Wifi().GetCurrentSSID(), L"Gym");
    EXPECT_GE(Wifi().GetWifiState(), W::WIFI_CONNECTED);
    // One more second for the connected flag, which is checked apart from the client's own state.
    Seconds(1);
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_EQ(_systemSettings.GetPreferredNetwork(0).Key, L"tread&mill42");
}

}  // namespace
}  // namespace setuptest
