// StoredProgram over the program databases, and the factory programs
// checked against the limits of every model they can run on.
#include "ProgramFixture.h"
#include "testsupport/SettingsFixture.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "programs/StoredProgram.h"
#include "testsupport/SettingsFixture.h"

#include <functional>

using settingstest::QueryInt;
using settingstest::RunSql;

namespace programtest {
namespace {

// Checks how a stored program is read from its database, edited and written back, and that the
// programs on file respect the limits of the machines. The tests drive a StoredProgram through the
// device path of a database and then query the same file with SQL, so an edit that only reached
// memory shows up. SetDatabase comes before Load, and edits work on the levels held in memory as
// well as on the file. The last test goes through machine types, models and units and compares the
// loaded intervals with the limits in the settings.
constexpr const char* kPrograms = "\\nand flash\\data\\VelmoraPrograms.db";
constexpr const char* kCustom = "\\nand flash\\data\\CustomPrograms.db";

class StoredProgramTest : public ProgramTest {
protected:
    // Host path of the file that kPrograms names by its device path; the SQL helpers open it here,
    // past the StoredProgram under test.
    std::string Db() const { return root.HostPath("nand flash/data/VelmoraPrograms.db"); }
    // A program "O'Test" (id 50) with rows on levels -1, 1, 1, 2, 20 and 21.
    void AddTestProgram() {
        // The values serve the checks: 12.5 lies above the speed cap, and level 21 must not count
        // as the highest level. A change_distance of -1 marks an interval without a distance.
        RunSql(Db(), "INSERT INTO workout (id, workout_name) VALUES (50, 'O''Test');"
                     "INSERT INTO interval (workout_id, speed, resistance, incline, change_time, change_distance, workout_level) VALUES"
                     " (50, 3.0, 2, 1.0, 300, -1, 1), (50, 12.5, 4, 2.0, 600, -1, 1), (50, 4.0, 5, 3.0, 120, -1, 2),"
                     " (50, 5.0, 6, 1.0, 60, -1, 20), (50, 1.0, 1, 0, 60, -1, 21), (50, 1.0, 1, 0, 60, -1, -1);");
    }
    // Counts rows of the whole table, so a condition has to name the workout_id to stay within one
    // program.
    long long Rows(const std::string& where) { return QueryInt(Db(), "SELECT count(*) FROM interval WHERE " + where); }
};

TEST_F(StoredProgramTest, LoadsLevelsTotalsAndCapsTheSpeed) {
    AddTestProgram();
    StoredProgram p;
    p.SetDatabase(kPrograms);
    p.Load(L"O'Test");  // a name with a quote is only ever a bound parameter
    EXPECT_EQ(p.WorkoutId(), 50);
    EXPECT_EQ(p.Level(1).size(), 2u);
    EXPECT_EQ(p.Level(2).size(), 1u);
    EXPECT_EQ(p.Level(20).size(), 1u);
    // The file also has a row on level 21, so 20 shows that it is left out.
    EXPECT_EQ(p.HighestLevel(), 20);
    // 900 is 300 + 600, the two rows of level 1; the 120 seconds of level 2 are not added.
    EXPECT_EQ(p.TotalTime(), 900);
    EXPECT_DOUBLE_EQ(p.Level(1)[1].speed, 12.0);  // the club's 12.0 mph at most
    EXPECT_DOUBLE_EQ(p.Level(1)[0].speed, 3.0);

    // In metric units the cap follows the km/h limit, which is kept in hundredths: 1930 is 19.30
    // km/h, and times 0.00621371 that is about 11.992 mph, a little under the 12.0 of before.
    _systemSettings.SetUnits(Units::Metric);
    _systemSettings.SetMaxKPH(1930);
    p.Load(L"O'Test");
    EXPECT_NEAR(p.Level(1)[1].speed, 1930 * 0.00621371, 1e-12);

    // An unknown name: everything empty, the id kept.
    p.Load(L"nothing");
    EXPECT_EQ(p.WorkoutId(), 50);
    EXPECT_EQ(p.HighestLevel(), 0);
    EXPECT_EQ(p.TotalTime(), 0);
    for (int level = 0; level < StoredProgram::kLevels; ++level) EXPECT_TRUE(p.Level(level).empty());
}

TEST_F(StoredProgramTest, EditsWriteThrough) {
    AddTestProgram();
    StoredProgram p;
    p.SetDatabase(kPrograms);
    p.Load(L"O'Test");
    StoredProgram::Interval i;
    i.speed = 3.5;
    i.resistance = 7;
    i.incline = 2.5;
    i.change_time = 90;
    p.AddInterval(20, i);  // level 20 cannot be edited
    EXPECT_EQ(p.Level(20).size(), 1u);
    p.AddInterval(2, i);
    ASSERT_EQ(p.Level(2).size(), 2u);
    EXPECT_EQ(Rows("workout_id = 50 AND workout_level = 2 AND change_time = 90 AND incline = 2.5"), 1);
    // The interval in memory must carry the id of a row that exists in the file, not just the same
    // values.
    EXPECT_EQ(Rows("id = " + std::to_string(p.Level(2)[1].id)), 1);

    i.change_time = 45;
    // Indexes count from 0: level 2 holds two intervals, so 2 is past the end and 1 is the one
    // just added. Exactly one row with 45 seconds covers both calls.
    p.UpdateInterval(2, 2, i);  // one past the end: nothing
    p.UpdateInterval(2, 1, i);
    EXPECT_EQ(Rows("workout_id = 50 AND change_time = 45"), 1);
    p.RemoveInterval(2);
    EXPECT_EQ(Rows("workout_id = 50 AND workout_level = 2"), 1);
    p.RemoveInterval(7);  // empty: the file is not touched
    // Level 0 takes an interval and writes it at once, unlike level 20, but the Save below does
    // not keep it.
    p.AddInterval(0, i);
    EXPECT_EQ(Rows("workout_id = 50 AND workout_level = 0"), 1);

    // Save rewrites levels 1 to 19: the rows of levels 0, 20 and the others are gone.
    p.Save();
    // Seven rows before the save: two on level 1 and one each on levels 2, 0, 20, 21 and -1.
    // Levels 1 and 2 survive, which leaves 2 + 1 = 3.
    EXPECT_EQ(Rows("workout_id = 50"), 3);
    EXPECT_EQ(Rows("workout_id = 50 AND workout_level IN (0, 20, 21, -1)"), 0);
    // A name without a row writes nothing.
    const long long before = Rows("1");
    // The condition "1" holds for each row, so the count spans the whole table and would also
    // notice a write under another program's id.
    p.Save(L"no such program");
    EXPECT_EQ(Rows("1"), before);
}

TEST_F(StoredProgramTest, MissingFileReadsEmpty) {
    StoredProgram p;
    p.SetDatabase("\\nand flash\\data\\missing.db");
    p.Load(L"5K");
    EXPECT_EQ(p.HighestLevel(), 0);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(root.HostFileExists("nand flash/data/missing.db"));
}

// Load tells a name without a program from a file it cannot read, on the
// debug output and in its result; neither leaves intervals behind.
class StoredProgramCorrections : public StoredProgramTest {
protected:
    using Result = StoredProgram::LoadResult;
    // Loads `name` into `p`; the debug output of the load in `debug`.
    Result Load(StoredProgram& p, const wchar_t* name, std::wstring& debug) {
        // The capture encloses the load alone, so messages from earlier steps do not end up in
        // `debug`.
        PlatformDebug_BeginCapture();
        const Result result = p.Load(name);
        debug = PlatformDebug_EndCapture();
        return result;
    }
};

TEST_F(StoredProgramCorrections, LoadTellsAMissingProgramFromAnUnreadableFile) {
    AddTestProgram();
    // This program loads successfully and is still empty, so Empty() cannot tell it from an
    // unknown name; only the result does.
    RunSql(Db(), "INSERT INTO workout (id, workout_name) VALUES (51, 'Hollow');");
    StoredProgram p;
    p.SetDatabase(kPrograms);
    std::wstring debug;
    EXPECT_EQ(Load(p, L"O'Test", debug), Result::Loaded);
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(debug, L"");
    EXPECT_EQ(Load(p, L"Hollow", debug), Result::Loaded);  // a row without intervals
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(Load(p, L"nothing", debug), Result::NoSuchProgram);
    EXPECT_TRUE(p.Empty());
    EXPECT_NE(debug.find(L"\"nothing\""), std::wstring::npos) << plat::ToUtf8(debug);
    EXPECT_NE(debug.find(L"no such program"), std::wstring::npos) << plat::ToUtf8(debug);

    // The lambdas hold `p` by reference and change its path or the file behind it, after a good
    // load and before the one that must fail.
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"missing file", [&] { p.SetDatabase("\\nand flash\\data\\missing.db"); }},
        {"not a database",
         [&] {
             root.WriteHostFile("nand flash/data/garbage.db", std::string(4096, 'x'));
             p.SetDatabase("\\nand flash\\data\\garbage.db");
         }},
        {"no interval table", [&] { RunSql(Db(), "DROP TABLE interval;"); }},  // last: the file stays without it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases leave `p` on another file, so each turn goes back to the program
        // database. The good load fills `p`, and the checks below then prove that a failed load
        // clears the old intervals.
        p.SetDatabase(kPrograms);
        Load(p, L"O'Test", debug);
        c.damage();
        // With just the interval table dropped, the workout row is still there, so a failure to
        // read the intervals must not pass for an empty program.
        EXPECT_EQ(Load(p, L"O'Test", debug), Result::ReadFailed);
        EXPECT_TRUE(p.Empty());
        EXPECT_EQ(p.HighestLevel(), 0);
        EXPECT_EQ(p.TotalTime(), 0);
        EXPECT_NE(debug.find(L"cannot be read"), std::wstring::npos) << plat::ToUtf8(debug);
    }
}

