// Gregorian calendar arithmetic shared by the workout calendar, the entry
// pad's date check and the user page: one rule for leap years everywhere
// (every fourth year, except centuries not divisible by 400).
#pragma once

bool IsLeapYear(int year);
// Days of `month` (1 to 12) in `year`; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);
