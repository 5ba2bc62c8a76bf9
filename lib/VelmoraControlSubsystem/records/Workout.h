// The workout record: CWorkout with its totals and its list of
// CWorkoutInterval records, one per stretch of the workout.
//
// One record is current: IProgram::_activeWorkout (programs/IProgram.h).
// Its program thread samples the machine into it once a tick (Update) under
// the one lock of every workout record, CWorkout::_cs (Lock and Unlock, a
// recursive critical section, defined once in the control library); the
// GUI and the Wi-Fi client read or copy it under that lock. The clock and
// state fields, the targets, the next-segment values, the score and the
// seconds that the program thread advances outside the lock are record
// words (records/RecordWord.h), so a reader under the lock never sees half
// of one. NewInterval takes the lock itself, since it can move the interval
// list; Reset takes it for its whole work. SaveWorkout copies what it
// stores under the lock and writes the copy without it, so that a database
// held up by another connection never holds up a reader of the record.
// Write `_title` only under the lock.
//
// Storage (WorkoutStorage.cpp): a finished workout is one row of `workout`
// and one row of `workout_interval` per interval in the user database,
// written in one transaction, so a crash leaves the whole workout or none
// of it. Numbers go into the statement text with six significant digits in
// the "C" locale (SqlNumber); what a user typed (the course title) is bound.
// A stored value that reads back as not finite, or a derived speed or pace
// that would divide by zero, is 0.
//
// Units: miles and km, mph and km/h, seconds, kilocalories, beats a minute,
// paces in whole seconds per mile or km; local times.
#pragma once

#include "CriticalSection.h"
#include "core/Types.h"
#include "records/AverageHelper.h"
#include "records/Numbers.h"
#include "records/RecordWord.h"

#include <string>
#include <vector>

class CSqliteDatabase;
class CSqliteStatement;
class IMachineInterface;

class CWorkoutInterval {
public:
    // Ids -1, every number 0, averages empty, start zero.
    CWorkoutInterval();
    CWorkoutInterval(const CWorkoutInterval&) = default;
    CWorkoutInterval& operator=(const CWorkoutInterval&) = default;
    ~CWorkoutInterval() = default;

    // Ids -1, start now (local time), every number 0, averages empty.
    void Reset();
    // One sample of the machine for a tick of `milliseconds` (whole seconds
    // of it count). The machine's readings must be taken already.
    void Update(IMachineInterface* machine, int milliseconds);
    // The last readings give way to the figures the store keeps: the
    // averages, distance and calories at six significant digits, heart rate
    // and level cut to whole numbers; the history reads back the same.
    void FinalizeWorkout();
    // Inserts the interval as a row of `workout_interval` on an open user
    // database; sets the interval's workout id and index first. False when
    // the row could not be written.
    bool SaveInterval(int workoutId, int index, CSqliteDatabase& database);
    // Fills the interval from the 15 columns of a `workout_interval` row
    // that start at `firstColumn`; the averages are not touched.
    void LoadInterval(CSqliteStatement& row, int firstColumn);

    int _rowId;
    int _workoutId;
    SYSTEMTIME _start;
    double _miles;
    CRecordWord<int> _seconds;  // the program's clock adds one each tick
    double _calories;
    double _watts;
    double _mets;
    int _heartRate;        // low byte of the last reading; 0: no pulse
    bool _heartRateFlag;   // the reading's second byte was not 0
    int _intervalIndex;
    double _rpm;
    CRecordWord<int> _targetHeartRate;
    CRecordWord<int> _targetWatts;
    int _level;
    double _incline;
    double _mph;
    double _kph;
    double _kilometers;
    int _pacePerMile;
    int _pacePerKilometer;
    double _caloriesPerHour;
    RunningAverageHelper _averageHeartRate;  // of readings above 0
    RunningAverageHelper _averageIncline;
    RunningAverageHelper _averageLevel;
    RunningAverageHelper _averageRPM;
    RunningAverageHelper _averageWatts;
    RunningAverageHelper _averageMets;

private:
    void ClearNumbers();
};

class CWorkout {
public:
    CWorkout();
    ~CWorkout();
    // Every field, the title and the interval list; the copy's current
    // interval is its own element at the same position.
    CWorkout(const CWorkout& other);
    CWorkout& operator=(const CWorkout& other);

    // Enter and leave the lock of every workout record.
    static void Lock();
    static void Unlock();
    // Enters it when it comes free within `ms` on the layer's clock; true
    // when entered (leave it with Unlock).
    static bool TryLock(DWORD ms);

