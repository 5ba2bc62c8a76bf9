// The splash window and the demo panel.
#include "ConsoleTestSupport.h"
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "TestWindow.h"
#include "app/PanelWnd.h"
#include "app/SplashWnd.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

// A main window on a screen of a size, the image library of that size.
class SmallWindows : public guitest::GuiTestFixture {
protected:
    // The packs, the back buffer and the image library are set up before the window exists, so its
    // first paint already finds them. A width of 1368 loads VelmoraImages.dll and any other width
    // loads the 10 inch library, so a new screen size needs a look at this choice. The Pump lets
    // the window handle its creation messages before a test starts.
    SmallWindows(int width, int height) : GuiTestFixture(width, height) {
        consoletest::InstallPacks(DeviceRoot());
        CreateBackBuffer(width, height);
        g_imageModule = LoadLibraryW(width == 1368 ? L"VelmoraImages.dll" : L"VelmoraImages10Inch.dll");
        _main.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE | WS_POPUP);
        Pump();
    }
    // The cached images and the back buffer go before the library is unloaded. The handle is then
    // cleared so that no later test finds a stale one. The window is a member, so it is destroyed
    // after this body.
    ~SmallWindows() override {
        FreeImageCache();
        FreeBackBuffer();
        if (g_imageModule) FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
    }
    CWnd* Main() { return CWnd::FromHandle(_main.Hwnd()); }

private:
    guitest::TestWindow _main{RGB(0, 0, 0)};
};

struct Screen {
    int width, height;
};

class SplashLook : public SmallWindows, public ::testing::WithParamInterface<Screen> {
protected:
    SplashLook() : SmallWindows(GetParam().width, GetParam().height) {}
};

TEST_P(SplashLook, ThePictureCoversTheScreen) {
    // Without the library the picture comparison would say nothing about the splash window, so the
    // test stops here.
    ASSERT_NE(g_imageModule, nullptr);
    CSplashWnd splash(Main());
    EXPECT_FALSE(splash.IsWindowVisible());
    splash.Show();
    Pump();
    // The size picks the reference picture, for example looks/splash-1368x768.png.
    const std::string reference = std::string(VELMORA_APP_TEST_DIR) + "/looks/splash-" +
                                  std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png";
    EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
    EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
    // A touch on it does nothing.
    ClearLog();
    Tap(GetParam().width / 2, GetParam().height / 2);
    // A tap may still dispatch ordinary window messages. Only numbers from WM_USER up, where
    // private messages begin, would mean that the splash reported it.
    for (const guitest::Dispatched& d : Log()) EXPECT_LT(d.message, (UINT)WM_USER) << d.message;
    EXPECT_TRUE(splash.IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Screens, SplashLook, ::testing::Values(Screen{1368, 768}, Screen{1024, 600}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class DemoPanel : public SmallWindows {
protected:
    DemoPanel() : SmallWindows(1368, 768) {}
};

TEST_F(DemoPanel, ItIsTheVideoColourKeyAndReportsATouchOnceOnRelease) {
    CPanelWnd panel;
    panel.Create(Main(), 0, 0, 1368, 768);
    panel.Show();
    Pump();
    EXPECT_TRUE(AreaIs(RECT{0, 0, 1368, 768}, kVideoColourKey));
    ClearLog();
    TouchDown(600, 300);
    EXPECT_TRUE(LogOf(WM_DEMO_PANEL_TOUCHED).empty());
    TouchMove(610, 310);
    EXPECT_TRUE(LogOf(WM_DEMO_PANEL_TOUCHED).empty());
    TouchUp(610, 310);
    std::vector<guitest::Dispatched> touched = LogOf(WM_DEMO_PANEL_TOUCHED);
    // This has to be an assertion that ends the test, because the lines below read the first
    // element.
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0].hwnd, Main()->m_hWnd);
    EXPECT_EQ(touched[0].wParam, 0u);
    EXPECT_EQ(touched[0].lParam, 0);
}

}  // namespace
