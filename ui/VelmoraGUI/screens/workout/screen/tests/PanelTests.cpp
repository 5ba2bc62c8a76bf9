// The track view, the notice box, the side panel and the course video window.
#include "ScenaraTesting.h"
#include "WorkoutWidgetsTestSupport.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/CourseVideoWnd.h"
#include "screens/workout/screen/NoticeBox.h"
#include "screens/workout/screen/SidePanel.h"
#include "screens/workout/screen/TrackProgressView.h"
#include "screens/workout/screen/WorkoutMessages.h"

#include "gui/CPaintDC.h"

#include <cmath>
#include <vector>

namespace {

using workouttest::kPageColour;
using workouttest::Screen;
using workouttest::WidgetTest;

// ---- the track view ----

class TrackViewTest : public WidgetTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The screen size has to reach the base before the body runs, because childRectA comes from
    // the metrics for that screen.
    TrackViewTest() : WidgetTest(GetParam().width, GetParam().height) {
        const RECT& r = g_layoutMetrics->workout.childRectA;
        view.Create(&page, r.left, r.top, r.right, r.bottom);
    }
    CTrackProgressView view;
};

TEST_P(TrackViewTest, PositionsOutsideThePathAreItsStartAndTheMarkerTurnsAtTheHalf) {
    const TrackMetrics& track = g_layoutMetrics->workout.track;
    const bool large = GetParam().width == 1368;
    // The path has 833 points on the large screen and 690 on the small one. The asserts tie these
    // numbers to the metrics, so a changed path stops the test here instead of confusing the cases
    // below.
    const int last = large ? 832 : 689, half = large ? 441 : 362;
    ASSERT_EQ(track.pointCount, last + 1);
    ASSERT_EQ(track.halfIndex, half);
    // The cases compare pointers, so they rely on GetImage handing out the same object for the
    // same number.
    CImage* outward = GetImage(g_imageModule, 203);
    CImage* back = GetImage(g_imageModule, 228);
    struct Case {
        int index, position;
        CImage* marker;
    } cases[] = {{last + 1, 0, outward}, {-1, 0, outward},   {last, last, back},
                 {half, half, outward},  {half + 1, half + 1, back}, {100000, 0, outward}};
    // An index past the end goes back to the start instead of stopping at the last point: on the
    // large screen 832 stays 832 but 833 becomes 0. The half itself, 441, still has the outward
    // marker, and 442 is the first with the other one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        view.SetPosition(c.index);
        EXPECT_EQ(view.GetPosition(), c.position);
        EXPECT_EQ(view.MarkerImage(), c.marker);
    }
    // The marker's tip on the path's point.
    view.SetPosition(0);
    // The tip's place inside the marker picture. Added to the picture's origin it must give the
    // path's point, so a new marker picture needs new offsets here.
    const POINT tip = large ? POINT{22, 108} : POINT{20, 88};
    EXPECT_EQ(view.MarkerOrigin().x + tip.x, track.path[0].x);
    EXPECT_EQ(view.MarkerOrigin().y + tip.y, track.path[0].y);
}

TEST_P(TrackViewTest, ManualAndGoalProgramsShowTheMarkerWithoutTheBar) {
    for (int program : {0, 9, 10}) {
        view.SetMode(program);
        EXPECT_FALSE(view.HasProgressPart()) << program;
    }
    for (int program : {1, 7, 11, 19}) {
        view.SetMode(program);
        EXPECT_TRUE(view.HasProgressPart()) << program;
    }
    // Nothing in this test calls Show, yet the view is shown after the mode changes, with or
    // without its bar.
    EXPECT_TRUE(view.IsShown());
}

