// The data series: where points go, the pixel mapping and the step line's
// pixels.
#include "foundation/MemoryDC.h"
#include "foundation/controls/values/DataSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Copies the x values in stored order, so one vector comparison covers both the order and the
// number of points. The y values are dropped, so a test of which point stands where must read
// GetPoints itself.
std::vector<double> Xs(const CDataSeries& series) {
    std::vector<double> xs;
    for (const DataPoint& p : series.GetPoints()) xs.push_back(p.x);
    return xs;
}

// The cases pin one rule: with three points stored, a new point at the end with the last one's y
// moves that last point instead of adding one. After (1,5), (2,5), (3,5), adding (4,5) gives x 1,
// 2, 4, and the level keeps its start and its newest end.
TEST(DataSeries, PointsAreKeptSortedAndALevelThatGoesOnMovesTheLastPoint) {
    struct Case {
        const char* name;
        std::vector<DataPoint> added;
        std::vector<double> xs;
    } cases[] = {
        {"out of order", {{3, 0}, {1, 0}, {2, 0}}, {1, 2, 3}},
        {"a level of three points goes on", {{1, 5}, {2, 5}, {3, 5}, {4, 5}}, {1, 2, 4}},
        {"a new level appends", {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 6}}, {1, 2, 4, 5}},
        {"below three points a level appends", {{1, 5}, {2, 5}}, {1, 2}},
        {"an equal x goes behind its equals", {{1, 1}, {2, 2}, {2, 3}, {5, 4}}, {1, 2, 2, 5}},
        {"an equal x at the end follows the level rule", {{1, 1}, {2, 2}, {3, 3}, {3, 3}}, {1, 2, 3}},
        {"not finite is not taken", {{1, 1}, {NAN, 2}, {2, INFINITY}, {3, 3}}, {1, 3}},
    };
    for (const Case& c : cases) {
        CDataSeries series;
        for (const DataPoint& p : c.added) series.AddPoint(p.x, p.y);
        EXPECT_EQ(Xs(series), c.xs) << c.name;
    }
    // Both orders of the two points at x 2 give the same x list, so only the y at index 2 tells
    // which was put behind.
    CDataSeries series;
    series.AddPoint(1, 1);
    series.AddPoint(2, 2);
    series.AddPoint(2, 3);
    EXPECT_EQ(series.GetPoints()[2].y, 3) << "the later of two equal x stands behind";
}

// A pixel is the value times scale, plus offset, plus 0.5, cut to an integer. With no points the
// result is (0, 0) and the offset is not applied, as the check after Clear shows with an offset of
// 10 still set.
TEST(DataSeries, TheLastPointMapsToPixelsByScaleAndOffset) {
    CDataSeries series;
    EXPECT_EQ(series.GetLastPoint().x, 0);
    EXPECT_EQ(series.GetLastPoint().y, 0);
    series.SetScale(2.0, 0.5);
    series.SetOffset(10.0, 3.0);
    series.AddPoint(3.2, 7.0);
    EXPECT_EQ(series.GetLastPoint().x, 16);  // 6.4 + 10 + 0.5 truncated
    EXPECT_EQ(series.GetLastPoint().y, 7);   // 3.5 + 3 + 0.5
    series.Clear();
    EXPECT_EQ(series.GetLastPoint().x, 0);
    series.AddPoint(1.0, 1.0);
    EXPECT_EQ(series.GetLastPoint().x, 12) << "Clear keeps scale and offset";
    // A scale that makes a pixel position infinite gives 0, never a wild integer.
    series.SetScale(std::numeric_limits<double>::infinity(), 1.0);
    EXPECT_EQ(series.GetLastPoint().x, 0);
}

class DataSeriesDraw : public ::testing::Test {
protected:
    static constexpr COLORREF kBack = RGB(0, 0, 0), kLine = RGB(255, 255, 255);
    CMemoryDC surface;

    DataSeriesDraw() {
        surface.CreateDIB(60, 60);
        FillRectColor(surface.GetHdc(), RECT{0, 0, 60, 60}, kBack);
    }
    // An exact match: a pixel of a blended colour counts as not lit.
    bool Lit(int x, int y) { return GetPixel(surface.GetHdc(), x, y) == kLine; }
    // The lit pixels as rows of '#' and '.', for the messages.
    std::string Picture(int left, int top, int right, int bottom) {
        std::string s;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) s += Lit(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

TEST_F(DataSeriesDraw, AnEmptySeriesDrawsNothingAndLeavesThePen) {
    HPEN mine = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ original = SelectObject(surface.GetHdc(), mine);
    CDataSeries series;
    series.SetStyle(kLine, 3);
    series.Draw(surface.GetHdc());
    // SelectObject returns the pen that was selected until now, so this line checks that Draw put
    // the caller's pen back and also frees it for DeleteObject below.
    EXPECT_EQ(SelectObject(surface.GetHdc(), original), mine);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_FALSE(Lit(x, y)) << x << "," << y;
    DeleteObject(mine);
}

TEST_F(DataSeriesDraw, AThickStepLineHasClosedCorners) {
    CDataSeries series;
    series.SetStyle(kLine, 3);
    // Each point's level runs from the point before it: straight from (5, 40)
    // to (15, 40), up at x 15 to 20 until x 30, down at x 30 to 30 until 45.
    series.AddPoint(5, 40);
    series.AddPoint(15, 40);
    series.AddPoint(30, 20);
    series.AddPoint(45, 30);
    series.Draw(surface.GetHdc());
    const std::string picture = Picture(0, 15, 50, 45);
    EXPECT_TRUE(Lit(10, 40)) << picture;
    EXPECT_TRUE(Lit(22, 20)) << picture;
    EXPECT_TRUE(Lit(40, 30)) << picture;
    // These two points would be lit if a level ran on from the earlier point: y 40 until x 30, or
    // y 20 until x 45.
    EXPECT_FALSE(Lit(22, 40)) << picture;
    EXPECT_FALSE(Lit(40, 20)) << picture;
    for (int y = 20; y <= 40; ++y) EXPECT_TRUE(Lit(15, y)) << "x 15, y " << y << "\n" << picture;
    // Closed corners: the pen's full width around every bend.
    const POINT corners[] = {{15, 40}, {15, 20}, {30, 20}, {30, 30}};
    for (const POINT& c : corners)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                EXPECT_TRUE(Lit(c.x + dx, c.y + dy)) << "corner (" << c.x << ", " << c.y << ")\n" << picture;
    // A pen 3 wide centred on x 45 reaches x 46, so 47 is the first column that must stay dark.
    EXPECT_FALSE(Lit(47, 30)) << "the line ends at the last point\n" << picture;
}

// A step would light (0, 20) or (20, 0), depending on which way it turned first; only the diagonal
// passes (20, 20). The thick line test can't show this, as its first two points share one level.
TEST_F(DataSeriesDraw, TheFirstSegmentIsDrawnStraightAcrossLevels) {
    CDataSeries series;
    series.SetStyle(kLine, 1);
    series.AddPoint(0, 0);
    series.AddPoint(40, 40);
    series.Draw(surface.GetHdc());
    EXPECT_TRUE(Lit(20, 20));
    EXPECT_FALSE(Lit(20, 0));
    EXPECT_FALSE(Lit(0, 20));
}

}  // namespace
