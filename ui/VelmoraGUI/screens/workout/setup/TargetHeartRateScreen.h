// CTargetHeartRateScreen: the set-up page of the heart-rate programs 15 to
// 18 (menu 4): a target in beats per minute or as a percentage of 220 minus
// the age, on treadmills for the incline or the speed variant. A panel
// shows the target heart rate, its colour zone following the percentage.
// Posts WM_CONSOLE_ACTIVITY and the base's messages to the main window.
// Made once by the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CImage;

struct HeartRateTarget {
    int beats;       // the target heart rate
    double percent;  // of 220 - age
};
// The target for a field value: beats (button 10 or 12) or a percentage.
HeartRateTarget ComputeHeartRateTarget(bool beatsProgram, double fieldValue, double age);
// The zone picture of a percentage: 603, 601, 602, 600 or 604.
int HeartRateZoneImage(double percent);

class CTargetHeartRateScreen : public CSetupScreen {
public:
    explicit CTargetHeartRateScreen(CWnd* parent);
    ~CTargetHeartRateScreen() override;

    void Show() override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnValueInfo(WPARAM control, LPARAM titleRect) override;
    void PrepareWorkoutSettings() override;
    void PaintPage(HDC dc) override;
    // The panel is part of what lies behind the info button.
    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;
    afx_msg LRESULT OnValueChanged(WPARAM control, LPARAM);

    int GetShownTarget() const { return _shownTarget; }
    // The zone strip the panel shows for the fields as they stand.
    int GetZoneImage() const;

    DECLARE_MESSAGE_MAP()

private:
    int SelectedButton() const;
    bool BeatsProgram() const;
    HeartRateTarget CurrentTarget() const;
    void UpdateTarget();

    CTextElement _title;
    CTextElement _value;
    CTextElement _unit;
    std::array<CImage*, 5> _zones;  // 601, 602, 603, 604, 600
    CImage* _panel;
    CImageButton _infoButton;
    int _shownTarget;
};
