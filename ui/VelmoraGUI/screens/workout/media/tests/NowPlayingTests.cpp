// The now-playing view: position texts and the bar, seeking on the USB bar,
// the track text (clipped), video through the colour key and full screen,
// and what only the USB window does (course workouts, empty levels, back
// during a video, the video-size requests).
#include "CriticalSection.h"
#include "MediaTestSupport.h"

using namespace mediascreentest;

namespace {

constexpr COLORREF kVideoKey = 0x100010;

class BothPanes : public MediaWindowTest, public ::testing::WithParamInterface<Kind> {
protected:
    BothPanes() : MediaWindowTest(GetParam()) {}
    // A pixel of an image as drawn.
    static COLORREF ImagePixel(int id, int x, int y) {
        CImage* image = GetImage(g_imageModule, id);
        CMemoryDC surface(image->GetWidth(), image->GetHeight());
        image->Draw(surface.GetHdc(), 0, 0, false);
        return GetPixel(surface.GetHdc(), x, y);
    }
    RECT PaneOnScreen() {
        const POINT o = PaneOrigin();
        return RECT{o.x, o.y, o.x + Pane().GetWidth(), o.y + Pane().GetHeight()};
    }
    RECT BarOnScreen() {
        const POINT o = PaneOrigin();
        RECT bar = Pane().GetProgressRect();
        OffsetRect(&bar, o.x, o.y);
        return bar;
    }
};

INSTANTIATE_TEST_SUITE_P(Windows, BothPanes, ::testing::Values(Kind::Ipod, Kind::Usb),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Ipod ? "Ipod" : "Usb";
                         });

struct PositionCase {
    WPARAM elapsed;
    LPARAM total;
    const wchar_t* text;
    double progress;
};

TEST_P(BothPanes, PositionsGiveTheTimeTextAndTheBar) {
    ShowTopLevel();
    Report(WM_MEDIA_SELECTION_DONE);
    const PositionCase cases[] = {
        {65, 241, L"01:05 - 04:01 ", 65.0 / 241},
        {120, 0, L"02:00 - 04:01 ", 120.0 / 241},  // the position alone keeps the length
        {(WPARAM)-5, 100, L"00:00 - 01:40 ", 0},
        {3725, 7450, L"62:05 - 124:10 ", 0.5},
        {300, 200, L"05:00 - 03:20 ", 1.0},  // past its end the bar is full, no more
    };
    for (const PositionCase& c : cases) {
        Report(WM_MEDIA_POSITION, c.elapsed, c.total);
        EXPECT_EQ(Pane().GetTimeText(), c.text);
        EXPECT_DOUBLE_EQ(Pane().GetProgress(), c.progress);
    }
    // The fill's left part covers the bar up to the progress: half of it at 0.5.
    Report(WM_MEDIA_POSITION, 50, 100);
    const RECT bar = BarOnScreen();
    const int width = bar.right - bar.left, middle = (bar.bottom - bar.top) / 2;
    for (int x : {2, width / 2 - 2, width / 2 + 1, width - 3}) {
        const int image = x < width / 2 ? 256 : 257;
        EXPECT_EQ(Pixel(bar.left + x, bar.top + middle), ImagePixel(image, x, middle)) << "x " << x;
    }
}

TEST_P(BothPanes, ANewPlayerWithoutALengthShowsAnEmptyBar) {
    ShowTopLevel();
    Report(WM_MEDIA_SELECTION_DONE);
    Report(WM_MEDIA_POSITION, 40, 0);
    EXPECT_EQ(Pane().GetTimeText(), L"00:40 - 00:00 ");
    EXPECT_EQ(Pane().GetProgress(), 0);
}

// The USB bar seeks: its left edge 0 %, its last pixel below 100 %, nothing
// outside it. The iPod bar does not.
TEST_P(BothPanes, ATapOnTheBarSeeksOnlyOnTheUsbWindow) {
    ShowTopLevel();
    NowPlaying();
    const RECT bar = BarOnScreen();
    const int y = bar.top + 2;
    struct {
        POINT at;
        int percent;  // -1: nothing
    } cases[] = {
        {{bar.left, y}, 0},
        {{bar.right - 1, y}, (bar.right - 1 - bar.left) * 100 / (bar.right - bar.left)},
        {{(bar.left + bar.right) / 2, bar.top}, 50},
        {{bar.left - 1, y}, -1},
        {{bar.right, y}, -1},
        {{bar.left + 5, bar.bottom}, -1},
        {{bar.left + 5, bar.top - 1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at.x << ", " << c.at.y);
        page.posted.clear();
        Tap(c.at.x, c.at.y);
        if (GetParam() == Kind::Usb && c.percent >= 0) {
            EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SEEK, (WPARAM)c.percent, 0}}));
            EXPECT_LT(c.percent, 100);
        } else {
            EXPECT_TRUE(page.Commands().empty());
        }
    }
}

