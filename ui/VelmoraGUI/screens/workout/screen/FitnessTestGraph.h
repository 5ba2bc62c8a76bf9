// CFitnessTestGraph: the workout page's graph of the fitness test: two lines
// over the test's time, the first (red) drawn over the second (yellow), each
// value capped at the graph's top. The page sets the duration and the cap at
// the workout's start and adds one sample a refresh. GUI thread; paints
// through the shared back buffer.
#pragma once

#include "foundation/controls/values/DataSeries.h"
#include "foundation/controls/windows/BaseWnd.h"

class CFitnessTestGraph : public CTimerWnd {
public:
    CFitnessTestGraph();
    ~CFitnessTestGraph() override;

    using CBaseWnd::Create;
    // The window over background image kBackground; the plot is its width, 2 pixels
    // in from its top and bottom.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Pixels per second of both lines: the plot's width over `seconds`.
    void SetDuration(int seconds);
    // The value drawn at the plot's top.
    void SetCap(int cap);
    void Clear();
    // (x, first) to the first line and, unless second is -1, (x, second) to
    // the second.
    void AddSample(int x, int first, int second);

    void DrawContent(HDC dc) override;

    // The pixel row of v: capped at the top, and at the bottom for a value
    // below 0; the bottom edge when the cap is 0 or less.
    double ValueToY(double v) const;
    const RECT& GetPlotRect() const { return _plotRect; }
    const CDataSeries& GetFirst() const { return _first; }
    const CDataSeries& GetSecond() const { return _second; }

private:
    int _duration;
    int _cap;
    RECT _plotRect;
    CDataSeries _first;
    CDataSeries _second;
};
