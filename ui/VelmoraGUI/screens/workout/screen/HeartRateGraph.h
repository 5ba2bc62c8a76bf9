// CHeartRateGraph: the workout page's plot of the heart rate over the
// workout time against the target heart rate, in the heart-rate programs.
// A red trace of the measured rate with a marker on its newest point, a
// yellow line at the target with a marker at its left end, and labels of the
// axis's minimum, reference and maximum and the unit at the plot's right.
//
// Rates and targets are clamped to the axis when a sample comes; a target
// set on its own is not, so its line may lie outside the plot until the next
// sample. The trace keeps seconds on x: a new time span rescales it all.
// GUI thread; paints through the shared back buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/values/DataSeries.h"
#include "foundation/controls/windows/BaseWnd.h"

class CImage;

class CHeartRateGraph : public CBaseWnd {
public:
    CHeartRateGraph();
    ~CHeartRateGraph() override;

    using CBaseWnd::Create;
    // The window, then the plot (kPlotImage's size, centred), markers and
    // labels from `module`.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom, HMODULE module);
    // Both lines empty, both markers hidden.
    void Clear();
    void SetTimeSpan(int seconds);
    void SetTarget(int value);
    void SetMinimum(int value);
    void SetReference(int value);
    void SetMaximum(int value);
    void AddSample(int seconds, int rate, int target);

    void DrawContent(HDC dc) override;

    // The pixel row of value v on the axis; the plot's bottom edge when the
    // axis has no height (maximum = minimum).
    double ValueToY(double v) const;
    const RECT& GetPlotRect() const { return _plotRect; }
    const CDataSeries& GetTrace() const { return _trace; }
    const CDataSeries& GetTargetLine() const { return _targetLine; }
    POINT GetTargetMarker() const { return _targetMarker; }
    POINT GetTraceMarker() const { return _traceMarker; }
    int GetTarget() const { return _target; }

private:
    void PlaceTargetLine();
    void PlaceReferenceLabel();
    void ScaleTrace();
    void Redraw();

    int _timeSpan;
    int _maximum;
    int _target;
    int _minimum;
    int _reference;
    RECT _plotRect;
    CDataSeries _trace;
    CDataSeries _targetLine;
    CImage* _plot;
    CImage* _targetMarkerImage;
    CImage* _traceMarkerImage;
    POINT _targetMarker;
    POINT _traceMarker;
    CTextElement _minimumLabel;
    CTextElement _maximumLabel;
    CTextElement _referenceLabel;
    CTextElement _unitLabel;
};
