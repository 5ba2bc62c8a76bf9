// Averages, time arithmetic and the stored text forms of dates and times.
#include "RecordsFixture.h"
#include "records/AverageHelper.h"
#include "records/TimeHelpers.h"

#include "core/Codec.h"

namespace {

using namespace recordstest;

// SysTimeToSQLTime leaves the milliseconds out, so they are appended here, unpadded: 250 gives
// ".250" and 0 gives ".0". The day of the week is not part of the text and has to be compared
// separately.
std::string Text(const SYSTEMTIME& t) { return SysTimeToSQLTime(t) + "." + std::to_string(t.wMilliseconds); }

TEST(AverageHelper, MeanOfTheLastNSamples) {
    AverageHelper a(4);
    EXPECT_EQ(a.AddValue(1), 1.0);
    // Until the ring is full the sum is divided by the samples held, not by the capacity: (1 + 2)
    // / 2.
    EXPECT_EQ(a.AddValue(2), 1.5);
    EXPECT_EQ(a.AddValue(3), 2.0);
    a.AddValue(4);
    EXPECT_EQ(a.AddValue(5), 3.5);  // 2, 3, 4, 5
    AverageHelper copy(a);
    EXPECT_EQ(copy.AddValue(9), 5.25);  // the copy has a ring of its own
    EXPECT_EQ(a.Average(), 3.5);
    a.Reset();
    EXPECT_EQ(a.Average(), 0.0);
    EXPECT_EQ(a.AddValue(8), 8.0);

    AverageHelper one(1);
    // With one place each sample displaces the last, so the mean must be the sample itself,
    // whatever its sign.
    for (double x : {3.0, -7.0, 2.5}) EXPECT_EQ(one.AddValue(x), x);
}

TEST(AverageHelper, ResizeKeepsTheMostRecentSamples) {
    AverageHelper a(4);
    for (double x : {1, 2, 3, 4, 5}) a.AddValue(x);
    // Copied before the shrink, which discards 2 and 3. The 1 had already been pushed out by the
    // fifth sample, so growing cannot bring it back.
    AverageHelper grown(a);
    a.Resize(2);
    EXPECT_EQ(a.Average(), 4.5);
    EXPECT_EQ(a.AddValue(10), 7.5);  // 5 and 10
    grown.Resize(6);
    EXPECT_EQ(grown.Average(), 3.5);
    // 22 / 5 has no exact binary form, hence the tolerant comparison; the divisor is the five
    // samples held, not the six places.
    EXPECT_DOUBLE_EQ(grown.AddValue(8), 4.4);  // 2, 3, 4, 5, 8
}

TEST(RunningAverageHelper, CumulativeMean) {
    RunningAverageHelper r;
    EXPECT_EQ(r.AddValue(2), 2.0);
    EXPECT_EQ(r.AddValue(4), 3.0);
    EXPECT_EQ(r.AddValue(9), 5.0);
    EXPECT_EQ(r.Count(), 3);
    r.Reset();
    // Reset has to clear both sum and count: with the old 15 over 3 samples left in, this would
    // give 2.6875.
    EXPECT_EQ(r.AddValue(-4.25), -4.25);
    EXPECT_EQ(r.Count(), 1);
}

TEST(SqlTimeText, WrittenAndReadBack) {
    SYSTEMTIME t = Date(2015, 3, 20, 8, 5, 9);
    t.wMilliseconds = 250;
    EXPECT_EQ(SysTimeToSQLTimeW(t), L"2015-03-20 08:05:09");
    EXPECT_EQ(SysTimeToSQLTime(t), "2015-03-20 08:05:09");
    // Fields out of their range keep all their digits; the year has no padding.
    const SYSTEMTIME odd{5, 123, 0, 7, 0, 100, 65535, 0};
    // The third initialiser is the day of the week, which is not written, so the day is the 7.
    EXPECT_EQ(SysTimeToSQLTime(odd), "5-123-07 00:100:65535");
    EXPECT_EQ(SysTimeToSQLDateW(t), L"2015/03/20");
    EXPECT_EQ(Text(SQLTimeToSysTime(L"2015-03-20 08:05:09")), "2015-03-20 08:05:09.0");

    // `dateOnly` picks the parser. Parsing stops at the first field it cannot read, so
    // "2015-xx-20" loses its day as well as its month; 70000 is stored as 70000 - 65536 = 4464.
    struct Case {
        const wchar_t* text;
        bool dateOnly;
        const char* expected;
    } cases[] = {
        {L"1980/02/29", true, "1980-02-29 00:00:00.0"},
        {L"2015-3-7", true, "2015-03-07 00:00:00.0"},
        {L"2015-03-20 08:05:09", true, "2015-03-20 00:00:00.0"},  // the date part of a date-time
        {L"2015/03/20 23:59:58", false, "2015-03-20 23:59:58.0"},  // any separator
        {L" 2015-03- 20   7: 8:9", false, "2015-03-20 07:08:09.0"},
        // What a malformed text does not supply is 0.
        {L"", false, "0-00-00 00:00:00.0"},
        {L"2015-xx-20", false, "2015-00-00 00:00:00.0"},
        {L"2015-03", true, "2015-03-00 00:00:00.0"},
        {L"70000-01-02", true, "4464-01-02 00:00:00.0"},  // a 16-bit year field
    };
    for (const Case& c : cases) {
        SYSTEMTIME parsed = c.dateOnly ? SQLDateToSysTime(c.text) : SQLTimeToSysTime(c.text);
        EXPECT_EQ(Text(parsed), c.expected) << plat::ToUtf8(c.text);
        // The parsers do not work out the weekday: it stays 0 even for 2015-03-20, a Friday.
        EXPECT_EQ(parsed.wDayOfWeek, 0);
    }
}

TEST(SqlTimeText, DateTextsSortAsTheirDates) {
    // The zero padding is what makes text order match date order: "09" sorts before "10", where a
    // bare "9" would sort after it.
    EXPECT_LT(SysTimeToSQLDateW(Date(2015, 9, 30)), SysTimeToSQLDateW(Date(2015, 10, 1)));
    EXPECT_LT(SysTimeToSQLTimeW(Date(2015, 10, 1, 9, 59, 59)), SysTimeToSQLTimeW(Date(2015, 10, 1, 10, 0, 0)));
}

TEST(TimeHelpers, ValidDateAndValidTime) {
    // ValidTime is the stricter check: it also turns down real dates outside a span of years,
    // accepting 2013-01-01 and 2200-06-01 but not 2012-06-01 or 2201-01-01.
    struct Case {
        SYSTEMTIME t;
        bool date, time;
    } cases[] = {
        {Date(1900, 2, 29), false, false},
        {Date(2000, 2, 29), true, false},
        {Date(2016, 2, 29), true, true},
        {Date(2015, 2, 29), false, false},
        {Date(2015, 4, 31), false, false},
        {Date(2015, 12, 31, 23, 59, 59), true, true},
        {Date(2015, 13, 1), false, false},
        {Date(2015, 1, 0), false, false},
        {Date(2015, 1, 1, 24), false, false},
        {Date(2015, 1, 1, 0, 60), false, false},
        {Date(2015, 1, 1, 0, 0, 60), false, false},
        {Date(2012, 6, 1), true, false},
        {Date(2013, 1, 1), true, true},
        {Date(2200, 6, 1), true, true},
        {Date(2201, 1, 1), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidDate(&c.t), c.date) << Text(c.t);
        EXPECT_EQ(ValidTime(&c.t), c.time) << Text(c.t);
    }
    SYSTEMTIME late = Date(2015, 1, 1);
    late.wMilliseconds = 1000;
    EXPECT_FALSE(ValidDate(&late));
    EXPECT_FALSE(ValidDate(nullptr));
}

TEST(TimeHelpers, DifferencesAndOffsets) {
    SetNow(2016, 3, 10, 10, 0, 0);
    const SYSTEMTIME a = Date(2016, 3, 10, 9, 59, 55);
    // Differences count units of 100 nanoseconds, 10,000,000 to the second.
    EXPECT_EQ(DeltaLocalTime(a), 5 * 10000000ull);
    EXPECT_EQ(DeltaSystemTime(a), 5 * 10000000ull);
    EXPECT_EQ(Date(2016, 3, 1) - Date(2016, 2, 28), 2 * 86400 * 10000000ull);  // a leap day between
    EXPECT_EQ(Date(2016, 1, 1) - Date(2016, 1, 1, 0, 0, 1), (uint64_t)-10000000ll);  // wraps round

    SYSTEMTIME t = Date(2015, 12, 31, 23, 59, 30);
    OffsetSystemTime(&t, 60000);
    EXPECT_EQ(Text(t), "2016-01-01 00:00:30.0");
    t = Date(2016, 3, 1, 0, 0, 30);
    // Thirty seconds back reach midnight and the other sixty run into 29 February.
    OffsetSystemTime(&t, -90000);
    EXPECT_EQ(Text(t), "2016-02-29 23:59:00.0");
    SYSTEMTIME bad = Date(2016, 2, 30);
    OffsetSystemTime(&bad, 1000);
    EXPECT_EQ(Text(bad), "2016-02-30 00:00:00.0");  // not a date: left alone
}

TEST(TimeHelpers, AgeInWholeYears) {
    SetNow(2016, 3, 10);
    const struct {
        SYSTEMTIME born;
        int age;
    } cases[] = {
        {Date(1986, 3, 10), 30},  // a birthday today counts
        {Date(1986, 3, 11), 29},
        {Date(1986, 4, 1), 29},
        {Date(1986, 2, 28), 30},
        {Date(2016, 3, 10), 0},
    };
    // The month decides before the day: 1 April has the smaller day but is still to come, 28
    // February the larger but is past.
    for (const auto& c : cases) EXPECT_EQ(ComputeAge(&c.born), c.age) << Text(c.born);
}

}  // namespace
