// The settings page's Settings section: the row sets of the machines, the
// keypad rows, the choices, the calibration entries, the incline moves and
// the quick standby.
#include "SettingsTestSupport.h"

#include "foundation/ProgramGlobals.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "records/ServiceLog.h"
#include "records/User.h"
#include "screens/service/SettingsStyles.h"

#include "device/MOTLINK.h"

namespace settingstest {
namespace {

// Runs the Settings section against a simulated machine. A test picks the machine in both the
// simulator and the stored settings, opens the page, touches rows by their place and answers with
// a keypad, an entry pad or a choice. It then compares the row's text with the stored setting, the
// simulator's status or the messages posted. What a row number stands for depends on the machine,
// the model and club mode, so the machine has to be chosen before any row is touched. The keypad,
// the user list and the end request are globals shared between tests.
bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

class ServiceSettings : public SettingsPageTest {
protected:
    using SettingsPageTest::SettingsPageTest;
    // The machine in the simulator and in the settings, then the section.
    void Machine(int type, int model, int access = ACCESS_SERVICE) {
        // The type indexes this table and is also cast to tagMACHINE_TYPE, so the names must stay
        // in the order of that enum: 3 is "vertan" here and type 3 in the settings.
        static const char* const kTypes[] = {"treadmill", "elliptical", "bike", "vertan"};
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_EQ(Sim(std::string("machine ") + kTypes[type] + " " + std::to_string(model)), "ok");
        _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        _systemSettings.SetModel(model);
        // The type and model are stored before the page opens, so that its rows are laid out for
        // the new machine.
        Open(access);
        ShowSection(SECTION_SETTINGS);
    }
    // Counts from the top to the first hidden row, then expects the rest to be hidden too. The
    // shown rows must thus form one block without gaps: 10 means rows 0 to 9.
    int ShownRows() const {
        int n = 0;
        while (n < kServiceRowCount && page->Rows().Shown(n)) ++n;
        for (int i = n; i < kServiceRowCount; ++i) EXPECT_FALSE(page->Rows().Shown(i)) << i;
        return n;
    }
    // Taps the place on the layout whether or not a row is shown there, which lets a test touch
    // the place of a hidden row.
    void TouchRow(int row) { Tap(Centre(g_layoutMetrics->service.wideRowTouch[(size_t)row])); }
    std::wstring Row(int row) const { return page->Rows().Value(row).GetText(); }
    // The keypad's value as the user leaves it.
    void KeypadTo(double value) {
        ASSERT_TRUE(g_sharedKeypad && Visible(*g_sharedKeypad));
        // Sets the value and then sends the change message by hand with the keypad's address, so
        // the page handles it like a value the user has entered.
        g_sharedKeypad->SetValue(value, false);
        page->SendMessage(WM_VALUE_CHANGED, (WPARAM)g_sharedKeypad, 0);
        Pump();
    }
    // True only if all three buttons show. A false answer means that at least one is missing, not
    // that all are.
    bool InclineButtonsShown() {
        return Visible(page->Machine().InclineButton(0)) && Visible(page->Machine().InclineButton(1)) &&
               Visible(page->Machine().InclineButton(2));
    }
};

TEST_F(ServiceSettings, RowSetsByMachine) {
    // The row count depends on the model and on club mode as well as the type: a treadmill of
    // model 2 has 10 rows, model 4 has 11, and model 4 in a club has 17.
    struct Case {
        int type, model;
        bool club;
        int rows;
        bool inclineButtons;
    } cases[] = {
        {0, 2, false, 10, true}, {0, 4, false, 11, true}, {0, 4, true, 17, true},
        {1, 0, false, 5, false}, {3, 0, false, 8, true},  {2, 4, false, 10, false},
    };
    for (const Case& c : cases) {
        _systemSettings.SetIsInClub(c.club);
        Machine(c.type, c.model);
        EXPECT_EQ(ShownRows(), c.rows) << c.type << "/" << c.model;
        EXPECT_EQ(InclineButtonsShown(), c.inclineButtons) << c.type << "/" << c.model;
    }
}

TEST_F(ServiceSettings, AnInductionBrakeShowsItsPointsZerosWhenSilent) {
    Machine(2, 4);
    // The five points of the brake lie in rows 3 to 7. Their labels count from 0, so row 3 is
    // point 0.
    const std::vector<std::wstring> points = {Row(3), Row(4), Row(5), Row(6), Row(7)};
    EXPECT_EQ(points, (std::vector<std::wstring>{L"110", L"250", L"400", L"560", L"740"}));
    EXPECT_EQ(page->Rows().Label(3).GetText(), S(427) + L" 0:");
    ASSERT_EQ(Sim("fault board silent"), "ok");
    // Showing the section again reads the board again. With no answer the rows must fall to 0 and
    // not keep the earlier points.
    ShowSection(SECTION_SETTINGS);
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(Row(row), L"0") << row;
}

TEST_F(ServiceSettings, TheTimerShowsTheTreadmillsInclineEveryTwoSeconds) {
    Machine(0, 2);
    EXPECT_EQ(Row(kCurrentInclineRow), L"0");
    ASSERT_EQ(Sim("board incline 900 0"), "ok");
    // The simulated incline has moved, but the row follows only when the page's timer reads it, so
    // two seconds have to pass.
    Advance(2000, 100);
    unsigned short adc = 0;
    ASSERT_EQ(MOTLINK_GetIncline(&adc), MOTLINK_OK);
    EXPECT_GT(adc, 0);
    // Compared with what the controller reports at this moment, not with a fixed count. The check
    // above it makes sure that the incline did move, as two zeros would match as well.
    EXPECT_EQ(Row(kCurrentInclineRow), std::to_wstring(adc));
    // On an elliptical nothing is read.
    Machine(1, 0);
    const std::wstring before = Row(kCurrentInclineRow);
    Advance(2000, 100);
    EXPECT_EQ(Row(kCurrentInclineRow), before);
}

// ---- keypad rows ----

TEST_F(ServiceSettings, MaximumSpeedInBothUnits) {
    // Row 12 needs club mode: without it this model shows 11 rows, 0 to 10.
    _systemSettings.SetIsInClub(true);
    Machine(0, 4);
    const int modelMph = _systemSettings.GetModelMaxMPH(), modelKph = _systemSettings.GetModelMaxKPH();
    TouchRow(12);
    // The keypad works in whole units and the settings in hundredths, so a stored 1200 is typed as
    // 12.00.
    KeypadTo(modelMph * 0.01);
    EXPECT_EQ(_systemSettings.GetMaxMPH(), modelMph);
    // At the model's top speed the metric maximum is the model's own figure and not one converted
    // from miles.
    EXPECT_EQ(_systemSettings.GetMaxKPH(), modelKph);
    _systemSettings.SetUnits(Units::Metric);
    ShowSection(SECTION_SETTINGS);
    TouchRow(12);
    KeypadTo(20.0);
    EXPECT_EQ(_systemSettings.GetMaxKPH(), 2000);
    // 20.0 km/h is about 12.43 mph, stored as 1243, but never more than the model allows.
    EXPECT_EQ(_systemSettings.GetMaxMPH(), std::min(1243, modelMph));
    EXPECT_EQ(Row(12), L"20.0 " + S(25));
}

TEST_F(ServiceSettings, TheAccumulatedRowsLogOneEventPerVisit) {
    _systemSettings.SetIsInClub(true);
    _systemSettings.SetAccumulatedDistance(150.0);
    _systemSettings.SetAccumulatedTime(7200);
    Machine(0, 4);
    TouchRow(15);
    EXPECT_DOUBLE_EQ(g_sharedKeypad->GetMaximum(), 250.0);
    EXPECT_DOUBLE_EQ(g_sharedKeypad->GetValue(), 150.0);
    KeypadTo(160.0);
    TouchRow(16);
    EXPECT_DOUBLE_EQ(g_sharedKeypad->GetMaximum(), 100.0);
    KeypadTo(0.25);
    // The hours typed are stored as seconds: 0.25 times 3600 is 900.
    EXPECT_EQ(_systemSettings.GetAccumulatedTime(), 900);
    EXPECT_DOUBLE_EQ(_systemSettings.GetAccumulatedDistance(), 160.0);
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    // Two rows were changed in one visit but a single event is logged. It holds both values from
    // before the changes: 150 miles, and 7200 seconds as 2 hours.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0]._value1, 150.0);
    EXPECT_DOUBLE_EQ(events[0]._value2, 2.0);
}

TEST_F(ServiceSettings, TheOdometerAndHourMeterRanges) {
    _systemSettings.SetIsInClub(true);
    // The keypad's upper limit grows with the reading: 50 miles allows up to 100, and 150 allows
    // up to 250. The last case is metric, with the same 150 and 250 miles shown as about 241.40
    // and 402.33 km.
    struct Case {
        double miles;
        int units;
        double value, maximum;
    } cases[] = {{150, 1, 150, 250}, {50, 1, 50, 100}, {150, 0, 241.40, 402.33}};
    for (const Case& c : cases) {
        _systemSettings.SetAccumulatedDistance(c.miles);
        _systemSettings.SetUnits(UnitsFromStored(c.units));
        Machine(0, 4);
        TouchRow(15);
        EXPECT_NEAR(g_sharedKeypad->GetValue(), c.value, 1e-9) << c.miles;
        EXPECT_NEAR(g_sharedKeypad->GetMaximum(), c.maximum, 1e-9) << c.miles;
    }
    _systemSettings.SetAccumulatedTime((LONGLONG)(250.5 * 3600));
    ShowSection(SECTION_SETTINGS);
    TouchRow(16);
    // With 2 hours on the meter the limit was 100. At 250.5 hours the limit is the present reading
    // itself.
    EXPECT_NEAR(g_sharedKeypad->GetMaximum(), 250.5, 1e-9);
}

TEST_F(ServiceSettings, ProgramSpeedOnItsKeypad) {
    Machine(0, 2);
    TouchRow(9);
    KeypadTo(3.0);
    EXPECT_EQ(_systemSettings.GetProgramSpeed(), 3);
    EXPECT_EQ(Row(9), L"3");
    // A touch on a row without an action closes the keypad.
    TouchRow(7);
    EXPECT_FALSE(Visible(*g_sharedKeypad));
}

// ---- choices ----

TEST_F(ServiceSettings, ModelsOfferedAndChanged) {
    Machine(0, 4);
    TouchRow(1);
    for (int i = 0; i < kServiceChoiceCount; ++i)
        EXPECT_FALSE(Visible(page->Rows().Choice(i))) << "model 4 offers none";
    // Model 0 does offer choices. Only the visible ones are collected, since the page has more
    // choice buttons than it uses here.
    Machine(0, 0);
    TouchRow(1);
    std::vector<std::wstring> offered;
    for (int i = 0; i < kServiceChoiceCount; ++i)
        if (Visible(page->Rows().Choice(i))) offered.push_back(page->Rows().Choice(i).GetCaption()->GetText());
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"KG15", L"K35", L"KG35"}));
    EXPECT_TRUE(page->Rows().Choice(0).IsSelected());
    Press(SETTINGS_FIRST_CHOICE + 2);
    // The choice's index is stored as the model, so the third choice gives model 2.
    EXPECT_EQ(_systemSettings.GetModel(), 2);
    // A new model brings other limits, so the main window is asked once to apply them.
    EXPECT_EQ(Posted(WM_CONSOLE_APPLY_LIMITS), 1);
    EXPECT_EQ(Row(1), L"KG35");
    EXPECT_FALSE(Visible(page->Rows().Choice(0)));
}

