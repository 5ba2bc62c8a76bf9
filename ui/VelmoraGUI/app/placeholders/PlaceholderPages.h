// The pages that are not built yet, each under its own class name with the
// operations the main window calls on it. A page's library replaces its
// class here when it lands; the page factory (ConsoleScreens.cpp) then
// includes that library's header instead.
#pragma once

#include "PlaceholderPage.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

// Backgrounds of the pages.
constexpr int kHomeBackground = 102;
constexpr int kMenuBackground = 104;
constexpr int kCourseListBackground = 638;
constexpr int kUserBackground = 619;

class CHomeScreen : public CPlaceholderPage {
public:
    explicit CHomeScreen(CWnd* parent) : CPlaceholderPage(parent, L"CHomeScreen", kHomeBackground) {}
};

class CCustomProgramScreen : public CPlaceholderPage {
public:
    explicit CCustomProgramScreen(CWnd* parent) : CPlaceholderPage(parent, L"CCustomProgramScreen", kMenuBackground) {}
};

class CLevelScreen : public CPlaceholderPage {
public:
    explicit CLevelScreen(CWnd* parent) : CPlaceholderPage(parent, L"CLevelScreen", kMenuBackground) {}
};

class CTreadmillUserDataScreen : public CPlaceholderPage {
public:
    explicit CTreadmillUserDataScreen(CWnd* parent)
        : CPlaceholderPage(parent, L"CTreadmillUserDataScreen", kMenuBackground) {}
};

class CUserDataScreen : public CPlaceholderPage {
public:
    explicit CUserDataScreen(CWnd* parent) : CPlaceholderPage(parent, L"CUserDataScreen", kMenuBackground) {}
};

class CProgramSetupScreen : public CPlaceholderPage {
public:
    explicit CProgramSetupScreen(CWnd* parent) : CPlaceholderPage(parent, L"CProgramSetupScreen", kMenuBackground) {}
};

class CTargetHeartRateScreen : public CPlaceholderPage {
public:
    explicit CTargetHeartRateScreen(CWnd* parent)
        : CPlaceholderPage(parent, L"CTargetHeartRateScreen", kMenuBackground) {}
};

class CScenaraCourseScreen : public CPlaceholderPage {
public:
    explicit CScenaraCourseScreen(CWnd* parent);
    // The courses the engine holds now (shown as their number).
    void BuildCourseList();
};

class CUserScreen : public CPlaceholderPage {
public:
    explicit CUserScreen(CWnd* parent) : CPlaceholderPage(parent, L"CUserScreen", kUserBackground) {}
    // The mode the page opens in next: 0 plain, 1 cloud login, 2 login for
    // the custom-program page.
    void SetEntryMode(int mode);
    // A copy of the finished record, shown as a result; then the page reports
    // activity to the main window.
    void ShowWorkoutResult(const CWorkout& workout);

    int EntryMode() const { return _entryMode; }
    const CWorkout& Result() const { return _result; }

private:
    int _entryMode = 0;
    CWorkout _result;
};

class CSettingsScreen : public CPlaceholderPage {
public:
    explicit CSettingsScreen(CWnd* parent) : CPlaceholderPage(parent, L"CSettingsScreen", kUserBackground) {}
    // Shows the page; `fromServiceKeys` when the console's service keys opened it.
    void Open(bool fromServiceKeys);

    bool OpenedFromServiceKeys() const { return _fromServiceKeys; }

private:
    bool _fromServiceKeys = false;
};

class CRegionSetupScreen : public CPlaceholderPage {
public:
    explicit CRegionSetupScreen(CWnd* parent) : CPlaceholderPage(parent, L"CRegionSetupScreen", kUserBackground) {}
    // The Vandero link's state: 5 switching on, 7 or 100 linked, 8 failed.
    void SetVanderoState(int state);

    int VanderoState() const { return _vanderoState; }

private:
    int _vanderoState = 0;
};

class CFirstBootSetupScreen : public CPlaceholderPage {
public:
    explicit CFirstBootSetupScreen(CWnd* parent)
        : CPlaceholderPage(parent, L"CFirstBootSetupScreen", kUserBackground) {}
};
