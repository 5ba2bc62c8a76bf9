// CBarChart.
#include "BarChart.h"

#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "records/Numbers.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

// Draws samples of a workout as lit grid columns with a line over them. Create fixes the grid
// size, its centred rectangle and the label places, and has to run before the first sample, which
// writes into the column heights sized there. SetColumnValue turns each sample into a line point,
// already in pixel rows, and a column height; DrawContent paints from these. Because values are
// scaled on arrival, SetRanges has to come before the samples it is meant for.
constexpr int kUnlitCell = 695, kLitCell = 696, kCurrentCell = 697;
constexpr COLORREF kLineColour = 0x28F0F0;
constexpr int kLineWidth = 3;
constexpr int kWattsString = 13, kRpmString = 275;
constexpr int kStartTimeRange = 1200, kStartBarMaximum = 220, kStartGap = 2, kStartColumns = 32, kStartRows = 14;
constexpr double kStartLineMaximum = 400.0;
// Labels sit this far from the grid; the captions this far below it and in
// from the window's edges.
constexpr int kLabelGap = 2, kCaptionDrop = 10, kCaptionInset = 5;

// Indexes _labels, and the table in PlaceLabels follows the same order, so a change here needs the
// same change there and in kBarChartLabels.
enum Label { kLeftZero, kLeftTop, kLeftMiddle, kLeftCaption, kRightZero, kRightTop, kRightMiddle, kRightCaption };

// Number labels are written as a narrow stream writes them in the classic
// locale: 400.0 as "400", 0.5 as "0.5".
template <class T>
std::wstring NumberText(T value) {
    std::ostringstream out;
    // A new stream takes the global locale, which could group digits and write 1200 as 1,200.
    out.imbue(std::locale::classic());
    out << value;
    const std::string narrow = out.str();
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace

CBarChart::CBarChart()
    : _timeRange(kStartTimeRange), _barMaximum(kStartBarMaximum), _lineMaximum(kStartLineMaximum), _gap(kStartGap),
      _columns(kStartColumns), _rows(kStartRows), _currentColumn(-1), _plotRect{}, _cells{} {
    SetPaintUnder(PaintUnder::kParent);
}

CBarChart::~CBarChart() = default;

BOOL CBarChart::Create(CWnd* parent, int left, int top, int right, int bottom, HMODULE module, int rows,
                       int columns) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    // At least one column and one row keeps the height list non-empty and the clamped indexes in
    // SetColumnValue valid.
    _columns = std::max(columns, 1);
    _rows = std::max(rows, 1);
    _columnHeights.assign((size_t)_columns, 0);
    _line.SetStyle(kLineColour, kLineWidth);
    _cells = {GetImage(module, kUnlitCell), GetImage(module, kLitCell), GetImage(module, kCurrentCell)};
    const int w = _cells[0]->GetWidth(), h = _cells[0]->GetHeight();
    const int gridWidth = _columns * w + (_columns - 1) * _gap;
    const int gridHeight = _rows * h + (_rows - 1) * _gap;
    const int width = right - left, height = bottom - top;
    // Half the spare room goes to each side: a window 101 wide with a grid of 90 gives 5 and 95,
    // still 90 apart despite the integer division.
    _plotRect = RECT{(width - gridWidth) / 2, (height - gridHeight) / 2, (width + gridWidth) / 2,
                     (height + gridHeight) / 2};
    _line.SetOffset(_plotRect.left, 0.0);
    ScaleLine();
    PlaceLabels();
    _labels[kLeftTop].SetText(NumberText(_lineMaximum));
    _labels[kLeftMiddle].SetText(NumberText(_lineMaximum / 2));
    _labels[kRightTop].SetText(NumberText(_barMaximum));
    _labels[kRightMiddle].SetText(NumberText(_barMaximum / 2));
    return created;
}

void CBarChart::PlaceLabels() {
    using namespace workoutstyles;
    const RECT& p = _plotRect;
    const int height = GetHeight(), width = GetWidth();
    struct Place {
        int style;
        POINT anchor;
        Anchor anchorAlignment;
        TextAlignment textAlignment;
    };
    // Numbers left of the grid are anchored by their right edge and those right of it by their
    // left edge, so longer text grows away from the grid.
    const Place places[kBarChartLabels] = {
        {kChartLineNumber, {p.left - kLabelGap, p.bottom}, kAnchorRightBottom, kTextRightBottom},
        {kChartLineNumber, {p.left - kLabelGap, p.top}, kAnchorRightTop, kTextRightTop},
        {kChartLineNumber, {p.left - kLabelGap, height / 2}, kAnchorRightMiddle, kTextRightMiddle},
        {kChartLineCaption, {kCaptionInset, p.bottom + kCaptionDrop}, kAnchorLeftTop, kTextLeftTop},
        {kChartBarNumber, {p.right + kLabelGap, p.bottom}, kAnchorLeftBottom, kTextLeftBottom},
        {kChartBarNumber, {p.right + kLabelGap, p.top}, kAnchorLeftTop, kTextLeftTop},
        {kChartBarNumber, {p.right + kLabelGap, height / 2}, kAnchorLeftMiddle, kTextLeftMiddle},
        {kChartBarCaption, {width - kCaptionInset, p.bottom + kCaptionDrop}, kAnchorRightTop, kTextRightTop},
    };
    for (int i = 0; i < kBarChartLabels; ++i) {
        CTextElement& label = _labels[(size_t)i];
        label.SetTextStyle(TextStyle(places[i].style));
        label.SetPosition(places[i].anchor.x, places[i].anchor.y, places[i].anchorAlignment, places[i].textAlignment);
    }
    _labels[kLeftZero].SetText(L"0");
    _labels[kRightZero].SetText(L"0");
    _labels[kLeftCaption].SetStringId(kWattsString);
    _labels[kRightCaption].SetStringId(kRpmString);
}

