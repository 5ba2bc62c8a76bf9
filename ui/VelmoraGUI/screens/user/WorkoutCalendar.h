// CWorkoutCalendar: the month calendar of the user page's workout history.
// A month title between two arrows (a held arrow steps at once, at 1, 2 and
// 3 s, then every 200 ms), a head row (the week column, Sunday to Saturday)
// and five week rows; a day with a stored workout of the user carries a
// marker. A month that needs a sixth week puts its last days into the fifth
// week's cells as second days (split cells). The user selects a day, or a
// whole week by its label in column 0; every release posts
// WM_CALENDAR_TOUCHED to the parent, which reads GetSelectedDates.
//
// The owner sets _user (a record of the console's user list, whose id is
// read under the users' lock) and calls Show. Grid element k is column
// k / 5, row k % 5. GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <array>
#include <vector>

class CImage;
class CUser;

constexpr int kCalendarColumns = 8;  // the week column, then Sunday to Saturday
constexpr int kCalendarRows = 5;
constexpr int kCalendarCells = kCalendarColumns * kCalendarRows;
constexpr UINT_PTR TIMER_CALENDAR_PREVIOUS = 212;
constexpr UINT_PTR TIMER_CALENDAR_NEXT = 213;

class CWorkoutCalendar : public CTimerWnd {
public:
    CWorkoutCalendar();
    ~CWorkoutCalendar() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    virtual void Show(bool resetMonth, bool clearSelection);
    void Show() override { Show(false, false); }
    // Reads the month's workout days for the user and lays the grid out.
    void Rebuild();
    void PreviousMonth();
    void NextMonth();
    // Shows the month of `year`, `month` (the weekday of its 1st computed),
    // rebuilt, without a selection.
    void ShowMonth(int year, int month);
    void GetSelectedDates(std::vector<SYSTEMTIME>* dates) const;

    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);

    const SYSTEMTIME& ShownMonth() const { return _month; }
    // Day of cell (column, row): 0 empty, d, or second day x 256 + first.
    int CellDay(int column, int row) const { return _days[(size_t)(column * kCalendarRows + row)]; }
    bool CellMarked(int column, int row) const { return _marks[(size_t)(column * kCalendarRows + row)]; }
    const CTextElement& Cell(int column, int row) const { return _grid[(size_t)(column * kCalendarRows + row)]; }
    const CTextElement& Title() const { return _title; }
    bool SplitLine(int i) const { return _splitLines[(size_t)i]; }
    int SelectedColumn() const { return _selectedColumn; }
    bool IsRepeating(bool next) const { return _repeat[next ? 1 : 0].stage != 0; }

    CUser* _user;

    DECLARE_MESSAGE_MAP()

private:
    struct Repeat {
        int stage = 0;
        int count = 0;
    };

    void LayoutGrid();
    void PlaceSplitCells(int daysInMonth);
    void ResetSplitCells();
    POINT DayAnchor(int column, int row) const;
    POINT SelectionOrigin(int column, int row) const;
    bool HitCell(POINT point, int* column, int* row) const;
    void SelectAt(POINT point);
    void StartRepeat(bool next);
    void StopRepeat(bool next);
    void StepMonth(bool next);
    int UserId() const;
    void Redraw();

    CImage* _background;
    CImage* _selection;
    CTextElement _title;
    std::array<CTextElement, kCalendarColumns> _headers;
    std::array<CTextElement, kCalendarCells> _grid;
    CTextElement _marker;
    CImage* _nextArrow;
    CImage* _nextArrowPressed;
    CImage* _previousArrow;
    CImage* _previousArrowPressed;
    std::array<int, kCalendarCells> _days;
    std::array<bool, kCalendarCells> _marks;
    std::array<bool, 32> _workoutDays;
    SYSTEMTIME _month;
    std::array<bool, 2> _splitLines;
    std::array<int, 2> _splitColumns;  // the shared cell of each line, in row 4
    int _selectedRow;
    int _selectedColumn;
    std::array<Repeat, 2> _repeat;  // previous, next
    std::array<bool, 2> _pressed;
};
