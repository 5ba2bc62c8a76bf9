// Xvfb, child programs and xwd screenshots for desktop tests.
#include "Xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever".
int MsLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? (int)left : 0;
}

// The pointers borrow from `v`, which must outlive them unchanged. Callers build these arrays
// before fork, as the child may not allocate.
std::vector<char*> CStrings(const std::vector<std::string>& v) {
    std::vector<char*> out;
    for (const std::string& s : v) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// The child side after fork: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(char** argv, char** env, int stdoutFd, int keepFd) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
    dup2(null, 2);
    // Inherited descriptors must go: a stray copy of a pipe's write end would keep its reader from
    // seeing the end. Xvfb still needs keepFd for its display number.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    // execve does not search PATH, so argv[0] must already be resolved when `env` is given.
    if (env) execve(argv[0], argv, env);
    else execvp(argv[0], argv);
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

// The environment of this process with `extra` entries replacing theirs.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Comparing with the "=" included keeps a variable DISP from being dropped because of an
        // extra "DISPLAY=:5".
        for (const std::string& x : extra)
            if (x.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Each byte passes through uint8_t because a signed char of 0xFF would spread ones over the higher
// bits. The caller makes sure that at + 3 is inside the string.
uint32_t Be32(const std::string& b, size_t at) {
    return ((uint32_t)(uint8_t)b[at] << 24) | ((uint32_t)(uint8_t)b[at + 1] << 16) |
           ((uint32_t)(uint8_t)b[at + 2] << 8) | (uint32_t)(uint8_t)b[at + 3];
}

// Counts the zero bits below the mask: 0x00FF00 gives 8. A zero mask gives 0 instead of looping
// for ever.
int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

// A name with a slash counts as a path and comes back without a check. Otherwise the first
// executable match wins: with "/usr/bin:/bin" the directories start at 0 and 9, and start = 14
// ends the loop.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

bool HaveProgram(const std::string& name) { return !FindProgram(name).empty(); }

XvfbServer::~XvfbServer() { Stop(); }

bool XvfbServer::Start(int width, int height, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The descriptor number is passed as text, so the child must keep that same number open across
    // exec. With -noreset the server keeps its state when its last client disconnects.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv = CStrings(args);
    _pid = fork();
    if (_pid == 0) {
        close(fds[0]);
        ExecChild(argv.data(), nullptr, -1, fds[1]);
    }
    // With the parent's copy closed, a server that dies early ends the read at once instead of
    // using up the ten seconds.
    close(fds[1]);
    if (_pid < 0) {
        close(fds[0]);
        *error = "fork failed";
        return false;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    // The number may arrive in pieces, so only the newline completes it: "1" and then "2\n" make
    // ":12". All rounds share one deadline.
    while (number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, MsLeft(end)) <= 0) break;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, (size_t)n);
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start";
        Stop();
        return false;
    }
    _display = ":" + number.substr(0, number.find('\n'));
    return true;
}

void XvfbServer::Stop() {
    // Makes repeated calls harmless and keeps -1 away from kill, which would signal every process
    // it may reach.
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

ChildProcess::~ChildProcess() { Terminate(); }

// True means only that the fork worked; if exec then fails, Wait reports 127.
bool ChildProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> envStrings = Environment(extraEnv);
    std::vector<std::string> resolved = args;
    if (resolved.empty() || (resolved[0] = FindProgram(resolved[0])).empty()) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    std::vector<char*> argv = CStrings(resolved), env = CStrings(envStrings);
    _pid = fork();
    if (_pid == 0) {
        close(fds[0]);
        ExecChild(argv.data(), env.data(), fds[1], -1);
    }
    close(fds[1]);
    if (_pid < 0) {
        close(fds[0]);
        return false;
    }
    _out = fds[0];
    return true;
}

// False means either that no data came in time or that the pipe ended; in the second case _out
// becomes -1.
bool ChildProcess::ReadSome(int timeoutMs) {
    if (_out < 0) return false;
    pollfd p{_out, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(_out, buffer, sizeof buffer);
    if (n <= 0) {
        close(_out);
        _out = -1;
        return false;
    }
    _output.append(buffer, (size_t)n);
    return true;
}

// _scanned moves past each complete line, so a line is examined once and later calls do not find
// skipped ones, though Output still holds them. With "a\nready 5\n" and prefix "ready", the call
// returns "ready 5" and leaves _scanned at 10.
std::string ChildProcess::WaitForLine(const std::string& prefix, int timeoutMs) {
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t nl;
        while ((nl = _output.find('\n', _scanned)) != std::string::npos) {
            std::string line = _output.substr(_scanned, nl - _scanned);
            _scanned = nl + 1;
            if (line.compare(0, prefix.size(), prefix) == 0) return line;
        }
        // Tested after the scan, so lines already buffered are found even with a timeout of 0.
        if (_out < 0 || MsLeft(end) == 0) return "";
        ReadSome(MsLeft(end));
    }
}