TEST_F(ServiceSettings, TheMachineTypeChoiceActsOnlyOnTheTenInchScreen) {
    Machine(1, 0);
    TouchRow(0);
    ASSERT_TRUE(Visible(page->Rows().Choice(1)));
    Press(SETTINGS_FIRST_CHOICE + 1);
    // The choice can be seen and pressed on this screen, yet the type stays as it was.
    EXPECT_EQ((int)_systemSettings.GetMachineType(), 1);
}

class ServiceSettingsTenInch : public ServiceSettings {
protected:
    // The wider screen, on which the choice of machine type takes effect.
    ServiceSettingsTenInch() : ServiceSettings(1024, 600) {}
};

TEST_F(ServiceSettingsTenInch, TheMachineTypeChoiceSwitchesTheMachine) {
    // Starts at model 2, so that the return to model 0 after the switch can be seen.
    Machine(1, 2);
    TouchRow(0);
    EXPECT_TRUE(page->Rows().Choice(0).IsSelected());
    // The choices begin at type 1, so choice 0 is the elliptical and choice 1 is type 2, the bike.
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_EQ((int)_systemSettings.GetMachineType(), 2);
    EXPECT_EQ(_systemSettings.GetModel(), 0);
    EXPECT_EQ(Posted(WM_CONSOLE_APPLY_LIMITS), 1);
    EXPECT_EQ(page->Rows().Value(0).GetStringId(), 81);
}

