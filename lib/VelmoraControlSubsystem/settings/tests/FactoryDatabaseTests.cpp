// The factory databases and their working copies.
#include "DatabaseBuilder.h"
#include "settings/SettingsKeys.h"
#include "settings/Sqlite.h"
#include "testsupport/SettingsFixture.h"

#include <filesystem>
#include <map>

using namespace settingstest;

namespace {

// Builds the factory databases from the asset folder into the test's device root and compares them
// with their working copies, the built-in defaults and the expected columns. A build writes the
// factory files and adds a working copy where one is missing, and the settings objects then read
// the working configuration. Later tests change, delete or damage a working copy and build again,
// to show which copies are kept and which are replaced. Build must have succeeded before anything
// is queried, which is why the tests assert it.
class FactoryDatabaseTest : public SettingsTest {
protected:
    bool Build() {
        std::string log, error;
        // The builder explains a failure in its error string, which is printed with the failed
        // expectation; the result is also returned so that a caller can stop there.
        bool ok = devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Column names of a table in order, joined by ",".
    std::string Columns(const std::string& db, const std::string& table) {
        // The inner query sorts by cid because group_concat promises no order of its own; without
        // it the comparison with a fixed list could fail for an unchanged table.
        return QueryText(root.HostPath(db), "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('" +
                                                table + "') ORDER BY cid)");
    }
};

TEST_F(FactoryDatabaseTest, BuildsAllFiveWithTheirTables) {
    ASSERT_TRUE(Build());
    for (const auto& database : devroot::kFactoryDatabases) {
        EXPECT_TRUE(root.HostFileExists(std::string("nand flash/factory/") + database.file)) << database.file;
        // Right after a first build the working copy must equal the factory file byte for byte,
        // not just in its tables.
        EXPECT_EQ(root.ReadHostFile(std::string("nand flash/data/") + database.file),
                  root.ReadHostFile(std::string("nand flash/factory/") + database.file));
    }
    const std::string config = "nand flash/data/velmora_config.db", users = "nand flash/data/user_data.db";
    EXPECT_EQ(Columns(config, "system_config"), "name,int_val,big_int_val,double_val,str_val,bin_val");
    EXPECT_EQ(Columns(config, "system_log"), "id,log_date,log_id,log_value1,log_value2");
    EXPECT_EQ(Columns(config, "error_log"), "id,first_occurance,last_occurance,code,count");
    EXPECT_EQ(Columns(users, "users"),
              "id,name,birthdate,weight,sex,weight_metric,bg_index,feedback_1_type,feedback_2_type,feedback_3_type,"
              "passcode,pin,consoleId,LastModified,email,language,desiredDisplayUnits,acceptedTerms,"
              "shareWorkoutData,lastName,setup,workout_id");
    EXPECT_EQ(Columns(users, "user_history"), "user_id,weight,timestamp");
    EXPECT_EQ(Columns(users, "workout_id_map"), "next_workout_id,user_id");
    EXPECT_EQ(Columns(users, "workout"),
              "id,user_id,workout_start_time,workout_start_date,miles,seconds,calories,watts,mets,heart_rate,"
              "incline,resistance,rpm,score,score_index,program_type,level,qv_title,cooldown_included");
    EXPECT_EQ(Columns(users, "workout_interval"),
              "id,workout_id,interval_start,miles,seconds,calories,watts,mets,heart_rate,interval_index,rpm,"
              "target_heart_rate,target_watts,level,incline");
    EXPECT_EQ(Columns(users, "workouts_to_send"), "workouts_to_send_id,workoutData");
    EXPECT_EQ(QueryText(root.HostPath(users), "SELECT group_concat(id, ',') FROM (SELECT id FROM users ORDER BY id)"),
              "0,1,2,3,4");
    for (const char* programs : {"nand flash/data/VelmoraPrograms.db", "nand flash/data/CustomPrograms.db"}) {
        EXPECT_EQ(Columns(programs, "workout"), "id,workout_name");
        EXPECT_EQ(Columns(programs, "interval"),
                  "id,workout_id,speed,resistance,incline,change_time,change_distance,workout_level");
    }
    EXPECT_EQ(QueryInt(root.HostPath("nand flash/data/CustomPrograms.db"),
                       "SELECT count(*) FROM workout WHERE workout_name IN ('Custom 1','Custom 2','Custom 3')"),
              3);
}

// The factory rows hold exactly the defaults the accessors give without them.
TEST_F(FactoryDatabaseTest, FactorySettingsAreTheDefaults) {
    ASSERT_TRUE(Build());
    // The order matters: this object loads while the factory rows are there, and the rows are
    // deleted before the second one loads. The comparisons below therefore set stored values
    // against built-in defaults.
    CSystemSettings factory = Loaded();
    // Guards against an empty factory table, with which both objects would hold defaults and every
    // comparison would pass.
    EXPECT_GT(RowCount(), 50);
    RunSql(ConfigPath(), "DELETE FROM system_config;");
    CSystemSettings empty = Loaded();
    for (int language = 0; language < 9; ++language)
        EXPECT_EQ(factory.GetCountry((tagLANGUAGE)language), empty.GetCountry((tagLANGUAGE)language));
    EXPECT_EQ(factory.GetTimeZone(), empty.GetTimeZone());
    EXPECT_EQ(factory.GetMachineId(), empty.GetMachineId());
    EXPECT_EQ(factory.GetDefaultPin(), empty.GetDefaultPin());
    EXPECT_EQ(factory.GetSerialNumber(), empty.GetSerialNumber());
    EXPECT_EQ(factory.GetAccumulatedTime(), empty.GetAccumulatedTime());
    EXPECT_EQ(factory.GetAccumulatedDistance(), empty.GetAccumulatedDistance());
    // Every factory row names a known key and holds that key's default.
    std::map<std::wstring, std::wstring> defaults;
    for (const vcs::SettingKey& k : vcs::kSettingKeys) {
        // Only fixed defaults can be listed here. A factory row for a key with another rule would
        // be missing from the map and stop the test as unknown.
        if (k.rule != vcs::DefaultRule::Fixed) continue;
        switch (k.kind) {
        case vcs::SettingKind::Int:
        case vcs::SettingKind::Flag: defaults[k.key] = std::to_wstring(k.intDefault); break;
        case vcs::SettingKind::Int64: defaults[k.key] = std::to_wstring(k.int64Default); break;
        // Written with one decimal because the query below prints doubles with %.1f; a plain 0
        // would not match as text.
        case vcs::SettingKind::Double: defaults[k.key] = L"0.0"; break;
        case vcs::SettingKind::Text: defaults[k.key] = k.textDefault; break;
        }
    }
    for (const vcs::CountryKey& k : vcs::kCountryKeys) defaults[k.key] = std::to_wstring(k.defaultCountry);
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(root.HostPath("nand flash/factory/velmora_config.db")));
    CSqliteStatement rows;
    // Takes the first column that is not NULL, so one text comparison serves every kind of value.
    // The CASE keeps a NULL double as NULL: printf would turn it into 0.0, and coalesce would then
    // never reach str_val.
    ASSERT_TRUE(rows.Prepare(db, "SELECT name, coalesce(int_val, big_int_val, CASE WHEN double_val IS NULL THEN NULL ELSE printf('%.1f', double_val) END, str_val) "
                                 "FROM system_config"));
    size_t checked = 0;
    while (rows.StepRow()) {
        std::wstring name = rows.ColumnText(0);
        // Has to come before the lookup by index, since that would add an empty entry for an
        // unknown name and change the size compared at the end.
        ASSERT_TRUE(defaults.count(name)) << "unknown key in the factory database";
        EXPECT_EQ(rows.ColumnText(1), defaults[name]);
        ++checked;
    }
    // Each row was found in the map, so equal numbers also show that no default lacks its row, as
    // long as no name occurs twice.
    EXPECT_EQ(checked, defaults.size());
    // The typed getters, which carry the defaults.
    EXPECT_EQ(factory.GetAge(), empty.GetAge());
    EXPECT_EQ(factory.UnitsInUse(), empty.UnitsInUse());
    EXPECT_EQ(factory.GetFirstBootFlag(), empty.GetFirstBootFlag());
    EXPECT_EQ(factory.GetDVDDemoMode(), empty.GetDVDDemoMode());
    EXPECT_EQ(factory.GetAVVolume(), empty.GetAVVolume());
    EXPECT_EQ(factory.GetMaxKPH(), empty.GetMaxKPH());
    EXPECT_EQ(factory.GetTimeZoneNumber(), empty.GetTimeZoneNumber());
}

TEST_F(FactoryDatabaseTest, BuildingAgainKeepsTheWorkingDatabases) {
    ASSERT_TRUE(Build());
    {
        // The inner block ends this object's life before the second build runs over the same
        // files.
        CSystemSettings s = Loaded();
        s.SetUnits(Units::Metric);
        s.SetTimeZoneNumber(60);
    }
    ASSERT_TRUE(Build());
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    EXPECT_EQ(s.GetTimeZone(), L"Asia/Seoul");
    // The metric choice went to the working copy only; the factory row still says 1, imperial.
    EXPECT_EQ(QueryInt(root.HostPath("nand flash/factory/velmora_config.db"),
                       "SELECT int_val FROM system_config WHERE name='units'"),
              1);
    // A lost working database comes back from the factory copy.
    std::remove(root.HostPath("nand flash/data/user_data.db").c_str());
    ASSERT_TRUE(Build());
    EXPECT_TRUE(root.HostFileExists("nand flash/data/user_data.db"));
}

TEST_F(FactoryDatabaseTest, UsesAnExistingFolderWhateverItsCase) {
    // Writing the placeholder creates the folders with capital letters. The build has to put both
    // data and factory beneath that folder and not make a second one in lower case.
    root.WriteHostFile("Nand Flash/Data/placeholder", "");
    ASSERT_TRUE(Build());
    EXPECT_TRUE(root.HostFileExists("Nand Flash/Data/velmora_config.db"));
    EXPECT_TRUE(root.HostFileExists("Nand Flash/factory/uiConfig.db"));
    EXPECT_FALSE(root.HostFileExists("nand flash"));
    EXPECT_EQ(Loaded().UnitsInUse(), Units::Imperial);
}

// A working copy that holds no database counts as missing, after it is kept
// aside; one that is a database, damaged or not, is the console's to check.
class DamagedWorkingCopy : public FactoryDatabaseTest {
protected:
    // Lists the copies put aside, recognised by the start of their names, as rfind from position 0
    // matches only there. Directory order is unspecified, so callers must not rely on the order of
    // the result.
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(root.HostPath("nand flash/data")))
            if (entry.path().filename().string().rfind("user_data.db.damaged-", 0) == 0)
                kept.push_back(entry.path().filename().string());
        return kept;
    }
};

