// The databases at start-up: the factory restore and the check that rolls a
// hot journal back.
#include "ConsoleTestSupport.h"
#include "app/StartupDatabases.h"
#include "records/ServiceLog.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The order matters: NoJournalIsLeftAfterTheStart plants useless journals beside the first four by
// index and counts on user_data.db, which gets the hot journal, being the last.
const char* const kNames[] = {"CustomPrograms.db", "velmora_config.db", "VelmoraPrograms.db", "uiConfig.db",
                              "user_data.db"};

class StartupDatabases : public ::testing::Test {
protected:
    // The root is a member, so it is already there when this body runs, although it is declared at
    // the end of the class.
    StartupDatabases() {
        consoletest::InstallDatabases();
        vcs::ForgetDatabaseChecks();
    }
    std::string Working(const std::string& name) const { return root.HostPath("nand flash/data/" + name); }
    std::string Factory(const std::string& name) const { return root.HostPath("nand flash/factory/" + name); }
    // Takes a full host path and cuts off the root and one slash, since ReadHostFile wants a path
    // below the root. With a root of /tmp/r, six characters long, the cut is at 7 and leaves "nand
    // flash/data/...". The path must therefore come from Working or Factory.
    std::string Bytes(const std::string& host) const {
        return root.ReadHostFile(host.substr(root.Path().size() + 1));
    }
    // The marker lies in the NAND folder, apart from the databases under "nand flash".
    void Marker() { root.WriteHostFile("NAND/RestoreFactory.txt", "restore"); }
    bool MarkerThere() const { return root.HostFileExists("NAND/RestoreFactory.txt"); }
    // Makes every working database differ from its factory copy.
    void ChangeWorkingCopies() {
        // The extra table also serves as a probe: a test can ask later whether it is still there.
        // CREATE TABLE fails on a second run, so call this once in a test.
        for (const char* name : kNames)
            consoletest::RunSql(Working(name), "CREATE TABLE changed (x); INSERT INTO changed VALUES (1);");
    }
    // A code that was never logged has no row, which reads as an empty text and counts as 0 here.
    long long ErrorCount(int code) {
        const std::string count = consoletest::QueryText(
            Working("velmora_config.db"), "SELECT count FROM error_log WHERE code = " + std::to_string(code));
        return count.empty() ? 0 : std::stoll(count);
    }

    testsupport::TempDeviceRoot root;
};

// Every row of the configuration database but the kept setting, as text.
std::string ConfigRowsBut(const std::string& database, const char* kept) {
    // The quote() calls keep NULL, numbers and texts apart, so a row reads like 'units',4,NULL and
    // a changed type shows as well as a changed value. Sorting by name makes two databases
    // comparable whatever order their rows are stored in. The row counts of the two logs are
    // appended, so a leftover log entry also makes the texts differ.
    return consoletest::QueryText(database,
                                  std::string("SELECT group_concat(r, '|') FROM (SELECT quote(name) || ',' || "
                                              "quote(int_val) || ',' || quote(str_val) AS r FROM system_config "
                                              "WHERE name <> '") +
                                      kept + "' ORDER BY name)") +
           consoletest::QueryText(database, "SELECT count(*) FROM system_log") +
           consoletest::QueryText(database, "SELECT count(*) FROM error_log");
}

