// CUserHistory: the history of stored workouts (calendar, summary, chart and
// the repeat of a stored workout) and the result of the workout just
// finished.
#include "UserHistory.h"

#include "Scenara.h"
#include "UserRecords.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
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
constexpr int kCalendarGrid = 166;
constexpr int kValueStyle = 10;

// A workout of the course type passes only while its title still gives an index other than -1;
// every other type passes without a lookup.
bool CanRepeat(const CWorkout& workout) {
    return workout._programType != PROGRAM_TYPE_COURSE || QV_GetWorkoutIndex(CQVString(workout._title.c_str())) != -1;
}

// The menu's button list can be shorter than MENU_GO, so the result can be null and callers test
// it before use.
CImageButton* GoButton() { return MENU_GO < (int)g_menuButtons.size() ? g_menuButtons[MENU_GO] : nullptr; }

}  // namespace

CUserHistory::CUserHistory(IUserPage& page) : _page(page), _shownWorkout(0) {}

void CUserHistory::Create(CBaseWnd* page) {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    CImage* grid = GetImage(g_imageModule, kCalendarGrid);
    const POINT at = m.userChildRects[0];
    // Without the grid picture the calendar takes 720 by 366 pixels, so it still has an area to
    // touch.
    _calendar.Create(page, at.x, at.y, at.x + (grid ? grid->GetWidth() : 720), at.y + (grid ? grid->GetHeight() : 366));
    _calendar._user = UserAt(g_currentUserSlot);
    const RECT summary = m.userPage.childRect;
    _summary.Create(page, summary.left, summary.top, summary.right, summary.bottom);
    // The first point is the chart's top left and the second its bottom right. The calendar starts
    // at the same first point, so the methods below hide one before they show the other.
    _chart.Create(page, m.userChildRects[0].x, m.userChildRects[0].y, m.userChildRects[1].x, m.userChildRects[1].y);
    HideWidgets();
}

void CUserHistory::Place() {
    const UserPageMetrics& m = g_layoutMetrics->menu.userPage;
    _position.SetTextStyle(TextStyle(kValueStyle));
    const RECT summary = m.childRect;
    _position.SetPosition((summary.left + summary.right) / 2, summary.bottom + m.positionBelowSummary,
                          kAnchorCentreMiddle, kAlignTop);
}

CImageButton* CUserHistory::Button(int index) {
    switch (index) {
    case USER_NEXT_WORKOUT: return &_nextButton;
    case USER_PREVIOUS_WORKOUT: return &_previousButton;
    default: return nullptr;
    }
}

void CUserHistory::HideWidgets() {
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_calendar, &_summary, &_chart}) window->Hide();
}

// There are three outcomes: a type without a history name gives an empty text, string id 0 gives
// the workout's own title, and any other id gives that string with the type's suffix.
std::wstring CUserHistory::ProgramName(const CWorkout& workout) const {
    unsigned stringId;
    const wchar_t* suffix;
    if (!TypeHistoryName(workout._programType, &stringId, &suffix)) return std::wstring();
    return stringId == 0 ? workout._title : LoadUIString((int)stringId) + suffix;
}

// A single workout needs no position, so the text is blank below two. With three workouts and
// _shownWorkout at 0, the placeholders become 1 and 3.
void CUserHistory::UpdatePosition() {
    if (_workouts.size() < 2) {
        _position.SetText(std::wstring());
        return;
    }
    std::wstring text = LoadUIString(kPositionText);
    ReplaceAll(&text, L"{n}", std::to_wstring(_shownWorkout + 1));
    ReplaceAll(&text, L"{count}", std::to_wstring(_workouts.size()));
    _position.SetText(text);
}

void CUserHistory::DrawPosition(HDC dc) {
    RECT used;
    if (_summary.IsShown() && _page.EntryMode() != USER_RESULT) _position.Draw(&used, dc, 0, 0);
}

// ---- the history view ----

void CUserHistory::Show() {
    _page.SetSubView(SUBVIEW_HISTORY);
    _page.SetViewBackground(kHistoryBackground);
    _page.Pad().Hide();
    _page.Keyboard().Hide();
    _chart.Hide();
    _summary.Hide();
    _page.ShowView(_page.EntryMode() != USER_HISTORY ? USER_VIEW_HISTORY : USER_VIEW_HISTORY_ALONE);
    // The current slot may have changed since Create, so the calendar gets its user again before
    // it shows.
    _calendar._user = UserAt(g_currentUserSlot);
    _calendar.Show(true, true);
    _page.Redraw();
}

// Everything from the previous selection is dropped first, so each exit below leaves the list, the
// index, the buttons and the summary in agreement. SetWorkout receives an address inside
// _workouts, which the next clear or load makes stale, so each path hands over a new address or
// null.
void CUserHistory::CalendarTouched() {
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
        _page.Redraw();
        return;
    }
    CUserWorkouts::LoadUserWorkouts(_systemSettings.GetCurrentUser(), dates, &_workouts);
    // Selected days without a workout keep the summary on screen with nothing in it; only an empty
    // selection hides it.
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
    _page.Redraw();
}

