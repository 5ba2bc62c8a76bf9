// CSystemSettings: one accessor per key, each reading the key table.
#include "settings/SystemSettings.h"

#include "settings/SettingsKeys.h"

using namespace vcs;

// Built before the library's other statics (IProgram::_settings reads it while
// the library loads), whatever order the linker gives the files.
CSystemSettings _systemSettings __attribute__((init_priority(200)));

// The four fields are read through load() because an atomic has no copy constructor, so the
// compiler could not write this function itself. Each one is loaded separately, so the copy is no
// single snapshot if another thread changes the source meanwhile. A field added to the class must
// be added here and in operator= too, or the copy keeps that field's initial value.
CSystemSettings::CSystemSettings(const CSystemSettings& other)
    : ISystemSettings(other),
      _firstBootFlagChanged(other._firstBootFlagChanged.load()),
      _screenLocked(other._screenLocked.load()),
      _driveType(other._driveType.load()),
      _lastUnLoginUser(other._lastUnLoginUser.load()) {}

// Follows the same pattern as the copy constructor: the base class part first, then each field
// through its own load and store. The two lists of fields must stay in step.
CSystemSettings& CSystemSettings::operator=(const CSystemSettings& other) {
    ISystemSettings::operator=(other);
    _firstBootFlagChanged = other._firstBootFlagChanged.load();
    _screenLocked = other._screenLocked.load();
    _driveType = other._driveType.load();
    _lastUnLoginUser = other._lastUnLoginUser.load();
    return *this;
}

void CSystemSettings::Init() { ISystemSettings::Init(); }

// ---- reading and writing through the key table ----

int CSystemSettings::ReadInt(int setting) {
    // The setting constant is itself the index into kSettingKeys, with no range check here. The
    // constants and the rows of the table must therefore keep the same order, and a caller may
    // pass only one of those constants.
    const SettingKey& k = kSettingKeys[setting];
    int defaultValue = k.intDefault;
    // The default is worked out before the lookup, on each call, whether or not it ends up being
    // used. A row with a rule other than Fixed therefore costs at least one further call, and its
    // intDefault is replaced by what the rule yields.
    switch (k.rule) {
    case DefaultRule::Fixed: break;
    case DefaultRule::ByMachineType: {
        // GetMachineType comes back into ReadInt with kMachineType. The row of that setting must
        // not use the ByMachineType rule itself, or the two would call each other without end.
        int type = GetMachineType();
        // The stored type is only a number, so it is checked before it is used as an index. A
        // stored 3 (MACHINE_VERTAN) takes byType[3]; a stored 7 or -1 gives a default of 0 instead
        // of reading outside the array. A fifth machine type needs the bound changed here as well
        // as an entry in each byType.
        defaultValue = (type >= 0 && type < 4) ? k.byType[type] : 0;
        break;
    }
    // The five model rules ask for the limit at the time of the read, so the default is not a
    // number fixed in the table. None of these functions may read a setting whose own rule leads
    // back to the same function.
    case DefaultRule::ModelMinMPH: defaultValue = GetModelMinMPH(); break;
    case DefaultRule::ModelMaxMPH: defaultValue = GetModelMaxMPH(); break;
    case DefaultRule::ModelMinKPH: defaultValue = GetModelMinKPH(); break;
    case DefaultRule::ModelMaxKPH: defaultValue = GetModelMaxKPH(); break;
    case DefaultRule::ModelMaxIncline: defaultValue = GetModelMaxIncline(); break;
    // For such a row the default is 0 whatever intDefault says, so changing intDefault in the
    // table has no effect on it.
    case DefaultRule::SetterOnly: defaultValue = 0; break;
    }
    return GetConfig(k.key, defaultValue);
}

// Only a stored 1 is true; 2 or -1 read false.
bool CSystemSettings::ReadFlag(int setting) {
    // Only intDefault is used here and the row's rule is not looked at, so a flag cannot have a
    // default that depends on the machine type or the model. The default passes through the same
    // comparison as a stored value: a flag that is to start as true needs an intDefault of exactly
    // 1.
    const SettingKey& k = kSettingKeys[setting];
    return GetConfig(k.key, k.intDefault) == 1;
}

