// The machine interfaces driven on the manual clock.
#include "DeviceFixture.h"
#include "SimTables.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"

#include <cmath>

namespace {

using plat::sim::FindTreadmill;

// Checks what the treadmill, bike, elliptical and climbing interfaces report against the
// simulator's tables and hand-worked exercise equations. A test picks a model with Machine, sets
// the user, a fault or a box with Control text lines, commands the interface and lets time pass
// before reading back. Time passes in two ways: Wait moves the manual clock, while UpdateReadings
// hands over a slice of workout time that moves belt and heart by itself. The interfaces and the
// raw MOTLINK calls act on the same simulated board, so a command given through one can be read
// back through the other.
class TreadmillTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        _machine = std::make_unique<TreadmillInterface>(&_link);
    }
    std::unique_ptr<TreadmillInterface> _machine;
    MOTLINKThread _link;
};

TEST_F(TreadmillTest, ReachesTenMphInTheTimeItsAccelerationGives) {
    struct Case {
        int model;
        bool exerciseTime;  // moved by UpdateReadings, the clock standing still
    } cases[] = {{0, false}, {0, true}, {3, false}, {3, true}};
    for (const Case& c : cases) {
        // The previous case leaves its belt at 10 mph, so the machine is selected again and a new
        // interface built; the ramp has to start from standstill for the timing below to hold.
        Machine("treadmill " + std::to_string(c.model));
        _machine = std::make_unique<TreadmillInterface>(&_link);
        const double accel = FindTreadmill(c.model).accel;
        // Milliseconds from standstill to 10 mph: an acceleration of 0.5 mph per second would give
        // 20000. The 1e-6 tolerances below need 10000 / accel to be very close to a whole number,
        // since a rounded-off fraction of a millisecond shows up as a speed error.
        const int ms = (int)std::lround(10.0 / accel * 1000);
        _machine->SetMPH(10.0);
        auto advance = [&](int t) {
            if (c.exerciseTime) _machine->UpdateReadings(70, t);
            else Wait(t);
        };
        // Half a second before the end the belt must still lack half a second of acceleration,
        // which proves a linear ramp and not a jump to the target.
        advance(ms - 500);
        EXPECT_NEAR(_machine->GetMPH(), 10.0 - 0.5 * accel, 1e-6) << "model " << c.model;
        advance(500);
        EXPECT_NEAR(_machine->GetMPH(), 10.0, 1e-6) << "model " << c.model;
        unsigned short rpm = 0;
        ASSERT_EQ(MOTLINK_GetSpeed(&rpm), MOTLINK_OK);
        const auto& t = FindTreadmill(c.model);
        // The motor speed is interpolated linearly between the table's end points: minMph maps to
        // lowRpm and maxMph to highRpm. The board reports whole rpm, hence the rounding.
        EXPECT_EQ(rpm, std::lround(t.lowRpm + (10.0 - t.minMph) / (t.maxMph - t.minMph) * (t.highRpm - t.lowRpm)));
        // More time after the target is reached must not carry the belt past it.
        advance(3000);
        EXPECT_NEAR(_machine->GetMPH(), 10.0, 1e-6);
    }
}

// Workout time and clock time overlap here, and just one of them may move the belt. Four ticks
// bring 4 s of workout and 0.4 s of clock; at 1 mph per second that makes 4.0 mph, where counting
// both would make 4.4.
TEST_F(TreadmillTest, AWorkoutTickedFasterThanTheClockIsNotMovedTwice) {
    _machine->SetMPH(6.0);
    for (int tick = 0; tick < 4; ++tick) {  // program speed 10: a second of workout every 100 ms
        _machine->UpdateReadings(70, 1000);
        Wait(100);
    }
    EXPECT_NEAR(_machine->GetMPH(), 4.0, 1e-6);
    // The clock does not take over at once: for this second after the last tick the belt is still
    // held at 4.0, although its target is 6.0.
    Wait(1000);
    EXPECT_NEAR(_machine->GetMPH(), 4.0, 1e-6);
    // The workout has ended: after a short hold the clock moves the belt again.
    Wait(4000);
    EXPECT_NEAR(_machine->GetMPH(), 6.0, 1e-6);
}