TEST_P(BothPanes, TrackTextIsCopiedUnderTheControllersLockAndClearedWithNothingSelected) {
    ShowTopLevel();
    NowPlaying();
    EXPECT_EQ(Pane().GetStatusText(), L"Loading Track Info");
    std::wstring text = L"Paper Lanterns\r\nNora Vale\r\nOpen Road";
    CriticalSection lock;
    Report(WM_MEDIA_TRACK_INFO, (WPARAM)&text, (LPARAM)&lock);
    text = L"changed afterwards";
    EXPECT_EQ(Pane().GetTrackText(), L"Paper Lanterns\r\nNora Vale\r\nOpen Road");
    EXPECT_EQ(Pane().GetStatusText(), L"Paper Lanterns\r\nNora Vale\r\nOpen Road\r\n \r\n00:30 - 02:00 ");
    Report(WM_MEDIA_PLAY_FLAGS, (WPARAM)-1, 0);
    EXPECT_TRUE(Pane().GetTrackText().empty());
    EXPECT_TRUE(Pane().GetTimeText().empty());
}

// A 1024-character title, a Japanese one and one that wraps into many
// lines stay inside the text's rectangle: the margins and everything from
// the bar down look as they do under a short title.
TEST_P(BothPanes, LongAndJapaneseTitlesClipToTheirRectangle) {
    ShowTopLevel();
    NowPlaying();
    const RECT pane = PaneOnScreen();
    const int barTop = BarOnScreen().top;
    const RECT outside[] = {{pane.left, pane.top, pane.left + 20, pane.bottom},
                            {pane.right - 20, pane.top, pane.right, pane.bottom},
                            {pane.left, barTop, pane.right, pane.bottom}};
    CriticalSection lock;
    std::wstring text = L"Short\r\nArtist\r\nAlbum";
    Report(WM_MEDIA_TRACK_INFO, (WPARAM)&text, (LPARAM)&lock);
    std::vector<COLORREF> expected;
    for (const RECT& r : outside)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) expected.push_back(Pixel(x, y));
    for (const std::wstring& title : {std::wstring(1024, L'W'), std::wstring(400, L'\u6771'),
                                      std::wstring(1000, L' ') + L"end"}) {
        std::wstring words;
        for (int i = 0; i < 150; ++i) words += L"word ";
        text = (title.back() == L'd' ? words : title) + L"\r\nArtist\r\nAlbum";
        Report(WM_MEDIA_TRACK_INFO, (WPARAM)&text, (LPARAM)&lock);
        std::vector<COLORREF> actual;
        for (const RECT& r : outside)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) actual.push_back(Pixel(x, y));
        EXPECT_TRUE(actual == expected) << "title of " << title.size() << " characters";
        EXPECT_GT(CountOther(RECT{pane.left + 20, pane.top + 20, pane.right - 20, barTop}, Pixel(pane.left + 25, barTop - 2)),
                  0);
    }
}

