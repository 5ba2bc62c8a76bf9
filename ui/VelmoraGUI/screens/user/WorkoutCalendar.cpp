// CWorkoutCalendar.
#include "WorkoutCalendar.h"

#include "UserMessages.h"
#include "UserStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/User.h"
#include "records/UserWorkouts.h"

#include "core/Calendar.h"
#include "core/Time.h"
#include "gui/CPaintDC.h"

#include <string>

namespace {

constexpr int kBackground = 166, kSelectionImage = 167;
constexpr int kNextArrow = 636, kNextArrowPressed = 637;
// The previous-month arrow takes the back arrow's pressed picture as its normal one.
constexpr int kPreviousArrow = 635, kPreviousArrowPressed = 634;
constexpr int kWeekColumnString = 174, kSundayString = 35, kJanuaryString = 42;
constexpr COLORREF kLineOneColour = RGB(133, 164, 185);
constexpr COLORREF kLineTwoColour = RGB(255, 255, 255);
constexpr int kLineLength = 19, kLineDrop = 10;
// A held arrow steps at once, at 1, 2 and 3 s, then every 200 ms.
constexpr UINT kRepeatFirstMs = 1000, kRepeatFastMs = 200;
// Counts timer ticks, not the step made on the press: the third tick comes at 3 s, and from then
// on the shorter period runs.
constexpr int kRepeatTicksBeforeFast = 3;
constexpr int kLastRow = kCalendarRows - 1;

const CalendarMetrics& Metrics() { return g_layoutMetrics->menu.calendar; }

// Column by column: column 0 takes elements 0 to 4, Sunday 5 to 9, Saturday 35 to 39. The header's
// accessors repeat this formula, so both must change together.
int Index(int column, int row) { return column * kCalendarRows + row; }

// 0 Sunday to 6 Saturday (Gregorian).
int WeekdayOf(int year, int month, int day) {
    // One offset per month. January and February count with the year before, so that a leap day
    // falls at the end of the counted year. 1 February 2024: 2023 + 505 - 20 + 5 + 3 + 1 = 2517,
    // and 2517 % 7 = 4, a Thursday.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWorkoutCalendar, CTimerWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CWorkoutCalendar::CWorkoutCalendar()
    : _user(nullptr),
      _background(GetImage(g_imageModule, kBackground)),
      _selection(GetImage(g_imageModule, kSelectionImage)),
      _nextArrow(GetImage(g_imageModule, kNextArrow)),
      _nextArrowPressed(GetImage(g_imageModule, kNextArrowPressed)),
      _previousArrow(GetImage(g_imageModule, kPreviousArrow)),
      _previousArrowPressed(GetImage(g_imageModule, kPreviousArrowPressed)),
      _days{},
      _marks{},
      _workoutDays{},
      _month{},
      _splitLines{},
      _splitColumns{},
      _selectedRow(-1),
      _selectedColumn(-1),
      _pressed{} {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SYSTEMTIME now;
    GetLocalTime(&now);
    _month.wYear = now.wYear;
    _month.wMonth = now.wMonth;
    _month.wDay = 1;
    // The weekday of the 1st fixes where the grid starts, and the month steps derive the next one
    // from it, so it must match the month from the start. No workouts are read yet; Rebuild does
    // that.
    _month.wDayOfWeek = (WORD)WeekdayOf(now.wYear, now.wMonth, 1);
}

CWorkoutCalendar::~CWorkoutCalendar() {
    if (!m_hWnd) return;
    KillTimer(TIMER_CALENDAR_PREVIOUS);
    KillTimer(TIMER_CALENDAR_NEXT);
}

BOOL CWorkoutCalendar::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(_background);
    const CalendarMetrics& m = Metrics();
    _title.SetTextStyle(TextStyle(userstyles::kMonthTitle));
    _title.SetPosition(m.title.x, m.title.y, kAnchorCentreMiddle, kTextCentreMiddle);
    for (int c = 0; c < kCalendarColumns; ++c) {
        CTextElement& head = _headers[(size_t)c];
        // Column 0 takes the week heading, columns 1 to 7 take strings 35 to 41, which therefore
        // must run from Sunday to Saturday without a gap.
        head.SetStringId(c == 0 ? kWeekColumnString : kSundayString + c - 1, TextStyle(userstyles::kHeading),
                         0xFFFFFFFF);
        head.SetPosition(m.columnHeads[(size_t)c].x, m.columnHeads[(size_t)c].y, kAnchorCentreMiddle,
                         kTextCentreMiddle);
        AddReloadable(&head);
    }
    for (int r = 0; r < kCalendarRows; ++r) {
        CTextElement& label = _grid[(size_t)Index(0, r)];
        // The labels 1 to 5 count the rows of the shown month, not the weeks of the year. The text
        // is set once here; LayoutGrid changes just its style.
        label.SetText(std::to_wstring(r + 1), TextStyle(userstyles::kDay), 0xFFFFFFFF);
        label.SetPosition(m.weekLabel.x, m.weekLabel.y + m.cellStep.cy * r, kAnchorCentreMiddle, kTextCentreMiddle);
        for (int c = 1; c < kCalendarColumns; ++c) {
            CTextElement& cell = _grid[(size_t)Index(c, r)];
            cell.SetTextStyle(TextStyle(userstyles::kDay));
            const POINT at = DayAnchor(c, r);
            cell.SetPosition(at.x, at.y, kAnchorRightMiddle, kTextRightMiddle);
        }
    }
    _marker.SetText(L"*", TextStyle(userstyles::kDay), 0xFFFFFFFF);
    return created;
}

POINT CWorkoutCalendar::DayAnchor(int column, int row) const {
    // The day columns start at 1, so the metrics' origin lies one cell step left of Sunday.
    const CalendarMetrics& m = Metrics();
    return POINT{m.dayNumber.x + m.cellStep.cx * column, m.dayNumber.y + m.cellStep.cy * row};
}

POINT CWorkoutCalendar::SelectionOrigin(int column, int row) const {
    const CalendarMetrics& m = Metrics();
    return POINT{m.selection.x + m.cellStep.cx * column, m.selection.y + m.cellStep.cy * row};
}

// Neither flag set keeps the month, the selection and the markers last read; after a change of
// _user the owner needs resetMonth or a Rebuild to get that user's days. clearSelection alone lays
// the grid out again from the days already read.
void CWorkoutCalendar::Show(bool resetMonth, bool clearSelection) {
    CBaseWnd::Show();
    StopRepeat(false);
    StopRepeat(true);
    if (clearSelection) {
        _selectedRow = _selectedColumn = -1;
        LayoutGrid();
    }
    if (resetMonth) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        ShowMonth(now.wYear, now.wMonth);
    }
    Redraw();
}

