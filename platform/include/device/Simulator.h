// The machine simulator: the hardware that the Corvix and MOTLINK stand-ins
// drive. One simulated machine (a treadmill, elliptical, bike or climbing
// trainer of a given model) with its belt, incline motor, brake, pedals, the
// user's heart, the console keys, the earphone socket, the Vandero box and
// the boards' versions.
//
// It runs in one of two places:
// - in-process: the stand-ins of a process that finds no simulator process
//   make their own (unit tests, headless tools);
// - as its own process, velmora-simd, serving a unix socket in the device root
//   (PlatformDevice_SocketPath()). The console's stand-ins then keep a cached
//   picture of the machine that the simulator pushes to them, so their calls
//   answer at once; the simulator outlives the console's restarts.
//
// Either way it takes the line protocol of platform/device/README.md: one
// command a line, one reply line ("ok ..." or "error ..."); a malformed line
// gets an error and changes nothing. velmora-sim sends lines from a shell.
#pragma once

#include <memory>
#include <string>

namespace plat::sim {
class CSimCore;
}

class CMachineSimulator {
public:
    // machineType 0 treadmill, 1 elliptical, 2 bike, 3 climbing trainer.
    explicit CMachineSimulator(int machineType = 0, int model = 0);
    ~CMachineSimulator();
    CMachineSimulator(const CMachineSimulator&) = delete;
    CMachineSimulator& operator=(const CMachineSimulator&) = delete;

    // One protocol line (without its newline); the reply line.
    std::string Execute(const std::string& line);
    plat::sim::CSimCore& Core() { return *_core; }

private:
    std::unique_ptr<plat::sim::CSimCore> _core;
};

// Serves a simulator on a unix socket (mode 0600; peers of another user are
// refused). Start runs the server on a thread of its own; Run on the calling
// thread until Stop (from another thread, or from a signal handler: Stop only
// sets a flag and writes a byte to a pipe). Stopping closes the socket, so the
// clients see the simulator go.
class CSimServer {
public:
    explicit CSimServer(CMachineSimulator& simulator);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    // False when the socket cannot be made or another simulator serves it (see Error).
    bool Listen(const std::string& socketPath);
    bool Start(const std::string& socketPath);
    void Run();
    void Stop();
    const std::string& Error() const { return _error; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
};

// A connection to a simulator process: one line out, its reply back.
class CSimClient {
public:
    CSimClient() = default;
    ~CSimClient();
    CSimClient(const CSimClient&) = delete;
    CSimClient& operator=(const CSimClient&) = delete;

    bool Connect(const std::string& socketPath);
    bool IsConnected() const { return _fd >= 0; }
    // Sends a line and waits (real time) for its reply; pushed "state" and
    // "event" lines of a subscription met on the way are skipped.
    bool Send(const std::string& line, std::string& reply, int timeoutMs = 2000);
    // The next line from the simulator (for subscribers); false on time-out or end.
    bool ReadLine(std::string& line, int timeoutMs);
    void Close();

private:
    bool WriteAll(const std::string& data);
    int _fd = -1;
    std::string _buffer;
};

// "<device root>/.system/sim.sock".
std::string PlatformDevice_SocketPath();

// The display's link to the simulator process: the touch panel and the
// snapshots (platform/device/README.md, "The touch panel and the screen").
namespace plat::dev {
enum class PanelTouch { Down, Move, Up, Tap };
}  // namespace plat::dev
// A touch at screen point (x, y); true when a window of the process took it.
using PlatformDisplayTouch = bool (*)(plat::dev::PanelTouch phase, int x, int y);
// Writes the screen as PNG to `hostPath`; empty when done, else the reason.
using PlatformDisplaySnapshot = std::string (*)(const std::string& hostPath);
// Links this process's display to the simulator of the device root: its
// snapshots are named after `program` (a path will do), and the touches and
// snapshot requests the simulator forwards reach the two handlers on the
// link's own thread, one at a time. One link a process: a second start does
// nothing. The end waits for a handler that runs.
void PlatformDevice_StartDisplayLink(const char* program, PlatformDisplayTouch touch, PlatformDisplaySnapshot snapshot);
void PlatformDevice_EndDisplayLink();
// The simulator the stand-ins of this process run in-process; null when they
// talk to a simulator process. Makes the stand-ins decide if they had not.
CMachineSimulator* PlatformDevice_InProcessSimulator();
// A control line to whichever simulator the stand-ins use; its reply.
std::string PlatformDevice_Control(const std::string& line);
// Forgets the stand-ins' simulator (tests): the next call decides again,
// in-process or over the socket of the current device root. No MOTLINKThread
// may run.
void PlatformDevice_Reset();
