// The settings and service page: opening and access levels, timers, back,
// the About text, the Defaults and Region sections, the logs and the
// confirmed actions.
#include "SettingsTestSupport.h"

#include "KVTWifiInterface.h"
#include "StandInWifi.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/StaticTables.h"
#include "records/TimeHelpers.h"
#include "records/User.h"
#include "screens/service/SettingsStyles.h"
#include "screens/service/SettingsTexts.h"

#include "core/Files.h"
#include "core/Process.h"
#include "core/Registry.h"
#include "net/Radio.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace settingstest {
namespace {

namespace fs = std::filesystem;

// A control that was never created has no window handle, so it is tested first and counts as not
// visible. IsWindowVisible also looks at the parents: a control on a hidden page reads as not
// visible even if its own style says shown.
bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

// Uses the same section-to-button mapping that ShowSection presses through, so a test checks the
// very button it pressed. An index outside the menu buttons throws from at(), and a button of
// another class gives null, which the callers do not test for.
CToggleButton* Side(int section) {
    return dynamic_cast<CToggleButton*>(g_menuButtons.at((size_t)SideButtonOf(section)));
}

using SettingsOpen = SettingsPageTest;

// Both openings use the same page object, so the second one must take away the button that the
// first one showed, as well as store the new access level.
TEST_F(SettingsOpen, ServiceAccessOffersTheCounterResetSettingsAccessDoesNot) {
    Open(ACCESS_SERVICE);
    EXPECT_TRUE(Visible(page->ResetCountersButton()));
    EXPECT_EQ(page->Access(), ACCESS_SERVICE);
    Open(ACCESS_SETTINGS);
    EXPECT_FALSE(Visible(page->ResetCountersButton()));
    EXPECT_EQ(page->Access(), ACCESS_SETTINGS);
    EXPECT_TRUE(page->OpenedFromServiceKeys());
}

// Each pass leaves the page in a different section, hides it and opens it again with the other
// access level. Neither the section left behind nor its selected button may survive the hiding.
TEST_F(SettingsOpen, EveryOpenStartsInAboutWithTheFirstSideButtonSelected) {
    Open();
    for (int section : {SECTION_DEFAULTS, SECTION_SERVICE_LOG}) {
        ShowSection(section);
        EXPECT_EQ(page->Section(), section);
        EXPECT_TRUE(Side(section)->IsSelected());
        page->Hide();
        Open(ACCESS_SETTINGS);
        EXPECT_EQ(page->Section(), SECTION_ABOUT);
        // Goes through all seven side buttons, so a second button left selected fails the test
        // just as a missing selection on About does.
        for (int other = 0; other < 7; ++other) EXPECT_EQ(Side(other)->IsSelected(), other == SECTION_ABOUT);
        EXPECT_EQ(Side(SECTION_ABOUT)->GetCaption()->GetText(), S(188));
        EXPECT_EQ(Side(SECTION_SERVICE_LOG)->GetCaption()->GetText(), S(194));
    }
    // Go and the categories are not this page's.
    EXPECT_FALSE(Visible(*g_menuButtons[MENU_GO]));
    EXPECT_FALSE(Visible(*g_menuButtons[MENU_FIRST_CATEGORY]));
    EXPECT_TRUE(Visible(*g_menuButtons[MENU_BACK]));
}

TEST_F(SettingsOpen, AfterHidingTheRefreshTimerRunsOnTheInclineTimerNot) {
    Open();
    // Returns which of the page's timers fired while time was moved on. The log is emptied first
    // so that ticks from an earlier call do not count, other windows' ticks are filtered out by
    // handle, and the set reduces repeated ticks to one entry per timer.
    auto timers = [this] {
        ClearLog();
        Advance(2100, 100);
        std::set<WPARAM> ids;
        for (const guitest::Dispatched& d : LogOf(WM_TIMER))
            if (d.hwnd == page->m_hWnd) ids.insert(d.wParam);
        return ids;
    };
    EXPECT_EQ(timers(), (std::set<WPARAM>{TIMER_SETTINGS_INCLINE, TIMER_REFRESH}));
    page->Hide();
    EXPECT_EQ(timers(), (std::set<WPARAM>{TIMER_REFRESH}));
}

TEST_F(SettingsOpen, BackAlwaysLeavesTheQuestionHiddenFirst) {
    Open();
    ShowSection(SECTION_DEFAULTS);
    Press(SETTINGS_FACTORY_RESET);
    ASSERT_TRUE(Visible(page->Question()));
    Press(MENU_BACK);
    EXPECT_FALSE(Visible(page->Question()));
    // The count is taken at the page's parent: one press of back posts one message, even though
    // the same press also had a question to hide.
    EXPECT_EQ(Posted(WM_CONSOLE_BACK), 1);
    // A late yes to the hidden question does nothing.
    Answer(true);
    EXPECT_FALSE(fs::exists(DeviceRoot().HostPath("NAND/RestoreFactory.txt")));
}

// ---- About ----

class SettingsAbout : public SettingsPageTest {
protected:
    std::wstring Info() const { return page->About().InfoText().GetText(); }
    // This is a plain substring search over the whole text. Expected strings therefore mostly end
    // in a line break: without it, ": 1" would also match a line that reads ": 1.5".
    bool Has(const std::wstring& text) const { return Info().find(text) != std::wstring::npos; }
    // The console program's file with a version record (this test program's, 1.0.0.0).
    void InstallProgramFile() {
        // The device root need not have this folder yet, and copy_file does not create missing
        // folders. The copied file is the running test binary, reached through Linux's link to the
        // current process.
        fs::create_directories(DeviceRoot().HostPath("windows"));
        fs::copy_file("/proc/self/exe", DeviceRoot().HostPath("windows/rq773.exe"),
                      fs::copy_options::overwrite_existing);
    }
};

// An old board's line gives its type in hexadecimal and then its version in decimal: version 12 of
// type 5 reads "0x5 - 12", and type 20 reads "0x14". A new board's line pads the minor number to
// three digits, so 2 and 7 read "V2.007". Types without a name, such as 20 and 22 between the
// named 19 and 21, read "Unknown" while their version is still shown.
TEST_F(SettingsAbout, VersionsOfTheProgramAndTheBoards) {
    InstallProgramFile();
    struct Case {
        const char* boards;
        std::wstring typeLine;
        std::wstring versionLine;
    } cases[] = {
        {"versions old 12 5", L": " + LowerBoardTypeName(5) + L"\n", L": 0x5 - 12"},
        {"versions old 3 20", L": Unknown\n", L": 0x14 - 3"},
        {"versions old 3 22", L": Unknown\n", L": 0x16 - 3"},
        {"versions new 2 7 195", L": " + LowerBoardTypeName(195) + L"\n", L": V2.007\n"},
        {"versions new 1 10 20", L": Unknown\n", L": V1.010\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Sim(c.boards), "ok");
        // The About text is put together on opening, so the page is opened again after each change
        // to the simulated board.
        Open();
        EXPECT_TRUE(Has(S(199) + L": V1.000\n")) << c.boards;
        EXPECT_TRUE(Has(S(411) + c.typeLine)) << c.boards;
        EXPECT_TRUE(Has(S(359) + c.versionLine)) << c.boards;
    }
    EXPECT_EQ(LowerBoardTypeName(19), L"LCB A");
    EXPECT_EQ(LowerBoardTypeName(21), L"EMB and incline board");
    EXPECT_EQ(LowerBoardTypeName(192), L"Motor drive A");
    EXPECT_EQ(LowerBoardTypeName(196), L"Unknown");
    EXPECT_EQ(LowerBoardTypeName(0), L"Unknown");
}

TEST_F(SettingsAbout, UnreadableVersionsShowDashes) {
    // No program file, a silent board.
    ASSERT_EQ(Sim("fault board silent"), "ok");
    Open();
    EXPECT_TRUE(Has(S(199) + L": --\n"));
    EXPECT_TRUE(Has(S(201) + L": --\n"));
    EXPECT_TRUE(Has(S(411) + L": --\n"));
}

// A newer display board reports a major and a minor number, shown as 1 and 4 in "V1.004". An older
// one reports a single number, shown bare without the V or any padding.
TEST_F(SettingsAbout, DisplayBoardsNewerAndOlder) {
    ASSERT_EQ(Sim("versions display 1 4"), "ok");
    Open();
    EXPECT_TRUE(Has(S(201) + L": V1.004\n"));
    ASSERT_EQ(Sim("versions display-old 9"), "ok");
    Open();
    EXPECT_TRUE(Has(S(201) + L": 9\n"));
}

TEST_F(SettingsAbout, UseInTheUnitsSetting) {
    _systemSettings.SetAccumulatedDistance(150.0);
    _systemSettings.SetAccumulatedTime(5400);
    _systemSettings.SetUnits(Units::Metric);
    Open();
    EXPECT_TRUE(Has(S(197) + L": 241.40 " + S(27) + L"\n"));
    EXPECT_TRUE(Has(S(198) + L": 1.5 " + S(409) + L"\n\n"));
    _systemSettings.SetUnits(Units::Imperial);
    Open();
    EXPECT_TRUE(Has(S(197) + L": 150.00 " + S(26) + L"\n"));
    EXPECT_EQ(page->About().Title().GetText(), S(204) + L" - " + g_modelNames[_systemSettings.GetModel()]);
}

TEST_F(SettingsAbout, MediaVersionsFromTheUpdateCard) {
    Open();
    EXPECT_TRUE(Has(S(559) + L": \n"));
    EXPECT_TRUE(Has(S(560) + L": \n"));
    // The element QV stands here twice on purpose: the later value, Q-3.4, is the one shown. The
    // file written further down has a different root element, so its Demo value is ignored and the
    // line goes back to empty instead of keeping D-1.2.
    DeviceRoot().WriteHostFile("Storage Card/version.xml",
                               "<mediaVersion><Demo>D-1.2</Demo><QV>old</QV><QV>Q-3.4</QV></mediaVersion>");
    Open();
    EXPECT_TRUE(Has(S(559) + L": D-1.2\n"));
    EXPECT_TRUE(Has(S(560) + L": Q-3.4\n"));
    DeviceRoot().WriteHostFile("Storage Card/version.xml", "<other><Demo>x</Demo></other>");
    Open();
    EXPECT_TRUE(Has(S(559) + L": \n"));
}

TEST_F(SettingsAbout, AMissingOperatingSystemValueShowsOneAndIsCreated) {
    HKEY key = nullptr;
    // The value may already exist in the registry, so it is deleted before the page opens. If the
    // key itself cannot be opened there is nothing to delete, and the test goes on.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\Version", 0, 0, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"OS");
        RegCloseKey(key);
    }
    Open();
    EXPECT_TRUE(Has(S(200) + L": 1\n"));
    // The variable starts at 0 so that the 1 expected at the end can only have come from the
    // registry. The size must hold the buffer's length before the query, which reads it as well as
    // writing it.
    DWORD value = 0, size = sizeof value, type = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\Version", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, L"OS", nullptr, &type, (BYTE*)&value, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(value, 1u);
}

TEST_F(SettingsAbout, TheEnvironmentChoiceCyclesOnlyWhenSet) {
    _systemSettings.SetZentaBox(0);
    Open();
    EXPECT_FALSE(Visible(page->Rows().Choice(kEnvironmentChoice)));
    _systemSettings.SetZentaBox(1);
    Open();
    ASSERT_TRUE(Visible(page->Rows().Choice(kEnvironmentChoice)));
    // The caption before any press is the first entry, and three presses add three more. Starting
    // from stored value 1 (QA), the choice passes through 2 and 3 and wraps to 1, skipping 0, the
    // value that hides the choice.
    std::vector<std::wstring> seen = {page->Rows().Choice(kEnvironmentChoice).GetCaption()->GetText()};
    for (int i = 0; i < 3; ++i) {
        Press(SETTINGS_FIRST_CHOICE + kEnvironmentChoice);
        seen.push_back(page->Rows().Choice(kEnvironmentChoice).GetCaption()->GetText());
        EXPECT_FALSE(page->Rows().Choice(kEnvironmentChoice).IsSelected());
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"QA", L"STAGING", L"PRODUCTION", L"QA"}));
    EXPECT_EQ(_systemSettings.GetZentaBox(), 1);
    // The network lines are emptied until the client knows them again.
    EXPECT_TRUE(Has(L"\t\tMAC: \n\t\tIP: \n\t\tUUID: \n\t\tKORA: \n"));
}