void CWorkoutCalendar::ShowMonth(int year, int month) {
    _month.wYear = (WORD)year;
    _month.wMonth = (WORD)month;
    _month.wDay = 1;
    _month.wDayOfWeek = (WORD)WeekdayOf(year, month, 1);
    // The selection is a cell, not a date, so it is dropped here. The arrows' month steps keep it,
    // and it then stands for whatever day falls into that cell, or for none if the cell is empty.
    _selectedRow = _selectedColumn = -1;
    Rebuild();
}

// Takes the id under the lock and gives back a plain number, so that Rebuild doesn't touch the
// record itself; -1 stands for no user.
int CWorkoutCalendar::UserId() const {
    CUsersLock lock;
    return _user ? _user->_id : -1;
}

void CWorkoutCalendar::Rebuild() {
    // Indexed by day of the month, 1 to 31, with element 0 unused. Clearing first leaves a page
    // without markers when there is no user. The query gets the bare pointer without a length, so
    // the array must keep its 32 elements.
    _workoutDays.fill(false);
    const int userId = UserId();
    if (userId >= 0) CUserWorkouts::GetUserWorkoutDaysForMonth(userId, _month, _workoutDays.data());
    LayoutGrid();
}

void CWorkoutCalendar::LayoutGrid() {
    // Month 1 takes string 42 and month 12 string 53.
    _title.SetText(LoadUIString(kJanuaryString + _month.wMonth - 1) + L" " + std::to_wstring(_month.wYear));
    CTextStyle* day = TextStyle(userstyles::kDay);
    CTextStyle* selected = TextStyle(userstyles::kSelectedDay);
    for (int r = 0; r < kCalendarRows; ++r) {
        _grid[(size_t)Index(0, r)].SetTextStyle(_selectedColumn == 0 && _selectedRow == r ? selected : day);
        // A month fills just some of the cells, so the days, marks and second days of the month
        // shown before are wiped first.
        for (int c = 1; c < kCalendarColumns; ++c) {
            const size_t k = (size_t)Index(c, r);
            _grid[k].SetText(std::wstring());
            _days[k] = 0;
            _marks[k] = false;
        }
    }
    // Takes back the cells lent to second days; this must come before PlaceSplitCells, which may
    // lend them again.
    ResetSplitCells();
    const int daysInMonth = PlatformTime_DaysInMonth(_month.wMonth, _month.wYear);
    // Weekday 0 is column 1. A month of 31 days that starts on a Saturday puts day 1 into column 7
    // of row 0 and days 2 to 29 into rows 1 to 4; the loop then ends at the row limit and leaves
    // 30 and 31 to PlaceSplitCells.
    int column = _month.wDayOfWeek + 1, row = 0;
    for (int d = 1; d <= daysInMonth && row < kCalendarRows; ++d) {
        const size_t k = (size_t)Index(column, row);
        const bool isSelected = column == _selectedColumn && row == _selectedRow;
        _grid[k].SetText(std::to_wstring(d), isSelected ? selected : day, 0xFFFFFFFF);
        _days[k] = d;
        _marks[k] = _workoutDays[(size_t)d];
        if (++column >= kCalendarColumns) {
            column = 1;
            ++row;
        }
    }
    PlaceSplitCells(daysInMonth);
}

