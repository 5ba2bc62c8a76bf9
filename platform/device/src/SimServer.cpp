// The simulator object, its socket server and the line client.
#include "device/Simulator.h"

#include "DeviceLink.h"
#include "SimCore.h"
#include "TextUtil.h"
#include "core/DeviceRoot.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

using namespace plat::sim;

namespace {

constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxPending = 1 << 20;  // a subscriber that stops reading is dropped past this
constexpr int kLoopMs = 50;
// How long a touch and a snapshot wait for the displays' answers.
constexpr int kTouchWaitMs = 2000;
constexpr int kSnapshotWaitMs = 5000;
constexpr long long kMaxScreenCoordinate = 16383;
// A panel coefficient beyond this maps every touch off any screen.
constexpr double kMaxPanelCoefficient = 16383.0;
// An over-long line stands in the queue as this (no line holds a newline).
const char kTooLong[] = "\n";

// The address of the socket file at `path`, whatever the path's length: a
// socket address holds about a hundred characters, and a device root below a
// long folder passes that. Such a path is reached through its folder, held
// open for as long as the address is used, as "/proc/self/fd/N/<name>": the
// socket stays a file of the device root, with the file's permissions.
class SocketAddress {
public:
    explicit SocketAddress(const std::string& path) {
        _address.sun_family = AF_UNIX;
        if (path.empty()) return;
        if (path.size() < sizeof _address.sun_path) {
            Set(path);
            return;
        }
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size()) return;
        _folder = open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (_folder >= 0) Set("/proc/self/fd/" + std::to_string(_folder) + path.substr(slash));
    }
    ~SocketAddress() {
        if (_folder >= 0) close(_folder);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool Valid() const { return _valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&_address); }
    socklen_t Size() const { return sizeof _address; }

private:
    void Set(const std::string& name) {
        if (name.size() >= sizeof _address.sun_path) return;
        memcpy(_address.sun_path, name.c_str(), name.size() + 1);
        _valid = true;
    }

    sockaddr_un _address{};
    int _folder = -1;
    bool _valid = false;
};

}  // namespace