void CUserHistory::Step(int step) {
    if (_workouts.size() < 2) return;
    const int count = (int)_workouts.size();
    // Adding the count keeps the dividend from going negative on a step back. With three workouts,
    // index 0 and step -1 give (0 - 1 + 3) % 3 = 2, and index 2 with step +1 gives 0.
    _shownWorkout = (_shownWorkout + step + count) % count;
    CWorkout& workout = _workouts[(size_t)_shownWorkout];
    // The chart goes first because ShowChartOf loads the record in place, and the summary below
    // then reads the loaded one.
    if (_chart.IsShown()) ShowChartOf(workout);
    UpdatePosition();
    _summary.SetWorkout(&workout);
    _chart._programName.SetText(ProgramName(workout));
    _page.Redraw();
}

// Loads the workout by its own id into the same element of _workouts, then sets the Go button for
// it. Step comes through here too, so Go follows the workout shown.
void CUserHistory::ShowChartOf(CWorkout& workout) {
    workout.LoadWorkout(workout._workoutId);
    _chart.ShowWorkout(&workout);
    _chart._programName.SetText(ProgramName(workout));
    if (CImageButton* go = GoButton()) {
        if (CanRepeat(workout)) go->Show();
        else go->Hide();
    }
}

void CUserHistory::OpenChart() {
    // The activity is told before the checks, so a touch that opens nothing still counts.
    _page.Tell(WM_CONSOLE_ACTIVITY);
    if (_page.EntryMode() == USER_RESULT || _workouts.empty()) return;
    _page.SetSubView(SUBVIEW_CHART);
    _calendar.Hide();
    _page.SetViewBackground(kHistoryBackground);
    _page.ShowView(USER_VIEW_CHART);
    // This follows ShowView, so the choice made for Go here is the last one.
    ShowChartOf(_workouts[(size_t)_shownWorkout]);
    _chart.Show();
    _page.Redraw();
}

void CUserHistory::BackToList(bool keepSelection) {
    _page.SetSubView(SUBVIEW_HISTORY);
    _page.Pad().Hide();
    _page.Keyboard().Hide();
    _chart.Hide();
    _calendar.Show(false, !keepSelection);
    _summary.Show();
    // The buttons follow the same rule as in CalendarTouched: they show from two workouts on.
    if (_workouts.size() >= 2) {
        _nextButton.Show();
        _previousButton.Show();
    } else {
        _nextButton.Hide();
        _previousButton.Hide();
    }
    if (MENU_GO < (int)g_menuButtons.size()) g_menuButtons[MENU_GO]->Hide();
    // Key 32 shows the profile tab in every entry mode and keeps the background.
    _page.ShowView(keepSelection || _page.EntryMode() != USER_HISTORY ? USER_VIEW_HISTORY : USER_VIEW_HISTORY_ALONE);
    if (!keepSelection) _page.SetViewBackground(kHistoryBackground);
    _page.Redraw();
}

void CUserHistory::ShowChartHelp() {
    _page.Tell(WM_CONSOLE_ACTIVITY);
    if (!_page.Shown() || !g_pageShared._messagePopup) return;
    const StatsChartMetrics& m = g_layoutMetrics->menu.statsChart;
    const RECT& chart = _chart.GetRect();
    g_pageShared._messagePopup->Show(kChartHelpTitle, kChartHelpText, chart.left + m.infoButton.x + 27,
                                     chart.top + m.infoButton.y + 27, false, false);
}

bool CUserHistory::Repeat() {
    if (_page.SubView() != SUBVIEW_CHART || _page.EntryMode() == USER_RESULT || _workouts.empty()) return false;
    CImageButton* go = GoButton();
    // ShowChartOf hides Go for a workout that cannot be repeated, so its visibility is the test
    // here.
    if (!go || !go->IsWindowVisible()) return false;
    CUser* user = UserAt(g_currentUserSlot);
    // The message is posted with addresses, not copies, so this element of _workouts and the
    // user's record must still be in place when the main window handles it.
    _page.Tell(WM_WORKOUT_REPEAT, reinterpret_cast<WPARAM>(&_workouts[(size_t)_shownWorkout]),
               reinterpret_cast<LPARAM>(user));
    return true;
}

// ---- the result ----

void CUserHistory::SetResult(const CWorkout& workout) {
    {
        // The finished workout may still be the program's record.
        CWorkoutLock lock;
        _result = workout;
    }
    // The name is read from the copy, so the lock need not be held for it.
    _chart._programName.SetText(ProgramName(_result));
}

void CUserHistory::ShowResult() {
    // The chart holds the result too, but the view shows the summary only.
    _chart.ShowWorkout(&_result);
    _chart.Hide();
    _chart._programName.SetText(ProgramName(_result));
    // SetResult must have run before, as both the chart and the summary read _result.
    _summary.SetWorkout(&_result);
    _summary.Show();
}