TEST_F(TreadmillTest, CaloriesPerSecondFollowTheAcsmWalkingAndRunningEquations) {
    // kcal in one second for 70 kg, worked out by hand: walking below 4.0 mph
    // VO2 = 3.5 + 0.1 S + 1.8 S G, running from 4.0 mph VO2 = 3.5 + 0.2 S + 0.9 S G
    // (S m/min, G fraction), kcal/min = VO2 * kg / 1000 * 5.
    struct Case {
        // Worked row: 3.0 mph is 80.4672 m/min, so at 5 % VO2 = 3.5 + 8.04672 + 7.242048 =
        // 18.788768, and 18.788768 * 70 / 1000 * 5 / 60 = 0.1096011 kcal. The rows at 3.99 and 4.0
        // mph sit on either side of the change of equation, where VO2 jumps from 14.2 to 24.96.
        double mph, grade, vo2, kcal;
    } cases[] = {
        {2.0, 0, 8.86448, 0.0517095},   {3.0, 5, 18.788768, 0.1096011}, {3.9, 10, 32.790061, 0.1912754},
        {3.99, 0, 14.202138, 0.0828458}, {4.0, 0, 24.95792, 0.1455879},  {6.0, 2, 38.583699, 0.2250716},
        {10.0, 0, 57.1448, 0.3333447},  {12.0, 15, 111.326048, 0.6494019},
    };
    for (const Case& c : cases) {
        _machine->SetIncline(c.grade);
        _machine->SetMPH(c.mph);
        Wait(40000);  // belt and incline motor get there
        ASSERT_NEAR(_machine->GetIncline(), c.grade, 1e-9);
        // GetCalories gives the amount for this one update and no running total; otherwise the
        // second row would already be too high by the first.
        _machine->UpdateReadings(70, 1000);
        EXPECT_NEAR(_machine->GetCalories(), c.kcal, 1e-6) << c.mph << " mph " << c.grade << " %";
        EXPECT_NEAR(_machine->GetMets(), c.vo2 / 3.5, 1e-5) << c.mph << " mph " << c.grade << " %";
        EXPECT_GT(_machine->GetWatts(), 0);
    }
    // With the belt at rest the result is zero, not the resting term of 3.5 that the walking
    // equation would leave at S = 0.
    _machine->SetMPH(0);
    Wait(20000);
    _machine->UpdateReadings(70, 1000);
    EXPECT_EQ(_machine->GetCalories(), 0.0);
    EXPECT_EQ(_machine->GetMets(), 0.0);
}

TEST_F(TreadmillTest, PullingTheSafetyKeyClearsTheKeyBitAndStopsTheBelt) {
    unsigned short status = 0;
    ASSERT_EQ(MOTLINK_GetHWStatus(&status), MOTLINK_OK);
    // Bit 3 (0x08) is set while the key is in place; the other bits stay the same when it is
    // pulled, giving 0xAA00.
    EXPECT_EQ(status, 0xAA08);
    _machine->SetMPH(8.0);
    _machine->SetIncline(5.0);
    Wait(20000);
    ASSERT_NEAR(_machine->GetMPH(), 8.0, 1e-6);

    ASSERT_EQ(Control("safety out"), "ok");
    ASSERT_EQ(MOTLINK_GetHWStatus(&status), MOTLINK_OK);
    EXPECT_EQ(status, 0xAA00);
    double inclineAtPull = _machine->GetIncline();
    // The run-down after a pulled key has its own rate, stopDecel, so the time from 8 mph is
    // worked out from that and not from accel.
    Wait((DWORD)(8.0 / FindTreadmill(0).stopDecel * 1000));
    EXPECT_EQ(_machine->GetMPH(), 0.0);
    // Starts at 1 so that the zero checked below must have been written by the read.
    unsigned short rpm = 1;
    ASSERT_EQ(MOTLINK_GetSpeed(&rpm), MOTLINK_OK);
    EXPECT_EQ(rpm, 0);
    EXPECT_EQ(_machine->GetIncline(), inclineAtPull);  // the incline motor stopped where it was

    // Nothing starts the belt while the key is out; putting it back starts nothing either.
    _machine->SetMPH(3.0);
    // The interface and the raw board command are both tried, because the key has to block either
    // route.
    MOTLINK_SetSpeed(2000);
    Wait(5000);
    EXPECT_EQ(_machine->GetMPH(), 0.0);
    ASSERT_EQ(Control("safety in"), "ok");
    ASSERT_EQ(MOTLINK_GetHWStatus(&status), MOTLINK_OK);
    EXPECT_EQ(status, 0xAA08);
    Wait(5000);
    // Commands given while the key was out are not kept for later: the belt stays still although 3
    // mph and 2000 rpm were asked for.
    EXPECT_EQ(_machine->GetMPH(), 0.0);
}