int plat::dev::ConnectSimSocket(const std::string& path) {
    const SocketAddress address(path);
    if (!address.Valid()) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, address.Get(), address.Size()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool plat::dev::SendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// ---- CMachineSimulator ----

CMachineSimulator::CMachineSimulator(int machineType, int model)
    : _core(std::make_unique<CSimCore>(machineType, model)) {}
CMachineSimulator::~CMachineSimulator() = default;
std::string CMachineSimulator::Execute(const std::string& line) { return _core->Execute(line); }

// ---- CSimServer ----

struct CSimServer::Impl {
    struct Client {
        uint64_t id = 0;
        int fd = -1;
        std::string in;
        std::string out;
        bool subscribed = false;
        bool discarding = false;        // inside an over-long line
        std::deque<std::string> lines;  // read and not yet answered, in order
        uint64_t waitingFor = 0;        // a request at the displays: the lines after it wait for its reply
        std::string display;            // a display's connection: its program
        std::deque<uint64_t> asked;     // requests forwarded to this display, oldest first
    };
    // A touch or a snapshot forwarded to every display; its reply gathers their answers.
    struct Request {
        uint64_t id = 0;
        uint64_t requester = 0;
        bool snapshot = false;
        std::vector<uint64_t> waiting;   // displays that have not answered
        std::vector<std::string> taken;  // touch: the programs whose window took it; snapshot: the files
        std::vector<std::string> errors;
        std::chrono::steady_clock::time_point deadline;
    };
    // The touch panel: the point it reports for a touch at screen point (x, y)
    // is (a x + b y + c, d x + e y + f), kept within the coordinates' range.
    // A new panel reports the screen point itself; another one stands for a
    // panel that needs calibrating.
    struct Panel {
        double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
        long long Coordinate(double value) const {
            return std::clamp((long long)std::llround(value), 0LL, kMaxScreenCoordinate);
        }
        long long X(long long x, long long y) const { return Coordinate(a * x + b * y + c); }
        long long Y(long long x, long long y) const { return Coordinate(d * x + e * y + f); }
        std::string Text() const {
            return Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(e) + " " + Num(f);
        }
    };
    explicit Impl(CMachineSimulator& s) : sim(s) {}

    CMachineSimulator& sim;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::string path;
    std::vector<Client> clients;
    std::vector<Request> requests;
    uint64_t nextId = 1;
    std::string lastState;
    Panel panel;
    std::atomic<bool> stop{false};
    std::thread thread;

    void Accept();
    void Read(Client& c);
    void ProcessLines(Client& c);
    void HandleLine(Client& c, const std::string& line);
    void Forward(Client& c, const std::vector<std::string_view>& words);
    std::string SetPanel(const std::vector<std::string_view>& words);
    void TakeAnswer(Client& display, const std::string& answer);
    void Complete(uint64_t requestId);
    void ExpireRequests();
    void DropDisplay(Client& display);
    Client* Find(uint64_t id);
    void Publish();
    bool Flush(Client& c);
    void Serve();
    void Close();
};

CSimServer::CSimServer(CMachineSimulator& simulator) : _impl(std::make_unique<Impl>(simulator)) {}

CSimServer::~CSimServer() {
    Stop();
    _impl->Close();
}

bool CSimServer::Listen(const std::string& socketPath) {
    Impl& s = *_impl;
    const SocketAddress address(socketPath);
    if (!address.Valid()) {
        _error = "no socket can be made at " + socketPath;
        return false;
    }
    int other = plat::dev::ConnectSimSocket(socketPath);
    if (other >= 0) {
        close(other);
        _error = "a simulator already serves " + socketPath;
        return false;
    }
    unlink(socketPath.c_str());  // a socket left by a simulator that ended
    s.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    mode_t old = umask(0177);
    bool bound = s.listenFd >= 0 && bind(s.listenFd, address.Get(), address.Size()) == 0;
    umask(old);
    if (!bound || listen(s.listenFd, 16) != 0 || pipe2(s.wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        _error = std::string("cannot listen on ") + socketPath + ": " + strerror(errno);
        s.Close();
        return false;
    }
    chmod(socketPath.c_str(), 0600);
    s.path = socketPath;
    return true;
}

bool CSimServer::Start(const std::string& socketPath) {
    if (!Listen(socketPath)) return false;
    _impl->thread = std::thread([this] { _impl->Serve(); });
    return true;
}

void CSimServer::Run() {
    _impl->Serve();
    _impl->Close();
}

void CSimServer::Stop() {
    Impl& s = *_impl;
    s.stop = true;
    if (s.wakeFds[1] >= 0) {
        char c = 1;
        (void)!write(s.wakeFds[1], &c, 1);
    }
    // From a signal handler (Run on the main thread) only the flag and the byte above:
    // Run closes the sockets itself when it returns.
    if (s.thread.joinable()) {
        s.thread.join();
        s.Close();
    }
}

void CSimServer::Impl::Close() {
    for (Client& c : clients) close(c.fd);
    clients.clear();
    if (listenFd >= 0) close(listenFd);
    listenFd = -1;
    for (int& fd : wakeFds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (!path.empty()) unlink(path.c_str());
    path.clear();
}

void CSimServer::Impl::Serve() {
    while (!stop) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd, POLLIN, 0});
        fds.push_back({wakeFds[0], POLLIN, 0});
        for (Client& c : clients) fds.push_back({c.fd, (short)(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
        poll(fds.data(), fds.size(), kLoopMs);
        if (stop) break;
        const size_t polled = fds.size() - 2;
        if (fds[0].revents & POLLIN) Accept();
        for (size_t i = 0; i < polled; ++i)
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) Read(clients[i]);
        ExpireRequests();
        Publish();
        for (Client& c : clients)
            if (c.fd >= 0 && !Flush(c)) {
                close(c.fd);
                c.fd = -1;
            }
        for (Client& c : clients)
            if (c.fd < 0 && !c.display.empty()) DropDisplay(c);
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
}

void CSimServer::Impl::Accept() {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
            close(fd);  // only the device's own user drives its hardware
            continue;
        }
        Client client;
        client.id = nextId++;
        client.fd = fd;
        clients.push_back(std::move(client));
    }
}

void CSimServer::Impl::Read(Client& c) {
    char buf[4096];
    bool ended = false;
    for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            ended = true;
            break;
        }
        if (n < 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                c.lines.push_back(c.discarding ? std::string(kTooLong) : c.in);
                c.in.clear();
                c.discarding = false;
            } else if (!c.discarding) {
                c.in += buf[i];
                if (c.in.size() > kMaxLine) {
                    c.discarding = true;
                    c.in.clear();
                }
            }
        }
    }
    // What came before the end is still carried out (a touch sent just before closing).
    ProcessLines(c);
    if (ended) {
        close(c.fd);
        c.fd = -1;
    }
}

