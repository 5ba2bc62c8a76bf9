// Shared set-up of the records tests: a device root with the factory
// databases, the manual clock on a chosen day, fresh settings and a fresh
// in-process machine simulator.
#pragma once

#include "TestSupport.h"
#include "device/Corvix.h"
#include "records/Workout.h"
#include "testsupport/SettingsFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace recordstest {

using settingstest::QueryInt;
using settingstest::QueryText;
using settingstest::RunSql;

// Sets the manual clock (local time = UTC in a fresh device root).
void SetNow(WORD year, WORD month, WORD day, WORD hour = 10, WORD minute = 0, WORD second = 0);
using testsupport::Date;

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string UserDb() const { return root.HostPath("nand flash/data/user_data.db"); }
    std::string ConfigDb() const { return root.HostPath("nand flash/data/velmora_config.db"); }
    long long Count(const std::string& sqlFromWhere) { return QueryInt(UserDb(), "SELECT count(*) FROM " + sqlFromWhere); }

    testsupport::TempDeviceRoot root;
};

// A machine whose readings the test sets; the heart rate comes from the
// in-process simulator ("grips on", "hr 80").
class CFakeMachine : public IMachineInterface {
public:
    CFakeMachine() : IMachineInterface(nullptr) {}
    void UpdateReadings(double kilograms, int milliseconds) override {
        lastKilograms = kilograms;
        lastMilliseconds = milliseconds;
        ++updates;
        _watts = watts;
        _mets = mets;
        _calories = calories;
        _level = level;
    }
    double GetIncline() override { return incline; }
    double GetVertanIncline() override { return vertanIncline; }

    double mph = 0, rpm = 0, watts = 0, mets = 0, calories = 0, level = 0, incline = 0, vertanIncline = 0;
    double lastKilograms = 0;
    int lastMilliseconds = 0, updates = 0;

protected:
    double CurrentMPH() override { return mph; }
    double CurrentRPM() override { return rpm; }
};

// A workout as a program leaves it: `intervals` intervals with distinct
// values, averages filled, started at `start`.
CWorkout MakeWorkout(int intervals, const SYSTEMTIME& start, int seed = 1);

}  // namespace recordstest