TEST_F(ServiceSettings, ClubOnAndOffShowAndHideItsRows) {
    _systemSettings.SetIsInClub(false);
    Machine(0, 4);
    // With club mode off the start speed row's place opens nothing.
    TouchRow(11);
    EXPECT_FALSE(Visible(*g_sharedKeypad));
    TouchRow(10);
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_TRUE(_systemSettings.GetIsInClub());
    // The new rows appear as soon as the choice is made, without opening the section again;
    // switching back takes the same six away.
    EXPECT_EQ(ShownRows(), 17);
    TouchRow(10);
    Press(SETTINGS_FIRST_CHOICE + 0);
    EXPECT_EQ(ShownRows(), 11);
}

TEST_F(ServiceSettings, EnergySavingFirstBootOutOfOrderAndBeep) {
    // Rows 13 and 14 below exist only in club mode.
    _systemSettings.SetIsInClub(true);
    Machine(0, 4);
    TouchRow(2);
    // In the on and off rows choice 1 switches on and choice 0 switches off.
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_TRUE(_systemSettings.GetEUP());
    EXPECT_EQ(page->Rows().Value(2).GetStringId(), kOnText);
    TouchRow(8);
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_TRUE(_systemSettings.GetFirstBootFlag());
    EXPECT_TRUE(_systemSettings.GetFirstBootFlagChanged());
    TouchRow(13);
    Press(SETTINGS_FIRST_CHOICE + 1);
    EXPECT_TRUE(_systemSettings.GetOutOfOrder());
    TouchRow(14);
    Press(SETTINGS_FIRST_CHOICE + 0);
    EXPECT_FALSE(_systemSettings.GetBeeper());
    EXPECT_EQ(page->Rows().Value(14).GetStringId(), kOffText);
}

