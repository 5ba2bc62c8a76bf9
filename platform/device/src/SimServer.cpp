// The simulator object, its socket server and the line client.
#include "device/Simulator.h"

#include "DeviceLink.h"
#include "SimCore.h"
#include "core/DeviceRoot.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat::sim;

namespace {

constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxPending = 1 << 20;  // a subscriber that stops reading is dropped past this
constexpr int kLoopMs = 50;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

int plat::dev::ConnectSimSocket(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// ---- CMachineSimulator ----

CMachineSimulator::CMachineSimulator(int machineType, int model)
    : _core(std::make_unique<CSimCore>(machineType, model)) {}
CMachineSimulator::~CMachineSimulator() = default;
std::string CMachineSimulator::Execute(const std::string& line) { return _core->Execute(line); }

// ---- CSimServer ----

struct CSimServer::Impl {
    struct Client {
        int fd = -1;
        std::string in;
        std::string out;
        bool subscribed = false;
        bool discarding = false;  // inside an over-long line
    };
    explicit Impl(CMachineSimulator& s) : sim(s) {}

    CMachineSimulator& sim;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::string path;
    std::vector<Client> clients;
    std::string lastState;
    std::atomic<bool> stop{false};
    std::thread thread;

    void Accept();
    void Read(Client& c);
    void HandleLine(Client& c, const std::string& line);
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
    sockaddr_un addr;
    if (!MakeAddress(socketPath, addr)) {
        _error = "socket path too long: " + socketPath;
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
    bool bound = s.listenFd >= 0 && bind(s.listenFd, (sockaddr*)&addr, sizeof addr) == 0;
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
        if (fds[0].revents & POLLIN) Accept();
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(clients[i - 2]);
        Publish();
        for (Client& c : clients)
            if (c.fd >= 0 && !Flush(c)) {
                close(c.fd);
                c.fd = -1;
            }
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
        client.fd = fd;
        clients.push_back(std::move(client));
    }
}

void CSimServer::Impl::Read(Client& c) {
    char buf[4096];
    for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            close(c.fd);
            c.fd = -1;
            return;
        }
        if (n < 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                if (c.discarding) c.out += "error line too long\n";
                else HandleLine(c, c.in);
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
}

void CSimServer::Impl::HandleLine(Client& c, const std::string& line) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text == "subscribe") {
        c.subscribed = true;
        c.out += "ok\n";
        c.out += "state " + FormatState(sim.Core().State()) + "\n";
        return;
    }
    c.out += sim.Execute(text) + "\n";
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

bool CSimClient::WriteAll(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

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
