// The refresh of the readouts: formats, tiles that repaint only on a change,
// the states of a workout, the heart rate's blink and the sprint notices.
#include "WorkoutPageTestSupport.h"

#include "foundation/LanguageStrings.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

using namespace workoutpagetest;

namespace {

class ReadoutTest : public PageTest {};

TEST(ReadoutFormats, MinutesSecondsDecimalsAndTheClock) {
    EXPECT_EQ(ReadoutMinutesSeconds(59), L"00:59");
    EXPECT_EQ(ReadoutMinutesSeconds(75), L"01:15");
    EXPECT_EQ(ReadoutMinutesSeconds(6000), L"100:00");
    EXPECT_EQ(ReadoutMinutesSeconds(-3), L"00:00");
    EXPECT_EQ(ReadoutDecimal(2.5, 1), L"2.5");
    EXPECT_EQ(ReadoutDecimal(2.5, 2), L"2.50");
    EXPECT_EQ(ReadoutDecimal(452.8, 0), L"453");
    EXPECT_EQ(ReadoutInteger(-5), L"-5");
    EXPECT_EQ(ReadoutClock(0, 5, 9, true), L"12:05:09");
    EXPECT_EQ(ReadoutClock(12, 0, 0, true), L"12:00:00");
    EXPECT_EQ(ReadoutClock(13, 0, 0, true), L"01:00:00");
    EXPECT_EQ(ReadoutClock(0, 5, 9, false), L"00:05:09");
}

// A process whose locale writes a decimal comma (as a German one does)
// still shows a point.
struct CommaDecimals : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
};

TEST(ReadoutFormats, AGermanLocaleStillWritesAPoint) {
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    std::wostringstream plain;
    plain << 2.5;
    const std::wstring text = ReadoutDecimal(2.5, 2);
    std::locale::global(before);
    ASSERT_EQ(plain.str(), L"2,5");
    EXPECT_EQ(text, L"2.50");
}

TEST(CourseMessages, LongerMessagesStayLonger) {
    EXPECT_EQ(CourseMessageMs(20), 5000);
    EXPECT_EQ(CourseMessageMs(90), 7500);
    EXPECT_EQ(CourseMessageMs(200), 10000);
}

// Shown only in the program view; in another view dropped, not kept.
TEST_F(ReadoutTest, CourseMessagesShowOnlyInTheProgramView) {
    MakePage();
    Begin(19);
    page->ShowWorkoutView();
    page->PostMessage(WM_QV_MESSAGE, 0, 1);
    Pump();
    EXPECT_FALSE(page->Notices().Banner().IsBusy());
    page->ShowProgramView();
    Pump();
    EXPECT_FALSE(page->Notices().Banner().IsBusy());
    page->PostMessage(WM_QV_MESSAGE, 0, 1);
    Pump();
    EXPECT_TRUE(page->Notices().Banner().IsBusy());
    Advance(5100);
    EXPECT_FALSE(page->Notices().Banner().IsBusy());
}

// Leaving the page empties ticker and banner and stops the refresh timer.
TEST_F(ReadoutTest, HidingThePageEmptiesTickerAndBanner) {
    MakePage();
    Begin(19);
    page->PostMessage(WM_QV_MESSAGE, 0, 1);
    page->PostMessage(WM_PROGRAM_HOLD_GRIPS, 1, 0);
    Pump();
    page->Hide();
    Pump();
    EXPECT_FALSE(page->Notices().Banner().IsBusy());
    EXPECT_EQ(page->Notices().Ticker().GetMode(), CMessageTicker::kIdle);
    EXPECT_FALSE(page->IsWindowVisible());
}

TEST_F(ReadoutTest, ATileRepaintsOnlyWhenItsTextChanges) {
    MakePage();
    Begin(0);
    CReadoutTile* calories = page->Readouts().LargeTile(kLargeCalories);
    CWorkout record;
    Fill(record, 1, 10);
    record._totals._calories = 12.2;
    Refresh(record);
    const int paints = calories->GetRedrawCount();
    EXPECT_EQ(calories->GetValueText(), L"12");
    record._totals._calories = 12.4;
    Refresh(record);
    EXPECT_EQ(calories->GetRedrawCount(), paints);
    record._totals._calories = 13.0;
    Refresh(record);
    EXPECT_EQ(calories->GetValueText(), L"13");
    EXPECT_EQ(calories->GetRedrawCount(), paints + 1);
}

