// The profile bar chart, the heart-rate graph and the fitness-test graph:
// where samples land, the clamps at the axes' ends, and the zero ranges
// that must give the plot's edge rather than a number that is not one.
#include "WorkoutWidgetsTestSupport.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/BarChart.h"
#include "screens/workout/screen/FitnessTestGraph.h"
#include "screens/workout/screen/HeartRateGraph.h"

namespace {

using workouttest::Screen;
using workouttest::WidgetTest;

// ---- the bar chart ----

class BarChartTest : public WidgetTest {
protected:
    // 14 rows for 140 rpm makes 10 rpm a row, and 32 columns for 1200 seconds makes 37.5 seconds a
    // column; the expected numbers below rest on this. The pump lets the chart paint before a test
    // reads pixels.
    BarChartTest() {
        const RECT& r = g_layoutMetrics->workout.profileChartRect;
        chart.Create(&page, r.left, r.top, r.right, r.bottom, g_imageModule, 14, 32);
        chart.Clear();
        chart.SetRanges(1200, 400.0, 140);
        chart.Show();
        Pump();
    }

    // The screen pixel at the middle of cell (column, row).
    COLORREF CellPixel(int column, int row) {
        // The cell position is relative to the chart, so the chart's own place is added, then half
        // a cell image to land in the middle and clear of the borders.
        const POINT at = chart.GetCellPosition(column, row);
        const RECT& place = chart.GetRect();
        CImage* cell = GetImage(g_imageModule, 695);
        return Pixel(place.left + at.x + cell->GetWidth() / 2, place.top + at.y + cell->GetHeight() / 2);
    }
    // The middle pixel of cell image `id` as drawn.
    static COLORREF CellColour(int id) {
        // The expected colour is read from the image itself, drawn on a memory surface, so new
        // artwork needs no new constants here.
        CImage* image = GetImage(g_imageModule, id);
        CMemoryDC surface(image->GetWidth(), image->GetHeight());
        image->Draw(surface.GetHdc(), 0, 0, false);
        return GetPixel(surface.GetHdc(), image->GetWidth() / 2, image->GetHeight() / 2);
    }

    CBarChart chart;
};

TEST_F(BarChartTest, SamplesLandInTheirColumnAtTheirHeight) {
    struct Case {
        // The column is x / 37.5 cut down and held to 0-31: 37 gives 0, 38 gives 1, 600 gives 16.
        // The height is rpm / 10 cut down and held to 0-13, so 139 and 140 both give 13.
        int x, rpm;
        int column, height;
    } cases[] = {
        // 1200 s over 32 columns: 37.5 s a column.
        {0, 0, 0, 0},       {37, 70, 0, 7},      {38, 70, 1, 7},    {1199, 140, 31, 13},
        {1200, 200, 31, 13}, {9000, 10, 31, 1},   {600, 139, 16, 13}, {-5, 70, 0, 7},
        {75, -20, 2, 0},
    };
    // The chart is not cleared between cases, so column 31 is written three times and must drop
    // from 13 to 1, and the current column must be able to move back.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", rpm " << c.rpm);
        chart.SetColumnValue(c.x, 100.0, c.rpm);
        EXPECT_EQ(chart.GetCurrentColumn(), c.column);
        EXPECT_EQ(chart.GetColumnHeight(c.column), c.height);
    }
}

TEST_F(BarChartTest, TheLaterSampleOfAColumnWinsAndOthersKeepTheirs) {
    // 40 seconds is column 1; 10 and 20 are both column 0. Its height ends at 2, not 12: the last
    // call counts, not the greatest value, and going back leaves column 1 alone.
    chart.SetColumnValue(40, 100.0, 100);
    chart.SetColumnValue(10, 100.0, 120);
    chart.SetColumnValue(20, 100.0, 20);
    EXPECT_EQ(chart.GetColumnHeight(0), 2);
    EXPECT_EQ(chart.GetColumnHeight(1), 10);
}

