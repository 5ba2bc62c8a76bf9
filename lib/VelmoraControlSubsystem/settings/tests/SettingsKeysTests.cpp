// Every accessor reads and writes its own key text with its own default.
#include "testsupport/SettingsFixture.h"

#include <functional>

using namespace settingstest;

namespace {

// The tests start from a system_config table that exists but has no rows, so a getter has nothing
// but its default to return and RowCount() tells exactly what the setters stored.
class SettingsKeysTest : public SettingsTest {
protected:
    void SetUp() override { MakeEmptyConfig(); }
};

// An int or flag accessor as the console uses it: key text, default, and a
// value to write that differs from the default.
struct IntAccessor {
    const char* key;
    int defaultValue;
    std::function<int(CSystemSettings&)> get;
    std::function<void(CSystemSettings&, int)> set;
    // An entry whose value equals its default is skipped by the write and read-back loops, because
    // it could not tell a stored value from a missing one.
    int written;
};

// Get and Set are pasted in as member names, so one table can hold accessors of different types.
// The getter's result is cast to int and the written value back to type, which lets enums, WORD
// and BYTE share the int signatures of IntAccessor.
#define INT_ACCESSOR(key, def, Get, Set, type, value) \
    IntAccessor { key, def, [](CSystemSettings& s) { return (int)s.Get(); }, \
                  [](CSystemSettings& s, int v) { s.Set((type)v); }, value }
// The written value is the opposite of the default: beeper defaults to 1 and is written as 0,
// safetymode defaults to 0 and is written as 1.
#define FLAG_ACCESSOR(key, def, Get, Set) \
    IntAccessor { key, def, [](CSystemSettings& s) { return (int)s.Get(); }, \
                  [](CSystemSettings& s, int v) { s.Set(v != 0); }, def ? 0 : 1 }

const std::vector<IntAccessor>& IntAccessors() {
    static const std::vector<IntAccessor> table = {
        INT_ACCESSOR("age", 30, GetAge, SetAge, int, 45),
        INT_ACCESSOR("weight", 150, GetWeight, SetWeight, int, 180),
        INT_ACCESSOR("time", 1200, GetTime, SetTime, int, 600),
        INT_ACCESSOR("Gender", 0, GetDefaultGender, SetDefaultGender, tagGENDER, 1),
        INT_ACCESSOR("TargetHR", 85, GetDefaultTargetHR, SetDefaultTargetHR, int, 70),
        INT_ACCESSOR("pausetime", 300, GetPauseTime, SetPauseTime, int, 60),
        INT_ACCESSOR("WarmupTime", 120, GetWarmupTime, SetWarmupTime, int, 90),
        INT_ACCESSOR("cooldowntime", 300, GetCoolDownTime, SetCoolDownTime, int, 200),
        INT_ACCESSOR("MaxWorkoutTime", 120, GetMaxWorkoutTime, SetMaxWorkoutTime, int, 99),
        INT_ACCESSOR("ProgramSpeed", 1, GetProgramSpeed, SetProgramSpeed, int, 10),
        INT_ACCESSOR("DefaultIncLevel", 0, GetDefaultIncLevel, SetDefaultIncLevel, int, 4),
        INT_ACCESSOR("DefaultResLevel", 1, GetDefaultResLevel, SetDefaultResLevel, int, 5),
        INT_ACCESSOR("defaultincline", 10, GetDefaultIncline, SetDefaultIncline, int, 20),
        INT_ACCESSOR("minwatts", 40, GetMinWatts, SetMinWatts, WORD, 60),
        INT_ACCESSOR("CurrentUser", 1, GetCurrentUser, SetCurrentUser, int, 3),
        INT_ACCESSOR("LastLoginUser", 0, GetLastLoginUser, SetLastLoginUser, int, 2),
        INT_ACCESSOR("AutoLogin", 0, GetAutoLogin, SetAutoLogin, int, 1),
        INT_ACCESSOR("units", 1, UnitsInUse, SetUnits, Units, 0),
        INT_ACCESSOR("timeformat", 0, GetTimeFormatW, SetTimeFormat, int, 1),
        INT_ACCESSOR("language", 0, GetLanguage, SetLanguage, tagLANGUAGE, 7),
        FLAG_ACCESSOR("beeper", 1, GetBeeper, SetBeeper),
        FLAG_ACCESSOR("safetymode", 0, GetSafetyMode, SetSafetyMode),
        FLAG_ACCESSOR("inclinereset", 1, GetInclineReset, SetInclineReset),
        FLAG_ACCESSOR("OutOfOrder", 0, GetOutOfOrder, SetOutOfOrder),
        FLAG_ACCESSOR("ElevationError", 0, GetElevationError, SetElevationError),
        FLAG_ACCESSOR("AutoCalibration", 0, GetAutoCalibration, SetAutoCalibration),
        FLAG_ACCESSOR("FirstBoot", 1, GetFirstBootFlag, SetFirstBootFlag),
        FLAG_ACCESSOR("UsbOcurre", 0, GetUsbState, SetUsbState),
        FLAG_ACCESSOR("PicOcurre", 0, GetPicOurre, SetPicOurre),
        INT_ACCESSOR("PicSlideTime", 3, GetPicSlideTime, SetPicSlideTime, tagSLIDE_TIME, 5),
        INT_ACCESSOR("Brightness", 75, GetBrightness, SetBrightness, int, 40),
        INT_ACCESSOR("RestoreToFactory", 0, GetRestoreToFactoryFlag, SetRestoreToFactoryFlag, int, 1),
        INT_ACCESSOR("AcceptedTerms", 0, GetAcceptedTerms, SetAcceptedTerms, int, 1),
        INT_ACCESSOR("ShareWorkoutData", 0, GetShareWorkoutData, SetShareWorkoutData, int, 1),
        INT_ACCESSOR("AVmode", 1, GetAVMode, SetAVMode, tagORBITA_VELMORA_AVMODE, 2),
        INT_ACCESSOR("AVvolume", 100, GetAVVolume, SetAVVolume, BYTE, 35),
        INT_ACCESSOR("AVvolume", 100, GetMp3Volume, SetMp3Volume, BYTE, 55),
        INT_ACCESSOR("VanderoActive", 0, GetVanderoActive, SetVanderoActive, int, 1),
        FLAG_ACCESSOR("Scenara", 1, GetScenara, SetScenara),
        INT_ACCESSOR("QV_Workout_Index", 0, GetWorkoutIndex, SetWorkoutIndex, int, 6),
        FLAG_ACCESSOR("QVMessage", 1, GetShowQVMessage, SetShowQVMessage),
        FLAG_ACCESSOR("QVMusic", 1, GetEnableQVBackgroundMusic, SetEnableQVBackgroundMusic),
        INT_ACCESSOR("StartMPH", 50, GetStartMPH, SetStartMPH, int, 70),
        INT_ACCESSOR("StartKPH", 80, GetStartKPH, SetStartKPH, int, 110),
        INT_ACCESSOR("MaxMPH", 1200, GetMaxMPH, SetMaxMPH, int, 1000),
        INT_ACCESSOR("MaxKPH", 2000, GetMaxKPH, SetMaxKPH, int, 1600),
        INT_ACCESSOR("UserMinIncline", 0, GetMinUserIncline, SetMinUserIncline, int, 100),
        INT_ACCESSOR("lowspeedrpm", 175, GetLowSpeedRPM, SetLowSpeedRPM, int, 166),
        INT_ACCESSOR("highspeedrpm", 3000, GetHighSpeedRPM, SetHighSpeedRPM, int, 4100),
        INT_ACCESSOR("TestRpm", 150, GetTestRPM, SetTestRPM, int, 200),
        INT_ACCESSOR("CSAFEManufacture", 0, GetCSAFEManufacture, SetCSAFEManufacture, int, 17),
        INT_ACCESSOR("CSAFEId", 0, GetCSAFEId, SetCSAFEId, int, 18),
        INT_ACCESSOR("ClubId", 0, GetClubId, SetClubId, int, 19),
        INT_ACCESSOR("CSAFEModelId", 0, GetCSAFEModelId, SetCSAFEModelId, int, 20),
        INT_ACCESSOR("ZentaBox", 0, GetZentaBox, SetZentaBox, int, 2),
        INT_ACCESSOR("ZoneNumber", 7, GetTimeZoneNumber, SetTimeZoneNumber, int, 9),
    };
    return table;
}

// Three passes over the table: defaults from an empty database, a write of each value checked both
// through the getter and in the stored row, and a read by a second settings object that has to
// take the values from the database.
TEST_F(SettingsKeysTest, EveryIntAccessorHasItsKeyAndDefault) {
    CSystemSettings s = Loaded();
    for (const IntAccessor& a : IntAccessors()) {
        SCOPED_TRACE(a.key);
        EXPECT_EQ(a.get(s), a.defaultValue);
    }
    // Asking for a default must not store it as a row.
    EXPECT_EQ(RowCount(), 0);
    for (const IntAccessor& a : IntAccessors()) {
        if (a.written == a.defaultValue) continue;
        SCOPED_TRACE(a.key);
        a.set(s, a.written);
        EXPECT_EQ(a.get(s), a.written);
        // An int goes to int_val and leaves the other four columns NULL: age written as 45 gives
        // "45|NULL|NULL|NULL|NULL". The row is checked straight after its own write, before the
        // second AVvolume entry replaces 35 with 55.
        EXPECT_EQ(Row(a.key), std::to_string(a.written) + "|NULL|NULL|NULL|NULL");
    }
    // Read back from the table by a new start.
    CSystemSettings next = Loaded();
    for (const IntAccessor& a : IntAccessors()) {
        if (a.written == a.defaultValue) continue;
        SCOPED_TRACE(a.key);
        // Both volume entries wrote the same row and 55 came last, so the entry that wrote 35
        // could not read its value back.
        if (std::string(a.key) != "AVvolume") {
            EXPECT_EQ(a.get(next), a.written);
        }
    }
}

// The type decides the column: text goes to str_val, the 64-bit time to big_int_val and distances
// to double_val, with the rest left NULL.
TEST_F(SettingsKeysTest, TextAndWideNumberAccessors) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetTimeZone(), L"America/Chicago");
    EXPECT_EQ(s.GetFrameSerialNumber(), L"000000000000000");
    EXPECT_EQ(s.GetMachineId(), L"00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(s.GetMachineId().size(), 36u);
    EXPECT_EQ(s.GetMachineMacAddress(), L"000000000000");
    EXPECT_EQ(s.GetDefaultPin(), L"9573");
    EXPECT_EQ(s.GetAccumulatedTime(), 0);
    EXPECT_EQ(s.GetAccumulatedDistance(), 0.0);

    s.SetFrameSerialNumber(L"ABC123456789012");
    s.SetMachineId(L"1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    s.SetMachineMacAddress(L"0016D3CCA427");
    s.SetDefaultPin(L"1234");
    // Larger than 32 bits can hold, so a cut anywhere on the way to the table or back would change
    // it.
    s.SetAccumulatedTime(5000000000LL);
    s.SetAccumulatedDistance(1234.25);
    s.SetLubeBeltDistance(99.5);
    EXPECT_EQ(Row("FrameSerialNumber"), "NULL|NULL|NULL|ABC123456789012|NULL");
    EXPECT_EQ(Row("MachineID"), "NULL|NULL|NULL|1b4e28ba-2fa1-11d2-883f-0016d3cca427|NULL");
    EXPECT_EQ(Row("MachineMacAddress"), "NULL|NULL|NULL|0016D3CCA427|NULL");
    EXPECT_EQ(Row("DefaultPIN"), "NULL|NULL|NULL|1234|NULL");
    // The key spellings, odd ones included, are part of the stored data: a changed spelling would
    // no longer find rows written earlier.
    EXPECT_EQ(Row("accumuatedtime"), "NULL|5000000000|NULL|NULL|NULL");
    EXPECT_EQ(Row("accumuateddistance"), "NULL|NULL|1234.25|NULL|NULL");
    EXPECT_EQ(Row("Lube Belt"), "NULL|NULL|99.5|NULL|NULL");
    EXPECT_EQ(s.GetLubeBeltDistance(), 0.0);  // never read back
    EXPECT_FALSE(s.LubeBelt());

    CSystemSettings next = Loaded();
    EXPECT_EQ(next.GetAccumulatedTime(), 5000000000LL);
    EXPECT_EQ(next.GetAccumulatedDistance(), 1234.25);
    EXPECT_EQ(next.GetDefaultPin(), L"1234");
}

// A stored 2 or -1 reads as false, so a flag is not a plain test for non-zero. As beeper defaults
// to true, its false also shows that the stored row wins over the default.
TEST_F(SettingsKeysTest, FlagIsTrueOnlyForAStoredOne) {
    RunSql(ConfigPath(),
           "INSERT INTO system_config (name, int_val) VALUES ('beeper', 2);"
           "INSERT INTO system_config (name, int_val) VALUES ('OutOfOrder', -1);"
           "INSERT INTO system_config (name, int_val) VALUES ('Club', 1);");
    // The rows have to be in place before this line, since the object loads the database as it
    // stands at Init().
    CSystemSettings s = Loaded();
    EXPECT_FALSE(s.GetBeeper());
    EXPECT_FALSE(s.GetOutOfOrder());
    EXPECT_TRUE(s.GetIsInClub());
    EXPECT_TRUE(s.GetInclineReset());  // never stored: its default
}

// Turning either mode on turns the other off. Both directions are tried, starting from the
// defaults of demo on and standby off.
TEST_F(SettingsKeysTest, DemoModeAndStandbyAreWrittenOpposite) {
    CSystemSettings s = Loaded();
    EXPECT_TRUE(s.GetDVDDemoMode());
    EXPECT_FALSE(s.GetEUP());
    s.SetEUP(true);
    EXPECT_FALSE(s.GetDVDDemoMode());
    // The cleared setting reaches the database as a stored 0 and does not just change in memory.
    EXPECT_EQ(Row("DVDDemoMode"), "0|NULL|NULL|NULL|NULL");
    s.SetDVDDemoMode(true);
    EXPECT_FALSE(s.GetEUP());
    EXPECT_EQ(Row("EUP"), "0|NULL|NULL|NULL|NULL");
}

TEST_F(SettingsKeysTest, CountryPerLanguage) {
    CSystemSettings s = Loaded();
    const struct {
        tagLANGUAGE language;
        const char* key;
        int defaultCountry;
    } cases[] = {
        {(tagLANGUAGE)0, "CountryEnglish", 0},  {(tagLANGUAGE)1, "CountryGerman", 3},
        {(tagLANGUAGE)2, "CountryFrench", 9},   {(tagLANGUAGE)3, "CountryItalian", 8},
        {(tagLANGUAGE)4, "CountrySpanish", 6},  {(tagLANGUAGE)5, "CountryDutch", 7},
        {(tagLANGUAGE)6, "CountryChinese", 13}, {(tagLANGUAGE)7, "CountryJapananese", 10},
        {(tagLANGUAGE)8, "CountryTaiwan", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetCountry(c.language), c.defaultCountry);
        // Gives 20 to 28, a different value for each language and higher than the defaults, which
        // end at 14, so a write to another language's key would show.
        s.SetCountry(c.language, (tagCOUNTRY)(20 + c.language));
        EXPECT_EQ(s.GetCountry(c.language), 20 + c.language);
        EXPECT_EQ(Row(c.key), std::to_string(20 + c.language) + "|NULL|NULL|NULL|NULL");
    }
    // Taken before the calls with languages outside 0 to 8: reading language 9 gives country 0,
    // and writing to 9 or -1 adds no row.
    long long rows = RowCount();
    EXPECT_EQ(s.GetCountry((tagLANGUAGE)9), 0);
    s.SetCountry((tagLANGUAGE)9, (tagCOUNTRY)4);
    s.SetCountry((tagLANGUAGE)-1, (tagCOUNTRY)4);
    EXPECT_EQ(RowCount(), rows);
}

// These keys are put together from a fixed prefix and a program name or user number, so each name
// or number gets a row of its own.
TEST_F(SettingsKeysTest, KeyedFamilies) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetMaxProgramLevels(L"Intervals"), 20);
    s.SetMaxProgramLevels(L"Intervals", 12);
    // An empty name is accepted and leaves the bare prefix as the key.
    s.SetMaxProgramLevels(L"", 7);
    EXPECT_EQ(Row("ProgramMaxLevel_Intervals"), "12|NULL|NULL|NULL|NULL");
    EXPECT_EQ(Row("ProgramMaxLevel_"), "7|NULL|NULL|NULL|NULL");
    // "ProgramMaxLevel_intervals" is another key than the one holding 12, so the default of 20
    // comes back.
    EXPECT_EQ(s.GetMaxProgramLevels(L"intervals"), 20);  // case counts

    EXPECT_EQ(s.GetWorkoutFileIndex(0), 1);
    s.SetWorkoutFileIndex(0, 4);
    s.SetWorkoutFileIndex(12, 9);
    EXPECT_EQ(Row("WorkoutFileIndexUser0"), "4|NULL|NULL|NULL|NULL");
    EXPECT_EQ(Row("WorkoutFileIndexUser12"), "9|NULL|NULL|NULL|NULL");
    EXPECT_EQ(Loaded().GetWorkoutFileIndex(12), 9);
}