TEST_F(SettingsAbout, TheMachineIdResultRewritesTheNetworkLinesInAboutOnly) {
    ASSERT_EQ(PlatformNet_RadioControl("adapter on"), "ok");
    // Not started, but it has found the radio's adapter, so it knows the
    // console's MAC address.
    wifitest::StandInWifi client;
    client.FindAdapter();
    const std::wstring mac = client.GetWifiEngineeringInfo(2);
    ASSERT_FALSE(mac.empty());
    // Built without a client, the lines are empty; the result rewrites them.
    Open();
    EXPECT_TRUE(Has(L"\t\tMAC: \n"));
    // The global points at an object on this test's stack, so it has to be null again before the
    // test returns. Otherwise later code would reach a client that no longer exists.
    g_wifiInterface = &client;
    page->SendMessage(WM_MACHINE_ID_RESULT, 8, 0);
    EXPECT_TRUE(Has(L"\t\tMAC: " + mac + L"\n"));
    EXPECT_TRUE(Has(page->About().VersionText()));
    // In another section nothing changes.
    g_wifiInterface = nullptr;
    Open();
    ShowSection(SECTION_REGION);
    g_wifiInterface = &client;
    page->SendMessage(WM_MACHINE_ID_RESULT, 8, 0);
    EXPECT_TRUE(Has(L"\t\tMAC: \n"));
    g_wifiInterface = nullptr;
}

