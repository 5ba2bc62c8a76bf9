// CWorkoutProgramPanel: the program view's centre by the running program's
// row, and its feeds from each refresh.
#include "WorkoutProgramPanel.h"

#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/Numbers.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

// Drives the centre of a running workout's program view from the program number in the shared
// settings. The page first creates the windows, then calls Begin, which resets the track and
// scales the graphs, and Show, which switches windows for the program. After that each refresh
// passes a snapshot to Follow, which sends samples to the graph of the current panel and moves the
// track marker. The panel and target kinds are looked up again from the program number at each
// call, so a changed program is followed without any state kept here.
constexpr int kBarChartRows = 14, kBarChartColumns = 32;
// Between the track view and the climber's cadence keypad.
constexpr LONG kTrackKeypadGap = 8;
constexpr int kGraphCap = 220;
constexpr int kGraphMinimum = 0, kGraphReference = 110, kGraphMaximum = 220;
constexpr double kWattsAxis = 400.0;
constexpr int kRpmAxis = 140;

// Reads the global layout pointer at each call, so the layout must be loaded before any window is
// created or Begin runs.
const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

// Passes the rectangle's four edges as they are; Create receives right and bottom, not a width and
// height.
void CreateAt(CBaseWnd& window, CBaseWnd* page, const RECT& r) {
    window.Create(page, r.left, r.top, r.right, r.bottom);
}

}  // namespace

CWorkoutProgramPanel::CWorkoutProgramPanel(const CWorkoutSettingsView& settings) : _settings(settings) {}

void CWorkoutProgramPanel::CreateCourseVideo(CBaseWnd* page) { CreateAt(_courseVideo, page, Metrics().largeVideoRect); }