TEST_F(TreadmillTest, TheConsoleSafetyStatusRefusesTheBelt) {
    // True means the key is out, the opposite sense to the status word, where a set bit means it
    // is in. The refused 4 mph is sent again once the status is cleared.
    _link.SetSafetyStatus(true);
    _machine->SetMPH(4.0);
    Wait(10000);
    EXPECT_EQ(_machine->GetMPH(), 0.0);
    EXPECT_TRUE(NotesContain("refused: safety key out"));
    _link.SetSafetyStatus(false);
    _machine->SetMPH(4.0);
    Wait(10000);
    EXPECT_NEAR(_machine->GetMPH(), 4.0, 1e-6);
}

TEST_F(TreadmillTest, OutOfRangeCommandsAreClampedAndRecorded) {
    // The first pair is the speed range in mph, the second the range in km/h, and 15.0 is the
    // highest incline in percent.
    _machine->SetLimits(0.5, 12.0, 0.8, 20.0, 166, 4100, 10, 1080, 15.0, false);
    _machine->SetMPH(15.0);
    _machine->SetIncline(20.0);
    Wait(60000);
    EXPECT_NEAR(_machine->GetMPH(), 12.0, 1e-6);
    EXPECT_NEAR(_machine->GetIncline(), 15.0, 1e-9);
    EXPECT_TRUE(NotesContain("speed (mph) 15 clamped to 12"));
    EXPECT_TRUE(NotesContain("incline (%) 20 clamped to 15"));
    // Each unit has its own top: 20 km/h is above 12 mph.
    _machine->SetSpeed(25.0, Units::Metric);
    Wait(10000);
    EXPECT_NEAR(_machine->GetMPH() * 1.609344, 20.0, 1e-6);
    // A speed that is too low but not zero is raised to the minimum of 0.5 and does not stop the
    // belt.
    _machine->SetMPH(0.2);  // below the lowest speed the belt runs at
    Wait(20000);
    EXPECT_NEAR(_machine->GetMPH(), 0.5, 1e-6);
}

TEST_F(TreadmillTest, BigModelsTakeInclineCommandsOnlyWithBit15) {
    Machine("treadmill 3");
    const auto& t = FindTreadmill(3);
    unsigned short adc = 0;
    MOTLINK_SetIncline((unsigned short)t.maxAdc);  // without the bit: ignored
    Wait(30000);
    ASSERT_EQ(MOTLINK_GetIncline(&adc), MOTLINK_OK);
    EXPECT_EQ(adc, t.minAdc);
    // The same target with 0x8000 added is accepted. The bit marks the command and is not part of
    // the position: the reading comes back as plain maxAdc.
    MOTLINK_SetIncline((unsigned short)t.maxAdc | 0x8000);
    Wait(30000);
    ASSERT_EQ(MOTLINK_GetIncline(&adc), MOTLINK_OK);
    EXPECT_EQ(adc, t.maxAdc);
    MOTLINK_SetInclineAction(MOTLINK_INCLINE_DOWN);
    Wait(5000);
    MOTLINK_SetInclineAction(MOTLINK_INCLINE_STOP);
    // Read right after the stop and again 5 s later: equal values show that the motor halted. The
    // last check, below maxAdc, shows that it had really moved down before that.
    ASSERT_EQ(MOTLINK_GetIncline(&adc), MOTLINK_OK);
    Wait(5000);
    unsigned short later = 0;
    ASSERT_EQ(MOTLINK_GetIncline(&later), MOTLINK_OK);
    EXPECT_EQ(later, adc);
    EXPECT_LT(adc, t.maxAdc);
}