// Video shows through the colour key, with back shown once per stretch; a
// tap takes it to the whole screen and back, the window with it; every
// size travels to the page as a layout-metrics address.
TEST_P(BothPanes, VideoShowsThroughTheKeyAndATapTogglesFullScreen) {
    const bool usb = GetParam() == Kind::Usb;
    ShowTopLevel();
    NowPlaying();
    page.posted.clear();
    ClearLog();
    Report(WM_MEDIA_PLAY_FLAGS, 0, 1);
    EXPECT_TRUE(AreaIs(PaneOnScreen(), kVideoKey));
    EXPECT_TRUE(Pane().IsVideoShown());
    Report(WM_MEDIA_POSITION, 31, 120);
    EXPECT_EQ(LogOf(WM_MEDIA_SHOW_BACK).size(), 1u);  // once for the stretch, not for each paint
    EXPECT_TRUE(BackShown());

    const RECT* screen = &g_layoutMetrics->screenRect;
    const RECT* video = window->GetPlaces().video;
    const POINT o = PaneOrigin();
    Tap(o.x + 50, o.y + 50);
    EXPECT_TRUE(Pane().IsFullScreen());
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), *screen));
    EXPECT_TRUE(AreaIs(RECT{0, 0, ScreenWidth(), ScreenHeight()}, kVideoKey));
    std::vector<Posted> on = {{WM_MEDIA_SET_VIDEO_RECT, (WPARAM)screen, 1}};
    if (usb) on.push_back({WM_PROGRAM_SET_VIDEO_RECT, 1, 38});
    EXPECT_EQ(page.Of({WM_MEDIA_SET_VIDEO_RECT, WM_PROGRAM_SET_VIDEO_RECT}), on);

    page.posted.clear();
    Tap(200, 200);
    EXPECT_FALSE(Pane().IsFullScreen());
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), window->GetSavedRect()));
    std::vector<Posted> off = {{WM_MEDIA_SET_VIDEO_RECT, (WPARAM)video, 0}};
    if (usb) off.push_back({WM_PROGRAM_SET_VIDEO_RECT, 2, 38});
    EXPECT_EQ(page.Of({WM_MEDIA_SET_VIDEO_RECT, WM_PROGRAM_SET_VIDEO_RECT}), off);

    // A connection report ends full screen as well.
    Tap(o.x + 50, o.y + 50);
    page.posted.clear();
    Connect(MEDIA_NOT_CONNECTED);
    EXPECT_FALSE(Pane().IsFullScreen());
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), window->GetSavedRect()));
    EXPECT_EQ(page.Of({WM_MEDIA_SET_VIDEO_RECT}), (std::vector<Posted>{{WM_MEDIA_SET_VIDEO_RECT, (WPARAM)video, 0}}));
}

// During a course workout the iPod's video shows its track text and bar,
// and a tap does not take the pane over the course.
TEST_F(MediaWindowTest, TheIpodVideoWaitsWhileTheWorkoutForbidsIt) {
    Ipod().GetPane().SetVideoAllowed(false);
    ShowTopLevel();
    NowPlaying();
    Report(WM_MEDIA_PLAY_FLAGS, 0, 1);
    page.posted.clear();
    const POINT o = PaneOrigin();
    EXPECT_EQ(CountOther(RECT{o.x, o.y, o.x + Pane().GetWidth(), o.y + Pane().GetHeight()}, kVideoKey),
              Pane().GetWidth() * Pane().GetHeight());
    Tap(o.x + 50, o.y + 50);
    EXPECT_FALSE(Pane().IsFullScreen());
    EXPECT_TRUE(page.Of({WM_MEDIA_SET_VIDEO_RECT}).empty());
}

class UsbWindow : public MediaWindowTest {
protected:
    UsbWindow() : MediaWindowTest(Kind::Usb) {}
};

TEST_F(UsbWindow, DuringACourseWorkoutAudioAndVideoDoNothing) {
    Usb().GetPane().SetCourseRunning(true);
    ShowTopLevel();
    TapRow(0);
    TapRow(1);
    EXPECT_TRUE(page.Commands().empty());
    EXPECT_EQ(Pane().List().GetPressedRow(), -1);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);
    Usb().GetPane().SetCourseRunning(false);
    TapRow(1);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, 1, 0}}));
    // Below the top level the first two rows open whatever runs.
    Usb().GetPane().SetCourseRunning(true);
    SendList(Rows(4));
    TapRow(0);
    EXPECT_EQ(page.Commands().back(), (Posted{WM_MEDIA_SELECT_ITEM, 0, 0}));
}

// An empty level (count 0) goes back up; when it comes to the now-playing
// view after back was pressed there, the current level is asked again. Its
// entry goes with it.
TEST_F(UsbWindow, AnEmptyLevelLeadsBackUp) {
    ShowTopLevel();
    PostListEntry(window->m_hWnd, Entry(L"", 0), 0);
    Pump();
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_UNDO_SELECT, 0, 0}}));
    TapRow(0);
    NowPlaying();
    TapButton(CMediaWindow::kBack);
    EXPECT_TRUE(Usb().IsListRequested());
    Advance(kMediaReturnMs);
    ASSERT_EQ(Pane().GetView(), CMediaPane::kNowPlayingView);
    page.posted.clear();
    PostListEntry(window->m_hWnd, Entry(L"", 0), 0);
    Pump();
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_GET_LIST, 0, 0}}));
    Report(WM_MEDIA_SELECTION_DONE);
    EXPECT_FALSE(Usb().IsListRequested());
    Report(WM_MEDIA_LIST_ITEM, 0, 0);
    EXPECT_EQ(page.Commands().back(), (Posted{WM_MEDIA_UNDO_SELECT, 0, 0}));
}

