// Storing a one-hour workout (360 intervals of ten seconds): CWorkout's
// SaveWorkout against the floor, one bare SQLite transaction that inserts the
// same rows on a connection of its own (goal: at most 1.5 times the floor, in
// wall and in CPU time, whatever the history). A save's return value does not
// show that it wrote: after each one (untimed) the file is counted, and a
// save of either that left it without its workout and 360 intervals more
// fails the benchmark. VELMORA_BENCH_FAULT=subject or floor makes that save
// return true without writing.
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "records/TimeHelpers.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

constexpr int kIntervals = 360;

struct Device {
    testsupport::TempDeviceRoot root;
    bool built = false;  // the factory databases made
    Device() {
        std::string log, error;
        built = devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        if (!built) return;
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

// One bare SQLite transaction that inserts the same rows, through statements
// prepared on a connection opened for it and closed after, as every database
// operation of the console opens its own.
class BareSave {
public:
    BareSave(const std::string& file, const CWorkout& workout)
        : _file(file), _workout(workout), _start(SysTimeToSQLTime(workout._totals._start)) {}

    bool Run() {
        sqlite3* db = nullptr;
        sqlite3_stmt *insertWorkout = nullptr, *insertInterval = nullptr;
        bool ok = sqlite3_open_v2(_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db,
                                     "INSERT INTO workout (user_id, workout_start_time, workout_start_date, miles, "
                                     "seconds, calories, watts, mets, heart_rate, incline, resistance, rpm, score, "
                                     "score_index, program_type, level, qv_title, cooldown_included) VALUES (1, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 3, 5, ?, 0);",
                                     -1, &insertWorkout, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db,
                                     "INSERT INTO workout_interval (workout_id, interval_start, miles, seconds, "
                                     "calories, watts, mets, heart_rate, interval_index, rpm, target_heart_rate, "
                                     "target_watts, level, incline) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                                     -1, &insertInterval, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            const CWorkoutInterval& t = _workout._totals;
            sqlite3_bind_text(insertWorkout, 1, _start.c_str(), -1, SQLITE_STATIC);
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
            ok = sqlite3_step(insertWorkout) == SQLITE_DONE;
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
            for (int i = 0; ok && i < kIntervals; ++i) {
                const CWorkoutInterval& in = _workout._intervals[(size_t)i];
                sqlite3_reset(insertInterval);
                sqlite3_bind_int64(insertInterval, 1, id);
                sqlite3_bind_text(insertInterval, 2, _start.c_str(), -1, SQLITE_STATIC);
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
                ok = sqlite3_step(insertInterval) == SQLITE_DONE;
            }
            ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_finalize(insertWorkout);
        sqlite3_finalize(insertInterval);
        sqlite3_close(db);
        return ok;
    }

private:
    std::string _file;
    const CWorkout& _workout;
    std::string _start;
};

// The rows of the workout and workout_interval tables of `file`; -1 when
// they cannot be counted.
int64_t CountRows(const std::string& file) {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT (SELECT COUNT(*) FROM workout) + (SELECT COUNT(*) FROM workout_interval);",
                               -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F>
Cost Measure(F&& save, bool& ok) {
    using Clock = std::chrono::steady_clock;
    const double cpu = ThreadCpuMs();
    const auto start = Clock::now();
    ok = save() && ok;
    return Cost{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadCpuMs() - cpu};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// CWorkout::SaveWorkout and the bare transaction in turn, as many of each, on
// the same file, so that the history grows alike for both and drift of the
// machine hits both alike. Arg: workouts in the history before the first
// save (the look for workouts without intervals must not grow with it).
void BM_SaveWorkoutBesideBareTransaction(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    CWorkout workout = OneHour();
    for (int64_t i = 0; i < state.range(0); ++i)
        if (!workout.SaveWorkout(1)) state.SkipWithError("history not made");
    BareSave bare(device.UserDb(), workout);
    std::vector<double> saveWall, saveCpu, bareWall, bareCpu;
    bool ok = true;
    // A saved workout is its row and one row an interval.
    constexpr int64_t kRowsASave = 1 + kIntervals;
    int64_t rows = CountRows(device.UserDb());
    // Whether the save just made left the file with a workout more.
    auto wrote = [&] {
        state.PauseTiming();
        const int64_t now = CountRows(device.UserDb());
        const bool more = rows >= 0 && now == rows + kRowsASave;
        rows = now;
        state.ResumeTiming();
        return more;
    };
    for (auto _ : state) {
        Cost a = Measure([&] { return benchratio::SubjectFault() || workout.SaveWorkout(1); }, ok);
        if (!benchratio::Did(state, wrote(), "a save of the workout left the history without its rows")) break;
        Cost b = Measure([&] { return benchratio::FloorFault() || bare.Run(); }, ok);
        if (!benchratio::Did(state, wrote(), "the bare transaction left the history without its rows")) break;
        saveWall.push_back(a.wallMs);
        saveCpu.push_back(a.cpuMs);
        bareWall.push_back(b.wallMs);
        bareCpu.push_back(b.cpuMs);
    }
    if (!ok) state.SkipWithError("a save failed");
    state.counters["save_ms"] = Median(saveWall);
    state.counters["bare_ms"] = Median(bareWall);
    benchratio::Report(state, "wall_ratio", Median(saveWall), Median(bareWall));
    benchratio::Report(state, "cpu_ratio", Median(saveCpu), Median(bareCpu));
    state.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_SaveWorkoutBesideBareTransaction)
    ->Arg(0)
    ->Arg(benchsmoke::Size(2000, 20))
    ->Iterations(benchsmoke::Iterations(100))
    ->Unit(benchmark::kMillisecond);

}  // namespace