    // Under the lock: no intervals, totals reset, ids -1, program type,
    // score, score index and program level 0, title empty, next-segment
    // values -1, pause counters and state 0.
    void Reset();
    void SetAge(int age);
    void SetWeight(double pounds);
    void SetMass(double kilograms);
    // _targetHeartRate = target; _maxHeartRate = 220 - age, or 130 when that
    // is outside 0 to 220.
    void ComputeMaxHR(int targetHeartRate);
    // One second of the workout: the machine's readings for the user's mass
    // and 1000 ms, then the totals and the current interval. The caller
    // holds the lock.
    void Update(IMachineInterface* machine, int milliseconds);
    // A new current interval (start now, the workout's targets), unless the
    // current one is 5 seconds old or younger.
    void NewInterval();
    // Totals: FinalizedTotals; every interval: its stored figures. The
    // program finalises the record when the workout ends, before it saves
    // it: the result shows that record, and the history reads back the same
    // figures.
    void FinalizeWorkout();
    // The totals as a finished workout shows and stores them: distance and
    // calories as the store keeps them (six significant digits, the
    // kilometres from those miles), watts, METs, incline and RPM their
    // averages as stored, heart rate and level their averages rounded to
    // whole numbers. The same for a record finalised already.
    CWorkoutInterval FinalizedTotals() const;

    // Stores the workout for `userId` (a copy taken under the lock), in one transaction; a
    // workout without intervals is not stored. The row holds `totals`: a
    // finished workout's are those it was finalised with, taken once, so that
    // the result and the history cannot differ; without them the row holds
    // FinalizedTotals. Workouts left without intervals by an earlier failure
    // go in the same transaction. False when nothing was stored.
    bool SaveWorkout(int userId, const CWorkoutInterval& totals);
    bool SaveWorkout(int userId);
    // The stored workout `workoutId` with its intervals in their stored
    // order; an unknown id (or one without intervals) leaves an empty list
    // and the other fields as they were.
    void LoadWorkout(int workoutId);
    // The workout's own fields from columns 0 to 18 of a `workout` row (or
    // of its join with `workout_interval`), and the derived totals.
    void LoadWorkout(CSqliteStatement& row);
    // Removes every workout, of every user, that began before today's date
    // one year ago, with its intervals.
    void DeleteOldWorkouts();

    CWorkoutInterval _totals;
    int _workoutId;
    int _userId;
    CRecordWord<int> _programType;
    CRecordWord<double> _score;
    CRecordWord<int> _scoreIndex;
    CRecordWord<int> _programLevel;
    CRecordWord<int> _currentLevel;
    CRecordWord<int> _targetHeartRate;
    CRecordWord<int> _targetWatts;
    CRecordWord<int> _maxHeartRate;
    std::wstring _title;
    // The program's clock (seconds).
    CRecordWord<int> _pauseSeconds;
    CRecordWord<int> _pauseRemaining;
    CRecordWord<int> _workoutTime;
    CRecordWord<int> _cooldownTime;
    CRecordWord<int> _warmupTime;
    CRecordWord<int> _remainingTime;
    CRecordWord<int> _phaseTime;
    CRecordWord<int> _runTime;
    CRecordWord<int> _runRemaining;
    CRecordWord<int> _runTarget;
    CRecordWord<int> _segment;
    // The coming profile segment; -1 when none.
    CRecordWord<int> _nextLevel;
    CRecordWord<double> _nextIncline;
    CRecordWord<double> _nextSpeed;
    CRecordWord<int> _cooldownIncluded;
    CRecordWord<int> _goal;
    CRecordWord<int> _state;  // 0 warm-up, 1 workout, 2 cool-down, 3 paused
    CRecordWord<int> _stateBeforePause;
    CWorkoutInterval* _currentInterval;  // an element of _intervals, or null
    std::vector<CWorkoutInterval> _intervals;
    double _weight;  // pounds
    double _mass;    // kilograms
    int _age;

protected:
    static CriticalSection _cs;

private:
    void CopyFrom(const CWorkout& other);
};

// Holds the lock of every workout record for its scope.
using CWorkoutLock = StaticLock<&CWorkout::Lock, &CWorkout::Unlock>;

// Numbers read from outside (database rows, machine readings) on their way
// into an integer: a value that is not finite gives 0, one beyond the range
// of int the nearest end of it.
int WholeNumber(double value);
// A stored double that is not finite reads as 0.
double FiniteOrZero(double value);
