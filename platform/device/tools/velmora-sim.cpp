// velmora-sim: talks to a running simulator (velmora-simd) from a shell.
//
//   velmora-sim [--device-root PATH] <command ...>   one line; prints the reply
//   velmora-sim [--device-root PATH]                 lines from standard input
//   velmora-sim [--device-root PATH] subscribe       prints what the simulator pushes
// Exit status: 0 ok, 1 the simulator answered an error, 2 no simulator.
#include "device/Simulator.h"

#include "core/DeviceRoot.h"

#include <cstdio>
#include <iostream>
#include <string>

// A touch or a snapshot waits for every display's answer (at most 5 s).
constexpr int kReplyWaitMs = 10000;

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    CSimClient client;
    std::string path = PlatformDevice_SocketPath();
    if (!client.Connect(path)) {
        fprintf(stderr, "velmora-sim: no simulator on %s\n", path.c_str());
        return 2;
    }
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    if (line == "subscribe") {
        std::string reply;
        if (!client.Send(line, reply)) return 2;
        while (client.ReadLine(line, -1)) printf("%s\n", line.c_str()), fflush(stdout);
        return 0;
    }
    int status = 0;
    auto run = [&](const std::string& text) {
        std::string reply;
        if (!client.Send(text, reply, kReplyWaitMs)) {
            fprintf(stderr, "velmora-sim: the simulator does not answer\n");
            status = 2;
            return false;
        }
        printf("%s\n", reply.c_str());
        fflush(stdout);
        if (reply.rfind("ok", 0) != 0) status = 1;
        return true;
    };
    if (!line.empty()) {
        run(line);
        return status;
    }
    while (std::getline(std::cin, line))
        if (!line.empty() && !run(line)) break;
    return status;
}
