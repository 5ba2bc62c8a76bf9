// The first-boot page on a test parent: its steps, the language, machine and
// model choices, finishing, and the pickers closed by a tap beside them.
#include "FirstBootTestSupport.h"
#include "screens/service/FirstBootSetupScreen.h"
#include "screens/service/RegionSetupLanguages.h"

#include "foundation/Image.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "settings/SystemSettings.h"

namespace setuptest {
namespace {

using W = KVTWifiInterface;

// Test fixture for the first-boot page. The factory settings are loaded here, before the page
// exists, because ShowPage makes the page on its first call. A test can therefore still change the
// machine, model, language or Wi-Fi state and have the page show it. Button presses go to the page
// as WM_BUTTON_CLICK messages, while TapAt goes through the screen position.
class FirstBootTest : public OnePageTest<CFirstBootSetupScreen> {
protected:
    FirstBootTest() { UseFactorySettings(); }

    // Moves forward only, by pressing Next until the step is reached, so each press must advance
    // the page for the loop to end. A target behind the current step presses nothing and fails the
    // assertion. That assertion leaves only this helper, and the calling test runs on.
    void GoTo(int step) {
        while (_page->GetStep() < step) Press(FIRST_BOOT_NEXT);
        ASSERT_EQ(_page->GetStep(), step);
    }
    // Looks at `count` button indexes from `first` and skips the hidden ones, so the result gives
    // the visible captions in index order but not their indexes. On the machine step, (0, 4)
    // covers the type buttons and (4, 10) the model buttons 4 to 13.
    std::vector<std::wstring> ShownCaptions(int first, int count) {
        std::vector<std::wstring> captions;
        for (int i = first; i < first + count; ++i)
            if (_page->StepButton(i).IsWindowVisible())
                captions.push_back(_page->StepButton(i).GetCaption()->GetText());
        return captions;
    }
};

TEST_F(FirstBootTest, NextAndBackWalkTheStepsAndEveryShowingStartsAtTheLanguage) {
    CFirstBootSetupScreen& page = ShowPage();
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_LANGUAGE);
    EXPECT_FALSE(page.Button(FIRST_BOOT_BACK).IsWindowVisible());
    for (CImageButton* shared : g_menuButtons) EXPECT_FALSE(shared->IsWindowVisible()) << shared->GetIndex();
    const int expected[] = {1, 2, 3, 4};
    for (int step : expected) {
        Press(FIRST_BOOT_NEXT);
        EXPECT_EQ(page.GetStep(), step);
        EXPECT_EQ(page.Button(FIRST_BOOT_BACK).IsWindowVisible() != 0, step != FIRST_BOOT_SUMMARY) << step;
    }
    // Back is hidden on the summary, yet the first press here still goes from 4 to 3: Press sends
    // the click straight to the page and does not depend on the button being visible.
    for (int step : {3, 2, 1, 0}) {
        Press(FIRST_BOOT_BACK);
        EXPECT_EQ(page.GetStep(), step);
    }
    GoTo(FIRST_BOOT_CLOCK);
    // Hidden on the clock step and shown again, the page must start over at the language step and
    // select the language stored meanwhile, here button 4, not the one it had before.
    page.Hide();
    _systemSettings.SetLanguage((tagLANGUAGE)4);
    ShowPage();
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_LANGUAGE);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(page.StepButton(i).IsSelected(), i == 4) << i;
    EXPECT_FALSE(page.StepButton(9).IsWindowVisible());
    EXPECT_EQ(ToParent(WM_WORKOUT_BEGIN), 0);
}

TEST_F(FirstBootTest, ConsoleKeyGoDoesNothingAndBackLeavesThePage) {
    CFirstBootSetupScreen& page = ShowPage();
    // Go is checked before Back is sent, and ShowPage has just cleared the parent's record, so
    // each count belongs to one key.
    page.SendMessage(WM_CONSOLE_KEY, kConsoleKeyGo, 0);
    Pump();
    EXPECT_EQ(ToParent(WM_WORKOUT_BEGIN), 0);
    page.SendMessage(WM_CONSOLE_KEY, kConsoleKeyBack, 0);
    Pump();
    EXPECT_EQ(ToParent(WM_CONSOLE_BACK), 1);
}

// One way of ending the set-up: the user slot, Wi-Fi state and cloud link going in, and the one
// message with its wParam that the parent must get. Slot 0 stands for no user. `loggedIn` is
// stored as the user's _cloudLinked.
struct FinishCase {
    const char* name;
    int slot;
    W::WIFI_STATE state;
    bool loggedIn;
    UINT message;
    WPARAM wParam;
};

