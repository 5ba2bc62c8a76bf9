// The Gregorian calendar rule: every fourth year is a leap year, except the
// centuries that 400 does not divide. The layer's time conversions, the
// records' date checks and the pages' date fields all ask it.
#pragma once

extern "C" {
bool PlatformTime_IsLeapYear(int year);
// Days of `month` (1 to 12) in `year`; 0 for a month outside 1 to 12.
int PlatformTime_DaysInMonth(int month, int year);
}
