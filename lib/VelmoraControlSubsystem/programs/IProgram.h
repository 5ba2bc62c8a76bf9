// IProgram: the base of every workout program.
//
// The console program owns one object of each program class and runs one at
// a time. Start (on the GUI thread) copies the workout's parameters, prepares
// the current record `_activeWorkout` and starts the program's own message
// thread. There, once a tick (every 1000 / ProgramSpeed ms, each tick one
// workout second), the program samples the machine into the record, advances
// the workout clock and state (warm-up, workout, cool-down, paused) kept in
// the record, applies its class's control law, commands the machine and
// posts its reports to the window given to Start (ProgramMessages.h).
// The n-th tick is due n periods after the tick timer was set, on the layer's
// clock (GetTickCount): a tick that comes late, or one the timer never
// delivered, is still run, once, after the ticks before it, so a busy machine
// delays workout seconds but loses none.
//
// The GUI thread steers it only with thread messages (the setters, Pause,
// Restart, or the page's messages forwarded unchanged), all dropped while
// the thread does not run. The machine obeys only the program in charge:
// Start grants the program the machine's command (IMachineInterface's
// gate), and Stop and StopAndWait take it back, bringing the machine to
// rest first when asked; from then on nothing the program's thread sends
// moves the machine, whether it ends at once or is stuck in a call and
// moves on later. Stop (save, stop machine) asks the program to end and
// returns at once: the rest of the stop's work (counters, a second for the
// Vandero box, saving the workout) runs on the program thread after it. A
// caller that then reads or finalises the record calls StopAndWait (save,
// stop machine) instead, or WaitUntilEnded after Stop: both wait for the
// program thread. StopAndWait, called on the GUI thread, waits for the
// thread at most kStopWaitMs: a program thread that has not ended by then
// (stuck in a call that waits) is left behind with a line on the debug
// output, and the stop's work is done once, by whichever side takes it
// first: the thread at its stop message, or the caller when the bound
// passes; a thread left behind then ends without touching the record once
// it moves again (it finishes at most the message it was in). A thread
// stuck while it holds the record's lock keeps the stop's work instead: the
// caller waits for that lock at most kRecordWaitMs. The program
// object is a member of the main window, so it outlives its thread: a
// program whose thread still runs does not start again. Derived classes'
// destructors stop the thread with the same bound (StopAndWait without a
// save or a rest); the destructor is virtual, so a program held by its base
// (the console's program table) is stopped and destroyed as its own class.
// A program thread plays no sound while it holds the record's lock: its
// beeps play once the message it handles is done.
//
// The save is made from a copy of the record, without its lock, by the
// workout keeper (records/WorkoutKeeper.h): one attempt that does not wait
// for another connection's lock, and a busy database waited out on the
// keeper's thread, so the stop never waits for the database. A save that
// fails is never passed over: when the keeper gives up, the program's
// report posts WM_PROGRAM_SAVE_FAILED to the window and records the failure
// in the error log (ErrorLog, code kErrorWorkoutNotSaved); the workout stays
// in its pending file for the next start.
//
// The record and `_settings` are single shared objects, defined once in the
// control library. The clock and state fields of the record are written by
// the program thread only; the totals under CWorkout::Lock.
#pragma once

#include "CMessageThread.h"
#include "programs/ProgramMessages.h"
#include "programs/Profile.h"
#include "records/RecordWord.h"
#include "records/Workout.h"
#include "settings/WorkoutSettings.h"

#include <atomic>
#include <vector>

class IMachineInterface;

// What a program's stop does besides ending the workout: store it in the
// current user's history, bring the machine to rest.
enum class WorkoutSave : bool { No, Yes };
enum class MachineStop : bool { No, Yes };

class IProgram : public CMessageThread {
public:
    using CMessageThread::Start;
    using CMessageThread::Stop;

    // Starts a workout: copies the parameters, prepares the record (a new one
    // unless `resume`) and starts the program thread. A failed thread start
    // is not reported: the program does not run.
    virtual void Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool resume);
    // The thread of the program's last start still runs (a thread left
    // behind by StopAndWait that has not ended): Start would not start it.
    bool LastThreadRuns() const { return _running; }
    // Asks the running program to end the workout (WM_PROGRAM_STOP) and ends
    // its thread; does not wait.
    virtual void Stop(WorkoutSave save, MachineStop stopMachine);
    // The profile chart; false and nothing filled for programs without one.
    virtual bool GetProfile(std::vector<ProfileData>* data, std::vector<ProfileMarker>* markers);

protected:
    // Enters the cool-down (state 0 or 1 and a cool-down time of 0 or more).
    virtual void StartCooldown(bool);
    virtual void StartWorkout();

    int TranslateMessage(MSG* msg) override;
    void Run() override;
    // Sets the tick timer and reports the first data; the last step of every class's InitInstance.
    void InitInstance() override;
    void TermInstance() override;

