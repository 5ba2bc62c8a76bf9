// The display's side of the touch panel and the screenshots.
#include "device/internal/DisplayLink.h"

#include "DeviceLink.h"
#include "TextUtil.h"

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace plat::dev {

namespace {

constexpr int kReconnectMs = 500;
constexpr size_t kMaxLine = 4096;

}  // namespace

// Takes the part after the last slash; with no slash, npos + 1 is 0 and the whole path is used.
// The result serves as a word of the greeting line and as a file name, so spaces and other odd
// characters become '_': "/opt/My App.exe" gives "My_App".
std::string DisplayProgramName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    for (char& c : name)
        if (!isalnum((unsigned char)c) && c != '-' && c != '_' && c != '.') c = '_';
    // "." and ".." get past the character filter but mean directories, so they are replaced like
    // an empty name.
    if (name.empty() || name == "." || name == "..") name = "program";
    return name;
}

struct CDisplayLink::Impl {
    std::string program;
    std::string socketPath;
    DisplayLinkHandlers handlers;
    // An eventfd that is written once, by the destructor, and never read: it stays readable, so
    // each later poll on it returns at once.
    int wake = -1;
    std::atomic<bool> stop{false};
    // True from the simulator's "ok" until Run has closed that connection.
    std::atomic<bool> registered{false};
    std::thread thread;

    void Run();
    // Serves one connection until it ends or the link stops.
    void Serve(int fd);
    std::string Answer(const std::string& line);
    // Sleeps ms unless the link stops first; false when it stops.
    bool Pause(int ms);
};

CDisplayLink::CDisplayLink(const std::string& program, const std::string& socketPath, DisplayLinkHandlers handlers)
    : _impl(std::make_unique<Impl>()) {
    _impl->program = program;
    _impl->socketPath = socketPath;
    _impl->handlers = std::move(handlers);
    _impl->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, when every field the thread reads is set. The raw pointer stays valid because
    // the destructor joins the thread before the Impl goes.
    _impl->thread = std::thread([impl = _impl.get()] { impl->Run(); });
}

// The flag is set before the wake-up, so the woken thread sees it, and the descriptor is closed
// only after the join, as the thread polls it. The join waits for a running handler, so a handler
// must not destroy the link.
CDisplayLink::~CDisplayLink() {
    _impl->stop = true;
    const uint64_t one = 1;
    (void)!write(_impl->wake, &one, sizeof one);
    _impl->thread.join();
    close(_impl->wake);
}

bool CDisplayLink::Registered() const { return _impl->registered; }

bool CDisplayLink::Impl::Pause(int ms) {
    pollfd p{wake, POLLIN, 0};
    poll(&p, 1, ms);
    return !stop;
}

// Connects again after a failed, refused or ended connection. The pause comes after each of them,
// so a simulator that keeps refusing is not asked in a tight loop.
void CDisplayLink::Impl::Run() {
    while (!stop) {
        const int fd = ConnectSimSocket(socketPath);
        if (fd >= 0) {
            Serve(fd);
            close(fd);
            registered = false;
        }
        if (!Pause(kReconnectMs)) return;
    }
}

void CDisplayLink::Impl::Serve(int fd) {
    if (!SendAll(fd, "display " + program + "\n")) return;
    // A recv may bring part of a line or several lines: after "ok\nevent to" the "ok" is handled
    // and "event to" waits here for its rest.
    std::string buffer;
    bool greeted = false;
    while (!stop) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the socket, so a stop wins over requests still waiting there.
        if (fds[1].revents) return;
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        buffer.append(chunk, (size_t)n);
        for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
            std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            if (!greeted) {
                // The simulator's answer to "display": anything but ok ends the link.
                if (line != "ok") return;
                greeted = true;
                registered = true;
                continue;
            }
            if (line.rfind("event ", 0) != 0) continue;
            // The handlers run on this thread, so the next request is taken up only when this one
            // has been answered.
            if (!SendAll(fd, "done " + Answer(line.substr(6)) + "\n")) return;
        }
        // Complete lines are already gone, so the limit applies to an unfinished line alone.
        if (buffer.size() > kMaxLine) return;
    }
}

// "touch <phase> X Y" or "snapshot DIR" (checked by the simulator already);
// the answer the simulator gathers.
std::string CDisplayLink::Impl::Answer(const std::string& request) {
    std::vector<std::string_view> words = SplitWords(request);
    long long x = 0, y = 0;
    if (words.size() == 4 && words[0] == "touch" && sim::ParseInt(words[2], x) && sim::ParseInt(words[3], y)) {
        static const struct {
            const char* name;
            PanelTouch phase;
        } kPhases[] = {
            {"down", PanelTouch::Down}, {"move", PanelTouch::Move}, {"up", PanelTouch::Up}, {"tap", PanelTouch::Tap}};
        // A missing touch handler counts as a miss. A phase not in the table falls out of the loop
        // to the "unknown request" answer.
        for (const auto& p : kPhases)
            if (words[1] == p.name) return handlers.touch && handlers.touch(p.phase, (int)x, (int)y) ? "hit" : "miss";
    }
    if (words.size() == 2 && words[0] == "snapshot") {
        const std::string path = std::string(words[1]) + "/" + program + ".png";
        // An empty text from the handler means success, and the answer is then the bare file name:
        // for "snapshot /tmp/a" and the program "menu", the handler gets "/tmp/a/menu.png" and the
        // simulator "menu.png".
        const std::string error = handlers.snapshot ? handlers.snapshot(path) : "no screen";
        return error.empty() ? program + ".png" : "error " + error;
    }
    return "error unknown request";
}

}  // namespace plat::dev

namespace {
std::mutex g_processLinkMutex;
std::unique_ptr<plat::dev::CDisplayLink> g_processLink;
}  // namespace

void PlatformDevice_StartDisplayLink(const char* program, PlatformDisplayTouch touch,
                                     PlatformDisplaySnapshot snapshot) {
    std::lock_guard<std::mutex> lock(g_processLinkMutex);
    // One link per process: a further call keeps the running link and its handlers until
    // PlatformDevice_EndDisplayLink.
    if (g_processLink) return;
    g_processLink = std::make_unique<plat::dev::CDisplayLink>(plat::dev::DisplayProgramName(program ? program : ""),
                                                              PlatformDevice_SocketPath(),
                                                              plat::dev::DisplayLinkHandlers{touch, snapshot});
}

void PlatformDevice_EndDisplayLink() {
    std::lock_guard<std::mutex> lock(g_processLinkMutex);
    // Joins the link's thread while the mutex is held, so it must not be called from a touch or
    // snapshot handler.
    g_processLink.reset();
}
