// CConsoleWnd: the console's one top-level window, full screen and top-most,
// titled "KVT_GUI_CONSOLE" (the name by which the update manager finds the
// running console, in this process or another).
//
// It owns every worker of the console as a member (one object of each
// workout program, the media controllers, the USB drive monitor, the
// hardware objects, the Wi-Fi and cloud client), the four machine
// interfaces and the thirteen pages, which it creates. The constructor does
// the start-up (ConsoleWndConstruction.cpp: settings that follow from the
// board and the screen, the start-up resources, the window, the workers'
// threads); CreateScreens makes the pages from one table and shows the
// first (ConsoleScreens.cpp). The destructor stops and joins every worker it
// owns before anything it holds goes.
//
// Everything runs on the GUI thread. Workers reach the window only through
// posted messages; its message map is one table (ConsoleMessageMap.cpp),
// and its handlers live in files by concern under this header: pages and
// forwarding (ConsoleRouting.cpp), media, Wi-Fi and cloud results, the
// Vandero link, the console's keys and the touch calibration, the safety key,
// timers, machine limits, the workout road (ConsoleWorkout.cpp). Pages are
// reached through messages and CPageWnd, and through the few operations of
// their classes as named in ConsolePages.h.
#pragma once

#include "KVTWifiInterface.h"
#include "device/Corvix.h"
#include "gui/CWnd.h"
#include "playback/IPodPlayerController.h"
#include "playback/USBMonitor.h"
#include "playback/USBPlayerController.h"
#include "programs/ProgramConstantWatts.h"
#include "programs/ProgramGerkin.h"
#include "programs/ProgramGoal.h"
#include "programs/ProgramManual.h"
#include "programs/ProgramProfile.h"
#include "programs/ProgramQV.h"
#include "programs/ProgramTargetHR.h"
#include "settings/WorkoutSettings.h"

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
    // pages, the splash window, the start-up resources and the machine
    // interfaces.
    ~CConsoleWnd() override;

    // Makes the thirteen pages, hides the splash window, shows the first page.
    void CreateScreens();

    // ---- operations the handlers share ----
    // How SwitchScreen brings the new page up.
    enum class PageShow {
        Now,       // shows it and restarts the idle and standby timers
        ByCaller,  // the caller shows it its own way and sees to the timers
    };
    // The one way to change pages: hides the current page and makes `page`
    // the current page in `mode`.
    void SwitchScreen(CPageWnd* page, int mode, PageShow show = PageShow::Now);
    // Timer 210 again: armed only on the home page with EUP on.
    void UpdateStandbyTimer();
    // The safety-key notice on the ten pages that show it.
    void ShowSafetyOverlay(bool show);
    // The current model's limits to the interface of the machine type, which
    // becomes g_machineInterface.
    void ApplyMachineLimits();
    // The Vandero status record (code 1 at start-up, 170 when the link is
    // switched on) to the linked player, while the link is active.
    void SendVanderoStatus(int code);
    // The AV volume setting as the hardware volume, through the treadmill interface.
    void SetHardwareVolume();
    // The current program started on the machine interface of the machine
    // type (resumed: it continues the workout record), unless a stop came
    // after the countdown began or the console was asked to end
    // (ConsoleWorkout.cpp).
    void StartProgram(bool resume);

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

    DECLARE_MESSAGE_MAP()

