// The page's views against their tables, the program view's centre panel,
// the running program's adjustment, the program lists, the video modes and
// the readout pickers.
#include "WorkoutPageTestSupport.h"

#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class ViewTest : public PageTest {
protected:
    // Every group a table shows or hides stands so after the view.
    void ExpectTable(ViewTableId id) {
        const ViewTable& table = GetViewTable(id);
        for (int g = 0; g < kViewGroupCount; ++g) {
            SCOPED_TRACE(g);
            const ViewAct act = table.acts[g];
            // ByMachine and FirstThree count as shown here, since only GroupShown is asked and not
            // which members of the group are visible. An act that fits neither branch goes
            // unchecked, and so does HideUnlessPaused on a paused page, where the group may stand
            // either way.
            if (act == ViewAct::Show || act == ViewAct::ByMachine || act == ViewAct::FirstThree) {
                EXPECT_TRUE(page->GroupShown((ViewGroup)g));
            } else if (act == ViewAct::Hide || (act == ViewAct::HideUnlessPaused && !page->IsPaused())) {
                EXPECT_FALSE(page->GroupShown((ViewGroup)g));
            }
        }
        // A negative view means the table names none, so the current view is left unchecked.
        if (table.view >= 0) {
            EXPECT_EQ(page->CurrentView(), table.view);
        }
        // At most one of tabs 4 to 7 may be selected. A table whose selectedTab lies outside that
        // range demands that all four are unselected.
        for (int tab = 4; tab < 8; ++tab) EXPECT_EQ(page->Tab(tab).IsSelected(), tab == table.selectedTab);
    }
};

// What the controls are by machine: speed on a treadmill, a read-only RPM
// display elsewhere; 46 tiles, all the page's children.
TEST_F(ViewTest, TheControlsFollowTheMachine) {
    struct Case {
        tagMACHINE_TYPE machine;
        bool speedReadOnly;
        double speedMaximum;
    };
    for (const Case& c :
         {Case{MACHINE_TREADMILL, false, 12.0}, Case{MACHINE_BIKE, true, 140.0}, Case{MACHINE_VERTAN, true, 140.0}}) {
        SCOPED_TRACE(c.machine);
        // The controls are set up for the machine while the page is built, so each case needs a
        // page of its own.
        MakePage(c.machine);
        Begin(0);
        // GetFlag is true on a keypad that only displays, so the treadmill's speed is the one
        // expected to answer false.
        EXPECT_EQ(page->Keypads().Speed().GetFlag(), c.speedReadOnly);
        EXPECT_DOUBLE_EQ(page->Keypads().Speed().GetMaximum(), c.speedMaximum);
        EXPECT_TRUE(page->Keypads().Target().GetFlag());
        EXPECT_TRUE(page->Keypads().Level().GetFlag());
        EXPECT_EQ(page->Button(2).IsWindowVisible(), c.machine == MACHINE_TREADMILL);
        // Each comparison adds 1 when the tile's parent window is the page itself. A tile parented
        // elsewhere pulls the sum below 46.
        int tiles = 0;
        for (int i = 0; i < kLargeTileCount; ++i)
            tiles += ::GetParent(page->Readouts().LargeTile(i)->m_hWnd) == page->m_hWnd;
        for (int i = 0; i < kAlternativeTileCount; ++i)
            tiles += ::GetParent(page->Readouts().AlternativeTile(i)->m_hWnd) == page->m_hWnd;
        for (int i = 0; i < kSimpleViewTileCount; ++i)
            tiles += ::GetParent(page->Readouts().SimpleViewTile(i)->m_hWnd) == page->m_hWnd;
        for (int i = 0; i < kOverlayTileCount; ++i)
            tiles += ::GetParent(page->Readouts().OverlayTile(i)->m_hWnd) == page->m_hWnd;
        EXPECT_EQ(tiles, 46);
    }
}

