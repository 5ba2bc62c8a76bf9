// The message popup: its texts, its two buttons, the animated and the
// immediate showing with the automatic close, the zoom's frames and the
// display hand-overs, and the shared popup of the pages.
#include "PopupTestSupport.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/PopupZoom.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/scenes/PopupScenes.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace popuptest;

namespace {

constexpr UINT kTitle = 5, kBody = 93;  // "Classic Programs" and its help

class MessagePopupTest : public PopupTest {
protected:
    CMessagePopup& Popup() { return *g_pageShared._messagePopup; }
    POINT ActionCentre() { return Centre(Popup().GetActionRect()); }
    POINT CloseCentre() { return Centre(Popup().GetCloseRect()); }
    POINT ActionOrigin() { return POINT{Popup().GetActionRect().left, Popup().GetActionRect().top}; }
    CImage* Image(int id) { return GetImage(g_imageModule, id); }
    int Confirms() { return Count(WM_POPUP_CONFIRM, Page()->m_hWnd); }
    int Backs() { return Count(WM_CONSOLE_BACK, MainHwnd()); }
};

TEST_F(MessagePopupTest, TitleIdZeroOrAMissingIdGivesAnEmptyText) {
    Popup().ShowText(L"Left over", L"from before", false, false);
    Pump();
    Popup().ShowIds(0, kBody, false, false);
    Pump();
    EXPECT_EQ(Popup().GetTitle().GetText(), L"");
    EXPECT_EQ(Popup().GetBody().GetText(), LoadUIString(kBody));
    // The title band, left of the close button, shows the bare box.
    const RECT& box = Popup().GetBoxRect();
    const RECT band{70, 10, g_layoutMetrics->messagePopup.closeButton.x, 80};
    EXPECT_TRUE(ScreenShows(Image(kPopupBoxImage), POINT{box.left, box.top}, band));

    Popup().ShowIds(60000, 60001, false, false);
    EXPECT_EQ(Popup().GetTitle().GetText(), L"");
    EXPECT_EQ(Popup().GetBody().GetText(), L"");
}

TEST_F(MessagePopupTest, WithoutTheActionButtonItsPlaceDoesNothing) {
    Popup().ShowIds(kTitle, kBody, false, false);
    Pump();
    CImage* box = Image(kPopupBoxImage);
    const POINT origin{Popup().GetBoxRect().left, Popup().GetBoxRect().top};
    const RECT part = Popup().GetActionRect();
    const RECT inBox{part.left - origin.x, part.top - origin.y, part.right - origin.x, part.bottom - origin.y};
    EXPECT_TRUE(ScreenShows(box, origin, inBox));
    // A press there, and a slide into it from elsewhere in the box.
    TouchDown(ActionCentre().x, ActionCentre().y);
    TouchUp(ActionCentre().x, ActionCentre().y);
    TouchDown(origin.x + 100, origin.y + 200);
    TouchMove(ActionCentre().x, ActionCentre().y);
    EXPECT_TRUE(ScreenShows(box, origin, inBox));
    TouchUp(ActionCentre().x, ActionCentre().y);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Confirms(), 0);
}

TEST_F(MessagePopupTest, TheActionPressSlidesOutAndBackIn) {
    Popup().ShowIds(kTitle, kBody, true, false);
    Pump();
    CImage* normal = Image(kMessageActionImageId);
    CImage* pressed = Image(kMessageActionPressedImageId);
    EXPECT_TRUE(ScreenShows(normal, ActionOrigin()));
    TouchDown(ActionCentre().x, ActionCentre().y);
    EXPECT_TRUE(ScreenShows(pressed, ActionOrigin()));
    TouchMove(ActionCentre().x, Popup().GetActionRect().top - 30);
    EXPECT_TRUE(ScreenShows(normal, ActionOrigin()));
    TouchUp(ActionCentre().x, Popup().GetActionRect().top - 30);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Confirms(), 0);

    TouchDown(ActionCentre().x, ActionCentre().y);
    TouchMove(ActionCentre().x, Popup().GetActionRect().top - 30);
    TouchMove(ActionCentre().x, ActionCentre().y);
    EXPECT_TRUE(ScreenShows(pressed, ActionOrigin()));
    TouchUp(ActionCentre().x, ActionCentre().y);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Confirms(), 1);

    // The next showing draws it unpressed.
    Popup().ShowIds(kTitle, kBody, true, false);
    Pump();
    EXPECT_TRUE(ScreenShows(normal, ActionOrigin()));
}

