// The simulated machine: state, physics and the protocol's commands.
#include "SimCore.h"

#include "TextUtil.h"
#include "core/DeviceRoot.h"
#include "core/internal/Kernel.h"
#include "net/Radio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::sim {
namespace {

// Longest slice Step computes in one go. Belt, incline, cadence, heart rate and calories depend on
// one another, so short slices keep them in step while speeds change.
constexpr double kSubstepMs = 50;
// After an Advance the clock leaves the exercise alone for twice the
// interval between Advances (within these bounds), so a workout ticked
// faster than real time is not moved twice.
constexpr uint64_t kHoldMinMs = 1500;
constexpr uint64_t kHoldMaxMs = 3000;
constexpr size_t kMaxNotes = 64;
// The motor runs a little above the imperial top speed: metric consoles go to 20 km/h (12.43 mph).
constexpr double kMotorHeadroom = 1.05;
constexpr size_t kMaxEvents = 256;
constexpr size_t kMaxLine = 1024;
// High byte of the status word, with the flags below it in the low byte: 0xAA08 with the key in,
// 0xAA00 with it out, 0xAA18 with the key in and the console given up.
constexpr uint16_t kStatusHigh = 0xAA00;
constexpr uint16_t kStatusKeyIn = 0x08;
// The board gave its console up and stopped the belt (the watchdog).
constexpr uint16_t kStatusConsoleLost = 0x10;
// Word positions in the 18-word Vandero record. kBoxFields and kBoxDefaults use the same
// positions, and word 0 is kept for the link state, so these must move together.
constexpr int kBoxState = 2, kBoxWeight = 3, kBoxAge = 4, kBoxTime = 5, kBoxSpeed = 6, kBoxIncline = 7,
              kBoxLevel = 8;
constexpr uint16_t kBoxReady = 10;

// The position in this list is the machine's type number, which ParseMachineType also accepts as a
// digit from 0 to 3. Reordering the names would change what both forms select.
const char* const kMachineNames[] = {"treadmill", "elliptical", "bike", "vertan"};

struct BoxField {
    const char* name;
    int word;
};
const BoxField kBoxFields[] = {{"state", kBoxState}, {"weight", kBoxWeight}, {"age", kBoxAge},
                               {"time", kBoxTime},   {"speed", kBoxSpeed},   {"incline", kBoxIncline},
                               {"level", kBoxLevel}};
// Loaded when a box is switched on: state 10 (ready), weight 160, age 35, time 1800, speed 30,
// incline 0, level 5. The words after that are zero.
const uint16_t kBoxDefaults[18] = {0, 0, kBoxReady, 160, 35, 1800, 30, 0, 5};

// With no payload the reply is exactly "ok". CmdBoard compares against that text to decide whether
// a command wakes the board, so a board handler that returned a payload would leave it in standby.
std::string Ok(const std::string& payload = {}) { return payload.empty() ? "ok" : "ok " + payload; }
std::string Error(const std::string& why) { return "error " + why; }

bool ParseMachineType(std::string_view word, int& type) {
    for (int i = 0; i < (int)std::size(kMachineNames); ++i)
        if (word == kMachineNames[i]) {
            type = i;
            return true;
        }
    long long v = 0;
    if (!ParseIntIn(word, 0, 3, v)) return false;
    type = (int)v;
    return true;
}

// `value` is written on success alone, so a rejected word leaves the caller's number as it was.
bool ParseNumberIn(std::string_view word, double lo, double hi, double& value) {
    double v = 0;
    if (!ParseDouble(word, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

// Moves by at most `step` and stops on the target without overshooting: from 5 toward 6, a step of
// 0.3 gives 5.3 and a step of 2 gives 6. `step` must not be negative.
double Toward(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

std::string HostDrivePath() { return PlatformGetDeviceRoot() + "/hdd"; }

// lstat looks at the link itself, so a drive whose folder has since vanished still counts as
// inserted, while a real folder at that path does not.
bool DriveInserted() {
    struct stat st {};
    return lstat(HostDrivePath().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

// Names Execute accepts as the first word, each with its handler. Handlers run with _mutex held
// and the clock already synced, so they must not call the public methods that lock again.
const CSimCore::Command CSimCore::kCommands[] = {
    {"help", &CSimCore::CmdHelp},
    {"status", &CSimCore::CmdStatus},
    {"notes", &CSimCore::CmdNotes},
    {"machine", &CSimCore::CmdMachine},
    {"safety", &CSimCore::CmdSafety},
    {"grips", &CSimCore::CmdGrips},
    {"hr", &CSimCore::CmdHr},
    {"user", &CSimCore::CmdUser},
    {"cadence", &CSimCore::CmdCadence},
    {"key", &CSimCore::CmdKey},
    {"earphone", &CSimCore::CmdEarphone},
    {"usb", &CSimCore::CmdUsb},
    {"vandero", &CSimCore::CmdVandero},
    {"fault", &CSimCore::CmdFault},
    {"board", &CSimCore::CmdBoard},
    {"advance", &CSimCore::CmdAdvance},
    {"radio", &CSimCore::CmdRadio},
    {"dock", &CSimCore::CmdDock},
    {"versions", &CSimCore::CmdVersions},
    {"watchdog", &CSimCore::CmdWatchdog},
};

// Names CmdBoard accepts after "board". A true third field marks a console line: it is taken even
// while the board is silent and does not end standby. "speed" and "belt" share a handler, which
// tells them apart by a[0].
const CSimCore::Command CSimCore::kBoardCommands[] = {
    {"speed", &CSimCore::BoardSpeed},
    {"belt", &CSimCore::BoardSpeed},
    {"incline", &CSimCore::BoardIncline},
    {"incline-action", &CSimCore::BoardInclineAction},
    {"ecb", &CSimCore::BoardEcb},
    {"pwm", &CSimCore::BoardPwm},
    {"backlight", &CSimCore::BoardBacklight},
    {"earphone-volume", &CSimCore::BoardEarphoneVolume},
    {"volume", &CSimCore::BoardVolume},
    {"suspend", &CSimCore::BoardSuspend},
    {"key-repeat", &CSimCore::BoardKeyRepeat},
    {"key-repeat-clear", &CSimCore::BoardKeyRepeatClear},
    {"vandero-status", &CSimCore::BoardVanderoStatus},
    {"vandero-channel", &CSimCore::BoardVanderoChannel},
    {"vandero-data", &CSimCore::BoardVanderoData},
    {"vandero-link", &CSimCore::BoardVanderoLink},
    {"calibrate", &CSimCore::BoardCalibrate},
    {"gpio", &CSimCore::BoardGpio, true},
    {"audio-channel", &CSimCore::BoardAudioChannel, true},
    {"safety-status", &CSimCore::BoardSafetyStatus, true},
    {"note", &CSimCore::BoardNote, true},
    {"dock-workout", &CSimCore::BoardDockWorkout, true},
    {"firmware", &CSimCore::BoardFirmware},
    {"alive", &CSimCore::BoardAlive},
};

CSimCore::CSimCore(int type, int model) : _massKg(Physiology().massKg) {
    // SetMachineLocked dereferences the board it looks up, so an unknown pair falls back to
    // treadmill model 0 first.
    if (!FindBoard(type, model)) type = kTreadmill, model = 0;
    SetMachineLocked(type, model);
    _lastClockMs = ClockNowMs();
    // Setting up the machine can queue a status event for the first status word. It is dropped
    // because nothing has changed from a console's point of view.
    _events.clear();
    _eventsAdded = false;
}

// ---- machine and derived values ----

void CSimCore::SetMachineLocked(int type, int model) {
    // The caller must have checked that this board exists; both callers do. _state.type and
    // _state.model have to be set before the steps below, since MinAdc reads them.
    const BoardSpec& b = *FindBoard(type, model);
    _state.type = type;
    _state.model = model;
    _state.newMcb = b.newMcb;
    _state.mcbVersion[0] = b.newMcb ? 255 : b.mcbVersion;
    _state.mcbVersion[1] = b.newMcb ? 0 : b.typeCode;  // a newer board names its type only to GetMCBTypeNew
    _state.mcbVersionNew[0] = b.mcbMinor;
    _state.mcbVersionNew[1] = b.mcbMajor;
    _state.mcbTypeNew[0] = 0;
    _state.mcbTypeNew[1] = b.typeCode;
    _state.dbVersionNew[0] = b.dbMinor;
    _state.dbVersionNew[1] = b.dbMajor;
    _state.dbVersion = b.dbOldVersion;
    _state.inclineFlag = type == kTreadmill && FindTreadmill(model).inclineFlag;
    // A change of machine starts from rest: the belt stands at once without running down, and the
    // hold left by the previous Advance is dropped so the clock moves the new machine straight
    // away.
    _beltMph = _beltTarget = 0;
    _emergencyStop = false;
    _holdUntilMs = 0;
    _advanced = false;
    // Position and target are set together, so the incline motor has nothing to do until it is
    // commanded.
    _state.inclineAdc = _inclineTarget = MinAdc();
    _state.cadence = 0;
    _state.ecbCounter = 0;
    _state.pwm = 0;
    std::copy(std::begin(kDefaultCalibration), std::end(kDefaultCalibration), _state.calibration);
    _state.safetyKeyIn = true;  // machines without a key report it in
    UpdateStatusWordLocked();
}

// Machines without an incline motor give 0 here and in MaxAdc.
double CSimCore::MinAdc() const {
    if (_state.type == kTreadmill) return FindTreadmill(_state.model).minAdc;
    if (_state.type == kVertan) return VertanAxis().minAdc;
    return 0;
}

double CSimCore::MaxAdc() const {
    if (_state.type == kTreadmill) return FindTreadmill(_state.model).maxAdc;
    if (_state.type == kVertan) return VertanAxis().maxAdc;
    return 0;
}

// A straight line through the model's two calibration points: lowRpm gives minMph, highRpm gives
// maxMph, and midway gives the middle speed. It runs on beyond both ends, so results below zero
// are cut off, and a stopped motor is answered first, as the line need not pass through zero.
double CSimCore::MphForRpm(double rpm) const {
    if (rpm <= 0) return 0;
    const TreadmillSpec& t = FindTreadmill(_state.model);
    return std::max(0.0, t.minMph + (rpm - t.lowRpm) / (t.highRpm - t.lowRpm) * (t.maxMph - t.minMph));
}

// The inverse of MphForRpm on the same line, again with 0 kept apart so a standing belt reads 0
// RPM and not the line's value there.
double CSimCore::RpmForMph(double mph) const {
    if (mph <= 0) return 0;
    const TreadmillSpec& t = FindTreadmill(_state.model);
    return std::max(0.0, t.lowRpm + (mph - t.minMph) / (t.maxMph - t.minMph) * (t.highRpm - t.lowRpm));
}

// The share of the ADC range covered, times the steepest grade: halfway between minAdc and maxAdc
// on a 15 percent machine gives 7.5.
double CSimCore::GradePercent() const {
    if (!IsTreadmill()) return 0;
    const TreadmillSpec& t = FindTreadmill(_state.model);
    return (_state.inclineAdc - t.minAdc) / (t.maxAdc - t.minAdc) * t.maxIncline;
}

bool CSimCore::Exercising() const { return IsTreadmill() ? _beltMph > 0 : _state.cadence > 0; }

// This and Vo2 call each other, but in one direction per machine: a treadmill derives watts from
// oxygen uptake, a brake machine uptake from watts. Changing either branch so that both directions
// apply to one machine would recurse without end.
double CSimCore::WattsNow() const {
    if (IsTreadmill()) return Exercising() ? CyclingEquivalentWatts(Vo2(_massKg), _massKg) : 0;
    const BrakeSpec* brake = Brake();
    if (!brake) return 0;
    // The brake's setting comes from the PWM on an induction brake and from the counter on an
    // eddy-current one; BoardPwm and BoardEcb each refuse the other kind.
    return BrakeWatts(brake->induction, brake->induction ? _state.pwm : _state.ecbCounter, _state.cadence);
}

// A still belt or still pedals give the resting 3.5 instead of the equations, which matters to the
// heart model during pauses.
double CSimCore::Vo2(double kg) const {
    if (!Exercising()) return kRestingVo2;
    if (IsTreadmill()) return TreadmillVo2(_beltMph, GradePercent());
    return LegErgometryVo2(WattsNow(), kg);
}

// Computes the readings that _state does not keep up to date, into the caller's copy. State and
// CmdStatus both pass a copy through here; reading these fields from _state directly would give
// stale values.
void CSimCore::FillReadings(SimState& s, double kg) const {
    s.beltRpm = IsTreadmill() ? RpmForMph(_beltMph) : 0;
    int bpm = (int)std::lround(_heart.Value());
    // 0x100 marks held grips and the low byte carries the beats, limited to 255: 72 bpm gives
    // 0x148. Without grips the value is 0, though the heart model keeps running.
    s.heartRate = _grips ? (uint16_t)(0x100 | std::clamp(bpm, 0, 255)) : 0;
    s.watts = WattsNow();
    // Multiples of the resting uptake: 35 ml/kg/min gives 10.
    s.mets = Exercising() ? Vo2(kg) / kRestingVo2 : 0;
    s.virtualMph = IsTreadmill() ? 0 : VirtualMph(_state.type, s.watts);
}

// ---- time ----

void CSimCore::Step(double ms, double kg, double* kcal) {
    // Moves the whole machine on by `ms`, with _mutex held by the caller. `kcal`, when given, is
    // added to and not reset. Targets come from the commands; this is where the belt, incline and
    // cadence actually approach them.
    const bool treadmill = IsTreadmill();
    const TreadmillSpec& t = FindTreadmill(_state.model);
    const BrakeSpec* brake = Brake();
    double inclineRate = 0;  // adc counts per second
    // Turns percent per second into ADC counts per second. At 0.5 percent per second, a 15 percent
    // machine with a range of 300 counts moves 0.5 / 15 * 300 = 10 counts per second.
    if (treadmill) inclineRate = t.inclineRate / t.maxIncline * (t.maxAdc - t.minAdc);
    else if (_state.type == kVertan)
        inclineRate = VertanAxis().rate / VertanAxis().maxIncline * (VertanAxis().maxAdc - VertanAxis().minAdc);
    // The last slice takes what is left: 120 ms runs as 50, 50 and 20.
    for (double left = ms; left > 0;) {
        double d = std::min(left, kSubstepMs);
        left -= d;
        double s = d / 1000.0;
        if (treadmill) {
            // With the key out or the board in standby the belt heads for zero whatever
            // _beltTarget says, at the quicker of no choice but stopDecel. An emergency stop uses
            // that same rate, while an ordinary change uses accel or decel according to its
            // direction.
            bool halted = !_state.safetyKeyIn || _state.suspended;
            double target = halted ? 0 : _beltTarget;
            double rate = (halted || _emergencyStop) ? t.stopDecel : (target > _beltMph ? t.accel : t.decel);
            // `rate` is in mph per second: at 0.8, a 50 ms slice changes the belt by 0.04 mph.
            _beltMph = Toward(_beltMph, target, rate * s);
        }
        if (HasInclineMotor()) _state.inclineAdc = Toward(_state.inclineAdc, _inclineTarget, inclineRate * s);
        if (brake) _state.cadence = Toward(_state.cadence, _cadenceChoice, Physiology().cadenceRate * s);
        // Taken after belt, incline and cadence have moved, so heart rate and calories follow this
        // slice's new speeds.
        double vo2 = Vo2(kg);
        if (!_hrFixed) _heart.Step(d, vo2);
        // KcalPerMinute is scaled by the slice's share of a minute: 12 kcal/min over 50 ms adds
        // 0.01. Time at rest adds nothing.
        if (kcal && Exercising()) *kcal += KcalPerMinute(vo2, kg) * d / 60000.0;
    }
}

void CSimCore::SyncClockLocked(uint64_t now) {
    // Stored times ahead of the new clock are pulled back to it. Otherwise the unsigned `now -
    // _vanderoSince` would wrap to a huge number and end a search at once, and a held key would
    // wait for a time far ahead.
    if (now < _lastClockMs) {  // the clock was replaced (a test's manual clock)
        _lastClockMs = now;
        _holdUntilMs = std::min(_holdUntilMs, now);
        if (_repeatKey) _nextRepeatMs = std::min(_nextRepeatMs, now);
        _vanderoSince = std::min(_vanderoSince, now);
        _lastConsoleMs = std::min(_lastConsoleMs, now);
    }
    // Makes up for each repeat missed since the last sync, one event apiece. The next time is
    // counted from the previous one and not from `now`, so the rhythm does not drift with late
    // calls.
    while (_repeatKey && _repeatRate[_repeatKey] > 0 && _nextRepeatMs <= now) {
        PushEventLocked(SimEvent::Of(SimEvent::kKey, _repeatKey, true));
        // With a unit of 1000 ms, a rate of 4 would repeat every 250 ms. The minimum of 1 keeps
        // the loop moving when the division comes to 0.
        _nextRepeatMs += std::max<uint64_t>(1, KeyRepeat().rateUnitMs / _repeatRate[_repeatKey]);
    }
    UpdateVanderoLocked(now);
    // Time inside the hold is skipped, not postponed: with the last sync at 1000, a hold until
    // 2500 and now at 3000, 500 ms are stepped.
    uint64_t start = std::max(_lastClockMs, _holdUntilMs);
    // The belt runs on until the moment the watchdog gives the console up.
    const uint64_t giveUp = _lastConsoleMs + _watchdogMs;
    // Splits the time at the moment of giving up. With the machine synced and the console last
    // heard at 10000, a watchdog of 3000 and now at 15000, the belt runs 3000 ms as commanded and
    // then 2000 ms stopping, however late this call comes.
    if (_watchdogMs && !_consoleLost && giveUp <= now) {
        if (giveUp > start) {
            Step((double)(giveUp - start), _massKg, nullptr);
            start = giveUp;
        }
        ConsoleLostLocked();
    }
    // No calorie total is passed: time that goes by on the clock moves the machine and the heart,
    // while calories are counted for Advance alone.
    if (now > start) Step((double)(now - start), _massKg, nullptr);
    _lastClockMs = now;
}

// A board whose console has gone quiet stops the belt as the safety key
// does and holds the incline where it is; its status word tells the console
// so until the console speaks again.
void CSimCore::ConsoleLostLocked() {
    // This flag keeps SyncClockLocked from giving the console up again at each sync.
    // HeardConsoleLocked is what clears it.
    _consoleLost = true;
    if (IsTreadmill()) {
        _beltTarget = 0;
        _emergencyStop = true;
    }
    if (HasInclineMotor()) _inclineTarget = _state.inclineAdc;
    NoteLocked("no word from the console for " + Num((long long)_watchdogMs) + " ms: belt stopped");
    UpdateStatusWordLocked();
}

// Uses _lastClockMs, which Execute has synced just before. The belt's zero target stays in place:
// a console heard again has to send a new speed before the belt moves.
void CSimCore::HeardConsoleLocked() {
    _lastConsoleMs = _lastClockMs;
    _consoleLost = false;
    UpdateStatusWordLocked();
}

void CSimCore::Advance(uint32_t seq, double kg, int ms) {
    std::lock_guard<std::mutex> lock(_mutex);
    AdvanceLocked(seq, kg, ms);
}

// Brings the machine up to the clock first, with the old body mass and no calorie count, then
// steps the requested time on top. The caller must hold _mutex.
void CSimCore::AdvanceLocked(uint32_t seq, double kg, int ms) {
    uint64_t now = ClockNowMs();
    SyncClockLocked(now);
    double kcal = 0;
    if (ms > 0) Step(ms, kg, &kcal);
    _massKg = kg;
    // Calories of this step alone, not a running total; `seq` is stored beside them so a reader
    // can tell which Advance they belong to.
    _state.calories = kcal;
    _state.seq = seq;
    uint64_t interval = _advanced ? now - _lastAdvanceMs : 0;
    // Advances 1000 ms apart hold the clock off for 2000 ms; 200 ms apart gives 400, raised to
    // 1500; 5000 ms apart gives 10000, cut to 3000. The first Advance on a machine has no interval
    // and gets 1500.
    _holdUntilMs = now + std::clamp<uint64_t>(2 * interval, kHoldMinMs, kHoldMaxMs);
    _lastAdvanceMs = now;
    _advanced = true;
}

SimState CSimCore::State() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A reading first brings the machine up to date, so asking for the state can itself queue key
    // repeats or give the console up.
    SyncClockLocked(ClockNowMs());
    SimState s = _state;
    FillReadings(s, _massKg);
    return s;
}

uint64_t CSimCore::NextDueMs() {
    std::lock_guard<std::mutex> lock(_mutex);
    return NextDueLocked();
}

// Earliest moment at which time alone changes something: a key repeat, the end of a Vandero search
// or the watchdog's limit. UINT64_MAX means nothing is pending. The conditions mirror those in
// SyncClockLocked and UpdateVanderoLocked; a new timed effect needs an entry here, or a sleeping
// reader would miss it.
uint64_t CSimCore::NextDueLocked() const {
    uint64_t due = UINT64_MAX;
    if (_repeatKey && _repeatRate[_repeatKey] > 0) due = _nextRepeatMs;
    if (_vanderoOn && _state.vanderoLink == 5)
        due = std::min(due, _vanderoSince + (_vanderoBox ? Vandero().foundMs : Vandero().giveUpMs));
    if (_watchdogMs && !_consoleLost) due = std::min(due, _lastConsoleMs + _watchdogMs);
    return due;
}

// ---- events, notes, status ----

void CSimCore::PushEventLocked(SimEvent event) {
    // At 256 waiting events the oldest gives way, so a console that stops collecting them loses
    // old events rather than new ones.
    if (_events.size() >= kMaxEvents) _events.pop_front();
    _events.push_back(std::move(event));
    // Tells Execute to call the hook once it has released the lock; Execute also resets it.
    _eventsAdded = true;
}

std::vector<SimEvent> CSimCore::TakeEvents() {
    // Hands over the queue and empties it under one lock, so an event goes to a single caller and
    // none slips in between the copy and the clear.
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<SimEvent> out(_events.begin(), _events.end());
    _events.clear();
    return out;
}

bool CSimCore::HasEvents() {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_events.empty();
}

void CSimCore::SetEventHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(_mutex);
    _hook = std::move(hook);
}

int CSimCore::ConsumeReadFault(std::string_view name) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _faults.Consume(name);
}

void CSimCore::NoteLocked(std::string text) {
    // Keeps the latest 64 notes. SetClamped applies the same limit when it writes to the list
    // directly.
    if (_notes.size() >= kMaxNotes) _notes.pop_front();
    _notes.push_back(std::move(text));
}

std::vector<std::string> CSimCore::Notes() {
    std::lock_guard<std::mutex> lock(_mutex);
    return {_notes.begin(), _notes.end()};
}

void CSimCore::UpdateStatusWordLocked() {
    // Built afresh from the key and the watchdog flag, so whatever changes either of them must
    // call this afterwards.
    const uint16_t word =
        kStatusHigh | (_state.safetyKeyIn ? kStatusKeyIn : 0) | (_consoleLost ? kStatusConsoleLost : 0);
    // An unchanged word sends no event, so putting in a key that is already in, or a keep-alive
    // while all is well, stays quiet. A silent board still updates its word but announces nothing.
    if (word == _state.hwStatus) return;
    _state.hwStatus = word;
    if (_state.answering) PushEventLocked(SimEvent::Of(SimEvent::kStatus, word));
}

void CSimCore::UpdateVanderoLocked(uint64_t now) {
    // Works as a small state machine on the link: 0 is off, 5 searching, 7 a box that is not
    // ready, 100 a ready box, 8 no box. State 8 has no branch of its own, so it stays until
    // BoardVanderoLink starts a new search, even if a box appears meanwhile.
    uint16_t& link = _state.vanderoLink;
    uint16_t ready = _state.vanderoRecord[kBoxState] == kBoxReady ? 100 : 7;
    if (!_vanderoOn) {
        link = 0;
    } else if (link == 5) {
        if (_vanderoBox && now - _vanderoSince >= Vandero().foundMs) link = ready;
        else if (!_vanderoBox && now - _vanderoSince >= Vandero().giveUpMs) link = 8;
    } else if (link == 7 || link == 100) {
        link = _vanderoBox ? ready : 8;
    }
    // Word 0 of the record repeats the link state, and is rewritten here after CmdVandero fills or
    // clears the whole record.
    _state.vanderoRecord[0] = link;
}

// ---- keys ----

void CSimCore::PressKeyLocked(int code, uint64_t now) {
    if (!_state.answering) return;
    // A key already held is ignored: no second event, and its repeat timing is not restarted.
    if (std::find(_heldKeys.begin(), _heldKeys.end(), code) != _heldKeys.end()) return;
    _state.suspended = false;  // a key wakes the board
    int reported = code;
    if (!_heldKeys.empty()) {
        // Looks for a combination with the key pressed last before this one; 0 means there is none
        // and the key is reported as itself.
        int combined = KeyCombinationCode(_heldKeys.back(), code);
        if (combined) reported = combined;
    }
    // The plain code is kept, not the combined one, so that the later release finds it.
    _heldKeys.push_back(code);
    PushEventLocked(SimEvent::Of(SimEvent::kKey, reported, false));
    // Repeats follow the code just reported, so a second key takes over from the first. With no
    // rate set for that code, SyncClockLocked sends none.
    _repeatKey = reported;
    _nextRepeatMs = now + KeyRepeat().firstDelayMs;
}

void CSimCore::ReleaseKeyLocked(int code) {
    auto it = std::find(_heldKeys.begin(), _heldKeys.end(), code);
    if (it == _heldKeys.end()) return;
    _heldKeys.erase(it);
    // Letting go of any held key ends the repeat, even while another stays down; it starts again
    // with the next press.
    _repeatKey = 0;
}

// ---- the protocol ----

std::string CSimCore::Execute(std::string_view line) {
    // One line in, one reply out: the line is split, its handler found and run under the lock, and
    // the hook called last. Bad lines are answered before the lock is taken and leave the machine
    // untouched.
    if (line.size() > kMaxLine) return Error("line too long");
    Args words = SplitWords(line);
    if (words.empty()) return Error("empty line");
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (words[0] == c.name) command = &c;
    if (!command) return Error("unknown command '" + std::string(words[0]) + "'");
    // The command's own name is dropped here. CmdBoard passes its arguments on whole, so "board
    // speed 100" reaches BoardSpeed as "speed" and "100", with the value at a[1].
    Args args(words.begin() + 1, words.end());
    std::string reply;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        SyncClockLocked(ClockNowMs());
        // Read after the sync, so the comparison below sees what the handler moved and not what
        // the passing of time did.
        uint64_t due = NextDueLocked();
        reply = (this->*command->handler)(args);
        // A command that moves the next due time (a held key given a repeat
        // rate, a Vandero search started) is announced like an event: a
        // reader sleeping until the old due time would miss it.
        if (_eventsAdded || NextDueLocked() != due) hook = _hook;
        _eventsAdded = false;
    }
    // Called from a copy and without the lock: _mutex is not recursive, so a hook that asked
    // HasEvents or NextDueMs while it was held would block itself.
    if (hook) hook();
    return reply;
}

std::string CSimCore::CmdHelp(const Args&) {
    std::string names;
    for (const Command& c : kCommands) names += std::string(names.empty() ? "" : " ") + c.name;
    // "subscribe" is added by hand because it is not in kCommands; Execute itself answers it as
    // unknown.
    return Ok(names + " subscribe");
}

std::string CSimCore::CmdStatus(const Args& a) {
    // Works on a copy so FillReadings leaves _state alone. The reply is one line of name=value
    // fields separated by spaces, and the text and list fields show "-" when empty, so each field
    // stays readable by position and name.
    if (!a.empty()) return Error("usage: status");
    SimState s = _state;
    FillReadings(s, _massKg);
    std::string out = FormatState(s);
    out += " belt_mph=" + Num(_beltMph) + " grade=" + Num(GradePercent()) + " user_cadence=" + Num(_cadenceChoice);
    out += " grips=" + std::string(_grips ? "1" : "0") + " hr_mode=" + (_hrFixed ? "fixed" : "model");
    out += " hr=" + Num(_heart.Value()) + " age=" + Num((long long)_heart.Age());
    out += " resting_hr=" + Num(_heart.Resting()) + " vo2max=" + Num(_heart.Vo2max()) + " mass=" + Num(_massKg);
    out += " usb=" + std::string(DriveInserted() ? "1" : "0");
    out += " console_safety_out=" + std::string(_consoleSafetyOut ? "1" : "0");
    out += " audio_channel=" + Num((long long)_audioChannel);
    out += " vandero_box=" + std::string(_vanderoBox ? "1" : "0");
    out += " vandero_channel=" + Hex(_vanderoChannel, 2);
    out += " vandero_status_block=" + (_vanderoStatusBlock.empty() ? "-" : _vanderoStatusBlock);
    out += " vandero_workout_value=" + (_vanderoWorkoutValue.empty() ? "-" : _vanderoWorkoutValue);
    std::string repeats;
    // Lists the keys with a rate as key:rate, for example "5:10,7:20". Key 0 is left out, as
    // BoardKeyRepeat does not store a rate for it.
    for (int k = 1; k < 128; ++k)
        if (_repeatRate[k]) repeats += (repeats.empty() ? "" : ",") + Num((long long)k) + ":" + Num((long long)_repeatRate[k]);
    out += " key_repeat=" + (repeats.empty() ? "-" : repeats);
    std::string lines;
    for (auto& [name, value] : _gpio) lines += (lines.empty() ? "" : ",") + name + ":" + Num((long long)value);
    out += " gpio=" + (lines.empty() ? "-" : lines);
    std::string reports;
    for (const std::string& r : _dockReports) reports += (reports.empty() ? "" : ";") + r;
    out += " dock_reports=" + (reports.empty() ? "-" : reports);
    out += " firmware=" + (_firmware.empty() ? "-" : _firmware);
    // A negative value stands for no firmware loaded so far; after a load it is the belt's RPM at
    // that moment, 0 or more.
    out += " firmware_belt_rpm=" + (_firmwareBeltRpm < 0 ? std::string("-") : Num(_firmwareBeltRpm));
    out += " watchdog_ms=" + Num((long long)_watchdogMs) + " console_lost=" + (_consoleLost ? "1" : "0");
    return Ok(out);
}

std::string CSimCore::CmdNotes(const Args& a) {
    if (a.size() == 1 && a[0] == "clear") {
        _notes.clear();
        return Ok();
    }
    if (!a.empty()) return Error("usage: notes [clear]");
    std::string out;
    for (const std::string& n : _notes) out += (out.empty() ? "" : " | ") + n;
    return Ok(out);
}

std::string CSimCore::CmdMachine(const Args& a) {
    int type = 0;
    long long model = 0;
    if (a.size() != 2 || !ParseMachineType(a[0], type) || !ParseIntIn(a[1], 0, 99, model))
        return Error("usage: machine treadmill|elliptical|bike|vertan <model>");
    // Checked before the switch, because SetMachineLocked relies on the board being there. A
    // refused command leaves the current machine running.
    if (!FindBoard(type, (int)model)) return Error("no such model");
    SetMachineLocked(type, (int)model);
    return Ok();
}

// The boards' answers to the version queries, set apart from the machine
// (a service test of the console's About text).
std::string CSimCore::CmdVersions(const Args& a) {
    const char* usage =
        "usage: versions old <version> <type> | new <major> <minor> <type> | display <major> "
        "<minor> | display-old <version>";
    std::vector<long long> v;
    // The numbers are read and range-checked before anything is stored, so a bad one changes
    // nothing.
    for (size_t i = 1; i < a.size(); ++i) {
        long long n = 0;
        if (!ParseIntIn(a[i], 0, 255, n)) return Error(usage);
        v.push_back(n);
    }
    const std::string kind = a.empty() ? std::string() : std::string(a[0]);
    if (kind == "old" && v.size() == 2) {
        _state.newMcb = false;
        _state.mcbVersion[0] = (uint8_t)v[0];
        _state.mcbVersion[1] = (uint8_t)v[1];
    } else if (kind == "new" && v.size() == 3) {
        // The major number is given first but stored second: "new 2 5 7" leaves mcbVersionNew as
        // {5, 2} and type 7. The old-style answer becomes 255 and 0, as SetMachineLocked sets it
        // for newer boards.
        _state.newMcb = true;
        _state.mcbVersion[0] = 255;
        _state.mcbVersion[1] = 0;
        _state.mcbVersionNew[1] = (uint8_t)v[0];
        _state.mcbVersionNew[0] = (uint8_t)v[1];
        _state.mcbTypeNew[1] = (uint8_t)v[2];
    } else if (kind == "display" && v.size() == 2) {
        _state.dbVersionNew[1] = (uint8_t)v[0];
        _state.dbVersionNew[0] = (uint8_t)v[1];
    } else if (kind == "display-old" && v.size() == 1 && v[0] < 128) {
        _state.dbVersionNew[0] = 0;
        _state.dbVersion = (uint8_t)(0x80 | v[0]);
    } else {
        return Error(usage);
    }
    return Ok();
}

std::string CSimCore::CmdSafety(const Args& a) {
    if (a.size() != 1 || (a[0] != "in" && a[0] != "out")) return Error("usage: safety in|out");
    if (!IsTreadmill()) return Error("this machine has no safety key");
    bool in = a[0] == "in";
    // The targets are cleared when the key comes out, so putting it back does not restart the belt
    // or resume an incline move; the console has to command them again.
    if (!in) {
        _beltTarget = 0;  // the drive loses power: the belt runs down, the incline motor stops
        _inclineTarget = _state.inclineAdc;
    }
    _state.safetyKeyIn = in;
    UpdateStatusWordLocked();
    return Ok();
}

std::string CSimCore::CmdGrips(const Args& a) {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return Error("usage: grips on|off");
    // Affects what is reported, not the heart itself: off gives a reading of 0 while the model
    // goes on.
    _grips = a[0] == "on";
    return Ok();
}

std::string CSimCore::CmdHr(const Args& a) {
    double bpm = 0;
    if (a.size() == 1 && a[0] == "model") {
        _hrFixed = false;
        return Ok();
    }
    if (a.size() != 1 || !ParseNumberIn(a[0], 30, 250, bpm)) return Error("usage: hr <30-250>|model");
    // Step leaves a fixed rate alone. After "hr model" the model carries on from the fixed value
    // and drifts from there, without a jump.
    _hrFixed = true;
    _heart.Set(bpm);
    return Ok();
}

std::string CSimCore::CmdUser(const Args& a) {
    double v = 0;
    if (a.size() != 2) return Error("usage: user age|rest|vo2max|weight <value>");
    // SetUser takes the three values together, so each branch hands the other two back unchanged.
    // Age loses its fraction, 35.9 becoming 35. The weight goes to _massKg, which the next Advance
    // replaces with its own.
    if (a[0] == "age" && ParseNumberIn(a[1], 10, 99, v)) _heart.SetUser((int)v, _heart.Resting(), _heart.Vo2max());
    else if (a[0] == "rest" && ParseNumberIn(a[1], 30, 120, v)) _heart.SetUser(_heart.Age(), v, _heart.Vo2max());
    else if (a[0] == "vo2max" && ParseNumberIn(a[1], 10, 90, v)) _heart.SetUser(_heart.Age(), _heart.Resting(), v);
    else if (a[0] == "weight" && ParseNumberIn(a[1], 20, 250, v)) _massKg = v;
    else return Error("usage: user age <10-99>|rest <30-120>|vo2max <10-90>|weight <20-250 kg>");
    return Ok();
}

std::string CSimCore::CmdCadence(const Args& a) {
    double rpm = 0;
    if (a.size() != 1 || !ParseNumberIn(a[0], 0, 200, rpm)) return Error("usage: cadence <0-200>");
    // A target, not the cadence itself: Step approaches it at the physiology's rate on machines
    // with a brake. It survives a change of machine, after which the pedals speed up from 0 again.
    _cadenceChoice = rpm;
    return Ok();
}

std::string CSimCore::CmdKey(const Args& a) {
    if (a.size() != 2 || (a[0] != "press" && a[0] != "release" && a[0] != "tap"))
        return Error("usage: key press|release|tap <code 1-127 or name>");
    // A name is tried first; a negative result means it is none, and the word is then read as a
    // number.
    long long code = KeyCodeByName(std::string(a[1]).c_str());
    if (code < 0 && !ParseIntIn(a[1], 1, 127, code)) return Error("unknown key '" + std::string(a[1]) + "'");
    if (!_state.answering) return Error("board does not answer");
    // "tap" passes both tests, so it presses and releases at the same moment. The press event is
    // queued, and the release ends the repeat before one falls due.
    if (a[0] != "release") PressKeyLocked((int)code, _lastClockMs);
    if (a[0] != "press") ReleaseKeyLocked((int)code);
    return Ok();
}

std::string CSimCore::CmdEarphone(const Args& a) {
    if (a.size() != 1 || (a[0] != "in" && a[0] != "out")) return Error("usage: earphone in|out");
    bool in = a[0] == "in";
    // An event goes out on a real change alone; repeating "in" is accepted and does nothing.
    if (in != _state.earphone) {
        _state.earphone = in;
        PushEventLocked(SimEvent::Of(SimEvent::kEarphone, in ? 1 : 0));
    }
    return Ok();
}

std::string CSimCore::CmdUsb(const Args& a) {
    std::string drive = HostDrivePath();
    struct stat st {};
    if (a.size() == 2 && a[0] == "insert") {
        std::string folder(a[1]);
        if (folder[0] != '/') return Error("the drive folder must be an absolute path");
        // stat follows links, so a link to a folder is accepted as the drive's content. The next
        // test uses lstat, so that a leftover link whose target is gone still counts as a drive
        // that is in.
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error("no such folder");
        if (lstat(drive.c_str(), &st) == 0) return Error("a drive is already in");
        if (symlink(folder.c_str(), drive.c_str()) != 0) return Error("cannot insert the drive");
        return Ok();
    }
    if (a.size() == 1 && a[0] == "remove") {
        if (lstat(drive.c_str(), &st) != 0) return Error("no drive is in");
        // Only a drive this simulator inserted (a link) is removed; a real folder stays.
        if (!S_ISLNK(st.st_mode)) return Error("hdd is not a simulated drive");
        if (unlink(drive.c_str()) != 0) return Error("cannot remove the drive");
        return Ok();
    }
    return Error("usage: usb insert <absolute folder>|remove");
}

// A player in the dock and what it does; its library and its playing are the
// Dockwell stand-in's (device/Dockwell.h).
std::string CSimCore::CmdDock(const Args& a) {
    static const struct {
        const char* name;
        uint32_t flag;
    } kFlags[] = {{"video", 0x01},          {"sports", 0x02},     {"shuffle", 0x04},       {"refuse-remote", 0x08},
                  {"refuse-shuffle-off", 0x10}, {"silent", 0x20}, {"no-track-time", 0x40}, {"bad-record", 0x80}};
    if (a.size() >= 1 && a[0] == "insert") {
        // Options are gathered and checked before the dock changes, so an unknown one leaves the
        // player as it was. "video shuffle" gives 0x01 | 0x04 = 0x05, and an insert without
        // options clears the flags of the one before.
        uint32_t flags = 0;
        for (size_t i = 1; i < a.size(); ++i) {
            bool known = false;
            for (const auto& f : kFlags)
                if (a[i] == f.name) flags |= f.flag, known = true;
            if (!known) return Error("unknown player option " + std::string(a[i]));
        }
        _state.dock = true;
        _state.dockFlags = flags;
        _dockReports.clear();
        return Ok();
    }
    if (a.size() == 1 && a[0] == "remove") {
        _state.dock = false;
        _state.dockFlags = 0;
        return Ok();
    }
    return Error("usage: dock insert [video] [sports] [shuffle] [refuse-remote] [refuse-shuffle-off] [silent] "
                 "[no-track-time] [bad-record] | remove");
}

// The radio of the wireless adapter is a file of the device root that the
// network library reads (net/Radio.h); this only hands the line on.
std::string CSimCore::CmdRadio(const Args& a) {
    std::string line;
    for (std::string_view word : a) line += (line.empty() ? "" : " ") + std::string(word);
    return PlatformNet_RadioControl(line);
}

std::string CSimCore::CmdVandero(const Args& a) {
    if (a.size() == 2 && a[0] == "box" && (a[1] == "on" || a[1] == "off")) {
        bool on = a[1] == "on";
        // Defaults are loaded only when the box was off, so a second "on" keeps the values given
        // with "vandero set".
        if (on && !_vanderoBox) std::copy(std::begin(kBoxDefaults), std::end(kBoxDefaults), _state.vanderoRecord);
        _vanderoBox = on;
        if (!on) std::fill(std::begin(_state.vanderoRecord), std::end(_state.vanderoRecord), 0);
        UpdateVanderoLocked(_lastClockMs);
        return Ok();
    }
    long long value = 0;
    if (a.size() == 3 && a[0] == "set" && ParseIntIn(a[2], 0, 0xFFFF, value)) {
        for (const BoxField& f : kBoxFields) {
            if (a[1] != f.name) continue;
            if (!_vanderoBox) return Error("no Vandero box");
            // The update that follows matters for the state word: writing 10 turns a linked box
            // from 7 to 100, and another value turns it back to 7.
            _state.vanderoRecord[f.word] = (uint16_t)value;
            UpdateVanderoLocked(_lastClockMs);
            return Ok();
        }
    }
    return Error("usage: vandero box on|off | vandero set state|weight|age|time|speed|incline|level <0-65535>");
}

std::string CSimCore::CmdFault(const Args& a) {
    if (a.size() == 2 && a[0] == "board" && (a[1] == "answer" || a[1] == "silent")) {
        // Silence stops the answers, not the machine: the belt, the heart and the clock run on,
        // and console lines are still taken.
        _state.answering = a[1] == "answer";
        return Ok();
    }
    long long count = 0, code = 2;
    if ((a.size() == 3 || a.size() == 4) && a[0] == "read" && IsFaultableRead(a[1]) &&
        ParseIntIn(a[2], 1, 1000000, count) && (a.size() == 3 || ParseIntIn(a[3], 1, 255, code))) {
        // The result code is 2 unless a fourth word gives another. The fault is applied to this
        // object and also queued as an event for whoever collects them; "fault clear" does both as
        // well.
        SimEvent e = SimEvent::Of(SimEvent::kFault, (int)count);
        e.code = (int)code;
        e.name = std::string(a[1]);
        _faults.Apply(e);
        PushEventLocked(e);
        return Ok();
    }
    if (a.size() == 1 && a[0] == "clear") {
        _faults.Clear();
        _state.answering = true;
        PushEventLocked(SimEvent::Of(SimEvent::kFaultClear));
        return Ok();
    }
    return Error("usage: fault board answer|silent | fault read <read> <count> [code] | fault clear");
}

std::string CSimCore::CmdAdvance(const Args& a) {
    long long seq = 0, ms = 0;
    double kg = 0;
    // 0 ms is allowed: it records the sequence number with zero calories and renews the hold on
    // the clock without stepping the machine further.
    if (a.size() != 3 || !ParseIntIn(a[0], 0, UINT32_MAX, seq) || !ParseNumberIn(a[1], 1, 500, kg) ||
        !ParseIntIn(a[2], 0, 60000, ms))
        return Error("usage: advance <seq> <kg 1-500> <ms 0-60000>");
    AdvanceLocked((uint32_t)seq, kg, (int)ms);
    return Ok();
}

std::string CSimCore::CmdBoard(const Args& a) {
    if (a.empty()) return Error("usage: board <command> ...");
    const Command* command = nullptr;
    for (const Command& c : kBoardCommands)
        if (a[0] == c.name) command = &c;
    if (!command) return Error("unknown board command '" + std::string(a[0]) + "'");
    bool consoleLine = command->consoleLine;
    // A silent board refuses commands meant for its hardware but lets console lines through, which
    // record what the console itself did.
    if (!consoleLine && !_state.answering) return Error("board does not answer");
    std::string reply = (this->*command->handler)(a);
    // The console's keep-alive leaves a board in standby asleep.
    if (!consoleLine && a[0] != "suspend" && a[0] != "alive" && reply == "ok") _state.suspended = false;
    return reply;
}

// ---- board commands (a[0] is the command's own name) ----

std::string CSimCore::BoardSpeed(const Args& a) {
    double rpm = 0;
    if (a.size() != 2 || !ParseNumberIn(a[1], 0, 65535, rpm)) return Error("usage: board speed|belt <rpm>");
    if (!IsTreadmill()) {
        NoteLocked("speed " + std::string(a[1]) + " ignored: no belt");
        return Ok();
    }
    const TreadmillSpec& t = FindTreadmill(_state.model);
    // Refusals are noted and answered with "ok", so the sender sees no error. A speed of 0 passes
    // this test and the next, so a stop is obeyed with the key out and with the console lost.
    if (rpm > 0 && !_state.safetyKeyIn) {
        NoteLocked("speed " + Num(rpm) + " rpm refused: safety key out");
        return Ok();
    }
    // A console given up may still command the belt from a thread that runs on.
    if (rpm > 0 && _consoleLost) {
        NoteLocked("speed " + Num(rpm) + " rpm refused: console lost");
        return Ok();
    }
    // With a top of 4000 RPM the limit would be 4200; a request for 5000 is noted and runs at
    // 4200.
    double maxRpm = t.highRpm * kMotorHeadroom;
    if (rpm > maxRpm) {
        NoteLocked("speed " + Num(rpm) + " rpm clamped to " + Num(maxRpm));
        rpm = maxRpm;
    }
    // Kept in mph, the unit Step moves the belt in. MphForRpm extends its line past highRpm, so
    // the headroom above the top speed is not lost here.
    _beltTarget = MphForRpm(rpm);
    // The raw command stops the belt at once; the interfaces' belt command runs it down.
    _emergencyStop = rpm == 0 && a[0] == "speed";
    return Ok();
}

std::string CSimCore::BoardIncline(const Args& a) {
    double adc = 0;
    long long flag = 0;
    if (a.size() != 3 || !ParseNumberIn(a[1], 0, 0x7FFF, adc) || !ParseIntIn(a[2], 0, 1, flag))
        return Error("usage: board incline <adc 0-32767> <bit15 0|1>");
    // The tests run from what the board cannot do to what it may not do now, and the first that
    // applies writes its note. The reply is "ok" in each case and the target stays as it was.
    if (!HasInclineMotor()) {
        NoteLocked("incline " + Num(adc) + " ignored: no incline motor");
        return Ok();
    }
    if (_state.inclineFlag && !flag) {
        NoteLocked("incline " + Num(adc) + " ignored: this board needs bit 15");
        return Ok();
    }
    if (IsTreadmill() && !_state.safetyKeyIn) {
        NoteLocked("incline " + Num(adc) + " refused: safety key out");
        return Ok();
    }
    if (_consoleLost) {
        NoteLocked("incline " + Num(adc) + " refused: console lost");
        return Ok();
    }
    // Limited to the model's own ADC range, so the motor is not sent past either end and
    // GradePercent stays between 0 and maxIncline.
    double clamped = std::clamp(adc, MinAdc(), MaxAdc());
    if (clamped != adc) NoteLocked("incline " + Num(adc) + " clamped to " + Num(clamped));
    _inclineTarget = clamped;
    return Ok();
}

std::string CSimCore::BoardInclineAction(const Args& a) {
    long long action = 0;
    if (a.size() != 2 || !ParseIntIn(a[1], 0, 2, action))
        return Error("usage: board incline-action 0 (stop)|1 (up)|2 (down)");
    if (!HasInclineMotor()) return Ok();
    // Stopping makes the present position the target and is obeyed without conditions. Up and down
    // aim at the far ends of the range, so the motor runs until a stop or another position
    // arrives.
    if (action == 0) _inclineTarget = _state.inclineAdc;
    else if (IsTreadmill() && !_state.safetyKeyIn) NoteLocked("incline action refused: safety key out");
    else if (_consoleLost) NoteLocked("incline action refused: console lost");
    else _inclineTarget = action == 1 ? MaxAdc() : MinAdc();
    return Ok();
}

std::string CSimCore::BoardEcb(const Args& a) {
    double counter = 0;
    if (a.size() != 2 || !ParseNumberIn(a[1], 0, 65535, counter)) return Error("usage: board ecb <counter>");
    const BrakeSpec* brake = Brake();
    // The counter drives eddy-current brakes alone; induction brakes take BoardPwm. WattsNow reads
    // the value on the next slice, so the load changes at once and without a ramp.
    if (!brake || brake->induction) {
        NoteLocked("brake counter " + Num(counter) + " ignored: no eddy-current brake");
        return Ok();
    }
    if (counter > kEddyCounterMax) {
        NoteLocked("brake counter " + Num(counter) + " clamped to " + Num(kEddyCounterMax));
        counter = kEddyCounterMax;
    }
    _state.ecbCounter = counter;
    return Ok();
}

std::string CSimCore::BoardPwm(const Args& a) {
    double pwm = 0;
    if (a.size() != 2 || !ParseNumberIn(a[1], 0, 65535, pwm)) return Error("usage: board pwm <value>");
    const BrakeSpec* brake = Brake();
    if (!brake || !brake->induction) {
        NoteLocked("brake PWM " + Num(pwm) + " ignored: no induction brake");
        return Ok();
    }
    // Values over the brake's limit are cut and noted, so BrakeWatts does not see one above it.
    if (pwm > kInductionPwmMax) {
        NoteLocked("brake PWM " + Num(pwm) + " clamped to " + Num(kInductionPwmMax));
        pwm = kInductionPwmMax;
    }
    _state.pwm = pwm;
    return Ok();
}

// Two ranges apply: a word outside 0-255 is an error and changes nothing, while a number inside it
// but outside lo to hi is pulled in and noted. For the backlight, 300 is refused and 3 becomes 5.
// It is not a member, so the notes are passed in.
static std::string SetClamped(const char* what, std::string_view word, long long lo, long long hi, int& target,
                              std::deque<std::string>& notes) {
    long long v = 0;
    if (!ParseIntIn(word, 0, 255, v)) return Error(std::string("usage: board ") + what + " <0-255>");
    long long c = std::clamp(v, lo, hi);
    if (c != v) {
        if (notes.size() >= kMaxNotes) notes.pop_front();
        notes.push_back(std::string(what) + " " + Num(v) + " clamped to " + Num(c));
    }
    target = (int)c;
    return Ok();
}

std::string CSimCore::BoardBacklight(const Args& a) {
    if (a.size() != 2) return Error("usage: board backlight <5-100>");
    return SetClamped("backlight", a[1], 5, 100, _state.backlight, _notes);
}

std::string CSimCore::BoardEarphoneVolume(const Args& a) {
    if (a.size() != 2) return Error("usage: board earphone-volume <0-100>");
    return SetClamped("earphone-volume", a[1], 0, 100, _state.earphoneVolume, _notes);
}

std::string CSimCore::BoardVolume(const Args& a) {
    if (a.size() != 2) return Error("usage: board volume <0-100>");
    return SetClamped("volume", a[1], 0, 100, _state.volume, _notes);
}

std::string CSimCore::BoardSuspend(const Args& a) {
    long long mode = 0;
    if (a.size() != 2 || !ParseIntIn(a[1], 0, UINT32_MAX, mode)) return Error("usage: board suspend <mode>");
    // Entering standby also clears the targets, so the belt does not start again when a key or a
    // command wakes the board. Modes other than 50 and 0 are noted and change nothing.
    if (mode == 50) {
        _state.suspended = true;
        _beltTarget = 0;
        _emergencyStop = true;
        _inclineTarget = _state.inclineAdc;
    } else if (mode == 0) {
        _state.suspended = false;
    } else {
        NoteLocked("suspend mode " + Num(mode) + " ignored");
    }
    return Ok();
}

std::string CSimCore::BoardKeyRepeat(const Args& a) {
    long long key = 0, exclusive = 0, rate = 0;
    if (a.size() != 4 || !ParseIntIn(a[1], 0, 127, key) || !ParseIntIn(a[2], 0, 1, exclusive) ||
        !ParseIntIn(a[3], 0, 1000, rate))
        return Error("usage: board key-repeat <key 0-127> <exclusive 0|1> <rate 0-1000>");
    // The exclusive flag wipes the rates before this key's is stored, leaving it the one key that
    // repeats. Key 0 stores nothing, so with the flag it clears the table.
    if (exclusive) std::fill(std::begin(_repeatRate), std::end(_repeatRate), 0);
    if (key > 0) _repeatRate[key] = (int)rate;
    return Ok();
}

std::string CSimCore::BoardKeyRepeatClear(const Args& a) {
    if (a.size() != 1) return Error("usage: board key-repeat-clear");
    std::fill(std::begin(_repeatRate), std::end(_repeatRate), 0);
    return Ok();
}

std::string CSimCore::BoardVanderoStatus(const Args& a) {
    std::vector<uint8_t> bytes;
    if (a.size() != 2 || !ParseHex(a[1], bytes) || bytes.size() != 32)
        return Error("usage: board vandero-status <32 bytes in hex>");
    // The text is stored as it came, once it has proved to be 32 bytes of hex, and CmdStatus shows
    // it unchanged.
    _vanderoStatusBlock = std::string(a[1]);
    return Ok();
}

std::string CSimCore::BoardVanderoChannel(const Args& a) {
    std::vector<uint8_t> bytes;
    if (a.size() != 2 || !ParseHex(a[1], bytes) || bytes.size() != 2)
        return Error("usage: board vandero-channel <2 bytes in hex>");
    _vanderoChannel[0] = bytes[0];
    _vanderoChannel[1] = bytes[1];
    _vanderoOn = false;  // a new channel drops the pairing
    UpdateVanderoLocked(_lastClockMs);
    return Ok();
}

std::string CSimCore::BoardVanderoData(const Args& a) {
    std::vector<uint8_t> bytes;
    if (a.size() != 2 || !ParseHex(a[1], bytes) || bytes.size() != 36)
        return Error("usage: board vandero-data <36 bytes in hex>");
    _vanderoWorkoutValue = std::string(a[1]);
    return Ok();
}

std::string CSimCore::BoardVanderoLink(const Args& a) {
    if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return Error("usage: board vandero-link on|off");
    bool on = a[1] == "on";
    // Switching on restarts the search, even on a link that is already up. The start time and
    // state 5 must be set before the update below, which judges the search by both. Switching off
    // brings the link to 0 in that update.
    if (on) {
        _vanderoSince = _lastClockMs;
        _state.vanderoLink = 5;
    }
    _vanderoOn = on;
    UpdateVanderoLocked(_lastClockMs);
    return Ok();
}

std::string CSimCore::BoardCalibrate(const Args& a) {
    long long point = 0, pwm = 0;
    if (a.size() != 3 || !ParseIntIn(a[1], 1, 5, point) || !ParseIntIn(a[2], 0, 0xFFFF, pwm))
        return Error("usage: board calibrate <point 1-5> <pwm>");
    // Points are numbered from 1 and stored from 0, so point 5 goes to the last of the five
    // entries.
    _state.calibration[point - 1] = (uint16_t)pwm;
    return Ok();
}

std::string CSimCore::BoardGpio(const Args& a) {
    long long v = 0;
    if (a.size() != 3 || a[1].size() > 32 || !ParseIntIn(a[2], 0, 1, v)) return Error("usage: board gpio <line> 0|1");
    // CmdStatus joins the lines as name:value with commas, so a name may not contain those signs.
    for (char c : a[1])
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return Error("bad line name");
    _gpio[std::string(a[1])] = (int)v;
    return Ok();
}

std::string CSimCore::BoardAudioChannel(const Args& a) {
    long long v = 0;
    if (a.size() != 2 || !ParseIntIn(a[1], 0, 255, v)) return Error("usage: board audio-channel <0-255>");
    _audioChannel = (int)v;
    return Ok();
}

std::string CSimCore::BoardSafetyStatus(const Args& a) {
    long long v = 0;
    if (a.size() != 2 || !ParseIntIn(a[1], 0, 1, v)) return Error("usage: board safety-status 0|1");
    // Recorded as the console's own view and shown in the status; the key the belt obeys is
    // _state.safetyKeyIn, which this leaves alone.
    _consoleSafetyOut = v == 1;
    return Ok();
}

std::string CSimCore::BoardDockWorkout(const Args& a) {
    if (a.size() != 2 || a[1].size() > 256) return Error("usage: board dock-workout <report>");
    // Blanks and semicolons are refused because CmdStatus puts the reports into one field,
    // separated by semicolons. The latest 32 are kept.
    for (char c : a[1])
        if ((unsigned char)c <= ' ' || c == ';') return Error("bad report");
    _dockReports.emplace_back(a[1]);
    if (_dockReports.size() > 32) _dockReports.pop_front();
    return Ok();
}

// The microcontroller's bootstrap loader (msp430_bsl.dll) hands over the
// image it loaded: the port, its byte count and its CRC-32.
std::string CSimCore::BoardFirmware(const Args& a) {
    long long port = 0, bytes = 0, crc = 0;
    if (a.size() != 4 || !ParseIntIn(a[1], 1, 255, port) || !ParseIntIn(a[2], 1, 1 << 20, bytes) ||
        !ParseIntIn(a[3], 0, 0xFFFFFFFFll, crc))
        return Error("usage: board firmware <port 1-255> <bytes> <crc-32>");
    char text[64];
    // Port and byte count in decimal, the CRC as eight hex digits: port 3, 4096 bytes and a CRC of
    // 255 give "3:4096:000000ff".
    snprintf(text, sizeof text, "%lld:%lld:%08llx", port, bytes, crc);
    _firmware = text;
    // A board loaded under a turning belt lets it run on unchecked.
    _firmwareBeltRpm = IsTreadmill() ? RpmForMph(_beltMph) : 0;
    return Ok();
}

// The console's keep-alive, its only word the watchdog hears: the console
// sends it from the thread that acts on its stop key, so that a console
// whose other threads still talk to the board is given up all the same.
std::string CSimCore::BoardAlive(const Args& a) {
    if (a.size() != 1) return Error("usage: board alive");
    HeardConsoleLocked();
    return Ok();
}

// The motor board's watchdog on the console: with it on, a console that
// sends no `board alive` for `ms` is given up.
std::string CSimCore::CmdWatchdog(const Args& a) {
    long long ms = 0;
    if (a.size() == 1 && a[0] == "off") ms = 0;
    else if (a.size() != 1 || !ParseIntIn(a[0], 100, 600000, ms)) return Error("usage: watchdog <100-600000 ms>|off");
    // 0 stands for off. The count starts afresh below; without that, a newly set watchdog would
    // measure from the last keep-alive, perhaps long ago, and stop the belt at once. It also takes
    // back an earlier loss.
    _watchdogMs = (uint64_t)ms;
    HeardConsoleLocked();
    return Ok();
}

std::string CSimCore::BoardNote(const Args& a) {
    if (a.size() < 2) return Error("usage: board note <text>");
    std::string text;
    // The line was split into words, so the text is put together again with single spaces.
    for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + std::string(a[i]);
    NoteLocked(text);
    return Ok();
}

}  // namespace plat::sim
