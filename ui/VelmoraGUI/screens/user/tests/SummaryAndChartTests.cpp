// The summary panel's and the statistics chart's texts, bars, scrolling and
// held arrows.
#include "UserWidgetsTestSupport.h"
#include "device/Corvix.h"
#include "screens/user/UserMessages.h"
#include "screens/user/WorkoutStatsChart.h"
#include "screens/user/WorkoutSummaryPanel.h"
#include "screens/user/WorkoutTexts.h"

namespace {

using usertest::MakeWorkout;

// Checks the duration, pace and date texts, the summary panel and the statistics chart against
// figures worked out by hand. FiguresTest sets the language pack and the units, and ChartTest adds
// a treadmill and a chart of fixed size. A test makes a workout to order, changes the fields it is
// about, hands its address to the widget and reads back texts, bars or selection. After a change
// to the workout the tests hand it over again before they read. Touches go in through the window,
// messages to the parent are read from the log, and held arrows run on advanced time.
class FiguresTest : public controlstest::WindowTest {
protected:
    FiguresTest() {
        // Units, language and machine type are global and some tests change them, so the fixtures
        // set them anew for every test.
        UseConsolePacks(0);
        _systemSettings.SetUnits(Units::Imperial);
    }
    // Expected texts take their unit words from the loaded pack, so they hold the string ids and
    // not the wording.
    static std::wstring S(int id) { return LoadUIString(id); }
};

TEST_F(FiguresTest, DurationsAndPaces) {
    const struct {
        // Below an hour the text is minutes and seconds, from 3600 seconds on it has hours: 3725 =
        // 3600 + 2 * 60 + 5 gives 1:02:05.
        int seconds;
        const wchar_t* text;
    } durations[] = {{3599, L"59:59"}, {3600, L"1:00:00"}, {3725, L"1:02:05"}, {0, L"00:00"}};
    for (const auto& d : durations) EXPECT_EQ(DurationText(d.seconds), d.text);
    CWorkoutInterval figures;
    // Too short a distance for a pace: 600 / 0.0004 would be 1,500,000 seconds a mile, and the
    // text shows 00:00 instead.
    figures._miles = 0.0004;
    figures._seconds = 600;
    EXPECT_EQ(PaceText(figures), L"00:00 " + S(176));
    figures._miles = 2.5;
    // 1500 seconds / 2.5 miles = 600 seconds, or 10:00 a mile.
    figures._seconds = 1500;
    EXPECT_EQ(PaceText(figures), L"10:00 " + S(176));
    _systemSettings.SetUnits(Units::Metric);
    // Five kilometres, given in miles: the metric pace is worked out from _miles, as _kilometers
    // is not set here. 1500 / 5 = 300 seconds, or 05:00 a kilometre.
    figures._miles = 5.0 / kKmPerMile;
    EXPECT_EQ(PaceText(figures), L"05:00 " + S(274));
}

// A workout's date in each language's own order and words, the month as a
// date writes it (lower case where the language does).
TEST_F(FiguresTest, WorkoutDateInEachLanguage) {
    const struct {
        int language;
        const wchar_t* date;
    } cases[] = {{0, L"December 15, 2026"}, {1, L"15. Dezember 2026"},       {2, L"15 décembre 2026"},
                 {3, L"15 dicembre 2026"},  {4, L"15 de diciembre de 2026"}, {5, L"15 december 2026"},
                 {6, L"2026年12月15日"},    {7, L"2026年12月15日"},          {8, L"2026年12月15日"}};
    SYSTEMTIME date{};
    date.wYear = 2026;
    date.wMonth = 12;
    date.wDay = 15;
    for (const auto& c : cases) {
        // The date text follows the loaded pack, so the pack is changed before each call.
        UseConsolePacks(c.language);
        EXPECT_EQ(WorkoutDateText(date), c.date) << "language " << c.language;
    }
}

TEST_F(FiguresTest, SummaryPanelTexts) {
    CWorkoutSummaryPanel panel;
    panel.Create(Main(), 0, 0, 207, 255);
    panel.Show();
    // A workout of type 8 shows its score; the same workout as type 3, further down, does not.
    CWorkout workout = MakeWorkout(8, 1);
    workout._totals._miles = 2.5;
    workout._totals._seconds = 1500;
    // Calories are cut, not rounded: 250.9 is shown as 250.
    workout._totals._calories = 250.9;
    workout._score = 42.3;
    workout._scoreIndex = 4;
    panel.SetWorkout(&workout);
    EXPECT_EQ(panel.DateLine().GetText(), L"December 24, 2018");
    EXPECT_EQ(panel.Value(0).GetText(), L"2.50 " + S(26));
    EXPECT_EQ(panel.Value(1).GetText(), L"25:00 " + S(56));
    EXPECT_EQ(panel.Value(2).GetText(), L"10:00 " + S(176));
    EXPECT_EQ(panel.Value(3).GetText(), L"250 " + S(31));
    EXPECT_EQ(panel.Value(4).GetText(), L"42.3 " + S(278) + L" (" + S(68) + L")");
    EXPECT_TRUE(panel.ShowsScore());
    // A score of 0 or -1 is replaced by a text of its own, whatever the index. An index without a
    // rating word, here 6 and -1, leaves just the number, without the brackets that index 4 gave
    // above.
    const struct {
        double score;
        int index;
        std::wstring text;
    } scores[] = {{0.0, 4, S(284)}, {-1.0, 4, S(281)}, {40.0, 6, L"40.0 " + S(278)}, {40.0, -1, L"40.0 " + S(278)}};
    for (const auto& s : scores) {
        workout._score = s.score;
        workout._scoreIndex = s.index;
        panel.SetWorkout(&workout);
        EXPECT_EQ(panel.Value(4).GetText(), s.text);
    }
    workout._programType = 3;
    panel.SetWorkout(&workout);
    EXPECT_FALSE(panel.ShowsScore());
    // Inside the panel of 207 by 255; one tap must give exactly one message.
    Tap(100, 100);
    EXPECT_EQ(LogOf(WM_SUMMARY_TOUCHED).size(), 1u);
}

class ChartTest : public FiguresTest {
protected:
    ChartTest() {
        // The machine type decides what a bar of program 3 stands for: the incline on a treadmill,
        // the level on a bike.
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
        _chart.Create(Main(), 0, 0, 678, 582);
    }
    const StatsChartMetrics& M() const { return g_layoutMetrics->menu.statsChart; }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    CWorkoutStatsChart _chart;
};

TEST_F(ChartTest, BarsArrowsAndScrolling) {
    // At most eight bars are shown. The arrows move the selection and not just the view, so three
    // intervals that all fit still allow a step forward, while one or none does not.
    const struct {
        int intervals;
        int bars;
        bool back, forward;
    } cases[] = {{3, 3, false, true}, {12, 8, false, true}, {1, 1, false, false}, {0, 0, false, false}};
    for (const auto& c : cases) {
        CWorkout workout = MakeWorkout(3, c.intervals);
        _chart.ShowWorkout(&workout);
        EXPECT_EQ(_chart.VisibleBars(), c.bars);
        EXPECT_EQ(_chart.CanGoBack(), c.back);
        EXPECT_EQ(_chart.CanGoForward(), c.forward);
        if (c.bars > 0) {
            // Centred between the bar area's sides.
            const int middle = (M().plotFrame.left + M().plotFrame.right) / 2;
            const int left = _chart.BarRect(0).left, right = _chart.BarRect(c.bars - 1).right;
            // The width counted here includes one gap after the last bar. One pixel of difference
            // is allowed for the halves dropped by integer division.
            EXPECT_LE(std::abs((left + right + (int)M().barGap) / 2 - middle), 1);
        }
    }
    CWorkout twelve = MakeWorkout(3, 12);
    _chart.ShowWorkout(&twelve);
    // Seven steps reach index 7, the last of the eight bars in view, so nothing scrolls yet. The
    // next step does scroll.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(_chart.SelectNext());
    EXPECT_EQ(_chart.ScrollOffset(), 0);
    EXPECT_TRUE(_chart.SelectNext());
    EXPECT_EQ(_chart.Selection(), 8);
    EXPECT_EQ(_chart.ScrollOffset(), 1);  // bars of intervals 2 to 9
    // The label counts from 1, the selection from 0.
    EXPECT_EQ(_chart.SegmentLabel().GetText(), S(285) + L" 9");
    // A touch on a shown bar selects its interval.
    const RECT& third = _chart.BarRect(2);
    // Five pixels left of the bar still counts as a touch on it. The third bar in view is index 2,
    // plus the scroll offset of 1, so interval 3 is selected.
    Tap(third.left - 5, (third.top + third.bottom) / 2);
    EXPECT_EQ(_chart.Selection(), 3);
    EXPECT_TRUE(_chart.CanGoBack());
}

TEST_F(ChartTest, BarHeightsFollowTheProgramAndStayInTheChart) {
    // Heights run from 0 to 100 and are held there. A target heart rate of 110 gives 50, so 440
    // would give 200 and is cut to 100; 500 watts, at 200 for 50, would give 125. An incline of
    // 7.5 gives 50, and one below zero gives no bar.
    const struct {
        int program;
        int targetHeartRate, targetWatts;
        double incline;
        int height;
    } cases[] = {{11, 110, 0, 0, 50}, {16, 440, 0, 0, 100}, {14, 0, 200, 0, 50},
                 {14, 0, 500, 0, 100}, {3, 0, 0, 7.5, 50}, {3, 0, 0, -2.0, 0}};
    for (const auto& c : cases) {
        CWorkout workout = MakeWorkout(c.program, 1);
        workout._intervals[0]._targetHeartRate = c.targetHeartRate;
        workout._intervals[0]._targetWatts = c.targetWatts;
        workout._intervals[0]._incline = c.incline;
        _chart.ShowWorkout(&workout);
        EXPECT_EQ(_chart.BarHeight(0), c.height) << c.program;
    }
    _systemSettings.SetMachineType(MACHINE_BIKE);  // no incline: a level bar
    CWorkout bike = MakeWorkout(3, 1);
    bike._intervals[0]._level = 10;
    _chart.ShowWorkout(&bike);
    // Level 10 is a third of the height on a scale of 30, cut to 33, and half of it on a scale of
    // 20.
    EXPECT_EQ(_chart.BarHeight(0), _systemSettings.IsInductionBrake() ? 33 : 50);
}

TEST_F(ChartTest, IntervalFiguresAndTotals) {
    CWorkout workout = MakeWorkout(3, 2);
    // With no time there is no speed to work out, and the incline is shown as 0.0 although 4.0 is
    // stored. Watts and heart rate are still shown, the watts cut from 120.9 to 120.
    workout._intervals[0]._seconds = 0;
    workout._intervals[0]._incline = 4.0;
    workout._intervals[0]._watts = 120.9;
    workout._intervals[0]._heartRate = 128;
    _chart.ShowWorkout(&workout);
    EXPECT_EQ(_chart.IntervalValue(1).GetText(), L"00:00 " + S(56));
    EXPECT_EQ(_chart.IntervalValue(2).GetText(), L"0.0 " + S(84));  // incline of a 0-second interval
    EXPECT_EQ(_chart.IntervalValue(4).GetText(), L"0.0 " + S(24));  // speed
    EXPECT_EQ(_chart.IntervalValue(7).GetText(), L"120 " + S(13));
    EXPECT_EQ(_chart.IntervalValue(8).GetText(), L"128 " + S(6));
    EXPECT_EQ(_chart.SegmentLabel().GetText(), S(285) + L" 1");
    EXPECT_EQ(_chart.TotalCount(), 5);
    _chart.SelectNext();
    EXPECT_EQ(_chart.IntervalValue(4).GetText(), L"6.0 " + S(24));  // 0.1 mile a minute
    // Drops the messages logged so far, so the count below covers just this click.
    ClearLog();
    ::SendMessageW(_chart.m_hWnd, WM_BUTTON_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(LogOf(WM_CHART_HELP).size(), 1u);
}

// A segment's pace and speed come from its stored distance and time, each
// rounded once: 0.0173611 miles in 2:05 is 0.5 mph and 120:00 a mile, where
// the distance cut to thousandths first made the pace 122:32.
TEST_F(ChartTest, ASegmentsPaceAgreesWithItsSpeed) {
    CWorkout workout = MakeWorkout(3, 1);
    CWorkoutInterval& segment = workout._intervals[0];
    segment._miles = 0.0173611;
    segment._kilometers = segment._miles * kKmPerMile;
    segment._seconds = 125;
    _chart.ShowWorkout(&workout);
    // The shown distance is rounded, and the pace must not be made from it: 125 / 0.02 = 6250
    // seconds would read 104:10. From the stored distance it is 7200 seconds, or 120:00.
    EXPECT_EQ(_chart.IntervalValue(0).GetText(), L"0.02 " + S(26));
    EXPECT_EQ(_chart.IntervalValue(1).GetText(), L"02:05 " + S(56));
    EXPECT_EQ(_chart.IntervalValue(3).GetText(), L"120:00 " + S(176));
    EXPECT_EQ(_chart.IntervalValue(4).GetText(), L"0.5 " + S(24));
}

TEST_F(ChartTest, AHeldArrowStepsTheSelectionUntilTheEnd) {
    CWorkout workout = MakeWorkout(3, 12);
    _chart.ShowWorkout(&workout);
    Pump();
    const POINT forward = Centre(M().forwardArrowTouch);
    TouchDown(forward.x, forward.y);
    EXPECT_EQ(_chart.Selection(), 1);
    // The press itself has made the first step. While held, the arrow steps again after 1, 2 and 3
    // seconds, then every 250 milliseconds. The waits of 999 and 249 check that no step comes
    // early. The last wait is far longer than the five steps left need, so the selection stops at
    // the last interval, 11.
    const struct {
        DWORD afterMs;
        int selection;
    } steps[] = {{999, 1}, {1, 2}, {1000, 3}, {999, 3}, {1, 4}, {249, 4}, {1, 5}, {250, 6}, {5000, 11}};
    for (const auto& step : steps) {
        Advance(step.afterMs, 1);
        EXPECT_EQ(_chart.Selection(), step.selection);
    }
    // The repeat has ended by itself at the last interval, with the arrow still held.
    EXPECT_FALSE(_chart.IsRepeating(true));
    // Intervals 4 to 11 fill the eight bars.
    EXPECT_EQ(_chart.ScrollOffset(), 4);
    TouchUp(forward.x, forward.y);
    const POINT back = Centre(M().backArrowTouch);
    TouchDown(back.x, back.y);
    EXPECT_EQ(_chart.Selection(), 10);
    TouchMove(back.x + 200, back.y);  // leaving the arrow stops it
    Advance(3000);
    EXPECT_EQ(_chart.Selection(), 10);
    TouchUp(back.x + 200, back.y);
}

}  // namespace
