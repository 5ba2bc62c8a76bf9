// The update manager "\nand flash\renova.exe", started by the launcher at
// every boot. Its status window is its own display, started when the window
// is first needed (VELMORA_DISPLAY, VELMORA_SCREEN, VELMORA_SNAPSHOT as for
// every program of the device).
#include "UpdateMonitor.h"

#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "gui/ProgramStart.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char*> g_arguments;

bool StartDisplay() {
    int argc = (int)g_arguments.size() - 1;
    std::string error;
    if (PlatformProgramStart(argc, g_arguments.data(), "Renova", &error)) return true;
    NKDbgPrintfW(L"[RENOVA] No display: %hs\r\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    g_arguments.assign(argv, argv + argc);
    g_arguments.push_back(nullptr);
    CStatusWindow::SetDisplayHooks(StartDisplay, PlatformProgramEnd);
    return RunUpdateMonitor(nullptr);
}
