// CTrackProgressView.
#include "TrackProgressView.h"

#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "records/Numbers.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kBackground = 248, kOutwardMarker = 203, kReturnMarker = 228, kBarImage = 655, kFillImage = 656;
constexpr int kStageString = 169;
// The texts stand this far above the bar.
constexpr int kTextLift = 5;
// A partial repaint of the texts reaches this far round where they were drawn.
constexpr LONG kTextMargin = 4;
// The picture's right end that a narrower view draws at its own right end
// is the frame with its rounded corners over the whole height, and beside
// the bar the end of its well, which reaches this far round the bar.
constexpr int kBarCap = 8;
// Programs whose view shows the marker alone: manual, calorie and distance goals.

const TrackMetrics& Track() { return g_layoutMetrics->workout.track; }

// Columns [sourceLeft, sourceRight) and rows [top, bottom) of `image`, moved
// `shift` pixels across, where they fall in `part` (view coordinates), at
// dc's origin.
void DrawSlice(CImage* image, HDC dc, const RECT& part, int sourceLeft, int sourceRight, int top, int bottom,
               int shift) {
    const RECT slice{sourceLeft + shift, top, sourceRight + shift, bottom};
    RECT r;
    if (!IntersectRect(&r, &slice, &part)) return;
    image->DrawStretched(dc, r.left - part.left, r.top - part.top, r.right - part.left, r.bottom - part.top,
                         r.left - shift, r.top, r.right - shift, r.bottom, true);
}

std::wstring MinutesSeconds(int seconds) {
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

CTrackProgressView::CTrackProgressView()
    : _picture(nullptr), _outwardMarker(nullptr), _returnMarker(nullptr), _bar(nullptr), _fill(nullptr), _position(0),
      _progress(0), _progressPart(false) {
    SetPaintUnder(PaintUnder::kParent);
    SetPaintsPart(true);
}

CTrackProgressView::~CTrackProgressView() = default;

BOOL CTrackProgressView::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _picture = GetImage(g_imageModule, kBackground);
    _outwardMarker = GetImage(g_imageModule, kOutwardMarker);
    _returnMarker = GetImage(g_imageModule, kReturnMarker);
    _bar = GetImage(g_imageModule, kBarImage);
    _fill = GetImage(g_imageModule, kFillImage);
    CTextStyle* small = TextStyle(workoutstyles::kSmallText);
    _caption.SetTextStyle(small);
    _timeText.SetTextStyle(small);
    PlaceTexts();
    UpdateCaption();
    _timeText.SetText(MinutesSeconds(0));
    return created;
}

void CTrackProgressView::SetWindowRect(const RECT* rect, BOOL repaint) {
    CBaseWnd::SetWindowRect(rect, repaint);
    PlaceTexts();
    // The picture's right end and the bar's end move with the view's width.
    if (repaint) Redraw();
}

void CTrackProgressView::PlaceTexts() {
    const POINT p = g_layoutMetrics->workout.trackProgress.frame;
    _caption.SetPosition(p.x, p.y - kTextLift, kAnchorLeftBottom, kTextLeftBottom);
    _timeText.SetPosition(p.x + BarWidth(), p.y - kTextLift, kAnchorRightBottom, kTextRightBottom);
}

int CTrackProgressView::BarWidth() const { return _bar->GetWidth() - std::max(0, _picture->GetWidth() - GetWidth()); }

void CTrackProgressView::SetMode(int programNumber) {
    _progressPart = ShowsTrackProgress(programNumber);
    Show();
    Redraw();
}

void CTrackProgressView::SetPosition(int index) {
    const int position = index < 0 || index >= Track().pointCount ? 0 : index;
    if (position == _position) return;
    const RECT before = MarkerRect();
    _position = position;
    RedrawPart(before);
    RedrawPart(MarkerRect());
}

void CTrackProgressView::SetProgress(float percent, int remainingSeconds) {
    const int progress = std::isfinite(percent) && percent > 0.0f ? WholeNumber(std::min(percent, 100.0f)) : 0;
    const std::wstring time = MinutesSeconds(remainingSeconds > 0 ? remainingSeconds : 0);
    if (progress == _progress && time == _timeText.GetText()) return;
    _progress = progress;
    _timeText.SetText(time);
    UpdateCaption();
    if (IsShown() && _progressPart) RedrawPart(ProgressRect());
}

