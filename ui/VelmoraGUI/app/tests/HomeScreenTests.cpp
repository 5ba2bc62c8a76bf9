// The home page in the console: its buttons' requests, the quick start, the
// user slots, the screen lock, the four-corner gesture, the attract mode and
// its look on both screens.
#include "ConsoleTestSupport.h"
#include "GuiTestHooks.h"
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "app/HomeScreen.h"
#include "core/Time.h"
#include "device/Simulator.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "playback/DemoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the home page inside a started console and checks it from outside. A test first puts
// settings, user rows and video files in place, then calls Home(), which starts the console on its
// first call. After that it taps, sends messages or moves the clock, and reads the page's state,
// the screen's pixels or the log of dispatched messages. For the log the order is fixed:
// ClearLog() before the action, ToMain() after it. The derived fixtures hand a screen size, and
// for the looks a language, to the constructor, so both are set before the console starts.
class HomeScreenTest : public consoletest::ConsoleTest {
protected:
    explicit HomeScreenTest(int width = kDefaultWidth, int height = kDefaultHeight) : ConsoleTest(width, height) {
        // Cleared in the constructor, so the flag is already off when Home() starts the console.
        _systemSettings.SetFirstBootFlag(false);
    }

    // The start waits for the first call, so a test can still change settings, the database and
    // files before it. Later calls only return the page, which is why Centre() and TapButton() may
    // go through here freely.
    CHomeScreen& Home() {
        if (!_started) {
            StartConsole();
            _started = true;
        }
        return *Console().HomeScreen();
    }

    // The centre of a button on the screen.
    POINT Centre(int index) {
        const RECT& r = Home().Button(index).GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void TapButton(int index) {
        const POINT p = Centre(index);
        Tap(p.x, p.y);
    }

    // Counts from the last ClearLog() and keeps the order of dispatch. The same message sent to
    // the page or to another window is left out, so a result of one means one request to the main
    // window.
    std::vector<guitest::Dispatched> ToMain(UINT message) {
        std::vector<guitest::Dispatched> sent;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == Console().m_hWnd) sent.push_back(d);
        return sent;
    }

    // Files the demo player cannot play, named as videos.
    void PutDemoFiles(const std::string& folder, const std::vector<std::string>& names) {
        std::filesystem::create_directories(DeviceRoot().HostPath(folder));
        for (const std::string& name : names) DeviceRoot().WriteHostFile(folder + "/" + name, "not a video");
    }

private:
    bool _started = false;
};

TEST_F(HomeScreenTest, TheProgramButtonsOpenTheirMenusAndTheOthersTheirPages) {
    CHomeScreen& home = Home();
    ASSERT_EQ(Console().CurrentPage(), (CPageWnd*)&home);
    // The program buttons ask for their menu by index less one: button 1 sends 0, button 3 sends 2
    // and button 6 sends 5. The other two send 0 with a message of their own.
    struct {
        int button;
        UINT message;
        WPARAM wParam;
    } cases[] = {{1, WM_CONSOLE_GOTO_MENU, 0},
                 {6, WM_CONSOLE_GOTO_MENU, 5},
                 {3, WM_CONSOLE_GOTO_MENU, 2},
                 {kHomeRegion, WM_CONSOLE_GOTO_SETUP, 0},
                 {kHomeUserSettings, WM_CONSOLE_GOTO_USER, 0}};
    for (const auto& c : cases) {
        // The routing of these requests is the main window's; the page stays.
        Console().SwitchScreen(Console().Page(kHomePage), kModeHome);
        Pump();
        // Cleared only after the switch back home has been pumped, so the activity reported by
        // that showing is not counted as the click's.
        ClearLog();
        TapButton(c.button);
        std::vector<guitest::Dispatched> sent = ToMain(c.message);
        // An assertion rather than an expectation, because the next line reads the first element.
        ASSERT_EQ(sent.size(), 1u) << c.button;
        EXPECT_EQ(sent[0].wParam, c.wParam) << c.button;
        // The click's own activity comes first; the page opened afterwards
        // reports its showing as activity too.
        size_t activityFirst = 0;
        for (const guitest::Dispatched& d : Log()) {
            if (d.hwnd != Console().m_hWnd) continue;
            if (d.message == c.message) break;
            if (d.message == WM_CONSOLE_ACTIVITY) ++activityFirst;
        }
        EXPECT_EQ(activityFirst, 1u) << c.button;
    }
}

