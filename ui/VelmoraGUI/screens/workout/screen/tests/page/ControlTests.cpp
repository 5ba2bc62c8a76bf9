// The page's keys, buttons and answers: the speed keys' burst, pause and
// resume, the program reports, the program change's answers, the lock.
#include "WorkoutPageTestSupport.h"

#include "device/MOTLINK.h"
#include "device/Simulator.h"
#include "playback/MediaListEntry.h"
#include "playback/MediaMessages.h"
#include "programs/IProgram.h"
#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace workoutpagetest;

namespace {

class ControlTest : public PageTest {
protected:
    ControlTest() {
        PlatformDevice_Reset();
        PlatformDevice_Control("fault clear");
    }
    ~ControlTest() override { PlatformDevice_Reset(); }

    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        page->PostMessage(message, wParam, lParam);
        Pump();
    }
    // The last wParam of a message to the main window; -1 for none.
    long long Last(UINT message) const {
        const std::vector<guitest::Dispatched> posts = MainPosts(message);
        return posts.empty() ? -1 : (long long)(LONG)posts.back().wParam;
    }
    // `count` presses of a key 100 ms apart.
    void Press(UINT key, int count) {
        for (int i = 0; i < count; ++i) {
            Post(key);
            Advance(100);
        }
    }
    void SetRecordState(int state) {
        CWorkout record;
        Fill(record, state, 100);
        Refresh(record);
    }
};

// A quick run of speed-up presses raises the speed by the control's jump
// (1.0 mph, 1.6 km/h) and no more; a pause over 1.1 s starts a new run;
// speed down has no limit.
TEST_F(ControlTest, TheSpeedKeysBurstRule) {
    struct Case {
        int units;
        int start;  // tenths
        long long firstStop, secondStop;
    };
    for (const Case& c : {Case{1, 30, 40, 50}, Case{0, 50, 66, 82}}) {
        SCOPED_TRACE(c.units);
        MakePage(MACHINE_TREADMILL, c.units);
        Begin(0);
        Post(WM_PROGRAM_SPEED_CHANGED, (WPARAM)c.start);
        ClearLog();
        Press(WM_CONSOLE_SPEED_UP, 25);
        EXPECT_EQ(Last(WM_PROGRAM_SET_SPEED), c.firstStop);
        Advance(1200);
        Press(WM_CONSOLE_SPEED_UP, 25);
        EXPECT_EQ(Last(WM_PROGRAM_SET_SPEED), c.secondStop);
        ClearLog();
        Press(WM_CONSOLE_SPEED_DOWN, 25);
        EXPECT_EQ(MainPosts(WM_PROGRAM_SET_SPEED).size(), 25u);
    }
}

TEST_F(ControlTest, TheFitnessTestsKeysStartTheCoolDown) {
    MakePage();
    Begin(8);
    SetRecordState(1);
    Post(WM_PROGRAM_CONTROLS, 1, 0);
    ClearLog();
    Post(WM_CONSOLE_SPEED_UP);
    Post(WM_CONSOLE_SPEED_DOWN);
    Post(WM_CONSOLE_INCLINE_UP);
    EXPECT_EQ(MainPosts(WM_PROGRAM_START_COOLDOWN).size(), 3u);
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_SPEED).empty());
}

TEST_F(ControlTest, ProgramReports) {
    MakePage(MACHINE_BIKE);
    Begin(0);
    Post(WM_PROGRAM_CONTROLS, 1, 0);
    EXPECT_FALSE(page->Keypads().Incline().GetFlag());
    EXPECT_TRUE(page->Keypads().SecondAxis().GetFlag());
    Post(WM_PROGRAM_LEVEL_CHANGED, 70);
    EXPECT_DOUBLE_EQ(page->Keypads().Incline().GetValue(), 7.0);
    MakePage();
    Begin(0);
    Post(WM_PROGRAM_INCLINE_CHANGED, 35);
    EXPECT_DOUBLE_EQ(page->Keypads().Incline().GetValue(), 3.5);
    EXPECT_DOUBLE_EQ(page->Keypads().ReportedIncline(), 3.5);
}