TEST_F(MessagePopupTest, AnAnimatedShowingClosesItselfAfterAMinuteAnImmediateOneStays) {
    Popup().Show(kTitle, kBody, 100, 700, true, false);
    Pump();
    EXPECT_EQ(Frames(), kPopupFrameCount);
    EXPECT_TRUE(Popup().IsShown());
    Advance(59000, 1000);
    EXPECT_TRUE(Popup().IsShown());
    Advance(1000, 100);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);  // shrinking away

    Popup().ShowIds(kTitle, kBody, false, false);
    Advance(61000, 1000);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);

    // An immediate showing that replaces an animated one stays too.
    Popup().Show(kTitle, kBody, 100, 700, true, false);
    Pump();
    Popup().ShowIds(kTitle, kBody, false, false);
    Advance(61000, 1000);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Frames(), 3 * kPopupFrameCount);
}

TEST_F(MessagePopupTest, TheCloseButtonWithBackOnCloseAsksForBackOnce) {
    Popup().ShowIds(kTitle, kBody, false, true);
    Pump();
    TouchDown(CloseCentre().x, CloseCentre().y);
    EXPECT_TRUE(
        ScreenShows(Image(kPopupClosePressedImage), POINT{Popup().GetCloseRect().left, Popup().GetCloseRect().top}));
    TouchUp(CloseCentre().x, CloseCentre().y);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_FALSE(Popup().IsBackOnClose());
    EXPECT_EQ(Backs(), 1);
    EXPECT_EQ(Frames(), 0);  // an immediate showing goes at once

    Popup().Show(kTitle, kBody, 100, 700, false, true);
    Pump();
    Tap(CloseCentre());
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Backs(), 2);
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);

    Popup().ShowIds(kTitle, kBody, false, false);
    Pump();
    Tap(CloseCentre());
    EXPECT_EQ(Backs(), 2);
}

TEST_F(MessagePopupTest, TheActionButtonHidesAnAnimatedShowingAtOnceAndForGood) {
    Popup().Show(kTitle, kBody, 100, 700, true, false);
    Pump();
    Tap(ActionCentre());
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), kPopupFrameCount);  // no shrinking
    EXPECT_EQ(Confirms(), 1);
    // The automatic close of that showing does not reach the next one.
    ShowDefaultNotice();
    Advance(61000, 1000);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Popup().GetBody().GetText(), LoadUIString(kDefaultNoticeBodyId));
    EXPECT_EQ(Popup().GetTitle().GetText(), L"");
    EXPECT_FALSE(Popup().IsActionShown());
}

TEST_F(MessagePopupTest, ATapDuringTheZoomWaitsAndActsOnTheFinishedBox) {
    Popup().Show(kTitle, kBody, 100, 700, false, false);
    // The touch is queued behind the zoom that Show posted.
    TouchDown(CloseCentre().x, CloseCentre().y);
    EXPECT_EQ(Frames(), kPopupFrameCount);
    EXPECT_TRUE(Popup().IsShown());
    TouchUp(CloseCentre().x, CloseCentre().y);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
}

TEST_F(MessagePopupTest, ASecondShowingReplacesEverythingAndRestartsTheAutomaticClose) {
    const RECT& box = Popup().GetBoxRect();
    const POINT middle = Centre(box);
    const COLORREF under = Pixel(middle.x, middle.y);
    Popup().Show(kTitle, kBody, 100, 700, true, true);
    Pump();
    Advance(30000, 1000);
    Popup().Show(12, 19, 900, 700, false, false);
    Pump();
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
    EXPECT_EQ(Popup().GetTitle().GetText(), LoadUIString(12));
    EXPECT_FALSE(Popup().IsActionShown());
    EXPECT_FALSE(Popup().IsBackOnClose());
    // What lies under the box is still the page, not the first box.
    EXPECT_EQ(GetPixel(g_screenCapture.GetHdc(), middle.x, middle.y), under);
    Advance(31000, 1000);
    EXPECT_TRUE(Popup().IsShown());
    Advance(30000, 1000);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 3 * kPopupFrameCount);
}

