// Touches and keys: where they go, with and without the capture, in which
// coordinates; and the cursor calls, which must stay harmless.
#include "GuiTestFixture.h"
#include "gui/internal/Input.h"

using namespace guitest;

namespace {

// Injects touches and keys and checks which window gets them, in which coordinates and with which
// flags. The fixture sets a page over the whole 400 by 300 screen with a button on it at (100,100)
// to (200,150), so a position on the button is the screen position less 100 each way. Each window
// keeps a record of its own messages, while the fixture's log covers dispatched messages, and
// SetUp empties both once the creation messages are drained. The value an injection returns is the
// window chosen at that moment; the records show who really got the message after the queue has
// run.
class WindowInputTest : public GuiTestFixture {
protected:
    WindowInputTest() : GuiTestFixture(400, 300) {}

    void SetUp() override {
        page.Create(nullptr, {0, 0, 400, 300});
        button.Create(page, {100, 100, 200, 150});
        Pump();
        page.Clear();
        button.Clear();
        ClearLog();
    }

    // The pointer messages a window got, as (message, x, y, wParam).
    struct Touch {
        UINT message;
        // Relative to the window that got the message, so they turn negative when a captured touch
        // is left of or above it.
        int x, y;
        WPARAM keys;
        bool operator==(const Touch&) const = default;
    };
    // Keeps the order of arrival and drops other messages, so a whole gesture can be compared with
    // one list.
    static std::vector<Touch> Touches(const TestWindow& w) {
        std::vector<Touch> out;
        for (const Seen& s : w.All())
            if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP || s.message == WM_MOUSEMOVE)
                out.push_back(Touch{s.message, GET_X_LPARAM(s.lParam), GET_Y_LPARAM(s.lParam), s.wParam});
        return out;
    }

    // Declared before its child, so the button is destroyed first.
    TestWindow page{RGB(0, 0, 100)};
    TestWindow button{RGB(100, 0, 0)};
};

TEST_F(WindowInputTest, WithoutCaptureEachTouchGoesToTheWindowUnderIt) {
    EXPECT_EQ(TouchDown(110, 120), button.Hwnd());
    EXPECT_EQ(TouchMove(250, 120), page.Hwnd());  // dragged out
    EXPECT_EQ(TouchMove(150, 140), button.Hwnd());  // and back
    EXPECT_EQ(TouchUp(150, 140), button.Hwnd());
    // The first touch is 110 - 100 = 10 and 120 - 100 = 20. The release carries no MK_LBUTTON, as
    // the finger is already up by then.
    EXPECT_EQ(Touches(button), (std::vector<Touch>{{WM_LBUTTONDOWN, 10, 20, MK_LBUTTON},
                                                   {WM_MOUSEMOVE, 50, 40, MK_LBUTTON},
                                                   {WM_LBUTTONUP, 50, 40, 0}}));
    EXPECT_EQ(Touches(page), (std::vector<Touch>{{WM_MOUSEMOVE, 250, 120, MK_LBUTTON}}));
}

