// The numbers of the simulated machines.
#include "SimTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace plat::sim {
namespace {

// Newer boards (255 in the version byte) on the big treadmills and the induction-brake machines.
const BoardSpec kBoards[] = {
    // type model  new    ver  code  major minor  db.major db.minor  db.old
    {kTreadmill, 0, false, 23, 1, 0, 0, 0, 0, 0x80 | 12},    {kTreadmill, 1, false, 23, 10, 0, 0, 0, 0, 0x80 | 12},
    {kTreadmill, 2, false, 24, 4, 0, 0, 0, 0, 0x80 | 14},    {kTreadmill, 3, true, 255, 193, 2, 5, 1, 3, 0x80 | 20},
    {kTreadmill, 4, true, 255, 195, 2, 7, 1, 3, 0x80 | 20},  {kElliptical, 0, false, 31, 11, 0, 0, 0, 0, 0x80 | 12},
    {kElliptical, 1, false, 31, 11, 0, 0, 0, 0, 0x80 | 12},  {kElliptical, 2, false, 31, 11, 0, 0, 0, 0, 0x80 | 12},
    {kElliptical, 3, true, 255, 12, 1, 10, 1, 3, 0x80 | 20}, {kBike, 0, false, 32, 18, 0, 0, 0, 0, 0x80 | 12},
    {kBike, 1, false, 32, 18, 0, 0, 0, 0, 0x80 | 12},        {kBike, 2, false, 32, 18, 0, 0, 0, 0, 0x80 | 12},
    {kBike, 3, false, 32, 18, 0, 0, 0, 0, 0x80 | 12},        {kBike, 4, true, 255, 12, 1, 10, 1, 3, 0x80 | 20},
    {kBike, 5, true, 255, 12, 1, 10, 1, 3, 0x80 | 20},       {kBike, 6, false, 33, 17, 0, 0, 0, 0, 0x80 | 14},
    {kBike, 7, false, 33, 17, 0, 0, 0, 0, 0x80 | 14},        {kBike, 8, true, 255, 12, 1, 12, 1, 4, 0x80 | 20},
    {kBike, 9, true, 255, 12, 1, 12, 1, 4, 0x80 | 20},       {kVertan, 0, false, 35, 11, 0, 0, 0, 0, 0x80 | 12},
    {kVertan, 1, true, 255, 21, 1, 2, 1, 3, 0x80 | 20},
};

// FindTreadmill falls back to the first row for a model not listed here, so model 0 must stay
// first. By the straight line between the two RPM columns, model 0 at 6.25 mph, the middle of its
// range, turns at 2133 rpm.
const TreadmillSpec kTreadmills[] = {
    // model min  max   lowRpm highRpm accel decel stop  minAdc maxAdc  max%  %/s   flag
    {0, 0.5, 12.0, 166, 4100, 1.0, 1.5, 4.0, 10, 1080, 15.0, 0.5, false},
    {1, 0.5, 12.0, 166, 4100, 1.0, 1.5, 4.0, 10, 1080, 15.0, 0.5, false},
    {2, 0.5, 12.0, 166, 4073, 1.1, 1.6, 4.0, 10, 1080, 15.0, 0.6, false},
    {3, 0.3, 12.0, 120, 4580, 1.25, 2.0, 5.0, 2560, 26240, 15.0, 0.75, true},
    {4, 0.3, 12.0, 90, 3300, 1.25, 2.0, 5.0, 2560, 26240, 15.0, 0.75, true},
};

// Counter targets of the eddy-current brakes, levels 1 to 20.
const uint16_t kCountersElliptical[20] = {0, 43, 75, 97, 114, 131, 145, 160, 173, 185,
                                          195, 205, 215, 225, 235, 244, 253, 263, 280, 310};
// Slot n - 1 holds level n, and level 1 is counter 0. The values rise from slot to slot, so
// interpolating between two levels never lowers the counter.
const uint16_t kCountersVertan[20] = {0, 52, 79, 97, 113, 128, 140, 153, 164, 173,
                                      183, 192, 200, 212, 223, 234, 245, 258, 272, 286};
const uint16_t kCountersLightBike[20] = {0, 48, 73, 94, 110, 122, 133, 144, 154, 164,
                                         173, 181, 195, 208, 219, 230, 241, 253, 272, 300};
const uint16_t kCountersBike[20] = {0, 43, 76, 100, 115, 129, 140, 148, 157, 165,
                                    173, 181, 189, 197, 205, 213, 222, 230, 240, 255};

// Induction rows have no counter table, and EddyCounterForLevel tests for that null. They are the
// same models whose rows in kBoards are marked as new, so a change to one table usually concerns
// the other.
const BrakeSpec kBrakes[] = {
    {kElliptical, 0, false, kCountersElliptical}, {kElliptical, 1, false, kCountersElliptical},
    {kElliptical, 2, false, kCountersElliptical}, {kElliptical, 3, true, nullptr},
    {kBike, 0, false, kCountersBike},             {kBike, 1, false, kCountersBike},
    {kBike, 2, false, kCountersLightBike},        {kBike, 3, false, kCountersLightBike},
    {kBike, 4, true, nullptr},                    {kBike, 5, true, nullptr},
    {kBike, 6, false, kCountersLightBike},        {kBike, 7, false, kCountersLightBike},
    {kBike, 8, true, nullptr},                    {kBike, 9, true, nullptr},
    {kVertan, 0, false, kCountersVertan},         {kVertan, 1, true, nullptr},
};

// At 8 units per second the full travel of 100 units takes 12.5 seconds.
const VertanAxisSpec kVertanAxis = {40, 1500, 100.0, 8.0};

// Interpolate needs the points in rising order of drive. The first point is not zero: an idle
// brake still costs 12 W at 60 rpm.
const CurvePoint kEddyCurve[] = {{0, 12}, {50, 35}, {100, 70}, {150, 115}, {200, 170}, {250, 235}, {300, 310}};
const CurvePoint kInductionCurve[] = {{0, 8}, {200, 60}, {400, 130}, {600, 210}, {800, 300}, {1023, 400}};

// The formula is a * v + b * v^3 with v in m/s. For the elliptical, 2.23 m/s gives about 56 + 44 =
// 100 W. Treadmills have no row, so FindVirtualSpeed returns null for them.
const VirtualSpeedSpec kVirtualSpeeds[] = {
    {kElliptical, 25.0, 4.0},  // running-like: 100 W is about 5 mph
    {kBike, 4.2, 0.3},         // rolling and air drag of a rider: 100 W is about 14 mph
    {kVertan, 40.0, 10.0},     // climbing steps: 100 W is about 3.5 mph
};

// The values are matched to the fields by position, and several would pass for one another, so
// keep the order of the struct. Age 40 means a maximum heart rate of 180.
const PhysiologyDefaults kPhysiology = {70.0, 40, 40.0, 30.0, 45.0, 75.0, 40.0};

// After the first 500 ms, rate 10 repeats every 5000 / 10 = 500 ms and rate 50 every 100 ms.
const KeyRepeatSpec kKeyRepeat = {500, 5000};

const VanderoTiming kVanderoTiming = {3000, 10000};

// Finds the first point at or above x and interpolates from the one before it. Values outside the
// table get the watts of the nearest end. There must be at least one point. On the eddy curve, 75
// lies halfway between 50 and 100 and gives 52.5 W.
double Interpolate(const CurvePoint* points, size_t count, double x) {
    if (x <= points[0].drive) return points[0].watts;
    for (size_t i = 1; i < count; ++i) {
        if (x <= points[i].drive) {
            const CurvePoint& a = points[i - 1];
            const CurvePoint& b = points[i];
            // Here x is above a.drive and at most b.drive, so the divisor cannot be zero.
            return a.watts + (x - a.drive) / (b.drive - a.drive) * (b.watts - a.watts);
        }
    }
    return points[count - 1].watts;
}

}  // namespace

