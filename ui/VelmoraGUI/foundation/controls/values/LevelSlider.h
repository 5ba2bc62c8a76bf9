// CLevelSlider: the volume and brightness bar of the workout screen and the
// region set-up page, 21 levels (0 to 20) the user drags across.
//
// Shown, it reads its setting (brightness or earphone volume, 0 to 100) and
// shows a fifth of it; on release it writes the level times 5 to the
// hardware (MOTLINK) and to the settings. It hides itself 5 s after the last
// touch (TIMER_SLIDER_HIDE) unless pinned (the region page keeps two pinned sliders
// always in view); owners call RestartHideTimer while the user works near
// it. Touches count only while it is active. In brightness mode a drag never
// goes below level 1, so the screen cannot be dragged dark.
//
// Images 192 (background), 258 (the filled part) and 266 (the rest) come
// from the image library; places from g_layoutMetrics->workout.levelSlider.
// GUI thread only; owned by its page.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

constexpr UINT_PTR TIMER_SLIDER_HIDE = 216;
constexpr UINT kSliderHideMs = 5000;
constexpr int kSliderMaxLevel = 20;
// Setting units per level.
constexpr int kSliderLevelScale = 5;

class CLevelSlider : public CTimerWnd {
public:
    CLevelSlider();
    ~CLevelSlider() override;

    using CTimerWnd::Create;
    // The window with image kBackgroundImage as background; the level text in style 64.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Reads the level from the setting, shows the slider on top and starts
    // the hide timer unless pinned.
    void Show() override;
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    // Active only: the hide timer starts again (a visible, unpinned slider).
    virtual void RestartHideTimer();
    afx_msg virtual void OnTimer(UINT_PTR id);

    void SetActive(bool active = true) { _active = active ? 1 : 0; }
    void SetPinned(bool pinned) { _pinned = pinned ? 1 : 0; }
    void SetBrightnessMode(bool brightness) { _brightnessMode = brightness ? 1 : 0; }
    bool IsActive() const { return _active != 0; }
    bool IsDragging() const { return _dragging != 0; }
    int GetLevel() const { return _level; }

    DECLARE_MESSAGE_MAP()

private:
    // The level under window x; stored, shown and repainted when it changed.
    void ApplyLevelAt(int x);
    // The level the settings' value stands for, 0 to 20.
    static int LevelOfSetting(int setting);
    void StartHideTimer();
    // Writes level x 5 to the hardware and the settings of the mode.
    void WriteLevel();

    CImage* _sliderBackground;
    CImage* _fillImage;
    CImage* _emptyImage;
    CTextElement _levelText;
    int _level;
    BYTE _active;
    BYTE _pinned;
    BYTE _brightnessMode;
    BYTE _dragging;
};