int ChildProcess::Wait(int timeoutMs) {
    if (_pid <= 0) return -1;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status;
        pid_t r = waitpid(_pid, &status, WNOHANG);
        if (r == _pid) {
            // Once reaped, the pid may be reused by the system, so it must not be signalled again.
            _pid = -1;
            // Collects what is still in the pipe. The limit of a second per read matters when a
            // grandchild holds the write end open.
            while (ReadSome(1000)) {
            }
            // A child ended by a signal reports 128 plus its number, so SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (MsLeft(end) == 0) return -1;
        // Keep the pipe drained so the child never blocks writing.
        if (!ReadSome(10)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Terminate() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        // Wait has its own -1 for a timeout; a _pid still set confirms that the child has not been
        // reaped. SIGKILL cannot be caught, so the blocking waitpid can follow.
        if (Wait(3000) < 0 && _pid > 0) {
            kill(_pid, SIGKILL);
            int status;
            waitpid(_pid, &status, 0);
            _pid = -1;
        }
    }
    if (_out >= 0) {
        close(_out);
        _out = -1;
    }
}

int RunTool(const std::vector<std::string>& argv, const std::string& display, std::string* out) {
    ChildProcess child;
    if (!child.Start(argv, {"DISPLAY=" + display})) return -1;
    // After 20 seconds this gives -1, `out` receives the partial output, and the destructor of
    // `child` ends the tool.
    int status = child.Wait(20000);
    if (out) *out = child.Output();
    return status;
}

bool DecodeXwd(const std::string& b, plat::PngImage* out) {
    // Covers every header field read below, the last of which ends at byte 80.
    if (b.size() < 100) return false;
    const uint32_t headerSize = Be32(b, 0), format = Be32(b, 8), width = Be32(b, 16), height = Be32(b, 20);
    const uint32_t byteOrder = Be32(b, 28), bpp = Be32(b, 44), bytesPerLine = Be32(b, 48);
    const uint32_t redMask = Be32(b, 56), greenMask = Be32(b, 60), blueMask = Be32(b, 64);
    const uint32_t ncolors = Be32(b, 76);
    if (format != 2 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    // The pixels follow the header and a colour table of 12 bytes per entry: a header of 104 bytes
    // with 256 colours puts them at 3176. `out` stays untouched until the size check has passed.
    const size_t data = (size_t)headerSize + (size_t)ncolors * 12;
    if (b.size() < data + (size_t)bytesPerLine * height) return false;
    out->width = (int)width;
    out->height = (int)height;
    out->pixels.resize((size_t)width * height);
    const int rs = Shift(redMask), gs = Shift(greenMask), bs = Shift(blueMask);
    const size_t bytes = bpp / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = (const uint8_t*)b.data() + data + (size_t)y * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytes;
            uint32_t v = 0;
            // Byte order 0 puts the lowest byte first: 33 22 11 00 becomes 0x00112233. Otherwise
            // the first byte is the highest.
            for (size_t i = 0; i < bytes; ++i)
                v |= (uint32_t)p[i] << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
            // Moves each channel down to bit 0 before packing as 0x00RRGGBB, which relies on masks
            // eight bits wide.
            uint32_t r = (v & redMask) >> rs, g = (v & greenMask) >> gs, bl = (v & blueMask) >> bs;
            out->pixels[(size_t)y * width + x] = (r << 16) | (g << 8) | bl;
        }
    }
    return true;
}

// True means the request was sent; whether the window closes is up to its program.
bool RequestWindowClose(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window.
    XSendEvent(x, window, False, NoEventMask, &e);
    // Waits until the server has processed the event before the connection closes.
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

bool CaptureRoot(const std::string& display, plat::PngImage* out) {
    std::string dump;
    if (RunTool({"xwd", "-root", "-silent"}, display, &dump) != 0) return false;
    return DecodeXwd(dump, out);
}

}  // namespace testsupport
