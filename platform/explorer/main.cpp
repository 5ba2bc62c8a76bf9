// The platform shell "\windows\explorer.exe", which the launcher starts when
// the console program cannot be started: one full-screen window that says
// so. Closing the display's window switches the device off.
#include "core/Process.h"
#include "gui/GdiText.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Shows a fixed message on a window the size of the screen and switches the device off once its
// message loop ends. Window messages go through ShellProc, which paints on WM_PAINT and leaves
// everything else to the default handling.
const COLORREF kDesktop = RGB(0x00, 0x60, 0x78);
const COLORREF kText = RGB(0xFF, 0xFF, 0xFF);

void DrawLine(HDC hdc, const wchar_t* text, int height, RECT box, UINT format) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"Arial");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    DrawTextW(hdc, text, -1, &box, format);
    // The old font goes back first, because GDI must not delete an object that is still selected.
    SelectObject(hdc, old);
    DeleteObject(font);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(kDesktop);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kText);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The boxes follow the window's size: at 800 x 480 the title spans x 80 to 720 and y 160 to
    // 220, and the body starts at y 230.
    RECT title{r.left + width / 10, r.top + height / 3, r.right - width / 10, r.top + height / 3 + 60};
    DrawLine(hdc, L"The console program could not be started.", 36, title, DT_CENTER | DT_SINGLELINE);
    RECT body{title.left, title.bottom + 10, title.right, r.bottom};
    DrawLine(hdc,
             L"\\Nand Flash\\RQ773.exe is missing or cannot run. Switch the machine off and on again, or update "
             L"the software from a USB drive.",
             22, body, DT_CENTER | DT_WORDBREAK);
    // Ends what BeginPaint began, which also marked the window as painted; without that pair
    // WM_PAINT would keep coming.
    EndPaint(hwnd, &ps);
}

LRESULT ShellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // Must succeed before any window is made; on failure the program ends without switching the
    // device off.
    if (!PlatformProgramStart(argc, argv, "Explorer", &error)) {
        fprintf(stderr, "explorer.exe: %s\n", error.c_str());
        return 1;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = ShellProc;
    wc.lpszClassName = L"DesktopExplorerWindow";
    RegisterClassW(&wc);
    CreateWindowExW(0, wc.lpszClassName, L"Desktop", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    PlatformProgramEnd();
    PlatformPowerOff();
}