TEST_F(TreadmillTest, HeartRateRisesWithWorkloadAndReadsZeroWithTheGripsReleased) {
    ASSERT_EQ(Control("grips on"), "ok");
    // The high byte carries the grips flag and the low byte the beats per minute, so the two are
    // taken apart before comparing.
    int resting = _machine->GetHeartRate();
    EXPECT_EQ(resting >> 8, 1);  // the grips flag
    EXPECT_NEAR(resting & 0xFF, 70, 1);

    _machine->SetMPH(3.0);
    // Five minutes in one-second slices let the heart rate settle at the walking load; the clock
    // stands still, so belt and heart both advance on workout time alone.
    for (int s = 0; s < 300; ++s) _machine->UpdateReadings(70, 1000);
    int walking = _machine->GetHeartRate() & 0xFF;
    _machine->SetMPH(6.0);
    for (int s = 0; s < 30; ++s) _machine->UpdateReadings(70, 1000);
    int halfway = _machine->GetHeartRate() & 0xFF;
    for (int s = 0; s < 270; ++s) _machine->UpdateReadings(70, 1000);
    int running = _machine->GetHeartRate() & 0xFF;
    EXPECT_GT(walking, resting & 0xFF);
    EXPECT_GT(running, walking + 40);
    // A first-order rise with a time constant of tens of seconds: part of the way after 30 s.
    EXPECT_GT(halfway, walking + (running - walking) / 3);
    EXPECT_LT(halfway, running - (running - walking) / 5);
    EXPECT_LE(running, 220 - 40);

    ASSERT_EQ(Control("grips off"), "ok");
    // Released grips clear the flag together with the rate, so the whole word is zero here and in
    // the raw read.
    EXPECT_EQ(_machine->GetHeartRate(), 0);
    unsigned short word = 1;
    ASSERT_EQ(MOTLINK_GetHeartRate(&word), MOTLINK_OK);
    EXPECT_EQ(word, 0);
    ASSERT_EQ(Control("grips on"), "ok");
    EXPECT_EQ(_machine->GetHeartRate() & 0xFF, running);  // the heart went on beating

    ASSERT_EQ(Control("hr 123"), "ok");
    // A fixed rate replaces the model but still carries the grips flag: 256 + 123 = 379. A minute
    // of workout at 6 mph must not shift it.
    EXPECT_EQ(_machine->GetHeartRate(), 0x100 | 123);
    _machine->UpdateReadings(70, 60000);
    EXPECT_EQ(_machine->GetHeartRate() & 0xFF, 123);
    ASSERT_EQ(Control("hr model"), "ok");
    _machine->UpdateReadings(70, 60000);
    // Back on the model, the rate climbs again because the belt is still commanded to 6 mph.
    EXPECT_GT(_machine->GetHeartRate() & 0xFF, 123);
}

// ---- brake machines ----

