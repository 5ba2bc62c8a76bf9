// CFitnessTestGraph.
#include "FitnessTestGraph.h"

#include "foundation/Image.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// Plots two values over time as lines on one shared scale. AddSample converts each value to a
// pixel row at once, through ValueToY, while the horizontal scaling is left to the series. A
// changed cap therefore affects only later samples, so it has to be set before them.
constexpr int kBackground = 252;
constexpr COLORREF kFirstColour = 0x2828F0, kSecondColour = 0x28F0F0;
constexpr int kLineWidth = 3;
constexpr int kPlotInset = 2;
constexpr int kStartDuration = 1200, kStartCap = 200;
constexpr int kNoSecondValue = -1;

}  // namespace

CFitnessTestGraph::CFitnessTestGraph() : _duration(kStartDuration), _cap(kStartCap), _plotRect{} {
    SetPaintUnder(PaintUnder::kParent);
}

CFitnessTestGraph::~CFitnessTestGraph() = default;

BOOL CFitnessTestGraph::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    _first.SetStyle(kFirstColour, kLineWidth);
    _second.SetStyle(kSecondColour, kLineWidth);
    _plotRect = RECT{0, kPlotInset, right - left, bottom - top - kPlotInset};
    // Comes after _plotRect is set, because the plot's width gives the scale.
    SetDuration(_duration);
    return created;
}

void CFitnessTestGraph::SetDuration(int seconds) {
    _duration = seconds;
    // A duration of 0 or less keeps both lines at the left edge.
    const double scale = seconds > 0 ? (double)(_plotRect.right - _plotRect.left) / seconds : 0.0;
    for (CDataSeries* line : {&_first, &_second}) {
        line->SetScale(scale, 1.0);
        line->SetOffset(_plotRect.left, 0.0);
    }
}

void CFitnessTestGraph::SetCap(int cap) { _cap = cap; }

void CFitnessTestGraph::Clear() {
    _first.Clear();
    _second.Clear();
}

double CFitnessTestGraph::ValueToY(double v) const {
    const double top = _plotRect.top, bottom = _plotRect.bottom;
    if (_cap <= 0) return bottom;
    // Rows grow downwards: with a plot from 2 to 202 and a cap of 200, 150 gives 2 + 0.25 x 200 =
    // 52. The early return above also keeps clamp's lower bound from exceeding its upper.
    return top + (1.0 - std::clamp(v, 0.0, (double)_cap) / _cap) * (bottom - top);
}

void CFitnessTestGraph::AddSample(int x, int first, int second) {
    _first.AddPoint(x, ValueToY(first));
    if (second != kNoSecondValue) _second.AddPoint(x, ValueToY(second));
    if (m_hWnd) Invalidate(FALSE);
}

void CFitnessTestGraph::DrawContent(HDC back) {
    _second.Draw(back);
    _first.Draw(back);
}
