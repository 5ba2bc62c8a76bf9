// The settings store: every setting of the console, typed, with its default.
//
// ISystemSettings is a key/value store over the table `system_config` of the
// configuration database "\nand flash\data\velmora_config.db". Init loads the
// whole table into a cache once; getters read only the cache and return the
// caller's default for a key that is absent (a default is never written);
// setters write one row through to the database (their own connection each
// time) and then update the cache, whatever the write's outcome: a failed
// write is reported on the debug output, the running system keeps the new
// value and the table the old one until the next start. The first connection
// of a process checks the file and replaces a damaged one with a fresh
// factory copy holding what could be read of it (records/DatabaseCheck.h).
//
// CSystemSettings adds one accessor per key (the key texts and defaults are
// one table in SettingsKeys.cpp), the limits derived from the machine model,
// the preferred Wi-Fi networks (their keys stored encrypted), the serial
// number, the time zone, and four values kept only in memory.
//
// `_systemSettings` is the one object, exported by the control library. It is
// called from the GUI thread, the program threads, the media threads and the
// Wi-Fi thread: the cache is guarded by a reader-writer lock, and write-throughs
// are serialised so that the table and the cache see writes in one order.
#pragma once

#include "core/Types.h"
#include "core/Units.h"
#include "settings/SettingsTypes.h"

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>

class CSqliteStatement;

// One cached row of `system_config`.
struct CConfigValue {
    int _int = 0;
    LONGLONG _int64 = 0;
    double _double = 0.0;
    std::wstring _text;
    std::vector<BYTE> _bytes;  // none when empty; the byte count is its size
    // Fields whose column held a value of another type than its own (a text in
    // `int_val` ...): a getter of that type gives the caller's default.
    unsigned _badFields = 0;
};

class ISystemSettings {
public:
    ISystemSettings() = default;
    ISystemSettings(const ISystemSettings& other);
    ISystemSettings& operator=(const ISystemSettings& other);

    // Loads every row of `system_config` into the cache; run once per process.
    void Init();

    int GetConfig(std::wstring key, int defaultValue) const;
    LONGLONG GetConfig(std::wstring key, LONGLONG defaultValue) const;
    double GetConfig(std::wstring key, double defaultValue) const;
    std::wstring GetConfig(std::wstring key, std::wstring defaultValue) const;
    // Copies the stored bytes when they fit in `size`; `size` is never changed.
    // An unknown key is added to the cache with an empty record.
    void GetConfig(std::wstring key, BYTE* buffer, int& size);

    int UpdateConfig(std::wstring key, int value);
    LONGLONG UpdateConfig(std::wstring key, LONGLONG value);
    double UpdateConfig(std::wstring key, double value);
    std::wstring UpdateConfig(std::wstring key, std::wstring value);
    // When the database cannot be opened or the statement not prepared, the
    // cache is left as it was.
    void UpdateConfig(std::wstring key, const BYTE* bytes, int& size);

    // The device path of the configuration database.
    static const wchar_t* const kDatabasePath;

protected:
    using SqlParam = std::variant<int, LONGLONG, double, std::wstring>;
    // Runs one statement (UTF-16 SQL) with its parameters bound in order, on a
    // connection of its own. False, with a line on the debug output, on failure.
    bool ExecSQL(const std::wstring& sql, std::initializer_list<SqlParam> params) const;

private:
    enum Field : unsigned { kInt = 1, kInt64 = 2, kDouble = 4, kText = 8, kBytes = 16 };

    // Index of the first record of that name, or -1. Caller holds _cacheLock.
    long Find(const std::wstring& key) const;
    template <class T>
    T Read(const std::wstring& key, T defaultValue, Field field, T CConfigValue::*member) const;
    template <class T>
    void WriteThrough(const std::wstring& key, const T& value, Field field, const wchar_t* column,
                      T CConfigValue::*member);
    void LoadRow(const CSqliteStatement& row);

