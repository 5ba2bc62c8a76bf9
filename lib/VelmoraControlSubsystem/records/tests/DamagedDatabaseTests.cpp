// Working databases found damaged when a process first opens them: kept
// aside, never deleted, and replaced by a fresh factory copy holding every
// row that could still be read; a save either lands or fails loudly.
#include "RecordsFixture.h"
#include "records/DatabaseCheck.h"
#include "records/ServiceLog.h"
#include "records/User.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

using namespace recordstest;
using settingstest::DebugCapture;

// Each title fills most of half a page, so that one damaged page holds only
// a workout or two, and starts with a marker that finds its page.
std::wstring Title(int n) { return L"Workout " + std::to_wstring(n) + L"|" + std::wstring(1500, L'a' + n); }

class DamagedDatabase : public RecordsTest {
protected:
    std::string Data(const std::string& name) const { return root.HostPath("nand flash/data/" + name); }

    // The files kept aside beside `name` in the data folder.
    std::vector<std::string> Kept(const std::string& name) const {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(root.HostPath("nand flash/data")))
            if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0)
                kept.push_back(entry.path().filename().string());
        return kept;
    }

    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Fills the page that holds `marker` with bytes no page starts with;
    // returns the page's number.
    size_t DamagePageHolding(const std::string& path, const std::string& marker) {
        std::string bytes = Bytes(path);
        const size_t pageSize = ((unsigned char)bytes[16] << 8) | (unsigned char)bytes[17];
        const size_t at = bytes.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        const size_t page = at / pageSize;
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp((std::streamoff)(page * pageSize));
        out << std::string(pageSize, '\xAB');
        return page;
    }

    // Eight workouts of three intervals; the pages holding the workouts
    // `damaged` are then damaged. Returns the workouts whose rows were on them.
    std::set<int> EightWorkoutsWithDamagedPages(std::initializer_list<int> damaged) {
        for (int n = 1; n <= 8; ++n) {
            CWorkout w = MakeWorkout(3, Date(2016, 3, 9, 10, (WORD)n), n);
            w._title = Title(n);
            EXPECT_TRUE(w.SaveWorkout(1));
        }
        RunSql(UserDb(), "UPDATE users SET name='Anna' WHERE id=1;");
        const std::string bytes = Bytes(UserDb());
        const size_t pageSize = ((unsigned char)bytes[16] << 8) | (unsigned char)bytes[17];
        auto pageOf = [&](int n) { return bytes.find("Workout " + std::to_string(n) + "|") / pageSize; };
        std::set<int> lost;
        for (int d : damaged) {
            DamagePageHolding(UserDb(), "Workout " + std::to_string(d) + "|");
            for (int n = 1; n <= 8; ++n)
                if (pageOf(n) == pageOf(d)) lost.insert(n);
        }
        return lost;
    }

    std::set<int> AllBut(const std::set<int>& lost) {
        std::set<int> rest;
        for (int n = 1; n <= 8; ++n)
            if (!lost.count(n)) rest.insert(n);
        return rest;
    }

    // The workouts of the user database by the number in their title.
    std::set<int> Workouts() {
        std::set<int> found;
        std::string titles = QueryText(UserDb(), "SELECT group_concat(substr(qv_title, 9, 1), '') FROM workout");
        for (char c : titles) found.insert(c - '0');
        return found;
    }

    // Each of the workouts loads with its title and all its intervals.
    void ExpectWhole(const std::set<int>& workouts) {
        for (int n : workouts) {
            CWorkout loaded;
            loaded.LoadWorkout((int)QueryInt(UserDb(), "SELECT id FROM workout WHERE substr(qv_title, 9, 1)='" +
                                                           std::to_string(n) + "'"));
            EXPECT_EQ(loaded._intervals.size(), 3u) << n;
            EXPECT_TRUE(loaded._title == Title(n)) << n;
        }
    }

    int ErrorCount(int code) {
        std::vector<ErrorEvent> errors;
        ErrorLog::LoadErrors(&errors);
        for (const ErrorEvent& e : errors)
            if (e._code == code) return e._count;
        return 0;
    }
};

