// CTrackProgressView.
#include "TrackProgressView.h"

#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "records/Numbers.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kBackground = 248, kOutwardMarker = 203, kReturnMarker = 228, kBarImage = 655, kFillImage = 656;
constexpr int kStageString = 169;
// The marker's tip lies this far right of and below its image's corner.
constexpr POINT kMarkerTipLarge = {22, 108};
constexpr POINT kMarkerTipTenInch = {20, 88};
// The texts stand this far above the bar.
constexpr int kTextLift = 5;
// A partial repaint of the texts reaches this far round where they were drawn.
constexpr LONG kTextMargin = 4;
constexpr int kAnchorLeftBottom = 33, kTextLeftBottom = 12;
constexpr int kAnchorRightBottom = 36, kTextRightBottom = 36;
// Programs whose view shows the marker alone: manual, calorie and distance goals.

const TrackMetrics& Track() { return g_layoutMetrics->workout.track; }

std::wstring MinutesSeconds(int seconds) {
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

CTrackProgressView::CTrackProgressView()
    : _outwardMarker(nullptr), _returnMarker(nullptr), _bar(nullptr), _fill(nullptr), _position(0), _progress(0),
      _progressPart(false) {
    SetPaintUnder(PaintUnder::kParent);
    SetPaintsPart(true);
}

CTrackProgressView::~CTrackProgressView() = default;

BOOL CTrackProgressView::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    _outwardMarker = GetImage(g_imageModule, kOutwardMarker);
    _returnMarker = GetImage(g_imageModule, kReturnMarker);
    _bar = GetImage(g_imageModule, kBarImage);
    _fill = GetImage(g_imageModule, kFillImage);
    const POINT p = g_layoutMetrics->workout.trackProgress.frame;
    CTextStyle* small = TextStyle(workoutstyles::kSmallText);
    _caption.SetTextStyle(small);
    _caption.SetPosition(p.x, p.y - kTextLift, kAnchorLeftBottom, kTextLeftBottom);
    _timeText.SetTextStyle(small);
    _timeText.SetPosition(p.x + _bar->GetWidth(), p.y - kTextLift, kAnchorRightBottom, kTextRightBottom);
    UpdateCaption();
    _timeText.SetText(MinutesSeconds(0));
    return created;
}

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
    const POINT tip = CSystemSettings::IsLargeScreen() ? kMarkerTipLarge : kMarkerTipTenInch;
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

void CTrackProgressView::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CTrackProgressView::RedrawPart(const RECT& part) {
    if (m_hWnd) InvalidateRect(&part, FALSE);
}

void CTrackProgressView::DrawContent(HDC back) {
    // What needs painting is composed alone: everything is drawn shifted by
    // its corner.
    const int dx = -PaintPart().left, dy = -PaintPart().top;
    const POINT marker = MarkerOrigin();
    MarkerImage()->Draw(back, marker.x + dx, marker.y + dy, true);
    if (_progressPart) {
        RECT drawn;
        UpdateCaption();
        _timeText.Draw(&drawn, back, dx, dy);
        _caption.Draw(&drawn, back, dx, dy);
        UnionRect(&_textsDrawn, &_timeText.GetTextRect(), &_caption.GetTextRect());
        const TrackProgressMetrics& m = g_layoutMetrics->workout.trackProgress;
        _bar->Draw(back, m.frame.x + dx, m.frame.y + dy, true);
        const int fillWidth = _fill->GetWidth() * _progress / 100;
        if (fillWidth > 0)
            _fill->DrawStretched(back, m.fillOrigin.x + dx, m.fillOrigin.y + dy, m.fillOrigin.x + fillWidth + dx,
                                 m.fillBottom + dy, 0, 0, fillWidth, _fill->GetHeight(), true);
    }
}