TEST_F(DeviceTest, BikePowerAndCaloriesFollowTheBrakeAndTheCadence) {
    Machine("bike 0");
    BikeInterface bike(nullptr);
    ASSERT_EQ(Control("cadence 60"), "ok");
    bike.SetLevel(10);
    Wait(1000);
    // After one second the cadence is 40 of the 60 rpm asked for. The target is reached at 1.5 s,
    // so the second wait ends on exactly 60.
    EXPECT_NEAR(bike.GetRPM(), 40.0, 1e-9);  // the pedals follow the user at 40 rpm per second
    Wait(1000);
    EXPECT_EQ(bike.GetRPM(), 60.0);
    bike.UpdateReadings(80, 1000);
    // The level table at 60 rpm is the reference; GetWatts, EstimateWatts and the energy figures
    // below must agree with it.
    double watts = bike.GetLevelWatts(10, 60);
    EXPECT_NEAR(bike.GetWatts(), watts, 1e-9);
    // ACSM leg ergometry: VO2 = 1.8 * W * 6.12 / kg + 7.
    double vo2 = 1.8 * watts * 6.12 / 80 + 7;
    // The equation gives kcal per minute; the division by 60 brings it to the one second passed to
    // UpdateReadings.
    EXPECT_NEAR(bike.GetCalories(), vo2 * 80 / 1000 * 5 / 60, 1e-9);
    EXPECT_NEAR(bike.GetMets(), vo2 / 3.5, 1e-9);
    EXPECT_GT(bike.GetMPH(), 5.0);
    EXPECT_NEAR(bike.EstimateMPH(60, 10), bike.GetMPH(), 1e-9);
    EXPECT_GT(bike.GetLevelWatts(11, 60), watts);
    EXPECT_GT(bike.GetLevelWatts(10, 80), watts);
    EXPECT_EQ(bike.EstimateWatts(10, 60.0), watts);

    ASSERT_EQ(Control("cadence 0"), "ok");
    Wait(5000);
    bike.UpdateReadings(80, 1000);
    EXPECT_EQ(bike.GetRPM(), 0.0);
    EXPECT_EQ(bike.GetWatts(), 0.0);
    // No pedalling means no calories, although the equation would still give its constant 7 at 0
    // watts.
    EXPECT_EQ(bike.GetCalories(), 0.0);
}

TEST_F(DeviceTest, LevelsOutsideTheBrakesRangeAreClamped) {
    struct Case {
        const char* machine;
        // The lower end depends on the model: level 0 becomes 1 on bike 0 but stands on bike 4,
        // whose range is 0 to 30. The last row is in range and must pass unchanged.
        int asked, given;
    } cases[] = {
        {"bike 0", 0, 1}, {"bike 0", 25, 20}, {"elliptical 1", -3, 1},
        {"bike 4", 0, 0}, {"bike 4", 31, 30}, {"vertan 1", 12, 12},
    };
    for (const Case& c : cases) {
        Machine(c.machine);
        // Empties the notes so that a clamp recorded for an earlier row cannot satisfy this one.
        ASSERT_EQ(Control("notes clear"), "ok");
        std::unique_ptr<CBrakeMachineInterface> m;
        if (std::string(c.machine).rfind("bike", 0) == 0) m = std::make_unique<BikeInterface>(nullptr);
        else if (std::string(c.machine).rfind("elliptical", 0) == 0) m = std::make_unique<EPInterface>(nullptr);
        else m = std::make_unique<VertanInterface>(nullptr);
        m->SetLevel(c.asked);
        EXPECT_EQ(m->GetLevel(), c.given) << c.machine << " level " << c.asked;
        EXPECT_EQ(m->GetIncline(), c.given);  // elsewhere than on treadmills the incline is the level
        // Compares two truth values, so it also fails when a note is written for a level that was
        // in range.
        EXPECT_EQ(NotesContain("level " + std::to_string(c.asked) + " clamped"), c.asked != c.given) << c.machine;
    }
}

TEST_F(DeviceTest, TheWattsBracketHoldsTheTargetBetweenTwoLevels) {
    Machine("elliptical 0");
    EPInterface ep(nullptr);
    ep.SetLimits(175, 3000, 0);
    ASSERT_EQ(Control("cadence 70"), "ok");
    Wait(3000);
    double w8 = ep.GetLevelWatts(8, 70), w9 = ep.GetLevelWatts(9, 70);
    // With 100 W at level 8 and 110 W at level 9 the target would be 106. The casts below cut off
    // fractions, which the tolerance of 2 W allows for.
    double target = (w8 + w9) / 2 + 1;
    ep._bracketLowLevel = 8;
    ep._bracketHighLevel = 9;
    ep._bracketLowWatts = (unsigned short)w8;
    ep._bracketHighWatts = (unsigned short)w9;
    ep._bracketTargetWatts = (unsigned short)target;
    ep.SetLevel(8);
    ep.UpdateReadings(70, 1000);
    EXPECT_NEAR(ep.GetWatts(), target, 2.0);
    EXPECT_EQ(ep.GetLevel(), 8);
    // The update uses up the bracket and zeroes its low watts, so the next one falls back to the
    // plain level 8 power.
    EXPECT_EQ(ep._bracketLowWatts, 0);  // used once
    ep.SetLevel(8);
    ep.UpdateReadings(70, 1000);
    EXPECT_NEAR(ep.GetWatts(), w8, 1e-9);
}

