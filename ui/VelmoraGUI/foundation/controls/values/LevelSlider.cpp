// CLevelSlider.
#include "LevelSlider.h"

#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"

#include "device/MOTLINK.h"
#include "gui/CPaintDC.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <string>

namespace {

// Turns a stored setting into a level, the level into a split between two pictures, and a touch
// back into a level. Show() loads the level for the current mode, so the mode has to be set before
// it. Press and move change only the level on screen; the release stores it. One timer hides the
// window, and code that restarts it kills it first.
constexpr int kBackgroundImage = 192;
constexpr int kFillImage = 258;
constexpr int kEmptyImage = 266;
constexpr int kLevelTextStyle = 64;

// Read again at each call, so g_layoutMetrics has to point to the metrics before Create() runs.
const LevelSliderMetrics& Metrics() { return g_layoutMetrics->workout.levelSlider; }

}  // namespace

BEGIN_MESSAGE_MAP(CLevelSlider, CTimerWnd)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CLevelSlider::CLevelSlider()
    : _sliderBackground(GetImage(g_imageModule, kBackgroundImage)), _fillImage(GetImage(g_imageModule, kFillImage)),
      _emptyImage(GetImage(g_imageModule, kEmptyImage)), _level(0), _active(0), _pinned(0), _brightnessMode(0),
      _dragging(0) {
    SetPaintUnder(PaintUnder::kParent);
}

CLevelSlider::~CLevelSlider() {
    if (m_hWnd) KillTimer(TIMER_SLIDER_HIDE);
}

BOOL CLevelSlider::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CTimerWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(_sliderBackground);
    _levelText.SetTextStyle(TextStyle(kLevelTextStyle));
    _levelText.SetPosition(Metrics().textAnchor.x, Metrics().textAnchor.y, kAnchorCentreMiddle, kTextCentreMiddle);
    return created;
}

// Whole division drops the remainder: a setting of 73 gives level 14, which WriteLevel() would
// store as 70.
int CLevelSlider::LevelOfSetting(int setting) { return std::clamp(setting / kSliderLevelScale, 0, kSliderMaxLevel); }

void CLevelSlider::StartHideTimer() {
    KillTimer(TIMER_SLIDER_HIDE);
    if (!_pinned) SetTimer(TIMER_SLIDER_HIDE, kSliderHideMs, nullptr);
}

void CLevelSlider::Show() {
    const int setting = _brightnessMode ? _systemSettings.GetBrightness() : (int)_systemSettings.GetAVVolume();
    _level = LevelOfSetting(setting);
    KillTimer(TIMER_SLIDER_HIDE);
    _levelText.SetText(std::to_wstring(_level));
    CTimerWnd::Show();
    BringWindowToTop();
    Invalidate();
    StartHideTimer();
}

// Unlike StartHideTimer(), leaves a running timer alone while the slider is inactive, so it still
// hides on time.
void CLevelSlider::RestartHideTimer() {
    if (!_active) return;
    KillTimer(TIMER_SLIDER_HIDE);
    if (IsWindowVisible() && !_pinned) SetTimer(TIMER_SLIDER_HIDE, kSliderHideMs, nullptr);
}

void CLevelSlider::OnTimer(UINT_PTR id) {
    if (id == TIMER_SLIDER_HIDE) {
        // A window timer repeats until it is killed.
        KillTimer(TIMER_SLIDER_HIDE);
        Hide();
    }
    Default();
}

void CLevelSlider::ApplyLevelAt(int x) {
    const LevelSliderMetrics& m = Metrics();
    // Left of the bar is level 0, and the bar's first pixel is already level 1. With barLeft 40
    // and levelWidth 10, x = 65 gives 25 / 10 + 1 = 3, and DrawContent() then fills up to 70, the
    // far edge of the touched step.
    int level = 0;
    if (x >= m.barLeft && m.levelWidth > 0)
        level = std::min((x - (int)m.barLeft) / (int)m.levelWidth + 1, kSliderMaxLevel);
    if (level == _level) return;
    _level = level;
    if (_brightnessMode && _level == 0) _level = 1;
    _levelText.SetText(std::to_wstring(_level));
    Invalidate();
}

void CLevelSlider::WriteLevel() {
    // At most 20 x 5 = 100, which fits the byte casts below.
    const int value = _level * kSliderLevelScale;
    if (_brightnessMode) {
        MOTLINK_SetBackLight((unsigned char)value);
        _systemSettings.SetBrightness(value);
    } else {
        _systemSettings.SetAVVolume((BYTE)value);
        MOTLINK_SetEarphoneVolume((unsigned char)value);
    }
}

void CLevelSlider::OnLButtonDown(UINT, CPoint point) {
    _dragging = 1;
    if (!_active) return;
    KillTimer(TIMER_SLIDER_HIDE);
    // Capture keeps the moves and the release coming when the pointer leaves the window.
    SetCapture();
    ApplyLevelAt(point.x);
}

void CLevelSlider::OnMouseMove(UINT, CPoint point) {
    if (_dragging && _active) ApplyLevelAt(point.x);
}

void CLevelSlider::OnLButtonUp(UINT, CPoint point) {
    if (_dragging && _active) {
        KillTimer(TIMER_SLIDER_HIDE);
        // The release point counts too, so it is applied before WriteLevel() reads the level.
        ApplyLevelAt(point.x);
        if (!_pinned) SetTimer(TIMER_SLIDER_HIDE, kSliderHideMs, nullptr);
        ReleaseCapture();
        WriteLevel();
    }
    _dragging = 0;
}

void CLevelSlider::DrawContent(HDC back) {
    const int w = GetWidth(), h = GetHeight();
    const LevelSliderMetrics& m = Metrics();
    // Both pictures are cut at the same x, so they meet without a gap; at either end one of them
    // is skipped.
    const int x = std::clamp((int)(m.barLeft + _level * m.levelWidth), 0, w);
    if (x > 0) _fillImage->DrawStretched(back, 0, 0, x, h, 0, 0, x, h, true);
    if (x < w) _emptyImage->DrawStretched(back, x, 0, w, h, x, 0, w, h, true);
    RECT drawn;
    _levelText.Draw(&drawn, back, 0, 0);
}
