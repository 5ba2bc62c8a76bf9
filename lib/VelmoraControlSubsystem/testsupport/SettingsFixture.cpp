/*
 * Reaches the configuration database straight through the SQLite API, past the settings classes,
 * so tests can prepare rows and check results independently of the code under test. RunSql()
 * writes and creates the file if needed; QueryText() opens it read-only, and QueryInt() and Row()
 * are built on it. Each call opens and closes its own connection, so no lock is held between
 * calls.
 */
#include "testsupport/SettingsFixture.h"

#include <filesystem>

namespace settingstest {

void RunSql(const std::string& hostPath, const std::string& sql) {
    // SQLite creates a missing file but not its folders.
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // Copied before sqlite3_free() releases the message; the assertion comes last because it
    // returns at once on failure.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text << " in " << sql;
}

std::string QueryText(const std::string& hostPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            result = text ? (const char*)text : "NULL";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

long long QueryInt(const std::string& hostPath, const std::string& sql) {
    std::string text = QueryText(hostPath, sql);
    return (text.empty() || text == "NULL") ? 0 : std::stoll(text);
}

void SettingsTest::SetUp() {}

std::string SettingsTest::Row(const std::string& key) {
    return QueryText(
        ConfigPath(),
        "SELECT ifnull(int_val,'NULL')||'|'||ifnull(big_int_val,'NULL')||'|'||ifnull(double_val,'NULL')||'|'||"
        "ifnull(str_val,'NULL')||'|'||CASE WHEN bin_val IS NULL THEN 'NULL' ELSE hex(bin_val) END FROM system_config "
        "WHERE name='" +
            key + "'");
}

}  // namespace settingstest
