// CConsoleWorkout: the workout's road in the main window, from its start to
// its saved record: the start (refused on a moving or held-off treadmill, and
// for a program number whose object the console lacks), the program object
// chosen by the program number (CConsolePrograms, which it owns), the
// Vandero box's record, the start on the machine interface of the machine
// type, the program's reports to the workout page, the media controller and
// the cloud, pause and resume, a change of program, the repeat of a stored
// workout, and the end with the result page and the upload; the way back
// from the result to the page the workout was set up on.
//
// The program thread writes the active record until it ends, and finalises
// and saves it itself (its figures and phase times), so the record is read
// only after IProgram::StopAndWait; the stop's own work (about a second with
// the Vandero box's pause) is the one wait on the GUI thread. A change of
// program joins the old program the same way, without stopping the machine,
// before the new one continues the record.
//
// A member of the main window, which sends it the road's messages and
// forwards the pages' program messages to the running program through it.
// What it needs of the pages, the media controllers, the Wi-Fi client, the
// Vandero link, the safety key and the machines it asks of its host
// (IWorkoutHost); the other parts tell it of a workout's end through the
// window, never by a call of their own. GUI thread only.
#pragma once

#include "ConsoleIds.h"
#include "ConsolePrograms.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

class CUser;
class KVTWifiInterface;