// Runs parallel to kCalibrationLevels: 110 belongs to level 1, 250 to level 8 and 740 to level 30.
const uint16_t kDefaultCalibration[5] = {110, 250, 400, 560, 740};

// Several names may share a code, as speed-up and level-up do with 38, so a code does not lead
// back to a single name.
const KeyName kKeyNames[] = {
    {"enter", 29}, {"speed-down", 30}, {"incline-down", 31}, {"back", 32}, {"stop", 37},
    {"speed-up", 38}, {"incline-up", 39}, {"go", 40}, {"start", 40},
    {"level-up", 38}, {"level-down", 30}, {"calibrate", 56},
};
// The header declares the array without a size, so other sources need this count to walk it.
const int kKeyNameCount = (int)std::size(kKeyNames);

// Each pair is listed in one order only, because KeyCombinationCode tries both.
const KeyCombination kCombinations[] = {
    {30, 39, 57},  // speed down + incline up
    {38, 30, 58},  // speed up + speed down
    {25, 41, 60},  // left side key 4 + right side key 4
    {38, 37, 61},  // speed up + stop
    {39, 31, 63},  // incline up + incline down
    {37, 39, 71},  // stop + incline up
};

// The result points into the static table and stays valid for the whole run; the caller must not
// free it.
const BoardSpec* FindBoard(int type, int model) {
    for (const BoardSpec& b : kBoards)
        if (b.type == type && b.model == model) return &b;
    return nullptr;
}