// Hands the value on as it is, with no range check and no regard to the row's default rule. Limits
// have to be applied by the caller.
void CSystemSettings::WriteInt(int setting, int value) { UpdateConfig(kSettingKeys[setting].key, value); }

// Writes exactly 1 or 0, which fits ReadFlag, where nothing but 1 counts as true.
void CSystemSettings::WriteFlag(int setting, bool value) { UpdateConfig(kSettingKeys[setting].key, value ? 1 : 0); }

namespace {

// The type of the second argument decides which GetConfig is called, so the default is made a
// std::wstring to get the text form. The store is passed in because this is a free function and
// not a member.
std::wstring ReadTextSetting(ISystemSettings& store, int setting) {
    const SettingKey& k = kSettingKeys[setting];
    return store.GetConfig(k.key, std::wstring(k.textDefault));
}

// The text is taken by value and moved on, so a setter that moves its own parameter in here causes
// no further copy on the way to UpdateConfig.
void WriteTextSetting(ISystemSettings& store, int setting, std::wstring value) {
    store.UpdateConfig(kSettingKeys[setting].key, std::move(value));
}

}  // namespace

// ---- user and workout defaults ----

int CSystemSettings::GetAge() { return ReadInt(kAge); }
void CSystemSettings::SetAge(int value) { WriteInt(kAge, value); }
int CSystemSettings::GetWeight() { return ReadInt(kWeight); }
void CSystemSettings::SetWeight(int value) { WriteInt(kWeight, value); }
int CSystemSettings::GetTime() { return ReadInt(kTime); }
void CSystemSettings::SetTime(int value) { WriteInt(kTime, value); }
// The cast does not check the number. The enum has int as its underlying type, so a stored 5 is
// kept as 5 although no enumerator has that value; IsFemale would count it as male.
tagGENDER CSystemSettings::GetDefaultGender() { return (tagGENDER)ReadInt(kGender); }
void CSystemSettings::SetDefaultGender(tagGENDER value) { WriteInt(kGender, value); }
int CSystemSettings::GetDefaultTargetHR() { return ReadInt(kTargetHR); }
void CSystemSettings::SetDefaultTargetHR(int value) { WriteInt(kTargetHR, value); }
int CSystemSettings::GetPauseTime() { return ReadInt(kPauseTime); }
void CSystemSettings::SetPauseTime(int value) { WriteInt(kPauseTime, value); }
int CSystemSettings::GetWarmupTime() { return ReadInt(kWarmupTime); }
void CSystemSettings::SetWarmupTime(int value) { WriteInt(kWarmupTime, value); }
int CSystemSettings::GetCoolDownTime() { return ReadInt(kCoolDownTime); }
void CSystemSettings::SetCoolDownTime(int value) { WriteInt(kCoolDownTime, value); }
int CSystemSettings::GetMaxWorkoutTime() { return ReadInt(kMaxWorkoutTime); }
void CSystemSettings::SetMaxWorkoutTime(int value) { WriteInt(kMaxWorkoutTime, value); }
int CSystemSettings::GetProgramSpeed() { return ReadInt(kProgramSpeed); }
void CSystemSettings::SetProgramSpeed(int value) { WriteInt(kProgramSpeed, value); }
int CSystemSettings::GetDefaultIncLevel() { return ReadInt(kDefaultIncLevel); }
void CSystemSettings::SetDefaultIncLevel(int value) { WriteInt(kDefaultIncLevel, value); }
int CSystemSettings::GetDefaultResLevel() { return ReadInt(kDefaultResLevel); }
void CSystemSettings::SetDefaultResLevel(int value) { WriteInt(kDefaultResLevel, value); }
int CSystemSettings::GetDefaultIncline() { return ReadInt(kDefaultIncline); }
void CSystemSettings::SetDefaultIncline(int value) { WriteInt(kDefaultIncline, value); }
// The cast keeps the low 16 bits of the stored int: 65546 would be read as 10, and -1 as 65535.
WORD CSystemSettings::GetMinWatts() { return (WORD)ReadInt(kMinWatts); }
void CSystemSettings::SetMinWatts(WORD value) { WriteInt(kMinWatts, value); }
int CSystemSettings::GetCurrentUser() { return ReadInt(kCurrentUser); }
void CSystemSettings::SetCurrentUser(int value) { WriteInt(kCurrentUser, value); }
int CSystemSettings::GetLastLoginUser() { return ReadInt(kLastLoginUser); }
void CSystemSettings::SetLastLoginUser(int value) { WriteInt(kLastLoginUser, value); }
int CSystemSettings::GetAutoLogin() { return ReadInt(kAutoLogin); }
void CSystemSettings::SetAutoLogin(int value) { WriteInt(kAutoLogin, value); }
std::wstring CSystemSettings::GetDefaultPin() { return ReadTextSetting(*this, kDefaultPin); }
void CSystemSettings::SetDefaultPin(std::wstring value) { WriteTextSetting(*this, kDefaultPin, std::move(value)); }

