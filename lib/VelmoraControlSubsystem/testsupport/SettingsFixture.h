// Test support of the control library, shared by its test programs: a
// temporary device root holding a configuration database, and direct SQL
// access to set up a database or check what reached it.
#pragma once

#include "TestSupport.h"
#include "core/Debug.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace settingstest {

constexpr const char* kConfigRelative = "nand flash/data/velmora_config.db";

// The factory declaration of system_config, without rows.
constexpr const char* kConfigSchema =
    "CREATE TABLE system_config (name TEXT NOT NULL UNIQUE, int_val INTEGER, big_int_val INTEGER, "
    "double_val REAL, str_val TEXT, bin_val BLOB);";

// Runs SQL on a host file (created when missing); fails the test on error.
void RunSql(const std::string& hostPath, const std::string& sql);
// The first column of the first row of a query, as text ("" when none,
// "NULL" for a NULL).
std::string QueryText(const std::string& hostPath, const std::string& sql);
long long QueryInt(const std::string& hostPath, const std::string& sql);

// Keeps what is printed to the debug output while it lives.
class DebugCapture {
public:
    DebugCapture() { PlatformDebug_BeginCapture(); }
    ~DebugCapture() {
        if (!_ended) PlatformDebug_EndCapture();
    }
    std::wstring Text() {
        if (!_ended) _text = PlatformDebug_EndCapture();
        _ended = true;
        return _text;
    }
    bool Has(const std::wstring& part) { return Text().find(part) != std::wstring::npos; }

private:
    bool _ended = false;
    std::wstring _text;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A configuration database with an empty system_config table.
    void MakeEmptyConfig() { RunSql(ConfigPath(), kConfigSchema); }
    std::string ConfigPath() const { return root.HostPath(kConfigRelative); }
    // A fresh settings object that loaded the database as it is now.
    CSystemSettings Loaded() {
        CSystemSettings s;
        s.Init();
        return s;
    }
    // The stored row of a key: "int|bigint|double|str|bin" with NULL shown.
    std::string Row(const std::string& key);
    long long RowCount() { return QueryInt(ConfigPath(), "SELECT count(*) FROM system_config"); }

    testsupport::TempDeviceRoot root;
};

}  // namespace settingstest