TEST_F(ServiceSettings, KeyFiftyNineOffersTheQuickStandbyUntilTheNextTouch) {
    Machine(0, 2);
    // The user needs a cloud link beforehand, so that the test can see the standby remove it.
    CUsers::LoadUsers(&g_users);
    SetCurrentUserSlot(1);
    g_users[1]._cloudLinked = true;
    page->SendMessage(WM_CONSOLE_KEY, kConsoleKeyQuickStandby, 0);
    ASSERT_TRUE(Visible(page->Rows().Choice(6)));
    EXPECT_EQ(page->Rows().Choice(6).GetCaption()->GetText(), L"Dorez Oru");
    Press(SETTINGS_FIRST_CHOICE + 6);
    EXPECT_EQ(SimStatus("suspended"), "1");
    EXPECT_FALSE(g_users[1]._cloudLinked);
    EXPECT_EQ(Posted(WM_CONSOLE_RESET_CLOUD_FAILURES), 1);
    EXPECT_FALSE(Visible(page->Rows().Choice(6)));
    // Offered again, then a touch takes the offer back.
    page->SendMessage(WM_CONSOLE_KEY, kConsoleKeyQuickStandby, 0);
    TouchRow(7);
    // The offer is gone, so the press must do nothing: the count stays at the 1 from the first
    // standby.
    Press(SETTINGS_FIRST_CHOICE + 6);
    EXPECT_EQ(Posted(WM_CONSOLE_RESET_CLOUD_FAILURES), 1);
    // The user list is shared with later tests, so it is left empty.
    g_users.clear();
}

// ---- calibration ----

TEST_F(ServiceSettings, AClimbersMaximumAdcIsStoredAndShown) {
    // The climbing trainer with an induction brake: row set 2.
    Machine(3, 1);
    TouchRow(11);
    ASSERT_TRUE(Visible(page->EntryPad()));
    Enter(L"1500");
    EXPECT_EQ(_systemSettings.GetMaxInclineADC(), 1500);
    EXPECT_EQ(Row(11), L"1500");
}

TEST_F(ServiceSettings, AdcCountsAbove15BitsAreRefused) {
    Machine(0, 2);
    // The largest count in 15 bits is 32767, so 40000 is refused. The old value stays, and the pad
    // stays open with the typed text so that it can be corrected.
    const int before = _systemSettings.GetMinInclineADC();
    TouchRow(3);
    Enter(L"40000");
    EXPECT_EQ(_systemSettings.GetMinInclineADC(), before);
    EXPECT_TRUE(Visible(page->EntryPad()));
    EXPECT_EQ(page->EntryPad().GetText(), L"40000");
    // A pad closed without a text changes nothing and stays closed.
    page->EntryPad().Hide();
    std::wstring none;
    // An empty text after the pad has closed must neither be stored nor be treated as a refused
    // entry, which would leave the pad open.
    page->SendMessage(WM_ENTRY_DONE, 2, (LPARAM)&none);
    EXPECT_FALSE(Visible(page->EntryPad()));
    // RPM rows: the minimum may lie above the maximum.
    TouchRow(5);
    Enter(std::to_wstring(_systemSettings.GetHighSpeedRPM() + 100));
    // Unlike a speed above the model's limit, an RPM entry is not held against its counterpart: a
    // minimum 100 above the maximum is stored as typed.
    EXPECT_EQ(_systemSettings.GetLowSpeedRPM(), _systemSettings.GetHighSpeedRPM() + 100);
}

