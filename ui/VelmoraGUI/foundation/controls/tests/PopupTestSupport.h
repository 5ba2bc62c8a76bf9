// What the popup tests share: the console's packs in English, a shown menu
// page (a CPageWnd, so the shared message popup exists), and a headless
// display whose hand-overs count the frames of the zooms.
#pragma once

#include "ControlsTestSupport.h"
#include "GuiTestHooks.h"
#include "foundation/Image.h"
#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/controls/windows/PageWnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace popuptest {

constexpr int kMenuBackground = 104;

class PopupTest : public controlstest::WindowTest {
protected:
    explicit PopupTest(int width = kDefaultWidth, int height = kDefaultHeight) : WindowTest(width, height) {
        UseConsoleDisplay(0);
        _page = std::make_unique<scenes::CaptionedPage<CPageWnd>>(Main());
        _page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
        _page->Show();
        Pump();
        _framesBefore = plat::DisplayHandOverCount();
    }
    ~PopupTest() override { _page.reset(); }

    CPageWnd* Page() { return _page.get(); }
    // Frames handed to the display since the test began.
    int Frames() const { return (int)(plat::DisplayHandOverCount() - _framesBefore); }

private:
    std::unique_ptr<CPageWnd> _page;
    uint64_t _framesBefore = 0;
};

}  // namespace popuptest
