// CBarChart: the workout page's chart of a constant-watts workout. A grid of
// image cells (rows x columns, centred in the window) whose columns light up
// from the bottom with the pedalling rate of each stretch of the workout,
// the watts as a line over the grid, watts labels on the left and RPM labels
// on the right. Time runs left to right over the time range.
//
// The page owns one chart, creates it once, clears it and sets its ranges
// when a constant-watts workout is shown, and hands it one sample a refresh.
// No input, no messages. GUI thread; paints through the shared back buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/values/DataSeries.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <array>
#include <vector>

class CImage;

constexpr int kBarChartLabels = 8;

class CBarChart : public CBaseWnd {
public:
    CBarChart();
    ~CBarChart() override;

    using CBaseWnd::Create;
    // The window, then the cells (images 695 to 697 of `module`), the line
    // and the labels.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom, HMODULE module, int rows, int columns);
    // Seconds the grid's width stands for, the line's top value and the
    // value that fills a column; the cells and the line's points stay.
    void SetRanges(int timeRange, double lineMaximum, int barMaximum);
    // Empties the line and forgets the current column; the column heights
    // stay (columns before a new current column show them).
    void Clear();
    // One sample: x seconds from the start, the line value and the bar value.
    void SetColumnValue(int x, double lineValue, int barValue);

    void DrawContent(HDC dc) override;

    // The top-left corner of cell (column, row), row 0 at the bottom.
    POINT GetCellPosition(int column, int row) const;
    // Cells 0 .. topRow of `column` in state 0 (unlit), 1 (lit) or 2 (current).
    void DrawColumn(HDC dc, int column, int topRow, int state);

    int GetCurrentColumn() const { return _currentColumn; }
    // -1 outside the columns.
    int GetColumnHeight(int column) const;
    const RECT& GetPlotRect() const { return _plotRect; }
    const CDataSeries& GetLine() const { return _line; }
    const CTextElement& GetLabel(int index) const { return _labels[(size_t)index]; }

private:
    void PlaceLabels();
    void ScaleLine();

    int _timeRange;
    int _barMaximum;
    double _lineMaximum;
    int _gap;
    int _columns;
    int _rows;
    int _currentColumn;
    std::vector<int> _columnHeights;
    RECT _plotRect;
    std::array<CImage*, 3> _cells;
    std::array<CTextElement, kBarChartLabels> _labels;
    CDataSeries _line;
};
