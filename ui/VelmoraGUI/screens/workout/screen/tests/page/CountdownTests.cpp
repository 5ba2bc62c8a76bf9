// The workout page's start: the countdown, its beeps, and what stops it.
#include "WorkoutPageTestSupport.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

class CountdownTest : public PageTest {};

// 3, 2, 1 a second apart with a beep each (none with the beeper off), then
// one start request; nothing later.
TEST_F(CountdownTest, ThreeBeepsThenOneStartRequest) {
    for (bool beeper : {true, false}) {
        SCOPED_TRACE(beeper ? "beeper on" : "beeper off");
        MakePage();
        _systemSettings.SetBeeper(beeper);
        ClearLog();
        PlatformSound_BeginRecording();
        Begin(0, false);
        EXPECT_EQ(page->Countdown().Text().GetText(), L"3");
        Advance(1000);
        EXPECT_EQ(page->Countdown().Text().GetText(), L"2");
        Advance(1000);
        EXPECT_EQ(page->Countdown().Text().GetText(), L"1");
        EXPECT_TRUE(MainPosts(WM_WORKOUT_START_PROGRAM).empty());
        Advance(1000);
        const std::vector<PlatformSoundRecord> beeps = PlatformSound_Recorded();
        PlatformSound_EndRecording();
        EXPECT_EQ(beeps.size(), beeper ? 3u : 0u);
        EXPECT_EQ(MainPosts(WM_WORKOUT_START_PROGRAM).size(), 1u);
        EXPECT_EQ(page->Countdown().Left(), 0);
        Advance(3000);
        EXPECT_EQ(MainPosts(WM_WORKOUT_START_PROGRAM).size(), 1u);
    }
}

TEST_F(CountdownTest, ASafetyKeyOutOrAHiddenPageStopsTheCountdownSilently) {
    MakePage();
    ClearLog();
    Begin(0, false);
    Advance(1000);
    SetSafetyKeyOut(true);
    Advance(5000);
    EXPECT_TRUE(MainPosts(WM_WORKOUT_START_PROGRAM).empty());
    SetSafetyKeyOut(false);
    Begin(0, false);
    page->Hide();
    Advance(5000);
    EXPECT_TRUE(MainPosts(WM_WORKOUT_START_PROGRAM).empty());
}

TEST_F(CountdownTest, ASafetyKeyOutStopsNothingOnABike) {
    MakePage(MACHINE_BIKE);
    SetSafetyKeyOut(true);
    ClearLog();
    Begin(0);
    EXPECT_EQ(MainPosts(WM_WORKOUT_START_PROGRAM).size(), 1u);
}

TEST_F(CountdownTest, BeginningAgainRestartsAtThree) {
    MakePage();
    ClearLog();
    Begin(0, false);
    Advance(2000);
    Begin(0, false);
    EXPECT_EQ(page->Countdown().Text().GetText(), L"3");
    Advance(2500);
    EXPECT_TRUE(MainPosts(WM_WORKOUT_START_PROGRAM).empty());
    Advance(600);
    EXPECT_EQ(MainPosts(WM_WORKOUT_START_PROGRAM).size(), 1u);
}

// The buttons the countdown's end shows: no cool-down for the manual
// program, pause only on a treadmill.
TEST_F(CountdownTest, TheEndShowsTheButtonsOfProgramAndMachine) {
    struct Case {
        tagMACHINE_TYPE machine;
        int program;
        bool coolDown, pause;
    };
    for (const Case& c : {Case{MACHINE_TREADMILL, 0, false, true}, Case{MACHINE_TREADMILL, 1, true, true},
                          Case{MACHINE_BIKE, 1, true, false}}) {
        MakePage(c.machine);
        Begin(c.program);
        EXPECT_EQ(page->Button(0).IsWindowVisible(), c.coolDown);
        EXPECT_TRUE(page->Button(1).IsWindowVisible());
        EXPECT_EQ(page->Button(2).IsWindowVisible(), c.pause);
        EXPECT_TRUE(page->Button(3).IsWindowVisible());
        EXPECT_EQ(page->CurrentView(), kProgramView);
    }
}

// A source that connected before the start opens its view at the end; an
// iPod that connects during the countdown is kept without a view change.
TEST_F(CountdownTest, AnIpodConnectingDuringTheCountdownIsKeptWithoutAViewChange) {
    MakePage();
    Begin(0, false);
    page->Media().Choose(kListSource);
    page->PostMessage(WM_MEDIA_CONNECTION, 2, 0);
    Pump();
    EXPECT_EQ(page->Media().IpodConnection(), 2);
    EXPECT_EQ(page->Countdown().Left(), 3);
    Advance(3000);
    EXPECT_EQ(page->CurrentView(), kMediaView);
    EXPECT_EQ(page->MediaSource(), kListSource);
}

}  // namespace