TEST_F(BarChartTest, LitColumnsUpToTheCurrentOneAndTheGridAfterClear) {
    const COLORREF unlit = CellColour(695), lit = CellColour(696), current = CellColour(697);
    // Asserted, not just expected: if the images had the same middle colour, the pixel checks
    // below would prove nothing.
    ASSERT_NE(unlit, lit);
    ASSERT_NE(lit, current);
    chart.SetColumnValue(10, 200.0, 50);   // column 0, height 5 (rows 0-5)
    chart.SetColumnValue(100, 200.0, 20);  // column 2, height 2
    Pump();
    // A column of height h lights h + 1 cells, rows 0 to h, so height 5 ends at row 5 and row 6
    // stays unlit.
    EXPECT_EQ(CellPixel(0, 5), lit);
    EXPECT_EQ(CellPixel(0, 6), unlit);
    EXPECT_EQ(CellPixel(1, 0), lit) << "a column the samples jumped keeps height 0: its bottom cell";
    EXPECT_EQ(CellPixel(1, 1), unlit);
    // The column of the latest sample is drawn with its own image, 697; the ones before it use
    // 696.
    EXPECT_EQ(CellPixel(2, 2), current);
    EXPECT_EQ(CellPixel(2, 3), unlit);
    EXPECT_EQ(CellPixel(3, 0), unlit);
    chart.Clear();
    // The pixels are read from the screen, so the chart must be repainted after Clear before they
    // can show the empty grid.
    chart.Invalidate();
    Pump();
    EXPECT_TRUE(chart.GetLine().GetPoints().empty());
    EXPECT_EQ(CellPixel(0, 0), unlit);
    EXPECT_EQ(CellPixel(2, 2), unlit);
}

TEST_F(BarChartTest, TheLineRunsFromBottomToTopAndStopsAtTheTop) {
    const RECT& plot = chart.GetPlotRect();
    // On the axis of 400 watts, 0 lies on the bottom edge, 200 halfway, and 900 is held at the top
    // edge. The rpm plays no part in the line.
    chart.SetColumnValue(0, 0.0, 0);
    chart.SetColumnValue(600, 200.0, 0);
    chart.SetColumnValue(1200, 900.0, 0);
    const std::vector<DataPoint>& points = chart.GetLine().GetPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].y, plot.bottom);
    EXPECT_DOUBLE_EQ(points[1].y, (plot.top + plot.bottom) / 2.0);
    EXPECT_DOUBLE_EQ(points[2].y, plot.top);
    EXPECT_EQ(chart.GetLine().GetLastPoint().x, plot.right);
}

TEST_F(BarChartTest, LabelsFollowTheRanges) {
    // Labels 1 and 2 are the end and the middle of the watts axis, 5 and 6 those of the rpm axis.
    EXPECT_EQ(chart.GetLabel(1).GetText(), L"400");
    EXPECT_EQ(chart.GetLabel(2).GetText(), L"200");
    EXPECT_EQ(chart.GetLabel(5).GetText(), L"140");
    EXPECT_EQ(chart.GetLabel(6).GetText(), L"70");
    // Odd ranges show that labels are cut down, not rounded up: 250.5 gives 250, its half 125.25
    // gives 125, and 221 / 2 = 110.5 gives 110.
    chart.SetRanges(900, 250.5, 221);
    EXPECT_EQ(chart.GetLabel(1).GetText(), L"250");
    EXPECT_EQ(chart.GetLabel(2).GetText(), L"125");
    EXPECT_EQ(chart.GetLabel(6).GetText(), L"110");
}

TEST_F(BarChartTest, ZeroRangesGiveTheFirstColumnAndTheBottomEdge) {
    // A sample's place is a share of the range, so a range of zero would divide by zero; the chart
    // must answer with column 0 and the bottom edge, for negative values too.
    chart.SetRanges(0, 0.0, 0);
    chart.SetColumnValue(500, 0.0, 0);
    chart.SetColumnValue(700, -10.0, -3);
    EXPECT_EQ(chart.GetCurrentColumn(), 0);
    EXPECT_EQ(chart.GetColumnHeight(0), 0);
    for (const DataPoint& p : chart.GetLine().GetPoints()) EXPECT_DOUBLE_EQ(p.y, chart.GetPlotRect().bottom);
    EXPECT_EQ(chart.GetLine().GetLastPoint().x, chart.GetPlotRect().left);
    // NaN compares false with everything, so an ordinary limit check can let it through. The label
    // must read 0 and the point must lie on the bottom edge.
    chart.SetRanges(1200, std::numeric_limits<double>::quiet_NaN(), 140);
    chart.SetColumnValue(30, 100.0, 70);
    EXPECT_EQ(chart.GetLabel(1).GetText(), L"0");
    EXPECT_DOUBLE_EQ(chart.GetLine().GetPoints().back().y, chart.GetPlotRect().bottom);
}