// The times by state; the treadmill in miles, the bike in kilometres.
TEST_F(ReadoutTest, ScriptedWorkoutStatesShowTheirTimesAndCaptions) {
    struct Step {
        int state, segmentElapsed, segmentLength, phaseElapsed;
        const wchar_t *elapsed, *remaining, *total;
        int stepCaption;
        const wchar_t* unit;
    };
    const Step steps[] = {
        {0, 30, 120, 0, L"00:30", L"01:30", L"27:00", 76, L"02:00"},
        {1, 0, 1200, 90, L"01:30", L"18:30", L"27:00", 105, L"20:00"},
        {3, 0, 0, 90, L"00:10", L"04:50", L"05:00", 106, L"05:00"},
        {1, 0, 1200, 91, L"01:31", L"18:29", L"27:00", 105, L"20:00"},
        {2, 60, 300, 1200, L"01:00", L"04:00", L"27:00", 79, L"05:00"},
    };
    for (tagMACHINE_TYPE machine : {MACHINE_TREADMILL, MACHINE_BIKE}) {
        SCOPED_TRACE(machine == MACHINE_TREADMILL ? "treadmill" : "bike");
        MakePage(machine, machine == MACHINE_TREADMILL ? 1 : 0);
        _systemSettings.SetPauseTime(300);
        Begin(1);
        CWorkout record;
        record._totals._miles = 1.5;
        record._totals._kilometers = 2.414;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.state);
            Fill(record, s.state, s.phaseElapsed);
            record._runTime = s.segmentElapsed;
            record._runTarget = s.segmentLength;
            record._runRemaining = s.segmentLength - s.segmentElapsed;
            record._remainingTime = 1200 - s.phaseElapsed;
            record._pauseSeconds = 10;
            record._pauseRemaining = 290;
            Refresh(record);
            EXPECT_EQ(page->Readouts().AlternativeTile(kElapsedTile)->GetValueText(), s.elapsed);
            EXPECT_EQ(page->Readouts().AlternativeTile(kRemainingTile)->GetValueText(), s.remaining);
            EXPECT_EQ(page->Readouts().AlternativeTile(kTotalTile)->GetValueText(), s.total);
            EXPECT_EQ(page->Readouts().StepTile()->GetCaptionId(), s.stepCaption);
            EXPECT_EQ(page->Readouts().StepTile()->GetUnitText(), s.unit);
            EXPECT_EQ(page->Readouts().LargeTile(kLargeTime)->GetValueText(), s.elapsed);
            EXPECT_EQ(page->Readouts().LargeTile(kLargeDistance)->GetValueText(),
                      machine == MACHINE_TREADMILL ? L"1.50" : L"2.41");
            EXPECT_EQ(page->IsPaused(), s.state == 3);
        }
        EXPECT_TRUE(page->IsCoolDown());
        EXPECT_TRUE(page->Tab(4).IsLocked());
    }
}

// Heart rate 0 with the status flag set blinks "--" once a refresh; a rate
// without the flag blinks the rate; a rate with it shows steadily.
TEST_F(ReadoutTest, TheHeartRateBlinksWithoutAContactAndStandsWithOne) {
    MakePage();
    Begin(0);
    CWorkout record;
    Fill(record, 1, 10);
    auto texts = [&](int rate, bool flag) {
        record._totals._heartRate = rate;
        record._totals._heartRateFlag = flag;
        std::vector<std::wstring> shown;
        for (int i = 0; i < 3; ++i) {
            Refresh(record);
            shown.push_back(page->Readouts().AlternativeTile(kHeartRateTile)->GetValueText());
        }
        return shown;
    };
    const std::vector<std::wstring> steady = texts(120, true);
    EXPECT_EQ(steady, (std::vector<std::wstring>{L"120", L"120", L"120"}));
    const std::vector<std::wstring> noContact = texts(120, false);
    EXPECT_NE(noContact[0], noContact[1]);
    EXPECT_EQ(noContact[0], noContact[2]);
    const std::vector<std::wstring> dashes = texts(0, true);
    EXPECT_NE(dashes[0], dashes[1]);
    EXPECT_TRUE(dashes[0] == L"--" || dashes[1] == L"--");
    EXPECT_EQ(texts(0, false), (std::vector<std::wstring>{L"0", L"0", L"0"}));
    EXPECT_EQ(page->Readouts().LargeTile(kLargeHeartRate)->GetValueText(), L"0");
}