TEST_F(MessagePopupTest, CloseTwiceOrWhileHiddenDoesNothingMore) {
    Popup().Close();
    Pump();
    EXPECT_EQ(Frames(), 0);
    Popup().Show(kTitle, kBody, 100, 700, false, true);
    Pump();
    Popup().Close();
    Popup().Close();
    Pump();
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
    Popup().Close();
    Pump();
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
    EXPECT_EQ(Backs(), 0);  // only the close button goes back
}

TEST_F(MessagePopupTest, ALongBodyWrapsInsideTheBox) {
    std::wstring body;
    for (int i = 0; i < 60; ++i) body += L"A long notice that goes on and on. ";
    const RECT& box = Popup().GetBoxRect();
    const RECT below{box.left, box.bottom, box.right, box.bottom + 20};
    const RECT right{box.right, box.top, box.right + 20, box.bottom};
    const int belowBefore = CountOther(below, Pixel(below.left, below.top));
    const int rightBefore = CountOther(right, Pixel(right.left, right.top));
    Popup().ShowText(L"Title", body, false, false);
    Pump();
    EXPECT_EQ(CountOther(below, Pixel(below.left, below.top)), belowBefore);
    EXPECT_EQ(CountOther(right, Pixel(right.left, right.top)), rightBefore);
}

TEST_F(MessagePopupTest, HiddenByItsOwnerBeforeTheZoomItStaysHidden) {
    Popup().Show(kTitle, kBody, 100, 700, false, false);
    Popup().Hide();
    Pump();
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 0);
}

// Threads of the process, from /proc.
int ThreadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST_F(MessagePopupTest, NoThreadOfItsOwnAndAWorkerPostingMeanwhileIsServed) {
    Popup().Show(kTitle, kBody, 100, 700, true, false);  // whatever the layer starts lazily
    Pump();
    Popup().Close();
    Pump();
    const int threads = ThreadCount();
    {
        CMessagePopup another;
        another.Create(Page());
        another.Show(kTitle, kBody, 100, 700, true, false);
        Pump();
        EXPECT_EQ(ThreadCount(), threads);
    }

    // A worker posts to the page all along while both zooming popups zoom.
    constexpr UINT kWorkerNote = WM_APP + 7;
    constexpr int kNotes = 200;
    std::atomic<bool> go{false};
    const HWND page = Page()->m_hWnd;
    std::thread worker([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kNotes; ++i) PostMessageW(page, kWorkerNote, i, 0);
    });
    CZoomPopup chart;
    chart.Create(Page());
    const int before = Frames();
    go = true;
    for (int round = 0; round < 3; ++round) {
        Popup().Show(kTitle, kBody, 100 + 50 * round, 700, true, false);
        Pump();
        Popup().Close();
        Pump();
        chart.Open(300, 300);
        Pump();
        chart.Close();
        Pump();
    }
    worker.join();
    Pump();
    EXPECT_EQ(Count(kWorkerNote, page), kNotes);
    EXPECT_EQ(Frames() - before, 3 * 4 * kPopupFrameCount);  // both zooms of both popups, three times
}