void CWorkoutCalendar::ResetSplitCells() {
    // Sunday and Monday suffice: a sixth week holds at most two days, the 30th and 31st.
    for (int column = 1; column <= 2; ++column) {
        const POINT at = DayAnchor(column, 0);
        _grid[(size_t)Index(column, 0)].SetPosition(at.x, at.y, kAnchorRightMiddle, kTextRightMiddle);
    }
    _splitLines = {false, false};
    _splitColumns = {0, 0};
}

void CWorkoutCalendar::PlaceSplitCells(int daysInMonth) {
    // Days after the fifth week share the cell of the day a week before;
    // the empty cell of the first week in that column draws them below it.
    const int lastPlaced = kCalendarRows * 7 - _month.wDayOfWeek;
    // With a Saturday start, lastPlaced is 35 - 6 = 29. Day 30 gets column (6 + 29) % 7 + 1 = 1
    // and day 31 column 2. Such months begin on a Friday or Saturday, so the first row's cells in
    // these columns are free to lend. In other months the loop doesn't run.
    for (int d = lastPlaced + 1; d <= daysInMonth; ++d) {
        const int column = (_month.wDayOfWeek + d - 1) % 7 + 1;
        // Keeps the index into the two-element split arrays in range.
        if (column > 2) continue;
        const size_t shared = (size_t)Index(column, kLastRow);
        // The second day sits above the low byte: 30 over 23 is 30 * 256 + 23 = 7703.
        // GetSelectedDates takes it apart again.
        _days[shared] = d * 256 + (d - 7);
        // The two days share one marker, which shows if either has a workout.
        _marks[shared] = _marks[shared] || _workoutDays[(size_t)d];
        // The lent element is styled by the shared cell in the last row, where it is drawn, not by
        // its own place in row 0.
        const bool isSelected = column == _selectedColumn && kLastRow == _selectedRow;
        CTextElement& lower = _grid[(size_t)Index(column, 0)];
        lower.SetText(std::to_wstring(d), TextStyle(isSelected ? userstyles::kSelectedDay : userstyles::kDay),
                      0xFFFFFFFF);
        const POINT at = DayAnchor(column, kLastRow);
        lower.SetPosition(at.x, at.y + Metrics().splitOffset, kAnchorRightMiddle, kTextRightMiddle);
        _splitLines[(size_t)(column - 1)] = true;
        _splitColumns[(size_t)(column - 1)] = column;
    }
}

// ---- months ----

void CWorkoutCalendar::PreviousMonth() {
    const int oldWeekday = _month.wDayOfWeek;
    if (_month.wMonth == 1) {
        _month.wMonth = 12;
        --_month.wYear;
    } else {
        --_month.wMonth;
    }
    // The length must be that of the month stepped to, hence after the change of _month. From
    // March 2024, which starts on a Friday (5), to February with 29 days: (29 - 5) % 7 = 3, and 7
    // - 3 = 4, a Thursday. The outer % 7 turns a 7 into Sunday's 0.
    const int days = PlatformTime_DaysInMonth(_month.wMonth, _month.wYear);
    _month.wDayOfWeek = (WORD)((7 - (days - oldWeekday) % 7) % 7);
    Rebuild();
    Redraw();
}

