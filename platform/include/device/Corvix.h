// Corvix: the console's hardware objects.
//
// - CGPIO: the console board's lines (ports, LEDs, audio routing, earphone).
// - MOTLINKThread: watches the microcontroller link. After Start (window) its
//   thread posts to that window: WM_HW_STATUS (wParam the status word) when
//   the safety key is pulled or put back, WM_KEY_BEEP and then WM_KEYDOWN
//   (wParam key code + 96) for every console key press, WM_KEYDOWN alone for
//   every auto-repeat, and WM_EARPHONE (wParam 1 plugged in, 0 pulled out).
//   From Start on, the window's own thread keeps the board's watchdog fed: a
//   timer of the window sends the console's keep-alive each time that
//   thread's message loop dispatches it (every 500 ms), so call Start on the
//   thread that acts on the stop key. A board that gave its console up shows
//   it in the status word (bit 4, 0x10) until the next keep-alive.
//   Its owner stops it (Stop, or the destructor) before the window goes.
// - The machine interfaces, one per machine type, through which programs
//   drive the machine and read it. They answer at once from the layer's
//   picture of the board; commands are sent without waiting. Commands the
//   machine cannot take (a speed above the model's limit, level 0 on an
//   eddy-current brake) are clamped as the machine would and recorded by the
//   simulator ("notes").
// - The gate (the layer's own addition): the machine obeys only the program
//   in charge. The owner of the programs (the GUI thread) grants the command
//   to a program before its thread starts (GrantCommand; the grant before it
//   is no longer in charge), the program's thread takes the grant up before
//   anything else (CommandUnder), and the owner takes it back when it stops
//   the program or leaves its thread behind (RevokeCommand). A command that
//   moves the machine (speed, incline, level, the climbing trainer's axis)
//   from a thread under a grant that is not in charge is dropped, with a
//   note. Threads that never took a grant up (the GUI thread and its pages,
//   tools) are not gated. The check and the command are one step under the
//   gate's lock, and commands never wait, so a revoke waits at most for one
//   command: nothing the program sends comes after the owner's rest.
//
// Speeds are mph (or km/h where named), inclines percent; on machines without
// a belt the incline operations carry the resistance level. Readings
// (watts, METs, calories) are those of the last UpdateReadings, which moves
// the simulated exercise on by the milliseconds it is given.
#pragma once

#include "core/Messages.h"
#include "core/Types.h"
#include "core/Units.h"
#include "device/AudioChannel.h"

#include <atomic>
#include <mutex>

#define WM_HW_STATUS (WM_USER + 176)
#define WM_KEY_BEEP (WM_USER + 179)
#define WM_EARPHONE (WM_USER + 184)

// The key code of a WM_KEYDOWN from the console is its wParam minus this.
#define CONSOLE_KEY_BASE 96


// The workout value the program hands to the Vandero box: eighteen 16-bit words.
struct VANDERO_WORKOUT_VALUE {
    unsigned short status;       // 2 running, 3 paused, 4 stopped
    unsigned short minute;
    unsigned short hour;
    unsigned short day;
    unsigned short month;
    unsigned short year;
    unsigned short seconds;
    unsigned short distance;     // × 100
    unsigned short level;
    unsigned short cadence;
    unsigned short watts;        // × 100
    unsigned short calories;
    unsigned short heartRate;
    unsigned short maxHeartRate;
    unsigned short incline;      // × 2
    unsigned short speed;        // × 10
    unsigned short pace;
    unsigned short workoutTime;
};
static_assert(sizeof(VANDERO_WORKOUT_VALUE) == 36, "eighteen 16-bit words");

class CGPIO {
public:
    CGPIO();
    ~CGPIO();
    // From then on the library may post to the window (the link thread does, see MOTLINKThread).
    void Start(HWND window);

