// velmora-simd: the simulated machine as the device's hardware. Serves the
// simulator on "<device root>/.system/sim.sock" until SIGINT or SIGTERM.
//
//   velmora-simd [--device-root PATH] [--machine treadmill|elliptical|bike|vertan|0-3] [--model N]
#include "device/Simulator.h"

#include "core/DeviceRoot.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

CSimServer* g_server = nullptr;
constexpr int kConsoleWatchdogMs = 3000;

void OnSignal(int) {
    // Stop only sets a flag and writes one byte to a pipe: safe in a handler.
    if (g_server) g_server->Stop();
}

int Usage() {
    fprintf(stderr, "usage: velmora-simd [--device-root PATH] [--machine treadmill|elliptical|bike|vertan] [--model N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    std::string machine = "treadmill";
    std::string model = "0";
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--machine") && i + 1 < argc) machine = argv[++i];
        else if (!strcmp(argv[i], "--model") && i + 1 < argc) model = argv[++i];
        else return Usage();
    }
    CMachineSimulator simulator;
    std::string reply = simulator.Execute("machine " + machine + " " + model);
    if (reply != "ok") {
        fprintf(stderr, "velmora-simd: %s\n", reply.c_str());
        return 2;
    }
    // The device's motor board gives a console up that has said nothing for
    // a while (its program died) and stops the belt; the console's link
    // speaks at least every half second.
    simulator.Execute("watchdog " + std::to_string(kConsoleWatchdogMs));
    CSimServer server(simulator);
    std::string path = PlatformDevice_SocketPath();
    if (!server.Listen(path)) {
        fprintf(stderr, "velmora-simd: %s\n", server.Error().c_str());
        return 1;
    }
    g_server = &server;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    printf("velmora-simd: %s model %s on %s\n", machine.c_str(), model.c_str(), path.c_str());
    fflush(stdout);
    server.Run();
    g_server = nullptr;
    return 0;
}