TEST_F(DamagedDatabase, AUserDatabaseWithADamagedPageIsKeptAsideAndItsReadableWorkoutsSalvaged) {
    const std::set<int> lost = EightWorkoutsWithDamagedPages({4});
    ASSERT_FALSE(lost.empty());
    ASSERT_LT(lost.size(), 8u);

    // While it runs, the process has checked the file already: a save either
    // lands or fails, never quietly. After a process's first save a save reads
    // only the rows after the last one (besides what it writes), so this one,
    // which meets no damaged page, lands.
    {
        DebugCapture debug;
        CWorkout w = MakeWorkout(3, Date(2016, 3, 10, 8, 0), 9);
        w._title = Title(9);
        EXPECT_TRUE(w.SaveWorkout(1)) << debug.Text();
    }
    const std::string damaged = Bytes(UserDb());

    // The next start checks it on its first open, and the save lands.
    vcs::ForgetDatabaseChecks();
    DebugCapture debug;
    CWorkout w = MakeWorkout(3, Date(2016, 3, 10, 9, 0), 9);
    w._title = Title(9);
    ASSERT_TRUE(w.SaveWorkout(1));
    EXPECT_TRUE(debug.Has(L"user_data.db is damaged")) << debug.Text();

    ASSERT_EQ(Kept("user_data.db").size(), 1u);
    EXPECT_EQ(Kept("user_data.db")[0], "user_data.db.damaged-20160310-100000");
    EXPECT_EQ(Bytes(Data(Kept("user_data.db")[0])), damaged);
    EXPECT_EQ(QueryText(UserDb(), "PRAGMA integrity_check;"), "ok");

    std::set<int> expected = AllBut(lost);
    expected.insert(9);
    EXPECT_EQ(Workouts(), expected);
    ExpectWhole(expected);
    EXPECT_EQ(QueryText(UserDb(), "SELECT name FROM users WHERE id=1"), "Anna");
    EXPECT_EQ(Count("users"), 5);
    EXPECT_EQ(ErrorCount(kErrorUserDatabaseDamaged), 1);

    // Checked once per process: the next opens go straight to the new file.
    DebugCapture again;
    CWorkout more = MakeWorkout(2, Date(2016, 3, 10, 9, 30), 2);
    EXPECT_TRUE(more.SaveWorkout(1));
    EXPECT_FALSE(again.Has(L"damaged")) << again.Text();
}

// A journal beside the damaged file goes aside with it, never deleted, and
// never meets the fresh copy.
TEST_F(DamagedDatabase, ItsJournalGoesAsideWithIt) {
    EightWorkoutsWithDamagedPages({4});
    const std::string journal = std::string(512, '\0') + "journal";
    root.WriteHostFile("nand flash/data/user_data.db-journal", journal);
    vcs::ForgetDatabaseChecks();
    CWorkout none;
    none.LoadWorkout(1);
    ASSERT_EQ(Kept("user_data.db").size(), 2u);
    EXPECT_EQ(Bytes(Data("user_data.db.damaged-20160310-100000-journal")), journal);
    EXPECT_FALSE(root.HostFileExists("nand flash/data/user_data.db-journal"));
    EXPECT_EQ(QueryText(UserDb(), "PRAGMA integrity_check;"), "ok");
}

// Threads that open the file first at the same time: one checks and repairs,
// the others wait for it and use the fresh copy.
TEST_F(DamagedDatabase, ThreadsOpeningItAtOnceRepairItOnce) {
    const std::set<int> lost = EightWorkoutsWithDamagedPages({4});
    vcs::ForgetDatabaseChecks();
    std::vector<CUser> users;
    bool saved = false;
    std::thread saver([&] {
        CWorkout w = MakeWorkout(3, Date(2016, 3, 10, 9, 0), 9);
        w._title = Title(9);
        saved = w.SaveWorkout(1);
    });
    std::thread loader([&] { CUsers::LoadUsers(&users); });
    saver.join();
    loader.join();
    EXPECT_TRUE(saved);
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[1]._name, L"Anna");
    EXPECT_EQ(Kept("user_data.db").size(), 1u);
    EXPECT_EQ(ErrorCount(kErrorUserDatabaseDamaged), 1);
    std::set<int> expected = AllBut(lost);
    expected.insert(9);
    EXPECT_EQ(Workouts(), expected);
}

