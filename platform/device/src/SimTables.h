// The simulated hardware's numbers: one table per kind of part, looked up by
// machine type and model. Everything the simulator and the stand-ins know of
// the machines they imitate is here (the README explains the choices).
#pragma once

#include <cstdint>

namespace plat::sim {

enum MachineType { kTreadmill = 0, kElliptical = 1, kBike = 2, kVertan = 3 };

// The boards a machine carries and what they answer to the version queries.
struct BoardSpec {
    int type;
    int model;
    bool newMcb;          // a newer motor board: GetMCBVersion answers 255 in byte 0
    uint8_t mcbVersion;   // older board: its version
    uint8_t typeCode;     // drive type code
    uint8_t mcbMajor;     // newer board: version major.minor
    uint8_t mcbMinor;
    uint8_t dbMajor;      // display board major.minor; minor 0 marks an older board
    uint8_t dbMinor;
    uint8_t dbOldVersion; // older display board: low 7 bits, bit 7 always set
};

// Belt drive and incline motor of a treadmill model.
struct TreadmillSpec {
    int model;
    double minMph, maxMph;       // belt speed range
    double lowRpm, highRpm;      // motor RPM at minMph and at maxMph (a straight line between)
    double accel, decel;         // mph per second when following a command
    double stopDecel;            // mph per second for an emergency stop (safety key, standby)
    double minAdc, maxAdc;       // incline sensor at 0 % and at maxIncline
    double maxIncline;           // percent
    double inclineRate;          // percent per second of the incline motor
    bool inclineFlag;            // raw incline commands must carry bit 15
};

// Resistance of a brake machine model.
struct BrakeSpec {
    int type;
    int model;
    bool induction;              // induction brake (PWM, 30 levels), else eddy-current (counter, 20 levels)
    const uint16_t* counters;    // eddy-current: counter target of levels 1-20
};

// The climbing trainer's second axis (its incline).
struct VertanAxisSpec {
    double minAdc, maxAdc;
    double maxIncline;           // in the axis' own units (0-100)
    double rate;                 // units per second
};

// Brake power at 60 rpm against the brake's drive (counter or PWM), piecewise linear.
struct CurvePoint {
    double drive;
    double watts;
};

// Virtual speed of a brake machine: the speed v (m/s) at which a * v + b * v^3 equals the power.
struct VirtualSpeedSpec {
    int type;
    double a, b;
};

struct PhysiologyDefaults {
    double restingHr;     // beats per minute
    int age;              // years; maximum heart rate is 220 - age
    double vo2max;        // ml/kg/min
    double tauRiseS;      // time constant when the heart rate climbs, seconds
    double tauFallS;      // ... when it recovers
    double massKg;        // body mass used outside a workout
    double cadenceRate;   // rpm per second the pedals follow the user's chosen cadence
};

// Key repeat of the console's microcontroller.
struct KeyRepeatSpec {
    uint32_t firstDelayMs;      // from the press to the first repeat
    uint32_t rateUnitMs;        // repeat interval = rateUnitMs / rate value
};

struct KeyName {
    const char* name;
    int code;
};

// Two keys held together report a code of their own.
struct KeyCombination {
    int first, second, code;
};

// Vandero link pairing, on the clock.
struct VanderoTiming {
    uint32_t foundMs;     // a present box answers after this long
    uint32_t giveUpMs;    // no box: the search fails after this long
};

const BoardSpec* FindBoard(int type, int model);
const TreadmillSpec& FindTreadmill(int model);       // unknown models: model 0
const BrakeSpec* FindBrake(int type, int model);     // null for treadmills
const VertanAxisSpec& VertanAxis();
const VirtualSpeedSpec* FindVirtualSpeed(int type);
const PhysiologyDefaults& Physiology();
const KeyRepeatSpec& KeyRepeat();
const VanderoTiming& Vandero();

// Power curves of the two brake kinds and their drive ranges.
double EddyWatts60(double counter);
double InductionWatts60(double pwm);
constexpr double kEddyCounterMax = 300;
constexpr double kInductionPwmMax = 1023;
constexpr double kEddyCadenceExponent = 1.7;      // eddy-current torque grows with speed
constexpr double kInductionCadenceExponent = 1.0; // the induction drive holds its torque
// Power of a brake at a drive value and cadence.
double BrakeWatts(bool induction, double drive, double cadence);

// Induction brake: the five calibration points sit at these levels; PWM in between is interpolated.
constexpr int kCalibrationLevels[5] = {1, 8, 15, 22, 30};
extern const uint16_t kDefaultCalibration[5];
double InductionPwmForLevel(const uint16_t calibration[5], double level);

constexpr int kEddyLevels = 20;
constexpr int kInductionLevels = 30;
double EddyCounterForLevel(const BrakeSpec& brake, double level);

// Console keys by name, and the combinations.
int KeyCodeByName(const char* name);  // -1 when unknown
int KeyCombinationCode(int a, int b); // 0 when the pair has no code of its own
extern const KeyName kKeyNames[];
extern const int kKeyNameCount;

}  // namespace plat::sim
