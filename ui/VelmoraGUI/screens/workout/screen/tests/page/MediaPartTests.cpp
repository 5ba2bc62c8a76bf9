// The media part on its own, in a plain page with the shared iPod and USB
// windows: the connections and the views they ask for, where each media
// message goes, the source told to the main window, the course's dimmed
// sources.
#include "WorkoutPageTestSupport.h"

#include "screens/workout/media/MediaScreenHooks.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

constexpr int kCourseProgram = 19;
constexpr LPARAM kUsb = 100, kIpod = 0;

class MediaPartTest : public PartTest {
protected:
    MediaPartTest() {
        SetPageMediaHooks(MediaScreenHooks());
        pageHost = std::make_unique<CPageWnd>(Main());
        media = std::make_unique<CWorkoutMedia>(view);
        media->CreateButtons(pageHost.get());
        media->CreatePanels(pageHost.get());
        media->Begin();
        Pump();
        ClearLog();
    }
    ~MediaPartTest() override {
        media.reset();
        pageHost.reset();
        SetPageMediaHooks(PageMediaHooks{});
    }

    HWND ListHwnd() const { return g_pageShared._mediaSourceWindow->m_hWnd; }
    HWND UsbHwnd() const { return g_pageShared._usbMediaWindow->m_hWnd; }

    std::unique_ptr<CPageWnd> pageHost;
    std::unique_ptr<CWorkoutMedia> media;
};

// A device that connects (2) or plays (3) once the workout runs asks for its
// view; during the countdown, or in another state, it is only kept. A
// course plays its own video: the drive's reports change nothing.
TEST_F(MediaPartTest, AConnectionOnceTheWorkoutRunsAsksForItsView) {
    using O = CWorkoutMedia::Outcome;
    struct Case {
        LPARAM marker;
        int state;
        bool started;
        int program;
        O outcome;
        int ipod, usb;
    };
    for (const Case& c : {Case{kIpod, 2, true, 0, O::ShowList, 2, 0}, Case{kIpod, 3, true, 0, O::ShowList, 3, 0},
                          Case{kIpod, 2, false, 0, O::Nothing, 2, 0}, Case{kIpod, 1, true, 0, O::Nothing, 1, 0},
                          Case{kUsb, 3, true, 0, O::ShowUsb, 0, 3}, Case{kUsb, 2, false, 0, O::Nothing, 0, 2},
                          Case{kUsb, 2, true, kCourseProgram, O::Nothing, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.marker << " " << c.state << " " << c.started << " " << c.program);
        media = std::make_unique<CWorkoutMedia>(view);
        settings._programNumber = c.program;
        EXPECT_EQ(media->OnMessage(WM_MEDIA_CONNECTION, (WPARAM)c.state, c.marker, c.started), c.outcome);
        EXPECT_EQ(media->IpodConnection(), c.ipod);
        EXPECT_EQ(media->UsbConnection(), c.usb);
    }
}

// The source's view opens at the countdown's end only when its own device
// is connected; a closed source window leaves none in use and asks for the
// chooser.
TEST_F(MediaPartTest, TheSourceInUseAndItsDevice) {
    media->OnMessage(WM_MEDIA_CONNECTION, 2, kIpod, false);
    media->Choose(kUsbSource);
    EXPECT_FALSE(media->SourceConnected());
    media->Choose(kListSource);
    EXPECT_TRUE(media->SourceConnected());
    media->OnMessage(WM_MEDIA_CONNECTION, 3, kIpod, false);
    EXPECT_FALSE(media->SourceConnected());
    EXPECT_EQ(media->OnMessage(WM_MEDIA_PANEL_CLOSED, 0, 0, true), CWorkoutMedia::Outcome::ShowChooser);
    EXPECT_EQ(media->Source(), kNoSource);
}

// The main window hears of the iPod (1) and the USB drive (0), not of the
// panel source.
TEST_F(MediaPartTest, ChoosingASourceTellsTheMainWindow) {
    for (int s : {kListSource, kPanelSource, kUsbSource}) media->Choose(s);
    Pump();
    const std::vector<guitest::Dispatched> posts = MainPosts(WM_MEDIA_SOURCE);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].lParam, 1);
    EXPECT_EQ(posts[1].lParam, 0);
    EXPECT_EQ(media->Source(), kUsbSource);
}

// Commands go to the main window unchanged; reports go to the window of the
// source in use; connections to their device's window, a drive's not during
// a course; the USB window's navigation state settles its held-back video
// there and goes no further.
TEST_F(MediaPartTest, EachMessageGoesToWhomItConcerns) {
    media->PassOn(WM_MEDIA_NEXT, 4, 5);
    media->Choose(kListSource);
    media->PassOn(WM_MEDIA_POSITION, 1, 0);
    media->Choose(kUsbSource);
    media->PassOn(WM_MEDIA_POSITION, 2, 0);
    g_pageShared._usbMediaWindow->SetVideoPending(true);
    media->PassOn(WM_MEDIA_NAV_STATE, 0, 1);
    media->PassOn(WM_MEDIA_CONNECTION, 2, kIpod);
    media->PassOn(WM_MEDIA_CONNECTION, 2, kUsb);
    settings._programNumber = kCourseProgram;
    media->PassOn(WM_MEDIA_CONNECTION, 3, kUsb);
    Pump();

    const std::vector<guitest::Dispatched> next = MainPosts(WM_MEDIA_NEXT);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].wParam, 4u);
    EXPECT_EQ(next[0].lParam, 5);
    std::vector<std::pair<HWND, WPARAM>> reports;
    for (const guitest::Dispatched& d : LogOf(WM_MEDIA_POSITION))
        if (d.hwnd == ListHwnd() || d.hwnd == UsbHwnd()) reports.push_back({d.hwnd, d.wParam});
    EXPECT_EQ(reports, (std::vector<std::pair<HWND, WPARAM>>{{ListHwnd(), 1}, {UsbHwnd(), 2}}));
    EXPECT_FALSE(g_pageShared._usbMediaWindow->IsVideoPending());
    EXPECT_EQ(Count(WM_MEDIA_NAV_STATE, UsbHwnd()), 0);
    EXPECT_EQ(Count(WM_MEDIA_CONNECTION, ListHwnd()), 1);
    EXPECT_EQ(Count(WM_MEDIA_CONNECTION, UsbHwnd()), 1);
}

// A course dims and locks the USB and iPod buttons (27, 30); another
// program leaves them as they are.
TEST_F(MediaPartTest, ACourseDimsTheUsbAndIpodButtons) {
    media->DimForCourse();
    for (const CImageButton& b : media->Buttons()) EXPECT_FALSE(b.IsLocked());
    settings._programNumber = kCourseProgram;
    media->DimForCourse();
    for (int i = 0; i < 6; ++i) {
        const bool dimmed = i == 1 || i == 4;
        EXPECT_EQ(media->Buttons()[(size_t)i].IsLocked(), dimmed) << i;
        EXPECT_EQ(media->Buttons()[(size_t)i].GetAlpha(), dimmed ? 0.4 : 1.0) << i;
    }
}

}  // namespace
