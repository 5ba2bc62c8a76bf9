/*
 * Puts each records test into a known state and makes workouts with predictable numbers. SetUp
 * pins the clock, builds the databases and only then loads the global settings, which are read
 * from them. Those settings outlive a single test, so they are replaced by a new object before
 * Init. The device is reset both before and after a test, so that no readings carry over.
 */
#include "RecordsFixture.h"

#include "DatabaseBuilder.h"
#include "device/Simulator.h"
#include "settings/SystemSettings.h"

namespace recordstest {

void SetNow(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t = Date(year, month, day, hour, minute, second);
    PlatformClock_UseManual(&t, 1000);
}

void RecordsTest::SetUp() {
    SetNow(2016, 3, 10);
    std::string log, error;
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
    PlatformDevice_Reset();
}

void RecordsTest::TearDown() { PlatformDevice_Reset(); }

CWorkout MakeWorkout(int intervals, const SYSTEMTIME& start, int seed) {
    CWorkout w;
    w.Reset();
    w._totals._start = start;
    w._programType = 3;
    w._programLevel = 4 + seed;
    w._score = 2.5 * seed;
    w._scoreIndex = seed % 6;
    w._cooldownIncluded = 1;
    w._title = L"Course " + std::to_wstring(seed);
    for (int i = 0; i < intervals; ++i) {
        CWorkoutInterval in;
        in.Reset();
        in._start = start;
        // Replaces the minute of the start and wraps to stay a valid time: interval 60 is at
        // minute 0 again, in the same hour.
        in._start.wMinute = (WORD)(i % 60);
        in._miles = 0.25 * (i + 1) + seed * 0.001;
        in._seconds = 60 + i;
        in._calories = 10.5 + i;
        in._targetHeartRate = 120 + i;
        in._targetWatts = 100 + i;
        for (int k = 0; k < 3; ++k) {
            in._averageWatts.AddValue(150 + i + k);
            in._averageMets.AddValue(6.1 + k);
            in._averageHeartRate.AddValue(110 + i + k);
            in._averageRPM.AddValue(70.3 + k);
            in._averageLevel.AddValue(5 + k);
            in._averageIncline.AddValue(1.5 + k);
            // The totals take the same samples as the intervals, so their averages span the whole
            // workout.
            w._totals._averageWatts.AddValue(150 + i + k);
            w._totals._averageMets.AddValue(6.1 + k);
            w._totals._averageHeartRate.AddValue(110 + i + k);
            w._totals._averageRPM.AddValue(70.3 + k);
            w._totals._averageLevel.AddValue(5 + k);
            w._totals._averageIncline.AddValue(1.5 + k);
        }
        w._totals._miles += in._miles;
        w._totals._seconds += in._seconds;
        w._totals._calories += in._calories;
        w._intervals.push_back(in);
    }
    // Taken only after the last push_back, since a growing vector moves its elements and would
    // leave the pointer dangling.
    w._currentInterval = w._intervals.empty() ? nullptr : &w._intervals.back();
    return w;
}

}  // namespace recordstest