// ---- units, language and region ----

Units CSystemSettings::UnitsInUse() { return UnitsFromStored(ReadInt(kUnits)); }
// Units goes through StoredUnits here and through UnitsFromStored on reading, not through a plain
// cast like the other enums. A change to one conversion needs the matching change in the other.
void CSystemSettings::SetUnits(Units units) { WriteInt(kUnits, StoredUnits(units)); }
int CSystemSettings::GetTimeFormatW() { return ReadInt(kTimeFormat); }
void CSystemSettings::SetTimeFormat(int value) { WriteInt(kTimeFormat, value); }
tagLANGUAGE CSystemSettings::GetLanguage() { return (tagLANGUAGE)ReadInt(kLanguage); }
void CSystemSettings::SetLanguage(tagLANGUAGE value) { WriteInt(kLanguage, value); }

// The country is kept per language: the language number picks a row of kCountryKeys with its own
// key and its own default. SetLanguage writes no country, so after a change of language the caller
// gets the country that belongs to the new one.
tagCOUNTRY CSystemSettings::GetCountry(tagLANGUAGE language) {
    // GetLanguage casts whatever number is stored, so the index is checked before the table is
    // read. A language without a row gives country 0.
    if (language < 0 || language >= kCountryKeyCount) return (tagCOUNTRY)0;
    const CountryKey& k = kCountryKeys[language];
    return (tagCOUNTRY)GetConfig(k.key, k.defaultCountry);
}

void CSystemSettings::SetCountry(tagLANGUAGE language, tagCOUNTRY country) {
    // A language without a row is ignored silently; the caller is not told that nothing was
    // written.
    if (language < 0 || language >= kCountryKeyCount) return;
    UpdateConfig(kCountryKeys[language].key, (int)country);
}

// ---- console modes and flags ----

bool CSystemSettings::GetBeeper() { return ReadFlag(kBeeper); }
void CSystemSettings::SetBeeper(bool value) { WriteFlag(kBeeper, value); }
bool CSystemSettings::GetSafetyMode() { return ReadFlag(kSafetyMode); }
void CSystemSettings::SetSafetyMode(bool value) { WriteFlag(kSafetyMode, value); }
bool CSystemSettings::GetInclineReset() { return ReadFlag(kInclineReset); }
void CSystemSettings::SetInclineReset(bool value) { WriteFlag(kInclineReset, value); }
bool CSystemSettings::GetOutOfOrder() { return ReadFlag(kOutOfOrder); }
void CSystemSettings::SetOutOfOrder(bool value) { WriteFlag(kOutOfOrder, value); }
bool CSystemSettings::GetElevationError() { return ReadFlag(kElevationError); }
void CSystemSettings::SetElevationError(bool value) { WriteFlag(kElevationError, value); }
bool CSystemSettings::GetAutoCalibration() { return ReadFlag(kAutoCalibration); }
void CSystemSettings::SetAutoCalibration(bool value) { WriteFlag(kAutoCalibration, value); }
bool CSystemSettings::GetFirstBootFlag() { return ReadFlag(kFirstBoot); }
void CSystemSettings::SetFirstBootFlag(bool value) { WriteFlag(kFirstBoot, value); }
bool CSystemSettings::GetDVDDemoMode() { return ReadFlag(kDVDDemoMode); }
bool CSystemSettings::GetEUP() { return ReadFlag(kEUP); }