TEST_F(DeviceTest, InductionBrakeLevelsFollowTheCalibration) {
    Machine("bike 4");
    BikeInterface bike(nullptr);
    ASSERT_EQ(Control("cadence 60"), "ok");
    Wait(2000);
    bike.SetLevel(30);
    bike.UpdateReadings(75, 1000);
    double before = bike.GetWatts();
    // A record is a point number counted from 1 and its value, 4 bytes in all. Point 5 therefore
    // appears at index 4 when the five points are read back.
    unsigned short record[2] = {5, 900};
    ASSERT_EQ(MOTLINK_SaveIndctBrkCalData(record, 4), MOTLINK_OK);
    unsigned short points[5] = {};
    ASSERT_EQ(MOTLINK_GetIndctBrkCalData(points, 10), MOTLINK_OK);
    EXPECT_EQ(points[4], 900);
    bike.SetLevel(30);
    bike.UpdateReadings(75, 1000);
    EXPECT_GT(bike.GetWatts(), before);
    bike.SetLevel(0);  // the brake released
    bike.UpdateReadings(75, 1000);
    // Level 0 is a real setting here and must give less power than level 1 at the same cadence.
    EXPECT_LT(bike.GetWatts(), bike.GetLevelWatts(1, 60));
}

TEST_F(DeviceTest, TheClimbingTrainersInclineTravelsAtItsRate) {
    Machine("vertan 0");
    VertanInterface vertan(nullptr);
    vertan.SetLimits(175, 3000, 0, 40, 1500, 100.0);
    vertan.SetVertanIncline(50.0);
    Wait(1000);
    // One second of travel equals the axis rate, which is given per second.
    EXPECT_NEAR(vertan.GetVertanIncline(), plat::sim::VertanAxis().rate, 1e-6);
    Wait(10000);
    EXPECT_NEAR(vertan.GetVertanIncline(), 50.0, 1e-6);
    // The top is the 100.0 passed last to SetLimits, so 140 ends there.
    vertan.SetVertanIncline(140.0);
    Wait(20000);
    EXPECT_NEAR(vertan.GetVertanIncline(), 100.0, 1e-6);
    EXPECT_TRUE(NotesContain("climbing incline 140 clamped to 100"));
}

