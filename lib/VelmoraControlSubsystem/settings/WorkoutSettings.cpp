#include "settings/WorkoutSettings.h"

#include "settings/SystemSettings.h"

WorkoutSettings::WorkoutSettings()
    : _time(0),
      _weight(0),
      _programLevel(1),
      _startLevel(0),
      _startIncline(0.0),
      _age(0),
      _startSpeed(0.0),
      _sex(0),
      _targetHR(85),
      _targetHRPercent(0),
      _targetWatts(0),
      _goal(0.0),
      _programNumber(0) {
    _weight = _systemSettings.GetWeight();
    _age = _systemSettings.GetAge();
    int minSpeed = _systemSettings.UnitsInUse() == Units::Imperial ? _systemSettings.GetModelMinMPH()
                                                                   : _systemSettings.GetModelMinKPH();
    // Single precision on purpose: the block has always held the float
    // product (30 gives 0.29999998211860657), and programs compare with it.
    float speed = (float)minSpeed * 0.01f;
    _startSpeed = (double)speed;
    _time = _systemSettings.GetTime();
}
