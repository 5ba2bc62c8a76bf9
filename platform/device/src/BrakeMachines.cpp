// The elliptical, the bike and the climbing trainer: a brake and pedals.
#include "device/Corvix.h"

#include "DeviceLink.h"
#include "Metabolic.h"
#include "TextUtil.h"

#include <algorithm>
#include <cmath>

using plat::dev::Link;
using plat::sim::Num;
namespace sim = plat::sim;

// ---- CBrakeMachineInterface ----

CBrakeMachineInterface::CBrakeMachineInterface(MOTLINKThread* link, int machineType)
    : IMachineInterface(link), _machineType(machineType), _model(0), _lowRpm(0), _highRpm(0) {
    // Until the console hands its limits over, the model of the machine that is there.
    sim::SimState s = Link()->Read();
    // A link that reports another machine type has no model number that fits here, so 0 stands in
    // until SetLimits hands one over.
    SetModel(s.type == machineType ? s.model : 0);
    _level = 1;
}

// Keeps a model only if the brake table has it for this machine type, else 0. The model decides
// the kind of brake and so the level range, but _level and the drive already sent stay as they
// were until the next SetLevel.
void CBrakeMachineInterface::SetModel(int model) {
    _model = sim::FindBrake(_machineType, model) ? model : 0;
}

bool CBrakeMachineInterface::Induction() const {
    const sim::BrakeSpec* brake = sim::FindBrake(_machineType, _model);
    return brake && brake->induction;
}

int CBrakeMachineInterface::MaxLevel() const { return Induction() ? sim::kInductionLevels : sim::kEddyLevels; }

// Turns a level into the number the board takes: a PWM for an induction brake, worked out from the
// calibration the link reports at this moment, or a counter from the brake's own spec. Without a
// spec the drive is 0.
double CBrakeMachineInterface::DriveForLevel(double level) const {
    if (Induction()) return sim::InductionPwmForLevel(Link()->Read().calibration, level);
    const sim::BrakeSpec* brake = sim::FindBrake(_machineType, _model);
    return brake ? sim::EddyCounterForLevel(*brake, level) : 0;
}

// A closed gate returns before anything changes, so a bracket that is set stays for the next call.
void CBrakeMachineInterface::SetLevel(int level) {
    Gate gate(*this, "level");
    if (!gate) return;
    // An induction brake takes 0 (brake released); an eddy-current brake cannot go below level 1.
    int lowest = Induction() ? 0 : 1;
    int given = std::clamp(level, lowest, MaxLevel());
    if (given != level) Note("level", level, given);
    double drive = DriveForLevel(given);
    bool bracket = _bracketLowWatts && _bracketHighWatts && _bracketHighWatts != _bracketLowWatts &&
                   (given == _bracketLowLevel || given == _bracketHighLevel);
    if (bracket) {
        // The brake's power is linear in its drive between neighbouring levels: hold the target there.
        double t = ((double)_bracketTargetWatts - _bracketLowWatts) / ((double)_bracketHighWatts - _bracketLowWatts);
        // With 100 W at the low level, 120 W at the high one and a target of 110 W, t is 0.5 and
        // the drive lands halfway between those of the two levels. The clamp keeps a target
        // outside the bracket from driving past either level.
        t = std::clamp(t, 0.0, 1.0);
        double low = DriveForLevel(_bracketLowLevel), high = DriveForLevel(_bracketHighLevel);
        drive = low + t * (high - low);
    }
    // A bracket serves one call, whether it was used or not: zero watts switch it off, so the next
    // SetLevel gets the plain drive of its level.
    _bracketLowWatts = _bracketHighWatts = 0;
    _level = given;
    Link()->Send(std::string(Induction() ? "board pwm " : "board ecb ") + Num(drive));
}

// Incline means brake level on these machines, rounded to the nearest whole one: 3.4 gives 3 and
// 3.5 gives 4.
void CBrakeMachineInterface::SetIncline(double level) { SetLevel((int)std::lround(level)); }
double CBrakeMachineInterface::GetIncline() { return _level; }

double CBrakeMachineInterface::GetLevelWatts(int level, double cadence) {
    return sim::BrakeWatts(Induction(), DriveForLevel(level), cadence);
}

double CBrakeMachineInterface::EstimateWatts(int level, double cadence) { return GetLevelWatts(level, cadence); }

// Takes the cadence first and the level second, the reverse of GetLevelWatts; swapped arguments
// would still compile.
double CBrakeMachineInterface::EstimateMPH(int cadence, int level) {
    return sim::VirtualMph(_machineType, GetLevelWatts(level, cadence));
}

double CBrakeMachineInterface::CurrentMPH() { return Link()->Read().virtualMph; }
void CBrakeMachineInterface::CommandSpeed(double, bool) {}  // no belt: the user's legs set the pace
double CBrakeMachineInterface::CurrentRPM() { return Link()->Read().cadence; }

// ---- the three machines ----

EPInterface::EPInterface(MOTLINKThread* link) : CBrakeMachineInterface(link, sim::kElliptical) {}

void EPInterface::SetLimits(double lowSpeedRpm, double highSpeedRpm, int model) {
    _lowRpm = lowSpeedRpm;
    _highRpm = highSpeedRpm;
    SetModel(model);
}

BikeInterface::BikeInterface(MOTLINKThread* link)
    : CBrakeMachineInterface(link, sim::kBike), _minMph(0), _maxMph(0), _minKph(0), _maxKph(0) {}

void BikeInterface::SetLimits(double minMph, double maxMph, double minKph, double maxKph, double lowSpeedRpm,
                              double highSpeedRpm, int model) {
    _minMph = minMph;
    _maxMph = maxMph;
    _minKph = minKph;
    _maxKph = maxKph;
    _lowRpm = lowSpeedRpm;
    _highRpm = highSpeedRpm;
    SetModel(model);
}

VertanInterface::VertanInterface(MOTLINKThread* link)
    : CBrakeMachineInterface(link, sim::kVertan), _axis{sim::VertanAxis().minAdc, sim::VertanAxis().maxAdc,
                                                        sim::VertanAxis().maxIncline} {}

void VertanInterface::SetLimits(double lowSpeedRpm, double highSpeedRpm, int model, double minInclineAdc,
                                double maxInclineAdc, double maxIncline) {
    _lowRpm = lowSpeedRpm;
    _highRpm = highSpeedRpm;
    SetModel(model);
    // SetVertanIncline and GetVertanIncline share this axis, so new limits change how the present
    // position reads as well as where the next command goes.
    _axis = {minInclineAdc, maxInclineAdc, maxIncline};
}

void VertanInterface::SetVertanIncline(double incline) {
    Gate gate(*this, "climbing incline");
    if (gate) SendIncline(_axis, "climbing incline", incline, false);
}

double VertanInterface::GetVertanIncline() { return ReadIncline(_axis); }
