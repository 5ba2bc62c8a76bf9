// The hardware stand-ins answer the console's calls at once: a read from the
// cached picture of the machine in-process; over the simulator's socket, a
// second of exercise sent and the machine's state it brings back waited for
// before the read (the socket's round trip: a read alone finds the state the
// reader thread keeps, and never touches the socket); one second of
// simulated exercise in-process.
#include "TestSupport.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"
#include "device/Simulator.h"

#include <benchmark/benchmark.h>

#include <string>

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

// The number of the last second the simulator handled ("seq" of its status).
long HandledSeconds(CMachineSimulator& simulator) {
    const std::string status = " " + simulator.Execute("status");
    const size_t at = status.find(" seq=");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 5));
}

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
    if (PlatformDevice_InProcessSimulator() != nullptr) {
        state.SkipWithError("the stand-ins did not link to the simulator's socket");
        PlatformDevice_Reset();
        return;
    }
    TreadmillInterface treadmill(nullptr);
    const long before = HandledSeconds(simulator);
    unsigned short rpm = 0;
    for (auto _ : state) {
        treadmill.UpdateReadings(70, 1000);
        benchmark::DoNotOptimize(MOTLINK_GetSpeed(&rpm));
    }
    PlatformDevice_Reset();
    server.Stop();
    // Each iteration's second must have reached the simulator and come back.
    if (HandledSeconds(simulator) - before < (long)state.iterations())
        state.SkipWithError("the simulator did not handle every second sent over the socket");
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