public:
    IProgram();
    IProgram(const IProgram&) = delete;
    IProgram& operator=(const IProgram&) = delete;
    // Neither stops the thread nor touches the shared records: derived
    // classes stop and wait for it first.
    virtual ~IProgram();

    // How long StopAndWait waits for the program thread: the stop's own work
    // (a second for the Vandero box, the save) fits well within it.
    static constexpr DWORD kStopWaitMs = 3000;
    // How long StopAndWait, once the bound has passed, waits for the record's
    // lock: a thread that holds it longer is stuck with it and finishes the
    // workout itself when it moves again.
    static constexpr DWORD kRecordWaitMs = 500;
    // Brings the machine to rest (when asked), stops, then waits until the
    // program thread has ended, at most kStopWaitMs, so that the stop's work
    // (saving included) is done when it returns, by the thread or, when it
    // is left behind, by the caller. Also ends a thread that was started but
    // has not begun its loop yet: it then runs the stop at once.
    void StopAndWait(WorkoutSave save, MachineStop stopMachine);

    // Setters: each only posts a thread message (lParam 0) to the running program.
    void SetSpeed(double speed);
    void SetIncline(double incline);
    void SetResistance(int resistance);
    void SetLevel(int level);
    void IncResistance();
    void DecResistance();
    void Pause();
    // Resumes a paused workout; nothing while the record's state is not 3.
    void Restart();

    // The Vandero link (VanderoLink.cpp): the status block (status 1 after a
    // stop) and the workout value (2 running, 3 paused, 4 stopped).
    void InitVandero(unsigned short status);
    void UpdateVanderoStatus(unsigned short status);

    static CWorkout _activeWorkout;
    static bool _useQVForMusic;

protected:
    // ---- the tick (program thread) ----
    // Samples the machine into the record under its lock; posts the heart-rate notice once.
    void UpdateData();
    // The clock step; true when the workout must end.
    bool UpdateTime();
    // Lengthens (seconds > 0) or shortens the workout phase, never below 300
    // seconds nor to the time already spent; only in the warm-up and workout.
    void UpdateWorkoutTime(int seconds);
    // -1 for -1, else value + offset limited to the maximum and then to the minimum.
    int ComputeValue(int value, int offset, int minimum, int maximum);
    // The box's workout time, after the first 5 seconds of the phase; true when applied.
    bool UpdateVanderoTime();
    // The box's resistance and incline, as offsets to the start values.
    void UpdateVanderoLevels();

    // The user's steering as the manual program carries it out (wParam read
    // as an unsigned number, times 0.1): the incline keys (the level on
    // machines without a belt), the Vertan's second axis (false elsewhere,
    // nothing done), the speed. Each opens a new interval; the incline and
    // the Vertan's axis become the settings' start values.
    void ApplyUserIncline(WPARAM inclineTimes10);
    bool ApplyUserVertanIncline(WPARAM inclineTimes10, bool newInterval = true);
    void ApplyUserSpeed(WPARAM speedTimes10, bool newInterval = true);
    // A timer that runs on workout time: every `workoutMs` of it (each tick is
    // 1000 ms of workout, whatever the program-speed setting) the program's
    // own thread gets WM_TIMER with the timer's id, after that tick. So a
    // control law keeps its pace per workout second at a raised program
    // speed, and on a loaded machine whose ticks come late. Program thread only.
    unsigned int SetWorkoutTimer(UINT workoutMs);
    void KillWorkoutTimer(unsigned int id);
    // A fresh start at the set-up page's values, as the goal programs begin:
    // a treadmill at the start speed and incline, other machines at the start
    // level (and the Vertan at its start incline), each reported to the window.
    void StartAtSetupValues();
    // Speed of the machine's belt or wheel now, in the unit of the units setting.
    double CurrentSpeedInUnits();
    // The program level of the workout's parameters (the level a set-up page
    // chose), held to 0-20 against a damaged settings row.
    static int ProgramLevel();

    void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam);
    void PostData();
    // The beep, when the beeper setting is on: played once the message
    // being handled is done, so that no sound plays while the thread holds
    // the record's lock (a sound can block, and the GUI thread takes it).
    void Beep();

    IMachineInterface* _machine;
    HWND _window;
    double _speed;            // in the unit of the units setting
    CRecordWord<int> _level;  // read by IncResistance and DecResistance on the GUI thread
    double _incline;
    int _vanderoResistance;
    double _vanderoIncline;
    int _vanderoTime;
    bool _resume;
    unsigned int _timer;
    bool _heartRateNoticeSent;
    int _idleTicks;
    bool _countUp;
    int _speedOffset;
    int _inclineOffset;
    int _levelOffset;
    bool _finishSent;

    static WorkoutSettings _settings;

private:
    struct WorkoutTimer {
        unsigned int id;
        int periodMs;
        int leftMs;
    };
    DWORD _clockStart = 0;  // GetTickCount when the tick timer was set
    UINT _tickPeriodMs = 1000;
    DWORD _ticksTaken = 0;
    std::vector<WorkoutTimer> _workoutTimers;
    unsigned int _nextWorkoutTimerId = 0;
    void AdvanceWorkoutTimers();
    // After each tick: posts the next tick at once when the clock has passed
    // its time already, else sets the timer to its time.
    void ScheduleNextTick();
    void OnTick();
    void OnPause();
    void OnResume();
    void OnStop(bool save, bool stopMachine);
    // The stop's work: the workout finished, the machine at rest and counted,
    // the workout saved, as asked. Once a workout, by OnStop or StopAndWait.
    void FinishWorkout(bool save, bool stopMachine);
    // The program gives up the machine: revoked on the machine's gate, the
    // machine brought to rest first when asked (Stop and StopAndWait).
    void TakeCommandBack(MachineStop stopMachine);
    void PlayDueBeep();
    std::atomic<int> _stopTaken{0};
    unsigned _grant = 0;    // the machine's grant of the last Start
    bool _beepDue = false;  // program thread only
    void OnSetVolume(WPARAM step);
};

// Speed, incline or level times 10 rounded, as the messages carry them: the
// value times 10 plus 0.5, truncated (0 for a value that is not finite).
int TimesTenRounded(double value);

// The machine as a workout leaves it: belt or wheel standing, the brake at
// its lowest level, the Vertan's axis at 0; a treadmill's incline stays.
void BringMachineToRest(IMachineInterface* machine);

// The 32-byte status block of the Vandero link, little-endian words.
void FillVanderoStatusBlock(unsigned short status, unsigned char block[32]);
