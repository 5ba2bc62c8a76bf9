// The workout record: construction, copies, the lock, intervals and
// finalising. Sampling is in WorkoutSampling.cpp, storage in
// WorkoutStorage.cpp.
#include "records/Workout.h"

#include "CriticalSection.h"
#include "core/Time.h"
#include "device/Corvix.h"
#include "settings/Sqlite.h"

// The one lock of every workout record.
CriticalSection CWorkout::_cs;

namespace {

// A reset interval is 6 seconds old at the earliest when the next one may
// start: a program that changes segment twice within 5 seconds keeps one.
constexpr int kShortestInterval = 5;

}  // namespace

// ---- CWorkoutInterval ----

// The start stays zero until Reset: the current record is built while the
// library loads, before the device root (and its local time) is known.
CWorkoutInterval::CWorkoutInterval() : _start{} { ClearNumbers(); }

void CWorkoutInterval::Reset() {
    ClearNumbers();
    GetLocalTime(&_start);
}

void CWorkoutInterval::ClearNumbers() {
    _rowId = -1;
    _workoutId = -1;
    _miles = 0.0;
    _seconds = 0;
    _calories = 0.0;
    _watts = 0.0;
    _mets = 0.0;
    _heartRate = 0;
    _heartRateFlag = false;
    _intervalIndex = 0;
    _rpm = 0.0;
    _targetHeartRate = 0;
    _targetWatts = 0;
    _level = 0;
    _incline = 0.0;
    _mph = 0.0;
    _kph = 0.0;
    _kilometers = 0.0;
    _pacePerMile = 0;
    _pacePerKilometer = 0;
    _caloriesPerHour = 0.0;
    _averageHeartRate.Reset();
    _averageIncline.Reset();
    _averageLevel.Reset();
    _averageRPM.Reset();
    _averageWatts.Reset();
    _averageMets.Reset();
}

// The figures the store keeps of the interval, as LoadInterval reads them
// back: the readings' averages and the counted distance and calories at six
// significant digits, the kilometres from those miles, heart rate and level
// cut to whole numbers.
void CWorkoutInterval::FinalizeWorkout() {
    _miles = SqlNumberValue(_miles);
    _kilometers = _miles * kKmPerMile;
    _calories = SqlNumberValue(_calories);
    _watts = SqlNumberValue(_averageWatts.Average());
    _mets = SqlNumberValue(_averageMets.Average());
    _incline = SqlNumberValue(_averageIncline.Average());
    _rpm = SqlNumberValue(_averageRPM.Average());
    _heartRate = WholeNumber(SqlNumberValue(_averageHeartRate.Average()));
    _level = WholeNumber(SqlNumberValue(_averageLevel.Average()));
}

// ---- CWorkout ----

CWorkout::CWorkout()
    : _workoutId(-1),
      _userId(0),
      _currentInterval(nullptr),
      _weight(0.0),
      _mass(0.0),
      _age(0) {}

CWorkout::~CWorkout() = default;

CWorkout::CWorkout(const CWorkout& other) : CWorkout() { CopyFrom(other); }

