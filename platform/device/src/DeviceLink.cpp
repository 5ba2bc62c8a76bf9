// The link to the simulator: in-process, or over the device root's socket.
#include "DeviceLink.h"

#include "TextUtil.h"
#include "core/internal/Kernel.h"
#include "device/Simulator.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace plat::dev {
namespace {

using sim::SimEvent;
using sim::SimState;

constexpr int kAdvanceWaitMs = 250;
constexpr int kReconnectMs = 500;
// Longest wait of the first Link() call for a simulator that accepted the connection but has not
// sent its state yet.
constexpr int kFirstStateMs = 2000;
constexpr size_t kMaxQueued = 256;
constexpr size_t kMaxLine = 1 << 16;

bool IsConsoleEvent(const SimEvent& e) {
    return e.kind == SimEvent::kKey || e.kind == SimEvent::kStatus || e.kind == SimEvent::kEarphone;
}

// ---- in-process ----

class CInProcessLink : public IDeviceLink {
public:
    // The hook wakes the process's waiting threads, so that they look for the new events through
    // TakeEvents.
    CInProcessLink() { _sim.Core().SetEventHook([] { KernelNotify(); }); }
    SimState Read() override { return _sim.Core().State(); }
    void Send(const std::string& line) override { _sim.Core().Execute(line); }
    void Advance(double kg, int ms) override { _sim.Core().Advance(++_seq, kg, ms); }
    int ConsumeReadFault(const char* read) override { return _sim.Core().ConsumeReadFault(read); }
    std::vector<SimEvent> TakeEvents() override {
        _sim.Core().State();  // brings due key repeats in
        std::vector<SimEvent> events = _sim.Core().TakeEvents();
        // Other kinds are dropped here because read faults are asked of the core directly, through
        // ConsumeReadFault.
        std::erase_if(events, [](const SimEvent& e) { return !IsConsoleEvent(e); });
        return events;
    }
    bool HasEvents() override { return _sim.Core().HasEvents(); }
    uint64_t NextDueMs() override { return _sim.Core().NextDueMs(); }
    std::string Control(const std::string& line) override { return _sim.Execute(line); }
    CMachineSimulator* InProcess() override { return &_sim; }

private:
    CMachineSimulator _sim;
    std::atomic<uint32_t> _seq{0};
};

// ---- over the socket ----

// A reader thread keeps the connection: it subscribes, turns pushed state
// lines into the cached picture and events into the queue, and connects
// again when the simulator goes away (the board does not answer meanwhile).
class CSocketLink : public IDeviceLink {
public:
    explicit CSocketLink(std::string path) : _path(std::move(path)) {
        _reader = std::thread([this] { ReaderLoop(); });
    }

    // The order matters: _stop is set before the lock is taken. A reader that stores its socket
    // after this shutdown then finds _stop set before it polls, so the join cannot hang on a quiet
    // connection.
    ~CSocketLink() override {
        _stop = true;
        {
            // Wakes the reader from its wait for the simulator's next line.
            std::lock_guard<std::mutex> lock(_writeMutex);
            if (_writer >= 0) ::shutdown(_writer, SHUT_RDWR);
        }
        _cv.notify_all();
        _reader.join();
    }

    SimState Read() override {
        std::lock_guard<std::mutex> lock(_mutex);
        // The last picture is kept through a lost connection; only the answering flag of the copy
        // is cleared, so callers still get the old values.
        SimState s = _state;
        if (!_connected) s.answering = false;
        return s;
    }

    void Send(const std::string& line) override {
        std::string data = line + "\n";
        std::lock_guard<std::mutex> lock(_writeMutex);
        // Never blocks: a simulator that stops reading loses commands, not the console's time.
        if (_writer >= 0) (void)!::send(_writer, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // Sends the workout step under a new sequence number and waits until a pushed state carries
    // that number or a later one. It gives up after kAdvanceWaitMs, or at once when there is no
    // connection.
    void Advance(double kg, int ms) override {
        uint32_t seq = ++_seq;
        Send("advance " + std::to_string(seq) + " " + sim::Num(kg) + " " + std::to_string(ms));
        std::unique_lock<std::mutex> lock(_mutex);
        // The signed difference survives the counter's wrap: waiting for 2 while the state shows
        // 0xFFFFFFFF gives -3, so the wait goes on, and a state at 3 gives 1, which ends it.
        _cv.wait_for(lock, std::chrono::milliseconds(kAdvanceWaitMs),
                     [&] { return _stop || !_connected || (int32_t)(_state.seq - seq) >= 0; });
    }

    int ConsumeReadFault(const char* read) override {
        std::lock_guard<std::mutex> lock(_mutex);
        return _faults.Consume(read);
    }

    std::vector<SimEvent> TakeEvents() override {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<SimEvent> out(_events.begin(), _events.end());
        _events.clear();
        return out;
    }

    bool HasEvents() override {
        std::lock_guard<std::mutex> lock(_mutex);
        return !_events.empty();
    }

    // Nothing falls due on this side: events arrive as pushed lines, and Handle wakes the waiting
    // threads for them.
    uint64_t NextDueMs() override { return UINT64_MAX; }

    // Uses a connection of its own for each call, so the reply cannot mix with the lines pushed to
    // the reader.
    std::string Control(const std::string& line) override {
        CSimClient client;
        std::string reply;
        if (!client.Connect(_path) || !client.Send(line, reply)) return "error the simulator does not answer";
        return reply;
    }

    CMachineSimulator* InProcess() override { return nullptr; }

    // Real time: the simulator is another process.
    void WaitConnected(int ms) {
        std::unique_lock<std::mutex> lock(_mutex);
        _cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _connected; });
    }

private:
    // Runs on the reader thread until _stop: connect, subscribe, read until the connection ends,
    // then pause before the next try. The pause also follows a lost connection, so a simulator
    // that closes at once is not hammered.
    void ReaderLoop() {
        while (!_stop) {
            int fd = ConnectSimSocket(_path);
            if (fd >= 0) {
                {
                    std::lock_guard<std::mutex> lock(_writeMutex);
                    _writer = fd;
                }
                Send("subscribe");
                ReadUntilClosed(fd);
                {
                    std::lock_guard<std::mutex> lock(_writeMutex);
                    // Cleared under the lock before the close, so that Send cannot write to a
                    // descriptor number the system has since given to something else.
                    _writer = -1;
                }
                close(fd);
                {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _connected = false;
                }
                // Lets an Advance that waits for a state return now instead of sitting out its
                // time.
                _cv.notify_all();
            }
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait_for(lock, std::chrono::milliseconds(kReconnectMs), [this] { return _stop.load(); });
        }
    }