    std::vector<CConfigValue> _values;
    std::vector<std::wstring> _names;
    mutable std::shared_mutex _cacheLock;  // guards the two arrays
    std::mutex _writeLock;                 // one write-through at a time
};

// A stored Wi-Fi network.
struct PreferredNetwork {
    std::wstring SSID;
    std::wstring Key;
    bool Hidden = false;
    int Auth = 0;
    int Enc = 0;
    int Eap = 0;
    int Order = 0;  // 0: the network to try first (joined last); 1: any other
};

class CSystemSettings : public ISystemSettings {
public:
    CSystemSettings() = default;
    CSystemSettings(const CSystemSettings& other);
    CSystemSettings& operator=(const CSystemSettings& other);

    // Loads the cache; the console program calls it once at start-up, after
    // the factory restore and before the main window is built.
    void Init();

    // ---- user and workout defaults ----
    int GetAge();
    void SetAge(int value);
    int GetWeight();
    void SetWeight(int value);
    int GetTime();
    void SetTime(int value);
    tagGENDER GetDefaultGender();
    void SetDefaultGender(tagGENDER value);
    int GetDefaultTargetHR();
    void SetDefaultTargetHR(int value);
    int GetPauseTime();
    void SetPauseTime(int value);
    int GetWarmupTime();
    void SetWarmupTime(int value);
    int GetCoolDownTime();
    void SetCoolDownTime(int value);
    int GetMaxWorkoutTime();
    void SetMaxWorkoutTime(int value);
    int GetProgramSpeed();
    void SetProgramSpeed(int value);
    int GetDefaultIncLevel();
    void SetDefaultIncLevel(int value);
    int GetDefaultResLevel();
    void SetDefaultResLevel(int value);
    int GetDefaultIncline();
    void SetDefaultIncline(int value);
    WORD GetMinWatts();
    void SetMinWatts(WORD value);
    int GetCurrentUser();
    void SetCurrentUser(int value);
    int GetLastLoginUser();
    void SetLastLoginUser(int value);
    int GetAutoLogin();
    void SetAutoLogin(int value);
    // The PIN a deleted user's slot gets.
    std::wstring GetDefaultPin();
    void SetDefaultPin(std::wstring value);

    // ---- units, language and region ----
    // The one reading of the stored value (UnitsFromStored): every page,
    // program and model limit goes by it.
    Units UnitsInUse();
    void SetUnits(Units units);
    int GetTimeFormatW();
    void SetTimeFormat(int value);
    tagLANGUAGE GetLanguage();
    void SetLanguage(tagLANGUAGE value);
    tagCOUNTRY GetCountry(tagLANGUAGE language);
    void SetCountry(tagLANGUAGE language, tagCOUNTRY country);
    std::wstring GetTimeZone();
    void SetTimeZone(std::wstring name);
    int GetTimeZoneNumber();
    void SetTimeZoneNumber(int number);

    // ---- console modes and flags ----
    bool GetBeeper();
    void SetBeeper(bool value);
    bool GetSafetyMode();
    void SetSafetyMode(bool value);
    bool GetInclineReset();
    void SetInclineReset(bool value);
    bool GetOutOfOrder();
    void SetOutOfOrder(bool value);
    bool GetElevationError();
    void SetElevationError(bool value);
    bool GetAutoCalibration();
    void SetAutoCalibration(bool value);
    bool GetFirstBootFlag();
    void SetFirstBootFlag(bool value);
    bool GetDVDDemoMode();
    void SetDVDDemoMode(bool value);  // also writes "EUP" = !value
    bool GetEUP();
    void SetEUP(bool value);  // also writes "DVDDemoMode" = !value
    bool GetUsbState();
    void SetUsbState(bool value);
    bool GetPicOurre();
    void SetPicOurre(bool value);
    tagSLIDE_TIME GetPicSlideTime();
    void SetPicSlideTime(tagSLIDE_TIME value);
    int GetBrightness();
    void SetBrightness(int value);
    int GetRestoreToFactoryFlag();
    void SetRestoreToFactoryFlag(int value);
    int GetAcceptedTerms();
    void SetAcceptedTerms(int value);
    int GetShareWorkoutData();
    void SetShareWorkoutData(int value);