// Demo mode and energy-saving standby exclude each other: either setter
// writes both keys.
void CSystemSettings::SetDVDDemoMode(bool value) {
    // After either setter one key is 1 and the other 0, so passing false does not switch both off:
    // SetDVDDemoMode(false) stores 0 for demo mode and 1 for EUP. The keys can agree only before
    // either setter has run, or between its two writes.
    WriteFlag(kDVDDemoMode, value);
    WriteFlag(kEUP, !value);
}

// The mirror image of SetDVDDemoMode: SetEUP(false) turns demo mode on.
void CSystemSettings::SetEUP(bool value) {
    WriteFlag(kEUP, value);
    WriteFlag(kDVDDemoMode, !value);
}

bool CSystemSettings::GetUsbState() { return ReadFlag(kUsbOcurre); }
void CSystemSettings::SetUsbState(bool value) { WriteFlag(kUsbOcurre, value); }
bool CSystemSettings::GetPicOurre() { return ReadFlag(kPicOcurre); }
void CSystemSettings::SetPicOurre(bool value) { WriteFlag(kPicOcurre, value); }
tagSLIDE_TIME CSystemSettings::GetPicSlideTime() { return (tagSLIDE_TIME)ReadInt(kPicSlideTime); }
void CSystemSettings::SetPicSlideTime(tagSLIDE_TIME value) { WriteInt(kPicSlideTime, value); }
int CSystemSettings::GetBrightness() { return ReadInt(kBrightness); }
void CSystemSettings::SetBrightness(int value) { WriteInt(kBrightness, value); }
int CSystemSettings::GetRestoreToFactoryFlag() { return ReadInt(kRestoreToFactory); }
void CSystemSettings::SetRestoreToFactoryFlag(int value) { WriteInt(kRestoreToFactory, value); }
int CSystemSettings::GetAcceptedTerms() { return ReadInt(kAcceptedTerms); }
void CSystemSettings::SetAcceptedTerms(int value) { WriteInt(kAcceptedTerms, value); }
int CSystemSettings::GetShareWorkoutData() { return ReadInt(kShareWorkoutData); }
void CSystemSettings::SetShareWorkoutData(int value) { WriteInt(kShareWorkoutData, value); }

// ---- media and virtual courses ----

tagORBITA_VELMORA_AVMODE CSystemSettings::GetAVMode() { return (tagORBITA_VELMORA_AVMODE)ReadInt(kAVMode); }
void CSystemSettings::SetAVMode(tagORBITA_VELMORA_AVMODE value) { WriteInt(kAVMode, value); }
// The cast keeps the low 8 bits, so a stored 300 would be read as 44. The setter takes a BYTE and
// can write only 0 to 255.
BYTE CSystemSettings::GetAVVolume() { return (BYTE)ReadInt(kAVVolume); }
void CSystemSettings::SetAVVolume(BYTE value) { WriteInt(kAVVolume, value); }
// Uses the same setting as GetAVVolume. There is one volume in the store, and setting either one
// changes what both getters return.
BYTE CSystemSettings::GetMp3Volume() { return (BYTE)ReadInt(kAVVolume); }
void CSystemSettings::SetMp3Volume(BYTE value) { WriteInt(kAVVolume, value); }
int CSystemSettings::GetVanderoActive() { return ReadInt(kVanderoActive); }
void CSystemSettings::SetVanderoActive(int value) { WriteInt(kVanderoActive, value); }
bool CSystemSettings::GetScenara() { return ReadFlag(kScenara); }
void CSystemSettings::SetScenara(bool value) { WriteFlag(kScenara, value); }
int CSystemSettings::GetWorkoutIndex() { return ReadInt(kQVWorkoutIndex); }
void CSystemSettings::SetWorkoutIndex(int value) { WriteInt(kQVWorkoutIndex, value); }
bool CSystemSettings::GetShowQVMessage() { return ReadFlag(kQVMessage); }
void CSystemSettings::SetShowQVMessage(bool value) { WriteFlag(kQVMessage, value); }
bool CSystemSettings::GetEnableQVBackgroundMusic() { return ReadFlag(kQVMusic); }
void CSystemSettings::SetEnableQVBackgroundMusic(bool value) { WriteFlag(kQVMusic, value); }

