// Storing a one-hour workout (360 intervals of ten seconds): CWorkout's
// SaveWorkout against the floor, one bare SQLite transaction that inserts
// the same rows through statements prepared once on a connection kept open.
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "records/TimeHelpers.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kIntervals = 360;

struct Device {
    testsupport::TempDeviceRoot root;
    Device() {
        std::string log, error;
        if (!devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) abort();
    }
    std::string UserDb() const { return root.HostPath("nand flash/data/user_data.db"); }
};

CWorkout OneHour() {
    CWorkout w;
    w.Reset();
    w._programType = 3;
    w._programLevel = 5;
    w._title = L"Lakeside loop";
    for (int i = 0; i < kIntervals; ++i) {
        CWorkoutInterval in;
        in.Reset();
        in._miles = 0.0166667 * (1 + i % 7);
        in._seconds = 10;
        in._calories = 2.345678 + i * 0.01;
        in._targetHeartRate = 130;
        in._targetWatts = 150;
        for (int k = 0; k < 10; ++k) {
            in._averageWatts.AddValue(150.123 + k + i % 13);
            in._averageMets.AddValue(8.7654 + k * 0.1);
            in._averageHeartRate.AddValue(128 + k % 5);
            in._averageRPM.AddValue(0);
            in._averageLevel.AddValue(5);
            in._averageIncline.AddValue(1.5 + (i % 10) * 0.5);
        }
        w._totals._miles += in._miles;
        w._totals._seconds += 10;
        w._totals._calories += in._calories;
        w._intervals.push_back(in);
    }
    return w;
}

void BM_SaveWorkoutOneHour(benchmark::State& state) {
    Device device;
    CWorkout workout = OneHour();
    for (auto _ : state)
        if (!workout.SaveWorkout(1)) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kIntervals);
}
BENCHMARK(BM_SaveWorkoutOneHour)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BareTransactionOneHour(benchmark::State& state) {
    Device device;
    const CWorkout workout = OneHour();
    const std::string start = SysTimeToSQLTime(workout._totals._start);
    // Arg 0: one connection kept open with its statements prepared once (the
    // floor). Arg 1: a connection opened and closed for each save, as every
    // database operation of the console does.
    const bool reopen = state.range(0) == 1;
    sqlite3* db = nullptr;
    sqlite3_stmt *insertWorkout = nullptr, *insertInterval = nullptr;
    auto open = [&] {
    sqlite3_open_v2(device.UserDb().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO workout (user_id, workout_start_time, workout_start_date, miles, seconds, calories, "
                       "watts, mets, heart_rate, incline, resistance, rpm, score, score_index, program_type, level, "
                       "qv_title, cooldown_included) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 3, 5, ?, 0);",
                       -1, &insertWorkout, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO workout_interval (workout_id, interval_start, miles, seconds, calories, watts, mets, "
                       "heart_rate, interval_index, rpm, target_heart_rate, target_watts, level, incline) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                       -1, &insertInterval, nullptr);
    };
    auto close = [&] {
    sqlite3_finalize(insertWorkout);
    sqlite3_finalize(insertInterval);
    sqlite3_close(db);
    };
    if (!reopen) open();
    for (auto _ : state) {
        if (reopen) open();
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        const CWorkoutInterval& t = workout._totals;
        sqlite3_bind_text(insertWorkout, 1, start.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insertWorkout, 2, "2026/01/01", -1, SQLITE_STATIC);
        sqlite3_bind_double(insertWorkout, 3, t._miles);
        sqlite3_bind_int(insertWorkout, 4, t._seconds);
        sqlite3_bind_double(insertWorkout, 5, t._calories);
        sqlite3_bind_double(insertWorkout, 6, t._averageWatts.Average());
        sqlite3_bind_double(insertWorkout, 7, t._averageMets.Average());
        sqlite3_bind_double(insertWorkout, 8, t._averageHeartRate.Average());
        sqlite3_bind_double(insertWorkout, 9, t._averageIncline.Average());
        sqlite3_bind_double(insertWorkout, 10, t._averageLevel.Average());
        sqlite3_bind_double(insertWorkout, 11, t._averageRPM.Average());
        sqlite3_bind_text(insertWorkout, 12, "Lakeside loop", -1, SQLITE_STATIC);
        sqlite3_step(insertWorkout);
        sqlite3_reset(insertWorkout);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        for (int i = 0; i < kIntervals; ++i) {
            const CWorkoutInterval& in = workout._intervals[(size_t)i];
            sqlite3_bind_int64(insertInterval, 1, id);
            sqlite3_bind_text(insertInterval, 2, start.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(insertInterval, 3, in._miles);
            sqlite3_bind_int(insertInterval, 4, in._seconds);
            sqlite3_bind_double(insertInterval, 5, in._calories);
            sqlite3_bind_double(insertInterval, 6, in._averageWatts.Average());
            sqlite3_bind_double(insertInterval, 7, in._averageMets.Average());
            sqlite3_bind_double(insertInterval, 8, in._averageHeartRate.Average());
            sqlite3_bind_int(insertInterval, 9, i);
            sqlite3_bind_double(insertInterval, 10, in._averageRPM.Average());
            sqlite3_bind_int(insertInterval, 11, in._targetHeartRate);
            sqlite3_bind_int(insertInterval, 12, in._targetWatts);
            sqlite3_bind_double(insertInterval, 13, in._averageLevel.Average());
            sqlite3_bind_double(insertInterval, 14, in._averageIncline.Average());
            if (sqlite3_step(insertInterval) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insertInterval);
        }
        if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
            if (reopen) close();
    }
    if (!reopen) close();
    state.SetItemsProcessed(state.iterations() * kIntervals);
}
BENCHMARK(BM_BareTransactionOneHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
