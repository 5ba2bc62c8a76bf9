// What the workout widgets' tests share: the console's packs in English on a
// headless screen (WindowTest) and a full-screen page of one colour to put
// the widgets on, which keeps what they post to it in the pump's log.
#pragma once

#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <memory>

namespace workouttest {

constexpr COLORREF kPageColour = RGB(30, 60, 90);

// A page that paints its colour and is the widgets' parent.
class TestPage : public CBaseWnd {};

class WidgetTest : public controlstest::WindowTest {
protected:
    explicit WidgetTest(int width = kDefaultWidth, int height = kDefaultHeight, int language = 0)
        : WindowTest(width, height) {
        UseConsolePacks(language);
        page.SetBackgroundColor(kPageColour);
        page.Create(Main(), 0, 0, width, height);
        page.Show();
        Pump();
    }

    // The messages the page got, in order.
    std::vector<guitest::Dispatched> PagePosts(UINT message) const {
        std::vector<guitest::Dispatched> posts;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == page.m_hWnd) posts.push_back(d);
        return posts;
    }

    // The centre of a child window on the screen.
    static POINT CentreOf(const CWnd& window) {
        RECT r;
        window.GetWindowRect(&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TestPage page;
};

// The screen size and name of a test over both screens.
struct Screen {
    int width, height;
    const char* name;
};
inline std::string ScreenName(const ::testing::TestParamInfo<Screen>& info) { return info.param.name; }
inline const auto kBothScreens = ::testing::Values(Screen{1368, 768, "Large"}, Screen{1024, 600, "TenInch"});

}  // namespace workouttest
