// The cache of system_config and its write-through.
#include "settings/Sqlite.h"
#include "testsupport/SettingsFixture.h"

#include <sys/stat.h>

using namespace settingstest;

namespace {

// Runs the settings store against real SQLite files, from a missing or damaged one to a table with
// odd rows. A test prepares the file, calls Loaded() to fill a cache from it, then reads and
// writes by key. Results are checked in the cache through the same object, in the table through
// Row and RowCount, and through a second Loaded(), which plays the next start because it sees only
// what reached the file. Where a message matters, the DebugCapture is created before the step that
// should print it.
class ConfigStoreTest : public SettingsTest {};

TEST_F(ConfigStoreTest, MissingDatabaseGivesDefaultsAndCreatesNoFile) {
    DebugCapture debug;
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetConfig(L"units", 7), 7);
    EXPECT_EQ(s.GetConfig(L"TimeZone", std::wstring(L"dflt")), L"dflt");
    // A write keeps the value in memory and still creates no database.
    EXPECT_EQ(s.UpdateConfig(L"units", 0), 0);
    // The default 7 differs from the written 0, so a 0 here can only come from the cache.
    EXPECT_EQ(s.GetConfig(L"units", 7), 0);
    EXPECT_FALSE(root.HostFileExists(kConfigRelative));
    EXPECT_TRUE(debug.Has(L"cannot open \\nand flash\\data\\velmora_config.db")) << debug.Text();
    EXPECT_TRUE(debug.Has(L"\"units\" was not stored")) << debug.Text();
}

TEST_F(ConfigStoreTest, EmptyTableGivesDefaultsAndReadingWritesNothing) {
    MakeEmptyConfig();
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetConfig(L"age", 30), 30);
    // The cast picks the LONGLONG overload; a plain 5 would call the int one.
    EXPECT_EQ(s.GetConfig(L"accumuatedtime", (LONGLONG)5), 5);
    EXPECT_EQ(s.GetConfig(L"accumuateddistance", 2.5), 2.5);
    EXPECT_EQ(s.GetAge(), 30);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ConfigStoreTest, WriteReplacesTheWholeRowAndKeepsOtherCachedFields) {
    MakeEmptyConfig();
    CSystemSettings s = Loaded();
    s.UpdateConfig(L"k", 42);
    // Row joins the value columns with bars in the order int, big int, double, text, bytes.
    EXPECT_EQ(Row("k"), "42|NULL|NULL|NULL|NULL");
    s.UpdateConfig(L"k", std::wstring(L"text"));
    EXPECT_EQ(Row("k"), "NULL|NULL|NULL|text|NULL");  // one value column per row
    // The cache sets only the written field; the int stays until the next start.
    EXPECT_EQ(s.GetConfig(L"k", 0), 42);
    EXPECT_EQ(s.GetConfig(L"k", std::wstring(L"d")), L"text");
    EXPECT_EQ(RowCount(), 1);

    // A new load sees only the last write, which left int_val NULL, so the 42 is gone. The row
    // exists, so the default 9 is not used either.
    CSystemSettings next = Loaded();
    EXPECT_EQ(next.GetConfig(L"k", 9), 0);  // a NULL numeric column reads 0
}

// Whether the key exists decides on the default, not whether the column asked for was filled. The
// units row has only an int, so the text getter gives an empty text instead of "default", from the
// cache and after a reload.
TEST_F(ConfigStoreTest, KeyWrittenAsIntReadsAsEmptyText) {
    MakeEmptyConfig();
    CSystemSettings s = Loaded();
    s.UpdateConfig(L"units", 0);
    EXPECT_EQ(s.GetConfig(L"units", std::wstring(L"default")), L"");
    EXPECT_EQ(Loaded().GetConfig(L"units", std::wstring(L"default")), L"");
}

TEST_F(ConfigStoreTest, KeysAreCaseSensitiveAndExact) {
    MakeEmptyConfig();
    CSystemSettings s = Loaded();
    s.UpdateConfig(L"units", 0);
    EXPECT_EQ(s.GetConfig(L"Units", 5), 5);
    EXPECT_EQ(s.GetConfig(L"unit", 5), 5);
    EXPECT_EQ(s.GetConfig(L"units ", 5), 5);
}

TEST_F(ConfigStoreTest, TextsRoundTripThroughTheDatabase) {
    MakeEmptyConfig();
    // The quotes and the SQL comment mark would break a statement that had the text pasted in
    // instead of bound. The last character lies beyond 16 bits and needs two UTF-16 units; the
    // length check below counts it once, which relies on a 32-bit wchar_t.
    const std::wstring text = L"O'Brien \"quoted\"; DROP TABLE system_config; -- \u00e9\u4e2d\U0001F600";
    {
        CSystemSettings s = Loaded();
        s.UpdateConfig(L"name'; --", text);
        // Needs 47 bits, so a value cut to an int on the way would show.
        s.UpdateConfig(L"big", (LONGLONG)0x7FFFFFFFFFFFLL);
        s.UpdateConfig(L"dbl", 1234.5678);
    }
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetConfig(L"name'; --", std::wstring()), text);
    EXPECT_EQ(s.GetConfig(L"big", (LONGLONG)0), 0x7FFFFFFFFFFFLL);
    EXPECT_EQ(s.GetConfig(L"dbl", 0.0), 1234.5678);
    // Stored as real characters, not as 32-bit units taken for UTF-16.
    EXPECT_EQ(QueryText(ConfigPath(), "SELECT length(str_val) FROM system_config WHERE name='name''; --'"),
              std::to_string(text.size()));
}

