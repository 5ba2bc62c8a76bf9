// CConsoleWnd: the console's one top-level window, full screen and top-most,
// titled "KVT_GUI_CONSOLE" (the name by which the update manager finds the
// running console, in this process or another).
//
// It owns the thirteen pages, which it creates, and its parts, each a class
// with its own header that holds the state it uses: the workout road with
// one object of each workout program (ConsoleWorkout.h, ConsolePrograms.h),
// the Wi-Fi follower with the Wi-Fi and cloud client (ConsoleWifi.h), the
// media controllers and the USB drive monitor (ConsoleMedia.h), the machine
// interfaces on the motor board's link (ConsoleMachines.h), the Vandero link
// (ConsoleVandero.h), the safety key (ConsoleSafety.h), the console's keys
// and the end asked by another program (ConsoleKeys.h) and the timers
// (ConsoleTimers.h). The constructor does the start-up
// (ConsoleWndConstruction.cpp: settings that follow from the board and the
// screen, the start-up resources, the window, the workers' threads);
// CreateScreens makes the pages from one table and shows the first
// (ConsoleScreens.cpp). The destructor stops and joins every worker its parts
// hold before anything goes.
//
// Everything runs on the GUI thread. Workers reach the window only through
// posted messages; its message map is one table (ConsoleMessageMap.cpp) that
// hands each message to the window's own handler (pages and forwarding,
// ConsoleRouting.cpp) or to the part it is for. The parts reach the pages and
// each other through the window's public operations. Pages are reached
// through messages and CPageWnd, and through the few operations of their
// classes as named in ConsolePages.h.
#pragma once

#include "ConsoleKeys.h"
#include "ConsoleMachines.h"
#include "ConsoleMedia.h"
#include "ConsoleSafety.h"
#include "ConsoleTimers.h"
#include "ConsoleVandero.h"
#include "ConsoleWifi.h"
#include "ConsoleWorkout.h"
#include "device/Corvix.h"
#include "gui/CWnd.h"

class CPageWnd;
class CSplashWnd;
class CHomeScreen;
class CCustomProgramScreen;
class CLevelScreen;
class CTreadmillUserDataScreen;
class CProgramSetupScreen;
class CTargetHeartRateScreen;
class CScenaraCourseScreen;
class CUserScreen;
class CWorkoutScreen;
class CSettingsScreen;
class CRegionSetupScreen;
class CFirstBootSetupScreen;
class CUserDataScreen;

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
// How long a console asked to end waits for its belt to stand: a belt at top
// speed runs down within this.
constexpr DWORD kEndAtRestLimitMs = 10000;

// The USB drive's folder on the device.
constexpr const wchar_t* kUsbDriveFolder = L"\\hdd";

// The main window's modes, set with each page switch.
enum ConsoleMode {
    kModeNone = 0,     // before the first switch
    kModeHome = 1,
    kModeMenu = 2,     // menu, set-up, user, settings and region pages
    kModeWorkout = 3,
    kModeResult = 4,   // the user page showing a workout's result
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

// The window title by which other processes find the console.
constexpr const wchar_t* kConsoleWindowTitle = L"KVT_GUI_CONSOLE";

class CConsoleWnd : public CWnd {
public:
    // The start-up: members, board probe, the settings that follow from the
    // board and the screen, the start-up resources, the window, the splash,
    // texts, the workers' threads. Nothing here waits for a worker.
    CConsoleWnd();
    // Brings the machine to rest (a program that still runs is stopped and
    // its workout saved), stops and joins every worker, then deletes the
    // pages, the splash window and the start-up resources.
    ~CConsoleWnd() override;

    // Makes the thirteen pages, hides the splash window, shows the first page.
    void CreateScreens();

    // How SwitchScreen brings the new page up.
    enum class PageShow {
        Now,       // shows it and restarts the idle and standby timers
        ByCaller,  // the caller shows it its own way and sees to the timers
    };
    // The one way to change pages: hides the current page and makes `page`
    // the current page in `mode`.
    void SwitchScreen(CPageWnd* page, int mode, PageShow show = PageShow::Now);
    // Timer 209 again: armed in modes 2 and 4 away from the settings page.
    void RestartIdleTimer();
    // A page that never shows the safety notice and never returns home by
    // itself (settings, region set-up) takes the place of the current page;
    // the settings page opens as the service keys or the home page ask.
    void EnterServicePage(ConsolePage page, bool fromServiceKeys);

