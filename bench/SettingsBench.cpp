// The settings store: a getter served from the cache, and a setter's
// write-through beside a bare SQLite UPDATE of one row on the same file.
// No goal and no ratio: the setter and the UPDATE are read side by side.
#include "BenchSmoke.h"
#include "DatabaseBuilder.h"
#include "TestSupport.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// A device root with the factory databases (about ninety settings rows).
struct Device {
    testsupport::TempDeviceRoot root;
    bool built = false;  // the factory databases made
    CSystemSettings settings;
    Device() {
        std::string log, error;
        built = devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        if (!built) return;
        settings.Init();
    }
    std::string ConfigPath() const { return root.HostPath("nand flash/data/velmora_config.db"); }
};

// "units" sits early in the table; "NumPreferredNetwors" late.
void BM_CachedGetterEarlyKey(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    for (auto _ : state) benchmark::DoNotOptimize(device.settings.UnitsInUse());
}
BENCHMARK(BM_CachedGetterEarlyKey);

void BM_CachedGetterLateKey(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    for (auto _ : state) benchmark::DoNotOptimize(device.settings.GetNumPreferredNetworks());
}
BENCHMARK(BM_CachedGetterLateKey);

// A getter whose default follows the model reads three more keys first.
void BM_CachedGetterModelDefault(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    for (auto _ : state) benchmark::DoNotOptimize(device.settings.GetMaxUserKPH());
}
BENCHMARK(BM_CachedGetterModelDefault);

void BM_SetterWriteThrough(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    int value = 0;
    for (auto _ : state) device.settings.SetAge(20 + (value++ % 50));
}
BENCHMARK(BM_SetterWriteThrough)->Unit(benchmark::kMicrosecond)->Apply(benchsmoke::MinTime<2>);

// The floor: one UPDATE of the same row on a connection kept open.
void BM_BareSqliteUpdate(benchmark::State& state) {
    Device device;
    if (!device.built) return state.SkipWithError("the factory databases could not be made");
    sqlite3* db = nullptr;
    sqlite3_open_v2(device.ConfigPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE system_config SET int_val=? WHERE name='age';", -1, &update, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_int(update, 1, 20 + (value++ % 50));
        if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("update failed");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteUpdate)->Unit(benchmark::kMicrosecond)->Apply(benchsmoke::MinTime<2>);

}  // namespace
