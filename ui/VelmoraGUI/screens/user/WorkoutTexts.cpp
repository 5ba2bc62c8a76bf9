// Workout figure texts.
#include "WorkoutTexts.h"

#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "records/Workout.h"
#include "records/WorkoutFigures.h"
#include "settings/SystemSettings.h"

#include "core/Text.h"

#include <cstdint>

namespace {

// The date pattern ("{month} {day}, {year}" in English) and the month names
// as a date writes them (lower case in French, for one).
constexpr int kDatePattern = 608, kJanuaryInDate = 609;
constexpr int kMilesString = 26, kKilometresString = 82;
constexpr int kPerMileString = 176, kPerKilometreString = 274;
constexpr int kMphString = 24, kKphString = 25;
constexpr int kCaloriesString = 31;

// The narrowing to int loses nothing, since DurationText passes remainders from 0 to 59.
std::wstring TwoDigits(int64_t n) { return plat::Format(L"%02d", (int)n); }

}  // namespace

// A month outside 1 to 12, as in an empty date, counts as January, which keeps the string id
// within the twelve names. December gives 609 + 11 = 620.
std::wstring WorkoutDateText(const SYSTEMTIME& date) {
    const int month = date.wMonth >= 1 && date.wMonth <= 12 ? date.wMonth : 1;
    std::wstring text = LoadUIString(kDatePattern);
    ReplaceAll(&text, L"{day}", std::to_wstring(date.wDay));
    ReplaceAll(&text, L"{year}", std::to_wstring(date.wYear));
    ReplaceAll(&text, L"{month}", LoadUIString(kJanuaryInDate + month - 1));
    return text;
}

std::wstring DurationText(int seconds) {
    if (seconds < 0) seconds = 0;
    const int hours = seconds / 3600;
    std::wstring text = hours > 0 ? std::to_wstring(hours) + L":" : std::wstring();
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05". A negative duration
    // was set to 0 above and reads "00:00".
    return text + TwoDigits(seconds / 60 % 60) + L":" + TwoDigits(seconds % 60);
}

// The distance is passed in miles for either unit; the last argument asks for the pace per
// kilometre.
std::wstring PaceText(const CWorkoutInterval& figures) {
    const bool miles = UnitsAreMiles();
    return MinutesSecondsFigure(PaceSeconds(figures._miles, figures._seconds, !miles)) + L" " +
           LoadUIString(miles ? kPerMileString : kPerKilometreString);
}

std::wstring Fixed(double value, int decimals) { return DecimalText(value, decimals); }

// Read anew for each text, so a changed setting takes effect the next time a text is built, not in
// those already on screen.
bool UnitsAreMiles() { return _systemSettings.UnitsInUse() == Units::Imperial; }

std::wstring DistanceText(const CWorkoutInterval& figures) {
    const bool miles = UnitsAreMiles();
    return DistanceFigure(figures._miles, !miles) + L" " + LoadUIString(miles ? kMilesString : kKilometresString);
}

std::wstring SpeedText(const CWorkoutInterval& figures) {
    const bool miles = UnitsAreMiles();
    return SpeedFigure(figures._miles, figures._seconds, !miles, 1) + L" " +
           LoadUIString(miles ? kMphString : kKphString);
}

std::wstring CaloriesText(double calories) { return CaloriesFigure(calories) + L" " + LoadUIString(kCaloriesString); }
