// CProgramSetupScreen: the goal programs' set-up page (menu 3): two
// fixed-distance races, the calorie goal and the distance goal on the
// program buttons 10 to 13, their value fields, and in a panel the
// estimated total workout time, which becomes the workout's time.
//
// The estimate needs a working speed (the speed field on a treadmill, the
// machine interface's estimate at cadence 60 for the goals elsewhere) and
// for the calorie goal an energy rate; when either is zero the panel shows
// "--:--" and the time is 0 (the goal programs estimate again as they run).
// The user's weight changes in memory while the user edits and is saved at
// start. Posts WM_CONSOLE_ACTIVITY and the base's messages to the main
// window. Made once by the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/TextElement.h"

#include <string>

class CImage;

// The workout length a goal page shows for `seconds`: "HH:MM", or "--:--"
// for an estimate that could not be made (below 0).
std::wstring EstimateText(int seconds);

class CProgramSetupScreen : public CSetupScreen {
public:
    explicit CProgramSetupScreen(CWnd* parent);
    ~CProgramSetupScreen() override;

    void Show() override;
    void OnProgramButton(int index) override;
    void PrepareWorkoutSettings() override;
    void PaintPage(HDC dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg LRESULT OnValueChanged(WPARAM control, LPARAM);

    // Fills the settings from the fields; nothing is saved.
    void UpdateSettings();
    // The estimated workout seconds for the fields as they stand; -1 when
    // there is nothing to estimate from (a zero speed or energy rate).
    int EstimateSeconds() const;

    int GetEstimate() const { return _estimate; }
    const CTextElement& ValueText() const { return _value; }

    DECLARE_MESSAGE_MAP()

private:
    int SelectedButton() const;
    void SetUpRaceFields();
    void SetUpGoalFields(int button);
    void ApplyFields(bool starting);

    CTextElement _title;
    CTextElement _value;
    CTextElement _unit;
    CImage* _panel;
    int _estimate;
};
