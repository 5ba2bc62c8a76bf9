// Values derived from the machine model, and the setters that rewrite the
// stored limits.
#include "GuiTestHooks.h"
#include "settings/ModelTables.h"
#include "settings/WorkoutSettings.h"
#include "testsupport/SettingsFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace settingstest;

namespace {

// Sets up machines by type, model and units and checks the limits that follow from them, both as
// the getters return them and as the setters write them to the configuration table. Most tests
// make a machine with Machine, which writes just those three keys, and then read getters for
// derived values or Stored for what a setter left in the file. The table lives as long as the
// test, so a second machine in the same test sees the rows of the first unless they are deleted.
// The screen test at the end needs no table and works on the global screen size.
class ModelLimitsTest : public SettingsTest {
protected:
    // Starting from an empty table lets a test tell which rows a setter added.
    void SetUp() override { MakeEmptyConfig(); }
    // Sets type, model and units in the cache and the table without the
    // side effects of SetModel.
    CSystemSettings Machine(int type, int model, int units = 1) {
        // UpdateConfig is used so that the rows under test do not appear already here; SetModel
        // would write limits of its own.
        CSystemSettings s = Loaded();
        s.UpdateConfig(L"machinetype", type);
        s.UpdateConfig(L"model", model);
        s.UpdateConfig(L"units", units);
        return s;
    }
    // Reads the file and not the settings object, so a value that only reached the cache does not
    // pass.
    int Stored(const std::string& key) { return (int)QueryInt(ConfigPath(), "SELECT int_val FROM system_config WHERE name='" + key + "'"); }
    // Tells a missing row from a stored 0, which Stored alone is not used for.
    bool HasRow(const std::string& key) { return !Row(key).empty(); }
};

TEST_F(ModelLimitsTest, SetMachineTypeTreadmillOnAFreshTable) {
    CSystemSettings s = Loaded();
    // Set before the machine type, to show that storing the treadmill's values leaves metric units
    // as they were.
    s.SetUnits(Units::Metric);
    s.SetMachineType(MACHINE_TREADMILL);
    const std::pair<const char*, int> expected[] = {
        {"machinetype", 0}, {"model", 0},         {"MaxKPH", 2000},        {"MaxMPH", 1200},
        {"StartKPH", 80},   {"StartMPH", 50},     {"lowspeedrpm", 166},    {"highspeedrpm", 4100},
        {"units", 0},       {"DefaultResLevel", 1}, {"beeper", 1},         {"OutOfOrder", 0},
        {"maxinclineadc", 1080}, {"mininclineadc", 10},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
}

TEST_F(ModelLimitsTest, SetModelThreeOnAMetricTreadmill) {
    CSystemSettings s = Machine(MACHINE_TREADMILL, 0, 0);
    s.SetModel(3);
    EXPECT_EQ(Stored("highspeedrpm"), 4580);  // the imperial value, whatever the units
    EXPECT_EQ(Stored("lowspeedrpm"), 120);
    EXPECT_EQ(Stored("maxinclineadc"), 26240);
    EXPECT_EQ(Stored("mininclineadc"), 2560);
    EXPECT_EQ(Stored("StartMPH"), 30);
    EXPECT_EQ(Stored("StartKPH"), 50);
    EXPECT_EQ(Stored("units"), 0);
}

TEST_F(ModelLimitsTest, SetModelOnOtherMachines) {
    CSystemSettings vertan = Machine(MACHINE_VERTAN, 0);
    vertan.SetModel(1);
    EXPECT_EQ(Stored("maxinclineadc"), 1500);
    EXPECT_EQ(Stored("mininclineadc"), 40);
    // On this machine the incline limits are stored but no speed limit and no beeper row, unlike
    // on a treadmill.
    EXPECT_FALSE(HasRow("MaxKPH"));
    EXPECT_FALSE(HasRow("beeper"));

    // Removes the rows of the first machine, which would otherwise be counted with the bike's.
    RunSql(ConfigPath(), "DELETE FROM system_config;");
    CSystemSettings bike = Machine(MACHINE_BIKE, 0);
    long long before = RowCount();
    bike.SetModel(5);
    EXPECT_EQ(RowCount(), before);  // "model" rewritten, nothing added
    EXPECT_EQ(Stored("model"), 5);
}

TEST_F(ModelLimitsTest, SetIsInClubOnABikeStoresNoSpeedLimit) {
    CSystemSettings s = Machine(MACHINE_BIKE, 0);
    s.SetIsInClub(true);
    EXPECT_EQ(Stored("Club"), 1);
    EXPECT_EQ(Stored("DefaultResLevel"), 1);
    EXPECT_EQ(Stored("beeper"), 1);
    EXPECT_EQ(Stored("OutOfOrder"), 0);
    EXPECT_FALSE(HasRow("MaxMPH"));

    // Leaving club use writes the limits too: model 4 gets its start speed of 30 and the maximum
    // of 2000.
    CSystemSettings tread = Machine(MACHINE_TREADMILL, 4);
    tread.SetIsInClub(false);
    EXPECT_EQ(Stored("StartMPH"), 30);
    EXPECT_EQ(Stored("MaxKPH"), 2000);
}

TEST_F(ModelLimitsTest, DefaultsThatFollowTheModel) {
    CSystemSettings s = Machine(MACHINE_TREADMILL, 3);
    // Machine stored only type, model and units, so the values down to the first setter are
    // defaults worked out from the model.
    EXPECT_EQ(s.GetMinUserMPH(), 30);
    EXPECT_EQ(s.GetMinUserKPH(), 50);
    EXPECT_EQ(s.GetMaxUserMPH(), 1200);
    EXPECT_EQ(s.GetMaxUserKPH(), 2000);
    EXPECT_EQ(s.GetMaxUserIncline(), 1500);
    EXPECT_EQ(s.GetMaxIncline(), 0);
    EXPECT_EQ(s.GetMinInclineADC(), 26);
    EXPECT_EQ(s.GetMaxInclineADC(), 1000);
    s.SetMinUserMPH(40);
    // A stored value now takes the place of the model's 30.
    EXPECT_EQ(s.GetMinUserMPH(), 40);
    // Without this the stored 40 would still be there for the next machine, whose default of 0 is
    // checked.
    RunSql(ConfigPath(), "DELETE FROM system_config;");

    CSystemSettings v = Machine(MACHINE_VERTAN, 0);
    EXPECT_EQ(v.GetMaxIncline(), 1000);
    EXPECT_EQ(v.GetMinInclineADC(), 40);
    EXPECT_EQ(v.GetMaxInclineADC(), 1500);
    EXPECT_EQ(v.GetMaxUserIncline(), 1000);
    EXPECT_EQ(v.GetMinUserMPH(), 0);
}

TEST_F(ModelLimitsTest, InclineSensorOnlyOnTreadmillsAndClimbers) {
    CSystemSettings e = Machine(MACHINE_ELLIPTICAL, 0);
    e.SetMinInclineADC(500);
    e.SetMaxInclineADC(900);
    // The elliptical's setters store 0 whatever they are given, here 500 and 900.
    EXPECT_EQ(Stored("mininclineadc"), 0);
    EXPECT_EQ(Stored("maxinclineadc"), 0);
    CSystemSettings v = Machine(MACHINE_VERTAN, 0);
    v.SetMinInclineADC(500);
    EXPECT_EQ(Stored("mininclineadc"), 500);
}

// One machine and its expected limits. The last two values are the pair in the units in use: with
// units 0, model 2 expects 80 and 2000 from the KPH columns, while with units 1, model 3 expects
// 30 and 1200 from the MPH ones.
struct SpeedCase {
    int type, model, units;
    int maxMph, maxKph, minMph, minKph, minSpeed, maxSpeed;
};

TEST_F(ModelLimitsTest, SpeedLimitsByModel) {
    // Among the treadmills, models 3 and 4 have lower minimums than 0 and 2, and model 7 has none,
    // with 1200 as its maximum in both units. Types 3 and 5 have no speed at all, so all their
    // limits are 0.
    const SpeedCase cases[] = {
        {0, 0, 1, 1200, 2000, 50, 80, 50, 1200},  {0, 2, 0, 1200, 2000, 50, 80, 80, 2000},
        {0, 3, 1, 1200, 2000, 30, 50, 30, 1200},  {0, 4, 0, 1200, 2000, 30, 50, 50, 2000},
        {0, 7, 1, 1200, 1200, 0, 0, 0, 1200},     {1, 0, 1, 120, 120, 0, 0, 0, 120},
        {2, 9, 0, 400, 400, 0, 0, 0, 400},        {3, 1, 1, 0, 0, 0, 0, 0, 0},
        {5, 0, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " model " << c.model << " units " << c.units);
        CSystemSettings s = Machine(c.type, c.model, c.units);
        EXPECT_EQ(s.GetModelMaxMPH(), c.maxMph);
        EXPECT_EQ(s.GetModelMaxKPH(), c.maxKph);
        EXPECT_EQ(s.GetModelMinMPH(), c.minMph);
        EXPECT_EQ(s.GetModelMinKPH(), c.minKph);
        EXPECT_EQ(s.GetModelMinSpeed(), c.minSpeed);
        EXPECT_EQ(s.GetModelMaxSpeed(), c.maxSpeed);
    }
}

TEST_F(ModelLimitsTest, SpeedsThatFollowUnitsAndClub) {
    CSystemSettings s = Machine(MACHINE_TREADMILL, 1, 0);
    EXPECT_EQ(s.GetModelMinSpeed2(), 100);  // outside club use in metric units
    EXPECT_EQ(s.GetMaxStartSpeed(), 320);
    EXPECT_EQ(s.GetMinMaxSpeed(), 480);
    EXPECT_EQ(s.GetClubMaxSpeed(), 2000);
    EXPECT_EQ(s.GetClubMinSpeed(), 80);
    // In club use the minimum is the stored start speed, so 90 replaces the 100 seen before.
    s.UpdateConfig(L"Club", 1);
    s.SetStartKPH(90);
    EXPECT_EQ(s.GetModelMinSpeed2(), 90);
    s.SetUnits(Units::Imperial);
    EXPECT_EQ(s.GetClubMaxSpeed(), 1200);
    // Only a KPH start speed was stored, so the 90 must not show up in imperial units.
    EXPECT_EQ(s.GetModelMinSpeed2(), 50);
}

// Every limit that follows the units, the stored ones and the workout's
// start speed among them.
std::vector<double> UnitsLimits(CSystemSettings& s, const std::function<int(const std::string&)>& stored) {
    // Both setters have to run before the list is built: they store the two speeds that are read
    // back at its end, which would otherwise still be those of the previous units.
    s.SetModelLowSpeed();
    s.SetModelHighSpeed();
    return {(double)s.GetModelMinSpeed(),     (double)s.GetModelMaxSpeed(),  (double)s.GetModelMinSpeed2(),
            (double)s.GetClubMaxSpeed(),      (double)s.GetClubMinSpeed(),   (double)s.GetMaxStartSpeed(),
            (double)s.GetClubMaxStartSpeed(), (double)s.GetMinMaxSpeed(),    (double)s.GetModelHighSpeedRPM(),
            (double)s.GetModelMinWeight(),    (double)s.GetModelMaxWeight(), (double)stored("lowspeed"),
            (double)stored("highspeed"),      WorkoutSettings()._startSpeed};
}

// A stored units value other than 0 and 1 reads as metric in every limit, as
// it does on every page: one reading of the setting everywhere.
TEST_F(ModelLimitsTest, AStoredUnitsValueOfTwoReadsAsMetricInEveryLimit) {
    // A reference, so the changes reach the object that WorkoutSettings reads; with a local copy
    // the start speed would not follow. Each round sets all the keys it varies, since the object
    // keeps its values from one round to the next.
    CSystemSettings& s = _systemSettings;  // the workout block reads the global object
    const auto stored = [this](const std::string& key) { return Stored(key); };
    for (const bool club : {false, true}) {
        for (const int model : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "model " << model << (club ? " in club use" : ""));
            s.UpdateConfig(L"machinetype", (int)MACHINE_TREADMILL);
            s.UpdateConfig(L"model", model);
            s.UpdateConfig(L"Club", club ? 1 : 0);
            // Different start speeds for the two units, so that a limit taken from the wrong one
            // can be noticed.
            s.SetStartKPH(90);
            s.SetStartMPH(60);
            s.UpdateConfig(L"units", 0);
            const std::vector<double> metric = UnitsLimits(s, stored);
            s.UpdateConfig(L"units", 1);
            // Without this check, limits that ignored the units altogether would pass the
            // comparison below.
            EXPECT_NE(UnitsLimits(s, stored), metric);  // the limits do follow the units
            s.UpdateConfig(L"units", 2);
            const std::vector<double> two = UnitsLimits(s, stored);
            // The index counts along the list in UnitsLimits from 0, so limit 11 is the stored
            // lowspeed and limit 13 the workout's start speed.
            for (size_t i = 0; i < metric.size(); ++i) EXPECT_EQ(two[i], metric[i]) << "limit " << i;
        }
    }
}

TEST_F(ModelLimitsTest, LevelsAndBrakes) {
    EXPECT_EQ(Machine(MACHINE_BIKE, 8).GetMaxLevels(), 30);
    EXPECT_EQ(Machine(MACHINE_BIKE, 7).GetMaxLevels(), 20);
    EXPECT_TRUE(Machine(MACHINE_ELLIPTICAL, 3).IsInductionBrake());
    EXPECT_TRUE(Machine(MACHINE_VERTAN, 1).IsInductionBrake());
    EXPECT_FALSE(Machine(MACHINE_TREADMILL, 4).IsInductionBrake());
    EXPECT_TRUE(Machine(MACHINE_VERTAN, 0).IsVERTAN());

    EXPECT_EQ(Machine(MACHINE_TREADMILL, 0).GetMinECB_Count(), 0);
    CSystemSettings e = Machine(MACHINE_ELLIPTICAL, 0);
    EXPECT_EQ(e.GetMinECB_Count(), 0);
    EXPECT_EQ(e.GetMaxECB_Count(), 310);
    // The argument is a level times 100, and the fraction is dropped. So 250 is level 2 and gives
    // 43, 199 is level 1 and gives 0, and 50 is level 0. Levels outside 1 to 20 give 0, as 2100
    // does here.
    EXPECT_EQ(e.ECB_Set_Counter_Data(2100), 0);
    EXPECT_EQ(e.ECB_Set_Counter_Data(199), 0);  // truncated: level 1
    EXPECT_EQ(e.ECB_Set_Counter_Data(250), 43);
    EXPECT_EQ(e.ECB_Set_Counter_Data(50), 0);
    EXPECT_EQ(e.GetModelMaxResistance(), 2000);
    EXPECT_EQ(e.GetModelMinResistance(), 100);
    // The same level 20 is looked up for several machines, so the differing counts show which row
    // of the table each one uses.
    EXPECT_EQ(Machine(MACHINE_BIKE, 2).ECB_Set_Counter_Data(2000), 300);   // row C
    EXPECT_EQ(Machine(MACHINE_BIKE, 4).ECB_Set_Counter_Data(2000), 255);   // row D
    EXPECT_EQ(Machine(MACHINE_VERTAN, 0).ECB_Set_Counter_Data(2000), 286); // row B
    EXPECT_EQ(Machine(MACHINE_VERTAN, 1).ECB_Set_Counter_Data(2000), 0);
    EXPECT_EQ(Machine(MACHINE_VERTAN, 0).GetMaxECB_Count(), 0);  // not a braked type

    CSystemSettings b = Machine(MACHINE_BIKE, 3);
    // These setters take no value: they store the counts that belong to the machine, 0 and 300 for
    // this bike.
    b.SetMinECB_Count();
    b.SetMaxECB_Count();
    EXPECT_EQ(Stored("MinECBCount"), 0);
    EXPECT_EQ(Stored("MaxECBCount"), 300);
}

TEST_F(ModelLimitsTest, ModelTables) {
    // Models are checked against the highest number of their type, 15 for type 2 and 5 for type 3.
    // Type 4 is refused even with model 0, while -1 is accepted for type 0.
    EXPECT_TRUE(CSystemSettings::CheckModelType(2, 15));
    EXPECT_FALSE(CSystemSettings::CheckModelType(2, 16));
    EXPECT_FALSE(CSystemSettings::CheckModelType(4, 0));
    EXPECT_TRUE(CSystemSettings::CheckModelType(0, -1));
    EXPECT_TRUE(CSystemSettings::CheckModelType(3, 5));
    EXPECT_FALSE(CSystemSettings::CheckModelType(3, 6));

    EXPECT_EQ(Machine(MACHINE_BIKE, 6).GetModelID(), 14);
    EXPECT_EQ(Machine(MACHINE_ELLIPTICAL, 0).GetModelID(), 6);
    EXPECT_EQ(Machine(MACHINE_TREADMILL, 5).GetModelID(), 0);

    CSystemSettings t = Machine(MACHINE_TREADMILL, 2, 0);
    EXPECT_EQ(t.GetModelLowSpeedRPM(), 166);
    EXPECT_EQ(t.GetModelHighSpeedRPM(), 4218);
    t.SetUnits(Units::Imperial);
    EXPECT_EQ(t.GetModelHighSpeedRPM(), 4073);

    CSystemSettings w = Machine(MACHINE_ELLIPTICAL, 2, 1);
    EXPECT_EQ(w.GetModelMinWeight(), 50);
    EXPECT_EQ(w.GetModelMaxWeight(), 300);
    // The units passed in win over the stored ones: this machine is set to imperial and still
    // answers in kilograms.
    EXPECT_EQ(w.GetModelMaxWeight(Units::Metric), 135);
    EXPECT_EQ(w.GetModelMaxWeight(UnitsFromStored(2)), 135);  // any units but 1 is kilograms
    EXPECT_EQ(Machine(MACHINE_BIKE, 9, 1).GetModelMaxWeight(), 400);
    EXPECT_EQ(Machine(MACHINE_TREADMILL, 0, 0).GetModelMaxWeight(), 170);
    // A type with no weight entry gives 0 and not the limit of another machine.
    EXPECT_EQ(Machine(7, 0, 0).GetModelMaxWeight(), 0);

    // Both name tables are flat with ten slots for each type, so a name sits at type times 10 plus
    // model: type 2, model 5 is slot 25. A slot without a model holds an empty string, not a null
    // pointer.
    EXPECT_STREQ(g_modelNamesA[0 * 10 + 3], "K75");
    EXPECT_STREQ(g_modelNamesW[2 * 10 + 5], L"W35e");
    EXPECT_STREQ(g_modelNamesW[3 * 10 + 1], L"Y45e");
    EXPECT_STREQ(g_modelNamesA[1 * 10 + 4], "");
    // Compares only the lengths of the narrow and wide names, so a name changed to another of
    // equal length in one table goes unnoticed.
    for (int i = 0; i < kModelNameSlots; ++i) EXPECT_EQ(std::string(g_modelNamesA[i]).size(), wcslen(g_modelNamesW[i]));
}

TEST_F(ModelLimitsTest, SetterOnlyKeysFollowTheUnits) {
    CSystemSettings s = Machine(MACHINE_TREADMILL, 3, 0);
    s.SetModelLowSpeed();
    s.SetModelHighSpeed();
    s.SetModelMaxIncline();
    EXPECT_EQ(Stored("lowspeed"), 50);
    EXPECT_EQ(Stored("highspeed"), 2000);
    EXPECT_EQ(Stored("maxincline"), 1500);
    s.SetUnits(Units::Imperial);
    // Called again after the change of units, as the setter stores the value for the units in use
    // at that moment: 50 in metric, then 30.
    s.SetModelLowSpeed();
    EXPECT_EQ(Stored("lowspeed"), 30);
}

TEST(Screen, SizeAndScale) {
    plat::ConfigureScreen(1368, 768);
    EXPECT_TRUE(CSystemSettings::IsLargeScreen());
    EXPECT_EQ(CSystemSettings::GetScale(), 1.0);
    // Full width but a height of 600 is not a large screen.
    plat::ConfigureScreen(1368, 600);
    EXPECT_FALSE(CSystemSettings::IsLargeScreen());
    plat::ConfigureScreen(1024, 600);
    EXPECT_EQ(CSystemSettings::GetScreenWidth(), 1024);
    EXPECT_EQ(CSystemSettings::GetScreenHeight(), 600);
    EXPECT_DOUBLE_EQ(CSystemSettings::GetScaleX(), 1024.0 / 1368.0);
    // The overall scale is the mean of the two directions: 0.78125 in height and about 0.7485 in
    // width give about 0.765.
    EXPECT_DOUBLE_EQ(CSystemSettings::GetScale(), (600.0 / 768.0 + 1024.0 / 1368.0) * 0.5);
    // The screen size is global, so the full size is put back for tests that run later.
    plat::ConfigureScreen(1368, 768);
}

}  // namespace
