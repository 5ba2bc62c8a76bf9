// The media windows' buttons on the manual clock: tap, hold-to-seek and its
// end, back or close by the top-level rules, the lock of the workout page's
// screen lock. Both windows where they behave alike.
#include "MediaTestSupport.h"

using namespace mediascreentest;

namespace {

class BothWindows : public MediaWindowTest, public ::testing::WithParamInterface<Kind> {
protected:
    BothWindows() : MediaWindowTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Windows, BothWindows, ::testing::Values(Kind::Ipod, Kind::Usb),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Ipod ? "Ipod" : "Usb";
                         });

struct HoldCase {
    CMediaWindow::Button button;
    DWORD holdMs;
    std::vector<UINT> beforeRelease;  // posted while the finger is down
    std::vector<UINT> afterRelease;   // posted by the release
};

std::vector<UINT> Messages(const std::vector<Posted>& posted) {
    std::vector<UINT> out;
    for (const Posted& p : posted) out.push_back(p.message);
    return out;
}

TEST_P(BothWindows, ATapStepsAHoldSeeksAndTheReleaseOnlyEndsTheSeek) {
    ShowTopLevel();
    const HoldCase cases[] = {
        {CMediaWindow::kNext, 200, {}, {WM_MEDIA_NEXT}},
        {CMediaWindow::kNext, 990, {}, {WM_MEDIA_NEXT}},
        {CMediaWindow::kNext, 1000, {WM_MEDIA_FAST_FORWARD}, {WM_MEDIA_END_FAST_FORWARD}},
        {CMediaWindow::kNext, 5000, {WM_MEDIA_FAST_FORWARD}, {WM_MEDIA_END_FAST_FORWARD}},
        {CMediaWindow::kPrevious, 300, {}, {WM_MEDIA_PREVIOUS}},
        {CMediaWindow::kPrevious, 1500, {WM_MEDIA_REWIND}, {WM_MEDIA_END_REWIND}},
        {CMediaWindow::kPlay, 2000, {}, {WM_MEDIA_PLAY_PAUSE}},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.button << ", held " << c.holdMs << " ms");
        page.posted.clear();
        const POINT p = ButtonPoint(c.button);
        TouchDown(p.x, p.y);
        Advance(c.holdMs);
        EXPECT_EQ(Messages(page.Commands()), c.beforeRelease);
        page.posted.clear();
        TouchUp(p.x, p.y);
        EXPECT_EQ(Messages(page.Commands()), c.afterRelease);
        EXPECT_EQ(window->GetHold(), 0);
        Advance(2000);  // nothing left running
        EXPECT_EQ(Messages(page.Commands()), c.afterRelease);
    }
}

// A finger that slides off a held button ends nothing (the button gets no
// click); the next move over the window does, once, and a new press would.
TEST_P(BothWindows, APointerMoveOverTheWindowEndsASeek) {
    ShowTopLevel();
    const POINT next = ButtonPoint(CMediaWindow::kNext);
    TouchDown(next.x, next.y);
    Advance(1000);
    TouchMove(next.x, next.y - 150);
    TouchUp(next.x, next.y - 150);
    EXPECT_EQ(Messages(page.Commands()), std::vector<UINT>{WM_MEDIA_FAST_FORWARD});
    EXPECT_EQ(window->GetHold(), 3);

    page.posted.clear();
    const POINT title{window->GetRect().left + 40, window->GetRect().top + 10};
    TouchDown(title.x, title.y);
    TouchMove(title.x + 5, title.y);
    TouchMove(title.x + 10, title.y);
    TouchUp(title.x + 10, title.y);
    EXPECT_EQ(Messages(page.Commands()), std::vector<UINT>{WM_MEDIA_END_FAST_FORWARD});

    const POINT previous = ButtonPoint(CMediaWindow::kPrevious);
    TouchDown(previous.x, previous.y);
    Advance(1000);
    TouchMove(previous.x, previous.y - 150);
    TouchUp(previous.x, previous.y - 150);
    EXPECT_EQ(window->GetHold(), 4);
    page.posted.clear();
    TapButton(CMediaWindow::kPlay);  // a new press ends the rewind first
    EXPECT_EQ(Messages(page.Commands()), (std::vector<UINT>{WM_MEDIA_END_REWIND, WM_MEDIA_PLAY_PAUSE}));
}