void CWorkoutCalendar::NextMonth() {
    // Uses the length of the month being left, so it must run before the month changes: February
    // 2024 starts on 4, and (4 + 29) % 7 = 5, a Friday.
    _month.wDayOfWeek = (WORD)((_month.wDayOfWeek + PlatformTime_DaysInMonth(_month.wMonth, _month.wYear)) % 7);
    if (_month.wMonth == 12) {
        _month.wMonth = 1;
        ++_month.wYear;
    } else {
        ++_month.wMonth;
    }
    Rebuild();
    Redraw();
}

void CWorkoutCalendar::StepMonth(bool next) {
    if (next) NextMonth();
    else PreviousMonth();
}

// Gives no dates without a selection or for a week row without days. Just year, month and day are
// filled in; wDayOfWeek stays 0 whatever the date.
void CWorkoutCalendar::GetSelectedDates(std::vector<SYSTEMTIME>* dates) const {
    dates->clear();
    if (_selectedRow < 0 || _selectedColumn < 0) return;
    auto add = [&](int day) {
        SYSTEMTIME date{};
        date.wYear = _month.wYear;
        date.wMonth = _month.wMonth;
        date.wDay = (WORD)day;
        dates->push_back(date);
    };
    auto addCell = [&](int column) {
        const int value = _days[(size_t)Index(column, _selectedRow)];
        // 7703 yields 23, then 30; a plain day has nothing above the low byte, and an empty cell
        // adds no date.
        if (value & 0xFF) add(value & 0xFF);
        if (value >> 8) add(value >> 8);
    };
    if (_selectedColumn > 0) {
        addCell(_selectedColumn);
        return;
    }
    // Goes by column, so a week with split cells is not in date order: 23, 30, 24, 31, 25 and on
    // to 29. A caller that needs the order must sort.
    for (int column = 1; column < kCalendarColumns; ++column) addCell(column);
}

// ---- touch ----

bool CWorkoutCalendar::HitCell(POINT point, int* column, int* row) const {
    const SIZE touch = Metrics().cellTouch;
    for (int r = 0; r < kCalendarRows; ++r)
        for (int c = 0; c < kCalendarColumns; ++c) {
            const POINT at = SelectionOrigin(c, r);
            const RECT area{at.x, at.y, at.x + touch.cx, at.y + touch.cy};
            if (!PtInRect(&area, point)) continue;
            *column = c;
            *row = r;
            return true;
        }
    return false;
}

void CWorkoutCalendar::SelectAt(POINT point) {
    int column = -1, row = -1;
    if (!HitCell(point, &column, &row)) return;
    // An empty cell can't be selected. Column 0 is exempt because its _days stay 0. Cells of row 0
    // lent to second days also hold 0 there, so a touch on them does nothing.
    if (column > 0 && _days[(size_t)Index(column, row)] == 0) return;
    // A drag within one cell brings many moves; this spares a new layout for each. A second touch
    // on the selected cell doesn't clear it.
    if (column == _selectedColumn && row == _selectedRow) return;
    _selectedColumn = column;
    _selectedRow = row;
    LayoutGrid();
    Redraw();
}

void CWorkoutCalendar::StartRepeat(bool next) {
    // Stage 1 is the slow period, 2 the fast one, 0 no repeat. The count starts at 0 because
    // OnLButtonDown has already made the first step itself.
    _repeat[next ? 1 : 0] = Repeat{1, 0};
    _pressed[next ? 1 : 0] = true;
    SetTimer(next ? TIMER_CALENDAR_NEXT : TIMER_CALENDAR_PREVIOUS, kRepeatFirstMs, nullptr);
}

void CWorkoutCalendar::StopRepeat(bool next) {
    // Leaves _pressed alone, so an arrow the finger has slid off keeps its pressed picture until
    // the release.
    _repeat[next ? 1 : 0] = Repeat{};
    if (m_hWnd) KillTimer(next ? TIMER_CALENDAR_NEXT : TIMER_CALENDAR_PREVIOUS);
}

void CWorkoutCalendar::OnLButtonDown(UINT, CPoint point) {
    const CalendarMetrics& m = Metrics();
    for (bool next : {false, true}) {
        if (!PtInRect(next ? &m.nextArrow : &m.previousArrow, point)) continue;
        StepMonth(next);
        StartRepeat(next);
        Redraw();
        return;
    }
    SelectAt(point);
}