// ---- Defaults ----

class SettingsDefaults : public SettingsPageTest {
protected:
    // The base class has already created the page when this body runs, so it can be opened here.
    // Every test of this fixture starts in the Defaults section with service access.
    SettingsDefaults() {
        Open();
        ShowSection(SECTION_DEFAULTS);
    }
    // The row's entry as the pad delivers it.
    void Edit(int row, const std::wstring& text) {
        TouchListRow(row);
        EXPECT_TRUE(Visible(page->EntryPad())) << row;
        Enter(text);
    }
    std::wstring Row(int row) const { return page->Rows().Value(row).GetText(); }
};

// Row 9 is tried on both sides of its range, with 49 and 91. Row 10 refuses 4 here, while another
// test of this fixture has it accept 5, which places the lower limit between them.
TEST_F(SettingsDefaults, OutOfRangeEntriesStoreNothingAndKeepTheRow) {
    struct Case {
        int row;
        const wchar_t* text;
    } cases[] = {{0, L"121"}, {1, L"4"}, {2, L"6"}, {9, L"49"}, {9, L"91"}, {8, L"101"}, {10, L"4"}};
    for (const Case& c : cases) {
        const std::wstring before = Row(c.row);
        // All six settings are noted before each entry and compared afterwards, so a refused entry
        // that lands in some other row's setting is caught too.
        const int maxTime = _systemSettings.GetMaxWorkoutTime(), time = _systemSettings.GetTime();
        const int pause = _systemSettings.GetPauseTime(), hr = _systemSettings.GetDefaultTargetHR();
        const int volume = _systemSettings.GetAVVolume(), brightness = _systemSettings.GetBrightness();
        Edit(c.row, c.text);
        EXPECT_EQ(Row(c.row), before) << c.row << " " << c.text;
        EXPECT_EQ(_systemSettings.GetMaxWorkoutTime(), maxTime);
        EXPECT_EQ(_systemSettings.GetTime(), time);
        EXPECT_EQ(_systemSettings.GetPauseTime(), pause);
        EXPECT_EQ(_systemSettings.GetDefaultTargetHR(), hr);
        EXPECT_EQ((int)_systemSettings.GetAVVolume(), volume);
        EXPECT_EQ(_systemSettings.GetBrightness(), brightness);
    }
}

