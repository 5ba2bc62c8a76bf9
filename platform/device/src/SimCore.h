// The machine simulator's core: the state of one simulated machine (belt,
// incline motor, brake, pedals, heart, console keys, earphone, Vandero box,
// boards), its physics, and the text protocol that drives it.
//
// Thread-safe: every public call takes the core's own lock. Time comes from
// the layer's clock (plat::ClockNowMs, manual in tests): movements commanded
// outside a workout follow it; during a workout Advance() moves the exercise
// by the milliseconds it is given, and the clock does not move it again.
// Events (keys, status word, earphone, read faults) queue until TakeEvents();
// the event hook runs, outside the lock, after every Execute() that queued
// one or moved NextDueMs().
#pragma once

#include "Metabolic.h"
#include "SimTables.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat::sim {

// What the console's stand-ins read: one consistent picture of the machine.
struct SimState {
    uint32_t seq = 0;          // the last Advance handled
    int type = 0;
    int model = 0;
    bool answering = true;     // false: the board does not answer
    bool newMcb = false;
    uint8_t mcbVersion[2] = {};     // GetMCBVersion
    uint8_t mcbVersionNew[2] = {};  // GetMCBVersionNew: minor, major
    uint8_t mcbTypeNew[2] = {};     // GetMCBTypeNew: type code in byte 1
    uint8_t dbVersionNew[2] = {};   // GetDBBoardVersionNew: minor, major
    uint8_t dbVersion = 0;          // GetDBBoardVersion
    double beltRpm = 0;        // motor RPM; 0 standing
    double inclineAdc = 0;     // incline sensor (treadmill and climbing trainer)
    bool inclineFlag = false;  // raw incline commands must carry bit 15
    double cadence = 0;        // pedal rpm
    double ecbCounter = 0;     // eddy-current brake counter target
    double pwm = 0;            // induction brake drive
    uint16_t calibration[5] = {};
    uint16_t heartRate = 0;    // low byte bpm (0 with the grips released), high byte 1 while held
    uint16_t hwStatus = 0;
    double watts = 0;          // power now
    double mets = 0;           // METs now; 0 at rest
    double calories = 0;       // kcal of the last Advance
    double virtualMph = 0;     // shown speed of a brake machine
    bool safetyKeyIn = true;
    bool earphone = false;
    int earphoneVolume = 0;
    int volume = 0;
    int backlight = 100;
    bool suspended = false;
    uint16_t vanderoLink = 0;  // 0 off, 5 searching, 7 linked, 100 linked with a workout ready, 8 failed
    uint16_t vanderoRecord[18] = {};
    bool dock = false;         // a player sits in the dock
    uint32_t dockFlags = 0;    // what the docked player does (DOCK_ flags of device/Dockwell.h)
};

// "k=v k=v ..." and back. Parse fails on an unknown key or a bad value.
std::string FormatState(const SimState& state);
bool ParseState(std::string_view text, SimState& state);

struct SimEvent {
    enum Kind { kKey, kStatus, kEarphone, kFault, kFaultClear } kind = kKey;
    int value = 0;        // key code, status word, earphone state, fault count
    bool repeat = false;  // key: a repeat, not the first press
    int code = 0;         // fault: the result the reads give
    std::string name;     // fault: the read function ("GetSpeed", "any")

    static SimEvent Of(Kind kind, int value = 0, bool repeat = false) {
        SimEvent e;
        e.kind = kind;
        e.value = value;
        e.repeat = repeat;
        return e;
    }
};
std::string FormatEvent(const SimEvent& event);  // "event ..." line
bool ParseEvent(std::string_view line, SimEvent& event);

// Names of the reads that faults can hit ("GetSpeed" ... and "any").
bool IsFaultableRead(std::string_view name);

// Counts of failures still to come per read; used by the core (in-process
// stand-ins) and by a socket client that mirrors the simulator's faults.
class CReadFaults {
public:
    void Set(const std::string& name, int count, int code);
    void Clear() { _faults.clear(); }
    // The result the next call of `name` gives: 0, or a fault's code (one consumed).
    int Consume(std::string_view name);
    void Apply(const SimEvent& event);

private:
    struct Fault {
        int count;
        int code;
    };
    std::map<std::string, Fault, std::less<>> _faults;
};

class CSimCore {
public:
    CSimCore(int type = kTreadmill, int model = 0);

    // One protocol line; the reply line ("ok ..." or "error ...").
    std::string Execute(std::string_view line);
    // Exercise time: `ms` of workout for a user of `kg`; the result is in State().
    void Advance(uint32_t seq, double kg, int ms);
    SimState State();
    std::vector<SimEvent> TakeEvents();
    bool HasEvents();
    // Clock time of the next key repeat or link change (UINT64_MAX: none).
    uint64_t NextDueMs();
    int ConsumeReadFault(std::string_view name);
    void SetEventHook(std::function<void()> hook);
    // The recorded clamps and refusals, oldest first.
    std::vector<std::string> Notes();

private:
    using Args = std::vector<std::string_view>;
    using Handler = std::string (CSimCore::*)(const Args&);
    struct Command {
        const char* name;
        Handler handler;
        bool consoleLine = false;  // a line of the console itself: works while the board is silent
    };
    static const Command kCommands[];
    static const Command kBoardCommands[];