TEST_F(HomeScreenTest, TheQuickStartAndTheStartKeyBeginAManualWorkoutForTheCurrentUser) {
    CHomeScreen& home = Home();
    ASSERT_EQ(g_currentUserSlot, 1);
    const int age = g_users[1].Age();
    ClearLog();
    // The start key reaches the page as WM_WORKOUT_BEGIN (0, 0).
    home.SendMessage(WM_WORKOUT_BEGIN, 0, 0);
    Pump();
    // The message sent above went to the page's window, so ToMain() does not count it. The one
    // found here is the page's own request, passed on once its settings are filled in.
    ASSERT_EQ(ToMain(WM_WORKOUT_BEGIN).size(), 1u);
    EXPECT_EQ(home.QuickStartSettings()._age, age);
    EXPECT_EQ(home.QuickStartSettings()._weight, (int)g_users[1]._weight);
    EXPECT_EQ(home.QuickStartSettings()._programNumber, 0);
    EXPECT_EQ(home.QuickStartSettings()._time, _systemSettings.GetTime());
    // The speed setting is in hundredths: a stored 50 would make a start speed of 0.5. The
    // comparison allows for the rounding of the multiplication.
    EXPECT_DOUBLE_EQ(home.QuickStartSettings()._startSpeed, _systemSettings.GetClubMinSpeed() * 0.01);
    // The main window took it: the workout page counts down.
    EXPECT_EQ(Console().CurrentPage(), Console().Page(kWorkoutPage));
}

TEST_F(HomeScreenTest, TheFitnessInformationShowsConstantWattsOnAnElliptical) {
    struct {
        int machine;
        int title, body;
    } cases[] = {{MACHINE_TREADMILL, 15, 20}, {MACHINE_ELLIPTICAL, 269, 292}};
    CHomeScreen& home = Home();
    for (const auto& c : cases) {
        // The type changes while the page is already up, so the page has to look at it when the
        // button is pressed, not once at its start.
        _systemSettings.SetMachineType((tagMACHINE_TYPE)c.machine);
        // Hidden again in each round, so that a visible popup below comes from this round's press.
        g_pageShared._messagePopup->Hide();
        Pump();
        TapButton(kHomeFitnessInfo);
        Advance(1000);
        EXPECT_TRUE(g_pageShared._messagePopup->IsWindowVisible());
        EXPECT_EQ(g_pageShared._messagePopup->GetTitle().GetStringId(), c.title);
        EXPECT_EQ(g_pageShared._messagePopup->GetBody().GetStringId(), c.body);
        // The topic is 3 for both machines although title and body differ; only the texts depend
        // on the machine type.
        EXPECT_EQ(home.InfoTopic(), 3);
    }
    // Its action button opens the program's menu.
    ClearLog();
    home.SendMessage(WM_POPUP_CONFIRM, 0, 0);
    Pump();
    std::vector<guitest::Dispatched> sent = ToMain(WM_CONSOLE_GOTO_MENU);
    ASSERT_EQ(sent.size(), 1u);
    // Topic 3 opens the menu with 2, the same index less one that the program buttons send.
    EXPECT_EQ(sent[0].wParam, 2u);
}

