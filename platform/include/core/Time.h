// Time: the tick count, sleeping, UTC and local time, FILETIME conversions.
//
// Everything reads one clock. On a device it is the host's monotonic clock and
// its UTC clock; in tests it is a manual clock (core/TestClock.h) that only
// moves when the test advances it. Local time is UTC plus an offset that
// SetLocalTime persists in the device root: the host's clock is never set.
#pragma once

#include "core/Types.h"

extern "C" {
// Milliseconds since the device started; 32-bit, so it wraps after 49.7 days.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

void GetSystemTime(LPSYSTEMTIME utc);
void GetLocalTime(LPSYSTEMTIME local);
BOOL SetLocalTime(const SYSTEMTIME* local);
BOOL SetSystemTime(const SYSTEMTIME* utc);

// Fails (FALSE, ERROR_INVALID_PARAMETER) on a field out of range: month 1-12,
// day within the month, hour < 24, minute < 60, second < 60, ms < 1000, year
// 1601-30827. The day of week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
// Fails for times at or beyond 0x8000000000000000; fills in the day of week.
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
}
