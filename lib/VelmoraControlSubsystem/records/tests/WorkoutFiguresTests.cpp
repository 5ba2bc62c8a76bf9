// The figures of a workout: each from its stored value, rounded once.
#include "device/Corvix.h"
#include "records/WorkoutFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks how workout figures become text, with no database involved. A figure is first brought to
// six significant digits, as it would be stored, and then shown by its own rule: distance is
// rounded to two decimals, calories are cut to a whole number and pace is rounded to whole
// seconds. DecimalText rounds the shortest decimal text of a number, not its binary value, and
// shows NaN and infinity as zero.
TEST(WorkoutFigures, DecimalsRoundHalfUpFromTheShortestText) {
    const struct {
        double value;
        int decimals;
        const wchar_t* text;
    } cases[] = {
        {0.345, 2, L"0.35"},  // held as 0.34499999999999997
        {1.235, 2, L"1.24"},
        {2.5, 0, L"3"},
        {2.5, 2, L"2.50"},
        {452.8, 0, L"453"},
        {9.995, 2, L"10.00"},
        {0.0, 1, L"0.0"},
        {-0.004, 2, L"0.00"},
        {-1.25, 1, L"-1.3"},
        {1e-300, 2, L"0.00"},
        {123456789.0, 0, L"123456789"},
        {std::numeric_limits<double>::quiet_NaN(), 1, L"0.0"},
        {std::numeric_limits<double>::infinity(), 2, L"0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

// The page's running record, the finished one and the stored one give one
// text: every figure starts from six significant digits.
TEST(WorkoutFigures, EachFigureStartsFromItsStoredValue) {
    // Rounded in one step, 1.2349996 would give 1.23.
    EXPECT_EQ(DistanceFigure(1.2349996, false), L"1.24");  // stored 1.235
    EXPECT_EQ(DistanceFigure(1.5, true), L"2.41");
    EXPECT_DOUBLE_EQ(ShownDistance(1.2349996, false), 1.24);
    EXPECT_EQ(CaloriesFigure(45.9999996), L"46");  // stored 46
    EXPECT_EQ(CaloriesFigure(45.6), L"45");
    EXPECT_EQ(CaloriesFigure(0.6), L"0");
    EXPECT_EQ(PaceSeconds(1.2349996, 648, false), 525);  // 648 / 1.235 = 524.7
    EXPECT_EQ(PaceSeconds(0.0173611, 125, false), 7200);
    // 0.0004 is too short for a pace, while 0.001 below still gives one, held at the largest int.
    EXPECT_EQ(PaceSeconds(0.0004, 600, false), 0);
    EXPECT_EQ(PaceSeconds(5.0 / kKmPerMile, 1500, true), 300);
    EXPECT_EQ(PaceSeconds(1e-3, std::numeric_limits<int>::max(), false), std::numeric_limits<int>::max());
    EXPECT_EQ(SpeedFigure(0.0173611, 125, false, 1), L"0.5");
    EXPECT_EQ(SpeedFigure(1.0, 0, false, 1), L"0.0");
    EXPECT_EQ(MinutesSecondsFigure(59), L"00:59");
    // Minutes run past 59 without hours: 122 * 60 + 32 = 7352.
    EXPECT_EQ(MinutesSecondsFigure(7352), L"122:32");
    EXPECT_EQ(MinutesSecondsFigure(-3), L"00:00");
}

}  // namespace