// 300 is 256 + 44, so its low eight bits are 44. Both getters read the same row and must agree.
TEST_F(SettingsKeysTest, VolumeReadsTheLowEightBits) {
    RunSql(ConfigPath(), "INSERT INTO system_config (name, int_val) VALUES ('AVvolume', 300);");
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetAVVolume(), 44);
    EXPECT_EQ(s.GetMp3Volume(), 44);
}

TEST_F(SettingsKeysTest, AccessorsWithoutKeys) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetBrand(), 1);
    EXPECT_EQ(s.GetMinLevels(), 1);
    // Indexed by user number. Users 1 to 4 have names of their own, and the other numbers tried,
    // -1, 0 and 5, give the same name as user 1.
    const wchar_t* names[] = {L"User A", L"User A", L"User B", L"User C", L"User D", L"User A"};
    for (int user = -1; user <= 5; ++user)
        EXPECT_EQ(s.GetDefaultFirstName(user), names[user < 0 ? 0 : user]) << user;
    EXPECT_EQ(s.GetDefaultLastName(3), L"");
    // Languages 0, 6, 7 and 8 use a 12-hour clock; 9, just past the languages that have a country
    // key, does not.
    const bool twelveHours[] = {true, false, false, false, false, false, true, true, true, false};
    for (int language = 0; language <= 9; ++language) {
        s.SetLanguage((tagLANGUAGE)language);
        EXPECT_EQ(s.ClockFormat12Hours(), twelveHours[language]) << language;
    }
    EXPECT_EQ(RowCount(), 1);  // only "language"
}

// The row count at the end shows that none of these setters reached the table, so the values last
// no longer than the object.
TEST_F(SettingsKeysTest, InMemoryValuesAreNeverStored) {
    CSystemSettings s = Loaded();
    EXPECT_FALSE(s.GetFirstBootFlagChanged());
    EXPECT_FALSE(s.ScreenIsLocked());
    EXPECT_EQ(s.GetDriveType(), 0);
    EXPECT_EQ(s.GetLastUnLoginUser(), 0);
    s.SetFirstBootFlagChanged(true);
    s.LockScreen();
    s.SetDriveType(2);
    s.SetLastUnLoginUser(4);
    EXPECT_TRUE(s.GetFirstBootFlagChanged());
    EXPECT_TRUE(s.ScreenIsLocked());
    s.UnlockScreen();
    EXPECT_FALSE(s.ScreenIsLocked());
    EXPECT_EQ(s.GetDriveType(), 2);
    EXPECT_EQ(s.GetLastUnLoginUser(), 4);
    EXPECT_EQ(RowCount(), 0);
}

}  // namespace