struct RootCase {
    const char* what;
    int connection;  // reported state, -1 none (the status the pane was made with)
    bool topLevel;  // the top-level list came
    bool subList;  // a list below it came
    bool closeAtShow;  // ShowAt shows close rather than back
    UINT click;  // what a click on the button in that place posts
};

// Back and close: the top level and every status line but "connected" close;
// for the USB window "Connected" shows close at showing yet still goes back.
TEST_P(BothWindows, BackOrCloseFollowsTheTopLevelRules) {
    const bool usb = GetParam() == Kind::Usb;
    const RootCase cases[] = {
        {"not connected", -1, false, false, true, WM_MEDIA_PANEL_CLOSED},
        {"connecting", MEDIA_CONNECTING, false, false, true, WM_MEDIA_PANEL_CLOSED},
        {"failed", MEDIA_CONNECTION_FAILED, false, false, true, WM_MEDIA_PANEL_CLOSED},
        {"connected", MEDIA_CONNECTED, false, false, usb, WM_MEDIA_UNDO_SELECT},
        {"top level", MEDIA_CONNECTED, true, false, true, WM_MEDIA_PANEL_CLOSED},
        {"below it", MEDIA_CONNECTED, true, true, false, WM_MEDIA_UNDO_SELECT},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.what);
        window->ShowAt(at.left, at.top, at.right, at.bottom, 579);  // after a close the page shows it again
        if (c.connection >= 0) Connect(c.connection);
        if (c.topLevel) SendList(TopLevel());
        if (c.subList) {
            TapRow(0);  // the user opens "Audio": the loading line, then the list
            SendList(Rows(4));
        }
        window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
        Pump();
        EXPECT_EQ(CloseShown(), c.closeAtShow);
        EXPECT_EQ(BackShown(), !c.closeAtShow);
        page.posted.clear();
        TapButton(c.closeAtShow ? CMediaWindow::kClose : CMediaWindow::kBack);
        EXPECT_EQ(page.Commands(), (std::vector<Posted>{{c.click, 0, 0}}));
        EXPECT_EQ(window->IsShown(), c.click != WM_MEDIA_PANEL_CLOSED);
        if (c.subList) {
            EXPECT_EQ(Pane().GetView(), CMediaPane::kStatusView);  // loading the level above
        }
        Connect(MEDIA_NOT_CONNECTED);  // start over
    }
}

// Back, previous, play, next from left to right in both windows on both
// screens: the transport keys stand in one order on every machine.
struct OrderCase {
    Kind kind;
    int width, height;
};

class TransportOrder : public MediaWindowTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    TransportOrder() : MediaWindowTest(GetParam().kind, GetParam().width, GetParam().height) {}
};

INSTANTIATE_TEST_SUITE_P(WindowsAndScreens, TransportOrder,
                         ::testing::Values(OrderCase{Kind::Ipod, 1368, 768}, OrderCase{Kind::Usb, 1368, 768},
                                           OrderCase{Kind::Ipod, 1024, 600}, OrderCase{Kind::Usb, 1024, 600}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             return std::string(info.param.kind == Kind::Ipod ? "Ipod" : "Usb") +
                                    std::to_string(info.param.width);
                         });

TEST_P(TransportOrder, BackPreviousPlayNextFromLeftToRight) {
    const CMediaWindow::Button order[] = {CMediaWindow::kBack, CMediaWindow::kPrevious, CMediaWindow::kPlay,
                                          CMediaWindow::kNext};
    for (size_t i = 1; i < std::size(order); ++i) {
        const POINT left = ButtonPoint(order[i - 1]), right = ButtonPoint(order[i]);
        EXPECT_LT(left.x, right.x) << "button " << order[i - 1] << " before " << order[i];
        EXPECT_EQ(left.y, right.y);
    }
}

// The iPod's status lines are language strings: the rule reads them in the
// language shown.
class GermanIpod : public MediaWindowTest {
protected:
    GermanIpod() : MediaWindowTest(Kind::Ipod, kDefaultWidth, kDefaultHeight, 1) {}
};

