// The set-up of a numeric keypad for one of the field kinds: weight, age, levels, speeds, incline, times, heart rates,
// goals, watts, cadence, volume, brightness and the service values.
//
// SetFieldRange takes the kind's standard range from fixed bounds and the
// current settings (units, machine type and model, read at the call) and
// hands it to SetupFieldControl, which sets the range, the title, the two
// steps, the help ids and the first value, in the units the field shows
// (FieldControls.cpp holds the table). Callers with a range of their own call
// SetupFieldControl directly.
//
// A kind outside the table, and kFieldRangeOnly, only get the range (0..0 from
// SetFieldRange) and a cleared half-minute display; everything else stays.
// A kind whose row has no help ids clears them, so that a field handed to it
// never shows the help of the kind it had before. GUI thread.
#pragma once

class CNumericKeypad;

// The field kinds, in the order of the table.
enum FieldKind : int {
    kFieldWeight = 0,
    kFieldAge = 1,
    kFieldLevel = 2,       // 1 to 20
    kFieldResistance = 3,  // the model's levels
    kFieldClubSpeed = 4,   // the club's speed limits
    kFieldModelSpeed = 5,  // the model's speed limits
    kFieldStartSpeed = 6,
    kFieldMaxSpeed = 7,
    kFieldHeartRatePercent = 8,  // of the maximum heart rate
    kFieldTargetHeartRate = 9,   // 50 to 190 beats
    kFieldWorkoutTime = 10,
    kFieldIncline = 11,
    kFieldCalorieGoal = 12,
    kFieldDistanceGoal = 13,
    kFieldOdometer = 14,
    kFieldHourMeter = 15,
    kFieldHeartRate = 16,  // 0 to 220 beats
    kFieldRangeOnly = 17,
    kFieldPlainIncline = 18,
    kFieldMaxWorkoutTime = 19,
    kFieldDefaultWorkoutTime = 20,
    kFieldPauseTime = 21,
    kFieldWarmUpTime = 22,
    kFieldCoolDownTime = 23,
    kFieldDefaultAge = 24,
    kFieldDefaultWeight = 25,
    kFieldDefaultVolume = 26,
    kFieldDefaultTargetHeartRate = 27,
    kFieldProgramSpeed = 28,
    kFieldWatts = 29,
    kFieldCadence = 30,
    kFieldPlainResistance = 31,
    kFieldBrightness = 32,
    kFieldHalfMinutes = 33,  // a time in half minutes
    kFieldFineIncline = 34,  // the incline in tenths
};
constexpr int kFieldKindCount = 35;

// `titleFlag` goes unchanged to CNumericKeypad::SetTitleId.
void SetFieldRange(CNumericKeypad* keypad, int kind, bool titleFlag);
void SetupFieldControl(CNumericKeypad* keypad, int kind, double minimum, double maximum, bool titleFlag);
