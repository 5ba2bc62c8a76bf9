// The workout parameter block and its defaults from the global settings.
#include "settings/WorkoutSettings.h"
#include "testsupport/SettingsFixture.h"

#include <cstring>

using namespace settingstest;

namespace {

class WorkoutSettingsTest : public SettingsTest {
protected:
    void SetUp() override { MakeEmptyConfig(); }
    // The global object's cache follows every write, so setting the keys is
    // enough, whatever an earlier test in this process left there.
    void Machine(int type, int model, int units) {
        _systemSettings.UpdateConfig(L"machinetype", type);
        _systemSettings.UpdateConfig(L"model", model);
        _systemSettings.UpdateConfig(L"units", units);
        _systemSettings.SetTime(1200);
        _systemSettings.SetWeight(150);
        _systemSettings.SetAge(30);
    }
};

TEST_F(WorkoutSettingsTest, ConstructedFromTheSettings) {
    Machine(MACHINE_TREADMILL, 0, 1);
    _systemSettings.SetWeight(172);
    _systemSettings.SetAge(41);
    WorkoutSettings w;
    EXPECT_EQ(w._time, 1200);
    EXPECT_EQ(w._weight, 172);
    EXPECT_EQ(w._age, 41);
    EXPECT_EQ(w._programLevel, 1);
    EXPECT_EQ(w._startSpeed, 0.5);
    EXPECT_EQ(w._targetHR, 85);
    EXPECT_EQ(w._startLevel, 0);
    EXPECT_EQ(w._startIncline, 0.0);
    EXPECT_EQ(w._sex, 0);
    EXPECT_EQ(w._targetHRPercent, 0);
    EXPECT_EQ(w._targetWatts, 0);
    EXPECT_EQ(w._goal, 0.0);
    EXPECT_EQ(w._programNumber, 0);
}

TEST_F(WorkoutSettingsTest, StartSpeedIsTheSinglePrecisionProduct) {
    Machine(MACHINE_TREADMILL, 3, 1);
    EXPECT_EQ(WorkoutSettings()._startSpeed, 0.29999998211860657);
    Machine(MACHINE_TREADMILL, 3, 0);
    EXPECT_EQ(WorkoutSettings()._startSpeed, (double)(50.0f * 0.01f));
    Machine(MACHINE_BIKE, 0, 1);
    EXPECT_EQ(WorkoutSettings()._startSpeed, 0.0);
}

TEST_F(WorkoutSettingsTest, OpenEndedTimeAndWholeCopies) {
    Machine(MACHINE_TREADMILL, 0, 1);
    _systemSettings.SetTime(-1);
    WorkoutSettings w;
    EXPECT_EQ(w._time, -1);
    w._targetHRPercent = 77;
    w._goal = 3.1;
    WorkoutSettings copy;
    copy = w;
    EXPECT_EQ(copy._targetHRPercent, 77);
    // The console program copies the block as one piece of memory.
    WorkoutSettings raw;
    memcpy(&raw, &w, sizeof raw);
    EXPECT_EQ(raw._goal, 3.1);
    EXPECT_EQ(raw._time, -1);
}

}  // namespace