TEST_F(ConfigStoreTest, TwoRowsOfOneNameFindTheFirst) {
    // An old table without the unique declaration can hold a name twice.
    RunSql(ConfigPath(),
           "CREATE TABLE system_config (name TEXT, int_val INTEGER, big_int_val INTEGER, double_val REAL, "
           "str_val TEXT, bin_val BLOB);"
           "INSERT INTO system_config (name, int_val) VALUES ('units', 0);"
           "INSERT INTO system_config (name, int_val) VALUES ('units', 1);");
    // The first row's 0 means metric and the second's 1 would mean imperial, so the result tells
    // which record was found.
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    s.UpdateConfig(L"units", 5);
    EXPECT_EQ(s.GetConfig(L"units", 0), 5);
}

// RAISE(ABORT) undoes the whole statement, so the old row survives although a write normally
// replaces it. The trigger fires on inserts, so the test depends on the store writing with a form
// of INSERT.
TEST_F(ConfigStoreTest, FailedWriteHoldsInMemoryThenRevertsAtNextStart) {
    MakeEmptyConfig();
    RunSql(ConfigPath(), "INSERT INTO system_config (name, int_val) VALUES ('units', 1);");
    CSystemSettings s = Loaded();
    // A trigger makes every write fail while the file stays readable.
    RunSql(ConfigPath(),
           "CREATE TRIGGER refuse BEFORE INSERT ON system_config BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    DebugCapture debug;
    s.SetUnits(Units::Metric);
    EXPECT_TRUE(debug.Has(L"refused")) << debug.Text();
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    EXPECT_EQ(Loaded().UnitsInUse(), Units::Imperial);
    EXPECT_EQ(Row("units"), "1|NULL|NULL|NULL|NULL");
}

TEST_F(ConfigStoreTest, ByteStrings) {
    MakeEmptyConfig();
    CSystemSettings s = Loaded();
    BYTE stored[4] = {1, 2, 3, 4};
    int size = 4;
    s.UpdateConfig(L"blob", stored, size);
    EXPECT_EQ(Row("blob"), "NULL|NULL|NULL|NULL|01020304");

    BYTE small[3] = {9, 9, 9};
    int smallSize = 3;
    // Four stored bytes against room for three: the copy is all or nothing, never cut short.
    s.GetConfig(L"blob", small, smallSize);  // does not fit: nothing copied
    EXPECT_EQ(small[0], 9);
    EXPECT_EQ(smallSize, 3);

    BYTE big[8] = {};
    int bigSize = 8;
    // Only the first four of the eight bytes are filled. As the size stays 8, the caller is not
    // told how many bytes were stored.
    Loaded().GetConfig(L"blob", big, bigSize);
    EXPECT_EQ(big[3], 4);
    EXPECT_EQ(bigSize, 8);  // the caller's size is never changed

    // An unknown key leaves the buffer, twice, and writes nothing.
    BYTE untouched[2] = {7, 7};
    int two = 2;
    s.GetConfig(L"nothing", untouched, two);
    // The first call added an empty record to the cache, so this one takes the path of a known key
    // and must leave the buffer alone too.
    s.GetConfig(L"nothing", untouched, two);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(RowCount(), 1);
}

// Unlike the int write without a database, which keeps its value in memory, a byte write that
// cannot open the database leaves the cache unchanged, so out stays 0.
TEST_F(ConfigStoreTest, ByteStringWriteWithoutDatabaseLeavesTheCache) {
    CSystemSettings s = Loaded();
    BYTE bytes[2] = {5, 6};
    int size = 2;
    s.UpdateConfig(L"blob", bytes, size);
    BYTE out[2] = {0, 0};
    s.GetConfig(L"blob", out, size);
    EXPECT_EQ(out[0], 0);
}

// Damaged or unusable databases at start: every setting reads its default and
// the file is left exactly as it was.
struct BadDatabase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
};

class BadDatabaseTest : public ConfigStoreTest, public ::testing::WithParamInterface<BadDatabase> {};

TEST_P(BadDatabaseTest, ReadsDefaultsAndKeepsTheFile) {
    root.WriteHostFile(kConfigRelative, GetParam().bytes);
    DebugCapture debug;
    CSystemSettings s = Loaded();
    EXPECT_TRUE(debug.Has(L"every setting reads its default")) << debug.Text();
    EXPECT_EQ(s.UnitsInUse(), Units::Imperial);
    EXPECT_EQ(s.GetTimeZone(), L"America/Chicago");
    s.SetUnits(Units::Metric);  // the write fails too, but the running system keeps it
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    // Compared after both the load and the failed write, so neither may touch a byte.
    EXPECT_EQ(root.ReadHostFile(kConfigRelative), GetParam().bytes);
}