void CWorkoutCalendar::OnTimer(UINT_PTR id) {
    if (id != TIMER_CALENDAR_PREVIOUS && id != TIMER_CALENDAR_NEXT) return;
    const bool next = id == TIMER_CALENDAR_NEXT;
    Repeat& repeat = _repeat[next ? 1 : 0];
    // KillTimer doesn't remove a WM_TIMER already in the queue; without this test such a late tick
    // would step the month once more after the release.
    if (repeat.stage == 0) {
        KillTimer(id);
        return;
    }
    ++repeat.count;
    StepMonth(next);
    if (repeat.stage == 1 && repeat.count >= kRepeatTicksBeforeFast) {
        repeat.stage = 2;
        // Setting a timer with the same id replaces the slow one, so there is still one timer for
        // each arrow.
        SetTimer(id, kRepeatFastMs, nullptr);
    }
}

void CWorkoutCalendar::OnMouseMove(UINT flags, CPoint point) {
    CBaseWnd::OnMouseMove(flags, point);
    const CalendarMetrics& m = Metrics();
    bool repeating = false;
    for (bool next : {false, true}) {
        if (!IsRepeating(next)) continue;
        // A copy, since InflateRect changes its argument and the metrics are shared. The slack
        // lets a finger waver at the arrow's edge without ending the repeat; once ended, it takes
        // a new press to start again.
        RECT grown = next ? m.nextArrow : m.previousArrow;
        InflateRect(&grown, m.arrowSlack, m.arrowSlack);
        if (PtInRect(&grown, point)) repeating = true;
        else StopRepeat(next);
    }
    // While an arrow repeats, moves select nothing. The move that ends a repeat may already select
    // the cell it lands on.
    if (!repeating && !IsRepeating(false) && !IsRepeating(true)) SelectAt(point);
}

void CWorkoutCalendar::OnLButtonUp(UINT, CPoint point) {
    // Selects before the post, so the parent finds the final selection when it handles the
    // message. The post also follows a release that selected nothing new, such as one after a
    // month step.
    SelectAt(point);
    ::PostMessageW(::GetParent(m_hWnd), WM_CALENDAR_TOUCHED, 0, 0);
    StopRepeat(false);
    StopRepeat(true);
    _pressed = {false, false};
    Redraw();
}

// ---- drawing ----

void CWorkoutCalendar::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CWorkoutCalendar::DrawContent(HDC back) {
    const CalendarMetrics& m = Metrics();
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
    // Drawn before the numbers, which would otherwise be covered by the selection's picture.
    if (_selectedRow >= 0 && _selectedColumn >= 0) {
        const POINT at = SelectionOrigin(_selectedColumn, _selectedRow);
        _selection->Draw(back, at.x, at.y, true);
    }
    for (CTextElement& head : _headers) head.Draw(&drawn, back, 0, 0);
    for (CTextElement& cell : _grid) cell.Draw(&drawn, back, 0, 0);
    for (int c = 1; c < kCalendarColumns; ++c)
        for (int r = 0; r < kCalendarRows; ++r) {
            if (!_marks[(size_t)Index(c, r)]) continue;
            // One element serves all the markers: it is moved to each marked cell and drawn there,
            // so its position means nothing between paints.
            _marker.SetPosition(m.marker.x + m.cellStep.cx * c, m.marker.y + m.cellStep.cy * r, kAnchorCentreMiddle,
                                kTextCentreMiddle);
            _marker.Draw(&drawn, back, 0, 0);
        }
    for (int i = 0; i < 2; ++i) {
        if (!_splitLines[(size_t)i]) continue;
        const POINT at = DayAnchor(_splitColumns[(size_t)i], kLastRow);
        // A line one pixel high and 19 long that ends at the day number's right anchor, 10 below
        // its middle, to part the two days of a split cell.
        FillRectColor(back, RECT{at.x - kLineLength, at.y + kLineDrop, at.x, at.y + kLineDrop + 1},
                      i == 0 ? kLineOneColour : kLineTwoColour);
    }
    auto drawArrow = [&](const RECT& place, CImage* image) {
        image->DrawStretched(back, place.left, place.top, place.right, place.bottom, 0, 0, image->GetWidth(),
                             image->GetHeight(), true);
    };
    drawArrow(m.previousArrow, _pressed[0] ? _previousArrowPressed : _previousArrow);
    drawArrow(m.nextArrow, _pressed[1] ? _nextArrowPressed : _nextArrow);
}