TEST_F(WindowInputTest, TheCaptureTakesEveryTouchUntilReleased) {
    // The capture is released while the button handles the release, so that message still reaches
    // it and only the next touch is free.
    button.onMessage = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
        if (message == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    TouchDown(110, 120);
    EXPECT_EQ(GetCapture(), button.Hwnd());
    TouchMove(20, 10);  // far outside: the button still gets it, in its own coordinates
    TouchMove(150, 140);
    TouchUp(390, 290);
    // The captured positions are not clipped to the button: (20,10) becomes (-80,-90) and
    // (390,290) becomes (290,190).
    EXPECT_EQ(Touches(button), (std::vector<Touch>{{WM_LBUTTONDOWN, 10, 20, MK_LBUTTON},
                                                   {WM_MOUSEMOVE, -80, -90, MK_LBUTTON},
                                                   {WM_MOUSEMOVE, 50, 40, MK_LBUTTON},
                                                   {WM_LBUTTONUP, 290, 190, 0}}));
    EXPECT_TRUE(Touches(page).empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(TouchDown(10, 10), page.Hwnd());
    TouchUp(10, 10);
}

TEST_F(WindowInputTest, ACaptureWindowThatGoesLetsTheTouchesThrough) {
    // Held by pointer so that the window can be destroyed in mid-test, while it has the capture.
    auto owner = std::make_unique<TestWindow>();
    owner->Create(page, {300, 0, 400, 100});
    SetCapture(*owner);
    owner.reset();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(TouchDown(110, 120), button.Hwnd());
    TouchUp(110, 120);
}

// A tap made while a page switch waits in the queue goes to the page the
// switch shows: the window is chosen when the GUI thread takes the touch.
TEST_F(WindowInputTest, ATapQueuedBehindAPageSwitchReachesTheNewPage) {
    constexpr UINT kHide = WM_USER + 1, kShow = WM_USER + 2;
    TestWindow next;
    // Style 0 leaves out WS_VISIBLE, so this page stays hidden until kShow is handled.
    next.Create(nullptr, {0, 0, 400, 300}, 0);
    auto switchOn = [](UINT message, int show) {
        // Copies both values, since the handler runs long after switchOn has returned.
        return [message, show](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (m == message) ShowWindow(hwnd, show);
            return false;
        };
    };
    page.onMessage = switchOn(kHide, SW_HIDE);
    next.onMessage = switchOn(kShow, SW_SHOW);
    // Posted and not sent: both wait in the queue ahead of the tap, and nothing changes before
    // Pump.
    PostMessageW(page, kHide, 0, 0);
    PostMessageW(next, kShow, 0, 0);
    EXPECT_EQ(plat::InjectTouch(plat::TouchPhase::Down, 110, 120), button.Hwnd());  // as things stand
    plat::InjectTouch(plat::TouchPhase::Up, 110, 120);
    Pump();
    // The new page starts at the screen's origin, so it sees (110,120); a tap bound to the button
    // at injection would have arrived as (10,20).
    EXPECT_EQ(Touches(next), (std::vector<Touch>{{WM_LBUTTONDOWN, 110, 120, MK_LBUTTON}, {WM_LBUTTONUP, 110, 120, 0}}));
    EXPECT_TRUE(Touches(button).empty());
    EXPECT_TRUE(Touches(page).empty());
}

TEST_F(WindowInputTest, ThereIsNoHover) {
    // No finger is down, so a move has no target and nothing may be queued for it.
    EXPECT_EQ(plat::InjectTouch(plat::TouchPhase::Move, 150, 120), nullptr);
    Tap(150, 120);
    EXPECT_EQ(plat::InjectTouch(plat::TouchPhase::Move, 160, 120), nullptr);  // after the release either
    Pump();
    EXPECT_EQ(button.Count(WM_MOUSEMOVE), 0);
    // The log covers the other windows too, so the move was not sent elsewhere instead.
    EXPECT_EQ(LogOf(WM_MOUSEMOVE).size(), 0u);
}

TEST_F(WindowInputTest, HitTestingFindsTheDeepestVisibleEnabledWindow) {
    TestWindow inner, hidden, disabled, overlap;
    // Child positions count from the parent: this one covers (110,110) to (140,140) on the screen.
    inner.Create(button, {10, 10, 40, 40});
    hidden.Create(button, {50, 10, 90, 40}, 0);
    disabled.Create(page, {300, 200, 380, 280}, WS_VISIBLE | WS_DISABLED);
    overlap.Create(page, {0, 0, 150, 50});
    BringWindowToTop(overlap);
    struct Case {
        POINT p;
        HWND expected;
    } cases[] = {
        {{115, 115}, inner.Hwnd()},   // grandchild
        {{160, 120}, button.Hwnd()},  // a hidden child is not there
        {{320, 220}, page.Hwnd()},    // a disabled child hands the touch to its parent
        {{120, 40}, overlap.Hwnd()},  // the higher of two siblings
        {{5, 295}, page.Hwnd()},
        {{199, 149}, button.Hwnd()},  // last pixel inside
        {{200, 150}, page.Hwnd()},    // first pixel outside
    };
    for (const Case& c : cases) EXPECT_EQ(plat::HitTestWindow(c.p), c.expected) << c.p.x << "," << c.p.y;
    // Hiding the page takes its whole subtree out of the search, although the button and inner
    // keep their own visible style.
    ShowWindow(page, SW_HIDE);
    EXPECT_EQ(plat::HitTestWindow(POINT{115, 115}), nullptr);
    EXPECT_EQ(plat::InjectTouch(plat::TouchPhase::Down, 115, 115), nullptr);
    plat::InjectTouch(plat::TouchPhase::Up, 115, 115);
}

TEST_F(WindowInputTest, KeysGoToTheFrontWindow) {
    TestWindow back;
    back.Create(nullptr, {0, 0, 10, 10});
    // The window created last would otherwise be in front and get the keys.
    BringWindowToTop(page);
    Key(0x61);
    std::vector<Dispatched> downs = LogOf(WM_KEYDOWN), ups = LogOf(WM_KEYUP);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, page.Hwnd());
    EXPECT_EQ(downs[0].wParam, (WPARAM)0x61);
    EXPECT_EQ(downs[0].lParam & 0xFFFF, 1);  // repeat count
    ASSERT_EQ(ups.size(), 1u);
    // The cast to an unsigned type brings in zeros on the shift, leaving just bits 30 and 31; both
    // set gives 3.
    EXPECT_EQ((DWORD)ups[0].lParam >> 30, 3u);  // previous state and transition
    EXPECT_EQ(back.Count(WM_KEYDOWN), 0);

    // A program's loop may turn key-downs into its own message.
    std::vector<MSG> diverted;
    // Returning true keeps a message from being dispatched; the key-up returns false and goes its
    // normal way.
    beforeDispatch = [&](const MSG& m) {
        if (m.message != WM_KEYDOWN) return false;
        diverted.push_back(m);
        return true;
    };
    Key(0x62);
    ASSERT_EQ(diverted.size(), 1u);
    // Still the one from the first key: the diverted key-down never reached the page.
    EXPECT_EQ(page.Count(WM_KEYDOWN), 1);

    // With both top-level windows hidden there is no front window, and the injection reports that
    // by returning false.
    ShowWindow(page, SW_HIDE);
    ShowWindow(back, SW_HIDE);
    EXPECT_FALSE(plat::InjectKey(0x61, true));
}

TEST_F(WindowInputTest, CursorCallsMoveNothing) {
    HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(445));
    EXPECT_NE(cursor, nullptr);
    SetCursor(cursor);
    // SetCursor hands back the cursor set before, so the handle is remembered even though nothing
    // is drawn.
    EXPECT_EQ(SetCursor(nullptr), cursor);
    // Well outside the 400 by 300 screen, and read back as given, without clamping.
    EXPECT_TRUE(SetCursorPos(1500, 1000));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 1500);
    ShowCursor(FALSE);
    ShowCursor(TRUE);
    Pump();
    // SetUp emptied the log, so any message caused by the cursor calls would show here.
    EXPECT_TRUE(Log().empty());
}

}  // namespace
