// The stand-ins' way to the simulated hardware, the same for every caller
// (Corvix objects, MOTLINK functions, MOTLINKThread): a picture of the
// machine that answers at once, fire-and-forget board commands, exercise
// time, read faults and the events that become window messages.
//
// One link per process, chosen at the first use: a simulator process serving
// the device root's socket, else a simulator of the process's own. Callers
// hold the shared_ptr for the length of one call.
#pragma once

#include "SimCore.h"

#include <memory>
#include <string>
#include <vector>

class CMachineSimulator;

namespace plat::dev {

class IDeviceLink {
public:
    virtual ~IDeviceLink() = default;
    // The machine now (answering false while the board or the simulator is away).
    virtual sim::SimState Read() = 0;
    // A "board ..." line; never blocks.
    virtual void Send(const std::string& line) = 0;
    // `ms` of workout for a user of `kg`; on return Read() shows its result
    // (over the socket: waits a bounded real time for it).
    virtual void Advance(double kg, int ms) = 0;
    // 0, or the result an injected fault gives this read.
    virtual int ConsumeReadFault(const char* read) = 0;
    // Key, status and earphone events, oldest first.
    virtual std::vector<sim::SimEvent> TakeEvents() = 0;
    virtual bool HasEvents() = 0;
    // Clock time at which the link has something due (a key repeat); UINT64_MAX: none.
    virtual uint64_t NextDueMs() = 0;
    // A control line and its reply.
    virtual std::string Control(const std::string& line) = 0;
    virtual CMachineSimulator* InProcess() = 0;
};

std::shared_ptr<IDeviceLink> Link();
// A connected unix socket to a simulator, or -1.
int ConnectSimSocket(const std::string& path);
// Writes all of `data` to a blocking socket; false when the peer has gone.
bool SendAll(int fd, const std::string& data);
void ResetLink();

}  // namespace plat::dev