// The grid leaves room for its labels inside the chart on both screens.
class BarChartPlaceTest : public WidgetTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The size goes to the base constructor, ahead of the test body that reads the layout.
    BarChartPlaceTest() : WidgetTest(GetParam().width, GetParam().height) {}
};

TEST_P(BarChartPlaceTest, LabelsLieInsideTheChart) {
    const RECT& r = g_layoutMetrics->workout.profileChartRect;
    CBarChart chart;
    chart.Create(&page, r.left, r.top, r.right, r.bottom, g_imageModule, 14, 32);
    chart.SetRanges(1200, 400.0, 140);
    chart.Show();
    Pump();
    // Label rectangles are in the chart's own coordinates, so they are held against a rectangle
    // starting at 0,0 and not against the chart's place on the page.
    const RECT whole{0, 0, chart.GetWidth(), chart.GetHeight()};
    for (int i = 0; i < kBarChartLabels; ++i) {
        const RECT t = chart.GetLabel(i).GetTextRect();
        EXPECT_TRUE(t.left >= 0 && t.top >= 0 && t.right <= whole.right && t.bottom <= whole.bottom)
            << "label " << i << " at " << t.left << "," << t.top << "-" << t.right << "," << t.bottom;
    }
}

// Runs the test once for each entry of kBothScreens, named by ScreenName.
INSTANTIATE_TEST_SUITE_P(BothScreens, BarChartPlaceTest, workouttest::kBothScreens, workouttest::ScreenName);

// ---- the heart-rate graph ----

class HeartRateGraphTest : public WidgetTest {
protected:
    // An axis from 0 to 220 over 1200 seconds, so 110 lies halfway up. The graph is not shown
    // here, as most tests read its geometry and not its pixels.
    HeartRateGraphTest() {
        const RECT& r = g_layoutMetrics->workout.profileChartRect;
        graph.Create(&page, r.left, r.top, r.right, r.bottom, g_imageModule);
        graph.Clear();
        graph.SetTimeSpan(1200);
        graph.SetTarget(140);
        graph.SetMinimum(0);
        graph.SetReference(110);
        graph.SetMaximum(220);
    }
    // Both helpers read the newest point, so call them right after the sample or target they are
    // meant to check.
    int LastY() const { return graph.GetTrace().GetLastPoint().y; }
    int TargetY() const { return graph.GetTargetLine().GetLastPoint().y; }

    CHeartRateGraph graph;
};

TEST_F(HeartRateGraphTest, RatesAndTargetsAreClampedToThePlotWhenASampleComes) {
    const RECT& plot = graph.GetPlotRect();
    struct Case {
        int rate, target;
        // A targetY of -1 means the target's height is not checked in that case: 140 lies inside
        // the plot and on no edge.
        int y, targetY;
    } cases[] = {
        {0, 140, plot.bottom, -1},  {250, 140, plot.top, -1}, {110, 300, (plot.top + plot.bottom) / 2, plot.top},
        {-20, -5, plot.bottom, plot.bottom},
    };
    int t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", target " << c.target);
        // The time moves on by 10 with each case, so each sample is later than the one before.
        graph.AddSample(t += 10, c.rate, c.target);
        EXPECT_EQ(LastY(), c.y);
        if (c.targetY >= 0) {
            EXPECT_EQ(TargetY(), c.targetY);
        }
        // The stored target must be limited as well, not just the drawn line: 300 becomes at most
        // 220 and -5 at least 0.
        EXPECT_GE(graph.GetTarget(), 0);
        EXPECT_LE(graph.GetTarget(), 220);
    }
}

TEST_F(HeartRateGraphTest, ATargetSetAloneMayLieOutsideUntilTheNextSample) {
    // SetTarget alone does not limit the value: 260 on an axis ending at 220 gives a y above the
    // plot, which is smaller than `top` because y grows downwards. The next AddSample brings it
    // back to the edge.
    graph.SetTarget(260);
    EXPECT_LT(TargetY(), graph.GetPlotRect().top);
    graph.AddSample(10, 120, 260);
    EXPECT_EQ(TargetY(), graph.GetPlotRect().top);
}