// Steps at a range end, on a locked control or while paused post nothing.
TEST_F(ControlTest, KeysThatCannotStepPostNothing) {
    MakePage();
    Begin(0);
    Post(WM_PROGRAM_INCLINE_CHANGED, 0);
    ClearLog();
    Post(WM_CONSOLE_INCLINE_DOWN);
    Post(WM_CONSOLE_SPEED_DOWN);
    Post(WM_PROGRAM_CONTROLS, 0, 1);
    Post(WM_CONSOLE_INCLINE_UP);
    Post(WM_PROGRAM_CONTROLS, 1, 1);
    page->OnButton(0, 2);
    Post(WM_CONSOLE_INCLINE_UP);
    Post(WM_CONSOLE_SPEED_UP);
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_INCLINE).empty());
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_SPEED).empty());
}

// In the heart-rate programs the incline keys step from the incline the
// program reported: 6 % up is 6.5 %.
TEST_F(ControlTest, HeartRateProgramsStepTheReportedIncline) {
    MakePage();
    Begin(15);
    Post(WM_PROGRAM_INCLINE_CHANGED, 60);
    ClearLog();
    Post(WM_CONSOLE_INCLINE_UP);
    EXPECT_EQ(Last(WM_PROGRAM_SET_INCLINE), 65);
}

// Pause stops belt and incline before it tells the main window; resume waits
// for the belt and re-sends the incline except where the control holds a
// target, by the button and by the start key.
TEST_F(ControlTest, PauseAndResume) {
    MakePage();
    Begin(0);
    ASSERT_EQ(MOTLINK_SetSpeed(600), MOTLINK_OK);
    Advance(500);
    page->OnButton(0, 2);
    Pump();
    EXPECT_EQ(MainPosts(WM_WORKOUT_PAUSE).size(), 1u);
    // Stopped at once, not run down as a program's speed command would be.
    Advance(300);
    unsigned short speed = 1;
    EXPECT_EQ(MOTLINK_GetSpeed(&speed), MOTLINK_OK);
    EXPECT_EQ(speed, 0);
    EXPECT_TRUE(page->IsPaused());
    EXPECT_TRUE(page->Keypads().Speed().GetFlag());

    page->Keypads().Incline().SetValue(4.5, true);
    ClearLog();
    PlatformSound_BeginRecording();
    PlatformDevice_Control("fault read GetSpeed 1");
    page->OnButton(0, 2);
    Pump();
    EXPECT_EQ(PlatformSound_Recorded().size(), 1u);
    PlatformSound_EndRecording();
    EXPECT_TRUE(page->IsPaused());
    EXPECT_TRUE(MainPosts(WM_WORKOUT_RESUME).empty());
    Advance(3000);
    Post(WM_WORKOUT_BEGIN);
    EXPECT_FALSE(page->IsPaused());
    EXPECT_EQ(MainPosts(WM_WORKOUT_RESUME).size(), 1u);
    EXPECT_EQ(Last(WM_PROGRAM_SET_INCLINE), 45);
    EXPECT_FALSE(page->Keypads().Speed().GetFlag());

    for (int program : {16, 20}) {
        SCOPED_TRACE(program);
        Begin(program);
        page->OnButton(0, 2);
        ClearLog();
        page->OnButton(0, 2);
        Pump();
        EXPECT_EQ(MainPosts(WM_WORKOUT_RESUME).size(), 1u);
        EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_INCLINE).empty());
    }
}

// The question's yes: a finish with its reason, or the change in place.
TEST_F(ControlTest, ConfirmedProgramChanges) {
    struct Case {
        int requested, current;
        long long finish, change;
    };
    const Case cases[] = {
        {8, 0, 3, -1},  {15, 0, 5, -1}, {0, 16, 5, -1}, {19, 1, 6, -1},
        {0, 20, 5, -1}, {11, 0, 4, -1}, {7, 0, 2, -1},  {0, 1, -1, 0},
    };
    MakePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " from " << c.current);
        Begin(c.current);
        if (c.requested == 0) page->PostMessage(WM_QUESTION_CHOICE, 2, 1);
        else if (c.requested == 8) page->OnButton(0, 10);
        else if (c.requested == 15) page->OnButton(0, 12);
        else if (c.requested == 19) page->OnButton(0, 13);
        else if (c.requested == 11) page->PostMessage(WM_QUESTION_CHOICE, 2, 2);
        else if (c.requested == 7) page->OnButton(0, 9);
        Pump();
        ASSERT_EQ(page->ProgramChange().RequestedProgram(), c.requested);
        ClearLog();
        Post(WM_QUESTION_YES);
        EXPECT_EQ(Last(WM_WORKOUT_FINISH), c.finish);
        EXPECT_EQ(owner.changes.empty() ? -1 : owner.changes.back().first, c.change);
    }
}

