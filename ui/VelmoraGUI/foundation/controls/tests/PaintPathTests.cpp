// The one paint routine over a page with a picture: what a see-through child
// shows where its content draws nothing (over the page, over an underlay,
// painted alone), where a window painting part by part lands, and what a
// button shows around a pressed image narrower than its normal one.
#include "ControlsTestSupport.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {

// The page's picture: every pixel tells where it is, so a part of it taken
// from the wrong place shows.
constexpr int kPageSize = 256;
COLORREF PagePixel(int x, int y) { return RGB(x, y, 100); }

std::string PagePicture() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kPageSize; ++y)
        for (int x = 0; x < kPageSize; ++x) pixels.push_back(PagePixel(x, y));
    return pngtest::MakeRgbPng(kPageSize, kPageSize, pixels);
}

// Page 256 x 256; child background 60 x 40 red, its left half KEY_COLOR;
// normal button 40 x 30 red with a key column at x 0-5; pressed 20 x 20 green.
enum Ids { kPage = 700, kChildBackground = 701, kNormal = 702, kPressed = 703 };
constexpr int kKeyColumn = 6;

// A child whose content is a green square at (10, 10, 20, 20) only.
class Square : public CBaseWnd {
public:
    using CBaseWnd::PaintUnder;
    explicit Square(PaintUnder under) { SetPaintUnder(under); }
    void DrawContent(HDC dc) override { FillRectColor(dc, RECT{10, 10, 20, 20}, kGreen); }
};

// A part-painting see-through child whose content is a green square at
// (10, 10, 20, 20) of the window, drawn shifted by the part's corner.
class PartSquare : public Square {
public:
    PartSquare() : Square(PaintUnder::kParentOnly) { SetPaintsPart(true); }
    void DrawContent(HDC dc) override {
        const RECT& part = PaintPart();
        FillRectColor(dc, RECT{10 - part.left, 10 - part.top, 20 - part.left, 20 - part.top}, kGreen);
    }
};

// A window that fills itself blue.
class Blue : public CBaseWnd {
public:
    Blue() { SetPaintUnder(PaintUnder::kNothing); }
    void DrawContent(HDC dc) override { FillRectColor(dc, RECT{0, 0, GetWidth(), GetHeight()}, kBlue); }
};

class PaintPath : public WindowTest {
protected:
    CBaseWnd page;

    PaintPath() {
        plat::PackWriter pack;
        pack.Add("PNG_IMAGES", kPage, PagePicture());
        pack.Add("PNG_IMAGES", kChildBackground, Picture(60, 40, kRed, RECT{0, 0, 30, 40}));
        pack.Add("PNG_IMAGES", kNormal, Picture(40, 30, kRed, RECT{0, 0, kKeyColumn, 30}));
        pack.Add("PNG_IMAGES", kPressed, Picture(20, 20, kGreen));
        UseImages(pack);
        page.Create(Main(), 0, 0, kPageSize, kPageSize);
        page.SetBackgroundImage(GetImage(g_imageModule, kPage));
        page.Show();
        Pump();
    }

    // Every screen pixel of `area` is `expected(x, y)`; says the first that is not.
    template <typename Expected>
    ::testing::AssertionResult AreaShows(const RECT& area, Expected expected) const {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Pixel(x, y) != expected(x, y))
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is " << std::hex << Pixel(x, y) << ", not " << expected(x, y);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PaintPath, ASeeThroughChildShowsThePagesPixelsWhereItDrawsNothing) {
    // The child at (50, 60, 110, 100) over the page.
    const int left = 50, top = 60;
    struct Case {
        Square::PaintUnder under;
        bool ownBackground;  // the red right half of the child's picture is a layer
    };
    for (Case c : {Case{Square::PaintUnder::kParent, true}, Case{Square::PaintUnder::kParentOnly, false}}) {
        SCOPED_TRACE(c.ownBackground ? "parent and background" : "parent only");
        Square child(c.under);
        child.Create(&page, left, top, left + 60, top + 40);
        child.SetBackgroundImage(GetImage(g_imageModule, kChildBackground));
        child.Show();
        Pump();
        EXPECT_TRUE(AreaShows(RECT{left, top, left + 60, top + 40}, [&](int x, int y) {
            const int cx = x - left, cy = y - top;
            if (cx >= 10 && cx < 20 && cy >= 10 && cy < 20) return kGreen;
            if (c.ownBackground && cx >= 30) return kRed;
            return PagePixel(x, y);
        }));
    }
}

TEST_F(PaintPath, APartPaintingChildDrawsItsPartInPlace) {
    const int left = 50, top = 60;
    PartSquare child;
    child.Create(&page, left, top, left + 60, top + 40);
    child.Show();
    Pump();
    auto shows = [&](int x, int y) {
        const int cx = x - left, cy = y - top;
        return cx >= 10 && cx < 20 && cy >= 10 && cy < 20 ? kGreen : PagePixel(x, y);
    };
    EXPECT_TRUE(AreaShows(RECT{left, top, left + 60, top + 40}, shows));

    // Only a part reaching over the square's corner: the square and the
    // page's pixels stay where they were.
    const RECT part{15, 5, 45, 25};
    child.InvalidateRect(&part, FALSE);
    Pump();
    EXPECT_TRUE(AreaShows(RECT{left, top, left + 60, top + 40}, shows));
}

TEST_F(PaintPath, ASeeThroughChildOverAnUnderlayKeepsShowingItWhenPaintedAlone) {
    // The child lies over the underlay; the underlay shows first.
    Square child(Square::PaintUnder::kParentOnly);
    child.Create(&page, 50, 60, 110, 100);
    Blue underlay;
    underlay.Create(&page, 40, 40, 120, 120);
    page.AddUnderlay(&underlay);
    underlay.Show();
    Pump();
    child.Show();
    Pump();
    auto shows = [](int x, int y) { return x >= 60 && x < 70 && y >= 70 && y < 80 ? kGreen : kBlue; };
    EXPECT_TRUE(AreaShows(RECT{40, 40, 120, 120}, shows));
    child.Invalidate(FALSE);
    Pump();
    EXPECT_TRUE(AreaShows(RECT{40, 40, 120, 120}, shows));
}

TEST_F(PaintPath, APressedNarrowerImageLeavesThePageShowingWhereItDoesNotCover) {
    CImageButton button;
    button.Create(&page, g_imageModule, kNormal, kPressed, 100, 100, 0);
    page.AddButton(&button);
    button.Show();
    Pump();
    const RECT area{100, 100, 140, 130};
    auto normal = [](int x, int y) { return x < 100 + kKeyColumn ? PagePixel(x, y) : kRed; };
    EXPECT_TRUE(AreaShows(area, normal));

    // The pressed image centred and bottom-aligned: (110, 110, 130, 130).
    TouchDown(120, 120);
    EXPECT_TRUE(
        AreaShows(area, [](int x, int y) { return x >= 110 && x < 130 && y >= 110 ? kGreen : PagePixel(x, y); }));
    TouchUp(120, 120);
    Pump();
    EXPECT_TRUE(AreaShows(area, normal));
}

}  // namespace