TEST_F(HomeScreenTest, ChoosingTheGuestStoresTheSettingsWeightInTheGuestRecord) {
    _systemSettings.SetWeight(160);
    // The row is changed before Home(), so the console loads 150 while the settings hold 160. The
    // two differ on purpose: only a copy from the settings can turn the record into 160.
    consoletest::RunSql(UserDataPath(), "UPDATE users SET weight = 150 WHERE id = 0");
    CHomeScreen& home = Home();
    ASSERT_EQ((int)g_users[0]._weight, 150);
    TapButton(kHomeCurrentUser);
    EXPECT_TRUE(home.SlotButton(0).IsShown());
    // The first slot button stands for slot 0, the guest; slot n is at kHomeFirstSlot + n.
    TapButton(kHomeFirstSlot);
    EXPECT_EQ(g_currentUserSlot, 0);
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 0);
    EXPECT_EQ((int)g_users[0]._weight, 160);
    // Only the first three characters are compared, so the weight matches whether the database
    // gives it as 160 or 160.0.
    EXPECT_EQ(consoletest::QueryText(UserDataPath(), "SELECT weight FROM users WHERE id = 0").substr(0, 3), "160");
    EXPECT_FALSE(home.SlotButton(0).IsShown());
    EXPECT_TRUE(home.CurrentUserButton().IsShown());
    EXPECT_FALSE(home.Button(kHomeUserSettings).IsShown());
}

TEST_F(HomeScreenTest, UserNamesShowAsTypedAndALongOneEndsInsideItsButton) {
    const std::string longName(50, 'W');
    consoletest::RunSql(UserDataPath(), "UPDATE users SET name = 'Anna & Bo' WHERE id = 1");
    consoletest::RunSql(UserDataPath(), "UPDATE users SET name = '" + longName + "' WHERE id = 2");
    _systemSettings.SetCurrentUser(1);
    CHomeScreen& home = Home();
    // Captions are drawn with "&" as a prefix marker: "&&" shows the one typed.
    EXPECT_EQ(home.CurrentUserButton().GetCaption()->GetText(), L"Anna && Bo");
    TapButton(kHomeCurrentUser);
    EXPECT_EQ(home.SlotButton(1).GetCaption()->GetText(), L"Anna && Bo");
    CToggleButton& slot2 = home.SlotButton(2);
    const std::wstring shown = slot2.GetCaption()->GetText();
    ASSERT_FALSE(shown.empty());
    // The caption ends in the single ellipsis character, not in three dots, and its width with
    // that character still has to fit the button.
    EXPECT_EQ(shown.back(), L'\u2026');
    EXPECT_LE(slot2.GetCaption()->GetTextWidth(), slot2.InsideCaptionWidth());
    // Only the caption is cut; the user record keeps all 50 letters.
    EXPECT_EQ(g_users[2]._name, std::wstring(longName.begin(), longName.end()));
    TapButton(kHomeFirstSlot + 2);
    EXPECT_EQ(home.CurrentUserButton().GetCaption()->GetText(), shown);
}

TEST_F(HomeScreenTest, AnOfflineSlotBecomesCurrentAndOpensTheUserPagePlain) {
    CHomeScreen& home = Home();
    TapButton(kHomeCurrentUser);
    // Cleared after the list has opened, so that just the tap on the slot is judged: it alone both
    // changes the current user and asks for the user page.
    ClearLog();
    TapButton(kHomeFirstSlot + 2);
    EXPECT_EQ(g_currentUserSlot, 2);
    EXPECT_EQ(g_selectedUserSlot, 2);
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 2);
    std::vector<guitest::Dispatched> sent = ToMain(WM_CONSOLE_GOTO_USER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_TRUE(home.Button(kHomeUserSettings).IsShown());
}

