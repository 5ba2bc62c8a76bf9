// The Gregorian calendar rule: every fourth year is a leap year, except the
// centuries that 400 does not divide. The layer's checks of a date, the
// records' date checks and the pages' date fields ask it; the layer's time
// conversions count days in 400-year eras of 146097 days (core/src/Time.cpp),
// the same rule as arithmetic, and its tests hold the two together.
#pragma once

extern "C" {
bool PlatformTime_IsLeapYear(int year);
// Days of `month` (1 to 12) in `year`; 0 for a month outside 1 to 12.
int PlatformTime_DaysInMonth(int month, int year);
}