    BOOL BslRstSetHigh();
    BOOL iPodCoprocessorReset();
    BOOL Usb1PortEnable();
    BOOL Usb2PortEnable();
    BOOL Usb1LedTurnOff();
    BOOL Usb2LedTurnOff();
    BOOL AudioPortEnable();
    BOOL AudioLineInEnable();
    BOOL AudioLineInDisable();
    BOOL BacklightEnable();
    BOOL WifiPortDisable();
    BOOL WifiLedDisable();
    BOOL ExtendPowerOn();
    BOOL VideoPowerOn();
    BOOL ChargeOff();
    BOOL BslclkSetupInput();
    // 1 once the player coprocessor was reset and runs, else 0.
    int iPodGetStatus();
    BOOL AudioSelectChannel(tag_AUDIO_CHANNEL channel);
    // Not 0 while an earphone is plugged in.
    int EarphoneGetStatus();

private:
    BOOL SetLine(const char* line, int value);
    HWND _window;
};

// The Vandero link's states (MOTLINKThread::GetVanderoStatus), which the
// region page tells; the console reports searching while it switches the
// link on.
enum VanderoLinkState : int {
    VANDERO_SEARCHING = 5,
    VANDERO_LINKED = 7,
    VANDERO_NOT_FOUND = 8,
    VANDERO_LINKED_BOX = 100,  // linked to a box that holds a workout
};

class MOTLINKThread {
public:
    MOTLINKThread();
    ~MOTLINKThread();
    MOTLINKThread(const MOTLINKThread&) = delete;
    MOTLINKThread& operator=(const MOTLINKThread&) = delete;

    // Starts the thread; events that came before are dropped. FALSE when it already runs.
    BOOL Start(HWND window);
    // Ends the thread and waits for it.
    void Stop();
    // true while the safety key is out: the machine interfaces refuse to start the belt.
    void SetSafetyStatus(bool keyOut);
    bool GetSafetyStatus() const;
    // Switches the Vandero link on (the board searches for the box) or off.
    void SetVanderoState(bool on);
    // 0 off, 5 searching, 7 or 100 linked, 8 no box found (or the link was lost).
    unsigned short GetVanderoStatus();

private:
    struct Impl;
    Impl* _impl;
};

class IMachineInterface {
public:
    explicit IMachineInterface(MOTLINKThread* link);
    virtual ~IMachineInterface();

    // Treadmill incline in percent; on other machines the resistance level.
    virtual void SetIncline(double incline);
    virtual void SetLevel(int level);
    virtual void SetVertanIncline(double incline);
    // Moves the simulated exercise on by `milliseconds` for a user of `kilograms`
    // and takes this update's readings.
    virtual void UpdateReadings(double kilograms, int milliseconds);
    // Treadmill incline in percent; on other machines the resistance level.
    virtual double GetIncline();
    virtual double GetVertanIncline();
    // Shown speed (mph) at a cadence and level, and power (watts) at a level and cadence.
    virtual double EstimateMPH(int cadence, int level);
    virtual double EstimateWatts(int level, double cadence);
    virtual double GetLevelWatts(int level, double cadence);

    double GetMPH();
    void SetMPH(double mph);
    void SetKPH(double kph);
    // In km/h when metric, else in mph.
    void SetSpeed(double speed, Units units);
    double GetRPM();
    double GetWatts();
    double GetMets();
    double GetCalories();
    // Low byte bpm (0: none), second byte 1 while the grips are held.
    int GetHeartRate();
    double GetLevel();
    void SetVolume(unsigned char volume);

    void UseVandero(bool on);
    bool UseVandero();
    // The link state while the box is linked (7 or 100); 0: the link is gone.
    unsigned short GetVanderoStatus();
    // Seconds; 0xFFFF when the box offers no workout.
    unsigned short GetVanderoWorkoutTime();
    double GetVanderoIncline();
    int GetVanderoResistance();
    void SendVanderoData(VANDERO_WORKOUT_VALUE value);

    // The gate (see the top of this file). GrantCommand returns the new
    // grant, never 0; RevokeCommand of a grant no longer in charge does nothing.
    unsigned GrantCommand();
    static void CommandUnder(unsigned grant);
    void RevokeCommand(unsigned grant);

    // The watts bracket, written by the constant-watts program before SetLevel:
    // while both powers are set and the level is one of the two, the brake
    // holds the target power between them at the cadence of that moment.
    // SetLevel uses the bracket once and clears the two powers.
    int _bracketLowLevel;
    int _bracketHighLevel;
    unsigned short _bracketLowWatts;
    unsigned short _bracketHighWatts;
    unsigned short _bracketTargetWatts;

protected:
    // Held for one command that moves the machine: false when the calling
    // thread's program is not in charge (the command is dropped and noted).
    class Gate {
    public:
        Gate(IMachineInterface& machine, const char* what);
        explicit operator bool() const { return _open; }

