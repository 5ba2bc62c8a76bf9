// The built-in "button" class: its caption, and the WM_COMMAND it sends its
// parent when a touch is released over it.
#include "GuiTestFixture.h"

using namespace guitest;

namespace {

// The button is a child covering x 100 to 249 and y 100 to 159 of its parent, so a touch at (120,
// 120) falls on it and one at (300, 250) does not.
class ButtonTest : public GuiTestFixture {
protected:
    ButtonTest() : GuiTestFixture(400, 300) {}
    void SetUp() override {
        parent.Create(nullptr, {0, 0, 400, 300});
        button = CreateWindowExW(0, L"BUTTON", L"Skip", WS_CHILD | WS_VISIBLE, 100, 100, 150, 60, parent,
                                 (HMENU)(UINT_PTR)1000, nullptr, nullptr);
        ASSERT_TRUE(button);
        Pump();
        // Creating and showing the windows may already have sent the parent messages; forgetting
        // them here means Commands() holds only what a test's own touches cause.
        parent.Clear();
    }
    std::vector<Seen> Commands() const { return parent.Of(WM_COMMAND); }

    TestWindow parent{RGB(0, 0, 0)};
    HWND button = nullptr;
};

TEST_F(ButtonTest, ShowsItsCaptionOnItsFace) {
    EXPECT_EQ(GetWindowLongW(button, GWL_ID), 1000);
    EXPECT_EQ(GetDlgItem(parent, 1000), button);
    // Two pixels inside the button's edge on each side, so that a border cannot pass for caption
    // pixels in the count.
    const RECT face{102, 102, 248, 158};
    EXPECT_GT(CountOther(face, RGB(0xD4, 0xD0, 0xC8)), 50);  // the caption's pixels
    EXPECT_TRUE(AreaIs({104, 104, 130, 120}, RGB(0xD4, 0xD0, 0xC8)));
}

TEST_F(ButtonTest, AReleaseOverItSendsItsIdToTheParent) {
    TouchDown(120, 120);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Pixel(110, 110), RGB(0xB8, 0xB4, 0xAC));  // pushed in
    TouchUp(130, 125);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, MAKEWPARAM(1000, BN_CLICKED));
    EXPECT_EQ(Commands()[0].lParam, (LPARAM)button);
    EXPECT_EQ(Pixel(110, 110), RGB(0xD4, 0xD0, 0xC8));
}

TEST_F(ButtonTest, ATouchThatLeavesItSendsNothing) {
    TouchDown(120, 120);
    TouchMove(300, 250);
    EXPECT_EQ(Pixel(110, 110), RGB(0xD4, 0xD0, 0xC8));  // springs back
    TouchUp(300, 250);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, TheParentMayDestroyEverythingWhenItIsPressed) {
    // The parent is destroyed while it is still handling the button's WM_COMMAND, and the button,
    // its child, goes with it. When the send returns, the button's window no longer exists, yet
    // the capture must still have been given up.
    parent.onMessage = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_COMMAND) DestroyWindow(hwnd);
        return false;
    };
    Tap(120, 120);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