TEST_F(ControlTest, EnteredValues) {
    MakePage();
    Begin(0);
    ClearLog();
    page->Keypads().Incline().SetValue(7.96, true);
    Post(WM_VALUE_CHANGED, (WPARAM)&page->Keypads().Incline());
    EXPECT_EQ(Last(WM_PROGRAM_SET_INCLINE), 80);
    page->Keypads().Speed().SetValue(7.96, true);
    Post(WM_VALUE_CHANGED, (WPARAM)&page->Keypads().Speed());
    EXPECT_EQ(Last(WM_PROGRAM_SET_SPEED), 80);

    Begin(16);
    CWorkout::Lock();
    IProgram::_activeWorkout._maxHeartRate = 190;
    CWorkout::Unlock();
    page->Keypads().Incline().SetValue(75, true);
    Post(WM_VALUE_CHANGED, (WPARAM)&page->Keypads().Incline());
    EXPECT_EQ(Last(WM_PROGRAM_SET_LEVEL), 75);
    EXPECT_EQ(page->Panel().HeartRateGraph().GetTarget(), 142);

    Begin(0);
    page->PostMessage(WM_QUESTION_CHOICE, 7, 2);
    Pump();
    ClearLog();
    Post(WM_WORKOUT_VALUE_ACCEPT, 1250);
    // The owner changes the program (its rule sets the goal); the page reads its settings.
    EXPECT_EQ(owner.changes, (std::vector<std::pair<int, int>>{{10, 1250}}));
    EXPECT_TRUE(owner.goals.empty());
    EXPECT_EQ(page->Settings()._programNumber, 10);
    // A goal for the running program goes to the program and into the owner's settings.
    page->ProgramChange().OpenForRunningProgram();
    Post(WM_WORKOUT_VALUE_ACCEPT, 2000);
    EXPECT_EQ(Last(WM_PROGRAM_SET_LEVEL), 2000);
    EXPECT_EQ(owner.goals, std::vector<double>{20.0});
    EXPECT_DOUBLE_EQ(page->Settings()._goal, 20.0);
    EXPECT_EQ(owner.changes.size(), 1u);
}

// The lock dims and locks every button but the lock itself; tiles take no
// presses; unlocking restores them.
TEST_F(ControlTest, TheLockLeavesOnlyTheLockButton) {
    MakePage();
    Begin(1);
    Tap(Centre(page->Button(25)));
    Pump();
    EXPECT_TRUE(_systemSettings.ScreenIsLocked());
    EXPECT_TRUE(page->Button(3).IsLocked());
    EXPECT_DOUBLE_EQ(page->Button(3).GetAlpha(), 0.4);
    EXPECT_FALSE(page->Button(25).IsLocked());
    EXPECT_FALSE(page->Readouts().LargeTile(kLargeHeartRate)->IsEnabled());
    ClearLog();
    Tap(Centre(page->Button(3)));
    Tap(Centre(*page->Readouts().LargeTile(kLargeHeartRate)));
    Pump();
    EXPECT_TRUE(MainPosts(WM_WORKOUT_FINISH).empty());
    EXPECT_TRUE(page->Readouts().LargeTile(kLargeHeartRate)->IsWindowVisible());
    Tap(Centre(page->Button(25)));
    Pump();
    EXPECT_FALSE(_systemSettings.ScreenIsLocked());
    EXPECT_FALSE(page->Button(3).IsLocked());
    EXPECT_TRUE(page->Readouts().LargeTile(kLargeHeartRate)->IsEnabled());
}

// What answers touches, button by button and tile by tile.
struct Usable {
    std::vector<std::pair<bool, double>> buttons;  // locked, alpha
    std::vector<bool> tiles;
    bool operator==(const Usable&) const = default;
};

