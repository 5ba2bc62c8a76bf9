// The media windows among the pages' shared objects: made by the first page
// at their places through the hooks, shown by a page, told whether video may
// show, deleted with the last page.
#include "MediaTestSupport.h"
#include "screens/workout/media/MediaScreenHooks.h"

using namespace mediascreentest;

namespace {

struct ScreenCase {
    int width, height;
};

class PageHooks : public controlstest::WindowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    PageHooks() : WindowTest(GetParam().width, GetParam().height) {
        UseConsolePacks(0);
        SetPageMediaHooks(MediaScreenHooks());
    }
    ~PageHooks() override { SetPageMediaHooks(PageMediaHooks{}); }
};

INSTANTIATE_TEST_SUITE_P(Screens, PageHooks, ::testing::Values(ScreenCase{1368, 768}, ScreenCase{1024, 600}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_P(PageHooks, TheFirstPageMakesBothWindowsAndTheLastDeletesThem) {
    const bool large = GetParam().width == 1368;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    auto first = std::make_unique<CPageWnd>(Main());
    CMediaSourceWnd* ipod = g_pageShared._mediaSourceWindow;
    CUsbMediaScreen* usb = g_pageShared._usbMediaWindow;
    ASSERT_NE(ipod, nullptr);
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(::GetParent(ipod->m_hWnd), first->m_hWnd);
    EXPECT_TRUE(controlstest::SameRect(ipod->GetRect(), m.mediaWindowRect));
    EXPECT_TRUE(controlstest::SameRect(usb->GetRect(), large ? m.usbMediaWindowRect : m.mediaWindowRect));
    EXPECT_FALSE(ipod->IsShown());
    EXPECT_FALSE(usb->IsShown());
    // The iPod window's buttons and pane stand ready; the USB window waits for
    // its first showing.
    EXPECT_TRUE(ipod->GetButton(CMediaWindow::kBack).IsShown());
    EXPECT_FALSE(ipod->GetButton(CMediaWindow::kClose).IsShown());
    EXPECT_FALSE(usb->GetButton(CMediaWindow::kNext).IsShown());
    EXPECT_EQ(usb->GetButton(CMediaWindow::kBack).GetNormalImage(), GetImage(g_imageModule, large ? 727 : 157));

    auto second = std::make_unique<CPageWnd>(Main());
    EXPECT_EQ(g_pageShared._mediaSourceWindow, ipod);
    first.reset();
    EXPECT_EQ(g_pageShared._usbMediaWindow, usb);
    second.reset();
    EXPECT_EQ(g_pageShared._mediaSourceWindow, nullptr);
    EXPECT_EQ(g_pageShared._usbMediaWindow, nullptr);
}

// A page takes a window in, places it, unlocks it and shows it over its
// background; the flag reaches the iPod pane.
TEST_P(PageHooks, APageShowsTheWindowsAndSetsTheVideoFlag) {
    CPageWnd first(Main()), workout(Main());
    workout.Show();
    g_pageShared._mediaSourceWindow->LockButtons();
    const RECT rect = g_layoutMetrics->workout.mediaWindowRect;
    workout.ShowMediaList(rect, 579);
    CMediaSourceWnd* ipod = g_pageShared._mediaSourceWindow;
    EXPECT_EQ(::GetParent(ipod->m_hWnd), workout.m_hWnd);
    EXPECT_TRUE(ipod->IsShown());
    EXPECT_TRUE(ipod->IsEnabled());
    EXPECT_TRUE(controlstest::SameRect(ipod->GetSavedRect(), rect));
    EXPECT_EQ(ipod->GetBackgroundImage(), GetImage(g_imageModule, 579));
    EXPECT_TRUE(ipod->GetButton(CMediaWindow::kClose).IsShown());  // not connected: close

    const RECT usbRect = GetParam().width == 1368 ? g_layoutMetrics->workout.usbMediaWindowRect : rect;
    workout.ShowMediaPanel(usbRect, 579);
    CUsbMediaScreen* usb = g_pageShared._usbMediaWindow;
    EXPECT_EQ(::GetParent(usb->m_hWnd), workout.m_hWnd);
    EXPECT_TRUE(usb->IsShown());
    EXPECT_TRUE(usb->GetButton(CMediaWindow::kNext).IsShown());
    EXPECT_TRUE(usb->GetButton(CMediaWindow::kClose).IsShown());

    workout.SetMediaListFlag(false);
    EXPECT_FALSE(ipod->GetPane().IsVideoAllowed());
    workout.SetMediaListFlag(true);
    EXPECT_TRUE(ipod->GetPane().IsVideoAllowed());
}

}  // namespace