TEST_F(StartupDatabases, TheMarkerRestoresTheFactoryDatabasesKeepingOnlyTheCloudResetFlag) {
    ChangeWorkingCopies();
    const std::string config = Working("velmora_config.db");
    // One change that must survive the restore, the flag, and two that must not, the units and a
    // log row.
    consoletest::RunSql(
        config,
        "UPDATE system_config SET int_val = 1 WHERE name = 'RestoreToFactory';"
        "UPDATE system_config SET int_val = 4 WHERE name = 'units';"
        "INSERT INTO system_log (log_date, log_id, log_value1, log_value2) VALUES ('2026-01-01 10:00:00', 2, 0, 0);");
    // An UPDATE that matches no row succeeds silently, so the flag is read back before the test
    // relies on it.
    ASSERT_EQ(consoletest::QueryText(config, "SELECT int_val FROM system_config WHERE name = 'RestoreToFactory'"), "1");
    // A stale journal of the database it replaces would be rolled into the copy.
    root.WriteHostFile("nand flash/data/user_data.db-journal", std::string(2048, '\x5a'));
    Marker();
    RestoreFactoryDatabases();
    for (const char* name : kNames) {
        // The configuration carries the kept flag and so cannot be compared byte for byte with its
        // factory copy. Its rows are compared below instead.
        if (std::string(name) == "velmora_config.db") continue;
        EXPECT_TRUE(Bytes(Working(name)) == Bytes(Factory(name))) << name;
    }
    EXPECT_EQ(consoletest::QueryText(config, "SELECT int_val FROM system_config WHERE name = 'RestoreToFactory'"), "1");
    EXPECT_EQ(ConfigRowsBut(config, "RestoreToFactory"),
              ConfigRowsBut(Factory("velmora_config.db"), "RestoreToFactory"));
    // A count over an existing table gives a number, here 1 before the restore. The empty text
    // means that the query failed because the table is gone.
    EXPECT_EQ(consoletest::QueryText(config, "SELECT count(*) FROM changed"), "");
    EXPECT_FALSE(fs::exists(Working("user_data.db-journal")));
    EXPECT_FALSE(fs::exists(Working("velmora_config.db.restore")));
    EXPECT_FALSE(MarkerThere());
    // And the start goes on: the check keeps them as they are.
    const std::string restored = Bytes(config);
    CheckWorkingDatabases();
    for (const char* name : kNames) {
        if (std::string(name) == "velmora_config.db") continue;
        EXPECT_TRUE(Bytes(Working(name)) == Bytes(Factory(name))) << name;
    }
    EXPECT_TRUE(Bytes(config) == restored);
}