// Rows between two damaged places are reached by seeking past the first one.
TEST_F(DamagedDatabase, RowsBetweenDamagedPagesAreSalvagedToo) {
    const std::set<int> lost = EightWorkoutsWithDamagedPages({3, 7});
    ASSERT_EQ(AllBut(lost).size(), 4u);  // two of four pages
    vcs::ForgetDatabaseChecks();
    CWorkout none;
    none.LoadWorkout(1);  // any first open checks
    EXPECT_EQ(Workouts(), AllBut(lost));
    ExpectWhole(AllBut(lost));
}

// A settings database that is no database at all: kept aside, the factory
// settings are used and can be changed, and the error log says so.
TEST_F(DamagedDatabase, ASettingsDatabaseThatIsNotSQLiteGivesTheFactorySettings) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", std::string(4096, 'x')},
        {"empty", ""},
        {"header only", std::string("SQLite format 3\0", 16)},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        {
            std::ofstream out(ConfigDb(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        vcs::ForgetDatabaseChecks();
        DebugCapture debug;
        CSystemSettings s;
        s.Init();
        EXPECT_TRUE(debug.Has(L"velmora_config.db is damaged")) << debug.Text();
        EXPECT_EQ(s.GetAge(), 30);      // a factory row
        EXPECT_EQ(s.GetWeight(), 150);  // a factory row
        s.SetUnits(Units::Metric);      // and the store is usable again
        CSystemSettings next;
        next.Init();
        EXPECT_EQ(next.UnitsInUse(), Units::Metric);
        EXPECT_EQ(ErrorCount(kErrorConfigDatabaseDamaged), 1);

        std::vector<std::string> kept = Kept("velmora_config.db");
        ASSERT_EQ(kept.size(), (size_t)round);
        bool found = false;
        for (const std::string& name : kept) found |= Bytes(Data(name)) == c.bytes;
        EXPECT_TRUE(found);
    }
}

// A settings database that reads as SQLite but lacks what the settings are
// kept in: every setting would read its default and every write fail. It is
// kept aside like a damaged one, with what could be read of it.
TEST_F(DamagedDatabase, ASettingsDatabaseWithoutItsTableIsRepaired) {
    struct Case {
        const char* what;
        const char* sql;  // on the working file; none: a folder in its place
    };
    const Case cases[] = {
        {"no table", "DROP TABLE system_config;"},
        {"a view of that name",
         "DROP TABLE system_config; CREATE VIEW system_config AS SELECT 'units' AS name, 0 AS int_val;"},
        {"a column missing", "ALTER TABLE system_config DROP COLUMN bin_val;"},
        {"a folder", nullptr},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        std::filesystem::remove_all(ConfigDb());
        std::filesystem::copy_file(root.HostPath("nand flash/factory/velmora_config.db"), ConfigDb());
        RunSql(ConfigDb(),
               "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) "
               "VALUES ('2016-03-10 10:00:00', 77, 1, 2);");
        if (c.sql) RunSql(ConfigDb(), c.sql);
        else {
            std::filesystem::remove(ConfigDb());
            std::filesystem::create_directory(ConfigDb());
        }
        vcs::ForgetDatabaseChecks();
        DebugCapture debug;
        CSystemSettings s;
        s.Init();
        EXPECT_TRUE(debug.Has(L"velmora_config.db is damaged")) << debug.Text();
        s.SetUnits(Units::Metric);
        CSystemSettings next;
        next.Init();
        EXPECT_EQ(next.UnitsInUse(), Units::Metric);
        EXPECT_EQ(ErrorCount(kErrorConfigDatabaseDamaged), 1);
        if (c.sql) {
            std::vector<ServiceEvent> events;
            ServiceLog::LoadEvents(&events);
            EXPECT_EQ(events.size(), 1u);
        }
        EXPECT_EQ(Kept("velmora_config.db").size(), (size_t)round);
    }
}

// The user database judged by the tables and columns the console reads.
TEST_F(DamagedDatabase, AUserDatabaseWithoutAColumnItReadsIsRepaired) {
    CWorkout w = MakeWorkout(3, Date(2016, 3, 9, 10, 0), 1);
    ASSERT_TRUE(w.SaveWorkout(1));
    RunSql(UserDb(), "ALTER TABLE workout_interval DROP COLUMN incline;");
    vcs::ForgetDatabaseChecks();
    DebugCapture debug;
    CWorkout next = MakeWorkout(3, Date(2016, 3, 10, 10, 0), 2);
    EXPECT_TRUE(next.SaveWorkout(1));
    EXPECT_TRUE(debug.Has(L"no column incline")) << debug.Text();
    EXPECT_EQ(Count("workout"), 2);
    EXPECT_EQ(Count("workout_interval"), 6);
    EXPECT_EQ(Kept("user_data.db").size(), 1u);
}

// Damage in one table of the settings database: the settings that differ
// from the factory's are kept, and what can be read of the service log.
TEST_F(DamagedDatabase, ASettingsDatabaseKeepsItsReadableRowsOverTheFactoryOnes) {
    _systemSettings.SetUnits(Units::Metric);
    _systemSettings.SetAge(47);
    RunSql(ConfigDb(), "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                       "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) "
                       "SELECT '2016-03-10 10:00:00', 1000 + i, i, 0 FROM n;");
    const std::string bytes = Bytes(ConfigDb());
    const size_t pageSize = ((unsigned char)bytes[16] << 8) | (unsigned char)bytes[17];
    // A page of the service log in the middle of it, away from the settings.
    const size_t page =
        (size_t)QueryInt(ConfigDb(), "SELECT pageno FROM dbstat WHERE name='system_log' AND pagetype='leaf' "
                                     "ORDER BY pageno LIMIT 1 OFFSET 2");
    ASSERT_GT(page, 0u);
    {
        std::fstream out(ConfigDb(), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp((std::streamoff)((page - 1) * pageSize));
        out << std::string(pageSize, '\0');
    }

    vcs::ForgetDatabaseChecks();
    CSystemSettings s;
    s.Init();
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    EXPECT_EQ(s.GetAge(), 47);
    EXPECT_EQ(s.GetWeight(), 150);
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    EXPECT_GT(events.size(), 400u);
    EXPECT_LT(events.size(), 600u);
    EXPECT_EQ(ErrorCount(kErrorConfigDatabaseDamaged), 1);
    EXPECT_EQ(QueryText(ConfigDb(), "PRAGMA integrity_check;"), "ok");
    ASSERT_EQ(Kept("velmora_config.db").size(), 1u);
}

// Without a factory copy there is nothing to replace it with: the damaged
// file is reported and left as it is.
TEST_F(DamagedDatabase, WithoutAFactoryCopyTheDamagedFileStays) {
    std::filesystem::remove(root.HostPath("nand flash/factory/user_data.db"));
    EightWorkoutsWithDamagedPages({4});
    const std::string damaged = Bytes(UserDb());
    vcs::ForgetDatabaseChecks();
    DebugCapture debug;
    CWorkout w = MakeWorkout(3, Date(2016, 3, 10, 9, 0), 9);
    EXPECT_FALSE(w.SaveWorkout(1));
    EXPECT_TRUE(debug.Has(L"no factory copy")) << debug.Text();
    EXPECT_EQ(Bytes(UserDb()), damaged);
    EXPECT_TRUE(Kept("user_data.db").empty());
}

}  // namespace
