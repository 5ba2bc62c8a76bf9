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
constexpr UINT_PTR TIMER_PROGRAM_END = 251;     // a stopping program: whether its thread has ended, every 50 ms
constexpr UINT kIdleReturnMs = 120000;
constexpr UINT kStandbyMs = 900000;
constexpr UINT kHardwareStatusMs = 1000;
constexpr UINT kNightlyMs = 5000;
constexpr UINT kEndAtRestPollMs = 100;
constexpr UINT kProgramEndStepMs = 50;
constexpr UINT kVanderoPollMs = 1000;
// No treadmill workout may begin for this long after the safety key is back.
constexpr UINT kSafetyHoldOffMs = 10000;
// How long a console asked to end waits for its belt to stand: a belt at top
// speed runs down within this.
constexpr DWORD kEndAtRestLimitMs = 10000;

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

// The thirteen pages, in the order of the window's page pointers.
enum ConsolePage {
    kHomePage,
    kCustomProgramsPage,
    kLevelPage,
    kTreadmillUserDataPage,
    kProgramSetupPage,
    kTargetHeartRatePage,
    kCoursePage,
    kUserPage,
    kWorkoutPage,
    kSettingsPage,
    kRegionSetupPage,
    kFirstBootPage,
    kUserDataPage,
    kPageCount
};