// The maximum is kept in minutes and the default time in seconds. 1200 seconds are 20 minutes,
// which fit under a maximum of 30 and stay. Under a maximum of 15 they do not, so the time becomes
// 15 times 60, or 900 seconds, and both rows read the same.
TEST_F(SettingsDefaults, ALowerMaximumTakesTheDefaultTimeAlong) {
    _systemSettings.SetTime(1200);
    Edit(0, L"30");
    EXPECT_EQ(_systemSettings.GetMaxWorkoutTime(), 30);
    EXPECT_EQ(_systemSettings.GetTime(), 1200);
    Edit(0, L"15");
    EXPECT_EQ(_systemSettings.GetMaxWorkoutTime(), 15);
    EXPECT_EQ(_systemSettings.GetTime(), 900);
    EXPECT_EQ(Row(0), L"15 " + S(414));
    EXPECT_EQ(Row(1), Row(0));
}

TEST_F(SettingsDefaults, MetricWeightIsStoredInPoundsAndTheGuestFollows) {
    _systemSettings.SetUnits(Units::Metric);
    CUsers::LoadUsers(&g_users);
    SetCurrentUserSlot(0);
    // With this flag off the user's weight is held in pounds, so the record can be compared with
    // 154 directly. 70 kilograms are about 154.3 pounds, stored as 154, and the row still reads
    // 70.
    g_users[0]._metricWeight = false;
    // The constructor filled the rows before the units were changed. Showing the section again
    // makes them metric, so that the 70 is taken as kilograms.
    ShowSection(SECTION_DEFAULTS);
    Edit(6, L"70");
    EXPECT_EQ(Row(6), L"70 " + S(3));
    EXPECT_EQ(_systemSettings.GetWeight(), 154);
    EXPECT_EQ(g_users[0]._weight, 154.0);
    std::vector<CUser> stored;
    // A second load into a separate list shows that the new weight was saved and not just changed
    // in memory.
    CUsers::LoadUsers(&stored);
    EXPECT_EQ(stored[0]._weight, 154.0);
    // The list is global and outlives this test, so it is emptied for the tests that follow.
    g_users.clear();
}