TEST_F(HomeScreenTest, FourCornersWithinTwoSecondsOfEachOtherOpenTheSettingsOnce) {
    CHomeScreen& home = Home();
    // These are the last pixel's coordinates, not the size. On a screen of 1368 by 768 they are
    // 1367 and 767, which puts the bottom right tap at 1365, 765.
    const int w = ScreenWidth() - 1, h = ScreenHeight() - 1;
    const POINT tl{2, 2}, bl{2, h - 2}, br{w - 2, h - 2}, tr{w - 2, 2};
    struct Case {
        const char* what;
        std::vector<POINT> taps;
        DWORD pauseBeforeLastMs;
        size_t opened;
    };
    // The 2000 ms limit is inclusive and holds between one tap and the next, not for the whole
    // gesture: in the second case the last tap comes at least 100 + 100 + 2000 = 2200 ms after the
    // first and still opens the settings. The last case has four taps but only three different
    // corners.
    const Case cases[] = {
        {"in order", {tl, bl, br, tr}, 100, 1},
        {"any order", {br, tl, tr, bl}, 2000, 1},
        {"a pause of 2001 ms", {tl, bl, br, tr}, 2001, 0},
        {"one corner twice", {tl, bl, bl, br}, 100, 0},
    };
    for (const Case& c : cases) {
        // The main window opens the settings page; each gesture starts at home.
        Console().SwitchScreen(Console().Page(kHomePage), kModeHome);
        Pump();
        // Longer than the 2000 ms limit, so corners tapped in the case before no longer count.
        Advance(3000);  // a fresh gesture
        ClearLog();
        for (size_t i = 0; i < c.taps.size(); ++i) {
            Advance(i + 1 == c.taps.size() ? c.pauseBeforeLastMs : 100);
            Tap(c.taps[i].x, c.taps[i].y);
        }
        std::vector<guitest::Dispatched> sent = ToMain(WM_CONSOLE_GOTO_SETTINGS);
        EXPECT_EQ(sent.size(), c.opened) << c.what;
        if (!sent.empty()) {
            // The request carries the address of the page's own settings object, not a copy of it.
            EXPECT_EQ(sent[0].wParam, (WPARAM)&home.QuickStartSettings()) << c.what;
        }
    }
    // Locked, a corner counts nothing.
    Console().SwitchScreen(Console().Page(kHomePage), kModeHome);
    Pump();
    Advance(3000);
    TapButton(kHomeLock);
    ClearLog();
    // The taps follow each other without a pause, so the time limit cannot be what stops them;
    // only the lock can.
    for (POINT p : {tl, bl, br, tr}) Tap(p.x, p.y);
    EXPECT_TRUE(ToMain(WM_CONSOLE_GOTO_SETTINGS).empty());
}

TEST_F(HomeScreenTest, TheGestureHoldsAcrossTheTickCountsWrap) {
    // Set before the console starts, 1500 ms below the largest tick count. Leaving aside any time
    // the start takes, the taps come 600, 1200, 1800 and 2400 ms later, so the count wraps between
    // the second and the third, from 0xFFFFFFFF - 300 to 299. Unsigned subtraction still gives 600
    // ms between them.
    testsupport::UseManualClock(0xFFFFFFFFu - 1500);
    Home();
    const int w = ScreenWidth() - 1, h = ScreenHeight() - 1;
    ClearLog();
    for (POINT p : {POINT{2, 2}, POINT{2, h - 2}, POINT{w - 2, h - 2}, POINT{w - 2, 2}}) {
        Advance(600);
        Tap(p.x, p.y);
    }
    EXPECT_LT(GetTickCount(), 10000u) << "the taps straddle the wrap";
    EXPECT_EQ(ToMain(WM_CONSOLE_GOTO_SETTINGS).size(), 1u);
}