TEST_F(ServiceSettings, APwmPointSendsAllFiveAndTheRowsShowWhatTheBrakeKeeps) {
    Machine(2, 4);
    TouchRow(5);
    ASSERT_TRUE(Visible(page->EntryPad()));
    EXPECT_EQ(page->EntryPad().GetText(), L"");
    Enter(L"120");
    // Row 5 is the third of the points in rows 3 to 7, so 120 replaces 400 and the other four are
    // sent along unchanged. The points need not rise from one to the next.
    EXPECT_EQ(SimStatus("calibration"), "110,250,120,560,740");
    EXPECT_EQ(Row(5), L"120");
    // A brake that takes nothing: the rows show what it answers, not the text.
    ASSERT_EQ(Sim("fault board silent"), "ok");
    TouchRow(7);
    Enter(L"300");
    EXPECT_EQ(Row(7), L"0");
    // Row 5 showed 120 a moment ago. It falls to 0 as well, because all the points are read back
    // after an entry, not just the one typed.
    EXPECT_EQ(Row(5), L"0");
}

TEST_F(ServiceSettings, SettingsAccessLeavesTheServiceRowsInert) {
    // Opened with the lower access, under which these rows still show but a touch on them opens no
    // pad.
    Machine(0, 2, ACCESS_SETTINGS);
    for (int row : {3, 4, 5, 6}) {
        TouchRow(row);
        EXPECT_FALSE(Visible(page->EntryPad())) << row;
    }
}

TEST_F(ServiceSettings, TheInclineMovesDriveToTheStoredCounts) {
    struct Case {
        int model;
        const char* flag;
    } cases[] = {{2, "0"}, {4, "1"}};
    for (const Case& c : cases) {
        Machine(0, c.model);
        Press(SETTINGS_INCLINE_MAX);
        EXPECT_TRUE(page->Machine().InclineButton(1).IsSelected());
        // The two models drive the incline with different flags, 0 for model 2 and 1 for model 4.
        EXPECT_EQ(SimStatus("incline_flag"), c.flag) << c.model;
        // A full minute, enough for the incline to reach the end of its travel and rest at the
        // stored count.
        Advance(60000, 1000);
        EXPECT_EQ(SimStatus("incline_adc"), std::to_string(_systemSettings.GetMaxInclineADC())) << c.model;
        Press(SETTINGS_INCLINE_MIN);
        // Only two seconds, so that the stop catches the incline on its way down. The count must
        // then hold still for five more.
        Advance(2000, 1000);
        Press(SETTINGS_INCLINE_STOP);
        const std::string stopped = SimStatus("incline_adc");
        Advance(5000, 1000);
        EXPECT_EQ(SimStatus("incline_adc"), stopped) << c.model;
        EXPECT_TRUE(page->Machine().InclineButton(2).IsSelected());
        EXPECT_FALSE(page->Machine().InclineButton(0).IsSelected());
    }
}

// Once the console is asked to end it brings the machine to rest: the
// incline moves command nothing after that, and the stop still stops.
TEST_F(ServiceSettings, AfterAnEndRequestTheInclineMovesStartNothing) {
    Machine(0, 2);
    const std::string before = SimStatus("incline_adc");
    // Sets the end request for this test and clears it in the destructor, so the global is put
    // back however the test body is left.
    struct EndRequested {
        EndRequested() { g_consoleEndRequested = true; }
        ~EndRequested() { g_consoleEndRequested = false; }
    } endRequested;
    for (int id : {SETTINGS_INCLINE_MAX, SETTINGS_INCLINE_MIN}) {
        Press(id);
        Advance(5000, 1000);
        // Both moves are held against the count from before the request, so a small movement in
        // either direction fails.
        EXPECT_EQ(SimStatus("incline_adc"), before) << id;
    }
    Press(SETTINGS_INCLINE_STOP);
    EXPECT_TRUE(page->Machine().InclineButton(2).IsSelected());
}

}  // namespace
}  // namespace settingstest