// Each view × machine, with a program that has no panel of its own.
TEST_F(ViewTest, EveryViewShowsWhatItsTableSaysOnEveryMachine) {
    for (tagMACHINE_TYPE machine : {MACHINE_TREADMILL, MACHINE_BIKE, MACHINE_VERTAN}) {
        SCOPED_TRACE(machine);
        MakePage(machine);
        Begin(0);
        // Begin leaves the page in the program view, so this table is checked before any switch
        // has been made.
        ExpectTable(kTableProgram);
        page->ShowWorkoutView();
        Pump();
        ExpectTable(kTableWorkout);
        page->ShowSimpleView();
        Pump();
        ExpectTable(kTableSimple);
        // The table speaks only for the group as a whole, so two single tiles are checked to show
        // that the simple view leaves some of them hidden.
        EXPECT_TRUE(page->Readouts().SimpleViewTile(kSimpleThird)->IsWindowVisible());
        EXPECT_FALSE(page->Readouts().SimpleViewTile(kSimpleMiles)->IsWindowVisible());
        page->ShowMediaView();
        Pump();
        ExpectTable(kTableChooser);
        // In the chooser the second axis takes the place of the speed keypad on MACHINE_VERTAN; on
        // the other two machines the speed keypad stays.
        const bool climber = machine == MACHINE_VERTAN;
        EXPECT_EQ(page->Keypads().SecondAxis().IsWindowVisible(), climber);
        EXPECT_EQ(page->Keypads().Speed().IsWindowVisible(), !climber);
        // Coming back from the chooser checks that the program view also undoes what the views in
        // between showed or hid.
        page->ShowProgramView();
        Pump();
        ExpectTable(kTableProgram);
        EXPECT_EQ(page->Keypads().Level().IsWindowVisible(), climber);
    }
}

// The program view's centre by program class.
TEST_F(ViewTest, TheProgramViewShowsThePanelOfTheProgram) {
    struct Case {
        int program;
        bool video, track, heartRate, bars, fitness, target;
    };
    // Each row expects exactly one of the five panels, so the four others are checked as hidden.
    // Program 16, for example, shows the heart rate graph and also the target keypad.
    const Case cases[] = {
        {0, false, true, false, false, false, false}, {19, true, false, false, false, false, false},
        {16, false, false, true, false, false, true}, {22, false, false, false, true, false, true},
        {8, false, false, false, false, true, true},  {11, false, true, false, false, false, false},
    };
    // One page serves all the rows, so a panel left standing by the program before makes the next
    // row fail.
    MakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Begin(c.program);
        page->ShowProgramView();
        Pump();
        EXPECT_EQ(page->Panel().CourseVideo().IsWindowVisible(), c.video);
        EXPECT_EQ(page->Panel().TrackView().IsWindowVisible(), c.track);
        EXPECT_EQ(page->Panel().HeartRateGraph().IsWindowVisible(), c.heartRate);
        EXPECT_EQ(page->Panel().BarChart().IsWindowVisible(), c.bars);
        EXPECT_EQ(page->Panel().FitnessGraph().IsWindowVisible(), c.fitness);
        EXPECT_EQ(page->Keypads().Target().IsWindowVisible(), c.target);
    }
}

