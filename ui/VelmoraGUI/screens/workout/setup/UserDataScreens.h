// The pages of set-up menu 2, chosen by the main window from the machine
// type: CTreadmillUserDataScreen sets up the fitness test (program 8: age,
// weight and gender) on a treadmill, CUserDataScreen the constant-watts
// program (program 20: time, watts and weight) on every other machine.
// Both start through the menu-screen base (Go, kConsoleKeyGo), which posts
// WM_WORKOUT_BEGIN with the page's settings. Made once by the main window;
// GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/ProgramGlobals.h"

class CTreadmillUserDataScreen : public CSetupScreen {
public:
    explicit CTreadmillUserDataScreen(CWnd* parent);

    void Show() override;
    void PrepareWorkoutSettings() override;
};

class CUserDataScreen : public CSetupScreen {
public:
    explicit CUserDataScreen(CWnd* parent);

    void Show() override;
    void PrepareWorkoutSettings() override;

protected:
    void PaintPage(HDC dc) override;

private:
    CImage* _plainGround;
};

// The fitness test's length for a model whose highest incline is
// `maxInclineHundredths`: an odd number of minutes up to 17.
int FitnessTestSeconds(int maxInclineHundredths);