TEST_F(SettingsDefaults, VolumeAndBrightnessReachTheBoard) {
    // Zero is a valid volume and must not be taken for a missing entry. The simulator's status is
    // read as well, because storing the setting alone would not show that the board was told.
    Edit(8, L"0");
    EXPECT_EQ(_systemSettings.GetAVVolume(), 0);
    EXPECT_EQ(SimStatus("earphone_volume"), "0");
    Edit(10, L"5");
    EXPECT_EQ(_systemSettings.GetBrightness(), 5);
    EXPECT_EQ(SimStatus("backlight"), "5");
    EXPECT_EQ(Row(10), L"5%");
}

// The row's text carries a unit after the number, but the pad has to start with the bare number,
// here "85", so that it can be edited and handed back as an entry.
TEST_F(SettingsDefaults, ThePadGetsTheValueUpToItsUnit) {
    _systemSettings.SetDefaultTargetHR(85);
    ShowSection(SECTION_DEFAULTS);
    TouchListRow(9);
    EXPECT_EQ(page->EntryPad().GetText(), L"85");
    TouchListRow(5);
    EXPECT_EQ(page->EntryPad().GetText(), std::to_wstring(_systemSettings.GetAge()));
    EXPECT_EQ(page->Rows().Item(), 5);
    // A touch beside the rows closes the pad.
    Tap(5, ScreenHeight() - 5);
    EXPECT_FALSE(Visible(page->EntryPad()));
}

// A stored default gender other than 0 or 1 reads as male, as a profile's
// byte does: the row and its choice show Male; the stored value stays.
TEST_F(SettingsDefaults, AGenderOtherThanZeroOrOneShowsMale) {
    for (int stored : {2, 255}) {
        SCOPED_TRACE(stored);
        _systemSettings.SetDefaultGender((tagGENDER)stored);
        ShowSection(SECTION_DEFAULTS);  // the rows filled anew
        EXPECT_EQ(page->Rows().Value(7).GetStringId(), kMaleText);
        TouchListRow(7);
        ASSERT_TRUE(Visible(page->Rows().Choice(0)));
        EXPECT_TRUE(page->Rows().Choice(0).IsSelected());
        EXPECT_FALSE(page->Rows().Choice(1).IsSelected());
        EXPECT_EQ((int)_systemSettings.GetDefaultGender(), stored);
    }
}

// The index of the pressed choice is what gets stored: 1 is female in the gender row, and 0 and 1
// are off and on in the two course rows. Gender has two answers, so the third choice button must
// stay hidden.
TEST_F(SettingsDefaults, ChoicesForGenderAndTheCourseRows) {
    TouchListRow(7);
    ASSERT_TRUE(Visible(page->Rows().Choice(1)));
    EXPECT_FALSE(Visible(page->Rows().Choice(2)));
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_EQ((int)_systemSettings.GetDefaultGender(), 1);
    EXPECT_EQ(page->Rows().Value(7).GetStringId(), kFemaleText);
    TouchListRow(11);
    Press(SETTINGS_FIRST_CHOICE + 0);
    EXPECT_FALSE(_systemSettings.GetShowQVMessage());
    EXPECT_EQ(page->Rows().Value(11).GetStringId(), kOffText);
    TouchListRow(12);
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_TRUE(_systemSettings.GetEnableQVBackgroundMusic());
}

