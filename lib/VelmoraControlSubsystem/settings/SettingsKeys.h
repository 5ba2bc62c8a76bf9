// The vocabulary of `system_config`: every key the console stores, its type
// and its default, as one table that the accessors of CSystemSettings read.
//
// Key texts are stored exactly as written here, case and misspellings
// included ("accumuatedtime", "NumPreferredNetwors", "CountryJapananese"):
// the factory databases and every console in the field hold these texts.
#pragma once

#include "core/Types.h"

namespace vcs {

enum class SettingKind { Int, Flag, Int64, Double, Text };

// Where a key's default comes from.
enum class DefaultRule {
    Fixed,         // the value in the table
    ByMachineType, // byType[machine type], 0 outside types 0 to 3
    ModelMinMPH,   // the model values of the limits
    ModelMaxMPH,
    ModelMinKPH,
    ModelMaxKPH,
    ModelMaxIncline,
    SetterOnly,    // written, never read back
};

enum SettingId : int {
    // user and workout defaults
    kAge, kWeight, kTime, kGender, kTargetHR, kPauseTime, kWarmupTime, kCoolDownTime, kMaxWorkoutTime,
    kProgramSpeed, kDefaultIncLevel, kDefaultResLevel, kDefaultIncline, kMinWatts, kCurrentUser,
    kLastLoginUser, kAutoLogin, kDefaultPin,
    // units, language and region
    kUnits, kTimeFormat, kLanguage, kTimeZone, kZoneNumber,
    // console modes and flags
    kBeeper, kSafetyMode, kInclineReset, kOutOfOrder, kElevationError, kAutoCalibration, kFirstBoot,
    kDVDDemoMode, kEUP, kUsbOcurre, kPicOcurre, kPicSlideTime, kBrightness, kRestoreToFactory,
    kAcceptedTerms, kShareWorkoutData,
    // media and virtual courses
    kAVMode, kAVVolume, kVanderoActive, kScenara, kQVWorkoutIndex, kQVMessage, kQVMusic,
    // machine, limits and calibration
    kMachineType, kModel, kClub, kStartMPH, kStartKPH, kMaxMPH, kMaxKPH, kUserMinMPH, kUserMaxMPH,
    kUserMinKPH, kUserMaxKPH, kUserMinIncline, kUserMaxIncline, kMaxIncline, kMinInclineADC,
    kMaxInclineADC, kLowSpeedRPM, kHighSpeedRPM, kTestRPM, kLowSpeed, kHighSpeed, kMinECBCount,
    kMaxECBCount,
    // identity, counters and cloud
    kCSAFEManufacture, kCSAFEId, kCSAFEModelId, kClubId, kFrameSerialNumber, kMachineID,
    kMachineMacAddress, kAccumulatedTime, kAccumulatedDistance, kLubeBelt, kZentaBox, kSerialNumber1,
    kSerialNumber2, kSerialNumber3,
    // the cloud's location service, by ZentaBox: production, staging, QA
    kLocationHost, kLocationHostStaging, kLocationHostQA, kLocationPort,
    // the console maker's identifier that the docked player's fitness feature is told
    kDockEquipmentId,
    // preferred networks: the count
    kNumPreferredNetworks,
    kSettingCount
};

struct SettingKey {
    SettingId id;
    const wchar_t* key;
    SettingKind kind;
    DefaultRule rule;
    int intDefault;            // Int and Flag
    LONGLONG int64Default;     // Int64
    double doubleDefault;      // Double
    const wchar_t* textDefault;  // Text
    int byType[4];             // ByMachineType, for machine types 0 to 3
};

// Indexed by SettingId.
extern const SettingKey kSettingKeys[kSettingCount];

// Keyed families: the key is the prefix followed by an argument.
struct SettingFamily {
    const wchar_t* prefix;
    SettingKind kind;
    int intDefault;
};
extern const SettingFamily kProgramMaxLevel;      // "ProgramMaxLevel_" + program name
extern const SettingFamily kWorkoutFileIndexUser; // "WorkoutFileIndexUser" + user number

// "Country" + language name, by tagLANGUAGE 0 to 8.
struct CountryKey {
    const wchar_t* key;
    int defaultCountry;
};
constexpr int kCountryKeyCount = 9;
extern const CountryKey kCountryKeys[kCountryKeyCount];

// The seven keys of preferred network n: prefix followed by n in decimal.
enum NetworkField : int { kNetSSID, kNetKey, kNetHidden, kNetAuth, kNetEnc, kNetEap, kNetOrder, kNetFieldCount };
extern const SettingFamily kNetworkKeys[kNetFieldCount];

}  // namespace vcs
