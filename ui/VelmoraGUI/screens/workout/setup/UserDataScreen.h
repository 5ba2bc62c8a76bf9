// CUserDataScreen: the page of set-up menu 2 on every machine but the
// treadmill (CTreadmillUserDataScreen there), which sets up the
// constant-watts program (program 20: time, watts and weight). It starts
// through the menu-screen base (Go, kConsoleKeyGo), which posts WM_WORKOUT_BEGIN
// with the page's settings. Made once by the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/ProgramGlobals.h"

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
