// CConsoleWnd: the console's one top-level window, full screen and top-most,
// titled "KVT_GUI_CONSOLE" (the name by which the update manager finds the
// running console, in this process or another).
//
// It owns the pages, which it creates from their rows (ConsoleIds.h), and its parts, each a class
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
// ConsoleRouting.cpp) or to the part it is for. No part knows the window:
// each names in its own header the interface it needs (IWorkoutHost,
// ISafetyHost, IKeysHost, ITimersHost, IWifiHost, IMediaHost, IVanderoHost),
// which the window implements (ConsoleHosts.cpp), and includes only what
// lies below it (ConsoleIds.h for the pages, modes and timers, the
// libraries, the pages' headers); the machines and the program objects need
// nothing of it. A part holds no other part: the workout road owns the
// workout, and the safety key, the stop key, the end and the drive's going
// are told to it through its host, the window, which hands each to the part
// it is for (ConsoleHosts.cpp names the part in every such call); what the
// road asks of the safety key, the media, the Wi-Fi client and the machines
// it asks of its host. The board's link is the one thing the parts reach
// directly, through the machines' part's board operations
// (ConsoleMachines.h): no other file of app/ calls MOTLINK_. Pages
// are reached through messages and CPageWnd, and through a few operations
// of their classes, called only where ConsolePages.h brings in the pages'
// headers (ConsoleScreens.cpp, ConsoleRouting.cpp, ConsoleHosts.cpp); no
// file of app/ writes a page's public field (tools/SeamCheck). The workout
// page reads the road's settings and asks for its changes of them through
// the window (IWorkoutSettingsOwner), which hands them to the road.
#pragma once

#include "ConsoleIds.h"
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
#include "screens/workout/screen/WorkoutSettingsOwner.h"

class CPageWnd;
class CSplashWnd;
#define CONSOLE_PAGE_CLASS(page, cls, ...) class cls;
CONSOLE_PAGES(CONSOLE_PAGE_CLASS)
#undef CONSOLE_PAGE_CLASS

// The window title by which other processes find the console.
constexpr const wchar_t* kConsoleWindowTitle = L"KVT_GUI_CONSOLE";

