// The figures a person reads of a workout: on the workout page while it runs,
// on its result and in the history. Each figure has one routine here, which
// starts from the value the store keeps (six significant digits, as
// SqlNumber writes it; kilometres from the stored miles) and rounds it once
// to the places it shows, so that a running record, a finished one and one
// read back from the store give the same text. Derived figures (pace,
// speed) come from the stored distance and the seconds, never from another
// rounded figure. Texts in the "C" form: a point before the decimals in
// every language, as every number of the console.
#pragma once

#include <string>

// The decimal text of `value` with exactly `decimals` places, rounded half up
// (away from zero) from the shortest decimal that reads back as `value`:
// 0.345 gives "0.35", 2.5 with no places "3". Not finite gives 0.
std::wstring DecimalText(double value, int decimals);

// The distance a figure shows: the stored miles, or kilometres made from them.
double FigureDistance(double miles, bool metric);
// Two decimals of FigureDistance: "0.35".
std::wstring DistanceFigure(double miles, bool metric);
// The number DistanceFigure shows, in its unit.
double ShownDistance(double miles, bool metric);
// Whole calories of the stored value, cut: a calorie counts once it is burnt.
std::wstring CaloriesFigure(double calories);
// Whole seconds per mile or kilometre of FigureDistance, rounded; 0 for a
// distance below 0.001 (no pace yet).
int PaceSeconds(double miles, int seconds, bool metric);
// Minutes (not wrapped into hours) and seconds at two digits: "01:15",
// "122:32"; below 0 "00:00".
std::wstring MinutesSecondsFigure(int seconds);
// FigureDistance over the hours, with `decimals` places; no seconds give 0.
std::wstring SpeedFigure(double miles, int seconds, bool metric, int decimals);