// ---- Region ----

using SettingsRegion = SettingsPageTest;

TEST_F(SettingsRegion, TheLanguageRowNamesTheLanguage) {
    // The text number is 437 plus the language, so language 5 gives 442. Language 9 lies just past
    // the last one offered, 8, and falls back to the text of language 0.
    for (auto [language, text] : {std::pair{0, 437}, std::pair{5, 442}, std::pair{9, 437}}) {
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        Open();
        ShowSection(SECTION_REGION);
        EXPECT_EQ(page->Rows().Value(2).GetStringId(), text) << language;
    }
}

TEST_F(SettingsRegion, ADateEntryShowsTheDevicesNewDate) {
    Open();
    ShowSection(SECTION_REGION);
    TouchListRow(0);
    ASSERT_TRUE(Visible(page->EntryPad()));
    EXPECT_EQ(page->EntryPad().GetMode(), ENTRY_DATE_SETS_CLOCK);
    // The clock is set here by hand, in place of the pad. The page then gets an entry whose text
    // it must not copy: the row has to show the device's own date. The time row makes this
    // plainer, as the word "typed" is no time at all.
    ASSERT_TRUE(SetLocalDateFromText(L"02/03/2027"));
    Enter(L"2/3/27");
    EXPECT_EQ(page->Rows().Value(0).GetText(), GetCurrentDateText());
    TouchListRow(1);
    EXPECT_EQ(page->EntryPad().GetMode(), ENTRY_TIME_SETS_CLOCK);
    Enter(L"typed");
    EXPECT_EQ(page->Rows().Value(1).GetText(), GetCurrentTimeText());
}

TEST_F(SettingsRegion, ALanguageChoiceIsSentBeforeTheLabelsAreWritten) {
    Open();
    ShowSection(SECTION_REGION);
    TouchListRow(2);
    ASSERT_TRUE(Visible(page->Rows().Choice(8)));
    EXPECT_TRUE(page->Rows().Choice(0).IsSelected());
    Press(SETTINGS_FIRST_CHOICE + 1);
    // The parent window's handler records the language and loads its texts while the page is still
    // handling the choice. The label below is compared with a text loaded after that, so a label
    // written too early would still be in English and fail.
    EXPECT_EQ(languageSent, 1);
    EXPECT_EQ((int)_systemSettings.GetLanguage(), 1);
    // The labels come out in German, the language the main window took.
    EXPECT_EQ(page->Rows().Label(3).GetText(), LoadUIString(58) + L":");
    EXPECT_EQ(page->Rows().Value(2).GetStringId(), 438);
    TouchListRow(3);
    Press(SETTINGS_FIRST_CHOICE + 0);
    EXPECT_EQ(_systemSettings.UnitsInUse(), Units::Metric);
    EXPECT_EQ(page->Rows().Value(3).GetStringId(), 219);
}

// ---- logs and the confirmed actions ----

class SettingsLogs : public SettingsPageTest {
protected:
    SettingsLogs() { Open(); }
    void Paint() {
        page->Invalidate();
        Pump();
    }
};

// The event keeps the totals from before they are set to zero: 1234.5 miles, and 7200 seconds as
// 2.0 hours. Answering no must leave the totals alone, and the single event in the log shows that
// the second yes recorded nothing.
TEST_F(SettingsLogs, ACounterResetLogsTheUseBeforeAndListsIt) {
    _systemSettings.SetAccumulatedDistance(1234.5);
    _systemSettings.SetAccumulatedTime(7200);
    Press(SETTINGS_RESET_COUNTERS);
    ASSERT_TRUE(Visible(page->Question()));
    EXPECT_EQ(page->Question().GetTitle().GetStringId(), 234);
    Answer(false);
    EXPECT_EQ(_systemSettings.GetAccumulatedDistance(), 1234.5);
    Press(SETTINGS_RESET_COUNTERS);
    Answer(true);
    Answer(true);  // a second yes finds no question
    EXPECT_EQ(_systemSettings.GetAccumulatedDistance(), 0.0);
    EXPECT_EQ(_systemSettings.GetAccumulatedTime(), 0);
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]._id, 0);
    EXPECT_DOUBLE_EQ(events[0]._value1, 1234.5);
    EXPECT_DOUBLE_EQ(events[0]._value2, 2.0);
    ShowSection(SECTION_SERVICE_LOG);
    ASSERT_EQ(page->Logs().DrawnServiceRows().size(), 1u);
    EXPECT_EQ(page->Logs().DrawnServiceRows()[0][1], S(258) + L" (1234.50 " + S(26) + L", 2.0 " + S(409) + L")");
    EXPECT_EQ(page->Logs().DrawnServiceRows()[0][0], SysTimeToSQLTimeW(events[0]._date));
}