void CTrackProgressView::UpdateCaption() {
    // The stage word, then its share done.
    _caption.SetText(LoadUIString(kStageString) + L" " + std::to_wstring(_progress) + L"%");
}

CImage* CTrackProgressView::MarkerImage() const {
    return _position <= Track().halfIndex ? _outwardMarker : _returnMarker;
}

POINT CTrackProgressView::MarkerOrigin() const {
    const TrackMetrics& track = Track();
    const POINT point = track.path[(size_t)_position];
    const POINT tip = g_layoutMetrics->workout.trackProgress.markerTip;
    return POINT{point.x - tip.x + track.markerOffset.x, point.y - tip.y + track.markerOffset.y};
}

RECT CTrackProgressView::MarkerRect() const {
    const POINT at = MarkerOrigin();
    CImage* image = MarkerImage();
    return RECT{at.x, at.y, at.x + image->GetWidth(), at.y + image->GetHeight()};
}

RECT CTrackProgressView::ProgressRect() const {
    // Before the texts were first drawn their height is not known: all of it.
    if (IsRectEmpty(&_textsDrawn)) return RECT{0, 0, GetWidth(), GetHeight()};
    // The texts keep their line; their ends move along it.
    const TrackProgressMetrics& m = g_layoutMetrics->workout.trackProgress;
    const LONG bottom = std::max({_textsDrawn.bottom, m.frame.y + (LONG)_bar->GetHeight(), m.fillBottom});
    return RECT{0, std::max((LONG)0, (LONG)_textsDrawn.top - kTextMargin), GetWidth(), bottom + kTextMargin};
}

void CTrackProgressView::DrawPicture(HDC dc, const RECT& part) {
    const int width = _picture->GetWidth(), height = _picture->GetHeight();
    const int shift = std::min(0, GetWidth() - width);
    const int frameEnd = shift == 0 ? 0 : g_layoutMetrics->workout.trackProgress.frameEnd;
    DrawSlice(_picture, dc, part, 0, width - frameEnd + shift, 0, height, 0);
    if (shift == 0) return;
    DrawSlice(_picture, dc, part, width - frameEnd, width, 0, height, shift);
    const TrackProgressMetrics& m = g_layoutMetrics->workout.trackProgress;
    const int barEnd = m.frame.x + _bar->GetWidth();
    DrawSlice(_picture, dc, part, barEnd - kBarCap, width - frameEnd, m.frame.y - kBarCap, m.fillBottom + kBarCap,
              shift);
}

void CTrackProgressView::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CTrackProgressView::RedrawPart(const RECT& part) {
    if (m_hWnd) InvalidateRect(&part, FALSE);
}

void CTrackProgressView::DrawContent(HDC back) {
    // What needs painting is composed alone: everything is drawn shifted by
    // its corner.
    const RECT& part = PaintPart();
    DrawPicture(back, part);
    const int dx = -part.left, dy = -part.top;
    const POINT marker = MarkerOrigin();
    MarkerImage()->Draw(back, marker.x + dx, marker.y + dy, true);
    if (_progressPart) {
        RECT drawn;
        UpdateCaption();
        _timeText.Draw(&drawn, back, dx, dy);
        _caption.Draw(&drawn, back, dx, dy);
        UnionRect(&_textsDrawn, &_timeText.GetTextRect(), &_caption.GetTextRect());
        const TrackProgressMetrics& m = g_layoutMetrics->workout.trackProgress;
        // The bar's left part and its rounded right end.
        const int barWidth = BarWidth(), barImage = _bar->GetWidth(), barHeight = _bar->GetHeight();
        const int x = m.frame.x + dx, y = m.frame.y + dy, cap = std::min(kBarCap, barWidth);
        _bar->DrawStretched(back, x, y, x + barWidth - cap, y + barHeight, 0, 0, barWidth - cap, barHeight, true);
        _bar->DrawStretched(back, x + barWidth - cap, y, x + barWidth, y + barHeight, barImage - cap, 0, barImage,
                            barHeight, true);
        const int fillWidth = std::min(_fill->GetWidth(), barWidth) * _progress / 100;
        if (fillWidth > 0)
            _fill->DrawStretched(back, m.fillOrigin.x + dx, m.fillOrigin.y + dy, m.fillOrigin.x + fillWidth + dx,
                                 m.fillBottom + dy, 0, 0, fillWidth, _fill->GetHeight(), true);
    }
}