class FirstBootFinishTest : public FirstBootTest, public ::testing::WithParamInterface<FinishCase> {};

// The Wi-Fi state, slot and cloud link are set before the page shows, and the first-boot setting
// is turned on so that its clearing can be seen.
TEST_P(FirstBootFinishTest, FinishingHandsTheConsoleOnAndClearsTheFirstBootSetting) {
    const FinishCase& c = GetParam();
    Pretend(L"Gym", c.state);
    SetCurrentUserSlot(c.slot);
    g_users[(size_t)c.slot]._cloudLinked = c.loggedIn;
    _systemSettings.SetFirstBootFlag(true);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_SUMMARY);
    // The popup is put up on the summary so that the end of the test can tell whether finishing
    // took it down.
    g_pageShared._messagePopup->ShowText(L"t", L"b", false, false);
    Pump();
    // Forgets what the walk through the steps sent, so that the counts below come from the last
    // Next alone.
    ClearParent();
    Press(FIRST_BOOT_NEXT);
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_FINISHED);
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_FALSE(_systemSettings.GetFirstBootFlag());
    const std::vector<guitest::Seen> seen = ParentSaw(c.message);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, c.wParam);
    // Both ways out are added up, so a finish that sent the expected message and the other one as
    // well would fail.
    EXPECT_EQ(ToParent(WM_CONSOLE_BACK) + ToParent(WM_CONSOLE_GOTO_USER), 1);
    // Only the plain way to the user page takes the message popup down.
    EXPECT_EQ(g_pageShared._messagePopup->IsShown(), !(c.message == WM_CONSOLE_GOTO_USER && c.wParam == 0));
}

// With no user the console goes back. With a user it goes to the user page, with wParam 1 only
// when online and not linked to the cloud: slot 2 online gives 1, the same slot linked gives 0,
// and slot 1 merely connected gives 0. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FirstBootEnds, FirstBootFinishTest,
                         ::testing::Values(FinishCase{"NoUser", 0, W::WIFI_ONLINE, false, WM_CONSOLE_BACK, 0},
                                           FinishCase{"UserOnline", 2, W::WIFI_ONLINE, false, WM_CONSOLE_GOTO_USER, 1},
                                           FinishCase{"UserLoggedIn", 2, W::WIFI_ONLINE, true, WM_CONSOLE_GOTO_USER, 0},
                                           FinishCase{"UserOffline", 1, W::WIFI_CONNECTED, false, WM_CONSOLE_GOTO_USER,
                                                      0}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) { return info.param.name; });

TEST_F(FirstBootTest, ALanguageStoresItsOwnCountryAndTheMainWindowStoresTheLanguage) {
    // Every language starts with country 50, a value neither choice below stores, so any country
    // written by the page stands out.
    for (int language = 0; language < 9; ++language) _systemSettings.SetCountry((tagLANGUAGE)language, (tagCOUNTRY)50);
    _systemSettings.SetLanguage((tagLANGUAGE)1);
    CFirstBootSetupScreen& page = ShowPage();
    Press(FIRST_BOOT_FIRST_STEP + (int)LANGUAGE_JAPANESE);
    EXPECT_EQ(languageAtSend, 1) << "the language is left to the main window";
    std::vector<guitest::Seen> sent = ParentSaw(WM_CONSOLE_SET_LANGUAGE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, (WPARAM)LANGUAGE_JAPANESE);
    for (int language = 0; language < 9; ++language)
        EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)language), language == LANGUAGE_JAPANESE ? 10 : 50)
            << language;
    EXPECT_EQ((int)_systemSettings.GetLanguage(), LANGUAGE_JAPANESE);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(page.StepButton(i).IsSelected(), i == LANGUAGE_JAPANESE) << i;

    // Another language: the main window stores it too.
    ClearParent();
    // The second choice writes country 9 for language 2 and must leave the 10 stored for Japanese,
    // since each language keeps its own country.
    Press(FIRST_BOOT_FIRST_STEP + 2);
    EXPECT_EQ(languageAtSend, LANGUAGE_JAPANESE);
    EXPECT_EQ((int)_systemSettings.GetLanguage(), 2);
    EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)2), 9);
    EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)LANGUAGE_JAPANESE), 10);
    EXPECT_EQ(ToParent(WM_CONSOLE_SET_LANGUAGE), 1);
}