TEST_F(SettingsLogs, AReplacedPartIsLoggedOnYesOnly) {
    ShowSection(SECTION_SERVICE_LOG);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Visible(page->Rows().Choice(i)));
    Press(SETTINGS_FIRST_CHOICE + 0);
    EXPECT_EQ(page->Question().GetBody().GetStringId(), 238);
    Answer(false);
    EXPECT_TRUE(page->Logs().DrawnServiceRows().empty());
    Press(SETTINGS_FIRST_CHOICE + 8);
    // The question texts are not numbered straight through: choice 0 asks with text 238, but
    // choice 8 asks with 247, not 246. Do not work out the number by adding the choice to 238.
    EXPECT_EQ(page->Question().GetBody().GetStringId(), 247);
    Answer(true);
    // Time moves on between the two answers so that the events carry different times, which
    // settles their newest-first order.
    Advance(1000, 1000);
    Press(SETTINGS_FIRST_CHOICE + 9);
    Answer(true);
    ASSERT_EQ(page->Logs().DrawnServiceRows().size(), 2u);
    // Event 11 (newest) shows 256, event 10 shows 257.
    EXPECT_EQ(page->Logs().DrawnServiceRows()[0][1], S(256));
    EXPECT_EQ(page->Logs().DrawnServiceRows()[1][1], S(257));
}

TEST_F(SettingsLogs, TestAndReplacedPartButtonsLookNormalAgainAfterTheirTap) {
    struct {
        int section, choice;
        bool asks;
    } cases[] = {{SECTION_TEST, 2, false}, {SECTION_SERVICE_LOG, 0, true}, {SECTION_SERVICE_LOG, 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section * 100 + c.choice);
        ShowSection(c.section);
        CToggleButton& choice = page->Rows().Choice(c.choice);
        ASSERT_TRUE(Visible(choice));
        // The button is really tapped here. Press would post the click message straight to the
        // page and pass over the button's own pressed and selected states, which are what this
        // test is about.
        Tap(Centre(choice.GetRect()));
        Pump();
        EXPECT_EQ(Visible(page->Question()), c.asks);
        EXPECT_FALSE(choice.IsSelected());
        EXPECT_FALSE(choice.IsPressed());
        // The question has to be closed before the next pass, which shows a section afresh and
        // checks again whether a question is open.
        if (c.asks) Answer(false);
    }
}

TEST_F(SettingsLogs, ALongServiceLogEndsAtTheBottom) {
    // Event numbers run from 2 to 11 and start over, so the 40 entries use each replaced part four
    // times.
    for (int i = 0; i < 40; ++i) ServiceLog::LogServiceEvent(2 + i % 10, 0, 0);
    ShowSection(SECTION_SERVICE_LOG);
    const ServicePageMetrics& p = g_layoutMetrics->service;
    // Counts the rows that start no lower than 20 above the bottom of the list. The division drops
    // the fraction and the 1 adds the first row: room for 3.5 steps gives 4 rows. The last check
    // makes sure that 40 entries really are more than fit.
    const size_t fit = (size_t)((p.listBottom - 20 - p.serviceRows[1].y) / p.rowStep + 1);
    EXPECT_EQ(page->Logs().DrawnServiceRows().size(), fit);
    EXPECT_LT(fit, 40u);
}

