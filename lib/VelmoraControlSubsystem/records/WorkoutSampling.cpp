// Sampling the machine into the workout record, once a tick.
#include "records/Workout.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

void CWorkoutInterval::Update(IMachineInterface* machine, int milliseconds) {
    if (!machine) return;
    const int s = milliseconds / 1000;  // every caller ticks whole seconds

    _mph = machine->GetMPH();
    _kph = _mph * kKmPerMile;
    _miles += s * _mph * (1.0 / 3600);
    _kilometers = _miles * kKmPerMile;

    _watts = machine->GetWatts();
    _averageWatts.AddValue(_watts);

    const int reading = machine->GetHeartRate();
    _heartRate = reading & 0xFF;
    _heartRateFlag = (reading & 0xFF00) != 0;
    if (_heartRate > 0) _averageHeartRate.AddValue(_heartRate);

    _level = WholeNumber(machine->GetLevel());
    _averageLevel.AddValue((double)_level);

    // Only a belt or the climbing trainer's ramp has an incline; on the
    // brake machines GetIncline carries the level.
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) {
        _incline = machine->GetIncline();
        _averageIncline.AddValue(_incline);
    } else if (_systemSettings.IsVERTAN()) {
        _incline = machine->GetVertanIncline();
        _averageIncline.AddValue(_incline);
    }

    // Below 0.05 the paces keep their last values rather than jump to hours
    // a mile. The rounded speeds are at least 1 here.
    if (_mph > 0.05 && _kph > 0.05 && s > 0) {
        _pacePerMile = (36000 / WholeNumber(_mph * 10 + 0.5)) / s;
        _pacePerKilometer = (36000 / WholeNumber(_kph * 10 + 0.5)) / s;
    }

    const double calories = machine->GetCalories();
    _calories += calories;
    _caloriesPerHour = s > 0 ? calories * 3600 / s : 0.0;

    _mets = machine->GetMets();
    _averageMets.AddValue(_mets);
    _rpm = machine->GetRPM();
    _averageRPM.AddValue(_rpm);
}

void CWorkout::Update(IMachineInterface* machine, int /*milliseconds*/) {
    if (!machine) return;
    // Each tick is one workout second, however fast the ticks come.
    machine->UpdateReadings(_mass, 1000);
    _totals.Update(machine, 1000);
    if (_currentInterval) _currentInterval->Update(machine, 1000);
}
