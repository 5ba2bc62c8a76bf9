// CUserScreen: the history of stored workouts (calendar, summary, chart and
// the repeat of a stored workout) and the result of the workout just
// finished.
#include "UserScreen.h"

#include "Scenara.h"
#include "UserRecords.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "records/UserWorkouts.h"
#include "settings/SystemSettings.h"

using namespace userpage;

namespace {

// The chart keeps the history's picture: the menu pages' picture has a rail
// at the left that nothing of the chart fills.
constexpr int kHistoryBackground = 638;
constexpr UINT kChartHelpTitle = 178, kChartHelpText = 179;
constexpr int kPositionText = 607;  // "{n} of {count}"

}  // namespace

std::wstring CUserScreen::ProgramName(const CWorkout& workout) const {
    unsigned stringId;
    const wchar_t* suffix;
    if (!TypeHistoryName(workout._programType, &stringId, &suffix)) return std::wstring();
    return stringId == 0 ? workout._title : LoadUIString((int)stringId) + suffix;
}

bool CUserScreen::CanRepeat(const CWorkout& workout) const {
    return workout._programType != PROGRAM_TYPE_COURSE || QV_GetWorkoutIndex(CQVString(workout._title.c_str())) != -1;
}

void CUserScreen::UpdatePosition() {
    if (_workouts.size() < 2) {
        _position.SetText(std::wstring());
        return;
    }
    std::wstring text = LoadUIString(kPositionText);
    ReplaceAll(&text, L"{n}", std::to_wstring(_shownWorkout + 1));
    ReplaceAll(&text, L"{count}", std::to_wstring(_workouts.size()));
    _position.SetText(text);
}

// ---- the history view ----

void CUserScreen::ShowHistory() {
    _subView = SUBVIEW_HISTORY;
    SetViewBackground(kHistoryBackground);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{
             &_pad, &_keyboard, &_chart, &_summary, &_historyTab, &_maleToggle, &_femaleToggle, &_metricToggle,
             &_standardToggle, &_shareToggle, &_termsToggle, &_deleteToggle, &_resetPasscode})
        window->Hide();
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i)
        if (i < (int)g_menuButtons.size()) g_menuButtons[(size_t)i]->Hide();
    if (_entryMode != USER_HISTORY) _profileTab.Show();
    _calendar._user = UserAt(g_currentUserSlot);
    _calendar.Show(true, true);
    Invalidate();
}

LRESULT CUserScreen::OnCalendarSelect(WPARAM, LPARAM) {
    std::vector<SYSTEMTIME> dates;
    _calendar.GetSelectedDates(&dates);
    _workouts.clear();
    _shownWorkout = 0;
    _position.SetText(std::wstring());
    _nextButton.Hide();
    _previousButton.Hide();
    if (dates.empty()) {
        _summary.SetWorkout(nullptr);
        _summary.Hide();
        Invalidate();
        return 0;
    }
    CUserWorkouts::LoadUserWorkouts(_systemSettings.GetCurrentUser(), dates, &_workouts);
    if (_workouts.empty()) {
        _summary.SetWorkout(nullptr);
    } else {
        _summary.SetWorkout(&_workouts[0]);
        if (_workouts.size() >= 2) {
            UpdatePosition();
            _nextButton.Show();
            _previousButton.Show();
        }
    }
    _summary.Show();
    Invalidate();
    return 0;
}

void CUserScreen::StepWorkout(int step) {
    if (_workouts.size() < 2) return;
    const int count = (int)_workouts.size();
    _shownWorkout = (_shownWorkout + step + count) % count;
    CWorkout& workout = _workouts[(size_t)_shownWorkout];
    if (_chart.IsShown()) ShowChartOf(workout);
    UpdatePosition();
    _summary.SetWorkout(&workout);
    _chart._programName.SetText(ProgramName(workout));
    Invalidate();
}