TEST_F(DamagedWorkingCopy, TheBuilderReplacesAnEmptyOrForeignFileAfterKeepingIt) {
    ASSERT_TRUE(Build());
    const std::string factory = root.ReadHostFile("nand flash/factory/user_data.db");
    const std::string working = "nand flash/data/user_data.db";
    // Three contents that hold no database: nothing at all, 4096 bytes of text, and the 16-byte
    // SQLite header with nothing after it. The explicit length 16 keeps the closing zero byte,
    // which belongs to the header.
    const std::string noDatabase[] = {"", std::string(4096, 'x'), std::string("SQLite format 3\0", 16)};
    size_t kept = 0;
    for (const std::string& bytes : noDatabase) {
        root.WriteHostFile(working, bytes);
        std::string log, error;
        ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        EXPECT_NE(log.find("it holds no database"), std::string::npos) << log;
        EXPECT_EQ(root.ReadHostFile(working), factory);
        // Counts 1, 2 and 3 over the rounds, so each replacement must add one copy and leave the
        // earlier ones in place.
        ASSERT_EQ(Kept().size(), ++kept);
        bool found = false;
        // Searches all the copies for the replaced bytes, because the names do not tell which
        // round a copy came from.
        for (const std::string& name : Kept()) found |= root.ReadHostFile("nand flash/data/" + name) == bytes;
        EXPECT_TRUE(found);
    }
    // A database with a damaged page stays where it is.
    std::string damaged = factory;
    // Overwrites only the last 4096 bytes, so the header still marks the file as a database. The
    // factory file must be at least that long, or the start position would wrap round and replace
    // would throw.
    damaged.replace(damaged.size() - 4096, 4096, std::string(4096, '\xAB'));
    root.WriteHostFile(working, damaged);
    ASSERT_TRUE(Build());
    EXPECT_EQ(root.ReadHostFile(working), damaged);
    // The number put aside has not grown, so the damaged database was neither replaced nor copied.
    EXPECT_EQ(Kept().size(), kept);
}

}  // namespace
