// UserStats: the figures of one user during a workout, sampled from the
// machine (or taken from another record) tick by tick. A plain value owned
// by one thread.
#pragma once

#include "records/AverageHelper.h"

class IMachineInterface;

class UserStats {
public:
    UserStats();
    UserStats(const UserStats&) = default;
    UserStats& operator=(const UserStats&) = default;

    // Every number 0, every average empty.
    void Reset();
    void SetWeight(double pounds);
    void SetMass(double kilograms);
    // 208 - 0.7 × age, in single precision, truncated.
    void ComputeMaxHR();
    // One tick of `milliseconds` (its whole seconds count): the machine's
    // readings for the user's mass, then the figures.
    void Update(IMachineInterface* machine, int milliseconds);
    // The same steps with the other record's last readings in place of the
    // machine's.
    void Update(const UserStats& other, int milliseconds);

    double _mph;
    double _kph;
    double _miles;
    double _kilometers;
    double _distance;  // miles with the units setting 1, else km
    int _heartRate;    // low byte of the reading
    RunningAverageHelper _averageHeartRate;
    int _level;
    double _incline;
    RunningAverageHelper _averageIncline;
    RunningAverageHelper _averageLevel;
    int _pacePerMile;  // seconds
    int _pacePerKilometer;
    RunningAverageHelper _averagePacePerMile;
    RunningAverageHelper _averagePacePerKilometer;
    double _watts;
    RunningAverageHelper _averageWatts;
    double _tickCalories;
    double _calories;
    double _caloriesPerHour;
    double _mets;
    RunningAverageHelper _averageMets;
    int _maxHeartRate;
    int _heartRatePercent;  // of the maximum, 0 to 100
    int _age;
    double _pounds;
    double _kilograms;

private:
    // The readings of one tick, from the machine or another record.
    struct Readings {
        double mph, watts, incline, tickCalories, mets;
        int heartRate, level;
        bool fromRecord;  // another record's: its percentage and paces are taken as they are
        int heartRatePercent, pacePerMile, pacePerKilometer;
    };
    void Apply(const Readings& readings, int milliseconds);
};
