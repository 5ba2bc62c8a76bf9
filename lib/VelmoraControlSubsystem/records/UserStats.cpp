/*
 * Turns samples of speed, power, heart rate, incline and calories into a user's running totals,
 * paces and averages. Both Update overloads only gather one tick's readings, from the machine or
 * from another record, and hand them to Apply, which alone advances the totals and averages. Reset
 * also clears mass, age and maximum heart rate, so set them again before the next Update: the mass
 * goes to the machine, the maximum into the live percentage.
 */
#include "records/UserStats.h"

#include "records/Numbers.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

#include <algorithm>

UserStats::UserStats() { Reset(); }

void UserStats::Reset() {
    _mph = _kph = _miles = _kilometers = _distance = 0.0;
    _heartRate = 0;
    _level = 0;
    _incline = 0.0;
    _pacePerMile = _pacePerKilometer = 0;
    _watts = 0.0;
    _tickCalories = _calories = _caloriesPerHour = 0.0;
    _mets = 0.0;
    _maxHeartRate = 0;
    _heartRatePercent = 0;
    _age = 0;
    _pounds = _kilograms = 0.0;
    _averageHeartRate.Reset();
    _averageIncline.Reset();
    _averageLevel.Reset();
    _averagePacePerMile.Reset();
    _averagePacePerKilometer.Reset();
    _averageWatts.Reset();
    _averageMets.Reset();
}

void UserStats::SetWeight(double pounds) {
    _pounds = pounds;
    _kilograms = pounds * kKgPerPoundSixPlaces;
}

void UserStats::SetMass(double kilograms) {
    _kilograms = kilograms;
    _pounds = kilograms * kPoundsPerKgSixPlaces;
}

// Reads _age, so set that first: age 45 gives 208 - 31.5 = 176.5, kept as 176.
void UserStats::ComputeMaxHR() { _maxHeartRate = WholeNumber(208.0f - 0.7f * (float)_age); }

void UserStats::Update(IMachineInterface* machine, int milliseconds) {
    if (!machine) return;
    machine->UpdateReadings(_kilograms, milliseconds);
    Readings r{};
    r.mph = machine->GetMPH();
    r.watts = machine->GetWatts();
    r.heartRate = machine->GetHeartRate() & 0xFF;
    r.level = WholeNumber(machine->GetLevel());
    r.incline = _systemSettings.IsVERTAN() ? machine->GetVertanIncline() : machine->GetIncline();
    r.tickCalories = machine->GetCalories();
    r.mets = machine->GetMets();
    r.fromRecord = false;
    Apply(r, milliseconds);
}

void UserStats::Update(const UserStats& other, int milliseconds) {
    Readings r{};
    r.mph = other._mph;
    r.watts = other._watts;
    r.heartRate = other._heartRate;
    r.level = other._level;
    r.incline = other._incline;
    r.tickCalories = other._tickCalories;
    r.mets = other._mets;
    r.fromRecord = true;
    r.heartRatePercent = other._heartRatePercent;
    r.pacePerMile = other._pacePerMile;
    r.pacePerKilometer = other._pacePerKilometer;
    Apply(r, milliseconds);
}

void UserStats::Apply(const Readings& r, int milliseconds) {
    // 1999 ms count as one second and anything below 1000 as none: the distance then stands still,
    // but the tick's calories are still added.
    const int s = milliseconds / 1000;

    _mph = r.mph;
    _kph = _mph * kKmPerMile;
    _miles += s * _mph * (1.0 / 3600);
    _kilometers = _miles * kKmPerMile;
    // Picked from the running totals at every tick, so a change of units converts the whole
    // distance.
    _distance = _systemSettings.UnitsInUse() == Units::Imperial ? _miles : _kilometers;

    _watts = r.watts;
    _averageWatts.AddValue(_watts);

    _heartRate = r.heartRate;
    if (_heartRate != 0) _averageHeartRate.AddValue(_heartRate);
    // A live rate of 135 with a maximum of 180 gives 75; a maximum not yet computed gives 0
    // instead of a division by zero.
    if (r.fromRecord)
        _heartRatePercent = r.heartRatePercent;
    else
        _heartRatePercent = _maxHeartRate != 0 ? std::clamp(_heartRate * 100 / _maxHeartRate, 0, 100) : 0;

    _level = r.level;
    _averageLevel.AddValue((double)_level);
    _incline = r.incline;
    _averageIncline.AddValue(_incline);

    // At a standstill the division would be by zero, so the last paces stay and their averages get
    // no sample.
    if (_mph != 0.0 && _kph != 0.0) {
        if (r.fromRecord) {
            _pacePerMile = r.pacePerMile;
            _pacePerKilometer = r.pacePerKilometer;
        } else if (s > 0) {
            _pacePerMile = WholeNumber((3600 / _mph) / s);
            _pacePerKilometer = WholeNumber((3600 / _kph) / s);
        }
        _averagePacePerMile.AddValue(_pacePerMile);
        _averagePacePerKilometer.AddValue(_pacePerKilometer);
    }

    _tickCalories = r.tickCalories;
    _calories += _tickCalories;
    // 0.2 calories in a one-second tick read as 720 an hour.
    _caloriesPerHour = s > 0 ? _tickCalories * 3600 / s : 0.0;

    _mets = r.mets;
    _averageMets.AddValue(_mets);
}
