// Date and time helpers over SYSTEMTIME, and the text forms of dates and
// times that every table of the databases stores.
//
// Stored forms (numbers decimal, fields after the year zero-filled to two
// digits):
//   date text       YYYY/MM/DD            users.birthdate, workout.workout_start_date
//   date-time text  YYYY-MM-DD HH:MM:SS   workout.workout_start_time,
//                                         workout_interval.interval_start,
//                                         users.LastModified, system_log.log_date,
//                                         error_log's two times
// Because the year has four digits and the other fields two, comparing two
// texts of one form compares the times; the history queries rely on it.
//
// The readers take any one character as a separator, so a date written with
// "-" reads as well as one written with "/"; a field that a malformed text
// does not supply is 0 (the day of the week is always 0). No helper reports
// an error. All of them are safe to call from any thread.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <string>

// a - b in 100-nanosecond units; a time b later than a wraps round. A time
// that is not a real date counts as 0.
uint64_t operator-(const SYSTEMTIME& a, const SYSTEMTIME& b);
// The current local (UTC) time minus t, as operator-.
uint64_t DeltaLocalTime(const SYSTEMTIME& t);
uint64_t DeltaSystemTime(const SYSTEMTIME& t);
// Moves *t by `milliseconds` (negative: back). A t that is not a real date is
// left as it is.
void OffsetSystemTime(SYSTEMTIME* t, int32_t milliseconds);
// A real calendar date and time of day; the year is not tested.
bool ValidDate(const SYSTEMTIME* t);
// ValidDate, and the year lies in 2013 to 2200.
bool ValidTime(const SYSTEMTIME* t);
// Whole years from the birth date to today's local date; a birthday today
// counts as reached.
int ComputeAge(const SYSTEMTIME* birthDate);

std::wstring SysTimeToSQLDateW(const SYSTEMTIME& t);
std::string SysTimeToSQLTime(const SYSTEMTIME& t);
std::wstring SysTimeToSQLTimeW(const SYSTEMTIME& t);
SYSTEMTIME SQLTimeToSysTime(std::wstring text);
SYSTEMTIME SQLDateToSysTime(std::wstring text);
