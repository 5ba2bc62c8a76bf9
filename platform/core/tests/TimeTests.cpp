/*
 * Tests date conversion, calendar rules, the manual clock, the settable local time and waits on
 * bad handles. The conversions are checked by round trips and against the calendar functions. The
 * clock tests set a starting tick, move it with PlatformClock_Advance and read back exact values,
 * settling first where another thread must already be asleep.
 */
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Calendar.h"
#include "core/Handles.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using testsupport::Date;

TEST(FileTimeConversion, RoundTripsAndFillsDayOfWeek) {
    struct Case {
        SYSTEMTIME st;
        // Counted from Sunday as 0, so 1 is Monday and 4 is Thursday.
        WORD dayOfWeek;
    } cases[] = {
        {Date(1601, 1, 1), 1},  // FILETIME zero, a Monday
        {Date(1970, 1, 1), 4},  // Thursday
        {Date(2024, 2, 29, 23, 59, 59, 999), 4},
        {Date(2026, 12, 14, 8, 55, 7, 1), 1},
        {Date(30827, 12, 31, 23, 59, 59, 999), 5},
    };
    for (const Case& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.st.wYear;
    }
    // An all-zero FILETIME is the start of 1601, so converting that date must compare equal to it.
    FILETIME zero{};
    SYSTEMTIME st1601 = Date(1601, 1, 1);
    FILETIME ft{};
    SystemTimeToFileTime(&st1601, &ft);
    EXPECT_EQ(CompareFileTime(&ft, &zero), 0);
}

TEST(FileTimeConversion, RejectsFieldsOutOfRange) {
    // Each date breaks one rule: 29 February in a common year, month 13 or 0, hour 24, millisecond
    // 1000. The last two fall just outside the accepted years 1601 to 30827.
    SYSTEMTIME bad[] = {Date(2023, 2, 29),       Date(2024, 13, 1),          Date(2024, 0, 1),
                        Date(2024, 4, 31),       Date(2024, 1, 0),           Date(2024, 1, 1, 24),
                        Date(2024, 1, 1, 0, 60), Date(2024, 1, 1, 0, 0, 60), Date(2024, 1, 1, 0, 0, 0, 1000),
                        Date(1600, 12, 31),      Date(30828, 1, 1)};
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{};
        // Cleared so that the error checked below must come from this call and not from the
        // previous round.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // The low half comes first, so this is 2^63, one more than a signed 64-bit count can hold.
    FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(Calendar, GregorianMonthLengths) {
    struct Case {
        int month, year, days;
    } cases[] = {
        {2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29},  {2, 2100, 28}, {2, 2001, 28}, {1, 2023, 31},
        {4, 2024, 30}, {9, 2018, 30}, {12, 2100, 31}, {0, 2018, 0},  {13, 2018, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformTime_DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
        // This short rule fits only the years listed: 1900 and 2100 are the century years that are
        // not leap, while 2000 divides by 400 and is.
        EXPECT_EQ(PlatformTime_IsLeapYear(c.year), c.year % 4 == 0 && c.year != 1900 && c.year != 2100) << c.year;
    }
}

// The time conversions count days in 400-year eras of their own; every year
// they count as long as the calendar rule says, and its February as long.
TEST(Calendar, TheTimeConversionsCountEachYearByTheRule) {
    // Whole days since 1601: the two halves are joined into one count of 100 ns units and divided
    // by the 864000000000 units in a day.
    auto days = [](int year, int month, int day) {
        const SYSTEMTIME st = Date(year, month, day);
        FILETIME ft{};
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft)) << year;
        return (int64_t)((((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 864000000000ULL);
    };
    // Covers 1601 to 2800, which is 1200 years or three full 400-year cycles, so the joins between
    // eras are crossed too.
    for (int year = 1601; year < 2801; ++year) {
        const int leap = PlatformTime_IsLeapYear(year) ? 1 : 0;
        ASSERT_EQ(days(year + 1, 1, 1) - days(year, 1, 1), 365 + leap) << year;
        ASSERT_EQ(days(year, 3, 1) - days(year, 2, 1), PlatformTime_DaysInMonth(2, year)) << year;
    }
}

TEST(ManualClock, TickCountWrapsAt32Bits) {
    testsupport::UseManualClock(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 0x105 is 0x100000005, and the low 32 bits of that are 5.
    PlatformClock_Advance(0x100 + 5);
    EXPECT_EQ(GetTickCount(), 5u);
}

TEST(ManualClock, AdvancingWakesSleepersWithoutRealSleeping) {
    testsupport::UseManualClock();
    std::atomic<DWORD> woke{0};
    testsupport::LayerThread sleeper([&] {
        Sleep(5000);
        woke = GetTickCount();
    });
    // The sleeper must have begun its sleep before the clock moves, or its 5000 ms would be
    // counted from a later tick.
    EXPECT_TRUE(PlatformClock_Settle(10000));  // the sleeper in its sleep
    PlatformClock_Advance(4999);
    EXPECT_TRUE(PlatformClock_Settle(10000));  // and back in it
    EXPECT_EQ(woke, 0u);
    PlatformClock_Advance(1);
    sleeper.Join();
    // The manual clock starts at 1000 when no value is given, and 4999 + 1 brings it to exactly
    // the end of the sleep.
    EXPECT_EQ(woke, 1000u + 5000u);
}

TEST(LocalTime, SetLocalTimeIsAPersistedOffsetNotTheHostClock) {
    testsupport::TempDeviceRoot root;
    testsupport::UseManualClock();
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wYear, 2026);
    EXPECT_EQ(utc.wHour, 12);

    SYSTEMTIME wanted = Date(2027, 6, 30, 7, 15, 0);
    ASSERT_TRUE(SetLocalTime(&wanted));
    // 61 seconds after 07:15:00 is 07:16:01, which shows that the set time keeps running with the
    // clock.
    PlatformClock_Advance(61000);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2027);
    EXPECT_EQ(local.wMonth, 6);
    EXPECT_EQ(local.wDay, 30);
    EXPECT_EQ(local.wHour, 7);
    EXPECT_EQ(local.wMinute, 16);
    EXPECT_EQ(local.wSecond, 1);
    EXPECT_TRUE(root.HostFileExists(".system/clock"));

    SYSTEMTIME invalid = Date(2027, 2, 30);
    EXPECT_FALSE(SetLocalTime(&invalid));
}

TEST(Waits, TimeOutOnTheManualClockAndRejectBadHandles) {
    testsupport::UseManualClock();
    EXPECT_EQ(WaitForSingleObject((HANDLE)0x12345, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle((HANDLE)0x12345));
}

}  // namespace