class CConsoleWnd : public CWnd,
                    private IVanderoHost,
                    private ISafetyHost,
                    private IKeysHost,
                    private ITimersHost,
                    private IWifiHost,
                    private IMediaHost,
                    private IWorkoutHost,
                    private IWorkoutSettingsOwner {
public:
    // The start-up: members, board probe, the settings that follow from the
    // board and the screen, the start-up resources, the window, the splash,
    // texts, the workers' threads. Nothing here waits for a worker.
    CConsoleWnd();
    // Brings the machine to rest (a program that still runs is stopped and
    // its workout saved), stops and joins every worker, then deletes the
    // pages, the splash window and the start-up resources.
    ~CConsoleWnd() override;

    // Makes the pages, hides the splash window, shows the first page.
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
    void RestartIdleTimer() override;
    // A page that never shows the safety notice and never returns home by
    // itself (settings, region set-up) takes the place of the current page;
    // the settings page opens as the service keys or the home page ask.
    void EnterServicePage(ConsolePage page, bool fromServiceKeys);

    // ---- pages ----
    CPageWnd* Page(ConsolePage page) const { return _pages[page]; }
    CPageWnd* CurrentPage() const override { return _currentPage; }
    int Mode() const { return _mode; }
    // Each page as its class, by the accessor its row names (HomeScreen(),
    // WorkoutScreen() ...; ConsoleScreens.cpp).
#define CONSOLE_PAGE_ACCESSOR(page, cls, accessor, ...) cls* accessor() const;
    CONSOLE_PAGES(CONSOLE_PAGE_ACCESSOR)
#undef CONSOLE_PAGE_ACCESSOR

    // ---- parts ----
    CConsoleWorkout& Workout() { return _workout; }
    CConsoleWifi& Wifi() { return _wifi; }
    CConsoleMedia& Media() { return _media; }
    CConsoleMachines& Machines() { return _machines; }
    CConsoleVandero& Vandero() { return _vandero; }
    CConsoleSafety& Safety() { return _safety; }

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

    // ---- what the parts ask of the window (ConsoleHosts.cpp) ----
    bool Showing(ConsolePage page) const override;
    int ConsoleMode() const override { return _mode; }
    bool SafetyKeyOut() const override;
    void TellShownPage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void TellPage(ConsolePage page, UINT message, WPARAM wParam, LPARAM lParam) override;
    void StopIdleReturn() override;
    void StartStandbyTimer() override;
    void StopStandbyTimer() override;
    void UpdateStandby() override;
    void StartEndAtRestTimer() override;
    void StopEndAtRestTimer() override;
    void StartHoldOffTimer() override;
    void StopHoldOffTimer() override;
    void StartVanderoPoll() override;
    void StopVanderoPoll() override;
    void GoHome() override;
    void OpenServiceSettings() override;
    void BringMachineToRest() override;
    void UseVanderoLink(bool on) override;
    void SetVanderoSearch(bool on) override;
    int VanderoLinkState() override;
    void ShowVanderoState(int state) override;
    void SetLinkSafetyStatus(bool keyOut) override;
    void ZeroTreadmillSpeed() override;
    void ShowNoticeOn(ConsolePage page, bool show) override;
    void PauseMedia() override;
    void FollowWifi() override;
    void EnterWifiStandby() override;
    void LeaveWifiStandby() override;
    void FollowMediaConnections() override;
    void BreakMediaConnections() override;
    void HardwareStatus(unsigned short status) override;
    void PollVandero() override;
    void EndSafetyHoldOff() override;
    void EndWhenAtRest() override;
    void TellUserPageOverWorkout(bool workoutShows) override;
    bool WorkoutPageSelectsUsb() const override;
    ProgramQV& CourseProgram() override;
    bool CourseWorkoutShows() override;
    void RebuildCourseList() override;
    void SetMachineVolume(int volume) override;
    int MediaWindowConnection(bool usb) const override;
    int EarphoneStatus() override;
    void SetAudioLineIn(bool enabled) override;
    // ---- what the workout road asks ----
    void SwitchTo(ConsolePage page, int mode, bool byCaller) override;
    HWND ReportWindow() const override { return m_hWnd; }
    void StopUserLeaveTimer() override;
    void RestartResultTimers() override;
    void BeginWorkoutPage() override;
    void ShowWorkoutData(CWorkout* record) override;
    void RelayoutWorkoutPanels() override;
    void SetWorkoutMediaList(bool shown) override;
    void ShowWorkoutResult(CWorkout& workout) override;
    void ShowSharedNotice(UINT bodyId) override;
    bool EndRequested() const override { return _keys.EndRequested(); }
    bool StartsHeldOff() const override { return _safety.HeldOff(); }
    void ShowSafetyNotice(bool show) override { _safety.ShowNotice(show); }
    KVTWifiInterface& Cloud() override { return _wifi.Client(); }
    void TakeVanderoRecord(WorkoutSettings& settings) override { _vandero.TakeWorkoutRecord(settings); }
    void ApplyCourseAudio(bool anyEarphone) override { _media.ApplyCourseAudio(anyEarphone); }
    void TellMedia(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PauseUsbPlayer(bool pause) override;
    void TellUsbPlayer(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyMachineLimits() override { _machines.ApplyLimits(); }
    IMachineInterface* MachineFor(int machineType) override { return _machines.ForType(machineType); }
    // ---- told to the workout road ----
    void EndWorkoutProgram() override;
    void BlockWorkoutStart() override;
    void LeaveWorkoutPage() override;
    void ShowResultOrGoBack() override;
    void StopWorkout() override;
    void CourseContentGone() override;
    // ---- what the workout page asks of the owner of its settings, the road ----
    const WorkoutSettings& Settings() const override { return _workout.Settings(); }
    void ChangeProgram(int number, int value) override;
    void SetGoal(double goal) override { _workout.SetGoal(goal); }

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
