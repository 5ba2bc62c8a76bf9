// Velmora, the console program, installed as "\Nand Flash\RQ773.exe".
//
//   RQ773.exe [--device-root DIR] [--screen WxH] [--display auto|headless|sdl] [--snapshot PNG]
//
// main takes the layer's options (gui/ProgramStart.h), starts the memory
// monitor and runs the entry point on this thread, the GUI thread. SIGTERM
// and SIGINT end the program as another program's request to end does
// (WM_CLOSE through the GUI thread's loop): the workout stopped and saved,
// the machine at rest, then every worker stopped and joined; the exit code
// is then 0, as it was for a signal. A reboot
// ends the device's processes at once, as a power cut does. Closing the
// display's window is the device switched off: once the workers are joined,
// the device's other processes end too (the update manager, the course
// engine's audio players), as they would without power. A console that
// another program asked to end (kExitEndedOnRequest) leaves the device on.
#include "app/MemoryMonitor.h"
#include "app/ProcessEntry.h"
#include "app/StopSignals.h"
#include "core/Process.h"
#include "core/Sync.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <string>

namespace {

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
        CStopSignals stop(signalfd(-1, &stopSignals, SFD_CLOEXEC), GetCurrentThreadId());
        CMemoryMonitor monitor;
        monitor.Start();
        std::wstring commandLine = CommandLine(argc, argv);
        exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOW);
        monitor.StopAndWait();
        signalled = stop.Signalled();
    }
    if (signalled && exitCode == kExitEndedOnRequest) exitCode = 0;
    PlatformProgramEnd();
    if (!signalled && exitCode == 0) PlatformPowerOff();
    return exitCode;
}