private:
    friend struct ConsoleWndTestAccess;
    friend struct RoutingTestAccess;
    friend struct ConsoleWorkoutTestAccess;

    // ---- the start-up's steps (ConsoleWndConstruction.cpp) ----
    void SettleMachineAndUser();
    void CreateMachineInterfaces();
    void InitGpio();
    void LoadStartupResources();
    void FreeStartupResources();
    void CreateMainWindow();
    void ShowSplash();
    void SetUpLanguage();
    void StartHardware();
    void SetupWifi();
    void SetupUsbPlayer();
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
    // A page that never shows the safety notice and never returns home by
    // itself (settings, region set-up) takes the place of the current page;
    // the settings page opens as the service keys or the home page ask.
    void EnterServicePage(ConsolePage page, bool fromServiceKeys);
    // Timer 209 again: armed in modes 2 and 4 away from the settings page.
    void RestartIdleTimer();

    // ---- media (ConsoleMedia.cpp) ----
    afx_msg LRESULT ForwardToMedia(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryMediaConnection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectMediaSource(WPARAM, LPARAM source);
    afx_msg LRESULT OnMediaConnection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEarphone(WPARAM pluggedIn, LPARAM);
    afx_msg LRESULT OnUsbDriveChanged(WPARAM arrived, LPARAM);
    // The workout page's media source is the USB drive: the USB controller
    // takes media commands, else the iPod and AV controller.
    bool UsbMediaSelected() const;
    CMessageThread& ActiveMediaController();
    // The course program's music and sound effects; `anyEarphone`: in club
    // mode any earphone status but 0 switches the effects on, else only 1.
    void ApplyCourseAudio(bool anyEarphone);
    void ContinueCourseAsManual();

    // ---- Wi-Fi and the cloud (ConsoleWifi.cpp) ----
    afx_msg LRESULT OnAddPreferredNetwork(WPARAM, LPARAM index);
    afx_msg LRESULT OnWifiRequestResult(WPARAM request, LPARAM status);
    afx_msg LRESULT OnWifiOnline(WPARAM, LPARAM);
    // After each of the client's rounds: the status, then the list to the
    // set-up page that shows.
    afx_msg LRESULT OnWifiListUpdated(WPARAM wParam, LPARAM lParam);
    // The Wi-Fi status from the client, for the page that shows (WifiStatus.h):
    // at the client's reports and, with `tick`, once a second for the signal
    // bars, which the client does not report.
    void FollowWifiLink(bool tick);
    void CountCloudNoResponse(int request);
    void ResetUnlinkedUser();

    // ---- the Vandero link (ConsoleVandero.cpp) ----
    afx_msg LRESULT OnVanderoOn(WPARAM, LPARAM);
    afx_msg LRESULT OnVanderoOff(WPARAM, LPARAM);
    void PollVandero();
    // The link thread and the four machine interfaces take the Vandero link
    // on or off; the Vandero workout flag is the callers'.
    void UseVanderoLink(bool on);

    // ---- keys (ConsoleKeys.cpp) ----
    afx_msg LRESULT OnHardwareKey(WPARAM virtualKey, LPARAM);
    afx_msg LRESULT OnUserActivity(WPARAM, LPARAM);
    afx_msg LRESULT OnBeep(WPARAM, LPARAM);
    void ActOnKey(int key);
    bool KeyAllowed();
    void StopKey();
    // WM_CLOSE: another program of the device (the update manager, before it
    // installs) asks the console to end. A running workout is stopped and
    // saved as by the stop key and the machine brought to rest; once the belt
    // stands (at most kEndAtRestLimitMs) the message loop ends with
    // kExitEndedOnRequest. No workout or program starts meanwhile, and the
    // loop ends with the machine commanded to rest also when the wait ran out.
    afx_msg LRESULT OnEndRequest(WPARAM, LPARAM);
    void EndWhenAtRest();
    // Before the console ends: a workout that runs is stopped and saved as
    // by the stop key, and the machine commanded to rest.
    void BringToRestBeforeEnd();
    // The machine of the machine type at rest, as a workout's end leaves it.
    void StopMachine();
    // The platform's touch calibration, saved when it was made: console key
    // 56, and the engineering test's WM_CONSOLE_CALIBRATE_TOUCH.
    void CalibrateTouch();
    // The stored touch calibration copied to the two calibration files, each
    // cut to what was written.
    static void SaveTouchCalibration();
    // The workout page gives way to the user page, in mode 4.
    void LeaveWorkoutPage();
    // The record the media controllers hear of: the last one the program
    // reported, the active record before its first report.
    CWorkout* WorkoutForMedia() const;

    // ---- the safety key (ConsoleSafety.cpp) ----
    afx_msg LRESULT OnSafetyKey(WPARAM status, LPARAM);
    void SafetyKeyRemoved();
    void SafetyKeyBack();
    // The motor board stopped the machine on its own: its watchdog heard no
    // keep-alive from this thread for too long.
    void BoardGaveConsoleUp();
    // The workout page, whose program has ended, gives way to the result.
    void LeaveEndedWorkout();

    // ---- timers (ConsoleTimers.cpp) ----
    afx_msg void OnTimer(UINT_PTR id);
    void PollHardwareStatus();
    void ReturnHomeWhenIdle();
    void EnterStandby();
    void NightlyTick();
    // ---- the workout road (ConsoleWorkout.cpp) ----
    afx_msg LRESULT OnWorkoutBegin(WPARAM settings, LPARAM);
    afx_msg LRESULT OnStartProgram(WPARAM, LPARAM);
    afx_msg LRESULT OnProgramData(WPARAM workout, LPARAM);
    afx_msg LRESULT OnActiveWorkoutData(WPARAM, LPARAM);
    afx_msg LRESULT OnPause(WPARAM, LPARAM);
    afx_msg LRESULT OnProgramRestart(WPARAM, LPARAM);
    afx_msg LRESULT OnChangeProgram(WPARAM number, LPARAM value);
    afx_msg LRESULT OnWorkoutFinish(WPARAM returnPage, LPARAM);
    afx_msg LRESULT OnBack(WPARAM, LPARAM);
    afx_msg LRESULT OnRepeatWorkout(WPARAM workout, LPARAM user);
    afx_msg LRESULT OnProgramSaveFailed(WPARAM, LPARAM);
    // The program object of a program number, as a workout begins.
    IProgram* ProgramForNumber(int number);
    IProgram* ProgramObject(int id);
    bool TreadmillRefusesStart();
    void EnterWorkoutPage();
    void TakeVanderoRecord();
    void AnnounceWorkoutVideo();
    // The program stopped (saving, the machine brought to rest) and its
    // thread ended; then the media controller hears the workout's end: the
    // USB controller is disconnected unless `disconnectUsb` is false (the
    // safety key), when the active controller hears the end like the iPod.
    void EndRunningProgram(bool disconnectUsb = true);
    void CorrectPhaseTimes();
    // The ended workout's result when its record has an interval (true);
    // back to the menu otherwise (nothing was recorded).
    bool ShowResultOrGoBack();
    void RepeatStoredWorkout(CWorkout& stored, const CUser& user);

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
    WorkoutSettings _workoutSettings;
    int _returnPage;
    DWORD _startTick;  // when the console started, on the one clock
    IProgram* _currentProgram;

    ProgramManual _manualProgram;
    ProgramCalorieGoal _calorieGoalProgram;
    ProgramDistanceGoal _distanceGoalProgram;
    ProgramProfile _program5K;
    ProgramProfile _program10K;
    ProgramProfile _program20K;
    ProgramProfile _program30K;
    ProgramProfile _intervalsTreadmillProgram;
    ProgramProfile _intervalsProgram;
    ProgramProfile _fatBurnTreadmillProgram;
    ProgramProfile _fatBurnProgram;
    ProgramProfile _custom1Program;
    ProgramProfile _custom2Program;
    ProgramProfile _custom3Program;
    ProgramProfile _burst8Program;
    ProgramProfile _burst8VertanProgram;
    ProgramTargetHR _targetHRProgram;
    SavedTargetHR _savedTargetHRProgram;
    ProgramConstantWatts _constantWattsProgram;
    SavedProgramWatts _savedWattsProgram;
    ProgramGerkin _fitnessTestProgram;
    SavedProgramProfile _savedProfileProgram;

    CGPIO _gpio;
    IPodPlayerController _iPodController;
    ProgramQV _courseProgram;
    USBMonitor _usbMonitor;
    USBPlayerController _usbController;
    bool _startBlocked;
    CWorkout* _lastWorkout;
    MOTLINKThread _linkThread;
    TreadmillInterface* _treadmillInterface;
    BikeInterface* _bikeInterface;
    EPInterface* _ellipticalInterface;
    VertanInterface* _vertanInterface;
    bool _safetyKeyOut;
    bool _vanderoWorkout;
    bool _startHoldOff;
    bool _endRequested = false;
    DWORD _endRequestedAt = 0;  // on the one clock
    KVTWifiInterface _wifiClient;
    // A copy of the stored workout being repeated: the saved programs read
    // it on their thread while the user page may load another.
    CWorkout _repeatedWorkout;
};