    private:
        std::unique_lock<std::mutex> _lock;
        bool _open;
    };

    // What each machine type reads or does differently.
    virtual double CurrentMPH();
    virtual void CommandSpeed(double speed, bool kph);
    virtual double CurrentRPM();
    bool SafetyKeyOut() const;
    void Note(const char* what, double asked, double given);

    // An incline axis of the board: `minAdc` counts at 0 %, `maxAdc` at `maxIncline` %.
    struct InclineAxis {
        double minAdc, maxAdc, maxIncline;
    };
    // Sends the board the count of `incline` on the axis, clamped to it (a
    // clamp is noted as `what`); `flag` is the command's last word.
    void SendIncline(const InclineAxis& axis, const char* what, double incline, bool flag);
    // The incline the board's count stands for; 0 on an axis without a span.
    double ReadIncline(const InclineAxis& axis);

    MOTLINKThread* _link;
    // The GUI thread switches the Vandero mode while the program thread asks for it.
    std::atomic<double> _level;
    std::atomic<bool> _vandero;
    double _watts;
    double _mets;
    double _calories;

private:
    std::mutex _gateLock;
    unsigned _inCharge = 0;  // the grant in charge, 0: none; under _gateLock
};

class TreadmillInterface : public IMachineInterface {
public:
    explicit TreadmillInterface(MOTLINKThread* link);
    // The model's limits; bigModel: treadmill models 3 and 4 (their incline commands carry bit 15).
    virtual void SetLimits(double minMph, double maxMph, double minKph, double maxKph, double lowSpeedRpm,
                           double highSpeedRpm, double minInclineAdc, double maxInclineAdc, double maxIncline,
                           bool bigModel);
    void SetIncline(double incline) override;
    void SetLevel(int level) override;
    double GetIncline() override;

protected:
    double CurrentMPH() override;
    void CommandSpeed(double speed, bool kph) override;
    double CurrentRPM() override;

private:
    double RpmForMph(double mph) const;
    double MphForRpm(double rpm) const;
    double _minMph, _maxMph, _minKph, _maxKph;
    double _lowRpm, _highRpm;
    InclineAxis _axis;
    bool _bigModel;
};

// The machines with a brake and pedals: elliptical, bike, climbing trainer.
class CBrakeMachineInterface : public IMachineInterface {
public:
    CBrakeMachineInterface(MOTLINKThread* link, int machineType);
    void SetIncline(double level) override;
    void SetLevel(int level) override;
    double GetIncline() override;
    double EstimateMPH(int cadence, int level) override;
    double EstimateWatts(int level, double cadence) override;
    double GetLevelWatts(int level, double cadence) override;

protected:
    double CurrentMPH() override;
    void CommandSpeed(double speed, bool kph) override;
    double CurrentRPM() override;
    void SetModel(int model);
    int MaxLevel() const;
    bool Induction() const;
    // The brake drive (counter or PWM) for a level, possibly between two levels.
    double DriveForLevel(double level) const;

    int _machineType;
    int _model;
    double _lowRpm, _highRpm;
};

class EPInterface : public CBrakeMachineInterface {
public:
    explicit EPInterface(MOTLINKThread* link);
    virtual void SetLimits(double lowSpeedRpm, double highSpeedRpm, int model);
};

class BikeInterface : public CBrakeMachineInterface {
public:
    explicit BikeInterface(MOTLINKThread* link);
    virtual void SetLimits(double minMph, double maxMph, double minKph, double maxKph, double lowSpeedRpm,
                           double highSpeedRpm, int model);

private:
    double _minMph, _maxMph, _minKph, _maxKph;
};

class VertanInterface : public CBrakeMachineInterface {
public:
    explicit VertanInterface(MOTLINKThread* link);
    virtual void SetLimits(double lowSpeedRpm, double highSpeedRpm, int model, double minInclineAdc,
                           double maxInclineAdc, double maxIncline);
    void SetVertanIncline(double incline) override;
    double GetVertanIncline() override;

private:
    InclineAxis _axis;
};
