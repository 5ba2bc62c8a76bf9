/*
 * Draws fills, lines and single pixels on small canvases and compares the result with what the
 * drawing rules give by hand. Most tests turn the canvas into text with Picture, so that an
 * expected shape can be read in the source; others look at single pixels or at the stored bytes. A
 * pen is created, selected into the canvas's DC, used, replaced by another pen and only then
 * deleted, because GDI does not let go of an object that is still selected.
 */
#include "GdiTestUtil.h"
#include "gui/GdiViewport.h"

#include <gtest/gtest.h>

#include <string>

using namespace gditest;

namespace {

constexpr COLORREF K = RGB(0, 0, 0);
constexpr COLORREF R = RGB(240, 40, 40);

// The canvas as text, one row a line: '#' where the pixel is `ink`, '.' elsewhere.
std::string Picture(const Canvas& c, COLORREF ink) {
    std::string s;
    for (int y = 0; y < c.Height(); ++y) {
        // GetPixel takes logical points, so the picture shows the whole canvas only while the
        // viewport origin is (0, 0).
        for (int x = 0; x < c.Width(); ++x) s += GetPixel(c.Dc(), x, y) == ink ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(FillRect, FillsUpToButNotIncludingRightAndBottom) {
    Canvas c(5, 4, Dib(24));
    HBRUSH brush = CreateSolidBrush(R);
    RECT r{1, 1, 4, 3};
    EXPECT_NE(FillRect(c.Dc(), &r, brush), 0);
    EXPECT_EQ(Picture(c, R), ".....\n.###.\n.###.\n.....\n");
    // Right lies left of left here: the call succeeds but paints nothing, as the picture further
    // down shows.
    RECT empty{3, 3, 2, 4};
    EXPECT_NE(FillRect(c.Dc(), &empty, brush), 0);
    RECT off{-10, -10, 1, 1};  // only the corner lands
    EXPECT_NE(FillRect(c.Dc(), &off, brush), 0);
    EXPECT_EQ(GetPixel(c.Dc(), 0, 0), R);
    RECT all{0, 0, 5, 4};
    EXPECT_NE(FillRect(c.Dc(), &all, (HBRUSH)GetStockObject(NULL_BRUSH)), 0);
    EXPECT_EQ(Picture(c, R), "#....\n.###.\n.###.\n.....\n");
    DeleteObject(brush);
}

TEST(FillRect, IndexedTargetsTakeTheNearestEntry) {
    Canvas c(2, 1, Dib(4, true, {K, RGB(250, 40, 40), RGB(0, 0, 255)}));
    HBRUSH brush = CreateSolidBrush(R);
    RECT r{0, 0, 1, 1};
    FillRect(c.Dc(), &r, brush);
    // At 4 bits the first pixel is the high half of the byte. Entry 1 differs from R by only 10 in
    // red, so it is the nearest.
    EXPECT_EQ(c.Bits()[0] >> 4, 1);
    EXPECT_EQ(GetPixel(c.Dc(), 0, 0), RGB(250, 40, 40));
    DeleteObject(brush);
}

TEST(Lines, OnePixelPenLeavesOutTheEndPoint) {
    Canvas c(7, 5, Dib(24));
    HPEN pen = CreatePen(PS_SOLID, 1, R);
    HGDIOBJ old = SelectObject(c.Dc(), pen);
    MoveToEx(c.Dc(), 1, 1, nullptr);
    EXPECT_TRUE(LineTo(c.Dc(), 5, 1));
    EXPECT_TRUE(LineTo(c.Dc(), 5, 4));  // continues from the current position
    EXPECT_EQ(Picture(c, R),
              ".......\n"
              ".#####.\n"  // the second line starts where the first stopped
              ".....#.\n"
              ".....#.\n"
              ".......\n");
    // The current position is the end point (5, 4), although that pixel itself was left out of the
    // drawing.
    POINT now{};
    MoveToEx(c.Dc(), 0, 0, &now);
    EXPECT_EQ(now.x, 5);
    EXPECT_EQ(now.y, 4);
    SelectObject(c.Dc(), old);
    DeleteObject(pen);
}

TEST(Lines, WidePenCoversItsWidthAroundTheLine) {
    Canvas c(9, 7, Dib(32, true));
    HPEN pen = CreatePen(PS_SOLID, 3, R);
    SelectObject(c.Dc(), pen);
    MoveToEx(c.Dc(), 2, 3, nullptr);
    // Three pixels wide, the line along y 3 covers rows 2 to 4. It also reaches one pixel past
    // both ends, so x runs from 1 to 7 and the end point is covered, unlike with a one-pixel pen.
    LineTo(c.Dc(), 6, 3);
    EXPECT_EQ(Picture(c, R),
              ".........\n"
              ".........\n"
              ".#######.\n"
              ".#######.\n"
              ".#######.\n"
              ".........\n"
              ".........\n");
    SelectObject(c.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Lines, PolylineJoinsItsPointsAndNullPenDrawsNothing) {
    Canvas c(6, 6, Dib(24));
    HPEN pen = CreatePen(PS_SOLID, 1, R);
    SelectObject(c.Dc(), pen);
    // Each inner point is drawn as the start of the next piece; only the last one, (5, 5), stays
    // empty, so the bottom row ends at x 4.
    const POINT points[] = {{0, 0}, {3, 3}, {3, 5}, {5, 5}};
    EXPECT_TRUE(Polyline(c.Dc(), points, 4));
    EXPECT_EQ(Picture(c, R),
              "#.....\n"
              ".#....\n"
              "..#...\n"
              "...#..\n"
              "...#..\n"
              "...##.\n");
    EXPECT_FALSE(Polyline(c.Dc(), points, 1));

    Canvas blank(6, 6, Dib(24));
    HPEN none = CreatePen(PS_NULL, 1, R);
    SelectObject(blank.Dc(), none);
    EXPECT_TRUE(Polyline(blank.Dc(), points, 4));
    EXPECT_EQ(Picture(blank, R).find('#'), std::string::npos);
    EXPECT_EQ(CreatePen(1 /* PS_DASH */, 1, R), nullptr);
    SelectObject(c.Dc(), GetStockObject(BLACK_PEN));
    SelectObject(blank.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(none);
}

TEST(Lines, FarEndsCostNothingAndDrawTheVisiblePart) {
    Canvas c(8, 3, Dib(24));
    HPEN pen = CreatePen(PS_SOLID, 1, R);
    SelectObject(c.Dc(), pen);
    // The ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold, and far too
    // many steps to walk when only 8 pixels are visible.
    MoveToEx(c.Dc(), -2000000000, 1, nullptr);
    LineTo(c.Dc(), 2000000000, 1);
    EXPECT_EQ(Picture(c, R), "........\n########\n........\n");
    SelectObject(c.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Pixels, OutsideTheSurfaceAreInvalid) {
    Canvas c(2, 2, Dib(24));
    EXPECT_EQ(SetPixel(c.Dc(), 1, 1, R), R);
    EXPECT_EQ(GetPixel(c.Dc(), 1, 1), R);
    EXPECT_EQ(GetPixel(c.Dc(), 2, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.Dc(), -1, 0, R), CLR_INVALID);
    // An indexed target reports the colour it could hold.
    Canvas one(1, 1, Dib(1, true, {K, RGB(255, 255, 255)}));
    EXPECT_EQ(SetPixel(one.Dc(), 0, 0, RGB(200, 210, 220)), RGB(255, 255, 255));
}

TEST(ViewportOrigin, ShiftsEveryLogicalPointAndCountsFromTheDcsCorner) {
    Canvas c(6, 4, Dib(24));
    Canvas source(2, 1, Dib(24));
    source.Set({R, K});
    POINT previous{-1, -1};
    ASSERT_TRUE(SetViewportOrgEx(c.Dc(), 3, 1, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    HBRUSH brush = CreateSolidBrush(R);
    // With the origin at (3, 1) this is (2, 1) to (4, 3) on the surface: columns 2 and 3 of rows 1
    // and 2.
    RECT r{-1, 0, 1, 2};
    FillRect(c.Dc(), &r, brush);
    DeleteObject(brush);
    BitBlt(c.Dc(), 1, 2, 2, 1, source.Dc(), 0, 0, SRCCOPY);  // lands at (4, 3): R, then K
    // Reads go through the same shift, as source and as pixel.
    EXPECT_EQ(GetPixel(c.Dc(), -1, 0), R);
    Canvas copy(1, 1, Dib(24));
    BitBlt(copy.Dc(), 0, 0, 1, 1, c.Dc(), 1, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(copy.Dc(), 0, 0), R);
    RECT box;
    GetClipBox(c.Dc(), &box);
    // The surface's own (0, 0) to (6, 4), moved back by the origin (3, 1) into logical
    // coordinates.
    EXPECT_EQ(box.left, -3);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);
    // A new origin replaces the old one rather than adding to it.
    ASSERT_TRUE(SetViewportOrgEx(c.Dc(), 0, 0, &previous));
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 1);
    // The origin is back at (0, 0), so this shows surface positions: the filled square, and the
    // single R pixel at (4, 3) from the copy.
    EXPECT_EQ(Picture(c, R), "......\n..##..\n..##..\n....#.\n");
    EXPECT_FALSE(SetViewportOrgEx(nullptr, 1, 1, nullptr));
}

}  // namespace
