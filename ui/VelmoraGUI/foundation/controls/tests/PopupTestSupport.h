// What the popup tests share: the console's packs in English, a shown menu
// page (a CPageWnd, so the shared message popup exists), and a headless
// display whose hand-overs count the frames of the zooms.
#pragma once

#include "ControlsTestSupport.h"
#include "GuiTestHooks.h"
#include "PageWnd.h"
#include "SceneSupport.h"
#include "foundation/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace popuptest {

constexpr int kMenuBackground = 104;

class PopupTest : public controlstest::WindowTest {
protected:
    explicit PopupTest(int width = kDefaultWidth, int height = kDefaultHeight) : WindowTest(width, height) {
        UseConsolePacks(0);
        plat::DisplayOptions headless;
        headless.kind = plat::DisplayKind::Headless;
        EXPECT_TRUE(plat::DisplayStart(headless));
        _page = std::make_unique<scenes::CaptionedPage<CPageWnd>>(Main());
        _page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
        _page->Show();
        Pump();
        _framesBefore = plat::DisplayHandOverCount();
    }
    ~PopupTest() override {
        _page.reset();
        plat::DisplayStop();
    }

    CPageWnd* Page() { return _page.get(); }
    // Frames handed to the display since the test began.
    int Frames() const { return (int)(plat::DisplayHandOverCount() - _framesBefore); }
    // Messages the pump dispatched to `hwnd`.
    int Count(UINT message, HWND hwnd) const {
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(message)) n += d.hwnd == hwnd;
        return n;
    }

    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static POINT Centre(CWnd& window) {
        RECT r;
        window.GetWindowRect(&r);
        return Centre(r);
    }
    void Tap(POINT at) { GuiTestFixture::Tap(at.x, at.y); }
    using GuiTestFixture::Tap;

    // The screen shows `part` of the image (all of it by default) with its
    // top-left corner at `origin`, KEY_COLOR pixels aside; says where not.
    ::testing::AssertionResult ScreenShows(CImage* image, POINT origin, RECT part = RECT{}) const {
        CMemoryDC surface;
        surface.CreateForScreen(image->GetWidth(), image->GetHeight());
        image->Draw(surface.GetHdc(), 0, 0, false);
        if (part.right == 0) part = RECT{0, 0, image->GetWidth(), image->GetHeight()};
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const COLORREF want = GetPixel(surface.GetHdc(), x, y);
                if (want == KEY_COLOR) continue;
                const COLORREF got = Pixel(origin.x + x, origin.y + y);
                if (got != want)
                    return ::testing::AssertionFailure() << "image pixel (" << x << ", " << y << ") is " << std::hex
                                                         << want << ", the screen shows " << got;
            }
        return ::testing::AssertionSuccess();
    }

private:
    std::unique_ptr<CPageWnd> _page;
    uint64_t _framesBefore = 0;
};

}  // namespace popuptest