void CBarChart::ScaleLine() {
    // A time range of 0 or less would divide by zero: the line then stays at
    // the plot's left edge.
    const double width = _plotRect.right - _plotRect.left;
    // The vertical scale stays 1 because SetColumnValue hands over y as a pixel row.
    _line.SetScale(_timeRange > 0 ? width / _timeRange : 0.0, 1.0);
}

void CBarChart::SetRanges(int timeRange, double lineMaximum, int barMaximum) {
    _timeRange = timeRange;
    _lineMaximum = lineMaximum;
    _barMaximum = barMaximum;
    ScaleLine();
    _labels[kLeftTop].SetText(std::to_wstring(WholeNumber(lineMaximum)));
    _labels[kLeftMiddle].SetText(std::to_wstring(WholeNumber(lineMaximum * 0.5)));
    _labels[kRightTop].SetText(std::to_wstring(barMaximum));
    _labels[kRightMiddle].SetText(std::to_wstring(barMaximum / 2));
}

void CBarChart::Clear() {
    _line.Clear();
    _currentColumn = -1;
}

void CBarChart::SetColumnValue(int x, double lineValue, int barValue) {
    if (lineValue > _lineMaximum) lineValue = _lineMaximum;
    if (barValue > _barMaximum) barValue = _barMaximum;
    const double top = _plotRect.top, bottom = _plotRect.bottom;
    // A line maximum of 0 (or one that is not a number) puts the point on
    // the plot's bottom edge rather than at an infinite height.
    const double share = _lineMaximum > 0.0 ? lineValue / _lineMaximum : 0.0;
    // Rows grow downwards, hence the inverted share: 100 of 400 is 0.25, which lands three
    // quarters of the way from top to bottom.
    _line.AddPoint(x, top + (1.0 - share) * (bottom - top));
    // Columns per second; a time range of 0 or less keeps every sample in
    // the first column.
    const double perColumn = _timeRange > 0 ? (double)_timeRange / _columns : 0.0;
    // With 1200 seconds over 32 columns each stands for 37.5, so x = 75 falls in column 2; x =
    // 1200 gives 32 and is pulled back to 31, the last.
    int column = perColumn > 0.0 ? WholeNumber(x / perColumn) : 0;
    if (column >= _columns) column = _columns - 1;
    if (column < 0) column = 0;
    _currentColumn = column;
    // The height is the index of the top lit row, not a count: 110 of 220 over 14 rows gives 7,
    // and DrawColumn then fills rows 0 to 7. A full value gives 14 and is held at 13, while 0
    // still lights the bottom cell.
    int height = _barMaximum > 0 ? WholeNumber((double)_rows * barValue / _barMaximum) : 0;
    if (height >= _rows) height = _rows - 1;
    if (height < 0) height = 0;
    _columnHeights[(size_t)column] = height;
    if (m_hWnd) Invalidate(TRUE);
}

int CBarChart::GetColumnHeight(int column) const {
    return column >= 0 && column < (int)_columnHeights.size() ? _columnHeights[(size_t)column] : -1;
}

POINT CBarChart::GetCellPosition(int column, int row) const {
    const int w = _cells[0] ? _cells[0]->GetWidth() : 0, h = _cells[0] ? _cells[0]->GetHeight() : 0;
    // The final h moves from the cell's bottom edge to its top. With 14 rows and a gap of 2, row
    // 13 comes to bottom - 14h - 26, exactly the plot's top.
    return POINT{_plotRect.left + (_gap + w) * column, _plotRect.bottom - (_gap + h) * row - h};
}

void CBarChart::DrawColumn(HDC dc, int column, int topRow, int state) {
    CImage* cell = _cells[(size_t)state];
    if (!cell) return;
    for (int row = 0; row <= topRow && row < _rows; ++row) {
        const POINT at = GetCellPosition(column, row);
        cell->Draw(dc, at.x, at.y, true);
    }
}

void CBarChart::DrawContent(HDC back) {
    // The whole grid is painted unlit first, so columns right of the current one look empty even
    // when they hold heights from before a Clear.
    for (int column = 0; column < _columns; ++column) DrawColumn(back, column, _rows - 1, 0);
    if (_currentColumn >= 0) {
        for (int column = 0; column < _currentColumn; ++column)
            DrawColumn(back, column, _columnHeights[(size_t)column], 1);
        DrawColumn(back, _currentColumn, _columnHeights[(size_t)_currentColumn], 2);
    }
    _line.Draw(back);
    RECT drawn;
    for (CTextElement& label : _labels) label.Draw(&drawn, back, 0, 0);
}
