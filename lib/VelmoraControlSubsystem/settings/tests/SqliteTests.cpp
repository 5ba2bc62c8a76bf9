// The SQLite access layer.
#include "settings/Sqlite.h"
#include "testsupport/SettingsFixture.h"

#include <clocale>
#include <cmath>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace settingstest;

namespace {

// The base SetUp() makes no database, so x.db is missing until a test creates it with RunSql().
class SqliteTest : public SettingsTest {
protected:
    std::string Db() { return root.HostPath("x.db"); }
};

// A missing database must stay missing: an empty file created by Open() would later pass for a
// database without tables.
TEST_F(SqliteTest, OpenNeverCreatesAMissingFile) {
    CSqliteDatabase db;
    EXPECT_FALSE(db.Open(Db()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.LastErrorText().empty());
    EXPECT_FALSE(root.HostFileExists("x.db"));
    EXPECT_FALSE(db.OpenDevicePath(L"\\nand flash\\data\\none.db"));
}

// The folders are made with capitals and opened without them, and the file name the other way
// round, so the lookup has to ignore case even on a host whose file system does not.
TEST_F(SqliteTest, OpensDevicePathsWhateverTheirCase) {
    RunSql(root.HostPath("Nand Flash/Data/x.db"), "CREATE TABLE t (v INTEGER);");
    CSqliteDatabase db;
    EXPECT_TRUE(db.OpenDevicePath(L"\\nand flash\\data\\X.DB"));
}

TEST_F(SqliteTest, TextGoesInAndOutAsCharactersInBothSqlForms) {
    RunSql(Db(), "CREATE TABLE t (v TEXT);");
    // Nine code points that take one to four bytes each in UTF-8. The size matches SQLite's
    // length() where wchar_t has 32 bits. The single quote would end a literal if the text were
    // pasted into the SQL instead of bound.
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
    // A NULL reads as empty text, so ColumnIsNull() is needed to tell it from a stored empty
    // string.
    EXPECT_EQ(select.ColumnText(2), L"");
    EXPECT_EQ(select.Step(), SQLITE_DONE);
}

TEST_F(SqliteTest, BlobsAndNumbers) {
    RunSql(Db(), "CREATE TABLE t (b BLOB, i INTEGER, d REAL);");
    CSqliteDatabase db;
    ASSERT_TRUE(db.Open(Db()));
    CSqliteStatement insert;
    ASSERT_TRUE(insert.Prepare(db, "INSERT INTO t VALUES (?, ?, ?);"));
    // Starts with a zero byte, so the length has to come from the count and not from a terminator.
    const BYTE bytes[3] = {0, 255, 7};
    insert.BindBlob(1, bytes, 3);
    // Parameters count from 1, the result columns below from 0.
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

// After a failed Prepare16() the statement stays unprepared, and later calls on it return errors;
// the reason is kept by the connection.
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
    // The time-out belongs to the class and not to one connection, so it is saved here and put
    // back for the tests that follow.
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
    // Copied because the next setlocale() call may overwrite the text behind the pointer.
    std::string saved = previous ? previous : "C";
    setlocale(LC_ALL, "de_DE.UTF-8");
    // Six significant digits without trailing zeros, switching to an exponent for 12345678 and
    // 0.00001 but not for 0.0001. NaN and infinity become 0.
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

// The value bound in place of a number's text is bit for bit the double
// that the text reads back as: random values of every magnitude, values a
// hair either side of a rounding half, powers of ten and the extremes.
TEST(SqlNumber, ValueIsWhatItsTextReadsBackAs) {
    auto viaText = [](double v) {
        const std::string text = SqlNumber(v);
        double parsed = 0;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        return parsed;
    };
    // Compares the bytes, because == would take 0.0 and -0.0 for equal.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<double> values = {0.0,     -0.0,    1e-320, 5e-324,  1e-300, 1e-17, 1e-5,       0.1,
                                  0.5,     1.0,     99999.95, 99999.5, 999999.5, 1e6,  123456.5,  1234565.0,
                                  0.1234565, 2.5e-5, 1e22,   1e23,    1e300,  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min()};
    for (int p = -30; p <= 30; ++p) {
        values.push_back(std::pow(10.0, p));
        values.push_back(std::nextafter(std::pow(10.0, p), 0.0));  // where log10 rounds up
        // Six digits round this up to the power itself: 0.9999997 becomes 1, so the carry runs
        // through all the digits.
        values.push_back(std::pow(10.0, p) * (1 - 3e-7));
    }
    std::mt19937_64 random(20161214);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-25, 25);
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 ? v : -v);
        // Six digits and a half: the rounding point itself, and its neighbours.
        const double half = (std::floor(v / std::pow(10.0, std::floor(std::log10(v)) - 5)) + 0.5) *
                            std::pow(10.0, std::floor(std::log10(v)) - 5);
        // The step used for half is one unit of the sixth digit. For 1234567 it is 10: 123456.7 is
        // floored to 123456, and 123456.5 times 10 gives 1234565, midway between two six-digit
        // results.
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e308));
    }
    int wrong = 0;
    // Mismatches are counted in full but printed for the first five, which keeps a broad error
    // readable.
    for (double v : values)
        if (!same(SqlNumberValue(v), viaText(v)) && ++wrong <= 5)
            ADD_FAILURE() << "value " << v << ": " << SqlNumberValue(v) << " but its text reads " << viaText(v);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(SqlNumberValue(std::nan("")), 0.0);
    EXPECT_EQ(SqlNumberValue(-std::numeric_limits<double>::infinity()), 0.0);
}

}  // namespace
