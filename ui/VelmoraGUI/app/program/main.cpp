// Velmora, the console program, installed as "\Nand Flash\RQ773.exe".
//
//   RQ773.exe [--device-root DIR] [--screen WxH] [--display auto|headless|sdl] [--snapshot PNG]
//
// main takes the layer's options (gui/ProgramStart.h), starts the memory
// monitor and runs the entry point on this thread, the GUI thread. SIGTERM
// and SIGINT end the program as a closed display window does: WM_QUIT to the
// GUI thread, so that the main window stops and joins every worker. A reboot
// ends the device's processes at once, as a power cut does. Closing the
// display's window is the device switched off: once the workers are joined,
// the device's other processes end too (the update manager, the course
// engine's audio players), as they would without power.
#include "MemoryMonitor.h"
#include "ProcessEntry.h"
#include "core/Process.h"
#include "core/Sync.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Turns SIGTERM and SIGINT into WM_QUIT for the GUI thread. The signals are
// blocked in every thread (main blocks them before any thread starts), so
// they reach only this watcher's descriptor.
class CStopSignals {
public:
    explicit CStopSignals(const sigset_t& signals)
        : _signals(signalfd(-1, &signals, SFD_CLOEXEC)), _end(eventfd(0, EFD_CLOEXEC)),
          _guiThread(GetCurrentThreadId()), _thread([this] { Watch(); }) {}
    // True once SIGTERM or SIGINT asked the program to end.
    bool Signalled() const { return _signalled.load(); }
    ~CStopSignals() {
        const uint64_t one = 1;
        if (write(_end, &one, sizeof one) < 0) perror("Velmora: signal watcher");
        _thread.join();
        close(_signals);
        close(_end);
    }

private:
    void Watch() {
        pollfd fds[2] = {{_signals, POLLIN, 0}, {_end, POLLIN, 0}};
        while (poll(fds, 2, -1) >= 0 || errno == EINTR) {
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            signalfd_siginfo info;
            if (read(_signals, &info, sizeof info) == (ssize_t)sizeof info) {
                _signalled = true;
                PostThreadMessageW(_guiThread, WM_QUIT, 0, 0);
            }
        }
    }

    int _signals;
    int _end;
    DWORD _guiThread;
    std::atomic<bool> _signalled{false};
    std::thread _thread;
};

// The program's own arguments, as the launcher gives them ("\" is all it
// gives, and nothing reads them).
std::wstring CommandLine(int argc, char** argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += L' ';
        for (const char* c = argv[i]; *c; ++c) line += (wchar_t)(unsigned char)*c;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    if (!PlatformProgramStart(argc, argv, "Velmora", &error)) {
        std::fprintf(stderr, "Velmora: %s\n", error.c_str());
        return 2;
    }
    int exitCode;
    bool signalled;
    {
        CStopSignals stop(stopSignals);
        CMemoryMonitor monitor;
        monitor.Start();
        std::wstring commandLine = CommandLine(argc, argv);
        exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOW);
        monitor.StopAndWait();
        signalled = stop.Signalled();
    }
    PlatformProgramEnd();
    if (!signalled && exitCode == 0) PlatformPowerOff();
    return exitCode;
}
