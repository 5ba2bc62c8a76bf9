// A process with one top-level window, for the tests of FindWindowW and
// PostMessageW across processes:
//   velmora-window-helper <device root> <class> <title> [<new title>]
// Makes the window (and retitles it when a new title is given), prints
// "ready" and keeps the window until its standard input ends. A WM_CLOSE
// that reaches the window prints "closed" and ends the helper.
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Sync.h"
#include "gui/Windows.h"

#include <unistd.h>
#include <cstdio>
#include <string>
#include <thread>

namespace {

LRESULT CALLBACK HelperWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        printf("closed\n");
        fflush(stdout);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s <device root> <class> <title> [<new title>]\n", argv[0]);
        return 2;
    }
    PlatformSetDeviceRoot(argv[1]);
    std::wstring className = plat::FromUtf8(argv[2]);
    std::wstring title = plat::FromUtf8(argv[3]);
    WNDCLASSW wc{};
    wc.lpfnWndProc = HelperWindow;
    wc.lpszClassName = className.c_str();
    if (!RegisterClassW(&wc)) return 1;
    HWND hwnd = CreateWindowExW(0, className.c_str(), title.c_str(), 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
    if (!hwnd) return 1;
    if (argc > 4 && !SetWindowTextW(hwnd, plat::FromUtf8(argv[4]).c_str())) return 1;
    printf("ready\n");
    fflush(stdout);
    // The end of the input ends the loop (the window is left as it is).
    const DWORD loop = GetCurrentThreadId();
    std::thread([loop] {
        char buffer[64];
        while (read(0, buffer, sizeof buffer) > 0) {
        }
        PostThreadMessageW(loop, WM_QUIT, 0, 0);
    }).detach();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
