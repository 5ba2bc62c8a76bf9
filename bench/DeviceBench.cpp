// The hardware stand-ins answer the console's calls at once: a read from the
// cached picture of the machine, in-process and over the simulator's socket,
// and one second of simulated exercise.
#include "TestSupport.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"
#include "device/Simulator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GetSpeedInProcess(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    PlatformDevice_Reset();
    MOTLINK_SetSpeed(2000);
    unsigned short rpm = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MOTLINK_GetSpeed(&rpm));
    PlatformDevice_Reset();
}
BENCHMARK(BM_GetSpeedInProcess);

void BM_GetSpeedOverSocket(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    CMachineSimulator simulator;
    CSimServer server(simulator);
    if (!server.Start(PlatformDevice_SocketPath())) {
        state.SkipWithError("no socket");
        return;
    }
    PlatformDevice_Reset();
    MOTLINK_SetSpeed(2000);
    unsigned short rpm = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MOTLINK_GetSpeed(&rpm));
    PlatformDevice_Reset();
    server.Stop();
}
BENCHMARK(BM_GetSpeedOverSocket);

void BM_UpdateReadingsOneSecond(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    PlatformDevice_Reset();
    TreadmillInterface treadmill(nullptr);
    treadmill.SetMPH(6.0);
    PlatformDevice_Control("grips on");
    for (auto _ : state) {
        treadmill.UpdateReadings(70, 1000);
        benchmark::DoNotOptimize(treadmill.GetCalories());
    }
    PlatformDevice_Reset();
}
BENCHMARK(BM_UpdateReadingsOneSecond);

}  // namespace