// What the workout road asks of the main window.
class IWorkoutHost {
public:
    // ---- the window and its pages ----
    // Whether `page` is the page that shows.
    virtual bool Showing(ConsolePage page) const = 0;
    // SwitchScreen to `page` in `mode`; `byCaller`: the road shows it itself.
    virtual void SwitchTo(ConsolePage page, int mode, bool byCaller) = 0;
    // The window the programs report to.
    virtual HWND ReportWindow() const = 0;
    // The user page's own timer that leaves it, killed.
    virtual void StopUserLeaveTimer() = 0;
    // Timer 210 again; timers 210 and 209 killed, 209 armed.
    virtual void UpdateStandby() = 0;
    virtual void RestartResultTimers() = 0;
    virtual void SetAudioLineIn(bool enabled) = 0;
    // The workout page counts down for the road's settings (which it reads
    // from then on, through the window), shows a record, lays its panels out
    // again, shows the media list or not; the user page shows a result.
    virtual void BeginWorkoutPage() = 0;
    virtual void ShowWorkoutData(CWorkout* record) = 0;
    virtual void RelayoutWorkoutPanels() = 0;
    virtual void SetWorkoutMediaList(bool shown) = 0;
    virtual void ShowWorkoutResult(CWorkout& workout) = 0;
    // The pages' shared message popup, once made, shows string `bodyId`.
    virtual void ShowSharedNotice(UINT bodyId) = 0;
    // ---- the other parts ----
    // The console was asked to end (nothing starts).
    virtual bool EndRequested() const = 0;
    virtual bool SafetyKeyOut() const = 0;
    // Treadmill starts held off after the safety key came back.
    virtual bool StartsHeldOff() const = 0;
    virtual void ShowSafetyNotice(bool show) = 0;
    virtual KVTWifiInterface& Cloud() = 0;
    // The Vandero box's record in place of the settings when it holds together.
    virtual void TakeVanderoRecord(WorkoutSettings& settings) = 0;
    // The course program's music and effects (CConsoleMedia::ApplyCourseAudio).
    virtual void ApplyCourseAudio(bool anyEarphone) = 0;
    // Posted to the active media controller; the workout page's source is
    // the USB drive; the USB player paused, played, or posted to.
    virtual void TellMedia(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool WorkoutPageSelectsUsb() const = 0;
    virtual void PauseUsbPlayer(bool pause) = 0;
    virtual void TellUsbPlayer(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The model's limits to the interface of the machine type; that interface.
    virtual void ApplyMachineLimits() = 0;
    virtual IMachineInterface* MachineFor(int machineType) = 0;

protected:
    ~IWorkoutHost() = default;
};

class CConsoleWorkout {
public:
    explicit CConsoleWorkout(IWorkoutHost& host);

    // ---- the road's messages ----
    // WM_WORKOUT_BEGIN (wParam the page's WorkoutSettings).
    LRESULT OnBegin(WPARAM settings, LPARAM);
    // WM_WORKOUT_START_PROGRAM after the countdown.
    LRESULT OnStartProgram(WPARAM, LPARAM);
    // WM_PROGRAM_DATA (wParam the record the program reports).
    LRESULT OnProgramData(WPARAM workout, LPARAM);
    // WM_WORKOUT_REFRESH: the active record, as a report.
    LRESULT OnActiveWorkoutData(WPARAM, LPARAM);
    // WM_WORKOUT_PAUSE: a program whose row says so ends instead.
    LRESULT OnPause(WPARAM, LPARAM);
    LRESULT OnResume(WPARAM, LPARAM);
    // The workout page's change of program in place (the new number, the
    // value the row reads), which it asks through the window: the
    // program-change rule on the road's settings.
    void ChangeProgram(int number, int value);
    // WM_WORKOUT_FINISH (the page to return to from the result): the
    // program's end, the stop or a pause that ends it; only the first counts.
    LRESULT OnFinish(WPARAM returnPage, LPARAM);
    // WM_CONSOLE_BACK: to the page the workout was set up on, or home.
    LRESULT OnBack(WPARAM, LPARAM);
    // WM_WORKOUT_REPEAT (the stored workout, its owner).
    LRESULT OnRepeat(WPARAM workout, LPARAM user);
    // WM_PROGRAM_SAVE_FAILED: the user learns it over the result.
    LRESULT OnSaveFailed(WPARAM, LPARAM);
    // A page's program message, unchanged, to the running program (its
    // thread drops it while it does not run).
    void ForwardToProgram(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- what the window's other parts ask of the road ----
    // The current program started on the machine interface of the machine
    // type (resumed: it continues the workout record), unless a stop came
    // after the countdown began or the console was asked to end.
    void StartProgram(bool resume);
    // The stop key: the workout stopped and saved, its result or the way back.
    void Stop();
    // No program starts until the next workout begins (a stop during the
    // countdown, the safety key, the board giving the console up).
    void BlockStart() { _startBlocked = true; }
    // The program stopped (saving, the machine brought to rest) and its
    // thread ended; then the media controller hears the workout's end: the
    // USB controller is disconnected unless `disconnectUsb` is false (the
    // safety key), when the active controller hears the end like the iPod.
    void EndRunningProgram(bool disconnectUsb = true);
    // The workout page gives way to the user page, in mode 4.
    void LeaveWorkoutPage();
    // The ended workout's result when its record has an interval (true);
    // back to the menu otherwise (nothing was recorded).
    bool ShowResultOrGoBack();
    // The course's content went with the USB drive: the manual program takes
    // the record on.
    void ContinueCourseAsManual();
    // The page OnBack returns to (ConsoleRouting.cpp's login for the custom programs).
    void SetReturnPage(int page) { _returnPage = page; }
    // The record the media controllers hear of: the last one the program
    // reported, the active record before its first report.
    CWorkout* WorkoutForMedia() const;
    // A goal entered on the workout page for the running program (which
    // takes it as its level message): the settings' goal, which a program
    // changed in place later starts with.
    void SetGoal(double goal) { _settings._goal = goal; }

    CConsolePrograms& Programs() { return _programs; }
    IProgram* Current() const { return _currentProgram; }
    // The workout's settings: the road alone writes them; the workout page
    // reads them (IWorkoutSettingsOwner, through the window).
    const WorkoutSettings& Settings() const { return _settings; }

private:
    friend struct ConsoleWorkoutTestAccess;
    friend struct RoutingTestAccess;
    friend struct ConsoleWndTestAccess;

    // The object of a program number on this machine; null without one.
    IProgram* ProgramFor(int number) const;
    bool TreadmillRefusesStart() const;
    // The program's last thread, left behind at a stop, still runs: the
    // program cannot start again yet (a debug line says so).
    static bool StillRunsBehind(const IProgram& program);
    void EnterWorkoutPage();
    void AnnounceWorkoutVideo();
    // The settings and program object of a repeat; false when the program
    // table names no object of the console for it.
    bool RepeatStoredWorkout(CWorkout& stored, const CUser& user);

    IWorkoutHost& _host;
    CConsolePrograms _programs;
    WorkoutSettings _settings;
    IProgram* _currentProgram;
    bool _startBlocked = false;
    CWorkout* _lastWorkout = nullptr;
    int _returnPage = 0;
    // A copy of the stored workout being repeated: the saved programs read
    // it on their thread while the user page may load another.
    CWorkout _repeatedWorkout;
};