// No interval, no distance, no segment: no division by zero.
TEST_F(ReadoutTest, EmptyRecordsGiveZeros) {
    for (tagMACHINE_TYPE machine : {MACHINE_TREADMILL, MACHINE_BIKE}) {
        MakePage(machine);
        Begin(10);
        CWorkout record;
        Fill(record, 1, 100);
        record._workoutTime = 0;
        Refresh(record);
        EXPECT_EQ(page->Readouts().AlternativeTile(kAveragePaceTile)->GetValueText(), L"00:00");
        EXPECT_EQ(page->Panel().TrackView().GetProgress(), 0);
        EXPECT_EQ(page->Panel().TrackView().GetPosition(), 0);
    }
}

// A distance near zero: the pace is held at the checked conversion's end.
TEST_F(ReadoutTest, APaceOverANearZeroDistanceDoesNotOverflow) {
    MakePage();
    Begin(0);
    CWorkout record;
    Fill(record, 1, 100);
    record._totals._miles = 1e-300;
    Refresh(record);
    EXPECT_FALSE(page->Readouts().AlternativeTile(kAveragePaceTile)->GetValueText().empty());
}

// The sprint program: ten notices before each sprint, two beeps, the sprint
// text at 30 seconds left and gone at 25; treadmill and bike texts differ.
TEST_F(ReadoutTest, BurstEightCountsDownToEachSprint) {
    for (tagMACHINE_TYPE machine : {MACHINE_TREADMILL, MACHINE_BIKE}) {
        SCOPED_TRACE(machine == MACHINE_TREADMILL ? "treadmill" : "bike");
        MakePage(machine);
        Begin(7);
        CWorkout record;
        Fill(record, 1, 100);
        record._segment = 2;
        record._runTarget = 30;
        PlatformSound_BeginRecording();
        std::vector<std::wstring> notices;
        for (int left = 10; left >= 1; --left) {
            record._runRemaining = left;
            Refresh(record);
            notices.push_back(page->Notices().NoticeBox().GetText().GetText());
        }
        const size_t beeps = PlatformSound_Recorded().size();
        PlatformSound_EndRecording();
        EXPECT_EQ(beeps, 2u);
        EXPECT_EQ(notices.front(), LoadUIString(machine == MACHINE_TREADMILL ? 465 : 482));
        EXPECT_EQ(notices.back(), LoadUIString(474));
        EXPECT_TRUE(page->Notices().NoticeBox().IsWindowVisible());
        record._segment = 3;
        record._runRemaining = 30;
        Refresh(record);
        EXPECT_EQ(page->Notices().NoticeBox().GetText().GetText(), LoadUIString(490));
        record._runRemaining = 25;
        Refresh(record);
        EXPECT_FALSE(page->Notices().NoticeBox().IsWindowVisible());
        EXPECT_EQ(page->Readouts().StepTile()->GetCaptionText(), LoadUIString(349) + L" 2");
    }
}