CWorkout& CWorkout::operator=(const CWorkout& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void CWorkout::CopyFrom(const CWorkout& other) {
    _totals = other._totals;
    _workoutId = other._workoutId;
    _userId = other._userId;
    _programType = other._programType;
    _score = other._score;
    _scoreIndex = other._scoreIndex;
    _programLevel = other._programLevel;
    _currentLevel = other._currentLevel;
    _targetHeartRate = other._targetHeartRate;
    _targetWatts = other._targetWatts;
    _maxHeartRate = other._maxHeartRate;
    _title = other._title;
    _pauseSeconds = other._pauseSeconds;
    _pauseRemaining = other._pauseRemaining;
    _workoutTime = other._workoutTime;
    _cooldownTime = other._cooldownTime;
    _warmupTime = other._warmupTime;
    _remainingTime = other._remainingTime;
    _phaseTime = other._phaseTime;
    _runTime = other._runTime;
    _runRemaining = other._runRemaining;
    _runTarget = other._runTarget;
    _segment = other._segment;
    _nextLevel = other._nextLevel;
    _nextIncline = other._nextIncline;
    _nextSpeed = other._nextSpeed;
    _cooldownIncluded = other._cooldownIncluded;
    _goal = other._goal;
    _state = other._state;
    _stateBeforePause = other._stateBeforePause;
    _intervals = other._intervals;
    _currentInterval = nullptr;
    if (other._currentInterval) {
        size_t position = (size_t)(other._currentInterval - other._intervals.data());
        if (position < _intervals.size()) _currentInterval = &_intervals[position];
    }
    _weight = other._weight;
    _mass = other._mass;
    _age = other._age;
}

void CWorkout::Lock() { _cs.Enter(); }

void CWorkout::Unlock() { _cs.Leave(); }

bool CWorkout::TryLock(DWORD ms) {
    constexpr DWORD kPollMs = 10;  // the lock is held for moments only, but by a thread that is stuck
    const DWORD start = GetTickCount();
    for (;;) {
        if (_cs.TryEnter()) return true;
        if (GetTickCount() - start >= ms) return false;
        Sleep(kPollMs);
    }
}

void CWorkout::Reset() {
    Lock();
    _intervals.clear();
    _currentInterval = nullptr;
    _totals.Reset();
    _workoutId = -1;
    _userId = -1;
    _programType = 0;
    _score = 0.0;
    _scoreIndex = 0;
    _programLevel = 0;
    _title.clear();
    _nextLevel = -1;
    _nextIncline = -1.0;
    _nextSpeed = -1.0;
    _pauseSeconds = 0;
    _pauseRemaining = 0;
    _state = 0;
    Unlock();
}

void CWorkout::SetAge(int age) { _age = age; }

void CWorkout::SetWeight(double pounds) {
    _weight = pounds;
    _mass = pounds * kKgPerPoundSixPlaces;
}

void CWorkout::SetMass(double kilograms) {
    _mass = kilograms;
    _weight = kilograms * kPoundsPerKgSixPlaces;
}

void CWorkout::ComputeMaxHR(int targetHeartRate) {
    _targetHeartRate = targetHeartRate;
    int maximum = 220 - _age;
    _maxHeartRate = (maximum < 0 || maximum > 220) ? 130 : maximum;
}

void CWorkout::NewInterval() {
    // Appending can move the list, and readers on other threads walk it
    // under the lock.
    Lock();
    if (!(_currentInterval && !_intervals.empty() && _currentInterval->_seconds <= kShortestInterval)) {
        CWorkoutInterval interval;
        interval.Reset();
        _intervals.push_back(interval);
        _currentInterval = &_intervals.back();
        _currentInterval->_targetHeartRate = (int)_targetHeartRate;
        _currentInterval->_targetWatts = (int)_targetWatts;
    }
    Unlock();
}

CWorkoutInterval CWorkout::FinalizedTotals() const {
    CWorkoutInterval t = _totals;
    t._miles = SqlNumberValue(t._miles);
    t._kilometers = t._miles * kKmPerMile;
    t._calories = SqlNumberValue(t._calories);
    t._watts = SqlNumberValue(t._averageWatts.Average());
    t._mets = SqlNumberValue(t._averageMets.Average());
    t._incline = SqlNumberValue(t._averageIncline.Average());
    t._rpm = SqlNumberValue(t._averageRPM.Average());
    t._heartRate = WholeNumber(t._averageHeartRate.Average() + 0.5);
    t._level = WholeNumber(t._averageLevel.Average() + 0.5);
    return t;
}

void CWorkout::FinalizeWorkout() {
    _totals = FinalizedTotals();
    for (CWorkoutInterval& interval : _intervals) interval.FinalizeWorkout();
}
