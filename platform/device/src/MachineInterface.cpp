// IMachineInterface and the treadmill: speed, incline and the readings.
#include "device/Corvix.h"

#include "DeviceLink.h"
#include "TextUtil.h"

#include <algorithm>
#include <cmath>

using plat::dev::Link;
using plat::sim::Num;

namespace {

// Drives a machine through text commands on the shared Link and reports what the simulated board
// reads back. The base class handles readings, volume and the Vandero values, and
// TreadmillInterface adds calibrated belt speed and incline. Speed calls in either unit end in
// CommandSpeed, which passes the command gate and the safety key test before it clamps and sends.
// The gate lets a newly granted program take over from threads still commanding under an older
// grant.
constexpr int kMaxVolume = 100;
constexpr uint16_t kBoxReady = 10;

bool Linked(const plat::sim::SimState& s) { return s.vanderoLink == 7 || s.vanderoLink == 100; }

// Grants are numbered for the whole process, so that a grant of one machine
// interface is never in charge of another.
std::atomic<unsigned> g_lastGrant{0};
// The grant the calling thread commands under; 0: a thread that is not gated.
thread_local unsigned t_grant = 0;

}  // namespace

// ---- IMachineInterface ----

IMachineInterface::IMachineInterface(MOTLINKThread* link)
    : _bracketLowLevel(0), _bracketHighLevel(0), _bracketLowWatts(0), _bracketHighWatts(0),
      _bracketTargetWatts(0), _link(link), _level(0), _vandero(false), _watts(0), _mets(0), _calories(0) {}

IMachineInterface::~IMachineInterface() = default;

// The base class ignores these settings and reports zero; TreadmillInterface brings its own
// incline and speed.
void IMachineInterface::SetIncline(double) {}
void IMachineInterface::SetLevel(int level) { _level = level; }
void IMachineInterface::SetVertanIncline(double) {}
double IMachineInterface::GetIncline() { return 0; }
double IMachineInterface::GetVertanIncline() { return 0; }
double IMachineInterface::EstimateMPH(int, int) { return 0; }
double IMachineInterface::EstimateWatts(int, double) { return 0; }
double IMachineInterface::GetLevelWatts(int, double) { return 0; }
double IMachineInterface::CurrentMPH() { return 0; }
void IMachineInterface::CommandSpeed(double, bool) {}  // no belt: nothing to drive
double IMachineInterface::CurrentRPM() { return 0; }

void IMachineInterface::UpdateReadings(double kilograms, int milliseconds) {
    auto link = Link();
    // Time must advance before the state is read, or the readings would belong to the previous
    // interval.
    link->Advance(kilograms, milliseconds);
    plat::sim::SimState s = link->Read();
    if (!s.answering) {  // no readings from a silent board: the last ones stay, nothing was burnt
        _calories = 0;
        return;
    }
    _watts = s.watts;
    _mets = s.mets;
    _calories = s.calories;
}

double IMachineInterface::GetMPH() { return CurrentMPH(); }
void IMachineInterface::SetMPH(double mph) { CommandSpeed(mph, false); }
void IMachineInterface::SetKPH(double kph) { CommandSpeed(kph, true); }
void IMachineInterface::SetSpeed(double speed, Units units) {
    if (units == Units::Metric) SetKPH(speed);
    else SetMPH(speed);
}
double IMachineInterface::GetRPM() { return CurrentRPM(); }
double IMachineInterface::GetWatts() { return _watts; }
double IMachineInterface::GetMets() { return _mets; }
double IMachineInterface::GetCalories() { return _calories; }
double IMachineInterface::GetLevel() { return _level; }

int IMachineInterface::GetHeartRate() {
    plat::sim::SimState s = Link()->Read();
    return s.answering ? s.heartRate : 0;
}

void IMachineInterface::SetVolume(unsigned char volume) {
    // Asking for 130 leaves a note on the link and sends 100.
    int v = std::min<int>(volume, kMaxVolume);
    if (v != volume) Note("volume", volume, v);
    Link()->Send("board volume " + std::to_string(v));
}

void IMachineInterface::UseVandero(bool on) { _vandero = on; }
bool IMachineInterface::UseVandero() { return _vandero; }

unsigned short IMachineInterface::GetVanderoStatus() {
    plat::sim::SimState s = Link()->Read();
    // Zero covers both a silent board and a link value other than 7 or 100.
    return s.answering && Linked(s) ? s.vanderoLink : 0;
}

