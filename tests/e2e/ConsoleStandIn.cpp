// A stand-in for the console program "\Nand Flash\RQ773.exe" in the
// whole-device tests of the update tools: it lists its main window
// "KVT_GUI_CONSOLE" as the console does and keeps it until it is ended.
#include "core/DeviceRoot.h"
#include "gui/Windows.h"

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"KVT_GUI_CONSOLE_STAND_IN";
    if (!RegisterClassW(&wc)) return 1;
    // A window of the screen's size: the window system (and with it the
    // listing other processes see) comes with the GUI library.
    if (!CreateWindowExW(0, wc.lpszClassName, L"KVT_GUI_CONSOLE", 0, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                         GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