    // ---- pages ----
    CPageWnd* Page(ConsolePage page) const { return _pages[page]; }
    CPageWnd* CurrentPage() const { return _currentPage; }
    int Mode() const { return _mode; }
    CHomeScreen* HomeScreen() const;
    CCustomProgramScreen* CustomProgramScreen() const;
    CLevelScreen* LevelScreen() const;
    CTreadmillUserDataScreen* TreadmillUserDataScreen() const;
    CProgramSetupScreen* ProgramSetupScreen() const;
    CTargetHeartRateScreen* TargetHeartRateScreen() const;
    CScenaraCourseScreen* CourseScreen() const;
    CUserScreen* UserScreen() const;
    CWorkoutScreen* WorkoutScreen() const;
    CSettingsScreen* SettingsScreen() const;
    CRegionSetupScreen* RegionSetupScreen() const;
    CFirstBootSetupScreen* FirstBootScreen() const;
    CUserDataScreen* UserDataScreen() const;

    // ---- parts ----
    CConsoleWorkout& Workout() { return _workout; }
    CConsoleWifi& Wifi() { return _wifi; }
    CConsoleMedia& Media() { return _media; }
    CConsoleMachines& Machines() { return _machines; }
    CConsoleVandero& Vandero() { return _vandero; }
    CConsoleSafety& Safety() { return _safety; }
    CConsoleKeys& Keys() { return _keys; }
    CConsoleTimers& Timers() { return _timers; }
    CGPIO& Gpio() { return _gpio; }

    DECLARE_MESSAGE_MAP()

private:
    friend struct ConsoleWndTestAccess;
    friend struct RoutingTestAccess;
    friend struct ConsoleWorkoutTestAccess;

    // ---- the start-up's steps (ConsoleWndConstruction.cpp) ----
    void SettleMachineAndUser();
    void InitGpio();
    void LoadStartupResources();
    void FreeStartupResources();
    void CreateMainWindow();
    void ShowSplash();
    void SetUpLanguage();
    void StartHardware();
    void StopWorkers();

    // ---- pages and forwarding (ConsoleRouting.cpp) ----
    afx_msg LRESULT OnShowSettings(WPARAM, LPARAM);
    afx_msg LRESULT OnShowRegionSetup(WPARAM, LPARAM);
    afx_msg LRESULT OnLanguageChange(WPARAM language, LPARAM);
    afx_msg LRESULT OnShowSetupStep(WPARAM step, LPARAM);
    afx_msg LRESULT OnShowUserScreen(WPARAM entry, LPARAM);
    afx_msg LRESULT OnShowCustomForLogin(WPARAM, LPARAM);
    afx_msg LRESULT ForwardToProgram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT ForwardToCurrentScreen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT ForwardToWorkoutScreen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT ForwardToHomeScreen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT ForwardToUserScreen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT ForwardToSetupScreens(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkoutNotice(WPARAM, LPARAM);
    afx_msg LRESULT OnLogError(WPARAM code, LPARAM);

    // A member whose destructor frees the image cache, last of all.
    struct ImageCacheGuard {
        ~ImageCacheGuard();
    };

    CPageWnd* _currentPage;
    int _mode;
    int _pageSwitches = 0;  // SwitchScreen's calls, for the tests
    CSplashWnd* _splash;
    CPageWnd* _pages[kPageCount];
    ImageCacheGuard _imageCacheGuard;
    CGPIO _gpio;
    // The parts, in the order they may need each other while they go: the
    // workout road's programs before the machines they drive.
    CConsoleMachines _machines;
    CConsoleMedia _media;
    CConsoleWifi _wifi;
    CConsoleVandero _vandero;
    CConsoleSafety _safety;
    CConsoleKeys _keys;
    CConsoleTimers _timers;
    CConsoleWorkout _workout;
};