void CUserScreen::ShowChartOf(CWorkout& workout) {
    workout.LoadWorkout(workout._workoutId);
    _chart.ShowWorkout(&workout);
    _chart._programName.SetText(ProgramName(workout));
    if (CImageButton* go = MENU_GO < (int)g_menuButtons.size() ? g_menuButtons[MENU_GO] : nullptr) {
        if (CanRepeat(workout)) go->Show();
        else go->Hide();
    }
}

LRESULT CUserScreen::OnSummaryClick(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    if (_entryMode == USER_RESULT || _workouts.empty()) return 0;
    _subView = SUBVIEW_CHART;
    _calendar.Hide();
    SetViewBackground(kHistoryBackground);
    _historyTab.Hide();
    _profileTab.Hide();
    ShowChartOf(_workouts[(size_t)_shownWorkout]);
    _chart.Show();
    Invalidate();
    return 0;
}

void CUserScreen::BackToHistory(bool keepSelection) {
    _subView = SUBVIEW_HISTORY;
    _pad.Hide();
    _keyboard.Hide();
    _chart.Hide();
    _calendar.Show(false, !keepSelection);
    _summary.Show();
    if (_workouts.size() >= 2) {
        _nextButton.Show();
        _previousButton.Show();
    } else {
        _nextButton.Hide();
        _previousButton.Hide();
    }
    for (int i : {(int)MENU_GO, (int)MENU_FIRST_CHOICE, MENU_FIRST_CHOICE + 1})
        if (i < (int)g_menuButtons.size()) g_menuButtons[(size_t)i]->Hide();
    _deleteToggle.Hide();
    _profileTab.Hide();
    // Key 32 shows the profile tab in every entry mode and keeps the background.
    if (keepSelection || _entryMode != USER_HISTORY) _profileTab.Show();
    if (!keepSelection) SetViewBackground(kHistoryBackground);
    Invalidate();
}

LRESULT CUserScreen::OnChartInfo(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    if (!IsWindowVisible() || !g_pageShared._messagePopup) return 0;
    const StatsChartMetrics& m = g_layoutMetrics->menu.statsChart;
    const RECT& chart = _chart.GetRect();
    g_pageShared._messagePopup->Show(kChartHelpTitle, kChartHelpText, chart.left + m.infoButton.x + 27,
                                     chart.top + m.infoButton.y + 27, false, false);
    return 0;
}

void CUserScreen::RepeatWorkout() {
    if (_subView != SUBVIEW_CHART || _entryMode == USER_RESULT || _workouts.empty()) return;
    CImageButton* go = MENU_GO < (int)g_menuButtons.size() ? g_menuButtons[MENU_GO] : nullptr;
    if (!go || !go->IsWindowVisible()) return;
    CUser* user = UserAt(g_currentUserSlot);
    _repeatPosted = true;
    PostToParent(WM_WORKOUT_REPEAT, reinterpret_cast<WPARAM>(&_workouts[(size_t)_shownWorkout]),
                 reinterpret_cast<LPARAM>(user));
}

// ---- the result ----

void CUserScreen::ShowWorkoutResult(const CWorkout& workout) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    {
        // The finished workout may still be the program's record.
        CWorkoutLock lock;
        _result = workout;
    }
    _entryMode = USER_RESULT;
    _subView = SUBVIEW_CHART;
    _chart._programName.SetText(ProgramName(_result));
    SetViewBackground(kHistoryBackground);
    Show();
}

void CUserScreen::ShowResultView() {
    SetViewBackground(kHistoryBackground);
    bool loggedIn = false;
    ReadUser(g_currentUserSlot, [&](const CUser& user) { loggedIn = user._cloudLinked; });
    if (loggedIn && CloudOnline()) {
        RequestTodayCalories();
        _infoButton.Show();
    }
    // The chart holds the result too, but the view shows the summary only.
    _chart.ShowWorkout(&_result);
    _chart.Hide();
    _chart._programName.SetText(ProgramName(_result));
    _summary.SetWorkout(&_result);
    _summary.Show();
    _subView = SUBVIEW_CHART;
}