// The workout view opens the running program's adjustment.
TEST_F(ViewTest, TheWorkoutViewOpensTheAdjustmentOfTheProgram) {
    struct Case {
        tagMACHINE_TYPE machine;
        int program;
        bool box, question, programButtons;
        int questionTitle;
    };
    // The value box and the question never appear together, and programs 0 and 21 open neither.
    // The question can depend on the machine: program 8 has title 15 on the treadmill and 269 on
    // the bike.
    const Case cases[] = {
        {MACHINE_TREADMILL, 1, true, false, true, 0},    {MACHINE_TREADMILL, 8, false, true, true, 15},
        {MACHINE_BIKE, 8, false, true, true, 269},       {MACHINE_TREADMILL, 16, false, true, false, 99},
        {MACHINE_TREADMILL, 21, false, false, false, 0}, {MACHINE_TREADMILL, 9, true, false, true, 0},
        {MACHINE_TREADMILL, 0, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        MakePage(c.machine);
        Begin(c.program);
        page->ShowWorkoutView();
        Pump();
        EXPECT_EQ(page->ProgramChange().ValueBox().IsWindowVisible(), c.box);
        EXPECT_EQ(page->Question().IsWindowVisible(), c.question);
        EXPECT_EQ(page->GroupShown(kGroupProgramButtons), c.programButtons);
        // The title is compared only where a question is expected; the 0 in the other rows is a
        // filler.
        if (c.question) {
            EXPECT_EQ(page->Question().GetTitle().GetStringId(), c.questionTitle);
        }
    }
}

TEST_F(ViewTest, TheCalorieBoxStartsAtTheGoalTruncated) {
    MakePage();
    // The settings are written here and not through Begin, which would replace them with defaults
    // and lose the goal. The countdown must then be run out by hand.
    owner.settings._programNumber = 9;
    owner.settings._goal = 452.8;
    page->BeginWorkout(owner);
    Advance(3000);
    page->ShowWorkoutView();
    // Rounding 452.8 would give 453, so 452 shows that the fraction is cut off.
    EXPECT_DOUBLE_EQ(page->ProgramChange().ValueBox().GetValue(), 452.0);
    EXPECT_EQ(page->ProgramChange().RequestedProgram(), 9);
}

// The goal list on a bike offers 20 and 30 km; the close zone deselects.
TEST_F(ViewTest, ProgramListAnswers) {
    MakePage(MACHINE_BIKE);
    Begin(0);
    page->PostMessage(WM_QUESTION_CHOICE, 2, 2);
    Pump();
    EXPECT_EQ(page->ProgramChange().RequestedProgram(), 13);
    EXPECT_TRUE(page->ProgramChange().ValueBox().IsWindowVisible());
    // A second answer to the same list must replace the first: the requested program goes from 13
    // back to 0.
    page->PostMessage(WM_QUESTION_CHOICE, 2, 1);
    Pump();
    EXPECT_EQ(page->ProgramChange().RequestedProgram(), 0);
    EXPECT_EQ(page->Question().GetTitle().GetStringId(), 87);
    // The tab is selected by hand so that the deselection can be seen; -1 in both parameters
    // stands for the close zone.
    page->Tab(8).SetSelected(true);
    page->PostMessage(WM_QUESTION_CHOICE, (WPARAM)-1, (LPARAM)-1);
    Pump();
    EXPECT_FALSE(page->Tab(8).IsSelected());
}

// The USB window's film playback (lParam 38) lays the page out but never
// reaches the main window; the course video's request does.
TEST_F(ViewTest, FilmRequestsStayOnThePage) {
    MakePage();
    Begin(19);
    // Emptying the log makes the counts below cover only the two requests posted here, not what
    // starting the course sent.
    ClearLog();
    page->PostMessage(WM_PROGRAM_SET_VIDEO_RECT, 3, 38);
    Pump();
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_VIDEO_RECT).empty());
    EXPECT_TRUE(page->IsOverlayShown());
    EXPECT_FALSE(page->VideoFromCourse());
    // Here lParam carries the address of a rectangle, not a small number. It points into the
    // global layout metrics, so it is still valid when Pump delivers the message.
    page->PostMessage(WM_PROGRAM_SET_VIDEO_RECT, 2, (LPARAM)&g_layoutMetrics->workout.largeVideoRect);
    Pump();
    ASSERT_EQ(MainPosts(WM_PROGRAM_SET_VIDEO_RECT).size(), 1u);
    EXPECT_FALSE(page->IsOverlayShown());
    EXPECT_TRUE(page->VideoFromCourse());
}

TEST_F(ViewTest, AUsbReportDuringACourseWorkoutIsIgnored) {
    MakePage();
    Begin(19);
    page->PostMessage(WM_MEDIA_CONNECTION, 2, 100);
    Pump();
    EXPECT_EQ(page->Media().UsbConnection(), 0);
    EXPECT_EQ(page->CurrentView(), kProgramView);
}

// The chooser's source buttons move right once in the process: 100 pixels
// at its first showing, not again at its second.
TEST_F(ViewTest, TheChoosersButtonsMoveOnce) {
    MakePage();
    Begin(0);
    // The position must be read before the first ShowMediaView, which moves the button. If the
    // second showing moved it too, it would stand 200 pixels to the right instead of 100.
    const RECT before = page->Button(27).GetRect();
    page->ShowMediaView();
    const RECT moved = page->Button(27).GetRect();
    page->ShowProgramView();
    page->ShowMediaView();
    EXPECT_EQ(moved.left, before.left + 100);
    EXPECT_EQ(page->Button(27).GetRect().left, moved.left);
}

// Pickers: the large pace tile opens two alternatives on a treadmill and
// four on a bike; its overlay copy cycles three readouts on a bike.
TEST_F(ViewTest, ReadoutPickers) {
    for (tagMACHINE_TYPE machine : {MACHINE_TREADMILL, MACHINE_BIKE}) {
        MakePage(machine);
        Begin(0);
        // The message carries the pressed tile's pointer in wParam, so no screen position is
        // involved.
        page->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)page->Readouts().LargeTile(kLargePace), 0);
        Pump();
        int shown = 0;
        for (int t : {kPaceTile, kAveragePaceTile, kMphTile, kKphTile})
            shown += page->Readouts().AlternativeTile(t)->IsWindowVisible();
        EXPECT_EQ(shown, machine == MACHINE_TREADMILL ? 2 : 4);
        EXPECT_FALSE(page->Readouts().LargeTile(kLargePace)->IsWindowVisible());
        page->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)page->Readouts().AlternativeTile(kAveragePaceTile), 0);
        Pump();
        EXPECT_TRUE(page->Readouts().LargeTile(kLargePace)->IsWindowVisible());
        EXPECT_EQ(page->Readouts().LargeTile(kLargePace)->GetCaptionId(), 54);
        EXPECT_EQ(page->Readouts().LargeChoice(kLargePace), 1);
    }
    // The page left over from the loop is the bike's, since the bike comes last; the three overlay
    // captions depend on that order. Each is recorded after a press, so the list does not include
    // the caption the tile started with.
    std::vector<int> captions;
    for (int i = 0; i < 3; ++i) {
        page->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)page->Readouts().OverlayTile(kOverlayPace), 0);
        Pump();
        captions.push_back(page->Readouts().OverlayTile(kOverlayPace)->GetCaptionId());
    }
    EXPECT_EQ(captions, (std::vector<int>{24, 96, 54}));
}