// Returns a reference, so there is no way to report a miss: a caller that must know whether the
// model exists has to check it elsewhere.
const TreadmillSpec& FindTreadmill(int model) {
    for (const TreadmillSpec& t : kTreadmills)
        if (t.model == model) return t;
    return kTreadmills[0];
}

const BrakeSpec* FindBrake(int type, int model) {
    for (const BrakeSpec& b : kBrakes)
        if (b.type == type && b.model == model) return &b;
    return nullptr;
}

const VertanAxisSpec& VertanAxis() { return kVertanAxis; }

const VirtualSpeedSpec* FindVirtualSpeed(int type) {
    for (const VirtualSpeedSpec& v : kVirtualSpeeds)
        if (v.type == type) return &v;
    return nullptr;
}

const PhysiologyDefaults& Physiology() { return kPhysiology; }
const KeyRepeatSpec& KeyRepeat() { return kKeyRepeat; }
const VanderoTiming& Vandero() { return kVanderoTiming; }

double EddyWatts60(double counter) { return Interpolate(kEddyCurve, std::size(kEddyCurve), counter); }
double InductionWatts60(double pwm) { return Interpolate(kInductionCurve, std::size(kInductionCurve), pwm); }

// The curves hold for 60 rpm and are scaled by a power of the cadence ratio. At 90 rpm an eddy
// counter of 100 gives 70 * 1.5^1.7, about 139 W, and an induction PWM of 400 gives 130 * 1.5 =
// 195 W.
double BrakeWatts(bool induction, double drive, double cadence) {
    // Besides standing pedals this catches a negative cadence, for which the fractional exponent
    // would yield NaN.
    if (cadence <= 0) return 0;
    double ratio = cadence / 60.0;
    if (induction) return InductionWatts60(drive) * std::pow(ratio, kInductionCadenceExponent);
    return EddyWatts60(drive) * std::pow(ratio, kEddyCadenceExponent);
}

// Level 0 and below switch the drive off, levels up to 1 get the first calibration point, and
// levels above 30 the last. With the default calibration, level 4.5 is halfway from 1 to 8 and
// gives 110 + 0.5 * 140 = 180.
double InductionPwmForLevel(const uint16_t calibration[5], double level) {
    if (level <= 0) return 0;
    if (level <= kCalibrationLevels[0]) return calibration[0];
    for (int i = 1; i < 5; ++i) {
        if (level <= kCalibrationLevels[i]) {
            // The table's levels are integers; it is the double level that keeps this division
            // from truncating.
            double t = (level - kCalibrationLevels[i - 1]) / (kCalibrationLevels[i] - kCalibrationLevels[i - 1]);
            return calibration[i - 1] + t * (calibration[i] - calibration[i - 1]);
        }
    }
    return calibration[4];
}

// Levels below 1 count as level 1 and levels above 20 as level 20. Level 2.5 with kCountersBike
// gives 43 + 0.5 * (76 - 43) = 59.5.
double EddyCounterForLevel(const BrakeSpec& brake, double level) {
    if (!brake.counters) return 0;
    level = std::clamp(level, 1.0, (double)kEddyLevels);
    int low = (int)std::floor(level);
    // At level 20 the interpolation below would read counters[20], one past the end.
    if (low >= kEddyLevels) return brake.counters[kEddyLevels - 1];
    double t = level - low;
    return brake.counters[low - 1] + t * (brake.counters[low] - brake.counters[low - 1]);
}

// The match is exact, including case, and name must not be null.
int KeyCodeByName(const char* name) {
    for (const KeyName& k : kKeyNames)
        if (strcmp(k.name, name) == 0) return k.code;
    return -1;
}

// The order of the two keys does not matter. No row pairs a key with itself, so equal codes give
// 0.
int KeyCombinationCode(int a, int b) {
    for (const KeyCombination& c : kCombinations)
        if ((c.first == a && c.second == b) || (c.first == b && c.second == a)) return c.code;
    return 0;
}

}  // namespace plat::sim
