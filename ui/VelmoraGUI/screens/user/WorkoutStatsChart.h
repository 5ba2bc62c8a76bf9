// CWorkoutStatsChart: the user page's view of one stored workout: its
// totals, one bar per interval (at most eight shown, scrolled to follow the
// selection) and the figures of the selected interval. A touch on a bar
// selects it; the two arrows step the selection one interval, and a held
// arrow steps again after a second and from its third step every 250 ms,
// until an end, the release or the touch leaving the arrow. The info button
// posts WM_CHART_HELP to the page. The page keeps the workout (with its
// intervals loaded) alive while the chart shows it and writes the program
// name into _programName. GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <vector>

class CImage;
class CWorkout;

constexpr int kChartIntervalValues = 9;
constexpr int kChartTotals = 6;
constexpr UINT_PTR TIMER_CHART_BACK = 214;
constexpr UINT_PTR TIMER_CHART_FORWARD = 215;

class CWorkoutStatsChart : public CTimerWnd {
public:
    CWorkoutStatsChart();
    ~CWorkoutStatsChart() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    virtual void ShowWorkout(CWorkout* workout);
    void LayoutBars();
    void ShowInterval();
    void SelectAt(POINT point);
    // One interval on, the scroll following; false at the end.
    bool SelectNext();
    bool SelectPrevious();
    // Bar height of interval i for the workout's program, 0 to H.
    int BarHeight(int interval) const;

    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    int VisibleBars() const { return _visibleBars; }
    int ScrollOffset() const { return _scroll; }
    int Selection() const { return _selection; }
    bool CanGoBack() const { return _canGoBack; }
    bool CanGoForward() const { return _canGoForward; }
    const RECT& BarRect(int i) const { return _barRects[(size_t)i]; }
    const CTextElement& IntervalValue(int k) const { return _intervalValues[(size_t)k]; }
    const CTextElement& Total(int k) const { return _totals[(size_t)k]; }
    const CTextElement& SegmentLabel() const { return _segmentLabel; }
    int TotalCount() const;
    bool IsRepeating(bool forward) const { return _repeat[forward ? 1 : 0].stage != 0; }

    CTextElement _programName;

    DECLARE_MESSAGE_MAP()

private:
    struct Repeat {
        int stage = 0;
        int count = 0;
    };

    int IntervalCount() const;
    void FillTotals();
    void UpdateArrows();
    void Arm(bool forward);
    void Stop(bool forward);
    bool Step(bool forward);
    void PressArrows(POINT point);
    void DrawBars(HDC dc);
    void Redraw();
    // The program name over the date and the columns of figures, their
    // places one line apart, as far apart in Chinese and Japanese as in the
    // other languages (CellFittedStyle).
    void DressStackedTexts();

    CWorkout* _workout;
    CImage* _selectedBar;
    CImage* _bar;
    CImage* _forwardArrow;
    CImage* _backArrow;
    CTextElement _barNumber;
    CTextElement _segmentLabel;
    CImageButton _info;
    CTextElement _intervalDate;
    std::array<CTextElement, kChartIntervalValues> _intervalValues;
    std::array<CTextElement, kChartTotals> _totals;
    CTextElement _title;
    CTextStyle _nameInStep, _stackedName, _stackedFigures;
    std::vector<RECT> _barRects;
    int _visibleBars;
    int _scroll;
    int _selection;
    bool _hasData;
    bool _canGoBack;
    bool _canGoForward;
    std::array<Repeat, 2> _repeat;  // back, forward
};
