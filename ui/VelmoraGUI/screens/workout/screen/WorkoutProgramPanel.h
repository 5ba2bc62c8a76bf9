// CWorkoutProgramPanel: the workout page's program panel, the centre of its
// program view: the course video, the lap track, the fitness test's graph,
// the heart-rate graph and the constant-watts bar chart. The running
// program's row (CentrePanel) says which of them shows; every refresh feeds
// the one in use from the record's snapshot.
//
// Owns the five windows, children of the page, which makes them through the
// Create calls at their places in its child order (a later child lies over
// an earlier one). Reads the workout's settings (the running program,
// its time, goal and heart-rate target); touches nothing else of the page
// and posts nothing: the course video posts its own modes to the page.
// GUI thread only.
#pragma once

#include "BarChart.h"
#include "CourseVideoWnd.h"
#include "FitnessTestGraph.h"
#include "HeartRateGraph.h"
#include "TrackProgressView.h"
#include "WorkoutSettingsOwner.h"
#include "WorkoutSnapshot.h"

class CBaseWnd;

class CWorkoutProgramPanel {
public:
    explicit CWorkoutProgramPanel(const CWorkoutSettingsView& settings);

    // ---- made by the page, each in its place among the page's children ----
    void CreateCourseVideo(CBaseWnd* page);
    void CreateTrack(CBaseWnd* page);
    void CreateFitnessGraph(CBaseWnd* page);
    void CreateCharts(CBaseWnd* page);

    // The start of a workout: the marker and the progress back at the start,
    // the track ending short of `keypadAtRight` when there is one (the
    // climber's cadence keypad), the graphs scaled for the program.
    void Begin(const CBaseWnd* keypadAtRight);
    // The running program's window shown and the others of the centre
    // hidden; the track takes the program's mode.
    void Show();
    // One refresh: the track's progress and marker, the graph's sample.
    void Follow(const WorkoutSnapshot& s);
    // A heart-rate target entered on the page (beats per minute).
    void SetHeartRateTarget(int target) { _heartRateGraph.SetTarget(target); }

    CCourseVideoWnd& CourseVideo() { return _courseVideo; }
    CTrackProgressView& TrackView() { return _trackView; }
    CFitnessTestGraph& FitnessGraph() { return _fitnessGraph; }
    CHeartRateGraph& HeartRateGraph() { return _heartRateGraph; }
    CBarChart& BarChart() { return _barChart; }

private:
    void SetUpGraphs();
    void FollowWorkout(const WorkoutSnapshot& s);
    void ShowTrackPosition(const WorkoutSnapshot& s);
    void ShowFitnessSample(const WorkoutSnapshot& s);
    int LastTrackPoint() const;

    const CWorkoutSettingsView& _settings;
    CCourseVideoWnd _courseVideo;
    CTrackProgressView _trackView;
    CFitnessTestGraph _fitnessGraph;
    CHeartRateGraph _heartRateGraph;
    CBarChart _barChart;
};
