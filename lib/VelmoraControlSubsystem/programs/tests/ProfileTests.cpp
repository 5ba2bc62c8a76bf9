// CInterpolator and Profile: the mappings the programs use and the edge
// cases of intervals and distance markers.
#include "programs/Interpolator.h"
#include "programs/Profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks the pure arithmetic behind the programs without a machine or a clock: the linear mapping
// from one range to another, then the interval and marker lists of a profile. Most tests run a
// table of cases, each profile case on a fresh object, and compare the whole resulting list, so an
// extra, lost or misplaced entry fails. The subclass below opens the protected lists and the split
// mode for this. Later steps of the longer tests build on the state the earlier ones left, so
// their order matters.
TEST(Interpolator, ClampedAndOpenLines) {
    CInterpolator levels;
    levels.SetPoints(1, 20, 1, 30);  // 20 program levels onto an induction brake's 30
    const struct {
        double x;
        bool clamp;
        double value;
    } cases[] = {
        {10, true, 1 + (9.0 / 19) * 29},
        {20, true, 30},
        {1, true, 1},
        {25, true, 30},
        {-1, true, 1},  // "no level" maps to the start value
        {25, false, 1 + (24.0 / 19) * 29},
        {0, false, 1 - 29.0 / 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(levels.GetValue(c.x, c.clamp), c.value, 1e-12);
    }
    EXPECT_DOUBLE_EQ(levels.GetValue(20, true), 30.0);  // exactly the end value, not near it

    CInterpolator course;
    course.SetPoints(1, 25, 1, 20);
    // 13 lies halfway between 1 and 25, (13 - 1) / 24 = 0.5, so the result is half of the 19-wide
    // output range above 1: 10.5.
    EXPECT_NEAR(course.GetValue(13, true), 1 + 0.5 * 19, 1e-12);

    levels.Clear();
    EXPECT_EQ(levels._startX, 0.0);
    EXPECT_EQ(levels._endX, 0.0);
    EXPECT_EQ(levels._startValue, 0.0);
    EXPECT_EQ(levels._endValue, 0.0);
    // Equal points without clamp divide by zero; callers never set them.
    EXPECT_FALSE(std::isfinite(levels.GetValue(1, false)));
}

// Profile with its mode and lists open to the test.
class TestProfile : public Profile {
public:
    using Profile::ComputeMarkers;
    void SetSplit(bool split) { _splitIntervals = split; }
    // Returns a copy, so a list taken earlier doesn't follow later changes to the profile.
    std::vector<Interval> Intervals() const { return _intervals; }
    std::vector<int32_t> Markers() const { return _markers; }
};

using I = Profile::Interval;

// One call of AddInterval: the list before it, the interval added and the whole list expected
// after it.
struct IntervalCase {
    const char* name;
    // Decides what a time inside the list means. When true, the new values start at that time and
    // run to the old interval's end; when false, the time is the new interval's own end.
    bool split;
    std::vector<I> before;
    I added;
    std::vector<I> after;
};

TEST(Profile, AddInterval) {
    // An interval stores only its end and starts where the one before it ends: a100 covers 0 to
    // 100 s, b200 100 to 200 s.
    const I a100{3.0, 1.0, 100}, b200{4.0, 2.0, 200};
    const IntervalCase cases[] = {
        {"empty: appended", true, {}, {3.0, 1.0, 100}, {a100}},
        {"no end time, one interval: a second even when equal", true, {a100}, {3.0, 1.0, -1}, {a100, {3.0, 1.0, -1}}},
        {"no end time, two: merged into an equal last", true, {a100, b200}, {4.0, 2.0, -1}, {a100, {4.0, 2.0, -1}}},
        {"no end time, two: appended when different", true, {a100, b200}, {5.0, 2.0, -1}, {a100, b200, {5.0, 2.0, -1}}},
        {"after the last, equal: its end moves", true, {a100, b200}, {4.0, 2.0, 300}, {a100, {4.0, 2.0, 300}}},
        {"after the only one, equal: appended", true, {a100}, {3.0, 1.0, 300}, {a100, {3.0, 1.0, 300}}},
        {"split inside, equal values: unchanged", true, {a100, b200}, {4.0, 2.0, 150}, {a100, b200}},
        {"split inside: cut there, new values to the old end", true, {a100, b200}, {5.0, 0.5, 150},
         {a100, {4.0, 2.0, 150}, {5.0, 0.5, 200}}},
        {"split at an end time: cut to nothing before it", true, {a100, b200}, {5.0, 0.5, 100},
         {a100, {5.0, 0.5, 100}, b200}},
        {"insert: before the interval", false, {a100, b200}, {5.0, 0.5, 150}, {a100, {5.0, 0.5, 150}, b200}},
        {"insert at the front", false, {a100}, {5.0, 0.5, 40}, {{5.0, 0.5, 40}, a100}},
        {"insert: an equal predecessor is lengthened", false, {a100, b200}, {3.0, 1.0, 150}, {{3.0, 1.0, 150}, b200}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile p;
        p.SetSplit(c.split);
        for (const I& in : c.before) p.AddInterval(in.speed, in.incline, in.endTime);
        // The starting list is itself built with AddInterval in the case's mode, so this stops the
        // test if the set-up already merged or cut something.
        ASSERT_EQ(p.Intervals(), c.before);
        p.AddInterval(c.added.speed, c.added.incline, c.added.endTime);
        EXPECT_EQ(p.Intervals(), c.after);
    }
}

TEST(Profile, MarkersStaySortedWithoutDuplicates) {
    TestProfile p;
    for (int t : {500, 100, 300, 300, 900, 100}) p.AddMarker(t);
    EXPECT_EQ(p.Markers(), (std::vector<int32_t>{100, 300, 500, 900}));
    EXPECT_EQ(p.NumMarkers(), 4u);
    EXPECT_EQ(p.GetMarker(3), 900);
    // An index past the end gives 0 rather than failing, and an empty profile gives an all-zero
    // interval, so callers must use the counts to tell these from real entries.
    EXPECT_EQ(p.GetMarker(4), 0);
    I none = p.GetInterval(0);
    EXPECT_EQ(none, (I{0.0, 0.0, 0}));
}

// Marks fall where the running distance reaches a whole unit, the end of the stretch included. At
// 6 an hour a unit takes 600 s: from 0.8 the first mark comes just under 120 s after the start at
// 100, hence 219, and the next at 819.
TEST(Profile, OneStretchOfMarkers) {
    struct Case {
        const char* name;
        double speed;
        int duration;
        double distance;
        int start;
        // The distance added by this stretch alone, speed * duration / 3600, without the distance
        // it began with.
        double covered;
        std::vector<int32_t> marks;
    } cases[] = {
        {"4 an hour for 30 minutes from a whole distance", 4.0, 1800, 0.0, 0, 2.0, {900, 1800}},
        {"truncated, not rounded: 0.2 is held just under", 6.0, 720, 0.8, 100, 1.2, {219, 819}},
        {"from exactly 3.0 the next mark is 4.0", 6.0, 600, 3.0, 0, 1.0, {600}},
        {"short of the next unit: no mark", 3.0, 600, 1.2, 0, 0.5, {}},
        {"standing: no mark", 0.0, 600, 0.5, 0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProfile p;
        EXPECT_DOUBLE_EQ(p.ComputeMarkers(c.speed, c.duration, c.distance, c.start), c.covered);
        EXPECT_EQ(p.Markers(), c.marks);
    }
}

TEST(Profile, WholeProfileMarkersFromATime) {
    TestProfile p;
    p.AddInterval(0.0, 0.0, 0);  // the start, never walked
    p.AddInterval(6.0, 1.0, 600);
    p.AddInterval(3.0, 2.0, 1800);
    p._endTime = 2400;
    p.ComputeMarkers(0, 2400, 0.0);
    // 600 s at 6 an hour make the first unit and 1200 s at 3 the second. The last 600 s add only
    // half a unit, so no third mark.
    EXPECT_EQ(p.Markers(), (std::vector<int32_t>{600, 1800}));

    // From 1000 s at 1.4 units: the marks after 1000 are recomputed.
    p.AddMarker(2000);
    // The 0.6 units left to 2.0 take 720 s at 3 an hour, giving 1720. The marks at 1800 and 2000
    // are dropped, while 600 lies before the start time and stays.
    p.ComputeMarkers(1000, 2400, 1.4);
    EXPECT_EQ(p.Markers(), (std::vector<int32_t>{600, 1720}));

    // The last interval's speed runs on to the end time.
    p._endTime = 3600;
    // From 2.0 the next unit takes 1200 s, giving 3000; the one after would fall at 4200, past the
    // end.
    p.ComputeMarkers(1800, 3600, 2.0);
    EXPECT_EQ(p.Markers(), (std::vector<int32_t>{600, 1720, 3000}));
}

TEST(Profile, FutureIntervalsCopiesAndReset) {
    TestProfile p;
    p.AddInterval(3.0, 1.0, 100);
    p.AddInterval(4.0, 2.0, 200);
    p.AddInterval(5.0, 3.0, 300);
    p.AddMarker(50);
    Profile copy = p;
    p._currentTime = 150;
    // At 150 s the interval ending at 200 is already running, yet it goes too: only the one that
    // ended at 100 remains.
    p.EraseFutureIntervals();
    EXPECT_EQ(p.NumIntervals(), 1u);
    EXPECT_EQ(copy.NumIntervals(), 3u);
    EXPECT_EQ(copy.GetInterval(2), (I{5.0, 3.0, 300}));
    EXPECT_EQ(copy.GetMarker(0), 50);

    p._endTime = 900;
    // Reset empties both lists but leaves the times and the split mode as they were.
    p.Reset();
    EXPECT_EQ(p.NumIntervals(), 0u);
    EXPECT_EQ(p.NumMarkers(), 0u);
    EXPECT_EQ(p._currentTime, 150);
    EXPECT_EQ(p._endTime, 900);
    p.AddInterval(3.0, 1.0, 100);
    p.AddInterval(3.0, 1.0, 50);  // still split mode: inside an equal interval, nothing changes
    EXPECT_EQ(p.NumIntervals(), 1u);
}

}  // namespace