TEST_F(FirstBootTest, TheSummarysLanguageListChangesNoCountry) {
    // The same marker value as in the language step's test, but here all nine must still be 50
    // after the choice: the summary's list changes the language alone.
    for (int language = 0; language < 9; ++language) _systemSettings.SetCountry((tagLANGUAGE)language, (tagCOUNTRY)50);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_SUMMARY);
    TapAt(Centre(page.SummaryLine(SUMMARY_LANGUAGE)));
    Pump();
    EXPECT_EQ(page.GetSubMode(), SUMMARY_LANGUAGE);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(page.SummaryButton(i).IsWindowVisible()) << i;
    EXPECT_FALSE(page.SummaryButton(9).IsWindowVisible());
    EXPECT_FALSE(page.Button(FIRST_BOOT_NEXT).IsWindowVisible());
    Press(FIRST_BOOT_FIRST_SUMMARY + 1);
    EXPECT_EQ(ParentSaw(WM_CONSOLE_SET_LANGUAGE).size(), 1u);
    EXPECT_EQ((int)_systemSettings.GetLanguage(), 1);
    for (int language = 0; language < 9; ++language)
        EXPECT_EQ((int)_systemSettings.GetCountry((tagLANGUAGE)language), 50);
    // Choosing closes the list, so none of its buttons may stay visible.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(page.SummaryButton(i).IsWindowVisible()) << i;
    EXPECT_EQ(page.ValueText(SUMMARY_LANGUAGE), LoadUIString(438));
}

// Model m sits on step button 4 + m, so model 2 selects button 6 and button 7 stores model 3. The
// two types shown are offset by one: button 1 is type 2 and button 0 is type 1. A new type resets
// the model to 0, since the old number would mean another machine in the new list, and asks for
// the limits once.
TEST_F(FirstBootTest, ATypeChangeRebuildsTheModelListAndAppliesTheLimits) {
    _systemSettings.SetMachineType((tagMACHINE_TYPE)2);
    _systemSettings.SetModel(2);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_MACHINE);
    EXPECT_EQ(ShownCaptions(0, 4), (std::vector<std::wstring>{LoadUIString(195), LoadUIString(81)}));
    EXPECT_TRUE(page.StepButton(1).IsSelected());
    EXPECT_EQ(ShownCaptions(4, 10), (std::vector<std::wstring>{L"W35", L"V35", L"W15", L"V15", L"V35e", L"W35e"}));
    EXPECT_TRUE(page.StepButton(6).IsSelected());

    Press(FIRST_BOOT_FIRST_STEP);  // elliptical
    EXPECT_EQ((int)_systemSettings.GetMachineType(), 1);
    EXPECT_EQ(_systemSettings.GetModel(), 0);
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 1);
    EXPECT_EQ(ShownCaptions(4, 10), (std::vector<std::wstring>{L"Q35", L"QG35", L"Q15", L"QG35e"}));
    EXPECT_TRUE(page.StepButton(4).IsSelected());
    Press(FIRST_BOOT_FIRST_STEP + 7);  // model 3
    EXPECT_EQ(_systemSettings.GetModel(), 3);
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 2);
    // The model already chosen, and an index of no shown model, change nothing.
    Press(FIRST_BOOT_FIRST_STEP + 7);
    // Button 9 would be model 5, but the elliptical list ends at model 3 on button 7.
    Press(FIRST_BOOT_FIRST_STEP + 9);
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 2);
    EXPECT_EQ(_systemSettings.GetModel(), 3);
}

// Next arrives as the same kind of click as a model choice, told apart only by its index. After
// model 2 is chosen on button 6, Next must change the step and leave both the model and the count
// of limit requests alone.
TEST_F(FirstBootTest, ATreadmillListsItsNamedModelsAndNeverTakesBackOrNextForAModel) {
    _systemSettings.SetMachineType((tagMACHINE_TYPE)0);
    _systemSettings.SetModel(1);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_MACHINE);
    EXPECT_EQ(ShownCaptions(0, 4), std::vector<std::wstring>{LoadUIString(16)});
    EXPECT_EQ(ShownCaptions(4, 10), (std::vector<std::wstring>{L"KG15", L"K35", L"KG35"}));
    Press(FIRST_BOOT_FIRST_STEP + 6);
    EXPECT_EQ(_systemSettings.GetModel(), 2);
    Press(FIRST_BOOT_NEXT);
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_WIFI);
    EXPECT_EQ(_systemSettings.GetModel(), 2);
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 1);
}

