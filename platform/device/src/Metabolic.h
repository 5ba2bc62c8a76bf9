// Energy and heart rate of the simulated user: the ACSM metabolic equations
// (walking below 4.0 mph, running from 4.0 mph, leg ergometry on the brake
// machines) and a first-order heart-rate model. Pure functions and one small
// class; the simulator calls them with its own state.
#pragma once

namespace plat::sim {

constexpr double kMetersPerMinutePerMph = 26.8224;
constexpr double kWalkRunSwitchMph = 4.0;
// A belt within this much of the switch counts as at it (its speed is a
// double made from motor RPM and may miss 4.0 by a rounding step).
constexpr double kWalkRunTolerance = 1e-6;
constexpr double kRestingVo2 = 3.5;           // ml/kg/min, one MET
constexpr double kKgmPerMinPerWatt = 6.12;    // work rate: 1 W = 6.12 kg·m/min
constexpr double kKcalPerLitreO2 = 5.0;

// Gross oxygen uptake (ml/kg/min) on a treadmill; grade in percent.
double TreadmillVo2(double mph, double gradePercent);
// Gross oxygen uptake (ml/kg/min) pedalling against `watts` (ACSM leg ergometry).
double LegErgometryVo2(double watts, double kg);
double KcalPerMinute(double vo2, double kg);
// The power a leg ergometer would need for the same uptake (treadmill watts).
double CyclingEquivalentWatts(double vo2, double kg);
// Speed (mph) shown by a brake machine of `type` for a power.
double VirtualMph(int type, double watts);

// Heart rate rising or falling toward a steady state that grows with the
// oxygen uptake reserve: rest + (vo2 - 3.5) / (vo2max - 3.5) * (max - rest),
// max = 220 - age. First order, time constant tauRise when climbing and
// tauFall when recovering.
class CHeartModel {
public:
    CHeartModel();
    void SetUser(int age, double restingHr, double vo2max);
    void Step(double ms, double vo2);
    void Set(double bpm) { _hr = bpm; }
    double Value() const { return _hr; }
    double SteadyState(double vo2) const;
    double MaxHr() const { return 220.0 - _age; }
    int Age() const { return _age; }
    double Resting() const { return _rest; }
    double Vo2max() const { return _vo2max; }

private:
    int _age;
    double _rest;
    double _vo2max;
    double _hr;
};

}  // namespace plat::sim