TEST_F(HomeScreenTest, TheLockPressedTwiceWithinItsDebounceLocksOnceAndLockedButtonsAskNothing) {
    CHomeScreen& home = Home();
    TapButton(kHomeLock);
    EXPECT_TRUE(_systemSettings.ScreenIsLocked());
    Advance(700);
    TapButton(kHomeLock);
    EXPECT_TRUE(_systemSettings.ScreenIsLocked()) << "the second press within 1.4 s is ignored";
    EXPECT_FALSE(home.IsLockAllowed());
    // The screen is dark but for the lock button.
    const POINT quick = Centre(kHomeQuickStart);
    const COLORREF dark = Pixel(quick.x, quick.y);
    // A popup closed over the locked page leaves nothing of what the screen
    // showed: its area is the dark copy again.
    const POINT blank{ScreenWidth() / 2, ScreenHeight() - 20};
    const COLORREF darkBlank = Pixel(blank.x, blank.y);
    HDC screen = GetDC(nullptr);
    // White is painted straight onto the screen, behind the page's back, in the band that holds
    // the blank point. If closing the popup put back what the screen showed before, the point
    // would stay white.
    FillRectColor(screen, RECT{0, ScreenHeight() - 40, ScreenWidth(), ScreenHeight()}, RGB(255, 255, 255));
    ReleaseDC(nullptr, screen);
    g_pageShared._messagePopup->ShowIds(5, 93, false, false);
    Pump();
    g_pageShared._messagePopup->Hide();
    Pump();
    EXPECT_EQ(Pixel(blank.x, blank.y), darkBlank);
    ClearLog();
    TapButton(1);
    EXPECT_TRUE(ToMain(WM_CONSOLE_GOTO_MENU).empty());
    // With the 700 ms above this makes up the 1.4 s since the press that locked. The ignored press
    // in between did not start the wait over, or the next one would be ignored too.
    Advance(700);
    TapButton(kHomeLock);
    EXPECT_FALSE(_systemSettings.ScreenIsLocked());
    Pump();
    const COLORREF bright = Pixel(quick.x, quick.y);
    // The sums of the three colour parts are compared, so the check needs no exact colours, only
    // that the locked page is darker.
    EXPECT_LT(GetRValue(dark) + GetGValue(dark) + GetBValue(dark),
              GetRValue(bright) + GetGValue(bright) + GetBValue(bright));
    // Showing the page again unlocks it too.
    Advance(700);
    // This press comes only 700 ms after the one that unlocked and still locks: unlocking does not
    // hold back the next press as locking does.
    TapButton(kHomeLock);
    ASSERT_TRUE(_systemSettings.ScreenIsLocked());
    home.Show();
    EXPECT_FALSE(_systemSettings.ScreenIsLocked());
}

// Locking changes no pixel but by its darkening: each one the cover shows is
// the one shown before, every byte scaled by 0.4, on both screens (the small
// screen's last rows end inside a band of the darkening).
class HomeLockDarkening : public HomeScreenTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    HomeLockDarkening() : HomeScreenTest(GetParam().first, GetParam().second) {}
};