void CSimServer::Impl::ProcessLines(Client& c) {
    while (!c.waitingFor && !c.lines.empty()) {
        std::string line = std::move(c.lines.front());
        c.lines.pop_front();
        HandleLine(c, line);
    }
}

void CSimServer::Impl::HandleLine(Client& c, const std::string& line) {
    if (line == kTooLong) {
        c.out += "error line too long\n";
        return;
    }
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!c.display.empty() && text.rfind("done ", 0) == 0) {
        TakeAnswer(c, text.substr(5));
        return;
    }
    std::vector<std::string_view> words = plat::SplitWords(text);
    if (text == "subscribe") {
        c.subscribed = true;
        c.out += "ok\n";
        c.out += "state " + FormatState(sim.Core().State()) + "\n";
        return;
    }
    if (!words.empty() && words[0] == "display") {
        if (words.size() != 2 || words[1].size() > 64) {
            c.out += "error usage: display <program>\n";
            return;
        }
        c.display = std::string(words[1]);
        c.out += "ok\n";
        return;
    }
    if (!words.empty() && (words[0] == "touch" || words[0] == "screen")) {
        Forward(c, words);
        return;
    }
    std::string reply = sim.Execute(text);
    if (text == "help") reply += " display touch screen";  // served here, not by the machine
    c.out += reply + "\n";
}

// "touch down|move|up|tap X Y" and "screen snapshot DIR", checked here, go to
// every display as "event touch ..." and "event snapshot DIR".
void CSimServer::Impl::Forward(Client& c, const std::vector<std::string_view>& words) {
    std::string event;
    long long x = 0, y = 0;
    if (words[0] == "touch" && words.size() >= 2 && words[1] == "panel") {
        c.out += SetPanel(words) + "\n";
        return;
    }
    if (words[0] == "touch") {
        const bool phase =
            words.size() == 4 && (words[1] == "down" || words[1] == "move" || words[1] == "up" || words[1] == "tap");
        if (!phase || !ParseIntIn(words[2], 0, kMaxScreenCoordinate, x) ||
            !ParseIntIn(words[3], 0, kMaxScreenCoordinate, y)) {
            c.out += "error usage: touch down|move|up|tap <x> <y>\n";
            return;
        }
        event = "touch " + std::string(words[1]) + " " + Num(panel.X(x, y)) + " " + Num(panel.Y(x, y));
    } else {
        if (words.size() != 3 || words[1] != "snapshot") {
            c.out += "error usage: screen snapshot <absolute folder>\n";
            return;
        }
        const std::string folder(words[2]);
        struct stat st {};
        if (folder[0] != '/') {
            c.out += "error the snapshot folder must be an absolute path\n";
            return;
        }
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            c.out += "error no such folder\n";
            return;
        }
        event = "snapshot " + folder;
    }
    Request request;
    request.id = nextId++;
    request.requester = c.id;
    request.snapshot = words[0] == "screen";
    request.deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.snapshot ? kSnapshotWaitMs : kTouchWaitMs);
    for (Client& d : clients)
        if (!d.display.empty() && d.fd >= 0 && d.id != c.id) {
            d.out += "event " + event + "\n";
            d.asked.push_back(request.id);
            request.waiting.push_back(d.id);
        }
    if (request.waiting.empty()) {
        c.out += "error no display\n";
        return;
    }
    c.waitingFor = request.id;
    requests.push_back(std::move(request));
}

