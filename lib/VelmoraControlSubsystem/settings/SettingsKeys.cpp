/*
 * Defines the constant tables that tie each setting to its key text, kind and default. Small
 * constexpr helpers build most rows of the main table, and a compile-time check then proves that
 * each row sits at the index of its own id, which lets accessors such as GetTimeZone index it
 * directly. Settings whose key ends in an argument are kept as prefixes instead, and the caller
 * appends the rest. The country and network tables are also read by position but have no such
 * check, so their order must be kept by hand.
 */
#include "settings/SettingsKeys.h"

namespace vcs {
namespace {

using K = SettingKind;
using R = DefaultRule;

// The braces fill SettingKey in declaration order, so a field added or moved in the struct must be
// followed in each helper here.
constexpr SettingKey Int(SettingId id, const wchar_t* key, int def) { return {id, key, K::Int, R::Fixed, def, 0, 0.0, L"", {}}; }
// Shares intDefault with Int and differs only in kind; nothing here limits the default to 0 or 1.
constexpr SettingKey Flag(SettingId id, const wchar_t* key, int def) { return {id, key, K::Flag, R::Fixed, def, 0, 0.0, L"", {}}; }
// Only the pointer is kept, so def must outlive the table, as a string literal does.
constexpr SettingKey Text(SettingId id, const wchar_t* key, const wchar_t* def) { return {id, key, K::Text, R::Fixed, 0, 0, 0.0, def, {}}; }
// The 0 in intDefault is filler: for a model limit the default follows from the rule, and a
// SetterOnly row has none to read.
constexpr SettingKey Ruled(SettingId id, const wchar_t* key, R rule) { return {id, key, K::Int, rule, 0, 0, 0.0, L"", {}}; }
// One default per machine type: the row for "maxinclineadc" gives 1000 for type 0, 0 for types 1
// and 2, and 1500 for type 3.
constexpr SettingKey ByType(SettingId id, const wchar_t* key, int t0, int t1, int t2, int t3) {
    return {id, key, K::Int, R::ByMachineType, 0, 0, 0.0, L"", {t0, t1, t2, t3}};
}

}  // namespace

// It is constexpr so that RowsInOrder can read it during compilation. Some defaults belong
// together: zone number 7 is the first "America/Chicago" entry of g_timeZoneNames, and SetTimeZone
// falls back to both values for an unknown name, so change them as a pair. Int64 and Double rows
// are written out in full because no helper covers those kinds.
constexpr SettingKey kSettingKeys[kSettingCount] = {
    // user and workout defaults
    Int(kAge, L"age", 30),
    Int(kWeight, L"weight", 150),
    Int(kTime, L"time", 1200),
    Int(kGender, L"Gender", 0),
    Int(kTargetHR, L"TargetHR", 85),
    Int(kPauseTime, L"pausetime", 300),
    Int(kWarmupTime, L"WarmupTime", 120),
    Int(kCoolDownTime, L"cooldowntime", 300),
    Int(kMaxWorkoutTime, L"MaxWorkoutTime", 120),
    Int(kProgramSpeed, L"ProgramSpeed", 1),
    Int(kDefaultIncLevel, L"DefaultIncLevel", 0),
    Int(kDefaultResLevel, L"DefaultResLevel", 1),
    Int(kDefaultIncline, L"defaultincline", 10),
    Int(kMinWatts, L"minwatts", 40),
    Int(kCurrentUser, L"CurrentUser", 1),
    Int(kLastLoginUser, L"LastLoginUser", 0),
    Int(kAutoLogin, L"AutoLogin", 0),
    Text(kDefaultPin, L"DefaultPIN", L"9573"),
    // units, language and region
    Int(kUnits, L"units", 1),
    Int(kTimeFormat, L"timeformat", 0),
    Int(kLanguage, L"language", 0),
    Text(kTimeZone, L"TimeZone", L"America/Chicago"),
    Int(kZoneNumber, L"ZoneNumber", 7),
    // console modes and flags
    Flag(kBeeper, L"beeper", 1),
    Flag(kSafetyMode, L"safetymode", 0),
    Flag(kInclineReset, L"inclinereset", 1),
    Flag(kOutOfOrder, L"OutOfOrder", 0),
    Flag(kElevationError, L"ElevationError", 0),
    Flag(kAutoCalibration, L"AutoCalibration", 0),
    Flag(kFirstBoot, L"FirstBoot", 1),
    Flag(kDVDDemoMode, L"DVDDemoMode", 1),
    Flag(kEUP, L"EUP", 0),
    Flag(kUsbOcurre, L"UsbOcurre", 0),
    Flag(kPicOcurre, L"PicOcurre", 0),
    Int(kPicSlideTime, L"PicSlideTime", 3),
    Int(kBrightness, L"Brightness", 75),
    Int(kRestoreToFactory, L"RestoreToFactory", 0),
    Int(kAcceptedTerms, L"AcceptedTerms", 0),
    Int(kShareWorkoutData, L"ShareWorkoutData", 0),
    // media and virtual courses
    Int(kAVMode, L"AVmode", 1),
    Int(kAVVolume, L"AVvolume", 100),
    Int(kVanderoActive, L"VanderoActive", 0),
    Flag(kScenara, L"Scenara", 1),
    Int(kQVWorkoutIndex, L"QV_Workout_Index", 0),
    Flag(kQVMessage, L"QVMessage", 1),
    Flag(kQVMusic, L"QVMusic", 1),
    // machine, limits and calibration
    Int(kMachineType, L"machinetype", 0),
    Int(kModel, L"model", 0),
    Flag(kClub, L"Club", 0),
    Int(kStartMPH, L"StartMPH", 50),
    Int(kStartKPH, L"StartKPH", 80),
    Int(kMaxMPH, L"MaxMPH", 1200),
    Int(kMaxKPH, L"MaxKPH", 2000),
    Ruled(kUserMinMPH, L"UserMinMPH", R::ModelMinMPH),
    Ruled(kUserMaxMPH, L"UserMaxMPH", R::ModelMaxMPH),
    Ruled(kUserMinKPH, L"UserMinKPH", R::ModelMinKPH),
    Ruled(kUserMaxKPH, L"UserMaxKPH", R::ModelMaxKPH),
    Int(kUserMinIncline, L"UserMinIncline", 0),
    Ruled(kUserMaxIncline, L"UserMaxIncline", R::ModelMaxIncline),
    ByType(kMaxIncline, L"maxincline", 0, 0, 0, 1000),
    ByType(kMinInclineADC, L"mininclineadc", 26, 0, 0, 40),
    ByType(kMaxInclineADC, L"maxinclineadc", 1000, 0, 0, 1500),
    Int(kLowSpeedRPM, L"lowspeedrpm", 175),
    Int(kHighSpeedRPM, L"highspeedrpm", 3000),
    Int(kTestRPM, L"TestRpm", 150),
    Ruled(kLowSpeed, L"lowspeed", R::SetterOnly),
    Ruled(kHighSpeed, L"highspeed", R::SetterOnly),
    Ruled(kMinECBCount, L"MinECBCount", R::SetterOnly),
    Ruled(kMaxECBCount, L"MaxECBCount", R::SetterOnly),
    // identity, counters and cloud
    Int(kCSAFEManufacture, L"CSAFEManufacture", 0),
    Int(kCSAFEId, L"CSAFEId", 0),
    Int(kCSAFEModelId, L"CSAFEModelId", 0),
    Int(kClubId, L"ClubId", 0),
    Text(kFrameSerialNumber, L"FrameSerialNumber", L"000000000000000"),
    Text(kMachineID, L"MachineID", L"00000000-0000-0000-0000-000000000000"),
    Text(kMachineMacAddress, L"MachineMacAddress", L"000000000000"),
    {kAccumulatedTime, L"accumuatedtime", K::Int64, R::Fixed, 0, 0, 0.0, L"", {}},
    {kAccumulatedDistance, L"accumuateddistance", K::Double, R::Fixed, 0, 0, 0.0, L"", {}},
    {kLubeBelt, L"Lube Belt", K::Double, R::SetterOnly, 0, 0, 0.0, L"", {}},
    Int(kZentaBox, L"ZentaBox", 0),
    Int(kSerialNumber1, L"SerialNumber1", 0),
    Int(kSerialNumber2, L"SerialNumber2", 0),
    Int(kSerialNumber3, L"SerialNumber3", 0),
    // Placeholders under the reserved ".invalid" domain: they never resolve,
    // so a console reaches no location service until one is configured.
    Text(kLocationHost, L"KoraLocationHost", L"location.kora.invalid"),
    Text(kLocationHostStaging, L"KoraLocationHostStaging", L"location-staging.kora.invalid"),
    Text(kLocationHostQA, L"KoraLocationHostQA", L"location-qa.kora.invalid"),
    Int(kLocationPort, L"KoraLocationPort", 80),
    Text(kDockEquipmentId, L"DockEquipmentID", L"0A3F5C21"),
    // preferred networks
    Int(kNumPreferredNetworks, L"NumPreferredNetwors", 0),
};

// The table is read by index: every row must sit at its own id.
constexpr bool RowsInOrder() {
    // An omitted row is caught too: later rows move up, and the unfilled last element has id 0,
    // which does not match its index.
    for (int i = 0; i < kSettingCount; ++i)
        if (kSettingKeys[i].id != i) return false;
    return true;
}
// Stops the build on a misplaced row, which would otherwise make one setting use another's key and
// default. Key texts, kinds and defaults are not checked.
static_assert(RowsInOrder(), "kSettingKeys must list the settings in SettingId order");

// The underscore is part of the prefix; the program name follows it directly.
const SettingFamily kProgramMaxLevel = {L"ProgramMaxLevel_", SettingKind::Int, 20};
const SettingFamily kWorkoutFileIndexUser = {L"WorkoutFileIndexUser", SettingKind::Int, 1};

// The language number is the index, and the rows carry no id to check it against: language 1 gives
// "CountryGerman" with default country 3. Swapping rows would make a language use another's key.
const CountryKey kCountryKeys[kCountryKeyCount] = {
    {L"CountryEnglish", 0}, {L"CountryGerman", 3},  {L"CountryFrench", 9},
    {L"CountryItalian", 8}, {L"CountrySpanish", 6}, {L"CountryDutch", 7},
    {L"CountryChinese", 13}, {L"CountryJapananese", 10}, {L"CountryTaiwan", 14},
};

// Rows follow NetworkField, and NetworkKey appends the network's number, counted from 0: kNetSSID
// with 2 gives "PreferredNetworkSSID2". GetPreferredNetwork uses only the prefix and passes its
// own defaults, so changing a default here does not alter what it returns. The
// "PreferredNetworkKey" entry holds the output of CDataProtection::Protect, not the key as typed.
const SettingFamily kNetworkKeys[kNetFieldCount] = {
    {L"PreferredNetworkSSID", SettingKind::Text, 0},  {L"PreferredNetworkKey", SettingKind::Text, 0},
    {L"PreferredNetworkHidden", SettingKind::Flag, 0}, {L"PreferredNetworkAuth", SettingKind::Int, 0},
    {L"PreferredNetworkEnc", SettingKind::Int, 0},     {L"PreferredNetworkEap", SettingKind::Int, 0},
    {L"PreferredNetworkOrder", SettingKind::Int, 0},
};

}  // namespace vcs
