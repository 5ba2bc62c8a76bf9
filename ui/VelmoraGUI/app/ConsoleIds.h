// What the main window and its parts name in common: the window's timers,
// its modes and its pages. The parts take these from here, never from
// ConsoleWnd.h, so that their headers and files stand below the window.
#pragma once

#include "core/Types.h"

// The main window's timers.
constexpr UINT_PTR TIMER_IDLE_RETURN = 209;     // back home after 120 s without activity
constexpr UINT_PTR TIMER_STANDBY = 210;         // standby after 900 s on the home page
constexpr UINT_PTR TIMER_VANDERO_POLL = 220;    // the Vandero link, once a second while it is switched on
constexpr UINT_PTR TIMER_SAFETY_HOLDOFF = 234;  // 10 s after the safety key came back
constexpr UINT_PTR TIMER_HW_STATUS = 236;       // hardware status, media connections and the Wi-Fi status, every second
constexpr UINT_PTR TIMER_NIGHTLY = 247;         // Wi-Fi standby's end and the nightly restart, every 5 s
constexpr UINT_PTR TIMER_END_AT_REST = 250;     // asked to end: whether the machine is at rest, every 100 ms
constexpr UINT kIdleReturnMs = 120000;
constexpr UINT kStandbyMs = 900000;
constexpr UINT kHardwareStatusMs = 1000;
constexpr UINT kNightlyMs = 5000;
constexpr UINT kEndAtRestPollMs = 100;
constexpr UINT kVanderoPollMs = 1000;
// No treadmill workout may begin for this long after the safety key is back.
constexpr UINT kSafetyHoldOffMs = 10000;
// How long a console asked to end waits for its belt to stand: a belt at top
// speed runs down within this.
constexpr DWORD kEndAtRestLimitMs = 10000;

// The exit code of a console that another program asked to end (WM_CLOSE to
// its main window), once its machine is at rest.
constexpr int kExitEndedOnRequest = 3;

// The USB drive's folder on the device.
constexpr const wchar_t* kUsbDriveFolder = L"\\hdd";

// The main window's modes, set with each page switch.
enum ConsoleMode {
    kModeNone = 0,  // before the first switch
    kModeHome = 1,
    kModeMenu = 2,  // menu, set-up, user, settings and region pages
    kModeWorkout = 3,
    kModeResult = 4,  // the user page showing a workout's result
};

// The machines a set-up step's page is for: the user-data step has a page of
// its own on treadmills.
enum class StepOn { Every, Treadmill, NotTreadmill };
constexpr int kNoSetupStep = -1;

// The console's pages, one row each, in the order the window makes them (the
// home page first: the first page made builds the objects all pages share):
//   ROW(page, class, accessor, mode it shows in, shows the safety notice,
//       set-up step a category button opens it as, the machines of that step)
// The page enumeration below, the window's page factory and typed accessors
// (ConsoleScreens.cpp, ConsoleWnd.h), the pages the safety notice shows on
// and the set-up steps (kConsolePageRows) are all made from these rows: a page
// is added here and nowhere else in this folder. The class names only matter
// where ConsolePages.h brings in the pages' headers.
#define CONSOLE_PAGES(ROW)                                                                                      \
    ROW(kHomePage, CHomeScreen, HomeScreen, kModeHome, true, kNoSetupStep, StepOn::Every)                       \
    ROW(kCustomProgramsPage, CCustomProgramScreen, CustomProgramScreen, kModeMenu, true, 0, StepOn::Every)      \
    ROW(kLevelPage, CLevelScreen, LevelScreen, kModeMenu, true, 1, StepOn::Every)                               \
    ROW(kTreadmillUserDataPage, CTreadmillUserDataScreen, TreadmillUserDataScreen, kModeMenu, true, 2,          \
        StepOn::Treadmill)                                                                                      \
    ROW(kProgramSetupPage, CProgramSetupScreen, ProgramSetupScreen, kModeMenu, true, 3, StepOn::Every)          \
    ROW(kTargetHeartRatePage, CTargetHeartRateScreen, TargetHeartRateScreen, kModeMenu, true, 4, StepOn::Every) \
    ROW(kCoursePage, CScenaraCourseScreen, CourseScreen, kModeMenu, true, 5, StepOn::Every)                     \
    ROW(kUserPage, CUserScreen, UserScreen, kModeMenu, true, kNoSetupStep, StepOn::Every)                       \
    ROW(kWorkoutPage, CWorkoutScreen, WorkoutScreen, kModeWorkout, true, kNoSetupStep, StepOn::Every)           \
    ROW(kSettingsPage, CSettingsScreen, SettingsScreen, kModeMenu, false, kNoSetupStep, StepOn::Every)          \
    ROW(kRegionSetupPage, CRegionSetupScreen, RegionSetupScreen, kModeMenu, false, kNoSetupStep, StepOn::Every) \
    ROW(kFirstBootPage, CFirstBootSetupScreen, FirstBootScreen, kModeMenu, false, kNoSetupStep, StepOn::Every)  \
    ROW(kUserDataPage, CUserDataScreen, UserDataScreen, kModeMenu, true, 2, StepOn::NotTreadmill)

#define CONSOLE_PAGE_ENUM(page, ...) page,
enum ConsolePage { CONSOLE_PAGES(CONSOLE_PAGE_ENUM) kPageCount };
#undef CONSOLE_PAGE_ENUM

// What the rows say of a page, for the window and its parts.
struct ConsolePageRow {
    ConsolePage page;
    ConsoleMode mode;
    bool safetyNotice;
    int setupStep;
    StepOn stepOn;
};

#define CONSOLE_PAGE_ROW(page, cls, accessor, mode, notice, step, on) {page, mode, notice, step, on},
constexpr ConsolePageRow kConsolePageRows[kPageCount] = {CONSOLE_PAGES(CONSOLE_PAGE_ROW)};
#undef CONSOLE_PAGE_ROW

constexpr const ConsolePageRow& PageRow(ConsolePage page) { return kConsolePageRows[page]; }

// The page set-up step `step` opens on a treadmill or another machine;
// kPageCount for a step no page has.
constexpr ConsolePage SetupStepPage(int step, bool treadmill) {
    for (const ConsolePageRow& row : kConsolePageRows)
        if (row.setupStep == step && step != kNoSetupStep &&
            (row.stepOn == StepOn::Every || (row.stepOn == StepOn::Treadmill) == treadmill))
            return row.page;
    return kPageCount;
}