// A sprint program added as a row, with a plan of its own, and nothing else:
// the page counts down to its sprints, names its segments, times the whole
// workout and ends the lap at its cool-down as the plan says, and the row's
// keys start the cool-down.
TEST_F(ReadoutTest, ASprintProgramAddedAsARowIsCountedDownFromItsPlan) {
    static constexpr SprintPlan kPlan = {
        900,
        6,
        349,
        481,
        474,  // the burst program's words swapped
        {{482, 483, 484, 485, 486, 487, 488, 489, 473, 474}, {465, 466, 467, 468, 469, 470, 471, 472, 473, 474}},
    };
    std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
    ProgramRow added = ProgramRowOf(PROGRAM_MANUAL);
    added.number = (int)rows.size();
    added.sprints = &kPlan;
    added.keysCoolDown = true;
    rows.push_back(added);
    ScopedProgramTable table(rows);

    MakePage();
    Begin(added.number);
    CWorkout record;
    Fill(record, PROGRAM_STATE_WORKOUT, 100);
    record._segment = 2;
    record._runTarget = 30;
    record._runRemaining = 3;
    Refresh(record);
    EXPECT_EQ(page->Notices().NoticeBox().GetText().GetText(), LoadUIString(484));
    EXPECT_TRUE(page->Notices().NoticeBox().IsWindowVisible());
    EXPECT_EQ(page->Readouts().StepTile()->GetCaptionText(), LoadUIString(349) + L" 1");
    EXPECT_EQ(page->Readouts().AlternativeTile(kTotalTile)->GetValueText(), L"15:00");
    EXPECT_EQ(page->Readouts().StepTile()->GetUnitText(), L"00:30");
    record._segment = 3;
    record._runRemaining = 30;
    Refresh(record);
    EXPECT_EQ(page->Notices().NoticeBox().GetText().GetText(), LoadUIString(474));
    EXPECT_EQ(page->Readouts().StepTile()->GetCaptionText(), LoadUIString(481) + L" 2");
    record._segment = 6;
    record._runTime = 20;
    Refresh(record);
    EXPECT_EQ(page->Readouts().StepTile()->GetCaptionId(), 79);
    EXPECT_EQ(page->Readouts().AlternativeTile(kElapsedTile)->GetValueText(), L"00:20");
    EXPECT_EQ(page->Panel().TrackView().GetPosition(), (int)g_layoutMetrics->workout.track.pointCount - 1);

    ClearLog();
    page->PostMessage(WM_CONSOLE_INCLINE_UP, 0, 0);
    Pump();
    EXPECT_EQ(MainPosts(WM_PROGRAM_START_COOLDOWN).size(), 1u);
    EXPECT_TRUE(MainPosts(WM_PROGRAM_SET_INCLINE).empty());
}

// The fitness test's graph follows the heart rate and its target through the
// whole test, warm-up and cool-down included, over the test's whole length;
// a paused refresh adds nothing.
TEST_F(ReadoutTest, TheFitnessGraphDrawsTheWholeTest) {
    MakePage();
    Begin(8, true, 960);
    const CFitnessTestGraph& graph = page->Panel().FitnessGraph();
    CWorkout w;
    w._targetHeartRate = 153;
    w._warmupTime = 180;
    w._workoutTime = 960;
    w._cooldownTime = 180;
    const struct {
        int state, seconds;
    } phases[] = {{PROGRAM_STATE_WARMUP, 180}, {PROGRAM_STATE_WORKOUT, 960}, {PROGRAM_STATE_COOLDOWN, 180}};
    int elapsed = 0, heartRate = 90, refreshes = 0;
    for (const auto& phase : phases) {
        for (int t = 60; t <= phase.seconds; t += 60) {
            w._state = phase.state;
            w._phaseTime = t;
            w._totals._seconds = elapsed + t;
            w._totals._heartRate = ++heartRate;
            Refresh(w);
            ++refreshes;
            w._state = PROGRAM_STATE_PAUSED;
            w._totals._heartRate = 0;
            Refresh(w);
        }
        elapsed += phase.seconds;
    }
    const auto& hr = graph.GetFirst().GetPoints();
    ASSERT_EQ(hr.size(), (size_t)refreshes);
    EXPECT_EQ(hr.front().x, 60);
    EXPECT_EQ(hr.front().y, graph.ValueToY(91));
    EXPECT_EQ(hr.back().x, elapsed);
    EXPECT_EQ(hr.back().y, graph.ValueToY(heartRate));
    // The last sample stands at the plot's right edge: the scale is the test's.
    EXPECT_EQ(graph.GetFirst().GetLastPoint().x, graph.GetPlotRect().right);
    ASSERT_FALSE(graph.GetSecond().GetPoints().empty());
    EXPECT_EQ(graph.GetSecond().GetPoints().front().x, 60);
    EXPECT_EQ(graph.GetSecond().GetPoints().back().x, elapsed);
    EXPECT_EQ(graph.GetSecond().GetPoints().back().y, graph.ValueToY(153));
}

}  // namespace