TEST_F(DeviceTest, VanderoBoxValuesReachTheInterfaceWhileLinked) {
    Machine("bike 0");
    MOTLINKThread link;
    BikeInterface bike(&link);
    ASSERT_EQ(Control("vandero box on"), "ok");
    ASSERT_EQ(Control("vandero set level 6"), "ok");
    ASSERT_EQ(Control("vandero set incline 3"), "ok");
    EXPECT_EQ(bike.GetVanderoStatus(), 0);
    // The box is on and has values, but until the link is made the interface reports status 0 and
    // 0xFFFF for the time.
    EXPECT_EQ(bike.GetVanderoWorkoutTime(), 0xFFFF);
    link.SetVanderoState(true);
    // 5 stands while the search runs; it turns to 100 once foundMs has passed.
    EXPECT_EQ(link.GetVanderoStatus(), 5);
    Wait(plat::sim::Vandero().foundMs);
    EXPECT_EQ(link.GetVanderoStatus(), 100);  // linked, the box has a workout ready
    EXPECT_EQ(bike.GetVanderoStatus(), 100);
    EXPECT_EQ(bike.GetVanderoResistance(), 6);
    // The incline travels in half units: the 3 set on the box reads as 1.5.
    EXPECT_EQ(bike.GetVanderoIncline(), 1.5);
    EXPECT_EQ(bike.GetVanderoWorkoutTime(), 1800);
    VANDERO_WORKOUT_VALUE value{};
    value.status = 2;
    value.workoutTime = 0x1234;
    bike.SendVanderoData(value);
    // Words are sent low byte first, so status 2 shows as 0200 and the time 0x1234 as 3412.
    EXPECT_NE(Control("status").find("vandero_workout_value=0200"), std::string::npos);
    EXPECT_NE(Control("status").find("3412 "), std::string::npos);
    ASSERT_EQ(Control("vandero box off"), "ok");
    EXPECT_EQ(link.GetVanderoStatus(), 8);
    EXPECT_EQ(bike.GetVanderoStatus(), 0);
    // Without a box the search gives up.
    link.SetVanderoState(false);
    // Switching off and on starts a new search. The waits pin its end to the millisecond: still 5
    // at giveUpMs - 1, and 8 at giveUpMs.
    link.SetVanderoState(true);
    Wait(plat::sim::Vandero().giveUpMs - 1);
    EXPECT_EQ(link.GetVanderoStatus(), 5);
    Wait(1);
    EXPECT_EQ(link.GetVanderoStatus(), 8);
}

}  // namespace

namespace {

TEST_F(DeviceTest, GpioLinesAreTheConsolesOwnAndWorkWhileTheBoardIsSilent) {
    // With the board silent, MOTLINK calls fail; the lines below must work all the same because
    // they do not pass through it.
    ASSERT_EQ(Control("fault board silent"), "ok");
    CGPIO gpio;
    EXPECT_EQ(gpio.iPodGetStatus(), 1);  // no player in the dock
    ASSERT_EQ(Control("dock insert video"), "ok");
    // The dock line is active low: 0 with a player in it, 1 when empty.
    EXPECT_EQ(gpio.iPodGetStatus(), 0);
    EXPECT_TRUE(gpio.BslRstSetHigh());
    EXPECT_TRUE(gpio.iPodCoprocessorReset());
    EXPECT_TRUE(gpio.AudioLineInEnable());
    EXPECT_TRUE(gpio.AudioLineInDisable());
    EXPECT_TRUE(gpio.AudioSelectChannel(AUDIO_CHANNEL_CONSOLE));
    EXPECT_EQ(gpio.iPodGetStatus(), 0);  // the reset does not undock
    ASSERT_EQ(Control("dock remove"), "ok");
    EXPECT_EQ(gpio.iPodGetStatus(), 1);
    std::string status = Control("status");
    // The line input was enabled and then disabled, so the last call decides and the status shows
    // 0.
    EXPECT_NE(status.find("audio-line-in:0"), std::string::npos);
    EXPECT_NE(status.find("bsl-reset:1"), std::string::npos);
    EXPECT_NE(status.find("audio_channel=3 "), std::string::npos);
    EXPECT_EQ(gpio.EarphoneGetStatus(), 0);
}

TEST_F(DeviceTest, SpeakerVolumeAndSpeedCommandsOnMachinesWithoutABelt) {
    TreadmillInterface treadmill(nullptr);
    treadmill.SetVolume(77);
    // The leading space matters: without it the text would also match inside earphone_volume=77.
    EXPECT_NE(Control("status").find(" volume=77 "), std::string::npos);
    treadmill.SetVolume(180);
    EXPECT_NE(Control("status").find(" volume=100 "), std::string::npos);
    EXPECT_TRUE(NotesContain("volume 180 clamped to 100"));
    Machine("elliptical 0");
    EPInterface ep(nullptr);
    ep.SetSpeed(3.0, Units::Imperial);  // programs command a speed on every machine: nothing to drive here
    ep.SetMPH(2.0);
    Wait(5000);
    EXPECT_EQ(ep.GetMPH(), 0.0);
    EXPECT_EQ(ep.GetRPM(), 0.0);
}

}  // namespace