// Choosing the clock keeps the time tile's caption.
TEST_F(ViewTest, TheClockKeepsTheTimeCaption) {
    MakePage();
    Begin(0);
    const int caption = page->Readouts().LargeTile(kLargeTime)->GetCaptionId();
    page->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)page->Readouts().LargeTile(kLargeTime), 0);
    // Both presses are queued before one Pump and handled in the order posted, so the alternatives
    // are already open when the clock's press arrives.
    page->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)page->Readouts().AlternativeTile(kClockTile), 0);
    Pump();
    EXPECT_EQ(page->Readouts().LargeTile(kLargeTime)->GetCaptionId(), caption);
    // Without this check the test would also pass if the presses were ignored, as the caption
    // would not change then either.
    EXPECT_EQ(page->Readouts().LargeChoice(kLargeTime), kClockChoice);
}

// Under the message popup, or locked, a tile press does nothing.
TEST_F(ViewTest, TilesUnderThePopupTakeNoPresses) {
    MakePage();
    Begin(0);
    page->ShowNotice(true);
    Pump();
    CWorkout record;
    Fill(record, 1, 10);
    Refresh(record);
    EXPECT_FALSE(page->Readouts().LargeTile(kLargeHeartRate)->IsEnabled());
    // The popup is hidden directly, and the tile is checked only after the next refresh.
    g_pageShared._messagePopup->Hide();
    Refresh(record);
    EXPECT_TRUE(page->Readouts().LargeTile(kLargeHeartRate)->IsEnabled());
    // A tap goes by screen position, unlike the posted tile message, so the tile has to be enabled
    // to receive it.
    Tap(Centre(*page->Readouts().LargeTile(kLargeHeartRate)));
    Pump();
    EXPECT_FALSE(page->Readouts().LargeTile(kLargeHeartRate)->IsWindowVisible());
    EXPECT_TRUE(page->Readouts().AlternativeTile(kMaxHeartRateTile)->IsWindowVisible());
}

// The screen unlocked while the popup is still open: the tiles under it stay
// without touches until it closes; the others answer again at once.
TEST_F(ViewTest, AnUnlockUnderThePopupLeavesItsTilesDisabled) {
    MakePage();
    Begin(0);
    CWorkout record;
    Fill(record, 1, 10);
    page->ShowNotice(true);
    Pump();
    Refresh(record);
    // The same button locks and unlocks, so the two calls bring the page back to unlocked while
    // the popup stays open.
    page->OnButton(0, 25);  // lock
    Pump();
    page->OnButton(0, 25);  // unlock
    Pump();
    // If the screen were still locked, the disabled tiles below would prove nothing about the
    // popup.
    ASSERT_FALSE(_systemSettings.ScreenIsLocked());
    for (int large = 0; large < kLargeTileCount; ++large)
        EXPECT_FALSE(page->Readouts().LargeTile(large)->IsEnabled()) << large;
    // The alternatives differ: the elapsed tile lies under the popup and the maximum heart rate
    // tile does not, so the unlock has to decide tile by tile.
    EXPECT_FALSE(page->Readouts().AlternativeTile(kElapsedTile)->IsEnabled());
    EXPECT_TRUE(page->Readouts().AlternativeTile(kMaxHeartRateTile)->IsEnabled());
    Tap(Centre(*page->Readouts().LargeTile(kLargeHeartRate)));
    Pump();
    // A press that got through would have hidden the large tile and opened its alternatives.
    EXPECT_TRUE(page->Readouts().LargeTile(kLargeHeartRate)->IsWindowVisible());
    g_pageShared._messagePopup->Hide();
    Refresh(record);
    EXPECT_TRUE(page->Readouts().LargeTile(kLargeHeartRate)->IsEnabled());
    EXPECT_TRUE(page->Readouts().AlternativeTile(kElapsedTile)->IsEnabled());
}

}  // namespace