// Back during a video first hides it (20 s, unless the workout page settles
// the flag); a second back goes up a level.
TEST_F(UsbWindow, BackDuringAVideoHidesItFor20Seconds) {
    ShowTopLevel();
    TapRow(1);
    SendList(Rows(3, MEDIA_ENTRY_VIDEO));
    TapRow(0);
    NowPlaying();
    Report(WM_MEDIA_PLAY_FLAGS, 0, 1);
    ASSERT_TRUE(Pane().IsVideoShown());
    page.posted.clear();
    TapButton(CMediaWindow::kBack);
    EXPECT_TRUE(Usb().IsVideoPending());
    EXPECT_FALSE(Pane().HasVideo());
    EXPECT_FALSE(Pane().IsVideoShown());
    EXPECT_EQ(page.Of({WM_PROGRAM_SET_VIDEO_RECT}), (std::vector<Posted>{{WM_PROGRAM_SET_VIDEO_RECT, 2, 38}}));
    EXPECT_TRUE(page.Commands().empty());
    Advance(19990);
    EXPECT_FALSE(Pane().HasVideo());
    Advance(10);
    EXPECT_TRUE(Pane().IsVideoShown());
    EXPECT_FALSE(Usb().IsVideoPending());

    TapButton(CMediaWindow::kBack);  // hidden again
    Usb().SetVideoPending(false);  // the workout page heard the controller first
    Advance(20000);
    EXPECT_FALSE(Pane().HasVideo());
    page.posted.clear();
    TapButton(CMediaWindow::kBack);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_UNDO_SELECT, 0, 0}}));
}

TEST_F(UsbWindow, FullScreenRequestsOfThePaneAlsoAskThePageForItsLayout) {
    const struct {
        LPARAM lParam;
        WPARAM layout;
    } cases[] = {{1, 1}, {0, 2}, {2, 2}};
    for (const auto& c : cases) {
        page.posted.clear();
        Report(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)&g_layoutMetrics->screenRect, c.lParam);
        EXPECT_EQ(page.posted, (std::vector<Posted>{{WM_MEDIA_SET_VIDEO_RECT, (WPARAM)&g_layoutMetrics->screenRect, c.lParam},
                                                    {WM_PROGRAM_SET_VIDEO_RECT, c.layout, 38}}));
    }
}

TEST_F(UsbWindow, TheVideoSizeButtonsMoveTheWindowAndTellThePage) {
    Usb().SetVideoMode(1);
    Pump();
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), g_layoutMetrics->screenRect));
    Usb().SetVideoMode(3);
    Usb().SetVideoMode(2);
    Pump();
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), g_layoutMetrics->workout.fullScreenVideoRect));
    EXPECT_EQ(page.posted, (std::vector<Posted>{{WM_PROGRAM_SET_VIDEO_RECT, 1, 38}, {WM_PROGRAM_SET_VIDEO_RECT, 3, 38}}));
}

// On the 10-inch screen the USB window takes the iPod window's places and
// pictures, and both write the same video rectangle.
class UsbWindowTenInch : public MediaWindowTest {
protected:
    UsbWindowTenInch() : MediaWindowTest(Kind::Usb, 1024, 600) {}
};

TEST_F(UsbWindowTenInch, UsesTheIpodWindowsPlaces) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), m.mediaWindowRect));
    EXPECT_TRUE(controlstest::SameRect(Pane().GetRect(), m.mediaPaneRect));
    EXPECT_EQ(window->GetPlaces().video, &g_layoutMetrics->workout.mediaVideoRect);
    EXPECT_EQ(window->GetButton(CMediaWindow::kClose).GetNormalImage(), GetImage(g_imageModule, 722));
    EXPECT_EQ(window->GetButton(CMediaWindow::kBack).GetNormalImage(), GetImage(g_imageModule, 157));
}

}  // namespace