Usable UsableOf(CWorkoutScreen& page) {
    Usable u;
    for (int i = 0; i < 32; ++i)
        if (i != 20 && i != 21) u.buttons.emplace_back(page.Button(i).IsLocked(), page.Button(i).GetAlpha());
    for (int i = 0; i < kLargeTileCount; ++i) u.tiles.push_back(page.Readouts().LargeTile(i)->IsEnabled());
    for (int i = 0; i < kAlternativeTileCount; ++i) u.tiles.push_back(page.Readouts().AlternativeTile(i)->IsEnabled());
    for (int i = 0; i < kSimpleViewTileCount; ++i) u.tiles.push_back(page.Readouts().SimpleViewTile(i)->IsEnabled());
    for (int i = 0; i < kOverlayTileCount; ++i) u.tiles.push_back(page.Readouts().OverlayTile(i)->IsEnabled());
    return u;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lock's end gives back all the lock took, in each video mode of the
// course: every button and tile answers as before and the page looks as
// before; the overlay tiles still cycle their readouts, and the next workout
// starts with nothing dimmed.
TEST_F(ControlTest, TheUnlockGivesBackWhatTheLockTook) {
    MakePage();
    Begin(19);
    const std::string before = DeviceRoot().HostPath("before.png"), after = DeviceRoot().HostPath("after.png");
    for (int mode : {2, 1, 3}) {
        SCOPED_TRACE(mode);
        page->PostMessage(WM_PROGRAM_SET_VIDEO_RECT, mode, (LPARAM)&g_layoutMetrics->workout.largeVideoRect);
        Pump();
        const Usable usable = UsableOf(*page);
        ASSERT_TRUE(SaveScreen(before));
        page->OnButton(0, 25);
        Pump();
        ASSERT_TRUE(_systemSettings.ScreenIsLocked());
        EXPECT_TRUE(page->Button(mode == 3 ? 23 : 22).IsLocked());
        page->OnButton(0, 25);
        Pump();
        EXPECT_TRUE(UsableOf(*page) == usable);
        ASSERT_TRUE(SaveScreen(after));
        EXPECT_TRUE(FileBytes(before) == FileBytes(after));
    }
    ASSERT_TRUE(page->IsOverlayShown());
    const int choice = page->Readouts().LargeChoice(kLargeHeartRate);
    Tap(Centre(*page->Readouts().OverlayTile(kOverlayHeartRate)));
    Pump();
    EXPECT_NE(page->Readouts().LargeChoice(kLargeHeartRate), choice);

    page->OnButton(0, 25);
    Pump();
    Begin(1);
    for (int i : {4, 22, 23, 24, 27, 28, 30, 31}) {
        EXPECT_FALSE(page->Button(i).IsLocked()) << i;
        EXPECT_DOUBLE_EQ(page->Button(i).GetAlpha(), 1.0) << i;
    }
    for (int i = 0; i < kOverlayTileCount; ++i) EXPECT_TRUE(page->Readouts().OverlayTile(i)->IsEnabled()) << i;
}

// List entries are heap copies that travel with their messages: those still
// queued for the page when it goes are freed with it.
TEST_F(ControlTest, ListEntriesQueuedForThePageGoWithIt) {
    MakePage();
    const HWND window = page->m_hWnd;
    for (int i = 0; i < 3; ++i)
        page->PostMessage(WM_MEDIA_LIST_ITEM, (WPARAM) new MediaListEntry{L"track", i, MEDIA_ENTRY_TRACK, 60}, 3);
    page.reset();
    int left = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_MEDIA_LIST_ITEM, WM_MEDIA_LIST_ITEM, PM_REMOVE)) {
        left += msg.hwnd == window;
        TakeListEntry(msg.wParam);
    }
    EXPECT_EQ(left, 0);
}

TEST_F(ControlTest, TimeButtonsAndCoolDown) {
    MakePage();
    Begin(1);
    ClearLog();
    page->OnButton(0, 20);
    page->OnButton(0, 21);
    page->OnButton(0, 0);
    page->OnButton(0, 31);
    Pump();
    const std::vector<guitest::Dispatched> changes = MainPosts(WM_PROGRAM_CHANGE_TIME);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ((LONG)changes[0].wParam, 60);
    EXPECT_EQ((LONG)changes[1].wParam, -60);
    EXPECT_EQ(MainPosts(WM_PROGRAM_START_COOLDOWN).size(), 1u);
    // The step tile's own buttons reach the page the same way.
    ClearLog();
    Tap(Centre(page->Readouts().StepTile()->Button(CStepReadoutTile::kMinuteMore)));
    Pump();
    ASSERT_EQ(MainPosts(WM_PROGRAM_CHANGE_TIME).size(), 1u);
    EXPECT_EQ((LONG)MainPosts(WM_PROGRAM_CHANGE_TIME)[0].wParam, 60);
}

}  // namespace
