// ACSM metabolic equations and the heart-rate model.
#include "Metabolic.h"

#include "SimTables.h"
#include "device/Corvix.h"

#include <algorithm>
#include <cmath>

namespace plat::sim {

// Estimates oxygen use from treadmill or leg work, converts it to calories or equivalent watts,
// and lets heart rate follow it. VirtualMph separately turns watts into a speed by solving a drag
// curve. CHeartModel holds the user's figures and current rate, and Step moves that rate towards
// SteadyState.
double TreadmillVo2(double mph, double gradePercent) {
    if (mph <= 0) return kRestingVo2;
    double s = mph * kMetersPerMinutePerMph;
    double g = gradePercent / 100.0;
    if (mph >= kWalkRunSwitchMph - kWalkRunTolerance) return kRestingVo2 + 0.2 * s + 0.9 * s * g;
    return kRestingVo2 + 0.1 * s + 1.8 * s * g;
}

double LegErgometryVo2(double watts, double kg) {
    if (kg <= 0) return kRestingVo2;
    // 1.8 ml O2 per kg·m of work, plus rest, plus 3.5 for moving the legs unloaded.
    return 1.8 * watts * kKgmPerMinPerWatt / kg + kRestingVo2 + 3.5;
}

double KcalPerMinute(double vo2, double kg) { return vo2 * kg / 1000.0 * kKcalPerLitreO2; }

double CyclingEquivalentWatts(double vo2, double kg) {
    // Undoes LegErgometryVo2: rest and unloaded leg movement come off before the work is
    // converted.
    double net = vo2 - 2 * kRestingVo2;
    if (net <= 0) return 0;
    return net * kg / (1.8 * kKgmPerMinPerWatt);
}

double VirtualMph(int type, double watts) {
    const VirtualSpeedSpec* desc = FindVirtualSpeed(type);
    if (!desc || watts <= 0) return 0;
    // a*v + b*v^3 rises monotonically: bisect.
    double lo = 0, hi = 50;
    // Sixty halvings narrow the 0 to 50 range to the limit of double precision.
    for (int i = 0; i < 60; ++i) {
        double v = (lo + hi) / 2;
        if (desc->a * v + desc->b * v * v * v < watts) lo = v;
        else hi = v;
    }
    return (lo + hi) / 2 * 3600.0 / (1000.0 * kKmPerMile);
}

CHeartModel::CHeartModel() {
    const PhysiologyDefaults& p = Physiology();
    SetUser(p.age, p.restingHr, p.vo2max);
    _hr = _rest;
}

void CHeartModel::SetUser(int age, double restingHr, double vo2max) {
    _age = age;
    _rest = restingHr;
    _vo2max = vo2max;
}

double CHeartModel::SteadyState(double vo2) const {
    // The clamp keeps the target between rest and maximum. At half the reserve, rest 70 and
    // maximum 190 give 130.
    double reserve = std::clamp((vo2 - kRestingVo2) / (_vo2max - kRestingVo2), 0.0, 1.0);
    return _rest + reserve * (MaxHr() - _rest);
}

void CHeartModel::Step(double ms, double vo2) {
    double target = SteadyState(vo2);
    double tau = (target > _hr ? Physiology().tauRiseS : Physiology().tauFallS) * 1000.0;
    // A step of one tau closes about 63% of the gap. For a steady target, two 500 ms steps match
    // one of 1000 ms.
    _hr += (target - _hr) * (1.0 - std::exp(-ms / tau));
}

}  // namespace plat::sim