TEST(PopupZoomFrames, GrowFromThePointToExactlyTheBoxAndShrinkBack) {
    struct Case {
        POINT start;
        RECT box;
        float step;
        const PopupZoomTable* table;
        int direction;
        std::array<RECT, kPopupFrameCount> frames;
    };
    const RECT messageBox{314, 198, 1054, 568}, zoomBox{364, 200, 1004, 580};
    // Products of floats truncated toward zero, the rectangle moving on from
    // frame to frame; the zoom's point lies inside its box.
    const Case cases[] = {
        {{161, 617}, messageBox, kMessagePopupStep, &kMessagePopupZoom, +1,
         {{{165, 604, 188, 615}, {171, 587, 224, 613}, {180, 561, 279, 610}, {199, 509, 390, 604},
           {237, 405, 613, 592}, {294, 248, 947, 573}, messageBox}}},
        {{161, 617}, messageBox, kMessagePopupStep, &kMessagePopupZoom, -1,
         {{messageBox, {257, 355, 720, 587}, {219, 459, 497, 599}, {200, 511, 386, 605}, {191, 537, 331, 608},
           {185, 554, 295, 610}, {181, 567, 268, 612}}}},
        {{700, 400}, zoomBox, kZoomPopupStep, &kZoomPopupZoom, +1,
         {{{688, 393, 710, 406}, {672, 384, 724, 415}, {648, 370, 745, 428}, {600, 342, 788, 454},
           {504, 285, 874, 505}, {408, 228, 960, 556}, zoomBox}}},
        {{700, 400}, zoomBox, kZoomPopupStep, &kZoomPopupZoom, -1,
         {{zoomBox, {460, 257, 918, 529}, {556, 314, 832, 478}, {604, 342, 789, 452}, {628, 356, 768, 439},
           {644, 365, 754, 430}, {656, 372, 744, 424}}}},
    };
    for (const Case& c : cases) {
        const auto frames = PopupZoomFrames(c.start, c.box, c.step, *c.table, c.direction);
        for (int i = 0; i < kPopupFrameCount; ++i)
            EXPECT_TRUE(controlstest::SameRect(frames[i], c.frames[i]))
                << "direction " << c.direction << " frame " << i << ": " << frames[i].left << ", " << frames[i].top
                << ", " << frames[i].right << ", " << frames[i].bottom;
    }
}

// The shared popup: made by the first page with the main window for its
// back requests, taken by the page that shows, deleted with the last page.
TEST_F(MessagePopupTest, ThePagesShareOnePopupThatFollowsTheShownPage) {
    CMessagePopup* popup = &Popup();
    EXPECT_EQ(::GetParent(popup->m_hWnd), Page()->m_hWnd);
    EXPECT_TRUE(controlstest::SameRect(popup->GetRect(), RECT{0, 0, ScreenWidth(), ScreenHeight()}));
    auto other = std::make_unique<CPageWnd>(Main());
    EXPECT_EQ(g_pageShared._messagePopup, popup);
    Page()->Hide();
    other->Show();
    EXPECT_EQ(::GetParent(popup->m_hWnd), other->m_hWnd);
    // The action button reports to the page it belongs to now.
    popup->ShowIds(kTitle, kBody, true, false);
    Pump();
    Tap(ActionCentre());
    EXPECT_EQ(Count(WM_POPUP_CONFIRM, other->m_hWnd), 1);
    EXPECT_EQ(Confirms(), 0);
    popup->ShowIds(kTitle, kBody, false, true);
    Pump();
    Tap(CloseCentre());
    EXPECT_EQ(Backs(), 1);
    other.reset();
    EXPECT_EQ(g_pageShared._messagePopup, popup);
}

// The gallery's interactive scene, tapped: each information button opens
// the message popup out of itself in seven frames, its close button shrinks
// it away in seven more; the zoom button likewise with the chart.
TEST_F(MessagePopupTest, ThePlaygroundZoomsEachPopupInAndOut) {
    Page()->Hide();
    std::unique_ptr<PopupPlayground> playground = BuildPopupPlayground(Main(), [this] { Pump(); });
    ASSERT_EQ(playground->MessageButtons().size(), 6u);
    Tap(playground->MessageButtons()[3]);
    EXPECT_TRUE(Popup().IsShown());
    EXPECT_EQ(Popup().GetTitle().GetText(), LoadUIString(7));  // the goal programs
    EXPECT_EQ(Frames(), kPopupFrameCount);
    Tap(CloseCentre());
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);

    const POINT at = playground->ZoomButton();
    const HWND button = TouchDown(at.x, at.y);
    TouchUp(at.x, at.y);
    EXPECT_EQ(Frames(), 3 * kPopupFrameCount);
    // The chart lies over the button now; a touch there closes it.
    EXPECT_NE(TouchDown(at.x, at.y), button);
    TouchUp(at.x, at.y);
    EXPECT_EQ(Frames(), 4 * kPopupFrameCount);
    EXPECT_EQ(TouchDown(at.x, at.y), button);
    TouchUp(at.x, at.y);
}

}  // namespace