    void ReadUntilClosed(int fd) {
        std::string buffer;
        char chunk[8192];
        while (!_stop) {
            pollfd p{fd, POLLIN, 0};
            // Waits without a limit; the destructor's shutdown ends it, as recv then returns 0.
            int r = poll(&p, 1, -1);
            if (r < 0 && errno != EINTR) return;
            if (r <= 0) continue;
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, (size_t)n);
            size_t start = 0;
            // One read may hold several lines or part of one. From "a\nb\nsta" the loop handles
            // "a" and "b", and "sta" stays in the buffer for the next read to complete.
            for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
                Handle(std::string_view(buffer).substr(start, nl - start));
            buffer.erase(0, start);
            // Checked after the whole lines are gone, so only an unfinished line counts. Returning
            // drops the connection, and ReaderLoop starts afresh.
            if (buffer.size() > kMaxLine) return;
        }
    }

    void Handle(std::string_view line) {
        bool notify = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            SimEvent e{};
            if (line.rfind("state ", 0) == 0) {
                SimState s = _state;
                // Parsed into a copy, so a malformed line leaves the picture untouched. The first
                // good state, not the connect itself, marks the link as connected.
                if (sim::ParseState(line.substr(6), s)) {
                    _state = s;
                    _connected = true;
                }
            } else if (sim::ParseEvent(line, e)) {
                if (IsConsoleEvent(e)) {
                    // When nobody collects events the oldest goes first, which bounds the queue at
                    // kMaxQueued.
                    if (_events.size() >= kMaxQueued) _events.pop_front();
                    _events.push_back(e);
                    notify = true;
                } else {
                    _faults.Apply(e);
                }
            }
        }
        _cv.notify_all();
        // Called after _mutex is released, so a thread it wakes can take the events at once.
        if (notify) KernelNotify();
    }

    std::string _path;
    std::thread _reader;
    std::atomic<bool> _stop{false};
    // Guards _writer only; _mutex guards the picture, the faults and the queue. No method holds
    // both at once, so there is no lock order to keep.
    std::mutex _writeMutex;
    int _writer = -1;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _connected = false;
    SimState _state;
    sim::CReadFaults _faults;
    std::deque<SimEvent> _events;
    std::atomic<uint32_t> _seq{0};
};

struct LinkSlot {
    std::mutex mutex;
    std::shared_ptr<IDeviceLink> link;
};

LinkSlot& Slot() {
    static LinkSlot* slot = new LinkSlot;  // never destroyed: stand-ins may be used from static destructors
    return *slot;
}

}  // namespace

// The choice made at the first call holds until ResetLink, even if a simulator starts or stops
// later. The slot stays locked meanwhile, so other first callers wait and get the same link.
std::shared_ptr<IDeviceLink> Link() {
    LinkSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.link) {
        std::string path = PlatformDevice_SocketPath();
        int probe = ConnectSimSocket(path);
        if (probe >= 0) {
            // The probe only shows that a simulator is listening; the link's reader opens its own
            // connection.
            close(probe);
            auto link = std::make_shared<CSocketLink>(path);
            link->WaitConnected(kFirstStateMs);
            slot.link = link;
        } else {
            slot.link = std::make_shared<CInProcessLink>();
        }
    }
    return slot.link;
}

void ResetLink() {
    // Declared outside the locked block, so the old link is destroyed after the unlock: joining
    // its reader does not hold up Link(). A caller that still holds the pointer keeps the old link
    // alive until it lets go.
    std::shared_ptr<IDeviceLink> old;
    {
        LinkSlot& slot = Slot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        old = std::move(slot.link);
    }
}

}  // namespace plat::dev

CMachineSimulator* PlatformDevice_InProcessSimulator() { return plat::dev::Link()->InProcess(); }
std::string PlatformDevice_Control(const std::string& line) { return plat::dev::Link()->Control(line); }
void PlatformDevice_Reset() { plat::dev::ResetLink(); }
