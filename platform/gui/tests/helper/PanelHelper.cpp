// A program of the device with a window and a button, for the tests of the
// touch panel and the snapshots that reach a display through the simulator:
//   velmora-panel-helper [--device-root DIR] [--screen WxH] [--display KIND]
// Its window fills the screen (grey); the button (100, 100)-(300, 200) is blue
// and turns green when it is clicked (pressed and released on it), as a
// console button does. Its press takes a while (as a page's paint under
// load), and its click asks the main window, by a posted message, to show a
// second button (350, 250)-(550, 350), as a console button opens a page.
// Prints "ready" once the window shows, "touch down|move|up X Y" (screen
// coordinates) for what its windows receive, "clicked" for each click of the
// first button and "clicked next" for the second's. It runs until it is ended
// (SIGTERM).
#include "gui/Gdi.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr COLORREF kBackground = RGB(64, 64, 64);
constexpr COLORREF kButton = RGB(0, 0, 200);
constexpr COLORREF kClicked = RGB(0, 200, 0);
constexpr UINT_PTR kReadyTimer = 1;
constexpr UINT kShowNext = WM_APP + 1;
constexpr std::chrono::milliseconds kPressTakes{300};

HWND g_main = nullptr;
HWND g_button = nullptr;
HWND g_next = nullptr;
HWND g_pressed = nullptr;
bool g_clicked = false;

void Print(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void PrintTouch(HWND hwnd, const char* phase, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    std::printf("touch %s %ld %ld\n", phase, (long)p.x, (long)p.y);
    std::fflush(stdout);
}

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(hwnd == g_main                  ? kBackground
                                        : hwnd == g_button && g_clicked ? kClicked
                                                                        : kButton);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        PrintTouch(hwnd, "down", lParam);
        if (hwnd == g_button || hwnd == g_next) {
            g_pressed = hwnd;
            SetCapture(hwnd);
            if (hwnd == g_button) std::this_thread::sleep_for(kPressTakes);
        }
        return 0;
    case WM_MOUSEMOVE: PrintTouch(hwnd, "move", lParam); return 0;
    case WM_LBUTTONUP: {
        PrintTouch(hwnd, "up", lParam);
        if (hwnd != g_pressed) return 0;
        g_pressed = nullptr;
        ReleaseCapture();
        RECT r;
        GetClientRect(hwnd, &r);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!PtInRect(&r, p)) return 0;
        if (hwnd == g_next) {
            Print("clicked next");
            return 0;
        }
        g_clicked = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Print("clicked");
        PostMessageW(g_main, kShowNext, 0, 0);
        return 0;
    }
    case kShowNext: ShowWindow(g_next, SW_SHOW); return 0;
    case WM_TIMER:
        // Timers come last: the windows have painted.
        KillTimer(hwnd, kReadyTimer);
        Print("ready");
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!PlatformProgramStart(argc, argv, "velmora-panel-helper", &error)) {
        std::fprintf(stderr, "velmora-panel-helper: %s\n", error.c_str());
        return 2;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"PanelHelperWindow";
    RegisterClassW(&wc);
    g_main =
        CreateWindowExW(0, wc.lpszClassName, L"PanelHelper", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    g_button = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, 100, 100, 200, 100, g_main, nullptr,
                               nullptr, nullptr);
    g_next =
        CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD, 350, 250, 200, 100, g_main, nullptr, nullptr, nullptr);
    SetTimer(g_main, kReadyTimer, 20, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    PlatformProgramEnd();
    return 0;
}