// ---- machine, limits and calibration ----

tagMACHINE_TYPE CSystemSettings::GetMachineType() { return (tagMACHINE_TYPE)ReadInt(kMachineType); }
int CSystemSettings::GetModel() { return ReadInt(kModel); }
bool CSystemSettings::GetIsInClub() { return ReadFlag(kClub); }
// Speeds in MPH and KPH are separate settings, here and for the limits below, and nothing converts
// one into the other. A caller that changes the start speed in one unit must also set the other if
// the two are to agree.
int CSystemSettings::GetStartMPH() { return ReadInt(kStartMPH); }
void CSystemSettings::SetStartMPH(int value) { WriteInt(kStartMPH, value); }
int CSystemSettings::GetStartKPH() { return ReadInt(kStartKPH); }
void CSystemSettings::SetStartKPH(int value) { WriteInt(kStartKPH, value); }
int CSystemSettings::GetMaxMPH() { return ReadInt(kMaxMPH); }
void CSystemSettings::SetMaxMPH(int value) { WriteInt(kMaxMPH, value); }
int CSystemSettings::GetMaxKPH() { return ReadInt(kMaxKPH); }
void CSystemSettings::SetMaxKPH(int value) { WriteInt(kMaxKPH, value); }
// The user limits are stored as given: no setter in this group compares a minimum with its maximum
// or with the limits of the model.
int CSystemSettings::GetMinUserMPH() { return ReadInt(kUserMinMPH); }
void CSystemSettings::SetMinUserMPH(int value) { WriteInt(kUserMinMPH, value); }
int CSystemSettings::GetMaxUserMPH() { return ReadInt(kUserMaxMPH); }
void CSystemSettings::SetMaxUserMPH(int value) { WriteInt(kUserMaxMPH, value); }
int CSystemSettings::GetMinUserKPH() { return ReadInt(kUserMinKPH); }
void CSystemSettings::SetMinUserKPH(int value) { WriteInt(kUserMinKPH, value); }
int CSystemSettings::GetMaxUserKPH() { return ReadInt(kUserMaxKPH); }
void CSystemSettings::SetMaxUserKPH(int value) { WriteInt(kUserMaxKPH, value); }
int CSystemSettings::GetMinUserIncline() { return ReadInt(kUserMinIncline); }
void CSystemSettings::SetMinUserIncline(int value) { WriteInt(kUserMinIncline, value); }
int CSystemSettings::GetMaxUserIncline() { return ReadInt(kUserMaxIncline); }
void CSystemSettings::SetMaxUserIncline(int value) { WriteInt(kUserMaxIncline, value); }
int CSystemSettings::GetMaxIncline() { return ReadInt(kMaxIncline); }
int CSystemSettings::GetMinInclineADC() { return ReadInt(kMinInclineADC); }
int CSystemSettings::GetMaxInclineADC() { return ReadInt(kMaxInclineADC); }

// Only treadmills and the climbing trainer have an incline sensor.
void CSystemSettings::SetMinInclineADC(int value) {
    int type = GetMachineType();
    // On the other machine types the value is replaced by 0, not skipped: 120 is stored as 120 on
    // a treadmill and as 0 on a bike, overwriting what was there. The type is looked at only when
    // writing, so a later change of machine type leaves the stored number as it is, and the getter
    // returns it unchanged.
    WriteInt(kMinInclineADC, (type == MACHINE_TREADMILL || type == MACHINE_VERTAN) ? value : 0);
}

