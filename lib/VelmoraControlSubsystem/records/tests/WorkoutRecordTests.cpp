// The workout record: intervals, sampling the machine, finalising, copies.
#include "RecordsFixture.h"
#include "device/Simulator.h"
#include "programs/IProgram.h"
#include "settings/SystemSettings.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using namespace recordstest;

// Each test starts on a treadmill record of weight 150 with one open interval, so it can use
// _currentInterval at once.
class WorkoutRecordTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
        // Reset leaves an empty list and a null current interval, so NewInterval has to follow
        // before a test touches _currentInterval.
        workout.Reset();
        workout.SetWeight(150);
        workout.NewInterval();
    }
    static std::string Control(const std::string& line) { return PlatformDevice_Control(line); }

    CWorkout workout;
    CFakeMachine machine;
};

TEST_F(WorkoutRecordTest, NewIntervalOnlyAfterFiveSeconds) {
    workout._targetHeartRate = 140;
    workout._targetWatts = 180;
    // Exactly five seconds is still too short, and NewInterval leaves the list at one entry. Six
    // seconds is the first whole value that opens another.
    workout._currentInterval->_seconds = 5;
    workout.NewInterval();
    ASSERT_EQ(workout._intervals.size(), 1u);
    workout._currentInterval->_seconds = 6;
    workout.NewInterval();
    ASSERT_EQ(workout._intervals.size(), 2u);
    EXPECT_EQ(workout._currentInterval, &workout._intervals[1]);
    // The targets set on the workout are handed to the interval being opened, while its own
    // seconds begin at zero.
    EXPECT_EQ(workout._currentInterval->_targetHeartRate, 140);
    EXPECT_EQ(workout._currentInterval->_targetWatts, 180);
    EXPECT_EQ(workout._currentInterval->_seconds, 0);
    EXPECT_EQ(workout._currentInterval->_start.wYear, 2016);  // started now
    // Appending many moves the list; the current interval follows it.
    for (int i = 0; i < 50; ++i) {
        // Each round must pass the five-second mark again, or NewInterval would keep the current
        // interval and the list would not grow.
        workout._currentInterval->_seconds = 6;
        workout.NewInterval();
    }
    EXPECT_EQ(workout._currentInterval, &workout._intervals.back());
}

TEST_F(WorkoutRecordTest, OneSecondAtSixMph) {
    machine.mph = 6.0;
    machine.calories = 0.2;
    machine.watts = 210;
    // A fractional level is cut, not rounded, before it is recorded: 7.9 must come out as 7 in
    // both the field and the average.
    machine.level = 7.9;
    machine.incline = 2.5;
    machine.mets = 9.8;
    machine.rpm = 0;
    workout.Update(&machine, 500);  // the tick length does not matter: a tick is one second
    EXPECT_EQ(machine.updates, 1);
    EXPECT_EQ(machine.lastMilliseconds, 1000);
    // The record's weight is in pounds and the machine is given kilograms: 150 x 0.453593 =
    // 68.03895.
    EXPECT_DOUBLE_EQ(machine.lastKilograms, 150 * 0.453593);
    // One update has to feed the totals and the current interval with the same sample, so both are
    // held to the same numbers.
    for (const CWorkoutInterval* in : {&workout._totals, workout._currentInterval}) {
        // One second at 6 mph is 6 / 3600 = 0.0016667 miles.
        EXPECT_NEAR(in->_miles, 0.0016667, 1e-7);
        EXPECT_DOUBLE_EQ(in->_kph, 6.0 * 1.609344);
        EXPECT_DOUBLE_EQ(in->_kilometers, in->_miles * 1.609344);
        EXPECT_EQ(in->_pacePerMile, 600);
        // 6 mph is 9.656 km/h, taken as 97 tenths, and 36000 / 97 is 371 after truncation. The
        // unrounded speed would give 372.
        EXPECT_EQ(in->_pacePerKilometer, 371);  // 36000 / 97
        EXPECT_DOUBLE_EQ(in->_calories, 0.2);
        // The rate scales one second's calories to an hour: 0.2 x 3600 = 720.
        EXPECT_DOUBLE_EQ(in->_caloriesPerHour, 720);
        EXPECT_EQ(in->_level, 7);
        EXPECT_EQ(in->_averageLevel.Average(), 7.0);
        EXPECT_EQ(in->_incline, 2.5);
        EXPECT_EQ(in->_watts, 210);
        EXPECT_EQ(in->_averageMets.Average(), 9.8);
        EXPECT_EQ(in->_averageRPM.Count(), 1);
    }
    machine.mph = 0.04;  // too slow for a pace: the last ones stay
    workout.Update(&machine, 1000);
    EXPECT_EQ(workout._totals._pacePerMile, 600);
    EXPECT_EQ(workout._totals._pacePerKilometer, 371);
    EXPECT_DOUBLE_EQ(workout._totals._mph, 0.04);
    // Calories add up over the updates, 0.2 + 0.2, while the speed above is simply replaced by the
    // latest one.
    EXPECT_DOUBLE_EQ(workout._totals._calories, 0.4);
}

