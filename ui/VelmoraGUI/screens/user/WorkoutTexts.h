// The texts the summary panel and the statistics chart write for a workout's
// figures, in the units of the units setting (1 miles, 0 kilometres). The
// numbers are the figures of records/WorkoutFigures.h, which the workout
// page shows too.
#pragma once

#include "core/Types.h"

#include <string>

class CWorkoutInterval;

// The date in the language's own order: "December 24, 2018", "24. Dezember 2018",
// "2018年12月24日".
std::wstring WorkoutDateText(const SYSTEMTIME& date);
// "59:59", "1:00:00", "1:02:05": hours only from one hour on.
std::wstring DurationText(int seconds);
// Whole seconds per mile or kilometre as "mm:ss " ("00:00 " for a distance
// below 0.001), then the unit's pace string (176 or 274).
std::wstring PaceText(const CWorkoutInterval& figures);
// `value` with `decimals` decimals, rounded half up, in the "C" form.
std::wstring Fixed(double value, int decimals);
bool UnitsAreMiles();
// "2.50 " + string kMilesString or kKilometresString.
std::wstring DistanceText(const CWorkoutInterval& figures);
// Average speed in the unit: "0.0 " for no seconds, else one decimal and a
// blank; then string kMphString or kKphString.
std::wstring SpeedText(const CWorkoutInterval& figures);
// Calories truncated + " " + string kCaloriesString.
std::wstring CaloriesText(double calories);
