// Workout figure texts.
#include "WorkoutTexts.h"

#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"

#include "core/Text.h"

#include <cmath>
#include <cstdint>

namespace {

// The date pattern ("{month} {day}, {year}" in English) and the month names
// as a date writes them (lower case in French, for one).
constexpr int kDatePattern = 608, kJanuaryInDate = 609;
constexpr int kMilesString = 26, kKilometresString = 82;
constexpr int kPerMileString = 176, kPerKilometreString = 274;
constexpr int kMphString = 24, kKphString = 25;
constexpr int kCaloriesString = 31;
constexpr double kNoDistance = 0.001;

std::wstring TwoDigits(int64_t n) { return plat::Format(L"%02d", (int)n); }

}  // namespace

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
    return text + TwoDigits(seconds / 60 % 60) + L":" + TwoDigits(seconds % 60);
}

std::wstring PaceText(double distance, int seconds) {
    std::wstring text = L"00:00 ";
    if (distance >= kNoDistance) {
        const int64_t thousandths = std::llround(distance * 1000.0);
        const int64_t pace = thousandths > 0 ? (int64_t)seconds * 1000 / thousandths : 0;
        text = TwoDigits(pace / 60) + L":" + TwoDigits(pace % 60) + L" ";
    }
    return text + LoadUIString(UnitsAreMiles() ? kPerMileString : kPerKilometreString);
}

std::wstring Fixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    static const wchar_t* const kFormats[] = {L"%.0f", L"%.1f", L"%.2f"};
    return plat::Format(kFormats[decimals < 0 ? 0 : decimals > 2 ? 2 : decimals], value);
}

bool UnitsAreMiles() { return _systemSettings.UnitsInUse() == Units::Imperial; }

double Distance(const CWorkoutInterval& figures) { return UnitsAreMiles() ? figures._miles : figures._kilometers; }

std::wstring DistanceText(const CWorkoutInterval& figures) {
    // The figure the machine's total distance adds for a finished workout.
    return Fixed(ShownDistance(Distance(figures)), 2) + L" " +
           LoadUIString(UnitsAreMiles() ? kMilesString : kKilometresString);
}

std::wstring SpeedText(const CWorkoutInterval& figures) {
    const int seconds = figures._seconds;
    const std::wstring speed = seconds == 0 ? L"0.0 " : Fixed(Distance(figures) / (seconds / 3600.0), 1) + L" ";
    return speed + LoadUIString(UnitsAreMiles() ? kMphString : kKphString);
}

std::wstring CaloriesText(double calories) {
    return std::to_wstring((long long)std::trunc(std::isfinite(calories) ? calories : 0.0)) + L" " +
           LoadUIString(kCaloriesString);
}