// Model 4 does not follow the 4 + m rule: its only name stands on button 4, already selected. By
// that rule buttons 4 and 5 would mean models 0 and 1, so both presses must leave model 4 stored
// and request no limits.
TEST_F(FirstBootTest, AK75ShowsItsOwnNameIgnoresChoicesAndMarksTheSummaryLineWithTheFrame) {
    _systemSettings.SetMachineType((tagMACHINE_TYPE)0);
    _systemSettings.SetModel(4);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_MACHINE);
    EXPECT_EQ(ShownCaptions(4, 10), std::vector<std::wstring>{L"K75"});
    EXPECT_TRUE(page.StepButton(4).IsSelected());
    Press(FIRST_BOOT_FIRST_STEP + 4);
    Press(FIRST_BOOT_FIRST_STEP + 5);
    EXPECT_EQ(_systemSettings.GetModel(), 4);
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 0);
    GoTo(FIRST_BOOT_SUMMARY);
    Pump();
    const RECT& line = page.SummaryLine(SUMMARY_MODEL);
    // Compares the 8 by 8 corner of image 716 with the screen at the line's top left, which is why
    // the page is pumped first.
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, 716), POINT{line.left, line.top}, RECT{0, 0, 8, 8}));
    TapAt(Centre(line));
    Pump();
    // A tap on the model line opens no list for this model.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(page.SummaryButton(i).IsWindowVisible()) << i;
}

TEST_F(FirstBootTest, TheSummarysModelListStoresAnotherModelAndAppliesItsLimits) {
    _systemSettings.SetMachineType((tagMACHINE_TYPE)2);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_SUMMARY);
    TapAt(Centre(page.SummaryLine(SUMMARY_MODEL)));
    Pump();
    int shown = 0;
    for (int i = 0; i < 10; ++i) shown += page.SummaryButton(i).IsWindowVisible();
    EXPECT_EQ(shown, 6);
    EXPECT_FALSE(page.Button(FIRST_BOOT_NEXT).IsWindowVisible()) << "hidden off treadmills";
    // The summary's list has no type buttons before it, so its index is the model number itself:
    // button 5 is model 5, the sixth bike name, W35e.
    Press(FIRST_BOOT_FIRST_SUMMARY + 5);
    EXPECT_EQ(_systemSettings.GetModel(), 5);
    EXPECT_EQ(page.ValueText(SUMMARY_MODEL), L"W35e");
    EXPECT_EQ(ToParent(WM_CONSOLE_APPLY_LIMITS), 1);
}

// One line that opens a picker. The same `line` number means different things on the two steps, so
// `step` also decides whether it is looked up among the clock lines or the summary lines.
struct PickerCase {
    const char* name;
    int step;
    int line;  // the line that opens it (summary lines on step 4, clock lines on 3)
};

class FirstBootPickerTest : public FirstBootTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(FirstBootPickerTest, ATapBesideTheOpenPickerClosesItAndDoesNothingElse) {
    const PickerCase& c = GetParam();
    // Gives the simulated radio a network and the page a Wi-Fi client, which the Wi-Fi case needs;
    // the other cases run with the same set-up.
    Pretend(L"", W::WIFI_ADAPTER_FOUND, {"add Cafe"});
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(c.step);
    const RECT& line = c.step == FIRST_BOOT_CLOCK ? page.ClockLine(c.line) : page.SummaryLine(c.line);
    TapAt(Centre(line));
    Pump();
    CBaseWnd* pickers[] = {&page.TimeZoneSelector(), &page.EntryPad(), g_wifiPanel};
    int open = 0;
    for (CBaseWnd* picker : pickers) open += picker->IsWindowVisible();
    // Exactly one picker must be open first, or the check that all are closed afterwards would
    // prove nothing.
    ASSERT_EQ(open, 1);
    ClearParent();
    // The bottom left corner of the screen, a point that has to stay outside all three pickers for
    // this test to hold.
    TapAt(POINT{20, CSystemSettings::GetScreenHeight() - 20});
    Pump();
    for (CBaseWnd* picker : pickers) EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(page.GetStep(), c.step);
    // The test never sets a zone, so 7 is what the factory settings hold and shows that the tap
    // chose nothing.
    EXPECT_EQ(_systemSettings.GetTimeZoneNumber(), 7);
    EXPECT_EQ(ToParent(WM_ENTRY_DONE), 0);
}