void CWorkoutProgramPanel::CreateTrack(CBaseWnd* page) {
    CreateAt(_trackView, page, Metrics().childRectA);
    // Puts the track above the siblings that exist at this moment; the flags leave its place, size
    // and the activation alone.
    _trackView.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CWorkoutProgramPanel::CreateFitnessGraph(CBaseWnd* page) { CreateAt(_fitnessGraph, page, Metrics().childRectC); }

void CWorkoutProgramPanel::CreateCharts(CBaseWnd* page) {
    const RECT& chart = Metrics().profileChartRect;
    _heartRateGraph.Create(page, chart.left, chart.top, chart.right, chart.bottom, g_imageModule);
    _barChart.Create(page, chart.left, chart.top, chart.right, chart.bottom, g_imageModule, kBarChartRows,
                     kBarChartColumns);
}

void CWorkoutProgramPanel::Begin(const CBaseWnd* keypadAtRight) {
    _trackView.SetProgress(0.0f, 0);
    // Starts again from the layout's rectangle, so a track narrowed for a keypad in one workout
    // gets its full width back in the next one without a keypad.
    RECT track = Metrics().childRectA;
    // The track can only become narrower here: with a right edge of 900 and a keypad starting at
    // 700 it ends at 692, while a keypad further right than the track changes nothing.
    if (keypadAtRight) track.right = std::min(track.right, keypadAtRight->GetRect().left - kTrackKeypadGap);
    if (!EqualRect(&track, &_trackView.GetRect())) _trackView.SetWindowRect(&track, FALSE);
    _trackView.SetPosition(0);
    SetUpGraphs();
}

// The graphs of the program's panel: the bar chart over the workout's time,
// the fitness graph and the heart-rate graph around the target.
void CWorkoutProgramPanel::SetUpGraphs() {
    const int p = _settings->_programNumber;
    // A program with both targets counts as a heart-rate program, so its bar chart is not set up.
    if (HasWattsTarget(p) && !HasHeartRateTarget(p)) {
        _barChart.Clear();
        _barChart.SetRanges(_settings->_time, kWattsAxis, kRpmAxis);
    }
    if (HasHeartRateTarget(p) || (ProgramPanel(p) == CentrePanel::FitnessTest && !HasWattsTarget(p))) {
        // This first scale covers the workout time alone; for a fitness test ShowFitnessSample
        // replaces it with the length of all three phases.
        _fitnessGraph.SetDuration(_settings->_time);
        _fitnessGraph.Clear();
        _fitnessGraph.SetCap(kGraphCap);
    }
    if (HasHeartRateTarget(p)) {
        _heartRateGraph.Clear();
        _heartRateGraph.SetTimeSpan(_settings->_time);
        _heartRateGraph.SetTarget(_settings->_targetHR);
        _heartRateGraph.SetMinimum(kGraphMinimum);
        _heartRateGraph.SetReference(kGraphReference);
        _heartRateGraph.SetMaximum(kGraphMaximum);
    }
}

void CWorkoutProgramPanel::Show() {
    const int p = _settings->_programNumber;
    auto show = [](bool shown, std::initializer_list<CBaseWnd*> windows) {
        for (CBaseWnd* w : windows) shown ? w->Show() : w->Hide();
    };
    switch (ProgramPanel(p)) {
    case CentrePanel::Course:
        _courseVideo.Show();
        show(false, {&_trackView, &_fitnessGraph});
        break;
    case CentrePanel::HeartRate:
        show(false, {&_courseVideo, &_trackView});
        _heartRateGraph.Show();
        break;
    case CentrePanel::Watts:
        show(false, {&_courseVideo, &_trackView});
        _barChart.Show();
        break;
    case CentrePanel::FitnessTest:
        show(false, {&_courseVideo, &_trackView});
        _fitnessGraph.Show();
        break;
    case CentrePanel::Track:
        _trackView.SetMode(p);
        show(false, {&_courseVideo, &_fitnessGraph});
        break;
    }
}

// The cast comes before the subtraction so that the sum is done in int: 200 points give 199, and
// an empty track gives -1 instead of a wrapped unsigned number.
int CWorkoutProgramPanel::LastTrackPoint() const { return (int)Metrics().track.pointCount - 1; }

void CWorkoutProgramPanel::Follow(const WorkoutSnapshot& s) {
    // Comes before the switch on the state because the test's graph also takes warm-up and
    // cool-down samples, which FollowWorkout never sees.
    if (ProgramPanel(_settings->_programNumber) == CentrePanel::FitnessTest) ShowFitnessSample(s);
    // The progress is a percentage with the remainder beside it: 30 done of a segment of 120 gives
    // 25 and 90 left. A segment of length 0 would divide by zero, so it shows an empty progress
    // instead.
    if (s.segmentLength != 0)
        _trackView.SetProgress((float)s.segmentElapsed * 100.0f / (float)s.segmentLength,
                               s.segmentLength - s.segmentElapsed);
    else _trackView.SetProgress(0.0f, 0);
    // Warm-up and pause leave the marker where it stands, and cool-down puts it at the end of the
    // lap.
    switch (s.state) {
    case PROGRAM_STATE_WARMUP:
    case PROGRAM_STATE_PAUSED: break;
    case PROGRAM_STATE_COOLDOWN: _trackView.SetPosition(LastTrackPoint()); break;
    default: FollowWorkout(s); break;
    }
}

void CWorkoutProgramPanel::FollowWorkout(const WorkoutSnapshot& s) {
    switch (ProgramPanel(_settings->_programNumber)) {
    case CentrePanel::HeartRate:
        // Set at each sample, since the workout's length in the snapshot can differ from the time
        // Begin scaled the graph with.
        _heartRateGraph.SetTimeSpan(s.workoutLength);
        _heartRateGraph.AddSample(s.phaseElapsed, s.totals._heartRate, s.targetHeartRate);
        break;
    case CentrePanel::FitnessTest: break;  // ShowFitnessSample feeds its graph every refresh
    case CentrePanel::Watts:
        _barChart.SetColumnValue(s.phaseElapsed, s.totals._watts, WholeNumber(s.totals._rpm));
        break;
    case CentrePanel::Track:
    case CentrePanel::Course: break;
    }
    // Called for all panels, not just the track, because a distance or calorie goal moves the
    // marker whatever the centre shows.
    ShowTrackPosition(s);
}

// The fitness test's graph runs over the whole test, warm-up and cool-down
// included: the heart rate and its target at every refresh but a paused one.
// The test's lengths change when it ends early, so the scale follows them.
void CWorkoutProgramPanel::ShowFitnessSample(const WorkoutSnapshot& s) {
    if (s.state == PROGRAM_STATE_PAUSED) return;
    _fitnessGraph.SetDuration(s.warmUpLength + s.workoutLength + s.coolDownLength);
    _fitnessGraph.AddSample(s.totals._seconds, s.totals._heartRate, s.targetHeartRate);
}

// The marker's place on the lap: the share of the goal or of the workout
// phase done. A goal or phase of 0 leaves the marker at the start.
void CWorkoutProgramPanel::ShowTrackPosition(const WorkoutSnapshot& s) {
    const int p = _settings->_programNumber;
    const int last = LastTrackPoint();
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    // With last at 200 and 2.5 done of a goal of 5 the result is 200 / 5 * 2.5 = 100, half the
    // lap. The double arguments keep the division from being cut to whole numbers.
    auto share = [last](double done, double whole) { return whole > 0.0 ? WholeNumber(last / whole * done) : 0; };
    // Tested first so that the marker stays at the end during a sprint cool-down, even when the
    // program also has a goal.
    if (InSprintCoolDown(s, p)) _trackView.SetPosition(last);
    else if (ProgramAdjustmentOf(p) == ProgramAdjustment::DistanceGoal ||
             ProgramChangeRule(p) == ProgramChange::DistanceGoal)
        _trackView.SetPosition(share(miles ? s.totals._miles : s.totals._kilometers, _settings->_goal));
    else if (ProgramAdjustmentOf(p) == ProgramAdjustment::CalorieGoal)
        _trackView.SetPosition(share(s.totals._calories, _settings->_goal));
    else if (ProgramPanel(p) == CentrePanel::Track) _trackView.SetPosition(share(s.phaseElapsed, s.workoutLength));
}
