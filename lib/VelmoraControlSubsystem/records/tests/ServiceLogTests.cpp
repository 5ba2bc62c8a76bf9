// The service log and the error-code log of the configuration database.
#include "RecordsFixture.h"
#include "records/ServiceLog.h"
#include "records/TimeHelpers.h"

namespace {

using namespace recordstest;

// Checks the two logs by writing through them and reading back. Service events add a row each and
// load newest first, while error codes fold into one row per code with a count and the first and
// last time seen. The clock is set with SetNow before logging wherever times or order matter.
// Loading replaces what the caller's list held, also when the database is gone.
class ServiceLogTest : public RecordsTest {};

TEST_F(ServiceLogTest, EventsWithSixSignificantDigitsNewestFirst) {
    std::vector<ServiceEvent> events(3);
    ServiceLog::LoadEvents(&events);
    EXPECT_TRUE(events.empty());
    SetNow(2016, 3, 10, 9, 0, 0);
    ServiceLog::LogServiceEvent(3, 1.5, 12345678);
    SetNow(2016, 3, 10, 9, 5, 0);
    ServiceLog::LogServiceEvent(4, -0.000123456789, 2);
    // 12345678 keeps six significant digits and is stored as 12345700.
    EXPECT_EQ(QueryText(ConfigDb(), "SELECT log_value1||'|'||log_value2 FROM system_log WHERE log_id=3"),
              "1.5|12345700.0");
    ServiceLog::LoadEvents(&events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]._id, 4);
    EXPECT_EQ(events[0]._value1, -0.000123457);
    EXPECT_EQ(SysTimeToSQLTime(events[0]._date), "2016-03-10 09:05:00");
    EXPECT_EQ(events[1]._id, 3);
    EXPECT_EQ(events[1]._value2, 12345700);
    ServiceLog::LoadEvents(nullptr);
}

TEST_F(ServiceLogTest, OneRowPerErrorCode) {
    for (WORD minute : {0, 1, 2}) {
        SetNow(2016, 3, 10, 9, minute, 0);
        ErrorLog::LogError(40);
    }
    SetNow(2016, 3, 10, 9, 3, 0);
    ErrorLog::LogError(12);
    std::vector<ErrorEvent> errors;
    ErrorLog::LoadErrors(&errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]._code, 12);
    EXPECT_EQ(errors[0]._count, 1);
    EXPECT_EQ(errors[1]._code, 40);
    EXPECT_EQ(errors[1]._count, 3);
    EXPECT_EQ(SysTimeToSQLTime(errors[1]._first), "2016-03-10 09:00:00");
    EXPECT_EQ(SysTimeToSQLTime(errors[1]._last), "2016-03-10 09:02:00");
}

TEST_F(ServiceLogTest, WithoutTheDatabaseTheListsAreEmpty) {
    ErrorLog::LogError(7);
    // From here nothing can be opened. Logging must simply return, and the one element put into
    // the list below shows that LoadErrors empties it even when it fails.
    ASSERT_EQ(std::remove(ConfigDb().c_str()), 0);
    settingstest::DebugCapture debug;
    ErrorLog::LogError(8);
    ServiceLog::LogServiceEvent(1, 2, 3);
    std::vector<ErrorEvent> errors(1);
    ErrorLog::LoadErrors(&errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(debug.Has(L"cannot open"));
}

}  // namespace
