// CWorkoutKeypads: the workout page's five keypads, what steers the machine
// from the page: the incline (or a heart-rate or watts target), the speed
// (a read-only cadence off the treadmill), the climber's second axis, and
// the small target and level panels beside the program panel.
//
// They are set up for the machine and the program at the start of a
// workout, follow the program's reports and targets at each refresh, step
// on the console's keys (a quick run of speed-up presses rises by at most
// the speed keypad's jump), and stop and stand still while the workout
// pauses. The page hands them the keys', the program's and the keypads' own
// messages (OnMessage).
//
// Owns the keypads (children of the page, made through the Create calls at
// their places in its child order), the key burst and the incline the
// program last reported. Reads the workout's settings (never writes them);
// posts WM_PROGRAM_SET_SPEED, WM_PROGRAM_SET_INCLINE, WM_PROGRAM_SET_LEVEL
// and WM_PROGRAM_START_COOLDOWN to the page's parent, the main window. Only
// the pause drives the hardware (the belt and the incline motor stop at
// once). GUI thread only.
#pragma once

#include "WorkoutSettingsOwner.h"
#include "WorkoutSnapshot.h"
#include "foundation/controls/values/NumericKeypad.h"

class CBaseWnd;
class CWnd;

class CWorkoutKeypads {
public:
    explicit CWorkoutKeypads(const CWorkoutSettingsView& settings);

    // ---- made by the page, each in its place among its children ----
    void CreateMain(CBaseWnd* page);   // incline, speed, second axis
    void CreateSmall(CBaseWnd* page);  // target and level

    // ---- the start of a workout ----
    // The keypads for the machine and units, the small ones at 0.
    void Begin();
    // The incline keypad for the program's target, the fitness test's stage
    // on the target panel.
    void SetUpProgram();
    // No earlier value marked, no key held.
    void ClearKeys();

    // ---- each refresh ----
    void Follow(const WorkoutSnapshot& s);
    // The fitness test's stage (share and time left) on the target panel,
    // or the panel emptied for a program without a target.
    void ShowStage(const WorkoutSnapshot& s);
    // Off the treadmill the incline and second axis take no steps while the
    // workout pauses.
    void FollowPause(bool paused);

    // ---- pause and resume ----
    // The belt and the incline motor stop, every keypad read-only.
    void Stop();
    // The keypads as adjustable as before the stop; the incline sent again
    // unless it holds a target.
    void Release();

    // The console's steering keys, the program's reports and the keypads'
    // entered values (WM_CONSOLE_SPEED_UP ... WM_CONSOLE_LEVEL_DOWN,
    // WM_PROGRAM_SPEED_CHANGED, _INCLINE_CHANGED, _LEVEL_CHANGED,
    // WM_PROGRAM_CONTROLS, WM_VALUE_CHANGED). `lastState` is the workout's
    // state at the last refresh. Returns a heart-rate target entered on the
    // incline keypad for the heart-rate graph, or -1.
    int OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool paused, int lastState);

    // The screen lock: the three large keypads take no touches.
    void Lock(bool locked);
    // A touch moved: the large keypads' drags end.
    void FinishDrags(POINT at);

    CNumericKeypad& Incline() { return _incline; }
    CNumericKeypad& Speed() { return _speed; }
    CNumericKeypad& SecondAxis() { return _secondAxis; }
    CNumericKeypad& Target() { return _target; }
    CNumericKeypad& Level() { return _level; }
    // The incline (or level) of the program's last WM_PROGRAM_INCLINE_CHANGED;
    // the settings' start incline until the program reports one.
    double ReportedIncline() const { return _reportedIncline; }

private:
    void OnSpeedKey(bool up, bool paused, int lastState);
    bool BurstAllowsStep();
    void OnInclineKey(bool up, bool paused);
    void OnLevelKey(bool up, bool paused);
    void OnReport(UINT message, WPARAM wParam, LPARAM lParam);
    int OnValue(CNumericKeypad* keypad);

    const CWorkoutSettingsView& _settings;
    CWnd* _page = nullptr;
    CNumericKeypad _incline;
    CNumericKeypad _speed;
    CNumericKeypad _secondAxis;
    CNumericKeypad _target;
    CNumericKeypad _level;
    // The speed keys' burst: its start value and the last press's tick.
    bool _burstStarted = false;
    DWORD _lastSpeedKeyTick = 0;
    double _burstBaseline = 0.0;
    // Whether the speed and incline were adjustable before the pause.
    bool _speedWasAdjustable = false;
    bool _inclineWasAdjustable = false;
    double _reportedIncline = 0.0;
};