    // ---- media and virtual courses ----
    tagORBITA_VELMORA_AVMODE GetAVMode();
    void SetAVMode(tagORBITA_VELMORA_AVMODE value);
    BYTE GetAVVolume();
    void SetAVVolume(BYTE value);
    BYTE GetMp3Volume();
    void SetMp3Volume(BYTE value);
    int GetVanderoActive();
    void SetVanderoActive(int value);
    bool GetScenara();
    void SetScenara(bool value);
    int GetWorkoutIndex();
    void SetWorkoutIndex(int value);
    bool GetShowQVMessage();
    void SetShowQVMessage(bool value);
    bool GetEnableQVBackgroundMusic();
    void SetEnableQVBackgroundMusic(bool value);

    // ---- machine, limits and calibration ----
    tagMACHINE_TYPE GetMachineType();
    void SetMachineType(tagMACHINE_TYPE type);  // also SetModel(0)
    int GetModel();
    void SetModel(int model);  // also rewrites the model's limits
    bool GetIsInClub();
    void SetIsInClub(bool value);
    int GetStartMPH();
    void SetStartMPH(int value);
    int GetStartKPH();
    void SetStartKPH(int value);
    int GetMaxMPH();
    void SetMaxMPH(int value);
    int GetMaxKPH();
    void SetMaxKPH(int value);
    int GetMinUserMPH();
    void SetMinUserMPH(int value);
    int GetMaxUserMPH();
    void SetMaxUserMPH(int value);
    int GetMinUserKPH();
    void SetMinUserKPH(int value);
    int GetMaxUserKPH();
    void SetMaxUserKPH(int value);
    int GetMinUserIncline();
    void SetMinUserIncline(int value);
    int GetMaxUserIncline();
    void SetMaxUserIncline(int value);
    int GetMaxIncline();
    int GetMinInclineADC();
    void SetMinInclineADC(int value);  // stores 0 unless the type is 0 or 3
    int GetMaxInclineADC();
    void SetMaxInclineADC(int value);  // stores 0 unless the type is 0 or 3
    int GetLowSpeedRPM();
    void SetLowSpeedRPM(int value);
    int GetHighSpeedRPM();
    void SetHighSpeedRPM(int value);
    int GetTestRPM();
    void SetTestRPM(int value);
    void SetModelLowSpeed();
    void SetModelHighSpeed();
    void SetModelMaxIncline();
    void SetMinECB_Count();
    void SetMaxECB_Count();

    // ---- identity, counters and cloud ----
    int GetCSAFEManufacture();
    void SetCSAFEManufacture(int value);
    int GetCSAFEId();
    void SetCSAFEId(int value);
    int GetCSAFEModelId();
    void SetCSAFEModelId(int value);
    int GetClubId();
    void SetClubId(int value);
    std::wstring GetFrameSerialNumber();
    void SetFrameSerialNumber(std::wstring value);
    std::wstring GetMachineId();
    void SetMachineId(std::wstring value);
    std::wstring GetMachineMacAddress();
    void SetMachineMacAddress(std::wstring value);
    LONGLONG GetAccumulatedTime();
    void SetAccumulatedTime(LONGLONG value);
    double GetAccumulatedDistance();
    void SetAccumulatedDistance(double value);
    double GetLubeBeltDistance();  // 0.0 always
    void SetLubeBeltDistance(double value);
    bool LubeBelt();  // false always
    int GetZentaBox();
    void SetZentaBox(int value);
    // The host of the cloud's location service for a ZentaBox value (1 QA,
    // 2 staging, any other production) and its port.
    std::wstring GetLocationHost(int zentaBox);
    void SetLocationHost(int zentaBox, std::wstring host);
    int GetLocationPort();
    // Eight hexadecimal digits: the console maker, as the docked player's fitness feature knows it.
    std::wstring GetDockEquipmentId();
    void SetLocationPort(int port);
    std::wstring GetSerialNumber();
    void SetSerialNumber(std::wstring text);