// The cases reach the zone list, the entry pad for date and time, and the Wi-Fi panel, from both
// steps where a line opens them.
INSTANTIATE_TEST_SUITE_P(FirstBootPickers, FirstBootPickerTest,
                         ::testing::Values(PickerCase{"ClockZone", FIRST_BOOT_CLOCK, 0},
                                           PickerCase{"ClockDate", FIRST_BOOT_CLOCK, 1},
                                           PickerCase{"ClockTime", FIRST_BOOT_CLOCK, 2},
                                           PickerCase{"SummaryWifi", FIRST_BOOT_SUMMARY, SUMMARY_WIFI},
                                           PickerCase{"SummaryZone", FIRST_BOOT_SUMMARY, SUMMARY_TIME_ZONE},
                                           PickerCase{"SummaryTime", FIRST_BOOT_SUMMARY, SUMMARY_TIME}),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return info.param.name; });

// A zone's name longer than its line shows its start and an ellipsis on one
// row inside the line, on the clock step and on the summary;
// the page still knows the whole name.
TEST_F(FirstBootTest, ALongZoneNameIsCutToItsLine) {
    _systemSettings.SetTimeZoneNumber(29);
    const std::wstring whole = GetTimeZoneText();
    // Makes sure zone 29 really gives the long name; with a short one nothing would be cut and the
    // checks below would not apply.
    ASSERT_NE(whole.find(L"Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"), std::wstring::npos);
    CFirstBootSetupScreen& page = ShowPage();
    // The clock step has to come before the summary, because GoTo only moves forward.
    for (int step : {FIRST_BOOT_CLOCK, FIRST_BOOT_SUMMARY}) {
        GoTo(step);
        page.UpdateWindow();
        CTextElement shown = page.Value(SUMMARY_TIME_ZONE);
        const std::wstring text = shown.GetText();
        ASSERT_FALSE(text.empty()) << step;
        EXPECT_EQ(text.back(), L'\u2026') << step;
        // Leaves out the last character, the ellipsis, and compares the rest with the start of the
        // whole name: a text of 20 characters must match its first 19.
        EXPECT_EQ(whole.compare(0, text.size() - 1, text, 0, text.size() - 1), 0) << step;
        const RECT box = shown.GetBoundingRect();
        EXPECT_LE(shown.GetTextWidth(), box.right - box.left) << step;
        EXPECT_EQ(shown.GetRows().size(), 1u) << step;
        EXPECT_EQ(page.ValueText(SUMMARY_TIME_ZONE), whole) << step;
    }
}

TEST_F(FirstBootTest, TheClockStepTakesTheEntryPadsDateAndTheClockFormat) {
    _systemSettings.SetTimeFormat(0);
    CFirstBootSetupScreen& page = ShowPage();
    GoTo(FIRST_BOOT_CLOCK);
    EXPECT_TRUE(page.Button(FIRST_BOOT_12_HOUR).IsWindowVisible());
    EXPECT_TRUE(static_cast<CToggleButton&>(page.Button(FIRST_BOOT_12_HOUR)).IsSelected());
    Press(FIRST_BOOT_24_HOUR);
    EXPECT_EQ(_systemSettings.GetTimeFormatW(), 1);
    EXPECT_EQ(page.ValueText(SUMMARY_TIME), GetCurrentTimeText());
    // Five characters fit the 24-hour form, two digits, a colon and two digits, with no room for a
    // morning or afternoon mark.
    EXPECT_EQ(page.ValueText(SUMMARY_TIME).size(), 5u);
    TapAt(Centre(page.ClockLine(1)));
    Pump();
    ASSERT_TRUE(page.EntryPad().IsWindowVisible());
    // The test changes the date itself and then sends the entry pad's done message, so the new
    // text shows that the page reads the clock again on that message.
    ASSERT_TRUE(SetLocalDateFromText(L"03/04/2027"));
    page.SendMessage(WM_ENTRY_DONE, 0, 0);
    Pump();
    EXPECT_EQ(page.ValueText(SUMMARY_DATE), L"03/04/2027");
    EXPECT_EQ(page.GetStep(), FIRST_BOOT_CLOCK);
    // A second, different date makes the next check depend on WM_CLOCK_SYNCED: the page must drop
    // 03/04/2027 and read the clock once more.
    ASSERT_TRUE(SetLocalDateFromText(L"02/03/2028"));
    page.SendMessage(WM_CLOCK_SYNCED, 1, 0);
    Pump();
    EXPECT_EQ(page.ValueText(SUMMARY_DATE), L"02/03/2028");
}

}  // namespace
}  // namespace setuptest
