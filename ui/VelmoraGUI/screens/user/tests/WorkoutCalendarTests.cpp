// The workout calendar: month tables with split cells, selections and their
// dates, month steps and the held arrows on the manual clock, the marks of a
// user's stored workouts.
#include "DatabaseBuilder.h"
#include "UserWidgetsTestSupport.h"
#include "records/User.h"
#include "screens/user/UserMessages.h"
#include "screens/user/WorkoutCalendar.h"

#include "core/Time.h"

namespace {

using usertest::Date;

// Checks the workout calendar through its touches and its readable state. The fixture makes a
// calendar in the first language pack, and its helpers turn a cell into a touch point and the
// selection into day numbers. Column 0 holds the week labels and columns 1 to 7 Sunday to
// Saturday, with five rows counted from 0. Tests show a month first, then tap cells, step months
// or hold an arrow while time is advanced. The test of the marks also builds the databases and
// sets the clock, as the marks come from stored workouts.
class CalendarTest : public controlstest::WindowTest {
protected:
    CalendarTest() {
        UseConsolePacks(0);
        _calendar.Create(Main(), 0, 0, 720, 420);
        _calendar.Show(false, false);
    }
    // The centre of cell (column, row)'s touch area, in the calendar.
    POINT CellPoint(int column, int row) const {
        const CalendarMetrics& m = g_layoutMetrics->menu.calendar;
        return POINT{m.selection.x + m.cellStep.cx * column + m.cellTouch.cx / 2,
                     m.selection.y + m.cellStep.cy * row + m.cellTouch.cy / 2};
    }
    void TapCell(int column, int row) {
        const POINT p = CellPoint(column, row);
        Tap(p.x, p.y);
    }
    // Keeps the order in which the calendar gives the dates, as the tests compare that too.
    std::vector<int> SelectedDays() const {
        std::vector<SYSTEMTIME> dates;
        _calendar.GetSelectedDates(&dates);
        std::vector<int> days;
        for (const SYSTEMTIME& d : dates) days.push_back(d.wDay);
        return days;
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    CWorkoutCalendar _calendar;
};

TEST_F(CalendarTest, MonthTablesAndSplitCells) {
    const struct {
        int year, month;
        int weekdayOfFirst;
        // A split cell keeps two days in one number, the later one times 256 plus the earlier one:
        // 30 * 256 + 23 = 7703. Five rows have 35 places, and December 2018 begins after 6 empty
        // ones, so 6 + 31 = 37 days and blanks leave two days to share a cell.
        int sundayRow4, mondayRow4;  // cell values of row 4
        bool line1, line2;
        const wchar_t* row0Sunday;   // the lower split day shown there
    } cases[] = {
        {2024, 2, 4, 25, 26, false, false, L""},
        {2018, 12, 6, 30 * 256 + 23, 31 * 256 + 24, true, true, L"30"},
        {2018, 9, 6, 30 * 256 + 23, 24, true, false, L"30"},
        {2019, 3, 5, 31 * 256 + 24, 25, true, false, L"31"},
    };
    for (const auto& c : cases) {
        _calendar.ShowMonth(c.year, c.month);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(_calendar.ShownMonth().wDayOfWeek, c.weekdayOfFirst);
        // Weekdays count from 0 for Sunday, but column 0 is the week label, hence the 1 added: a
        // Saturday, 6, is in column 7.
        EXPECT_EQ(_calendar.CellDay(c.weekdayOfFirst + 1, 0), 1);
        EXPECT_EQ(_calendar.CellDay(1, 4), c.sundayRow4);
        EXPECT_EQ(_calendar.CellDay(2, 4), c.mondayRow4);
        EXPECT_EQ(_calendar.SplitLine(0), c.line1);
        EXPECT_EQ(_calendar.SplitLine(1), c.line2);
        EXPECT_EQ(_calendar.Cell(1, 0).GetText(), c.row0Sunday);
        EXPECT_EQ(_calendar.CellDay(1, 0), 0);  // still not a day cell
    }
    // Month names are consecutive strings from 42 for January, so March is 42 + 2. The last case
    // of the loop is still shown.
    EXPECT_EQ(_calendar.Title().GetText(), LoadUIString(42 + 2) + L" 2019");
}

TEST_F(CalendarTest, SelectionsGiveTheirDates) {
    _calendar.ShowMonth(2018, 12);
    TapCell(1, 4);  // Sunday of the fifth week: 23 and 30
    EXPECT_EQ(SelectedDays(), (std::vector<int>{23, 30}));
    TapCell(0, 4);  // the fifth week's label: both split days of each cell
    EXPECT_EQ(SelectedDays(), (std::vector<int>{23, 30, 24, 31, 25, 26, 27, 28, 29}));
    // The first week of December 2018 holds just Saturday the 1st; its empty cells give no dates.
    TapCell(0, 0);
    EXPECT_EQ(SelectedDays(), (std::vector<int>{1}));
    TapCell(3, 0);  // empty: the week stays selected
    EXPECT_EQ(_calendar.SelectedColumn(), 0);
    EXPECT_EQ(SelectedDays(), (std::vector<int>{1}));
    // The 1st is a Saturday, so row 1 begins with the 2nd and row 2 with the 9th; column 4, the
    // Wednesday, is the 12th.
    TapCell(4, 2);
    std::vector<SYSTEMTIME> dates;
    _calendar.GetSelectedDates(&dates);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].wYear, 2018);
    EXPECT_EQ(dates[0].wMonth, 12);
    EXPECT_EQ(dates[0].wDay, 12);
    EXPECT_EQ(dates[0].wHour, 0);
    // Five taps, five messages: the tap on the empty cell is reported too, though it leaves the
    // selection alone.
    EXPECT_EQ(LogOf(WM_CALENDAR_TOUCHED).size(), 5u);
    // Showing the calendar with the second argument true drops the selection.
    _calendar.Show(false, true);
    EXPECT_TRUE(SelectedDays().empty());
}

