// The pages that are not built yet, each under its own class name with the
// operations the main window calls on it. A page's library replaces its
// class here when it lands; the page factory (ConsoleScreens.cpp) then
// includes that library's header instead.
#pragma once

#include "PlaceholderPage.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

// Backgrounds of the pages.
constexpr int kMenuBackground = 104;
constexpr int kWorkoutBackground = 579;
constexpr int kCountdownBackground = 640;
constexpr int kCourseListBackground = 638;
constexpr int kUserBackground = 619;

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

// The workout page's countdown before the program starts.
constexpr UINT_PTR TIMER_COUNTDOWN = 217;
constexpr UINT kCountdownStepMs = 1000;
constexpr int kCountdownSteps = 3;

class CWorkoutScreen : public CPlaceholderPage {
public:
    explicit CWorkoutScreen(CWnd* parent) : CPlaceholderPage(parent, L"CWorkoutScreen", kWorkoutBackground) {}

    // Copies the settings and counts 3, 2, 1 a second apart; then posts
    // WM_WORKOUT_START_PROGRAM to the main window, unless the page was left or
    // a treadmill's safety key came out meanwhile.
    void BeginWorkout(const WorkoutSettings* settings);
    // Shows the record's workout time, read under the record's lock.
    void UpdateWorkoutData(CWorkout* workout);
    void ShowNotice(int notice);
    void RelayoutPanels();

    // What the main window reads and writes of the page.
    WorkoutSettings _settings;
    int _mediaSource = 1;           // 1 the iPod and AV window, 2 the USB media screen
    int _cloudNoResponseCount = 0;  // cloud replies without response during this workout
    int _countdown = 0;

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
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