// "touch panel" shows the panel, "touch panel true" makes it report the
// screen points, "touch panel A B C D E F" skews it.
std::string CSimServer::Impl::SetPanel(const std::vector<std::string_view>& words) {
    if (words.size() == 3 && words[2] == "true") panel = Panel();
    else if (words.size() == 8) {
        double v[6];
        for (int i = 0; i < 6; ++i)
            if (!ParseDouble(words[(size_t)i + 2], v[i]) || !std::isfinite(v[i]) ||
                std::fabs(v[i]) > kMaxPanelCoefficient)
                return "error usage: touch panel [true | <a> <b> <c> <d> <e> <f>]";
        panel = Panel{v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (words.size() != 2) return "error usage: touch panel [true | <a> <b> <c> <d> <e> <f>]";
    return "ok " + panel.Text();
}

CSimServer::Impl::Client* CSimServer::Impl::Find(uint64_t id) {
    for (Client& c : clients)
        if (c.id == id) return &c;
    return nullptr;
}

void CSimServer::Impl::TakeAnswer(Client& display, const std::string& answer) {
    if (display.asked.empty()) return;
    const uint64_t id = display.asked.front();
    display.asked.pop_front();
    auto r = std::find_if(requests.begin(), requests.end(), [id](const Request& q) { return q.id == id; });
    if (r == requests.end()) return;  // answered after its time
    std::erase(r->waiting, display.id);
    if (answer.rfind("error ", 0) == 0) r->errors.push_back(display.display + ": " + answer.substr(6));
    else if (r->snapshot) r->taken.push_back(answer);
    else if (answer == "hit") r->taken.push_back(display.display);
    if (r->waiting.empty()) Complete(id);
}

void CSimServer::Impl::Complete(uint64_t requestId) {
    auto r =
        std::find_if(requests.begin(), requests.end(), [requestId](const Request& q) { return q.id == requestId; });
    if (r == requests.end()) return;
    // By program name, whichever display answered first.
    std::sort(r->taken.begin(), r->taken.end());
    std::sort(r->errors.begin(), r->errors.end());
    std::string reply = r->errors.empty() ? "ok" : "error";
    const std::vector<std::string>& parts = r->errors.empty() ? r->taken : r->errors;
    for (size_t i = 0; i < parts.size(); ++i) reply += (r->errors.empty() || i == 0 ? " " : "; ") + parts[i];
    const uint64_t requester = r->requester;
    requests.erase(r);
    Client* c = Find(requester);
    if (!c) return;
    c->out += reply + "\n";
    c->waitingFor = 0;
    if (c->fd >= 0) ProcessLines(*c);
}

void CSimServer::Impl::ExpireRequests() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<uint64_t> expired;
    for (Request& r : requests)
        if (now >= r.deadline) {
            for (uint64_t d : r.waiting)
                if (Client* display = Find(d)) r.errors.push_back(display->display + ": no answer");
            r.waiting.clear();
            expired.push_back(r.id);
        }
    for (uint64_t id : expired) Complete(id);
}

void CSimServer::Impl::DropDisplay(Client& display) {
    for (uint64_t id : display.asked) {
        auto r = std::find_if(requests.begin(), requests.end(), [id](const Request& q) { return q.id == id; });
        if (r == requests.end()) continue;
        std::erase(r->waiting, display.id);
        if (r->snapshot) r->errors.push_back(display.display + ": ended");
        if (r->waiting.empty()) Complete(id);
    }
    display.asked.clear();
    display.display.clear();
}

void CSimServer::Impl::Publish() {
    // State first: it moves the clock, which may make key repeats due.
    std::string state = FormatState(sim.Core().State());
    std::vector<SimEvent> events = sim.Core().TakeEvents();
    bool changed = state != lastState;
    lastState = state;
    for (Client& c : clients) {
        if (!c.subscribed || c.fd < 0) continue;
        for (const SimEvent& e : events) c.out += FormatEvent(e) + "\n";
        if (changed) c.out += "state " + state + "\n";
    }
}

bool CSimServer::Impl::Flush(Client& c) {
    while (!c.out.empty()) {
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) break;
            return false;
        }
        c.out.erase(0, (size_t)n);
    }
    return c.out.size() <= kMaxPending;
}

// ---- CSimClient ----

CSimClient::~CSimClient() { Close(); }

bool CSimClient::Connect(const std::string& socketPath) {
    Close();
    _fd = plat::dev::ConnectSimSocket(socketPath);
    return _fd >= 0;
}

void CSimClient::Close() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
    _buffer.clear();
}

bool CSimClient::WriteAll(const std::string& data) { return plat::dev::SendAll(_fd, data); }

bool CSimClient::ReadLine(std::string& line, int timeoutMs) {
    if (_fd < 0) return false;
    for (;;) {
        size_t nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return true;
        }
        pollfd p{_fd, POLLIN, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char buf[4096];
        ssize_t n = recv(_fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        _buffer.append(buf, (size_t)n);
    }
}

bool CSimClient::Send(const std::string& line, std::string& reply, int timeoutMs) {
    if (_fd < 0 || line.find('\n') != std::string::npos || !WriteAll(line + "\n")) return false;
    std::string got;
    while (ReadLine(got, timeoutMs)) {
        if (got.rfind("state ", 0) == 0 || got.rfind("event ", 0) == 0) continue;
        reply = got;
        return true;
    }
    return false;
}

std::string PlatformDevice_SocketPath() { return PlatformSystemPath("sim.sock"); }
