// The video panel, the remote keypad and the dark band behind the readout
// strip over the enlarged video.
#include "WorkoutPageTestSupport.h"

#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

// Narrows the log of dispatched messages to those the page itself received, so a test can tell
// them from the ones handed on to the main window.
class PanelTest : public PageTest {
protected:
    explicit PanelTest(int width = kDefaultWidth, int height = kDefaultHeight) : PageTest(width, height) {}

    // Keeps log order, so an index is the order of arrival. Call it after MakePage, since it reads
    // the page's window handle.
    std::vector<guitest::Dispatched> PagePosts(UINT message) const {
        std::vector<guitest::Dispatched> posts;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == page->m_hWnd) posts.push_back(d);
        return posts;
    }
};

// Two taps on the video window: full screen (lParam 1), then back (0); the
// panel follows both.
TEST_F(PanelTest, TheVideoWindowTogglesFullScreen) {
    MakePage();
    Begin(0);
    page->ShowMediaSource(kPanelSource);
    Pump();
    ASSERT_TRUE(page->Media().MediaPanel().IsWindowVisible());
    CVideoWindow& window = page->Media().MediaPanel().Window();
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    // Drops what the set-up posted, so the counts below start at the first tap.
    ClearLog();
    Tap(Centre(window));
    Pump();
    std::vector<guitest::Dispatched> reports = PagePosts(WM_MEDIA_SET_VIDEO_RECT);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].lParam, 1);
    // Compared by address: the message carries a pointer to the layout's own rectangle, so an
    // equal copy would fail here.
    EXPECT_EQ(reports[0].wParam, (WPARAM)&m.fullScreenVideoRect);
    EXPECT_TRUE(controlstest::SameRect(page->Media().MediaPanel().GetRect(), m.fullScreenVideoRect));
    Tap(Centre(window));
    Pump();
    // The log was not cleared between the taps, so it holds both reports and the new one is at
    // index 1.
    reports = PagePosts(WM_MEDIA_SET_VIDEO_RECT);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].lParam, 0);
    EXPECT_EQ(reports[1].wParam, (WPARAM)&window.GetVideoRect());
    EXPECT_TRUE(controlstest::SameRect(page->Media().MediaPanel().GetRect(), m.videoPanelRect));
    // The page hands the rectangles on to the main window.
    EXPECT_EQ(MainPosts(WM_MEDIA_SET_VIDEO_RECT).size(), 2u);
    ClearLog();
    // The video is already back in its panel, so leaving again must post nothing, to any window.
    window.LeaveFullScreen();
    Pump();
    EXPECT_TRUE(LogOf(WM_MEDIA_SET_VIDEO_RECT).empty());
}

TEST(RemoteKeypadCodes, EveryKeyPostsItsCode) {
    const int codes[20] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 1, 7, 2, 5, 3, 9, 0, 6, 4};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CRemoteKeypad::CodeOf(i), codes[i]) << i;
    // An index past the last key gives -1, because 0 is a real code: button 17 has it.
    EXPECT_EQ(CRemoteKeypad::CodeOf(20), -1);
}

TEST_F(PanelTest, TheKeypadPostsCodesToThePage) {
    MakePage();
    CRemoteKeypad& keypad = page->Media().ButtonPanel();
    keypad.Show();
    page->Show();
    Pump();
    ClearLog();
    for (int i : {5, 17, 19, 20}) {
        Tap(Centre(keypad.GetButton(i)));
        Pump();
    }
    const std::vector<guitest::Dispatched> keys = PagePosts(WM_REMOTE_KEY);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].wParam, 16u);
    EXPECT_EQ(keys[1].wParam, 0u);
    EXPECT_EQ(keys[2].wParam, 6u);
    EXPECT_EQ(keys[3].wParam, 6u);
    // Unlike the video rectangles, key codes stop at the page.
    EXPECT_TRUE(MainPosts(WM_REMOTE_KEY).empty());
}

// The band's pixels in video mode 3 run from the full-screen video's bottom
// to the screen's, on both screens; none lies above the strip's tiles.
class OverlayBandTest : public PanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // GetParam is static and gtest sets the parameter before it constructs the fixture, so the
    // base can already take its size from it.
    OverlayBandTest() : PanelTest(GetParam().first, GetParam().second) {}
};

TEST_P(OverlayBandTest, TheBandLiesUnderTheStrip) {
    MakePage();
    Begin(19);
    page->PostMessage(WM_PROGRAM_SET_VIDEO_RECT, 3, (LPARAM)&g_layoutMetrics->workout.largeVideoRect);
    Pump();
    ASSERT_TRUE(page->IsOverlayShown());
    const int top = (int)g_layoutMetrics->workout.fullScreenVideoRect.bottom;
    const int stripTop = page->Readouts().OverlayTile(kOverlayIncline)->GetRect().top;
    // The tiles may start at most one pixel below the video's bottom edge.
    EXPECT_LE(stripTop, top + 1);
    const int width = GetParam().first, height = GetParam().second;
    // Probes near the band's lower left and upper right corners; the third, 20 pixels above it,
    // must differ. At 1368x768 the first is (2, 766).
    EXPECT_EQ(Pixel(2, height - 2), (COLORREF)0x070007);
    EXPECT_EQ(Pixel(width - 2, top + 1), (COLORREF)0x070007);
    EXPECT_NE(Pixel(width / 2, top - 20), (COLORREF)0x070007);
}

// Width first, then height, as the fixture's constructor reads them.
INSTANTIATE_TEST_SUITE_P(Screens, OverlayBandTest,
                         ::testing::Values(std::make_pair(1368, 768), std::make_pair(1024, 600)));

}  // namespace