TEST_F(WorkoutRecordTest, HeartRateByteAndGripFlag) {
    ASSERT_EQ(Control("grips on"), "ok");
    ASSERT_EQ(Control("hr 80"), "ok");
    workout.Update(&machine, 1000);
    EXPECT_EQ(workout._totals._heartRate, 80);
    EXPECT_TRUE(workout._totals._heartRateFlag);
    EXPECT_EQ(workout._totals._averageHeartRate.Average(), 80.0);
    ASSERT_EQ(Control("grips off"), "ok");  // no pulse: the average keeps its samples
    workout.Update(&machine, 1000);
    EXPECT_EQ(workout._totals._heartRate, 0);
    EXPECT_FALSE(workout._totals._heartRateFlag);
    // The second update saw a rate of 0 and added no sample. Counting it would have pulled the
    // average from 80 down to 40.
    EXPECT_EQ(workout._totals._averageHeartRate.Count(), 1);
}

TEST_F(WorkoutRecordTest, InclineOnlyWhereThereIsOne) {
    machine.incline = 4.0;  // on a brake machine this is the level
    machine.vertanIncline = 30.0;
    const struct {
        tagMACHINE_TYPE type;
        double incline;
    } cases[] = {{MACHINE_TREADMILL, 4.0}, {MACHINE_ELLIPTICAL, 0.0}, {MACHINE_BIKE, 0.0}, {MACHINE_VERTAN, 30.0}};
    // Both incline sources are set for every case, so each type must pick its own: the treadmill
    // takes incline, the Vertan takes vertanIncline, and the elliptical and the bike record 0.
    for (const auto& c : cases) {
        _systemSettings.SetMachineType(c.type);
        // Without the reset the averages would still hold the samples of the previous machine
        // type.
        workout.Reset();
        workout.NewInterval();
        for (int i = 0; i < 3; ++i) workout.Update(&machine, 1000);
        EXPECT_EQ(workout._totals._incline, c.incline) << c.type;
        EXPECT_EQ(workout._totals._averageIncline.Average(), c.incline) << c.type;
        EXPECT_EQ(workout._currentInterval->_incline, c.incline) << c.type;
    }
}

TEST_F(WorkoutRecordTest, FinalizeRoundsTheTotalsAndTruncatesTheIntervals) {
    for (CWorkoutInterval* in : {&workout._totals, workout._currentInterval}) {
        // The fractions are chosen to tell rounding from truncation: 120.6 ends as 121 in the
        // totals but 120 in the interval, and the level 3.5 as 4 and 3.
        in->_averageHeartRate.AddValue(120.6);
        in->_averageLevel.AddValue(3.5);
        in->_averageWatts.AddValue(151.25);
        in->_averageMets.AddValue(7.5);
        in->_averageIncline.AddValue(1.75);
        in->_averageRPM.AddValue(66.6);
    }
    workout.FinalizeWorkout();
    EXPECT_EQ(workout._totals._heartRate, 121);
    EXPECT_EQ(workout._totals._level, 4);
    EXPECT_EQ(workout._intervals[0]._heartRate, 120);
    EXPECT_EQ(workout._intervals[0]._level, 3);
    // Watts, METs, incline and RPM keep their fractions in both places; only heart rate and level
    // become whole numbers.
    for (const CWorkoutInterval* in : {&workout._totals, &workout._intervals[0]}) {
        EXPECT_EQ(in->_watts, 151.25);
        EXPECT_EQ(in->_mets, 7.5);
        EXPECT_EQ(in->_incline, 1.75);
        EXPECT_EQ(in->_rpm, 66.6);
    }
}

TEST_F(WorkoutRecordTest, WeightMassAndMaximumHeartRate) {
    workout.SetWeight(150);
    // Setting either value recomputes the other with the factor 0.453593, so 68 kg comes back as
    // 68 / 0.453593 = 149.914 pounds.
    EXPECT_NEAR(workout._mass, 68.03895, 1e-9);
    workout.SetMass(68);
    EXPECT_NEAR(workout._weight, 149.914228, 1e-9);
    const struct {
        // From age 0 to 220 the maximum is 220 minus the age, as in 220 - 30 = 190. The ages
        // outside that range, -5 and 250, both give 130.
        int age, maximum;
    } cases[] = {{30, 190}, {0, 220}, {220, 0}, {-5, 130}, {250, 130}};
    for (const auto& c : cases) {
        workout.SetAge(c.age);
        workout.ComputeMaxHR(150);
        EXPECT_EQ(workout._maxHeartRate, c.maximum) << c.age;
        // The argument is kept as the target as it is, even where it lies above the maximum, as
        // for age 220 with a maximum of 0.
        EXPECT_EQ(workout._targetHeartRate, 150);
    }
}

