// CHeartRateGraph.
#include "HeartRateGraph.h"

#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// Draws a heart rate trace against a value axis, with a target line, a reference label and markers
// for the target and the newest sample. Create loads the images and takes the plot rectangle from
// the plot image's size. Rows are computed through ValueToY when a value arrives; a change of
// either axis limit places the reference label and the target line again, but trace points already
// added keep their rows. DrawContent paints only what was placed before.
constexpr int kPlotImage = 694, kTargetMarkerImage = 692, kTraceMarkerImage = 693;
constexpr COLORREF kTraceColour = 0x2828F0, kTargetColour = 0x28F0F0;
constexpr int kLineWidth = 3;
constexpr int kPerMinuteString = 328;
constexpr int kStartSpan = 1200, kStartMaximum = 200, kStartTarget = 160, kStartMinimum = 80, kStartReference = 140;
// Labels stand this far right of the plot; the unit this far below its bottom.
constexpr int kLabelGap = 2, kUnitDrop = 15, kMarkerGap = 2;
constexpr POINT kHidden = {-1, -1};
// A row this far off the plot is off every screen: values beyond the axis
// are held there so that nothing later overflows an int.
constexpr double kFarOff = 10000.0;

double OnScreen(double y) { return std::clamp(y, -kFarOff, kFarOff); }

}  // namespace

CHeartRateGraph::CHeartRateGraph()
    : _timeSpan(kStartSpan), _maximum(kStartMaximum), _target(kStartTarget), _minimum(kStartMinimum),
      _reference(kStartReference), _plotRect{}, _plot(nullptr), _targetMarkerImage(nullptr), _traceMarkerImage(nullptr),
      _targetMarker(kHidden), _traceMarker(kHidden) {
    SetPaintUnder(PaintUnder::kParent);
}

CHeartRateGraph::~CHeartRateGraph() = default;

BOOL CHeartRateGraph::Create(CWnd* parent, int left, int top, int right, int bottom, HMODULE module) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _trace.SetStyle(kTraceColour, kLineWidth);
    _targetLine.SetStyle(kTargetColour, kLineWidth);
    _plot = GetImage(module, kPlotImage);
    _targetMarkerImage = GetImage(module, kTargetMarkerImage);
    _traceMarkerImage = GetImage(module, kTraceMarkerImage);
    const int width = right - left, height = bottom - top;
    const int w = _plot->GetWidth(), h = _plot->GetHeight();
    _plotRect = RECT{(width - w) / 2, (height - h) / 2, (width + w) / 2, (height + h) / 2};
    _trace.SetOffset(_plotRect.left, 0.0);
    ScaleTrace();
    // Unlike the trace, this line is given in window pixels on both axes, so its scale and offset
    // leave the points as they are.
    _targetLine.SetScale(1.0, 1.0);
    _targetLine.SetOffset(0.0, 0.0);
    CTextStyle* style = TextStyle(workoutstyles::kGraphLabel);
    const int labelX = _plotRect.right + kLabelGap;
    _maximumLabel.SetTextStyle(style);
    _maximumLabel.SetPosition(labelX, _plotRect.top, kAnchorLeftMiddle, kTextLeftMiddle);
    _maximumLabel.SetText(std::to_wstring(_maximum));
    _minimumLabel.SetTextStyle(style);
    _minimumLabel.SetPosition(labelX, _plotRect.bottom, kAnchorLeftMiddle, kTextLeftMiddle);
    _minimumLabel.SetText(std::to_wstring(_minimum));
    _unitLabel.SetStringId(kPerMinuteString, style, 0xFFFFFFFF);
    _unitLabel.SetPosition(labelX, _plotRect.bottom + kUnitDrop, kAnchorLeftTop, kTextLeftTop);
    _referenceLabel.SetTextStyle(style);
    _referenceLabel.SetText(std::to_wstring(_reference));
    // Comes last because it needs the plot rectangle and, through PlaceTargetLine, the marker
    // image loaded above.
    PlaceReferenceLabel();
    return created;
}

double CHeartRateGraph::ValueToY(double v) const {
    const double top = _plotRect.top, bottom = _plotRect.bottom;
    if (_maximum == _minimum) return bottom;
    // With limits 80 and 200, a value of 140 is half way up and 160 lies a third of the height
    // below the top. Values outside the limits fall outside the plot, so callers clamp the value
    // or the row.
    return top + (1.0 - (v - _minimum) / ((double)_maximum - _minimum)) * (bottom - top);
}