TEST_P(HomeLockDarkening, EachPixelTheCoverShowsIsThePagesScaledByTheLocksFactor) {
    Home();
    Pump();
    // Filled row by row, so the pixel at x, y is found again at y * width + x.
    std::vector<COLORREF> before;
    for (int y = 0; y < ScreenHeight(); ++y)
        for (int x = 0; x < ScreenWidth(); ++x) before.push_back(Pixel(x, y));
    TapButton(kHomeLock);
    Pump();
    const RECT lock = Home().Button(kHomeLock).GetRect();
    // Rounds to the nearest whole value: 255 gives 102, 128 gives 51 (from 51.2) and 4 gives 2
    // (from 1.6).
    auto dim = [](int byte) { return (int)(byte * 0.4 + 0.5); };
    size_t wrong = 0, shown = 0;
    for (int y = 0; y < ScreenHeight(); ++y)
        for (int x = 0; x < ScreenWidth(); ++x) {
            // The lock button stays bright under the lock, so its rectangle is left out of the
            // comparison.
            if (PtInRect(&lock, POINT{x, y})) continue;
            const COLORREF was = before[(size_t)y * ScreenWidth() + x];
            ++shown;
            // Adds one for each pixel that differs. A single check on the total follows, instead
            // of one possible failure message for each of about a million pixels.
            wrong += Pixel(x, y) != RGB(dim(GetRValue(was)), dim(GetGValue(was)), dim(GetBValue(was)));
        }
    EXPECT_EQ(wrong, 0u) << "of " << shown;
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeLockDarkening,
                         ::testing::Values(std::make_pair(1368, 768), std::make_pair(1024, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(HomeScreenTest, TheAttractModePlaysTheDemosInTurnAndATouchOrAKeyStopsIt) {
    PutDemoFiles("Nand/Demo", {"a.mp4", "b.MOV", "notes.txt"});
    PutDemoFiles("Nand/Demo/more", {"c.mp4"});
    PutDemoFiles("Nand/Qv", {"course.mp4"});
    CHomeScreen& home = Home();
    const std::vector<std::wstring> expected = {L"\\Nand\\Demo\\a.mp4", L"\\Nand\\Demo\\b.MOV",
                                                L"\\Nand\\Demo\\more\\c.mp4"};
    // The text file is left out, and the subfolder's video comes after both files of the folder
    // above it.
    EXPECT_EQ(home.Attract().DemoList(), expected);
    EXPECT_EQ(home.Attract().CourseVideoList().size(), 1u);
    // The quarter hour in steps of 10 s: each step repaints the whole page.
    Advance(kAttractMs - 1000, 10000);
    EXPECT_FALSE(home.Attract().IsShowing());
    Advance(1000);
    EXPECT_TRUE(home.Attract().IsShowing());
    // None of these files plays: each poll moves on, wrapping to the first.
    Advance(1000);
    // The poll runs once a second: the index goes from 0 to 1 here, then to 2 and back to 0 in the
    // 2000 ms that follow.
    EXPECT_EQ(home.Attract().DemoIndex(), 1);
    Advance(2000);
    EXPECT_EQ(home.Attract().DemoIndex(), 0);
    // A touch on the panel stops it; the attract timer starts again.
    Tap(600, 300);
    EXPECT_FALSE(home.Attract().IsShowing());
    // The wait runs in full again from the touch; the time passed before it does not count.
    Advance(kAttractMs, 10000);
    EXPECT_TRUE(home.Attract().IsShowing());
    home.SendMessage(WM_CONSOLE_KEY, 40, 0);
    EXPECT_FALSE(home.Attract().IsShowing());
}

TEST_F(HomeScreenTest, ARealClipAfterAnUnplayableOneReachesTheVideoOverlayUntilAKey) {
    PutDemoFiles("Nand/Demo", {"a-broken.mp4"});
    // The names set the order: "a-broken" comes before "b-clip", so the player has to get past the
    // file it cannot play first.
    ASSERT_TRUE(testmedia::CopyInto(DeviceRoot(), "Nand/Demo/b-clip.mp4", testmedia::Mp4()));
    CHomeScreen& home = Home();
    // Frames are counted against this value and not against zero, so earlier ones do not pass for
    // this clip's.
    const uint64_t before = plat::VideoOverlayGetState().framesPushed;
    Advance(kAttractMs, 1000);
    ASSERT_TRUE(home.Attract().IsShowing());
    // The decoder runs in real time; the page's poll on the manual clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (plat::VideoOverlayGetState().framesPushed == before && std::chrono::steady_clock::now() < deadline) {
        Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(plat::VideoOverlayGetState().framesPushed, before);
    EXPECT_EQ(home.Attract().DemoIndex(), 1) << "the broken first file was passed over";
    home.SendMessage(WM_CONSOLE_KEY, 37, 0);
    EXPECT_FALSE(home.Attract().IsShowing());
    // The player's thread ends at its next poll.
    for (int i = 0; i < 50 && DemoPlayer::IsVideoPlaying(); ++i) Advance(100);
    EXPECT_FALSE(DemoPlayer::IsVideoPlaying());
}

TEST_F(HomeScreenTest, TheSafetyNoticeStartsTheDemoAtOnceAndItsEndStopsIt) {
    PutDemoFiles("Nand/Qv", {"course.mp4"});
    CHomeScreen& home = Home();
    Console().Safety().ShowNotice(true);
    Pump();
    EXPECT_TRUE(home.Attract().IsShowing()) << "the course videos stand in for missing demos";
    Console().Safety().ShowNotice(false);
    Pump();
    EXPECT_FALSE(home.Attract().IsShowing());
    // Showing the page with the notice up starts it as well.
    Console().Safety().ShowNotice(true);
    home.ShowOverlayIds(false);
    home.GetOverlay()->ShowMessageIds(kSafetyKeyTitleId, kSafetyKeyMessageId);
    home.Show();
    EXPECT_TRUE(home.Attract().IsShowing());
}

TEST_F(HomeScreenTest, WithEnergySavingOnNoDemoEverStarts) {
    PutDemoFiles("Nand/Demo", {"a.mp4"});
    _systemSettings.SetEUP(true);
    CHomeScreen& home = Home();
    Console().Safety().ShowNotice(true);
    // The standby comes at the same time as the attract mode would, and waits
    // inside its handler on the clock.
    Advance(kAttractMs - 5000, 1000);
    RunWithClockHelper(10000, [] { return false; });
    EXPECT_FALSE(home.Attract().IsShowing());
    // KillTimer fails for a timer that does not exist, so this shows that the attract timer is not
    // armed either, not just that the panel is hidden.
    EXPECT_FALSE(KillTimer(home.m_hWnd, TIMER_ATTRACT));
}

// ---- looks ----

struct LookCase {
    int width, height;
    int language;
    // The short name used in the reference's file name and in the test's name.
    const char* code;
};

// The home page's layout is checked in every language; its look is compared
// with a reference in English, German and Japanese, its user list, lock and
// out-of-order views in English.
class HomeScreenLook : public HomeScreenTest, public ::testing::WithParamInterface<LookCase> {
protected:
    HomeScreenLook() : HomeScreenTest(GetParam().width, GetParam().height) {
        _systemSettings.SetLanguage((tagLANGUAGE)GetParam().language);
    }
    // The scene "page" in English on the large screen gives looks/home-page-1368x768-en.png. The
    // path is also built for languages without a reference, since the layout check takes it too.
    std::string Reference(const std::string& scene) const {
        return std::string(VELMORA_APP_TEST_DIR) + "/looks/home-" + scene + "-" + std::to_string(GetParam().width) +
               "x" + std::to_string(GetParam().height) + "-" + GetParam().code + ".png";
    }
    // The layout always, the look where a reference is kept.
    void Check(const std::string& scene, bool referenced) {
        if (referenced) {
            EXPECT_TRUE(testsupport::ScreenLooksLike(Reference(scene)));
        }
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(Reference(scene)));
    }
};

TEST_P(HomeScreenLook, ThePageItsUserListItsLockAndOutOfOrder) {
    const int language = GetParam().language;
    const bool english = language == 0;
    Home();
    Pump();
    // 0, 1 and 7 are English, German and Japanese by their places in the table of AllLanguages().
    Check("page", english || language == 1 || language == 7);
    TapButton(kHomeCurrentUser);
    Pump();
    Check("users", english);
    TapButton(kHomeFirstSlot);  // the guest
    Advance(2000);
    TapButton(kHomeLock);
    Pump();
    Check("locked", english);
    // Longer than the lock's 1.4 s debounce; otherwise the next press would be ignored and the
    // page would stay locked for the last scene.
    Advance(2000);
    TapButton(kHomeLock);
    _systemSettings.SetOutOfOrder(true);
    // The page is already up when the setting changes, so it is shown again and marked for
    // repainting before the picture is taken.
    Home().Show();
    Home().Invalidate(FALSE);
    Pump();
    Check("out-of-order", english);
    // The settings object outlives this test's body, so the flag is put back.
    _systemSettings.SetOutOfOrder(false);
}

std::vector<LookCase> AllLanguages() {
    // The place in the table is the language number given to the settings, so the order must match
    // tagLANGUAGE and the loop's 9 must match the length. Two screens with nine languages make 18
    // cases.
    static const char* const kCodes[] = {"en", "de", "fr", "it", "es", "nl", "cn", "ja", "tw"};
    std::vector<LookCase> looks;
    for (const SIZE screen : {SIZE{1368, 768}, SIZE{1024, 600}})
        for (int language = 0; language < 9; ++language)
            looks.push_back(LookCase{(int)screen.cx, (int)screen.cy, language, kCodes[language]});
    return looks;
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeScreenLook, ::testing::ValuesIn(AllLanguages()),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                             // Gives names such as 1368x768_en. GoogleTest needs them unique and
                             // made of letters, digits and underscores only.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    info.param.code;
                         });

}  // namespace