// The flag has to come from the old working database here. The file beside it is 3000 letters and
// no database, so it can be neither continued nor read for the flag, and it must be gone at the
// end.
TEST_F(StartupDatabases, ARestoreCutOffBeforeTheConfigurationIsPutInPlaceIsFinishedAtTheNextStart) {
    const std::string config = Working("velmora_config.db");
    consoletest::RunSql(config,
                        "UPDATE system_config SET int_val = 1 WHERE name = 'RestoreToFactory';"
                        "UPDATE system_config SET int_val = 0 WHERE name = 'units';");
    // What a kill between building the new file and putting it in place
    // leaves: the old database whole, a half-built file beside it, the marker.
    root.WriteHostFile("nand flash/data/velmora_config.db.restore", std::string(3000, 'h'));
    Marker();
    // Confirms the starting point: the half-built file has not touched the working database, which
    // is still whole.
    EXPECT_EQ(consoletest::QueryText(config, "PRAGMA integrity_check"), "ok");
    RestoreFactoryDatabases();
    EXPECT_EQ(consoletest::QueryText(config, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(consoletest::QueryText(config, "SELECT int_val FROM system_config WHERE name = 'RestoreToFactory'"), "1");
    EXPECT_EQ(
        consoletest::QueryText(config, "SELECT int_val FROM system_config WHERE name = 'units'"),
        consoletest::QueryText(Factory("velmora_config.db"), "SELECT int_val FROM system_config WHERE name = 'units'"));
    EXPECT_FALSE(fs::exists(Working("velmora_config.db.restore")));
    EXPECT_FALSE(MarkerThere());
}

TEST_F(StartupDatabases, WithoutTheMarkerTheWorkingDatabasesStay) {
    ChangeWorkingCopies();
    std::vector<std::string> before;
    for (const char* name : kNames) before.push_back(Bytes(Working(name)));
    // No marker was set, so this call has to leave all five files as they are, including the
    // changes just made.
    RestoreFactoryDatabases();
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(Bytes(Working(kNames[i])) == before[i]) << kNames[i];
}

// Covers two kinds of bad source, a file that is absent and one that is present but no database.
// Each is skipped by itself, so VelmoraPrograms.db is still restored, and the marker goes although
// two databases kept their old contents.
TEST_F(StartupDatabases, AFactoryCopyMissingOrDamagedLeavesItsDatabaseTheMarkerStillGoes) {
    ChangeWorkingCopies();
    const std::string configBefore = Bytes(Working("velmora_config.db"));
    const std::string usersBefore = Bytes(Working("user_data.db"));
    fs::remove(Factory("user_data.db"));
    root.WriteHostFile("nand flash/factory/velmora_config.db", "not a database at all, but long enough to be read");
    Marker();
    // The capture must exist before the restore runs, since the messages are checked afterwards.
    consoletest::DebugCapture debug;
    RestoreFactoryDatabases();
    EXPECT_TRUE(Bytes(Working("velmora_config.db")) == configBefore);
    EXPECT_TRUE(Bytes(Working("user_data.db")) == usersBefore);
    EXPECT_TRUE(Bytes(Working("VelmoraPrograms.db")) == Bytes(Factory("VelmoraPrograms.db")));
    EXPECT_FALSE(MarkerThere());
    EXPECT_TRUE(debug.Has(L"\\nand flash\\factory\\user_data.db is not used"));
    EXPECT_TRUE(debug.Has(L"\\nand flash\\factory\\velmora_config.db is not used"));
}

TEST_F(StartupDatabases, AMissingOrForeignWorkingDatabaseIsReplacedByAFreshCopy) {
    fs::remove(Working("CustomPrograms.db"));
    // The file has a plausible size but lacks the header every SQLite database begins with, so
    // being there is not enough to pass the check.
    root.WriteHostFile("nand flash/data/VelmoraPrograms.db", std::string(4096, 'x'));
    consoletest::DebugCapture debug;
    CheckWorkingDatabases();
    EXPECT_TRUE(Bytes(Working("CustomPrograms.db")) == Bytes(Factory("CustomPrograms.db")));
    EXPECT_EQ(consoletest::QueryText(Working("VelmoraPrograms.db"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(consoletest::QueryText(Working("VelmoraPrograms.db"), "SELECT count(*) > 0 FROM workout"), "1");
    // The damaged file is set aside under a longer name, not deleted. Calling rfind with position
    // 0 tests only the start of the name, and each match adds 1, so exactly one such file may
    // exist.
    int kept = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root.HostPath("nand flash/data")))
        kept += e.path().filename().string().rfind("VelmoraPrograms.db.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(debug.Has(L"CustomPrograms.db is missing"));
    EXPECT_TRUE(debug.Has(L"VelmoraPrograms.db is damaged"));
    // Each replaced database is logged once under its own code in the configuration database, and
    // the untouched user database adds nothing.
    EXPECT_EQ(ErrorCount(kErrorCustomProgramsDatabaseDamaged), 1);
    EXPECT_EQ(ErrorCount(kErrorProgramsDatabaseDamaged), 1);
    EXPECT_EQ(ErrorCount(kErrorUserDatabaseDamaged), 0);
}

TEST_F(StartupDatabases, TheEmptyUiDatabaseIsSound) {
    const std::string before = Bytes(Working("uiConfig.db"));
    consoletest::DebugCapture debug;
    CheckWorkingDatabases();
    EXPECT_TRUE(Bytes(Working("uiConfig.db")) == before);
    // The name must not appear in the debug output at all, neither as missing nor as damaged.
    EXPECT_FALSE(debug.Has(L"uiConfig.db"));
}

// A child writes in a transaction, large enough to spill into the file, and
// is killed before it commits: the journal it leaves is hot.
void KillWriterMidTransaction(const std::string& database) {
    pid_t child = fork();
    // A fatal assertion leaves only this helper, not the test that called it, so the callers check
    // for the journal themselves before they go on.
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Ten pages of cache are far too few for what follows: 3000 rows of 300 random bytes are
        // about 900,000 bytes. SQLite has to write changed pages into the database before any
        // commit, and must first have the old pages in the journal.
        sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN; UPDATE users SET name = 'Killed';", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE padding (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 3000) INSERT INTO padding SELECT randomblob(300) FROM n;",
                     nullptr, nullptr, nullptr);
        // SIGKILL cannot be caught, so nothing closes the connection, which would roll the
        // transaction back. Were the kill to fail, the exit below would end the child normally and
        // the WIFSIGNALED check would report it.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    // Waiting makes sure that the child is gone and its file locks with it. SQLite does not treat
    // a journal as hot while a writer still holds its lock.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(StartupDatabases, AWriteCutOffByACrashIsUndoneAtTheNextStart) {
    const std::string users = Working("user_data.db");
    const std::string namesBefore = consoletest::QueryText(users, "SELECT group_concat(name) FROM users");
    KillWriterMidTransaction(users);
    ASSERT_TRUE(fs::exists(users + "-journal"));
    // An empty journal would not be rolled back, so the test would prove nothing without this.
    ASSERT_GT(fs::file_size(users + "-journal"), 0u);
    consoletest::DebugCapture debug;
    CheckWorkingDatabases();
    EXPECT_EQ(consoletest::QueryText(users, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(consoletest::QueryText(users, "SELECT group_concat(name) FROM users"), namesBefore);
    // The new table was part of the same transaction, so its absence shows that the rollback
    // covered the schema as well as the names.
    EXPECT_EQ(consoletest::QueryText(users, "SELECT count(*) FROM sqlite_master WHERE name = 'padding'"), "0");
    // Depending on its journal mode SQLite deletes the journal or cuts it to zero length, and
    // either means that it is spent.
    EXPECT_TRUE(!fs::exists(users + "-journal") || fs::file_size(users + "-journal") == 0);
    EXPECT_FALSE(debug.Has(L"damaged"));
}

// What a kill inside a save can leave beside a database besides a hot
// journal: an empty journal, or one whose header was zeroed. SQLite has no
// use for either; the start leaves no journal, and a hot one is rolled back
// first.
TEST_F(StartupDatabases, NoJournalIsLeftAfterTheStart) {
    const std::string users = Working("user_data.db");
    const std::string namesBefore = consoletest::QueryText(users, "SELECT group_concat(name) FROM users");
    KillWriterMidTransaction(users);
    ASSERT_GT(fs::file_size(users + "-journal"), 0u);
    std::vector<std::string> before;
    // Indexes 0 and 2 get a journal of 28 zero bytes followed by 1000 filler bytes, and indexes 1
    // and 3 get an empty one. Index 4 is left out so that the hot journal of user_data.db is not
    // overwritten.
    for (size_t i = 0; i < 4; ++i) {
        const std::string name = kNames[i];
        before.push_back(Bytes(Working(name)));
        root.WriteHostFile("nand flash/data/" + name + "-journal",
                           i % 2 ? std::string() : std::string(28, '\0') + std::string(1000, '\x5a'));
    }
    CheckWorkingDatabases();
    // All five journals must be gone, but only the first four databases must keep their bytes. The
    // rollback rewrites user_data.db, so that one is judged by its contents below.
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(fs::exists(Working(kNames[i]) + "-journal")) << kNames[i];
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Bytes(Working(kNames[i])) == before[i]) << kNames[i];
    EXPECT_EQ(consoletest::QueryText(users, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(consoletest::QueryText(users, "SELECT group_concat(name) FROM users"), namesBefore);
}

}  // namespace
