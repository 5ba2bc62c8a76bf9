// The level, fitness-test, constant-watts, goal and target heart-rate pages:
// what they show and what a start carries.
#include "SetupTestSupport.h"
#include "device/Corvix.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "screens/workout/setup/LevelScreen.h"
#include "screens/workout/setup/ProgramSetupScreen.h"
#include "screens/workout/setup/SprintTable.h"
#include "screens/workout/setup/TargetHeartRateScreen.h"
#include "screens/workout/setup/TreadmillUserDataScreen.h"
#include "screens/workout/setup/UserDataScreen.h"

#include <cstdio>

namespace setuptest {
namespace {

// The second member is the units setting: 1 shows miles and pounds, 0 kilometres and kilograms.
constexpr Machine kTreadmillMiles{MACHINE_TREADMILL, 1};
constexpr Machine kTreadmillKilometres{MACHINE_TREADMILL, 0};
constexpr Machine kBikeMiles{MACHINE_BIKE, 1};

// ---- the level page ----

class LevelPageTest : public SetupPageTest {
protected:
    // Keeps the page in `page` as well as returning it, so a test can open it and go on through
    // the fixture.
    CLevelScreen* Open(Machine m) { return page = ShowPage<CLevelScreen>(m); }
    // Centre of the i-th cell, counted from 0 and going down by cellStep. It is worked out from
    // the current layout metrics, so the taps follow the layout instead of fixed coordinates.
    POINT CellCentre(int i) const {
        const LevelPageMetrics& l = g_layoutMetrics->menu.levelPage;
        return POINT{l.firstCell.x + l.cell.cx / 2, l.firstCell.y + i * l.cellStep + l.cell.cy / 2};
    }
    CLevelScreen* page = nullptr;
};

// The level comes from the group and the cell: five levels to a group, so group 3 (from 0) and its
// third cell give 3 * 5 + 3 = 18.
TEST_F(LevelPageTest, EliteThirdCellIsLevel18WithItsSprints) {
    Open(kTreadmillMiles);
    Click(MENU_FIRST_PROGRAM + 3);
    Tap(CellCentre(2));
    EXPECT_EQ(page->GetLevel(), 18);
    // Each row is the sprint speed and then the recovery speed. The eight segments share three
    // sprint speeds (1-2, 3-4, 5-8) and one recovery, so a wrong mapping from segment to speed
    // shows up at the pair borders.
    const char* rows[8] = {"1: 10.5 - 6.5 mph", "2: 10.5 - 6.5 mph", "3: 10.7 - 6.5 mph", "4: 10.7 - 6.5 mph",
                           "5: 11.0 - 6.5 mph", "6: 11.0 - 6.5 mph", "7: 11.0 - 6.5 mph", "8: 11.0 - 6.5 mph"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(page->SegmentRow(k).GetText(), plat::FromUtf8(rows[k]));
    Click(MENU_GO);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._programNumber, 7);
    EXPECT_EQ(w._programLevel, 18);
    EXPECT_EQ(w._time, 1200);
}

// The fourth cell of the first group is level 4. Choosing the second group then gives 1 * 5 + 1 =
// 6 and not 9: the cell chosen before is not carried over into the new group.
TEST_F(LevelPageTest, ABikeShowsLevelsAndAGroupStartsAtItsFirstCell) {
    Open(kBikeMiles);
    EXPECT_EQ(page->SegmentRow(0).GetText(), L"1: Level 2 - Level 1");
    Tap(CellCentre(3));
    EXPECT_EQ(page->GetLevel(), 4);
    Click(MENU_FIRST_PROGRAM + 1);
    EXPECT_EQ(page->GetLevel(), 6);
}

TEST_F(LevelPageTest, ADragOntoTheCellsChoosesAndTheInfoPanelOnlyInforms) {
    Open(kTreadmillMiles);
    const POINT start = CellCentre(4);
    // The press lands 400 pixels to the right of the cell and the drag ends on it, so the choice
    // has to come from where the finger goes, not from where it went down.
    Drag(start.x + 400, start.y, start.x, start.y);
    EXPECT_EQ(page->GetSubLevel(), 5);
    const RECT info = g_layoutMetrics->menu.levelPage.infoRect;
    Tap((info.left + info.right) / 2, (info.top + info.bottom) / 2);
    EXPECT_EQ(page->GetSubLevel(), 5);
    EXPECT_TRUE(Visible(g_pageShared._messagePopup));
}

// The page lists what the program runs: the factory "Burst 8" rows are the
// sprint table's.
TEST_F(LevelPageTest, TheFactoryBurstRowsAreThePagesTable) {
    // Compares the program database with the table the page draws from, for each level and both
    // program names. A change to one of the two without the other fails here.
    for (int level = 1; level <= kSprintLevelCount; ++level) {
        const SprintLevel* s = FindSprintLevel(level);
        for (const char* program : {"Burst 8", "Burst8 Vertan"}) {
            for (int k = 1; k <= kSprintSegmentCount; ++k) {
                // Sprints and recoveries alternate in the interval rows, with one row ahead of the
                // first sprint. Segment k therefore has its sprint at offset 2k - 1 and its
                // recovery at 2k: segment 1 reads offsets 1 and 2, segment 8 reads its sprint at
                // 15.
                const std::string where = std::string(
                                              " FROM interval JOIN workout ON workout.id = workout_id WHERE "
                                              "workout_name = '") +
                                          program + "' AND workout_level = " + std::to_string(level) +
                                          " ORDER BY interval.id LIMIT 1 OFFSET ";
                // Segments count from 1 here. The result indexes both sprintMph and sprintLevel,
                // so speed and resistance of a segment come from the same entry.
                const int value = SprintValueOfSegment(k);
                EXPECT_DOUBLE_EQ(std::stod(Query(kProgramsDb, "SELECT speed" + where + std::to_string(2 * k - 1))),
                                 s->sprintMph[value])
                    << program << " level " << level << " segment " << k;
                EXPECT_EQ(std::stoi(Query(kProgramsDb, "SELECT resistance" + where + std::to_string(2 * k - 1))),
                          s->sprintLevel[value]);
                // The row after the last sprint is left out of the comparison; only the recoveries
                // between sprints must match the table.
                if (k < 8) {
                    EXPECT_DOUBLE_EQ(std::stod(Query(kProgramsDb, "SELECT speed" + where + std::to_string(2 * k))),
                                     s->recoveryMph);
                    EXPECT_EQ(std::stoi(Query(kProgramsDb, "SELECT resistance" + where + std::to_string(2 * k))),
                              s->recoveryLevel);
                }
            }
        }
    }
}

// ---- fitness test and constant watts ----

class UserDataTest : public SetupPageTest {};

// 70 kg is about 154.3 lb and is kept as 154, both in the settings the start carries and in the
// user's profile.
TEST_F(UserDataTest, AMetricWeightIsStoredInPoundsAndTheTestLastsByTheModel) {
    UseMachine(kTreadmillKilometres);
    auto* page = MakePage<CTreadmillUserDataScreen>();
    page->Show();
    Pump();
    EXPECT_EQ(page->FieldValue(0), _systemSettings.GetAge());
    page->Field(1)->SetValue(70.0, true);
    Click(MENU_GO);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._weight, 154);
    EXPECT_EQ(g_users[0]._weight, 154.0);
    EXPECT_EQ(w._programNumber, 8);
    EXPECT_EQ(w._time, FitnessTestSeconds(_systemSettings.GetModelMaxIncline()));
    // Inclines are in hundredths, as the model's maximum is. The results are whole minutes (15,
    // 13, 11, 17 and 1) and do not grow in proportion to the incline; an incline of 0 still gives
    // one minute, not an empty test.
    struct {
        int hundredths, seconds;
    } cases[] = {{1500, 900}, {1200, 780}, {1000, 660}, {1800, 1020}, {0, 60}};
    for (auto c : cases) EXPECT_EQ(FitnessTestSeconds(c.hundredths), c.seconds) << c.hundredths;
}

TEST_F(UserDataTest, TheGenderPairFollowsTheUserAndTheTestStartsFemaleWithoutAChoice) {
    UseMachine(kTreadmillMiles);
    // Set in memory after UseMachine, and the page is made with MakePage. ShowPage would load the
    // profile from the database again and lose this value.
    g_users[0]._sex = true;
    auto* page = MakePage<CTreadmillUserDataScreen>();
    page->Show();
    Pump();
    EXPECT_FALSE(Toggle(MENU_FIRST_CHOICE)->IsSelected());
    EXPECT_TRUE(Toggle(MENU_FIRST_CHOICE + 1)->IsSelected());
    Click(MENU_FIRST_CHOICE);
    Click(MENU_GO);
    EXPECT_EQ(Begun()._sex, 0);
    Toggle(MENU_FIRST_CHOICE)->SetSelected(false);  // neither lit
    // A second start right after the first is ignored, so the clock has to pass the repeat time
    // before the next press can count.
    Advance(kRepeatStartMs);
    Click(MENU_GO);
    EXPECT_EQ(Begun()._sex, 1);
}

// A weight typed on the page is stored as the page shows it: shown again,
// on this page or after the console loads the profile, it reads as typed.
TEST_F(UserDataTest, ATypedWeightReadsAsTypedWhenShownAgain) {
    // Pounds are rounded to the nearest whole number: 102 kg is 224.9 lb and is stored as 225, 45
    // kg is 99.2 lb and is stored as 99. Cutting off the fraction would store 224 for the first.
    struct {
        Machine machine;
        double typed;
        const char* pounds;  // stored
    } cases[] = {{kTreadmillKilometres, 102, "225.0"},
                 {kTreadmillKilometres, 70, "154.0"},
                 {kTreadmillKilometres, 45, "99.0"},
                 {kTreadmillMiles, 224, "224.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed) + (c.machine.units == 1 ? " lb" : " kg"));
        auto* page = ShowPage<CTreadmillUserDataScreen>(c.machine);
        page->Field(1)->SetValue(c.typed, true);
        // The shown text is compared, not the value: 99 lb is 44.9 kg when converted back, and
        // only its rounded display matches the 45 that was typed.
        const std::wstring typed = page->Field(1)->GetShownText();
        Advance(kRepeatStartMs);
        Click(MENU_GO);
        EXPECT_EQ(Query(kUserDb, "SELECT weight FROM users WHERE id = 0"), c.pounds);
        page = ShowPage<CTreadmillUserDataScreen>(c.machine);  // the profile loaded from the database again
        EXPECT_EQ(page->Field(1)->GetShownText(), typed);
    }
}

// A stored sex byte other than 0 or 1 reads as male, as the profile reads it:
// the page lights Male and the test starts as male. Showing the page leaves
// the byte as it is.
TEST_F(UserDataTest, ASexByteOtherThanZeroOrOneReadsAsMale) {
    for (int byte : {2, 255}) {
        SCOPED_TRACE(byte);
        // Written straight to the database, and before ShowPage, which loads the profile from
        // there. 255 is the largest value a byte can hold.
        settingstest::RunSql(Db(kUserDb), "UPDATE users SET sex = " + std::to_string(byte) + " WHERE id = 0;");
        ShowPage<CTreadmillUserDataScreen>(kTreadmillMiles);
        EXPECT_TRUE(Toggle(MENU_FIRST_CHOICE)->IsSelected());
        EXPECT_FALSE(Toggle(MENU_FIRST_CHOICE + 1)->IsSelected());
        EXPECT_EQ(Query(kUserDb, "SELECT sex FROM users WHERE id = 0"), std::to_string(byte));
        Advance(kRepeatStartMs);
        Click(MENU_GO);
        EXPECT_EQ(Begun()._sex, 0);
    }
}

struct WattsCase {
    int machine;
    double start;
};
class ConstantWattsTest : public SetupPageTest, public ::testing::WithParamInterface<WattsCase> {};

// Field 0 is the time in minutes, so 20 starts 1200 seconds. The 20 expected as program number is
// the program's own and has nothing to do with the time entered. The watts are left at the
// machine's starting value.
TEST_P(ConstantWattsTest, WattsStartByMachineAndStepByFive) {
    auto* page = ShowPage<CUserDataScreen>(Machine{GetParam().machine, 1});
    EXPECT_EQ(page->FieldValue(1), GetParam().start);
    EXPECT_EQ(page->Field(1)->GetStep(), 5);
    page->Field(0)->SetValue(20, true);
    Click(MENU_GO);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._programNumber, 20);
    EXPECT_EQ(w._targetWatts, (int)GetParam().start);
    EXPECT_EQ(w._time, 1200);
}
INSTANTIATE_TEST_SUITE_P(Machines, ConstantWattsTest,
                         ::testing::Values(WattsCase{MACHINE_BIKE, 100}, WattsCase{MACHINE_ELLIPTICAL, 125}),
                         [](const auto& info) { return info.param.machine == MACHINE_BIKE ? "Bike" : "Elliptical"; });

// ---- refused entries ----

class RefusedEntryTest : public SetupPageTest {
protected:
    // The popup is shared between pages, and a failed ASSERT leaves the test before its own Hide.
    // Hiding it here keeps it from staying up for the next test.
    ~RefusedEntryTest() override {
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    }
    // Keys of a field's key face: digits, '.' and 'E' (Enter).
    void Type(CNumericKeypad* field, const char* keys) {
        // The key face numbers its digits from 0 for '1' to 8 for '9', with '0' at 10, so '5' is
        // sent as 4. A character outside digits, '.' and 'E' would give a meaningless key number.
        for (const char* c = keys; *c; ++c)
            field->SendMessage(WM_BUTTON_CLICK, 0,
                               *c == '.'   ? KEYPAD_POINT
                               : *c == 'E' ? KEYPAD_ENTER
                               : *c == '0' ? 10
                                           : *c - '1');
        Pump();
    }
};

// A typed value the field does not take is not dropped in silence: the page
// beeps and its notice box, under the field's title, says what it takes.
TEST_F(RefusedEntryTest, ThePageBeepsAndSaysWhatTheFieldTakes) {
    auto* page = ShowPage<CUserDataScreen>(kBikeMiles);
    CNumericKeypad* time = page->Field(0);
    // A refused entry must leave the field at this value, whatever was typed before Enter.
    const double before = time->GetValue();
    const struct {
        const char* keys;
        std::wstring said;
    } cases[] = {
        {"999E", L"Enter a value from " + std::to_wstring((int)time->GetMinimum()) + L" to " +
                     std::to_wstring((int)time->GetMaximum()) + L"."},
        {"4E", L"Enter a value from " + std::to_wstring((int)time->GetMinimum()) + L" to " +
                   std::to_wstring((int)time->GetMaximum()) + L"."},
        {"5.5E", L"Enter a whole number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Beeps are counted from here, so each case must produce exactly one of its own.
        ClearLog();
        Type(time, c.keys);
        EXPECT_DOUBLE_EQ(time->GetValue(), before);
        EXPECT_EQ(Count(WM_KEY_BEEP), 1);
        // Stops the test if the box is not up, because its title and body are read next.
        ASSERT_TRUE(Visible(g_pageShared._messagePopup));
        EXPECT_EQ(g_pageShared._messagePopup->GetTitle().GetText(), time->GetTitle()->GetText());
        EXPECT_EQ(g_pageShared._messagePopup->GetBody().GetText(), c.said);
        // Taken down between cases; otherwise a box left from the last one would pass for the next
        // one's.
        g_pageShared._messagePopup->Hide();
    }
    // The counterpart: an accepted value changes the field with neither beep nor box.
    ClearLog();
    Type(time, "30E");
    EXPECT_DOUBLE_EQ(time->GetValue(), 30);
    EXPECT_EQ(Count(WM_KEY_BEEP), 0);
    EXPECT_FALSE(Visible(g_pageShared._messagePopup));
}

// ---- goals ----

struct EstimateCase {
    Machine machine;
    // Counted from 10 for the page's first program button, so 11 is the second.
    int button;
    double speed;
    int seconds;
    const wchar_t* text;
};
class GoalEstimateTest : public SetupPageTest, public ::testing::WithParamInterface<EstimateCase> {};

// The numbers fit 5 km on button 10 and 10 km on button 11. In miles, 5 km is 3.107 miles, and at
// 3.0 mph that takes 3728 seconds, shown as 62 whole minutes. At 12 km/h, 10 km takes 3000
// seconds, shown as 50.
TEST_P(GoalEstimateTest, RacesTakeTheirDistanceAtTheSpeed) {
    const EstimateCase& c = GetParam();
    auto* page = ShowPage<CProgramSetupScreen>(c.machine);
    Click(MENU_FIRST_PROGRAM + (c.button - 10));
    page->Field(1)->SetValue(c.speed, true);
    // Reports the change to the page with the field as sender, so the estimate and its text are
    // worked out for the new speed before they are read.
    page->SendMessage(WM_VALUE_CHANGED, (WPARAM)page->Field(1), 0);
    Pump();
    EXPECT_EQ(page->GetEstimate(), c.seconds);
    EXPECT_EQ(page->ValueText().GetText(), c.text);
    Click(MENU_GO);
    // The start carries the estimate in seconds, not the rounded minutes on display.
    EXPECT_EQ(Begun()._time, c.seconds);
}
INSTANTIATE_TEST_SUITE_P(Speeds, GoalEstimateTest,
                         ::testing::Values(EstimateCase{kTreadmillMiles, 10, 3.0, 3728, L"62"},
                                           EstimateCase{kTreadmillKilometres, 11, 10.0, 3600, L"60"},
                                           EstimateCase{kTreadmillKilometres, 11, 12.0, 3000, L"50"}),
                         [](const auto& info) { return "Seconds" + std::to_string(info.param.seconds); });

// A machine interface whose estimates a test sets.
class FixedMachine : public IMachineInterface {
public:
    // No real machine stands behind it: both estimates ignore their arguments and return the
    // members, which start at 0, as for a machine that gives no speed.
    FixedMachine() : IMachineInterface(nullptr) {}
    double mph = 0.0, watts = 0.0;
    double EstimateMPH(int, int) override { return mph; }
    double EstimateWatts(int, double) override { return watts; }
};

class GoalPageTest : public SetupPageTest {
protected:
    // A test may point the global at a machine on its own stack, so it is cleared before anything
    // later can call through it.
    ~GoalPageTest() override { g_machineInterface = nullptr; }
};

TEST_F(GoalPageTest, CaloriesWalkUpToFourMilesAnHourAndRunAbove) {
    auto* page = ShowPage<CProgramSetupScreen>(kTreadmillMiles);
    Click(MENU_FIRST_PROGRAM + 2);
    page->Field(0)->SetValue(300, true);
    page->Field(1)->SetValue(0, true);
    page->Field(3)->SetValue(150, true);
    const double kg = 150 * 0.453593;
    struct {
        double mph;
        double vo2;
    } cases[] = {{4.0, 4.0 * 2.68 + 3.5}, {4.1, 4.1 * 5.36 + 3.5}};
    for (auto c : cases) {
        page->Field(2)->SetValue(c.mph, true);
        EXPECT_EQ(page->EstimateSeconds(), (int)(300 / (c.vo2 * kg * 0.005 * (1.0 / 60.0)))) << c.mph;
    }
}

TEST_F(GoalPageTest, WithoutASpeedTheEstimateIsOpen) {
    FixedMachine machine;
    // Set before the page is shown, so the page has the fixed estimates from the start.
    g_machineInterface = &machine;
    auto* page = ShowPage<CProgramSetupScreen>(Machine{MACHINE_ELLIPTICAL, 0});
    Click(MENU_FIRST_PROGRAM + 3);
    EXPECT_EQ(page->GetValueCount(), 3);
    page->SendMessage(WM_VALUE_CHANGED, 0, 0);
    Pump();
    EXPECT_EQ(page->ValueText().GetText(), L"--");
    Click(MENU_GO);
    // An open estimate does not block the start; it goes out with a time of 0.
    EXPECT_EQ(Begun()._time, 0);

    // The calorie goal takes the machine's estimate as miles an hour in
    // either unit.
    machine.mph = 5.0;
    Click(MENU_FIRST_PROGRAM + 2);
    page->Field(2)->SetValue(80.0, true);
    // With the goal left at 100 calories, 5.0 mph gives 30.3 ml per kg and minute; at 80 kg that
    // is 0.202 calories a second, so 495 seconds. Taking the 5.0 as km/h would fall under the
    // walking factor and give a much longer time.
    EXPECT_EQ(page->EstimateSeconds(), (int)(100 / ((5.0 * 5.36 + 3.5) * 80.0 * 0.005 * (1.0 / 60.0))));
}

// No program is chosen first, so this runs on the goal the page opens with, where Field(2) is the
// weight. 80 kg is about 176.4 lb and is stored as 176.
TEST_F(GoalPageTest, AMetricWeightIsStoredInPoundsAtStart) {
    auto* page = ShowPage<CProgramSetupScreen>(kTreadmillKilometres);
    page->Field(2)->SetValue(80.0, true);
    Click(MENU_GO);
    EXPECT_EQ(Begun()._weight, 176);
    EXPECT_EQ(g_users[0]._weight, 176.0);
    EXPECT_EQ(Query(kUserDb, "SELECT weight FROM users WHERE id = 0"), "176.0");  // whole pounds, 80 kg shown again
}

TEST_F(GoalPageTest, AClimbersDistanceGoalEndsWithAFineIncline) {
    auto* page = ShowPage<CProgramSetupScreen>(Machine{MACHINE_VERTAN, 1});
    Click(MENU_FIRST_PROGRAM + 3);
    // Field(3) is used right after, so the test stops here if the fourth value is absent.
    ASSERT_EQ(page->GetValueCount(), 4);
    EXPECT_EQ(page->Field(3)->GetStep(), 5);
    page->Field(3)->SetValue(15, true);
    Click(MENU_GO);
    EXPECT_EQ(Begun()._startIncline, 15);
    EXPECT_EQ(Begun()._programNumber, 10);
}

// ---- target heart rate ----

struct HeartCase {
    // Says how `field` is read: as beats a minute when true, as a percentage of the maximum heart
    // rate when false.
    bool beats;
    double field, age;
    int target;
    int zone;
};
class HeartRateTargetTest : public ::testing::TestWithParam<HeartCase> {};

// The cases fit a maximum of 220 minus the age. 85 % at age 30 is 161.5, cut to 161. 130 beats at
// age 100 is over the maximum of 120: the target stays 130, and the percentage above 100 gets a
// zone image of its own.
TEST_P(HeartRateTargetTest, TargetAndZone) {
    const HeartCase& c = GetParam();
    const HeartRateTarget t = ComputeHeartRateTarget(c.beats, c.field, c.age);
    EXPECT_EQ(t.beats, c.target);
    EXPECT_EQ(HeartRateZoneImage(t.percent), c.zone);
}
INSTANTIATE_TEST_SUITE_P(Cases, HeartRateTargetTest,
                         ::testing::Values(HeartCase{false, 85, 30, 161, 600}, HeartCase{true, 150, 40, 150, 600},
                                           HeartCase{true, 130, 100, 130, 604}, HeartCase{false, 50, 30, 95, 603}),
                         [](const auto& info) {
                             // The casts to int keep a decimal point out of the name, since a test
                             // name may hold only letters, digits and underscores. The first case
                             // becomes Percent85Age30.
                             return std::string(info.param.beats ? "Beats" : "Percent") +
                                    std::to_string((int)info.param.field) + "Age" + std::to_string((int)info.param.age);
                         });

class HeartRatePageTest : public SetupPageTest {};

TEST_F(HeartRatePageTest, PercentProgramAtAge30Starts161) {
    auto* page = ShowPage<CTargetHeartRateScreen>(kTreadmillMiles);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Visible(Button(MENU_FIRST_PROGRAM + i)));
    page->Field(1)->SetValue(30, true);
    // The program is chosen before Field(2) is set, because that field means a percentage in this
    // program and beats in the first one.
    Click(MENU_FIRST_PROGRAM + 1);
    page->Field(2)->SetValue(85, true);
    page->SendMessage(WM_VALUE_CHANGED, 0, 0);
    Pump();
    EXPECT_EQ(page->GetShownTarget(), 161);
    EXPECT_EQ(page->GetZoneImage(), 600);
    Click(MENU_GO);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._targetHR, 161);
    EXPECT_EQ(w._targetHRPercent, 85);
    EXPECT_EQ(w._programNumber, 16);
}