TEST_F(GermanIpod, CloseFollowsTheStringsOfTheLanguageShown) {
    Connect(MEDIA_CONNECTION_FAILED);
    EXPECT_EQ(Pane().GetStatusText(), L"Keine Verbindung zum iPod möglich.");
    EXPECT_TRUE(Ipod().IsAtRoot());
    Connect(MEDIA_CONNECTED);
    EXPECT_EQ(Pane().GetStatusText(), L"Verbunden");
    EXPECT_FALSE(Ipod().IsAtRoot());
}

TEST_P(BothWindows, ALockedWindowIgnoresTouchesUntilReset) {
    ShowTopLevel();
    SendList(Rows(5));
    window->LockButtons();
    Pump();
    EXPECT_DOUBLE_EQ(window->GetButton(CMediaWindow::kNext).GetAlpha(), 0.4);
    TapButton(CMediaWindow::kNext);
    TapButton(CMediaWindow::kBack);
    TapRow(2);
    EXPECT_TRUE(page.Commands().empty());
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);

    window->ResetButtons();
    Pump();
    EXPECT_DOUBLE_EQ(window->GetButton(CMediaWindow::kNext).GetAlpha(), 1.0);
    TapRow(2);
    TapButton(CMediaWindow::kNext);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, 2, 0}, {WM_MEDIA_NEXT, 0, 0}}));
}

// Showing writes the window's video rectangle (its pane on the page) and
// posts that member's address, never a local's.
TEST_P(BothWindows, ShowingPlacesTheVideoRectangleAndPostsItsAddress) {
    const RECT pane = window->GetPlaces().pane;
    window->ShowAt(100, 50, 100 + (at.right - at.left), 50 + (at.bottom - at.top), 579);
    Pump();
    const RECT* video = window->GetPlaces().video;
    WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    EXPECT_EQ(video, GetParam() == Kind::Usb ? &m.usbMediaVideoRect : &m.mediaVideoRect);
    EXPECT_TRUE(controlstest::SameRect(*video, RECT{pane.left + 100, pane.top + 50, pane.right + 100, pane.bottom + 50}));
    EXPECT_EQ(page.Of({WM_MEDIA_SET_VIDEO_RECT}), (std::vector<Posted>{{WM_MEDIA_SET_VIDEO_RECT, (WPARAM)video, 0}}));
    EXPECT_TRUE(controlstest::SameRect(window->GetRect(), RECT{100, 50, 100 + (at.right - at.left), 50 + (at.bottom - at.top)}));
}

// Each back while below the top level asks for the level above once; the
// loading line stays, and the list that comes opens where it was left.
TEST_P(BothWindows, RepeatedBackGoesUpOnceForEachPress) {
    ShowTopLevel();
    TapRow(0);
    SendList(Rows(4));
    TapRow(2);
    SendList(Rows(3, MEDIA_ENTRY_TRACK));
    page.posted.clear();
    TapButton(CMediaWindow::kBack);
    TapButton(CMediaWindow::kBack);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_UNDO_SELECT, 0, 0}, {WM_MEDIA_UNDO_SELECT, 0, 0}}));
    EXPECT_EQ(Pane().GetView(), CMediaPane::kStatusView);
    SendList(TopLevel());
    EXPECT_TRUE(CloseShown());
    TapButton(CMediaWindow::kClose);
    EXPECT_EQ(page.Commands().back(), (Posted{WM_MEDIA_PANEL_CLOSED, 0, 0}));
    EXPECT_FALSE(window->IsShown());
}

TEST_P(BothWindows, ATapOnARowSelectsItOnceAndShowsTheLoadingLine) {
    ShowTopLevel();
    SendList(Rows(6));
    TapRow(3);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, 3, 0}}));
    EXPECT_EQ(Pane().GetView(), CMediaPane::kStatusView);
    EXPECT_EQ(Pane().GetStatusText(), GetParam() == Kind::Usb ? L"Loading" : LoadUIString(97));
    TapRow(3);  // during loading the pane shows no list: nothing more
    TapButton(CMediaWindow::kBack);  // loading counts as below the top level: back
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, 3, 0}, {WM_MEDIA_UNDO_SELECT, 0, 0}}));
}

}  // namespace