TEST_F(HeartRateGraphTest, ClearHidesBothMarkersUntilATargetOrASample) {
    graph.AddSample(10, 120, 140);
    EXPECT_GE(graph.GetTraceMarker().x, 0);
    graph.Clear();
    // An x of -1 marks a hidden marker. The two return separately: a target brings back its own
    // marker, while the trace's marker waits for a sample.
    EXPECT_EQ(graph.GetTargetMarker().x, -1);
    EXPECT_EQ(graph.GetTraceMarker().x, -1);
    graph.SetTarget(150);
    EXPECT_GE(graph.GetTargetMarker().x, 0);
    EXPECT_EQ(graph.GetTraceMarker().x, -1);
    graph.AddSample(20, 120, 150);
    EXPECT_GE(graph.GetTraceMarker().x, 0);
}

TEST_F(HeartRateGraphTest, ANewTimeSpanRescalesTheStoredTrace) {
    const RECT& plot = graph.GetPlotRect();
    graph.AddSample(600, 120, 140);
    EXPECT_EQ(graph.GetTrace().GetLastPoint().x, (plot.left + plot.right) / 2);
    // No sample is added after the change, so the move from the middle (600 of 1200) to the right
    // edge (600 of 600) shows that the trace is worked out again from stored times.
    graph.SetTimeSpan(600);
    EXPECT_EQ(graph.GetTrace().GetLastPoint().x, plot.right);
}

TEST_F(HeartRateGraphTest, ZeroSpanAndAFlatAxisGiveThePlotsEdges) {
    // With span 0 and an axis from 0 to 0 both scales have no length; the sample must land at the
    // left and bottom edges.
    graph.SetTimeSpan(0);
    graph.SetMaximum(0);
    graph.AddSample(300, 120, 140);
    EXPECT_EQ(graph.GetTrace().GetLastPoint().x, graph.GetPlotRect().left);
    EXPECT_EQ(LastY(), graph.GetPlotRect().bottom);
    EXPECT_EQ(TargetY(), graph.GetPlotRect().bottom);
    // No value is checked from here on: the extreme integers on an axis of height 1 are there to
    // be painted, and the test passes if Show and Pump get through.
    graph.SetTarget(std::numeric_limits<int>::max());
    graph.SetMaximum(1);
    graph.SetReference(std::numeric_limits<int>::min());
    graph.Show();
    Pump();
}

// ---- the fitness-test graph ----

class FitnessTestGraphTest : public WidgetTest {
protected:
    // 1200 seconds and a cap of 220 put a sample at 600 halfway across and a value of 110 halfway
    // up.
    FitnessTestGraphTest() {
        const RECT& r = g_layoutMetrics->workout.childRectC;
        graph.Create(&page, r.left, r.top, r.right, r.bottom);
        graph.SetDuration(1200);
        graph.SetCap(220);
    }
    CFitnessTestGraph graph;
};

TEST_F(FitnessTestGraphTest, ValuesAboveTheCapLieOnTheTopAndTheSecondLineIsOptional) {
    const RECT& plot = graph.GetPlotRect();
    // 300 is above the cap and is held at the top edge, while 110 in the second line lies in the
    // middle.
    graph.AddSample(0, 300, 110);
    // A second value of -1 adds no point to the second line, hence two points in the first and one
    // in the second; a first value of 0 is a real point on the bottom edge.
    graph.AddSample(600, 0, -1);
    EXPECT_EQ(graph.GetFirst().GetPoints().size(), 2u);
    EXPECT_EQ(graph.GetSecond().GetPoints().size(), 1u);
    EXPECT_DOUBLE_EQ(graph.GetFirst().GetPoints()[0].y, plot.top);
    EXPECT_DOUBLE_EQ(graph.GetSecond().GetPoints()[0].y, (plot.top + plot.bottom) / 2.0);
    EXPECT_EQ(graph.GetFirst().GetLastPoint().x, (plot.left + plot.right) / 2);
    EXPECT_EQ(graph.GetFirst().GetLastPoint().y, plot.bottom);
}

TEST_F(FitnessTestGraphTest, ZeroDurationAndCapGiveTheLeftAndBottomEdges) {
    graph.SetDuration(0);
    graph.SetCap(0);
    graph.AddSample(500, 120, 130);
    // Both lines got a value from the one sample, so both must have a last point, and it must sit
    // in the bottom left corner.
    for (const CDataSeries* line : {&graph.GetFirst(), &graph.GetSecond()}) {
        EXPECT_EQ(line->GetLastPoint().x, graph.GetPlotRect().left);
        EXPECT_EQ(line->GetLastPoint().y, graph.GetPlotRect().bottom);
    }
}

}  // namespace