TEST_P(TrackViewTest, ProgressIsCappedAndTheTimeNeverNegative) {
    // The percentage is cut down, not rounded: 62.9 gives 62. Values over 100 give 100, while
    // negative ones, NaN and infinity give 0. Minutes run past 59 without hours, so 6000 s reads
    // 100:00, and a negative time reads 00:00.
    struct Case {
        float percent;
        int remaining;
        int progress;
        const wchar_t* time;
    } cases[] = {{150.0f, 75, 100, L"01:15"}, {62.9f, -3, 62, L"00:00"}, {-4.0f, 6000, 0, L"100:00"},
                 {std::nanf(""), 59, 0, L"00:59"}, {INFINITY, 0, 0, L"00:00"}};
    for (const Case& c : cases) {
        view.SetProgress(c.percent, c.remaining);
        EXPECT_EQ(view.GetProgress(), c.progress) << c.percent;
        EXPECT_EQ(view.GetTimeText().GetText(), c.time);
        EXPECT_EQ(view.GetCaption().GetText(), L"Stage " + std::to_wstring(c.progress) + L"%");
    }
}

// A refresh repaints what changed, and those parts alone must give the
// pixels of a whole paint; a refresh that changes nothing paints nothing.
TEST_P(TrackViewTest, ARefreshRepaintsWhatChangedToThePixelsOfAWholePaint) {
    RECT place;
    view.GetWindowRect(&place);
    // Reads every pixel of the view. A sparse sample could miss a thin edge that a partial repaint
    // left behind.
    auto shown = [&] {
        std::vector<COLORREF> pixels;
        for (int y = place.top; y < place.bottom; ++y)
            for (int x = place.left; x < place.right; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    const int half = g_layoutMetrics->workout.track.halfIndex;
    // The first state has to be painted before the steps begin, so that step one is a refresh and
    // not a first paint.
    view.SetMode(1);
    view.SetProgress(9.0f, 100);
    view.SetPosition(40);
    Pump();
    // Each step starts from the state the one before it left, so their order is part of the test.
    // Between them they change the bar, the caption's length, the time and the marker's place and
    // picture, alone and together.
    struct Step {
        const char* name;
        float percent;
        int remaining, position;
    } steps[] = {
        {"progress", 9.5f, 99, 40},     {"longer caption", 100.0f, 99, 40},       {"shorter time", 100.0f, 5, 40},
        {"marker step", 100.0f, 5, 41}, {"marker turns", 12.0f, 3000, half + 20}, {"both", 50.0f, 30, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view.SetProgress(s.percent, s.remaining);
        view.SetPosition(s.position);
        Pump();
        const std::vector<COLORREF> refreshed = shown();
        // Compares the pixels after the partial repaint with those after a repaint of the whole
        // view in the same state. Leftovers of an old caption or marker would differ.
        view.Invalidate(FALSE);
        Pump();
        EXPECT_TRUE(shown() == refreshed);
    }
    ClearLog();
    // The same values as in the last step, so no part has changed and no paint message may reach
    // the view.
    view.SetProgress(50.0f, 30);
    view.SetPosition(3);
    Pump();
    EXPECT_EQ(Count(WM_PAINT, view.m_hWnd), 0);
}

// The climber's view ends before its cadence keypad. Narrower than its
// picture, it keeps the track where it was and shows the picture's right end
// (its frame and corners) at its own; its bar is as much shorter, the time
// above the bar's end; a refresh still gives the pixels of a whole paint.
TEST_P(TrackViewTest, ANarrowerViewKeepsTheTrackAndThePicturesRightEnd) {
    const bool large = GetParam().width == 1368;
    // The view loses 70 pixels on the right. The other number is the width of the strip at the
    // picture's right end that has to move along with the edge.
    const int cut = 70, end = large ? 20 : 16;
    const int width = view.GetWidth(), height = view.GetHeight();
    const int aboveBar = g_layoutMetrics->workout.trackProgress.frame.y - 8;
    // Takes coordinates inside the view and asks for its place on every call, so the same lambda
    // still works after the view has been resized.
    auto shown = [&](int left, int right, int bottom) {
        RECT place;
        view.GetWindowRect(&place);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < bottom; ++y)
            for (int x = left; x < right; ++x) pixels.push_back(Pixel(place.left + x, place.top + y));
        return pixels;
    };
    // In mode 0 the bar is hidden, so the areas compared before and after hold just the picture,
    // the track and the marker.
    view.SetMode(0);
    view.SetPosition(40);
    Pump();
    // Stops before the strip that the right end will cover once the view is narrower, and above
    // the bar. What is left must not move by a pixel.
    const std::vector<COLORREF> track = shown(0, width - cut - end, aboveBar);
    const std::vector<COLORREF> rightEnd = shown(width - end, width, height);
    RECT narrower = view.GetRect();
    narrower.right -= cut;
    view.SetWindowRect(&narrower, TRUE);
    Pump();
    EXPECT_TRUE(shown(0, width - cut - end, aboveBar) == track);
    // The strip taken at the old right edge must now stand 70 pixels further left. In a view 700
    // wide with a strip of 20, the pixels from 680 to 700 would reappear from 610 to 630.
    EXPECT_TRUE(shown(width - cut - end, width - cut, height) == rightEnd);
    EXPECT_EQ(view.BarWidth(), GetImage(g_imageModule, 655)->GetWidth() - cut);
    view.SetMode(1);
    Pump();
    // The time has to move left with the shorter bar, or the view's new edge would cut it off.
    EXPECT_LE(view.GetTimeText().GetTextRect().right, width - cut);
    view.SetProgress(40.0f, 30);
    view.SetPosition(41);
    Pump();
    const std::vector<COLORREF> refreshed = shown(0, width - cut, height);
    view.Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(shown(0, width - cut, height) == refreshed);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, TrackViewTest, workouttest::kBothScreens, workouttest::ScreenName);

// ---- the notice box ----

class NoticeBoxTest : public WidgetTest {
protected:
    NoticeBoxTest() {
        const int cx = ScreenWidth() / 2, cy = ScreenHeight() / 2;
        // Created 520 by 200 round the screen's centre. The box later takes its size from its text
        // but keeps this centre, and the 520 stays the width at which the text wraps.
        box.Create(&page, cx - 260, cy - 100, cx + 260, cy + 100);
    }
    RECT Placed() const {
        RECT r;
        box.GetWindowRect(&r);
        return r;
    }
    CNoticeBox box;
};

TEST_F(NoticeBoxTest, TheBoxIsTenPixelsLargerThanItsTextAndCentred) {
    box.SetText(L"Go!");
    box.Show();
    Pump();
    // Works on a copy, so measuring leaves the box's own text element alone. Wrapping at the
    // text's full width gives the height of the unbroken text.
    CTextElement probe = box.GetText();
    const int w = probe.GetTextWidth(), h = probe.MeasureWrapped(w);
    const RECT r = Placed();
    EXPECT_EQ(r.right - r.left, w + 20);
    EXPECT_EQ(r.bottom - r.top, h + 20);
    // The halves are whole-number divisions, so with an odd width the spare pixel falls on the
    // right: a text of 101 makes a box of 121 that starts 60 left of the centre and ends 61 right
    // of it.
    EXPECT_EQ(r.left, ScreenWidth() / 2 - w / 2 - 10);
    EXPECT_EQ(r.top, ScreenHeight() / 2 - h / 2 - 10);
    EXPECT_TRUE(box.IsWindowVisible());
    EXPECT_EQ(Pixel(r.left + 1, r.top + 1), RGB(0, 0, 0));
    EXPECT_GT(CountOther(r, RGB(0, 0, 0)), 0) << "the text is drawn";
}

TEST_F(NoticeBoxTest, ALongTextWrapsWithinTheWidthItWasCreatedWith) {
    box.SetText(std::wstring(40, L'W') + L" " + std::wstring(40, L'W'));
    box.Show();
    // Read without a Pump: the box has its new place once SetText and Show return, before any
    // paint.
    const RECT r = Placed();
    // The text gets the full 520 pixels and the margins of ten come on top, so the box ends up
    // wider than it was created.
    EXPECT_EQ(r.right - r.left, 520 + 20);
    EXPECT_LE(r.bottom - r.top, 400 + 20);
}

// ---- the side panel ----

class SidePanelTest : public WidgetTest {
protected:
    SidePanelTest() {
        // The taps below use page coordinates: (110, 140) is ten pixels inside the panel's left
        // edge, on its tab, and (150, 140) is fifty pixels in, past the tab.
        panel.Create(&page, 100, 100, 314, 192);
        panel.Show();
        Pump();
    }
    CSidePanel panel;
};

TEST_F(SidePanelTest, TheTabClosesItOnlyWhileActive) {
    // The panel has not been set active yet, so the tab neither closes it nor posts anything.
    Tap(110, 140);
    EXPECT_TRUE(PagePosts(WM_SIDE_PANEL_CLOSED).empty());
    EXPECT_TRUE(panel.IsShown());
    panel.SetActive(true);
    Tap(150, 140);  // beside the tab
    EXPECT_TRUE(panel.IsShown());
    Tap(110, 140);
    // Exactly one message after three taps: the one on the inactive tab and the one beside the tab
    // posted nothing.
    EXPECT_EQ(PagePosts(WM_SIDE_PANEL_CLOSED).size(), 1u);
    EXPECT_FALSE(panel.IsShown());
}

// The panel is never set active here; unlike the tab, the buttons report all the same.
TEST_F(SidePanelTest, ButtonsReportTheirOwnMessages) {
    const POINT one = CentreOf(panel.Button(1)), two = CentreOf(panel.Button(2));
    Tap(one.x, one.y);
    Tap(two.x, two.y);
    EXPECT_EQ(PagePosts(WM_SIDE_PANEL_BUTTON1).size(), 1u);
    EXPECT_EQ(PagePosts(WM_SIDE_PANEL_BUTTON2).size(), 1u);
}

// ---- the course video window ----

// A window over the video, transparent where it shows its parent.
class Tile : public CBaseWnd {
public:
    Tile() { SetPaintUnder(PaintUnder::kParent); }
    // Paints its top ten rows and leaves the rest to what the parent shows there, so a test can
    // tell the tile's own pixels from the ones below.
    void DrawContent(HDC dc) override { FillRectColor(dc, RECT{0, 0, GetWidth(), 10}, RGB(250, 250, 250)); }
};

class CourseVideoTest : public WidgetTest {
protected:
    CourseVideoTest() {
        const RECT& r = g_layoutMetrics->workout.largeVideoRect;
        video.Create(&page, r.left, r.top, r.right, r.bottom);
        page.AddUnderlay(&video);
    }
    struct Posted {
        WPARAM mode;
        // The pointer as it was posted, not a copy of the rectangle. The tests compare it with the
        // address in the metrics, and a poster must keep the rectangle alive until the message has
        // been handled.
        const RECT* rect;
    };
    std::vector<Posted> Modes() const {
        std::vector<Posted> modes;
        for (const guitest::Dispatched& d : PagePosts(WM_PROGRAM_SET_VIDEO_RECT))
            modes.push_back(Posted{d.wParam, reinterpret_cast<const RECT*>(d.lParam)});
        return modes;
    }
    RECT Placed() const {
        RECT r;
        video.GetWindowRect(&r);
        return r;
    }
    // Looks at a point five pixels inside the video's top left corner, wherever the current mode
    // has put it.
    bool OnTop() const {
        const RECT r = Placed();
        return plat::HitTestWindow(POINT{r.left + 5, r.top + 5}) == video.m_hWnd;
    }
    CCourseVideoWnd video;
    Tile tile;
};

// Neither SetMode nor Show has run, so Create alone hands the window to the engine.
TEST_F(CourseVideoTest, TheEngineGetsTheWindowAtCreation) { EXPECT_EQ(ScenaraTest_VideoWindow(), video.m_hWnd); }

TEST_F(CourseVideoTest, TapsGoFromNormalToFullScreenAndBack) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    video.SetMode(CCourseVideoWnd::kNormal);
    video.Show();
    // Over the normal video's corner.
    const RECT& v = m.largeVideoRect;
    // Covers the corner that OnTop looks at, and leaves the tap point (700, 400) free so that the
    // taps reach the video in both modes.
    tile.Create(&page, v.left, v.top, v.left + 100, v.top + 100);
    tile.Show();
    Pump();
    EXPECT_TRUE(controlstest::SameRect(Placed(), m.largeVideoRect));
    EXPECT_FALSE(video.IsNotNormal());
    Tap(700, 400);
    EXPECT_TRUE(controlstest::SameRect(Placed(), RECT{0, 0, ScreenWidth(), ScreenHeight()}));
    EXPECT_TRUE(OnTop());
    Tap(700, 400);
    EXPECT_TRUE(controlstest::SameRect(Placed(), m.largeVideoRect));
    EXPECT_FALSE(OnTop()) << "the normal video lies under the page's other windows";
    const std::vector<Posted> modes = Modes();
    // SetMode posts as well as the taps, hence three messages for two taps: normal, full screen,
    // normal.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0].mode, 2u);
    EXPECT_EQ(modes[0].rect, &m.largeVideoRect) << "the metrics' own rectangle, alive after the post";
    EXPECT_EQ(modes[1].mode, 1u);
    // Full screen is posted without a rectangle, so a receiver must be ready for null in this
    // mode.
    EXPECT_EQ(modes[1].rect, nullptr);
    EXPECT_EQ(modes[2].mode, 2u);
}

TEST_F(CourseVideoTest, TheEnlargedVideoReturnsToNormalOnATap) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    video.SetMode(CCourseVideoWnd::kEnlarged);
    video.Show();
    Pump();
    EXPECT_TRUE(controlstest::SameRect(Placed(), m.fullScreenVideoRect));
    EXPECT_TRUE(video.IsNotNormal());
    // From the enlarged mode a tap leads to normal, not to full screen as it does from normal.
    Tap(700, 300);
    EXPECT_TRUE(controlstest::SameRect(Placed(), m.largeVideoRect));
    const std::vector<Posted> modes = Modes();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].mode, 3u);
    EXPECT_EQ(modes[0].rect, &m.fullScreenVideoRect);
    EXPECT_EQ(modes[1].mode, 2u);
}