TEST_F(CalendarTest, SteppingMonthsKeepsTheWeekdayOfTheFirst) {
    _calendar.ShowMonth(2019, 1);
    _calendar.PreviousMonth();
    EXPECT_EQ(_calendar.ShownMonth().wYear, 2018);
    EXPECT_EQ(_calendar.ShownMonth().wMonth, 12);
    EXPECT_EQ(_calendar.ShownMonth().wDayOfWeek, 6);
    _calendar.ShowMonth(2099, 12);
    // Thirty steps are two and a half years, from December 2099 to June 2102. A 29th of February
    // in 2100 would move the weekday by one from there on.
    for (int i = 0; i < 30; ++i) _calendar.NextMonth();  // across 2100, no leap year
    EXPECT_EQ(_calendar.ShownMonth().wYear, 2102);
    EXPECT_EQ(_calendar.ShownMonth().wMonth, 6);
    EXPECT_EQ(_calendar.ShownMonth().wDayOfWeek, 4);  // 1 June 2102 is a Thursday
    // The way back must undo the same steps and end on the weekday of the starting month.
    for (int i = 0; i < 30; ++i) _calendar.PreviousMonth();
    EXPECT_EQ(_calendar.ShownMonth().wDayOfWeek, 2);  // 1 December 2099, a Tuesday
}

TEST_F(CalendarTest, AHeldArrowStepsAtOnceAtOneTwoThreeSecondsThenFiveASecond) {
    _calendar.ShowMonth(2018, 1);
    const POINT next = Centre(g_layoutMetrics->menu.calendar.nextArrow);
    TouchDown(next.x, next.y);
    // Months since January 2018, counted across years, so a change of year does not break the
    // comparison.
    auto month = [&] { return (_calendar.ShownMonth().wYear - 2018) * 12 + _calendar.ShownMonth().wMonth - 1; };
    EXPECT_EQ(month(), 1);
    // The press has made one step. Further ones come at 1, 2 and 3 seconds, then every 200
    // milliseconds, so the last second adds five, from 6 to 11. The waits of 999 and 199 check
    // that no step comes early.
    const struct {
        DWORD afterMs;
        int month;
    } steps[] = {{999, 1}, {1, 2}, {1000, 3}, {1000, 4}, {199, 4}, {1, 5}, {200, 6}, {1000, 11}};
    for (const auto& step : steps) {
        Advance(step.afterMs, 1);
        EXPECT_EQ(month(), step.month);
    }
    // Leaving the arrow (more than 5 pixels) stops it; so does the release.
    TouchMove(next.x, next.y + 40);
    Advance(1000);
    EXPECT_EQ(month(), 11);
    TouchUp(next.x, next.y + 40);
    const POINT previous = Centre(g_layoutMetrics->menu.calendar.previousArrow);
    TouchDown(previous.x, previous.y);
    EXPECT_EQ(month(), 10);
    TouchUp(previous.x, previous.y);
    // Longer than the first second of a held arrow, so a repeat that outlived the release would
    // show as another month.
    Advance(2000);
    EXPECT_EQ(month(), 10);
    EXPECT_FALSE(_calendar.IsRepeating(false));
}

TEST_F(CalendarTest, MarksTheUsersWorkoutDays) {
    std::string log, error;
    // The databases must exist before SaveWorkout writes to them.
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    // Saving removes workouts older than a year.
    const SYSTEMTIME today = Date(2019, 1, 15, 12);
    ASSERT_TRUE(SetLocalTime(&today));
    for (const SYSTEMTIME& start : {Date(2018, 12, 3, 9), Date(2018, 12, 30, 9), Date(2018, 11, 30, 9)}) {
        CWorkout workout = usertest::MakeWorkout(0, 1);
        workout._totals._start = start;
        workout._intervals[0]._start = start;
        ASSERT_TRUE(workout.SaveWorkout(1));
    }
    std::vector<CUser> users(5);
    // The same number as in SaveWorkout above: the marks are looked up by the user's _id, not by
    // the place in the list.
    users[1]._id = 1;
    _calendar._user = &users[1];
    _calendar.ShowMonth(2018, 12);
    EXPECT_TRUE(_calendar.CellMarked(2, 1));   // the 3rd
    EXPECT_TRUE(_calendar.CellMarked(1, 4));   // 23 shares with the 30th
    EXPECT_FALSE(_calendar.CellMarked(2, 4));  // 24 and 31
    // The calendar points to this record but does not notice the change by itself; Rebuild reads
    // the marks again, and user 2 has no workouts.
    users[1]._id = 2;
    _calendar.Rebuild();
    EXPECT_FALSE(_calendar.CellMarked(2, 1));
}

}  // namespace