unsigned short IMachineInterface::GetVanderoWorkoutTime() {
    plat::sim::SimState s = Link()->Read();
    // 0xFFFF stands for no time available, which keeps it apart from a real time of 0.
    if (!s.answering || !Linked(s) || s.vanderoRecord[2] != kBoxReady) return 0xFFFF;
    return s.vanderoRecord[5];
}

double IMachineInterface::GetVanderoIncline() {
    plat::sim::SimState s = Link()->Read();
    // The record holds half steps, so a raw 7 gives 3.5.
    return s.answering && Linked(s) ? s.vanderoRecord[7] * 0.5 : 0.0;
}

int IMachineInterface::GetVanderoResistance() {
    plat::sim::SimState s = Link()->Read();
    return s.answering && Linked(s) ? s.vanderoRecord[8] : 0;
}

void IMachineInterface::SendVanderoData(VANDERO_WORKOUT_VALUE value) {
    // The array order is the order in the message, so moving an entry changes what the receiver
    // gets.
    const unsigned short words[18] = {value.status,    value.minute,  value.hour,         value.day,
                                      value.month,     value.year,    value.seconds,      value.distance,
                                      value.level,     value.cadence, value.watts,        value.calories,
                                      value.heartRate, value.maxHeartRate, value.incline, value.speed,
                                      value.pace,      value.workoutTime};
    uint8_t bytes[36];
    for (int i = 0; i < 18; ++i) {
        // Low byte first, whatever the host's byte order: 0x0102 is sent as 02 01.
        bytes[2 * i] = (uint8_t)(words[i] & 0xFF);
        bytes[2 * i + 1] = (uint8_t)(words[i] >> 8);
    }
    Link()->Send("board vandero-data " + plat::sim::Hex(bytes, sizeof bytes));
}

// ---- the gate ----

unsigned IMachineInterface::GrantCommand() {
    unsigned grant = ++g_lastGrant;
    // The counter can wrap to 0, which would make a thread count as ungated, so that number is
    // passed over.
    if (grant == 0) grant = ++g_lastGrant;  // 0 means no grant
    std::lock_guard<std::mutex> lock(_gateLock);
    _inCharge = grant;
    return grant;
}

// Applies to the calling thread only, so a program must call it on every thread it commands from.
// Passing 0 makes the thread ungated again.
void IMachineInterface::CommandUnder(unsigned grant) { t_grant = grant; }

void IMachineInterface::RevokeCommand(unsigned grant) {
    std::lock_guard<std::mutex> lock(_gateLock);
    // A program that ends late must not remove its successor: if 5 is revoked while 6 is in
    // charge, nothing changes.
    if (_inCharge == grant) _inCharge = 0;
}

// The lock is held for as long as the Gate lives, so charge cannot pass to another program between
// the test and the send. Code holding a Gate must not call GrantCommand or RevokeCommand, which
// take the same mutex.
IMachineInterface::Gate::Gate(IMachineInterface& machine, const char* what) : _lock(machine._gateLock) {
    _open = t_grant == 0 || t_grant == machine._inCharge;
    if (!_open) Link()->Send(std::string("board note ") + what + " dropped: its program is no longer in charge");
}

bool IMachineInterface::SafetyKeyOut() const { return _link && _link->GetSafetyStatus(); }

void IMachineInterface::Note(const char* what, double asked, double given) {
    Link()->Send(std::string("board note ") + what + " " + Num(asked) + " clamped to " + Num(given));
}

void IMachineInterface::SendIncline(const InclineAxis& axis, const char* what, double incline, bool flag) {
    double given = std::clamp(incline, 0.0, axis.maxIncline);
    if (given != incline) Note(what, incline, given);
    // Maps the clamped incline onto the ADC range. With 1000 to 3000 for a maximum of 15, 7.5
    // gives 1000 + 0.5 * 2000 = 2000. An axis with no incline range stays at minAdc, which avoids
    // dividing by zero.
    double adc =
        axis.maxIncline > 0 ? axis.minAdc + given / axis.maxIncline * (axis.maxAdc - axis.minAdc) : axis.minAdc;
    Link()->Send("board incline " + Num(std::clamp(adc, 0.0, 32767.0)) + (flag ? " 1" : " 0"));
}

double IMachineInterface::ReadIncline(const InclineAxis& axis) {
    // Without a rising ADC range the line cannot be inverted, so the incline reads as 0.
    if (axis.maxAdc <= axis.minAdc) return 0;
    plat::sim::SimState s = Link()->Read();
    // Undoes the mapping in SendIncline, without clamping: a reading below minAdc gives a negative
    // incline.
    return (s.inclineAdc - axis.minAdc) / (axis.maxAdc - axis.minAdc) * axis.maxIncline;
}

