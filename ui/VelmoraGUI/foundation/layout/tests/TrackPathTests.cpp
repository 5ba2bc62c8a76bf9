// The lap track's path on both screens: its given points, its steps and
// its extent.
#include "LayoutTestSupport.h"
#include "foundation/layout/TrackPath.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct TrackCase {
    int width, height;
    LONG count, turnIndex, halfIndex;
    POINT first, turn, last;
    RECT extent;  // inclusive on all four sides
};

// GoogleTest finds this by the argument's namespace, so it must stay beside TrackCase; without it
// a failure would print raw bytes.
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class Track : public ::testing::TestWithParam<TrackCase> {};

TEST_P(Track, RunsThroughItsGivenPointsInSmallSteps) {
    const TrackCase c = GetParam();
    auto m = layouttest::MetricsFor(c.width, c.height);
    const TrackMetrics& t = m->workout.track;
    // Asserted first, because the count bounds every index used below.
    ASSERT_EQ(t.pointCount, c.count);
    EXPECT_EQ(t.halfIndex, c.halfIndex);
    EXPECT_EQ(t.markerOffset, (POINT{0, 0}));
    EXPECT_EQ(t.path[0], c.first);
    EXPECT_EQ(t.path[size_t(c.turnIndex)], c.turn);
    EXPECT_EQ(t.path[size_t(c.count - 1)], c.last);
    // Starts as the first point alone, so the loop only has to widen it.
    RECT seen{t.path[0].x, t.path[0].y, t.path[0].x, t.path[0].y};
    for (LONG i = 1; i < t.pointCount; ++i) {
        const POINT a = t.path[size_t(i - 1)], b = t.path[size_t(i)];
        // The larger of the two axis moves, so a diagonal move of (1, 1) is a step of 1. A step of
        // 0 would be a repeated point, and more than 2 a gap in the track.
        const LONG step = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        ASSERT_GE(step, 1) << i;
        ASSERT_LE(step, 2) << i;
        // Right and bottom are the largest coordinates themselves, not one past them as is usual
        // for a RECT.
        seen = {std::min(seen.left, b.x), std::min(seen.top, b.y), std::max(seen.right, b.x),
                std::max(seen.bottom, b.y)};
    }
    EXPECT_EQ(seen, c.extent);
    // Out along the bottom edge, back along the top.
    EXPECT_GT(t.path[size_t(c.turnIndex / 2)].y, c.first.y);
    // Screen y grows downward, so a smaller y is higher up. On the large screen this looks at
    // point (427 + 833) / 2 = 630, midway through the way back.
    EXPECT_LT(t.path[size_t((c.turnIndex + c.count) / 2)].y, c.turn.y);
}

// Test names must be unique within the suite, so a third screen size needs its own name in the
// lambda; any width but 1368 becomes TenInch.
INSTANTIATE_TEST_SUITE_P(Screens, Track,
                         ::testing::Values(TrackCase{1368, 768, 833, 427, 441, {219, 158}, {644, 176}, {258, 119},
                                                     {219, 105, 644, 240}},
                                           TrackCase{1024, 600, 690, 352, 362, {180, 129}, {530, 144}, {213, 98},
                                                     {180, 86, 530, 197}}),
                         [](const auto& info) { return info.param.width == 1368 ? "Large" : "TenInch"; });

TEST(TrackPath, IsTheHeaderShapeThatTheImageGeneratorDraws) {
    auto m = layouttest::MetricsFor(1368, 768);
    const std::vector<TrackPixel> points = TrackPathPoints(kTrackPathLarge);
    // Equal counts are asserted before the loop indexes both paths by the same i.
    ASSERT_EQ(points.size(), size_t(m->workout.track.pointCount));
    for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(m->workout.track.path[i].x, points[i].x) << i;
        ASSERT_EQ(m->workout.track.path[i].y, points[i].y) << i;
    }
}

}  // namespace