TEST_F(WorkoutRecordTest, CopiesOwnTheirIntervalsAndResetEmpties) {
    for (int i = 0; i < 3; ++i) {
        workout._currentInterval->_seconds = 10;
        workout.NewInterval();
    }
    // The second of four intervals is made current, not the last, so a copy has to carry the
    // position. A pointer copied as it stands would still point into the source's list.
    workout._currentInterval = &workout._intervals[1];
    workout._title = L"Alpine pass";
    workout._phaseTime = 77;
    workout._nextSpeed = 4.5;
    CWorkout copy(workout);
    ASSERT_EQ(copy._intervals.size(), 4u);
    EXPECT_EQ(copy._currentInterval, &copy._intervals[1]);
    EXPECT_EQ(copy._title, L"Alpine pass");
    EXPECT_EQ(copy._phaseTime, 77);
    EXPECT_EQ(copy._nextSpeed, 4.5);
    CWorkout assigned;
    assigned = copy;
    EXPECT_EQ(assigned._currentInterval, &assigned._intervals[1]);
    // A null current interval must stay null in the target, although the target pointed at an
    // interval of its own before.
    workout._currentInterval = nullptr;
    assigned = workout;
    EXPECT_EQ(assigned._currentInterval, nullptr);

    workout._programType = 8;
    workout._score = 41.5;
    workout._state = 3;
    workout._pauseSeconds = 12;
    workout.Reset();
    EXPECT_TRUE(workout._intervals.empty());
    EXPECT_EQ(workout._currentInterval, nullptr);
    EXPECT_EQ(workout._workoutId, -1);
    EXPECT_EQ(workout._userId, -1);
    EXPECT_EQ(workout._programType, 0);
    EXPECT_EQ(workout._score, 0.0);
    EXPECT_EQ(workout._state, 0);
    EXPECT_EQ(workout._pauseSeconds, 0);
    EXPECT_EQ(workout._nextLevel, -1);
    EXPECT_EQ(workout._nextIncline, -1.0);
    EXPECT_EQ(workout._nextSpeed, -1.0);
    EXPECT_TRUE(workout._title.empty());
    EXPECT_EQ(workout._phaseTime, 77);  // the clock is the program's to set
}

// The program thread samples the current record every tick under the lock
// and advances its clock words outside it; another thread copies the record
// under the lock meanwhile. Run under the thread sanitizer, this reports no
// race, and every copy is a consistent record.
TEST_F(WorkoutRecordTest, SampledByOneThreadReadByAnother) {
    TreadmillInterface treadmill(nullptr);
    treadmill.SetMPH(6.0);
    CWorkout& active = IProgram::_activeWorkout;
    // The active workout is a static shared by the whole test program, so whatever an earlier test
    // left in it is cleared first.
    active.Reset();
    active.SetWeight(160);
    active.NewInterval();
    constexpr int kTicks = 600;
    std::atomic<bool> done{false};

    std::thread program([&] {
        for (int tick = 1; tick <= kTicks; ++tick) {
            {
                CWorkoutLock lock;
                active.Update(&treadmill, 1000);
            }
            ++active._totals._seconds;
            ++active._currentInterval->_seconds;
            ++active._phaseTime;
            active._remainingTime = kTicks - tick;
            // The current interval has counted 50 seconds by then, well past the five-second mark,
            // so each of the 600 / 50 = 12 calls opens an interval on top of the first.
            if (tick % 50 == 0) active.NewInterval();
        }
        done = true;
    });
    int copies = 0;
    double lastMiles = 0;
    size_t lastIntervals = 0;
    // The second condition guarantees one copy even when the program thread finishes before this
    // loop starts.
    while (!done || copies == 0) {
        // The returned copy is built before the lock object is destroyed, so the whole record is
        // copied under the lock.
        const CWorkout copy = [&] {
            CWorkoutLock lock;
            return active;
        }();
        ++copies;
        ASSERT_FALSE(copy._intervals.empty());
        // This holds only if the list and the pointer into it were copied at the same moment.
        ASSERT_EQ(copy._currentInterval, &copy._intervals.back());
        EXPECT_GE(copy._totals._miles, lastMiles);
        EXPECT_GE(copy._intervals.size(), lastIntervals);
        lastMiles = copy._totals._miles;
        lastIntervals = copy._intervals.size();
    }
    program.join();
    // After the join the other thread's writes are visible here, so the record can be read without
    // the lock.
    EXPECT_EQ(active._totals._seconds, kTicks);
    EXPECT_EQ(active._phaseTime, kTicks);
    EXPECT_EQ(active._intervals.size(), (size_t)kTicks / 50 + 1);
    EXPECT_GT(active._totals._miles, 0.5);  // most of ten minutes near 6 mph
    EXPECT_GT(copies, 0);
}

}  // namespace
