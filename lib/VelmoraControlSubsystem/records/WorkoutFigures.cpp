// The figures of a workout as every page shows them.
#include "records/WorkoutFigures.h"

#include "device/Corvix.h"
#include "records/Numbers.h"
#include "settings/Sqlite.h"

#include <charconv>
#include <cmath>

namespace {

// Below this a distance gives no pace: the first metres would show hours a
// mile.
constexpr double kNoDistance = 0.001;
constexpr int kMostDecimals = 6;

// Adds one to the last digit of a decimal digit string, carrying left; a
// carry out of the first digit puts a "1" in front.
void AddOneToLastDigit(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::wstring DecimalText(double value, int decimals) {
    decimals = decimals < 0 ? 0 : decimals > kMostDecimals ? kMostDecimals : decimals;
    value = FiniteOrZero(value);
    // The shortest fixed text that reads back as the value: a stored 0.345 is
    // "0.345", not the 0.34499999... that the double holds.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string text = written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0");
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool up = fraction.size() > (size_t)decimals && fraction[(size_t)decimals] >= '5';
    fraction.resize((size_t)decimals, '0');
    std::string digits = whole + fraction;
    if (up) AddOneToLastDigit(digits);
    whole = digits.substr(0, digits.size() - (size_t)decimals);
    fraction = digits.substr(whole.size());
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string result = (value < 0 && !zero ? "-" : "") + whole + (decimals > 0 ? "." + fraction : "");
    return std::wstring(result.begin(), result.end());
}

double FigureDistance(double miles, bool metric) {
    const double stored = SqlNumberValue(miles);
    return metric ? stored * kKmPerMile : stored;
}

std::wstring DistanceFigure(double miles, bool metric) { return DecimalText(FigureDistance(miles, metric), 2); }

double ShownDistance(double miles, bool metric) {
    const std::wstring text = DistanceFigure(miles, metric);
    const std::string narrow(text.begin(), text.end());
    double shown = 0.0;
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), shown);
    return shown;
}

std::wstring CaloriesFigure(double calories) { return DecimalText(std::trunc(SqlNumberValue(calories)), 0); }

int PaceSeconds(double miles, int seconds, bool metric) {
    const double distance = FigureDistance(miles, metric);
    if (!(distance >= kNoDistance)) return 0;
    // A long workout over a few metres gives a pace beyond any int, which
    // WholeNumber holds at its end.
    return WholeNumber(std::floor(seconds / distance + 0.5));
}

std::wstring MinutesSecondsFigure(int seconds) {
    if (seconds < 0) seconds = 0;
    const int minutes = seconds / 60, rest = seconds % 60;
    std::wstring text = std::to_wstring(minutes);
    if (text.size() < 2) text.insert(text.begin(), L'0');
    return text + (rest < 10 ? L":0" : L":") + std::to_wstring(rest);
}

std::wstring SpeedFigure(double miles, int seconds, bool metric, int decimals) {
    const double speed = seconds > 0 ? FigureDistance(miles, metric) / (seconds / 3600.0) : 0.0;
    return DecimalText(speed, decimals);
}