// SQLite takes an empty file for a valid database without tables, so that case fails on the
// missing table. The explicit length 16 keeps the zero byte that ends the header text.
INSTANTIATE_TEST_SUITE_P(Files, BadDatabaseTest,
                         ::testing::Values(BadDatabase{"empty", ""},
                                           BadDatabase{"garbage", std::string(4096, 'x')},
                                           BadDatabase{"truncated_header", std::string("SQLite format 3\0", 16)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigStoreTest, LockedDatabaseAtStartGivesDefaults) {
    MakeEmptyConfig();
    RunSql(ConfigPath(), "INSERT INTO system_config (name, int_val) VALUES ('units', 0);");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ConfigPath().c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // An exclusive transaction, outside WAL mode, shuts out readers as well as writers, so the
    // load itself fails.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The timeout is shared by the whole process, so it is put back at the end; the short one
    // keeps the blocked load and write from waiting long.
    int saved = CSqliteDatabase::BusyTimeout();
    CSqliteDatabase::SetBusyTimeout(20);
    DebugCapture debug;
    CSystemSettings s = Loaded();
    EXPECT_TRUE(debug.Has(L"locked")) << debug.Text();
    // The row holds 0, metric, so imperial proves that the default was used.
    EXPECT_EQ(s.UnitsInUse(), Units::Imperial);
    s.UpdateConfig(L"units", 3);  // cannot be stored while the other connection holds the lock
    EXPECT_EQ(s.GetConfig(L"units", 0), 3);
    CSqliteDatabase::SetBusyTimeout(saved);
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Read after the lock is released: the row still has 0, and the 3 lived only in the cache.
    EXPECT_EQ(Row("units"), "0|NULL|NULL|NULL|NULL");
}

TEST_F(ConfigStoreTest, ValueOfTheWrongTypeGivesTheDefault) {
    MakeEmptyConfig();
    // SQLite column types are only preferences: a text that is no number stays text in an INTEGER
    // column, and a blob stays a blob in a TEXT one.
    RunSql(ConfigPath(),
           "INSERT INTO system_config (name, int_val) VALUES ('units', 'metric');"
           "INSERT INTO system_config (name, str_val) VALUES ('TimeZone', x'00ff');"
           "INSERT INTO system_config (name, double_val) VALUES ('accumuateddistance', 'far');"
           "INSERT INTO system_config (name, int_val) VALUES ('age', 41);");
    DebugCapture debug;
    CSystemSettings s = Loaded();
    EXPECT_TRUE(debug.Has(L"\"units\" holds a value of the wrong type in int_val")) << debug.Text();
    EXPECT_TRUE(debug.Has(L"\"TimeZone\" holds a value of the wrong type in str_val")) << debug.Text();
    EXPECT_FALSE(debug.Has(L"\"age\"")) << debug.Text();
    EXPECT_EQ(s.UnitsInUse(), Units::Imperial);
    EXPECT_EQ(s.GetTimeZone(), L"America/Chicago");
    EXPECT_EQ(s.GetAccumulatedDistance(), 0.0);
    // A good row loads normally beside the bad ones.
    EXPECT_EQ(s.GetAge(), 41);
    // Writing the key mends it.
    s.SetUnits(Units::Metric);
    // The write must also clear the field's mark in _badFields, or the getter would go on giving
    // the default.
    EXPECT_EQ(s.UnitsInUse(), Units::Metric);
    EXPECT_EQ(Loaded().UnitsInUse(), Units::Metric);
}

TEST_F(ConfigStoreTest, RowWithoutNameIsSkipped) {
    RunSql(ConfigPath(),
           "CREATE TABLE system_config (name TEXT, int_val INTEGER, big_int_val INTEGER, double_val REAL, "
           "str_val TEXT, bin_val BLOB);"
           "INSERT INTO system_config (name, int_val) VALUES (NULL, 5);"
           "INSERT INTO system_config (name, int_val) VALUES ('age', 44);");
    DebugCapture debug;
    // The nameless row comes first, so this also shows that loading goes on after it.
    EXPECT_EQ(Loaded().GetAge(), 44);
    EXPECT_TRUE(debug.Has(L"without a text name")) << debug.Text();
}

TEST_F(ConfigStoreTest, CopiesAreIndependent) {
    MakeEmptyConfig();
    CSystemSettings a = Loaded();
    a.UpdateConfig(L"age", 50);
    a.SetDriveType(3);
    // The copy takes the cache and the memory-only drive type. Mutexes and atomics cannot be
    // copied, so the class needs its own copy operations, and a new field must be added to them.
    CSystemSettings b(a);
    EXPECT_EQ(b.GetAge(), 50);
    EXPECT_EQ(b.GetDriveType(), 3);
    // Changes b's cache and the table both objects write to, but not a's cache, which still gives
    // 50.
    b.UpdateConfig(L"age", 51);
    EXPECT_EQ(a.GetAge(), 50);
    a = b;
    EXPECT_EQ(a.GetAge(), 51);
}

}  // namespace