    // ---- keyed families ----
    int GetMaxProgramLevels(std::wstring programName);
    void SetMaxProgramLevels(std::wstring programName, int level);
    int GetWorkoutFileIndex(unsigned user);
    void SetWorkoutFileIndex(unsigned user, int index);

    // ---- preferred networks ----
    int GetNumPreferredNetworks();
    PreferredNetwork GetPreferredNetwork(int number);
    // The number of the stored network with the same SSID (rewritten), or -1
    // when the network was added as the last one.
    int AddPreferredNetwork(PreferredNetwork& network);
    void OrderPreferredNetwork(int number);
    void ClearPreferredNetworks();

    // ---- model-derived values (no stored key) ----
    int GetModelMaxMPH();
    int GetModelMaxKPH();
    int GetModelMinMPH();
    int GetModelMinKPH();
    int GetModelMinSpeed();
    int GetModelMaxSpeed();
    int GetModelMinSpeed2();
    int GetClubMaxSpeed();
    int GetClubMinSpeed();
    int GetMaxStartSpeed();
    int GetClubMaxStartSpeed();
    int GetMinMaxSpeed();
    int GetModelMaxIncline();
    int GetModelMinIncline();
    int GetModelMaxResistance();
    int GetModelMinResistance();
    bool IsInductionBrake();
    int GetMaxLevels();
    int GetMinLevels();
    bool IsVERTAN();
    static bool CheckModelType(int type, int model);
    int GetModelID();
    int GetModelLowSpeedRPM();
    int GetModelHighSpeedRPM();
    int ECB_Set_Counter_Data(int level);
    WORD GetMinECB_Count();
    WORD GetMaxECB_Count();
    int GetModelMinWeight();
    int GetModelMaxWeight();
    int GetModelMinWeight(Units units);
    int GetModelMaxWeight(Units units);
    tagBRAND GetBrand();
    bool ClockFormat12Hours();
    std::wstring GetDefaultFirstName(int user);
    std::wstring GetDefaultLastName(int user);

    // ---- screen ----
    static int GetScreenWidth();
    static int GetScreenHeight();
    static bool IsLargeScreen();
    static double GetScaleX();
    static double GetScaleY();
    static double GetScale();

    // ---- kept in memory only ----
    bool GetFirstBootFlagChanged() const { return _firstBootFlagChanged; }
    void SetFirstBootFlagChanged(bool value) { _firstBootFlagChanged = value; }
    bool ScreenIsLocked() const { return _screenLocked; }
    void LockScreen() { _screenLocked = true; }
    void UnlockScreen() { _screenLocked = false; }
    int GetDriveType() const { return _driveType; }
    void SetDriveType(int value) { _driveType = value; }
    int GetLastUnLoginUser() const { return _lastUnLoginUser; }
    void SetLastUnLoginUser(int value) { _lastUnLoginUser = value; }

private:
    int ReadInt(int setting);
    bool ReadFlag(int setting);
    void WriteInt(int setting, int value);
    void WriteFlag(int setting, bool value);
    void StoreModelSpeedLimits();
    // The model's high motor speed in imperial units, whatever the units shown.
    int ModelHighSpeedRPMImperial();
    void StorePreferredNetwork(int number, const PreferredNetwork& network, int order);

    // Read and written from several threads without a further meaning than
    // the last value, so plain atomics are enough.
    std::atomic<bool> _firstBootFlagChanged{false};
    std::atomic<bool> _screenLocked{false};
    std::atomic<int> _driveType{0};
    std::atomic<int> _lastUnLoginUser{0};
};

// The one settings object of the process.
extern CSystemSettings _systemSettings;
