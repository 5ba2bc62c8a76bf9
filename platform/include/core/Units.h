// The units the console shows, steers and stores its figures in, and the
// factors between them.
#pragma once

// The "units" setting: 0 metric (km/h, kilometres, kilograms), 1 imperial
// (mph, miles, pounds).
enum class Units : int { Metric = 0, Imperial = 1 };

// The one reading of a stored setting: imperial only when it holds 1.
constexpr Units UnitsFromStored(int stored) { return stored == 1 ? Units::Imperial : Units::Metric; }
constexpr int StoredUnits(Units units) { return (int)units; }

// Kilometres in a mile: speeds and distances change units by it.
constexpr double kKmPerMile = 1.609344;
// Kilograms in a pound: weights change units by it.
constexpr double kKgPerPound = 0.45359237;

// The same factors to six decimals, as the records, the programs and the
// set-up pages have always converted with them: the figures they store and
// show stay what they were.
constexpr double kMilesPerKmSixPlaces = 0.621371;
constexpr double kKgPerPoundSixPlaces = 0.453593;
constexpr double kPoundsPerKgSixPlaces = 2.204621;
static_assert(kMilesPerKmSixPlaces * kKmPerMile - 1 < 1e-6 && 1 - kMilesPerKmSixPlaces * kKmPerMile < 1e-6);
static_assert(kKgPerPoundSixPlaces - kKgPerPound < 1e-6 && kKgPerPound - kKgPerPoundSixPlaces < 1e-6);
static_assert(kPoundsPerKgSixPlaces * kKgPerPound - 1 < 1e-6 && 1 - kPoundsPerKgSixPlaces * kKgPerPound < 1e-6);