// The same code logged twice makes one row with a count of 2, not two rows. Code 26 is 0x1a in
// hexadecimal, written in lower case.
TEST_F(SettingsLogs, ErrorCodesInHexadecimal) {
    ErrorLog::LogError(26);
    ErrorLog::LogError(26);
    ShowSection(SECTION_ERROR_LOG);
    ASSERT_EQ(page->Logs().DrawnErrorRows().size(), 1u);
    EXPECT_EQ(page->Logs().DrawnErrorRows()[0][2], L"0x1a");
    EXPECT_EQ(page->Logs().DrawnErrorRows()[0][3], L"2");
}

class SettingsFactoryReset : public SettingsLogs {
protected:
    SettingsFactoryReset() {
        // The hook is a plain function pointer, so the lambda can capture nothing and gets the
        // counter through its context argument. The counter's initialiser has already run by then,
        // although it is declared further down.
        PlatformReboot_SetHook([](void* context) { ++*static_cast<int*>(context); }, &reboots);
        fs::create_directories(DeviceRoot().HostPath("NAND"));
        ShowSection(SECTION_DEFAULTS);
    }
    // The hook holds the address of this fixture's counter, so it must be removed before the
    // fixture goes away.
    ~SettingsFactoryReset() override { PlatformReboot_SetHook(nullptr, nullptr); }
    bool MarkerThere() const { return fs::exists(DeviceRoot().HostPath("NAND/RestoreFactory.txt")); }
    int reboots = 0;
};

TEST_F(SettingsFactoryReset, YesWritesTheFactoryValuesLeavesTheMarkerAndRestarts) {
    // These settings are first moved off their factory values, so that the checks after the yes
    // can tell a real reset from settings that were never touched. After the no they must still
    // hold, and no restart may have been asked for.
    _systemSettings.SetMaxWorkoutTime(60);
    _systemSettings.SetAge(44);
    _systemSettings.SetUnits(Units::Metric);
    _systemSettings.SetIsInClub(true);
    _systemSettings.SetBrightness(40);
    _systemSettings.SetShowQVMessage(false);
    Press(SETTINGS_FACTORY_RESET);
    EXPECT_EQ(page->Question().GetTitle().GetStringId(), 236);
    Answer(false);
    EXPECT_EQ(reboots, 0);
    EXPECT_EQ(_systemSettings.GetAge(), 44);
    EXPECT_EQ(_systemSettings.GetRestoreToFactoryFlag(), 0);
    Press(SETTINGS_FACTORY_RESET);
    Answer(true);
    EXPECT_EQ(reboots, 1);
    EXPECT_TRUE(MarkerThere());
    EXPECT_EQ(_systemSettings.GetMaxWorkoutTime(), 120);
    // Seconds again: 1200 are 20 minutes, well under the restored maximum of 120 minutes.
    EXPECT_EQ(_systemSettings.GetTime(), 1200);
    EXPECT_EQ(_systemSettings.GetAge(), 30);
    EXPECT_EQ(_systemSettings.GetWeight(), 150);
    EXPECT_EQ(_systemSettings.UnitsInUse(), Units::Imperial);
    EXPECT_FALSE(_systemSettings.GetIsInClub());
    EXPECT_EQ(_systemSettings.GetBrightness(), 75);
    EXPECT_TRUE(_systemSettings.GetShowQVMessage());
    EXPECT_FALSE(_systemSettings.GetEUP());
    EXPECT_EQ(_systemSettings.GetRestoreToFactoryFlag(), 1);
    // The simulator is asked too, since the factory volume has to reach the board and not just the
    // stored settings.
    EXPECT_EQ(SimStatus("earphone_volume"), "100");
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]._id, 1);
    // The Defaults rows show the new values.
    EXPECT_EQ(page->Rows().Value(5).GetText(), L"30");
}

TEST_F(SettingsFactoryReset, WithoutItsMarkerTheConsoleStaysAndSaysSo) {
    // A folder in the marker's place: the marker cannot be made.
    fs::create_directories(DeviceRoot().HostPath("NAND/RestoreFactory.txt"));
    Press(SETTINGS_FACTORY_RESET);
    Answer(true);
    EXPECT_EQ(reboots, 0);
    // The pointer is checked with an assertion that ends the test, because the next line
    // dereferences it.
    ASSERT_NE(g_pageShared._messagePopup, nullptr);
    EXPECT_TRUE(Visible(*g_pageShared._messagePopup));
}

}  // namespace
}  // namespace settingstest