// ---- TreadmillInterface ----

TreadmillInterface::TreadmillInterface(MOTLINKThread* link) : IMachineInterface(link) {
    // Until the console hands its limits over, the calibration of the machine that is there.
    plat::sim::SimState s = Link()->Read();
    // Any machine that is not a treadmill gets the calibration for model 0, so the limits are set
    // from the start.
    const plat::sim::TreadmillSpec& t = plat::sim::FindTreadmill(s.type == plat::sim::kTreadmill ? s.model : 0);
    SetLimits(t.minMph, t.maxMph, t.minMph * kKmPerMile, t.maxMph * kKmPerMile, t.lowRpm, t.highRpm, t.minAdc,
              t.maxAdc, t.maxIncline, t.inclineFlag);
}

void TreadmillInterface::SetLimits(double minMph, double maxMph, double minKph, double maxKph, double lowSpeedRpm,
                                   double highSpeedRpm, double minInclineAdc, double maxInclineAdc, double maxIncline,
                                   bool bigModel) {
    _minMph = minMph;
    _maxMph = maxMph;
    _minKph = minKph;
    _maxKph = maxKph;
    _lowRpm = lowSpeedRpm;
    _highRpm = highSpeedRpm;
    _axis = {minInclineAdc, maxInclineAdc, maxIncline};
    _bigModel = bigModel;
}

// The motor calibration is the straight line through (min mph, low RPM) and (max mph, high RPM).
double TreadmillInterface::RpmForMph(double mph) const {
    // Stop is handled apart, because the line need not pass through zero. If 1 mph is 200 RPM and
    // 12 mph is 2400, then 6 mph gives 200 + 5 / 11 * 2200 = 1200. Speeds beyond the limits follow
    // the same line but never go below 0 RPM.
    if (mph <= 0 || _maxMph <= _minMph) return 0;
    return std::max(0.0, _lowRpm + (mph - _minMph) / (_maxMph - _minMph) * (_highRpm - _lowRpm));
}

// Inverse of RpmForMph: on a line from 1 mph at 200 RPM to 12 mph at 2400, 1200 RPM reads as 6
// mph.
double TreadmillInterface::MphForRpm(double rpm) const {
    if (rpm <= 0 || _highRpm <= _lowRpm) return 0;
    return std::max(0.0, _minMph + (rpm - _lowRpm) / (_highRpm - _lowRpm) * (_maxMph - _minMph));
}

void TreadmillInterface::CommandSpeed(double speed, bool kph) {
    Gate gate(*this, "speed");
    if (!gate) return;
    // A speed of zero passes with the key out, so the belt can still be told to stop.
    if (speed > 0 && SafetyKeyOut()) {
        Link()->Send("board note speed " + Num(speed) + " refused: safety key out");
        return;
    }
    // Each unit has its own limits: 20 km/h lies above 12 mph, on the calibration line's extension.
    double given = speed <= 0 ? 0 : kph ? std::clamp(speed, _minKph, _maxKph) : std::clamp(speed, _minMph, _maxMph);
    // A positive speed under the minimum is raised to it, while zero or less means stop. Both
    // changes are noted when the value differs.
    if (given != speed) Note(kph ? "speed (km/h)" : "speed (mph)", speed, given);
    // Conversion to mph comes after clamping in the caller's unit. The result is not held to
    // _maxMph again, which would cut a permitted km/h speed.
    Link()->Send("board belt " + Num(RpmForMph(kph ? given / kKmPerMile : given)));
}

double TreadmillInterface::CurrentMPH() {
    plat::sim::SimState s = Link()->Read();
    // Comes from the belt RPM in the board's state, not from the last speed commanded.
    return MphForRpm(s.beltRpm);
}

double TreadmillInterface::CurrentRPM() { return 0; }

void TreadmillInterface::SetIncline(double incline) {
    Gate gate(*this, "incline");
    if (!gate) return;
    // Unlike speed, an incline of 0 is refused as well while the key is out.
    if (SafetyKeyOut()) {
        Link()->Send("board note incline " + Num(incline) + " % refused: safety key out");
        return;
    }
    SendIncline(_axis, "incline (%)", incline, _bigModel);
}

double TreadmillInterface::GetIncline() { return ReadIncline(_axis); }

void TreadmillInterface::SetLevel(int level) { _level = level; }