// Without a choice the page starts its first program, number 15, whose Field(2) is in beats. At
// age 40 the maximum is 180, so 150 beats are 83.3 %, carried as 83.
TEST_F(HeartRatePageTest, ABikeOffersTwoProgramsAndBeatsGiveTheirPercentage) {
    auto* page = ShowPage<CTargetHeartRateScreen>(kBikeMiles);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Visible(Button(MENU_FIRST_PROGRAM + i)), i < 2) << i;
    page->Field(1)->SetValue(40, true);
    page->Field(2)->SetValue(150, true);
    Click(MENU_GO);
    EXPECT_EQ(Begun()._programNumber, 15);
    EXPECT_EQ(Begun()._targetHRPercent, 83);
}

TEST_F(HeartRatePageTest, TheTargetsTitleZoomsAndTheAgesExplains) {
    auto* page = ShowPage<CTargetHeartRateScreen>(kTreadmillMiles);
    RECT title{10, 5, 60, 25};
    // The message carries the field and the address of its title's rectangle. The field decides
    // the answer: the age opens the message box, the target the zoom popup.
    page->SendMessage(WM_VALUE_INFO, (WPARAM)page->Field(1), (LPARAM)&title);
    Pump();
    EXPECT_TRUE(Visible(g_pageShared._messagePopup));
    EXPECT_FALSE(g_menuShared._zoomPopup->IsShown());
    // The message box is closed first, so the second request is answered from a page with no popup
    // up.
    g_pageShared._messagePopup->Hide();
    page->SendMessage(WM_VALUE_INFO, (WPARAM)page->Field(2), (LPARAM)&title);
    Pump();
    EXPECT_TRUE(g_menuShared._zoomPopup->IsShown());
    EXPECT_GT(Count(WM_CONSOLE_ACTIVITY), 0);
}

}  // namespace
}  // namespace setuptest
