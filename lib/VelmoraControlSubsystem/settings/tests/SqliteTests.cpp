// The SQLite access layer.
#include "SettingsFixture.h"
#include "settings/Sqlite.h"

#include <clocale>
#include <cmath>
#include <limits>

using namespace settingstest;

namespace {

class SqliteTest : public SettingsTest {
protected:
    std::string Db() { return root.HostPath("x.db"); }
};

TEST_F(SqliteTest, OpenNeverCreatesAMissingFile) {
    CSqliteDatabase db;
    EXPECT_FALSE(db.Open(Db()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.LastErrorText().empty());
    EXPECT_FALSE(root.HostFileExists("x.db"));
    EXPECT_FALSE(db.OpenDevicePath(L"\\nand flash\\data\\none.db"));
}

TEST_F(SqliteTest, OpensDevicePathsWhateverTheirCase) {
    RunSql(root.HostPath("Nand Flash/Data/x.db"), "CREATE TABLE t (v INTEGER);");
    CSqliteDatabase db;
    EXPECT_TRUE(db.OpenDevicePath(L"\\nand flash\\data\\X.DB"));
}

TEST_F(SqliteTest, TextGoesInAndOutAsCharactersInBothSqlForms) {
    RunSql(Db(), "CREATE TABLE t (v TEXT);");
    const std::wstring text = L"a'b\"c \u00fc\u6f22\U0001F3C3";
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(Db()));
    {
        CSqliteStatement insert;
        ASSERT_TRUE(insert.Prepare16(db, L"INSERT INTO t (v) VALUES (?);"));
        ASSERT_TRUE(insert.BindText(1, text));
        EXPECT_EQ(insert.Step(), SQLITE_DONE);
    }
    CSqliteStatement select;
    ASSERT_TRUE(select.Prepare(db, "SELECT v, length(v), NULL FROM t;"));
    ASSERT_TRUE(select.StepRow());
    EXPECT_EQ(select.ColumnText(0), text);
    EXPECT_EQ(select.ColumnInt(1), (int)text.size());  // 7 characters, the runner outside the BMP as one
    EXPECT_TRUE(select.ColumnIsNull(2));
    EXPECT_EQ(select.ColumnText(2), L"");
    EXPECT_EQ(select.Step(), SQLITE_DONE);
}

TEST_F(SqliteTest, BlobsAndNumbers) {
    RunSql(Db(), "CREATE TABLE t (b BLOB, i INTEGER, d REAL);");
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(Db()));
    CSqliteStatement insert;
    ASSERT_TRUE(insert.Prepare(db, "INSERT INTO t VALUES (?, ?, ?);"));
    const BYTE bytes[3] = {0, 255, 7};
    insert.BindBlob(1, bytes, 3);
    insert.BindInt64(2, -5000000000LL);
    insert.BindDouble(3, 0.1);
    EXPECT_EQ(insert.Step(), SQLITE_DONE);
    EXPECT_EQ(db.LastInsertRowId(), 1);
    insert.Finalize();

    CSqliteStatement select;
    ASSERT_TRUE(select.Prepare(db, "SELECT b, i, d FROM t"));
    ASSERT_TRUE(select.StepRow());
    ASSERT_EQ(select.ColumnBytes(0), 3);
    EXPECT_EQ(static_cast<const BYTE*>(select.ColumnBlob(0))[1], 255);
    EXPECT_EQ(select.ColumnInt64(1), -5000000000LL);
    EXPECT_EQ(select.ColumnDouble(2), 0.1);
}

TEST_F(SqliteTest, PrepareFailsCleanlyOnBadSql) {
    RunSql(Db(), "CREATE TABLE t (v);");
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(Db()));
    CSqliteStatement st;
    EXPECT_FALSE(st.Prepare16(db, L"SELECT * FROM missing;"));
    EXPECT_FALSE(st.IsPrepared());
    EXPECT_NE(db.LastErrorText().find(L"missing"), std::wstring::npos);
    EXPECT_EQ(st.Step(), SQLITE_MISUSE);
    EXPECT_FALSE(st.BindInt(1, 1));
}

TEST_F(SqliteTest, WaitsForABusyDatabaseOnlyForTheTimeOut) {
    RunSql(Db(), "CREATE TABLE t (v);");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Db().c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    int saved = CSqliteDatabase::BusyTimeout();
    CSqliteDatabase::SetBusyTimeout(10);
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(Db()));
    EXPECT_FALSE(db.Exec("INSERT INTO t VALUES (1);"));
    EXPECT_EQ(db.LastErrorCode(), SQLITE_BUSY);
    CSqliteDatabase::SetBusyTimeout(saved);
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST(SqlNumber, WritesNumbersAsTheCLocaleDoes) {
    // A locale with a decimal comma, when the machine has one, must not leak in.
    const char* previous = setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},         {-1.0, "-1"},          {12.3456789, "12.3457"}, {12345678.0, "1.23457e+07"},
        {0.0001, "0.0001"},   {0.00001, "1e-05"},    {3.0, "3"},              {std::nan(""), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlNumber(c.value), c.text) << c.value;
    EXPECT_EQ(SqlNumber(-42), "-42");
    EXPECT_EQ(SqlNumber((int64_t)1234567890123LL), "1234567890123");
    EXPECT_EQ(SqlNumberW(0.5), L"0.5");
    setlocale(LC_ALL, saved.c_str());
}

}  // namespace
