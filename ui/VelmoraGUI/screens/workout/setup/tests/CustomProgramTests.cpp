// The stage bar and the classic-programs page with its custom-program
// editor: what it stores, what it shows and what a start carries.
#include "SetupTestSupport.h"
#include "screens/workout/setup/CustomProgramScreen.h"
#include "screens/workout/setup/SetupMessages.h"

namespace setuptest {
namespace {

constexpr Machine kTreadmillMiles{MACHINE_TREADMILL, 1};
constexpr Machine kTreadmillKilometres{MACHINE_TREADMILL, 0};
constexpr int kCustom1 = 13, kCustom2 = 14, kManual = 10;

// ---- the stage bar on its own, the test window its parent ----

class StageBarTest : public SetupPageTest {
protected:
    // The bar takes the chart's place from the layout for the given screen size, and the test
    // window is its parent, so the messages it posts land in that window's log.
    explicit StageBarTest(int width = kDefaultWidth, int height = kDefaultHeight) : SetupPageTest(width, height) {
        const RECT& r = g_layoutMetrics->menu.customProgram.chartRect;
        bar.Create(Main(), r.left, r.top, r.right, r.bottom);
    }
    // Takes a stage button's index from 0 or one of the STAGE_BAR codes, as the bar's own buttons
    // send them.
    void Press(int index) {
        bar.SendMessage(WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    // The stage messages the bar posted, in order, as (message, wParam, lParam).
    std::vector<std::array<long, 3>> Posted() const {
        std::vector<std::array<long, 3>> out;
        for (const guitest::Dispatched& d : Log())
            if (d.hwnd == MainHwnd() && d.message >= WM_STAGE_SELECTED && d.message <= WM_STAGE_REMOVED)
                out.push_back({(long)d.message, (long)(int)d.wParam, (long)d.lParam});
        return out;
    }
    int ShownStages() {
        int n = 0;
        for (int i = 0; i < kStageButtonCount; ++i) n += Visible(&bar.StageButton(i));
        return n;
    }

    CStageBar bar;
};

TEST_F(StageBarTest, CountsStopAtTheScreensMaximumAndAtOneStage) {
    bar.SetStageCount(12);
    Pump();
    EXPECT_EQ(ShownStages(), 10);
    // Clears what the set-up posted, so that the empty log below speaks for the refused press
    // alone.
    ClearLog();
    Press(STAGE_BAR_ADD);
    EXPECT_EQ(bar.GetStageCount(), 10);
    EXPECT_TRUE(Posted().empty());

    // The log is not cleared again, so the last check also shows that setting the count from code
    // posts no stage message.
    bar.SetStageCount(1);
    Press(STAGE_BAR_REMOVE);
    EXPECT_EQ(bar.GetStageCount(), 1);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StageBarTest, AddAndRemoveReportTheListChangeBeforeTheSelection) {
    bar.SetStageCount(5);
    bar.SelectStage(4, 0);
    Pump();
    ClearLog();
    Press(STAGE_BAR_REMOVE);  // the last stage, selected: the new last is chosen
    using V = std::vector<std::array<long, 3>>;
    // The page has to shorten its list before it loads the selection, hence the order. Here the
    // first message carries 4, the index of the stage that went, and the selection moves to 3.
    EXPECT_EQ(Posted(), (V{{WM_STAGE_REMOVED, 4, 0}, {WM_STAGE_SELECTED, 3, 1}}));
    EXPECT_EQ(bar.GetSelection(), 3);
    EXPECT_TRUE(bar.StageButton(3).IsSelected());

    ClearLog();
    Press(STAGE_BAR_WARM_UP);
    Press(STAGE_BAR_REMOVE);  // with the warm-up chosen: the new last stage is named, W stays
    // The warm-up's selection is -1. Four stages become three, so the new last one has index 2.
    EXPECT_EQ(Posted(), (V{{WM_STAGE_SELECTED, -1, 1}, {WM_STAGE_REMOVED, 2, 0}, {WM_STAGE_SELECTED, -1, 1}}));
    EXPECT_TRUE(bar.WarmUpButton().IsSelected());

    ClearLog();
    Press(1);
    Press(STAGE_BAR_ADD);
    // Adding leaves stage button 1 selected and names it again after the list has grown; the count
    // goes from three back to four.
    EXPECT_EQ(Posted(), (V{{WM_STAGE_SELECTED, 1, 1}, {WM_STAGE_ADDED, 0, 0}, {WM_STAGE_SELECTED, 1, 1}}));
    EXPECT_EQ(ShownStages(), 4);
}

class TenInchStageBarTest : public StageBarTest {
protected:
    // The 10-inch screen's size, for which the layout allows fewer stages than the default size.
    TenInchStageBarTest() : StageBarTest(1024, 600) {}
};

TEST_F(TenInchStageBarTest, ShowsAtMostEightStages) {
    bar.SetStageCount(12);
    Pump();
    EXPECT_EQ(bar.GetMaximum(), 8);
    EXPECT_EQ(ShownStages(), 8);
}

// ---- the page ----

class CustomProgramTest : public SetupPageTest {
protected:
    // Also keeps the page for the helpers below, so a test must call Open before Stage or Set.
    CCustomProgramScreen* Open(Machine m = kTreadmillMiles) { return page = ShowPage<CCustomProgramScreen>(m); }
    // Stage buttons leave out the warm-up, so button n edits interval n + 1 in the database:
    // Stage(1) edits interval 2.
    void Stage(int index) {
        page->GetStageBar().SendMessage(WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    // Changes only the field. The figure reaches the database when the page leaves the stage,
    // which is why the tests go on to click, start or hide.
    void Set(int field, double value) { page->Field(field)->SetValue(value, true); }

    CCustomProgramScreen* page = nullptr;
};

// The level in the database is the slot plus one: slot 0 edits level 1 and slot 2 level 3.
struct SlotCase {
    int slot;
    int level;
};
class CustomLevelTest : public CustomProgramTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(CustomLevelTest, EachUserEditsTheLevelOfItsSlot) {
    SetCurrentUserSlot(GetParam().slot);
    Open();
    Click(kCustom1);
    Stage(1);
    Set(1, 6.0);  // stage 2 at 6.0 mph
    // Changing to Manual leaves the custom program, and that makes the page store the stage.
    Click(kManual);
    EXPECT_EQ(CustomInterval("Custom 1", GetParam().level, 2, "speed"), "6.0");
    // Looks at the other user's level, 3 for 1 and 1 for 3, to show that the edit did not spill
    // over.
    EXPECT_NE(CustomInterval("Custom 1", GetParam().level == 1 ? 3 : 1, 2, "speed"), "6.0");
}
INSTANTIATE_TEST_SUITE_P(Slots, CustomLevelTest, ::testing::Values(SlotCase{0, 1}, SlotCase{2, 3}),
                         [](const auto& info) { return "Slot" + std::to_string(info.param.slot); });

TEST_F(CustomProgramTest, ChoosingAnotherCustomProgramStoresTheShownStageFirst) {
    Open();
    Click(kCustom1);
    Stage(2);
    Set(0, 4.5);
    // The field counts minutes and the database seconds, so 2.5 becomes 150.
    Set(2, 2.5);  // minutes
    Click(kCustom2);
    EXPECT_EQ(CustomInterval("Custom 1", 1, 3, "incline"), "4.5");
    EXPECT_EQ(CustomInterval("Custom 1", 1, 3, "change_time"), "150");
    EXPECT_EQ(page->GetCustomIndex(), 1);
    // A custom program opens on its first stage, which is entry 1 after the warm-up.
    EXPECT_EQ(page->GetEditIndex(), 1);
    EXPECT_DOUBLE_EQ(page->FieldValue(1), page->GetCustomProgram(1).Level(1)[1].speed);
}

TEST_F(CustomProgramTest, TheCoolDownIsShownLockedAndNeverStored) {
    Open();
    Click(kCustom1);
    Stage(STAGE_BAR_COOL_DOWN);
    EXPECT_TRUE(page->Field(0)->GetFlag());
    // One string of the speeds and times in the table, so a cool-down stored under any program or
    // level would change it.
    const std::string before = Query(kCustomDb, "SELECT group_concat(speed || '/' || change_time) FROM interval");
    Click(MENU_GO);
    EXPECT_EQ(Query(kCustomDb, "SELECT group_concat(speed || '/' || change_time) FROM interval"), before);
    const WorkoutSettings w = Begun();
    // Custom 1 starts as program 3, with the guest's level 1.
    EXPECT_EQ(w._programNumber, 3);
    EXPECT_EQ(w._programLevel, 1);
    EXPECT_EQ(w._time, 0);
}

// The last stage's speed is in mph in each case, as the lists hold it; shown is in the machine's
// own units.
struct CoolDownCase {
    Machine machine;
    double lastMph;
    double shown;
};
class CoolDownSpeedTest : public CustomProgramTest, public ::testing::WithParamInterface<CoolDownCase> {};

TEST_P(CoolDownSpeedTest, TheLastStageSlowedToAWalk) {
    Open(GetParam().machine);
    Click(kCustom1);
    auto& list = page->GetCustomProgram(0).Level(1);
    // Changed in the page's own list, and before the cool-down is chosen, because the shown speed
    // is worked out from the last stage at that moment.
    list.back().speed = GetParam().lastMph;
    Stage(STAGE_BAR_COOL_DOWN);
    EXPECT_NEAR(page->FieldValue(1), GetParam().shown, 1e-9);
    // The setting is in seconds and the field in minutes.
    EXPECT_EQ(page->FieldValue(2), _systemSettings.GetCoolDownTime() / 60.0);
}
// The cool-down is capped at 4 mph: 10 mph becomes 4.0, or 4 * 1.609344 = 6.437376 km/h. A last
// stage at 0.5 mph is already slower and keeps its speed.
INSTANTIATE_TEST_SUITE_P(Speeds, CoolDownSpeedTest,
                         ::testing::Values(CoolDownCase{kTreadmillMiles, 10.0, 4.0},
                                           CoolDownCase{kTreadmillKilometres, 10.0, 6.437376},
                                           CoolDownCase{kTreadmillMiles, 0.5, 0.5}),
                         [](const auto& info) {
                             return std::string(info.param.machine.units == 1 ? "Mph" : "Kph") +
                                    std::to_string((int)(info.param.lastMph * 10));
                         });

// editKept tells whether the incline typed before the removal is still in the database afterwards;
// it goes if its stage was the last.
struct RemoveCase {
    int selected;  // stage button, 0-based
    int selectedAfter;
    bool editKept;
};
class RemoveStageTest : public CustomProgramTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveStageTest, RemovingTakesTheLastStage) {
    Open();
    Click(kCustom1);  // the factory Custom 1: a warm-up and four stages
    Stage(STAGE_BAR_ADD);
    // Five stages and the warm-up make six rows.
    ASSERT_EQ(CustomCount("Custom 1", 1), 6);
    Stage(GetParam().selected);
    Set(0, 7.5);
    Stage(STAGE_BAR_REMOVE);
    EXPECT_EQ(CustomCount("Custom 1", 1), 5);
    EXPECT_EQ(page->GetStageBar().GetSelection(), GetParam().selectedAfter);
    EXPECT_EQ(page->GetEditIndex(), GetParam().selectedAfter + 1);
    // With button 1 selected, stage 2 keeps its 7.5. With button 4 the edited stage is itself the
    // last, so its row goes and the selection falls back to button 3, entry 4.
    EXPECT_EQ(CustomInterval("Custom 1", 1, GetParam().selected + 1, "incline") == "7.5", GetParam().editKept);
}
INSTANTIATE_TEST_SUITE_P(Selections, RemoveStageTest,
                         ::testing::Values(RemoveCase{1, 1, true}, RemoveCase{4, 3, false}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.selected + 1) + "Of5"; });

TEST_F(CustomProgramTest, AnAddedStageCopiesTheLast) {
    Open();
    Click(kCustom1);
    Stage(STAGE_BAR_ADD);
    const auto& list = page->GetCustomProgram(0).Level(1);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[5].speed, list[4].speed);
    EXPECT_EQ(list[5].change_time, list[4].change_time);
    // The added stage is not selected; the first one stays on show.
    EXPECT_EQ(page->GetStageBar().GetSelection(), 0);
}

TEST_F(CustomProgramTest, KeysAndLeavingStoreTheShownStage) {
    Open();
    Click(kCustom1);
    Stage(1);
    Set(1, 6.0);
    // The console's Go key reaches the page without a click on the Go button, and must store the
    // shown stage as well.
    ConsoleKey(page, kConsoleKeyGo);
    EXPECT_EQ(CustomInterval("Custom 1", 1, 2, "speed"), "6.0");
    EXPECT_EQ(Begun()._programNumber, 3);

    Stage(2);
    Set(1, 5.5);
    page->Hide();  // the idle return home, or the back key's page change
    EXPECT_EQ(CustomInterval("Custom 1", 1, 3, "speed"), "5.5");

    // Opened again, the stored stage shows.
    page->Show();
    Pump();
    Click(kCustom1);
    Stage(1);
    EXPECT_DOUBLE_EQ(page->FieldValue(1), 6.0);

    // Shown again without being left (a category tab of its own).
    Set(1, 4.5);
    // No Hide comes first, so Show itself has to store the stage before it sets the page up again.
    page->Show();
    EXPECT_EQ(CustomInterval("Custom 1", 1, 2, "speed"), "4.5");
}

// The page is left on user 2's stage 3; user 3 then opens it: user 3's list
// keeps its figures. Shown again without being left, after a change of user
// and units, the stage goes to the list and in the unit it was shown for.
TEST_F(CustomProgramTest, AStageIsWrittenOnlyForTheUserAndUnitsItWasShownFor) {
    SetCurrentUserSlot(1);
    Open(kTreadmillMiles);
    Click(kCustom1);
    Stage(2);
    Set(0, 9.5);
    Set(1, 7.7);
    page->Hide();
    // Slot 1 is level 2, and Stage(2) is interval 3.
    EXPECT_EQ(CustomInterval("Custom 1", 2, 3, "speed"), "7.7");

    // User 3's figures as they stand before the change of user, to compare with after the page
    // opens.
    const std::string before =
        CustomInterval("Custom 1", 3, 3, "speed") + "/" + CustomInterval("Custom 1", 3, 3, "incline");
    SetCurrentUserSlot(2);
    _systemSettings.SetUnits(Units::Metric);
    page->Show();
    Pump();
    EXPECT_EQ(CustomInterval("Custom 1", 3, 3, "speed") + "/" + CustomInterval("Custom 1", 3, 3, "incline"), before);
    EXPECT_EQ(CustomInterval("Custom 1", 2, 3, "speed"), "7.7");

    // Kilometres: user 3's stage 2 at 10 km/h, then user 2 and miles come
    // in while the page stays on show.
    Click(kCustom1);
    Stage(1);
    Set(1, 10.0);
    SetCurrentUserSlot(1);
    _systemSettings.SetUnits(Units::Imperial);
    page->Show();
    // The 10.0 was typed as km/h, so it is stored as 10 / 1.609344 = 6.21371 mph in user 3's list,
    // although miles and user 2 are already set when Show writes it.
    EXPECT_EQ(CustomInterval("Custom 1", 3, 2, "speed"), "6.21371");
    EXPECT_NE(CustomInterval("Custom 1", 2, 2, "speed"), "10.0");
}

TEST_F(CustomProgramTest, AUserListWithoutStagesIsCompletedBeforeItIsShown) {
    settingstest::RunSql(Db(kCustomDb), "DELETE FROM interval WHERE workout_level = 4");
    // Custom 2 is emptied for the guest, level 1, as well as for user 3, so there is no guest list
    // to copy from.
    settingstest::RunSql(Db(kCustomDb),
                         "DELETE FROM interval WHERE workout_level IN (1, 3) AND workout_id = "
                         "(SELECT id FROM workout WHERE workout_name = 'Custom 2')");
    SetCurrentUserSlot(3);
    Open();
    Click(kCustom1);  // from the guest's list
    // The warm-up and one stage, copied from the guest; the bar counts only the stage.
    EXPECT_EQ(CustomCount("Custom 1", 4), 2);
    EXPECT_EQ(CustomInterval("Custom 1", 4, 1, "speed"), CustomInterval("Custom 1", 1, 1, "speed"));
    EXPECT_EQ(page->GetStageBar().GetStageCount(), 1);

    SetCurrentUserSlot(2);
    Click(kCustom2);  // the guest has none either: a fixed warm-up and stage
    EXPECT_EQ(CustomCount("Custom 2", 3), 2);
    // With no guest list to copy, the warm-up gets a fixed 300 seconds.
    EXPECT_EQ(CustomInterval("Custom 2", 3, 1, "change_time"), "300");
    Stage(STAGE_BAR_REMOVE);
    // The only stage cannot be removed, so both rows stay.
    EXPECT_EQ(CustomCount("Custom 2", 3), 2);
}

TEST_F(CustomProgramTest, WithoutTheDatabaseTheEditorGoesOnAndSaysWhatWasNotWritten) {
    // Removed before the page opens, so that the page finds no database from the start.
    std::remove(Db(kCustomDb).c_str());
    Open();
    settingstest::DebugCapture debug;
    Click(kCustom1);  // an empty list: filled in memory
    Stage(0);
    Set(1, 4.0);
    Stage(STAGE_BAR_ADD);
    Click(MENU_GO);
    EXPECT_TRUE(debug.Has(L"not written"));
    // The warm-up and stage filled in memory, and the one added. The edit to stage 1 is in entry
    // 1, though nothing could be written.
    EXPECT_EQ(page->GetCustomProgram(0).Level(1).size(), 3u);
    EXPECT_DOUBLE_EQ(page->GetCustomProgram(0).Level(1)[1].speed, 4.0);
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 1);
}

TEST_F(CustomProgramTest, ClubModeOffersThreePrograms) {
    _systemSettings.SetIsInClub(true);
    Open();
    // The info buttons follow their programs, so both runs of seven are checked together; only the
    // first three of each may show.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Visible(Button(MENU_FIRST_PROGRAM + i)), i < 3) << i;
        EXPECT_EQ(Visible(Button(MENU_FIRST_INFO + i)), i < 3) << i;
    }
}

TEST_F(CustomProgramTest, ManualStartsWithItsFieldsAndTheUsersWeight) {
    Open(kTreadmillKilometres);
    // Manual's fields in order: weight, incline, speed and minutes, here 70 kg, 2.5 percent, 5.0
    // km/h and 25 minutes, which start as 1500 seconds.
    Set(0, 70.0);
    Set(1, 2.5);
    Set(2, 5.0);
    Set(3, 25);
    Click(MENU_GO);
    Click(MENU_GO);  // a second Go at once starts nothing more
    ASSERT_EQ(Count(WM_WORKOUT_BEGIN), 1);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._programNumber, 0);
    EXPECT_DOUBLE_EQ(w._startIncline, 2.5);
    EXPECT_DOUBLE_EQ(w._startSpeed, 5.0);
    EXPECT_EQ(w._time, 1500);
    // 70 kg is 154.3 lb, kept as whole pounds; 154 lb is 69.9 kg, which rounds to 70 again.
    EXPECT_EQ(w._weight, 154);
    EXPECT_EQ(g_users[0]._weight, 154.0);
    EXPECT_EQ(Query(kUserDb, "SELECT weight FROM users WHERE id = 0"), "154.0");  // whole pounds, 70 kg shown again
}

TEST_F(CustomProgramTest, SavedWorkoutsAsksTheMainWindowForTheUserPage) {
    Open();
    Click(16);
    EXPECT_EQ(Count(WM_CONSOLE_SHOW_RESULT), 1);
}

}  // namespace
}  // namespace setuptest

namespace setuptest {
namespace {

// Every user of the factory database finds a warm-up and no more stages than
// the 10-inch stage bar shows, each with its time.
TEST_F(CustomProgramTest, TheFactoryListsFitTheStageBar) {
    for (const char* name : {"Custom 1", "Custom 2", "Custom 3"})
        for (int level = 1; level <= 5; ++level) {
            const int count = CustomCount(name, level);
            // The rows include the warm-up, so at least one stage must follow it, and at most nine
            // rows leave the eight stages that the 10-inch bar can show.
            EXPECT_GE(count, 2) << name << " level " << level;
            EXPECT_LE(count, 9) << name << " level " << level;
            for (int i = 0; i < count; ++i)
                EXPECT_GT(std::stoi(CustomInterval(name, level, i, "change_time")), 0) << name << " " << i;
        }
}

}  // namespace
}  // namespace setuptest