// Every factory program, on every machine type and model it can run on,
// stays inside that model's limits at every level.
TEST_F(StoredProgramTest, FactoryProgramsFitEveryModel) {
    // Machine type and its number of models, which are numbered from 0: 5 + 4 + 10 + 2 = 21
    // models, each checked in both units.
    struct Machine {
        int type, models;
    } machines[] = {{0, 5}, {1, 4}, {2, 10}, {3, 2}};
    const std::vector<std::wstring> common = {L"5K", L"10K", L"20K", L"30K"};
    for (const Machine& m : machines) {
        std::vector<std::wstring> names = common;
        if (m.type == 0) names.insert(names.end(), {L"Intervals Treadmill", L"Fat Burn Treadmill", L"Burst 8"});
        else names.insert(names.end(), {L"Intervals", L"Fat Burn", m.type == 3 ? L"Burst8 Vertan" : L"Burst 8"});
        for (const wchar_t* custom : {L"Custom 1", L"Custom 2", L"Custom 3"}) names.push_back(custom);
        for (int model = 0; model < m.models; ++model) {
            // Type, model and units are set before Load, because the speed cap depends on the
            // settings, and the limits compared below are read from them too.
            _systemSettings.SetMachineType((tagMACHINE_TYPE)m.type);
            _systemSettings.SetModel(model);
            for (int units : {1, 0}) {
                _systemSettings.SetUnits(UnitsFromStored(units));
                CSystemSettings& s = _systemSettings;
                for (const std::wstring& name : names) {
                    // Searching backwards from position 0 can match only at the start, so this is
                    // a prefix test. Custom programs are in their own database and are checked on
                    // 5 levels instead of 20.
                    const bool custom = name.rfind(L"Custom", 0) == 0;
                    StoredProgram p;
                    p.SetDatabase(custom ? kCustom : kPrograms);
                    p.Load(name);
                    const int levels = custom ? 5 : 20;
                    for (int level = 1; level <= levels; ++level) {
                        SCOPED_TRACE(testing::Message() << "type " << m.type << " model " << model << " units " << units
                                                        << " level " << level);
                        const auto& list = p.Level(level);
                        ASSERT_FALSE(list.empty());
                        // The prefix covers both spellings, "Burst 8" and "Burst8 Vertan".
                        if (name.rfind(L"Burst", 0) == 0) {
                            EXPECT_GE(list.size(), 17u);
                        }
                        // The first interval decides for the level: if it has a distance, all the
                        // others need one above 0. Otherwise a time of -1 passes as not set, while
                        // 0 fails.
                        const bool byDistance = list[0].change_distance != -1.0;
                        for (const auto& i : list) {
                            if (byDistance) {
                                EXPECT_GT(i.change_distance, 0);
                            } else if (i.change_time != -1) {
                                EXPECT_GT(i.change_time, 0);
                            }
                            if (m.type == 0) {
                                // Speeds are stored in mph and the limits in hundredths: 3.0 mph
                                // becomes 300, or about 482.8 in km/h. The 1e-6 below absorbs
                                // floating-point error.
                                const double mph100 = i.speed * 100, kph100 = i.speed * 160.9344;
                                if (units == 1) {
                                    EXPECT_GE(mph100 + 1e-6, s.GetStartMPH());
                                    EXPECT_LE(mph100 - 1e-6, s.GetMaxMPH());
                                } else {
                                    EXPECT_GE(kph100 + 1e-6, s.GetStartKPH());
                                    // One hundredth of slack for the conversion: a limit of 1930
                                    // accepts up to 19.31 km/h.
                                    EXPECT_LE(kph100 - 1e-6, s.GetMaxKPH() + 1);
                                }
                                // Incline limits are in hundredths here, so 2.5 is compared as
                                // 250; for type 3 below they are in tenths, and 20.5 would be 205.
                                EXPECT_GE(i.incline * 100, s.GetModelMinIncline());
                                EXPECT_LE(i.incline * 100, s.GetModelMaxIncline());
                            } else {
                                EXPECT_GE(i.resistance, 1);
                                EXPECT_LE(i.resistance, 20);
                                if (m.type == 3) {
                                    EXPECT_GE(i.incline * 10, s.GetModelMinIncline());
                                    EXPECT_LE(i.incline * 10, s.GetModelMaxIncline());
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace programtest