TEST_F(CourseVideoTest, ALockedWindowIgnoresTapsAndOtherModesAreIgnored) {
    video.SetMode(CCourseVideoWnd::kNormal);
    video.Show();
    video.SetLocked(true);
    Pump();
    // The first SetMode has posted its message by now. Clearing it away means that anything found
    // later came from the tap or from the two modes below.
    ClearLog();
    Tap(700, 400);
    // Just outside the valid modes, which run from 1 to 3.
    video.SetMode(0);
    video.SetMode(4);
    Pump();
    EXPECT_TRUE(Modes().empty());
    EXPECT_TRUE(controlstest::SameRect(Placed(), g_layoutMetrics->workout.largeVideoRect));
    video.SetLocked(false);
    Tap(700, 400);
    EXPECT_EQ(Modes().size(), 1u);
}

TEST_F(CourseVideoTest, WindowsOverTheVideoShowTheKeyColourWhereTheyAreTransparent) {
    const RECT v = g_layoutMetrics->workout.largeVideoRect;
    // Half over the video, half over the page; the normal video goes under it.
    tile.Create(&page, v.left - 50, v.top + 50, v.left + 50, v.top + 150);
    tile.Show();
    video.SetMode(CCourseVideoWnd::kNormal);
    video.Show();
    Pump();
    // Below the tile's ten painted rows the half over the video shows the key colour and the half
    // over the page shows the page's colour, so one window gets a different ground on each side of
    // the video's edge.
    EXPECT_TRUE(AreaIs(RECT{v.left, v.top + 60, v.left + 50, v.top + 150}, kVideoKeyColour));
    EXPECT_TRUE(AreaIs(RECT{v.left - 50, v.top + 60, v.left, v.top + 150}, kPageColour));
    EXPECT_TRUE(AreaIs(RECT{v.left - 50, v.top + 50, v.left + 50, v.top + 60}, RGB(250, 250, 250)));
    // Starts ten pixels to the right of the tile, so this is the video window's own surface.
    EXPECT_TRUE(AreaIs(RECT{v.left + 60, v.top + 10, v.right - 10, v.bottom - 10}, kVideoKeyColour));
}

}  // namespace
