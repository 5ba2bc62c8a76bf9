// The zoom popup: its table, opening and closing zooms, the touch that
// closes it, the automatic close.
#include "PopupTestSupport.h"
#include "foundation/controls/popups/PopupZoom.h"
#include "foundation/controls/popups/ZoomPopup.h"

#include <gtest/gtest.h>

using namespace popuptest;

namespace {

class ZoomPopupTest : public PopupTest {
protected:
    ZoomPopupTest() { _zoom.Create(Page()); }
    ~ZoomPopupTest() override { _zoom.DestroyWindow(); }

    // Opened from a point inside the box, and its zoom played.
    void OpenInside() {
        _zoom.Open(700, 400);
        Pump();
    }

    CZoomPopup _zoom;
};

TEST_F(ZoomPopupTest, TheTableRunsEachColumnUpFromTheBottomUnderItsHeader) {
    // Column 0: header 130, rows 1-5 hold 135 down to 131; column 3 starts at 148.
    const int expected[] = {130, 135, 134, 133, 132, 131, 136, 141};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(CZoomPopup::ItemStringId(k), expected[k]) << k;
    EXPECT_EQ(CZoomPopup::ItemStringId(18), 148);
    EXPECT_EQ(CZoomPopup::ItemStringId(23), 149);
    EXPECT_EQ(_zoom.GetItem(1).GetText(), LoadUIString(135));
    EXPECT_EQ(_zoom.GetTitle().GetText(), LoadUIString(kZoomTitleId));
}

TEST_F(ZoomPopupTest, OpeningFromInsideTheBoxPlaysSevenFramesAndShowsTheBox) {
    OpenInside();
    EXPECT_TRUE(_zoom.IsShown());
    EXPECT_EQ(Frames(), kPopupFrameCount);
    const RECT& box = _zoom.GetBoxRect();
    EXPECT_EQ(box.left, ScreenWidth() / 2 - (box.right - box.left) / 2);
    EXPECT_EQ(box.top, 200);
    // The still box: the image, title and cells over it.
    CImage* image = GetImage(g_imageModule, kZoomBoxImageId);
    EXPECT_EQ(box.right - box.left, image->GetWidth());
    EXPECT_GT(CountOther(box, Pixel(box.left + 2, box.bottom - 2)), 0);
    EXPECT_TRUE(ScreenShows(image, POINT{box.left, box.top}, RECT{0, image->GetHeight() - 10, image->GetWidth(),
                                                                   image->GetHeight()}));
}

TEST_F(ZoomPopupTest, AReleaseClosesItAndASecondOneWhileClosingDoesNothing) {
    OpenInside();
    const POINT inside = Centre(_zoom.GetBoxRect());
    _zoom.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(_zoom.IsClosing());
    _zoom.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
    Pump();
    EXPECT_FALSE(_zoom.IsShown());
    EXPECT_FALSE(_zoom.IsClosing());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
    // A touch anywhere on it closes it too, outside the box as well.
    OpenInside();
    Tap(20, 20);
    EXPECT_FALSE(_zoom.IsShown());
    EXPECT_EQ(Frames(), 4 * kPopupFrameCount);
}

TEST_F(ZoomPopupTest, APopupNeverOpenedDoesNotShow) {
    _zoom.Show();
    Pump();
    EXPECT_FALSE(_zoom.IsShown());
    EXPECT_EQ(Frames(), 0);
}

TEST_F(ZoomPopupTest, ItClosesItselfAfterAMinute) {
    OpenInside();
    Advance(59000, 1000);
    EXPECT_TRUE(_zoom.IsShown());
    Advance(1000, 100);
    EXPECT_FALSE(_zoom.IsShown());
    EXPECT_EQ(Frames(), 2 * kPopupFrameCount);
}

}  // namespace
