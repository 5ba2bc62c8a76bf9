// CUserHistory: the user page's history of stored workouts (calendar,
// summary, chart) and the result of the workout just finished.
//
// Owns the calendar, the summary panel and the statistics chart (children of
// the page: they report WM_CALENDAR_TOUCHED, WM_SUMMARY_TOUCHED and
// WM_CHART_HELP to the page, which hands them here), the workouts of the
// selected days with the one shown and its position text, the copy of the
// finished workout, and the next and previous buttons (29, 30). It reads the
// current user's stored workouts (CUserWorkouts) and the program table's
// names; it asks the page (IUserPage) for the view shown, the picture, other
// parts' buttons by index, and posts WM_CONSOLE_ACTIVITY and WM_WORKOUT_REPEAT
// to the main window through it. It changes no record. GUI thread only.
#pragma once

#include "UserPageHost.h"
#include "WorkoutCalendar.h"
#include "WorkoutStatsChart.h"
#include "WorkoutSummaryPanel.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/ImageButton.h"
#include "records/Workout.h"

#include <string>
#include <vector>

class CBaseWnd;

class CUserHistory {
public:
    explicit CUserHistory(IUserPage& page);

    // The calendar, the summary and the chart on the page, hidden.
    void Create(CBaseWnd* page);
    // The position text's place under the summary; it reloads with the page.
    void Place();
    CTextElement* Position() { return &_position; }
    // Its button of `index`; null for other indexes.
    CImageButton* Button(int index);
    // The calendar, the summary and the chart hidden.
    void HideWidgets();
    // The user whose workout days the calendar marks (a record of g_users).
    void SetUser(CUser* user) { _calendar._user = user; }

    // The calendar of the current user, nothing selected.
    void Show();
    // The workouts of the calendar's selected days, the first in the summary.
    void CalendarTouched();
    // The next (+1) or previous (-1) workout of the selected days, round.
    void Step(int step);
    // The chart of the workout shown (the summary touched).
    void OpenChart();
    // From the chart back to the calendar and summary; the calendar's
    // selection kept or cleared.
    void BackToList(bool keepSelection);
    void ShowChartHelp();
    // Go on the chart: the main window repeats the workout shown. False when
    // nothing was posted.
    bool Repeat();
    // A copy of the finished workout (the program may still hold its
    // record), and its summary shown.
    void SetResult(const CWorkout& workout);
    void ShowResult();

    // The position text, while the summary shows outside the result.
    void DrawPosition(HDC dc);

    CWorkoutCalendar& Calendar() { return _calendar; }
    CWorkoutSummaryPanel& Summary() { return _summary; }
    CWorkoutStatsChart& Chart() { return _chart; }
    const std::vector<CWorkout>& Workouts() const { return _workouts; }
    const CWorkout& Result() const { return _result; }
    const CTextElement& PositionText() const { return _position; }

private:
    // The gallery's scenes fill the history without a stored one.
    friend class UserPageSceneAccess;

    void ShowChartOf(CWorkout& workout);
    void UpdatePosition();
    std::wstring ProgramName(const CWorkout& workout) const;

    IUserPage& _page;
    CWorkoutCalendar _calendar;
    CWorkoutSummaryPanel _summary;
    CWorkoutStatsChart _chart;
    std::vector<CWorkout> _workouts;
    int _shownWorkout;
    CWorkout _result;
    CTextElement _position;
    CImageButton _nextButton;
    CImageButton _previousButton;
};