void CSystemSettings::SetMaxInclineADC(int value) {
    int type = GetMachineType();
    // The test is the same as in SetMinInclineADC and must stay the same, or a machine could keep
    // one end of the range and lose the other.
    WriteInt(kMaxInclineADC, (type == MACHINE_TREADMILL || type == MACHINE_VERTAN) ? value : 0);
}

int CSystemSettings::GetLowSpeedRPM() { return ReadInt(kLowSpeedRPM); }
void CSystemSettings::SetLowSpeedRPM(int value) { WriteInt(kLowSpeedRPM, value); }
int CSystemSettings::GetHighSpeedRPM() { return ReadInt(kHighSpeedRPM); }
void CSystemSettings::SetHighSpeedRPM(int value) { WriteInt(kHighSpeedRPM, value); }
int CSystemSettings::GetTestRPM() { return ReadInt(kTestRPM); }
void CSystemSettings::SetTestRPM(int value) { WriteInt(kTestRPM, value); }

// ---- identity, counters and cloud ----

int CSystemSettings::GetCSAFEManufacture() { return ReadInt(kCSAFEManufacture); }
void CSystemSettings::SetCSAFEManufacture(int value) { WriteInt(kCSAFEManufacture, value); }
int CSystemSettings::GetCSAFEId() { return ReadInt(kCSAFEId); }
void CSystemSettings::SetCSAFEId(int value) { WriteInt(kCSAFEId, value); }
int CSystemSettings::GetCSAFEModelId() { return ReadInt(kCSAFEModelId); }
void CSystemSettings::SetCSAFEModelId(int value) { WriteInt(kCSAFEModelId, value); }
int CSystemSettings::GetClubId() { return ReadInt(kClubId); }
void CSystemSettings::SetClubId(int value) { WriteInt(kClubId, value); }
std::wstring CSystemSettings::GetFrameSerialNumber() { return ReadTextSetting(*this, kFrameSerialNumber); }
void CSystemSettings::SetFrameSerialNumber(std::wstring value) {
    WriteTextSetting(*this, kFrameSerialNumber, std::move(value));
}
std::wstring CSystemSettings::GetMachineId() { return ReadTextSetting(*this, kMachineID); }
void CSystemSettings::SetMachineId(std::wstring value) { WriteTextSetting(*this, kMachineID, std::move(value)); }
std::wstring CSystemSettings::GetMachineMacAddress() { return ReadTextSetting(*this, kMachineMacAddress); }
void CSystemSettings::SetMachineMacAddress(std::wstring value) {
    WriteTextSetting(*this, kMachineMacAddress, std::move(value));
}

// Goes to GetConfig directly because ReadInt would cut the total down to an int. The LONGLONG
// default selects the 64-bit form, and it comes from int64Default; intDefault plays no part for
// this row.
LONGLONG CSystemSettings::GetAccumulatedTime() {
    const SettingKey& k = kSettingKeys[kAccumulatedTime];
    return GetConfig(k.key, k.int64Default);
}
void CSystemSettings::SetAccumulatedTime(LONGLONG value) { UpdateConfig(kSettingKeys[kAccumulatedTime].key, value); }

// Like the accumulated time, this one bypasses ReadInt, here to keep the fraction. The default is
// the row's doubleDefault.
double CSystemSettings::GetAccumulatedDistance() {
    const SettingKey& k = kSettingKeys[kAccumulatedDistance];
    return GetConfig(k.key, k.doubleDefault);
}
void CSystemSettings::SetAccumulatedDistance(double value) {
    UpdateConfig(kSettingKeys[kAccumulatedDistance].key, value);
}

// "Lube Belt" is written from the cloud's reply but never read back.
double CSystemSettings::GetLubeBeltDistance() { return 0.0; }
void CSystemSettings::SetLubeBeltDistance(double value) { UpdateConfig(kSettingKeys[kLubeBelt].key, value); }
// A constant too, whatever distance SetLubeBeltDistance has stored.
bool CSystemSettings::LubeBelt() { return false; }

