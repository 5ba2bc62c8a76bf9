// CTreadmillUserDataScreen: the treadmill's page of set-up menu 2, which
// sets up the fitness test (program 8: age, weight and gender). The main
// window chooses it from the machine type (CUserDataScreen on every other
// machine). It starts through the menu-screen base (Go, kConsoleKeyGo), which posts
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

// The fitness test's length for a model whose highest incline is
// `maxInclineHundredths`: an odd number of minutes up to 17.
int FitnessTestSeconds(int maxInclineHundredths);