void CHeartRateGraph::ScaleTrace() {
    // A span of 0 or less keeps the trace at the plot's left edge.
    const double width = _plotRect.right - _plotRect.left;
    _trace.SetScale(_timeSpan > 0 ? width / _timeSpan : 0.0, 1.0);
}

void CHeartRateGraph::Clear() {
    _trace.Clear();
    // _target itself is kept, so the line comes back with the next call that reaches
    // PlaceTargetLine.
    _targetLine.Clear();
    _targetMarker = kHidden;
    _traceMarker = kHidden;
}

void CHeartRateGraph::SetTimeSpan(int seconds) {
    _timeSpan = seconds;
    ScaleTrace();
    Redraw();
}

void CHeartRateGraph::SetTarget(int value) {
    _target = value;
    PlaceTargetLine();
    Redraw();
}

void CHeartRateGraph::SetMinimum(int value) {
    _minimum = value;
    _minimumLabel.SetText(std::to_wstring(value));
    PlaceReferenceLabel();
}

void CHeartRateGraph::SetReference(int value) {
    _reference = value;
    _referenceLabel.SetText(std::to_wstring(value));
    PlaceReferenceLabel();
}

void CHeartRateGraph::SetMaximum(int value) {
    _maximum = value;
    _maximumLabel.SetText(std::to_wstring(value));
    PlaceReferenceLabel();
}

void CHeartRateGraph::AddSample(int seconds, int rate, int target) {
    // An axis set upside down clamps to its minimum rather than failing.
    const int low = std::min(_minimum, _maximum), high = std::max(_minimum, _maximum);
    _trace.AddPoint(seconds, ValueToY(std::clamp(rate, low, high)));
    const POINT newest = _trace.GetLastPoint();
    // Half the image's size is taken off so that the marker is centred on the newest point.
    if (_traceMarkerImage)
        _traceMarker = POINT{newest.x - _traceMarkerImage->GetWidth() / 2, newest.y - _traceMarkerImage->GetHeight() / 2};
    // The clamped target replaces the stored one, so a later change of the limits starts from it:
    // 210 on an axis up to 200 is kept as 200.
    _target = std::clamp(target, low, high);
    PlaceTargetLine();
    Redraw();
}

void CHeartRateGraph::PlaceTargetLine() {
    // Two points make the line, so the old pair has to go first or each call would add to it.
    _targetLine.Clear();
    const double y = OnScreen(ValueToY(_target));
    _targetLine.AddPoint(_plotRect.left, y);
    _targetLine.AddPoint(_plotRect.right, y);
    if (!_targetMarkerImage) return;  // not created yet
    _targetMarker = POINT{_plotRect.left - _targetMarkerImage->GetWidth() - kMarkerGap,
                          (int)y - _targetMarkerImage->GetHeight() / 2};
}

void CHeartRateGraph::PlaceReferenceLabel() {
    // OnScreen comes before the cast because converting a double beyond the int range is
    // undefined.
    _referenceLabel.SetPosition(_plotRect.right + kLabelGap, (int)OnScreen(ValueToY(_reference)), kAnchorLeftMiddle,
                                kTextLeftMiddle);
    PlaceTargetLine();
}

void CHeartRateGraph::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CHeartRateGraph::DrawContent(HDC back) {
    // Later drawing covers earlier: the plot image lies under both lines, and the trace runs over
    // the target line.
    _plot->Draw(back, _plotRect.left, _plotRect.top, true);
    _targetLine.Draw(back);
    _trace.Draw(back);
    // A marker leaves x = -1 only where its image was found, so this test also guards the pointer.
    if (_targetMarker.x >= 0) _targetMarkerImage->Draw(back, _targetMarker.x, _targetMarker.y, true);
    if (_traceMarker.x >= 0) _traceMarkerImage->Draw(back, _traceMarker.x, _traceMarker.y, true);
    RECT drawn;
    _minimumLabel.Draw(&drawn, back, 0, 0);
    _maximumLabel.Draw(&drawn, back, 0, 0);
    _referenceLabel.Draw(&drawn, back, 0, 0);
    _unitLabel.Draw(&drawn, back, 0, 0);
}