int CSystemSettings::GetZentaBox() { return ReadInt(kZentaBox); }
void CSystemSettings::SetZentaBox(int value) { WriteInt(kZentaBox, value); }

namespace {
// Both the getter and the setter of the host choose their row here, so they cannot disagree. 1 and
// 2 have rows of their own; any other number, such as 0, 3 or -1, means kLocationHost, so writing
// with an unknown number overwrites that host.
int LocationHostSetting(int zentaBox) {
    return zentaBox == 1 ? kLocationHostQA : zentaBox == 2 ? kLocationHostStaging : kLocationHost;
}
}  // namespace

// The box number comes from the caller and the stored GetZentaBox is not consulted, so the host of
// another box can be read or set without switching to it.
std::wstring CSystemSettings::GetLocationHost(int zentaBox) {
    return ReadTextSetting(*this, LocationHostSetting(zentaBox));
}
void CSystemSettings::SetLocationHost(int zentaBox, std::wstring host) {
    WriteTextSetting(*this, LocationHostSetting(zentaBox), std::move(host));
}
// There is a single port for all the hosts. Unlike the host it does not depend on the box number,
// so changing it affects each of them.
int CSystemSettings::GetLocationPort() { return ReadInt(kLocationPort); }
void CSystemSettings::SetLocationPort(int port) { WriteInt(kLocationPort, port); }
std::wstring CSystemSettings::GetDockEquipmentId() { return ReadTextSetting(*this, kDockEquipmentId); }

// ---- keyed families ----

int CSystemSettings::GetMaxProgramLevels(std::wstring programName) {
    // These settings have no row per program: the key is the family's prefix followed by the name
    // exactly as passed, and all names share one default. A name spelled differently makes a
    // different key.
    return GetConfig(kProgramMaxLevel.prefix + programName, kProgramMaxLevel.intDefault);
}

void CSystemSettings::SetMaxProgramLevels(std::wstring programName, int level) {
    // The key must be put together just as in GetMaxProgramLevels, or the level written would not
    // be found again.
    UpdateConfig(kProgramMaxLevel.prefix + programName, level);
}

int CSystemSettings::GetWorkoutFileIndex(unsigned user) {
    // The user number is appended in plain decimal without padding, so user 12 has the prefix
    // followed by "12". The parameter is unsigned: a caller's -1 would become 4294967295 and get a
    // key of its own instead of failing.
    return GetConfig(kWorkoutFileIndexUser.prefix + std::to_wstring(user), kWorkoutFileIndexUser.intDefault);
}

void CSystemSettings::SetWorkoutFileIndex(unsigned user, int index) {
    UpdateConfig(kWorkoutFileIndexUser.prefix + std::to_wstring(user), index);
}

// ---- values without a key ----

tagBRAND CSystemSettings::GetBrand() { return BRAND_VELMORA; }

// Follows from the language alone; the value kept by SetTimeFormat is not read here. A stored 7
// (Japanese) gives true and a 1 (German) false, as does a number that stands for no language. A
// new language gets the 24-hour clock unless it is added to this list.
bool CSystemSettings::ClockFormat12Hours() {
    int language = GetLanguage();
    return language == LANGUAGE_ENGLISH || language == LANGUAGE_CHINESE_SIMPLIFIED || language == LANGUAGE_JAPANESE ||
           language == LANGUAGE_CHINESE_TRADITIONAL;
}

// Users 2 to 4 have names of their own; 1 and any number outside that range, 0 and negative ones
// included, get "User A". The names are fixed texts and do not change with the language.
std::wstring CSystemSettings::GetDefaultFirstName(int user) {
    switch (user) {
    case 2: return L"User B";
    case 3: return L"User C";
    case 4: return L"User D";
    default: return L"User A";
    }
}

// Empty for each user, so a default name consists of the first name only.
std::wstring CSystemSettings::GetDefaultLastName(int) { return std::wstring(); }