    std::string CmdHelp(const Args&);
    std::string CmdStatus(const Args&);
    std::string CmdNotes(const Args&);
    std::string CmdMachine(const Args&);
    std::string CmdVersions(const Args&);
    std::string CmdSafety(const Args&);
    std::string CmdGrips(const Args&);
    std::string CmdHr(const Args&);
    std::string CmdUser(const Args&);
    std::string CmdCadence(const Args&);
    std::string CmdKey(const Args&);
    std::string CmdEarphone(const Args&);
    std::string CmdUsb(const Args&);
    std::string CmdDock(const Args&);
    std::string CmdRadio(const Args&);
    std::string CmdVandero(const Args&);
    std::string CmdFault(const Args&);
    std::string CmdBoard(const Args&);
    std::string CmdAdvance(const Args&);
    std::string CmdWatchdog(const Args&);

    std::string BoardSpeed(const Args&);
    std::string BoardIncline(const Args&);
    std::string BoardInclineAction(const Args&);
    std::string BoardEcb(const Args&);
    std::string BoardPwm(const Args&);
    std::string BoardBacklight(const Args&);
    std::string BoardEarphoneVolume(const Args&);
    std::string BoardVolume(const Args&);
    std::string BoardSuspend(const Args&);
    std::string BoardKeyRepeat(const Args&);
    std::string BoardKeyRepeatClear(const Args&);
    std::string BoardVanderoStatus(const Args&);
    std::string BoardVanderoChannel(const Args&);
    std::string BoardVanderoData(const Args&);
    std::string BoardVanderoLink(const Args&);
    std::string BoardCalibrate(const Args&);
    std::string BoardGpio(const Args&);
    std::string BoardAudioChannel(const Args&);
    std::string BoardSafetyStatus(const Args&);
    std::string BoardNote(const Args&);
    std::string BoardDockWorkout(const Args&);
    std::string BoardFirmware(const Args&);
    std::string BoardAlive(const Args&);

    void SetMachineLocked(int type, int model);
    void SyncClockLocked(uint64_t now);
    uint64_t NextDueLocked() const;
    void AdvanceLocked(uint32_t seq, double kg, int ms);
    void Step(double ms, double kg, double* kcal);
    bool Exercising() const;
    double GradePercent() const;
    double Vo2(double kg) const;
    double WattsNow() const;
    void FillReadings(SimState& s, double kg) const;
    void UpdateStatusWordLocked();
    void UpdateVanderoLocked(uint64_t now);
    void ConsoleLostLocked();
    void HeardConsoleLocked();
    void PressKeyLocked(int code, uint64_t now);
    void ReleaseKeyLocked(int code);
    void PushEventLocked(SimEvent event);
    void NoteLocked(std::string text);
    double MphForRpm(double rpm) const;
    double RpmForMph(double mph) const;
    bool IsTreadmill() const { return _state.type == kTreadmill; }
    bool HasInclineMotor() const { return _state.type == kTreadmill || _state.type == kVertan; }
    const BrakeSpec* Brake() const { return FindBrake(_state.type, _state.model); }
    double MinAdc() const;
    double MaxAdc() const;

    std::mutex _mutex;
    SimState _state;
    // belt and incline
    double _beltMph = 0;
    double _beltTarget = 0;
    bool _emergencyStop = false;
    double _inclineTarget = 0;
    // the user
    double _cadenceChoice = 0;
    bool _grips = false;
    bool _hrFixed = false;
    CHeartModel _heart;
    double _massKg;
    // time
    uint64_t _lastClockMs = 0;
    uint64_t _holdUntilMs = 0;
    uint64_t _lastAdvanceMs = 0;
    bool _advanced = false;
    // keys
    std::vector<int> _heldKeys;
    int _repeatKey = 0;
    uint64_t _nextRepeatMs = 0;
    int _repeatRate[128] = {};
    // Vandero
    bool _vanderoOn = false;
    bool _vanderoBox = false;
    uint64_t _vanderoSince = 0;
    uint8_t _vanderoChannel[2] = {};
    std::string _vanderoStatusBlock;   // hex of the last 32-byte status block
    std::string _vanderoWorkoutValue;  // hex of the last workout value
    // console lines and settings from the console
    std::map<std::string, int, std::less<>> _gpio;
    int _audioChannel = 0;
    std::deque<std::string> _dockReports;  // the workout reports the docked player received
    std::string _firmware;  // the last firmware loaded: "<port>:<bytes>:<crc-32 hex>"
    double _firmwareBeltRpm = -1;  // the belt's motor speed as it arrived (-1: none yet)
    bool _consoleSafetyOut = false;
    // the board's watchdog on the console: 0 off
    uint64_t _watchdogMs = 0;
    uint64_t _lastConsoleMs = 0;
    bool _consoleLost = false;
    // faults, notes, events
    CReadFaults _faults;
    std::deque<std::string> _notes;
    std::deque<SimEvent> _events;
    bool _eventsAdded = false;
    std::function<void()> _hook;
};

}  // namespace plat::sim
