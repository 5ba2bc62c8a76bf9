// The floor of the console's boot in ConsoleBench: a program of the device
// that does the least a console start must do. It starts the display (the
// layer's program start), loads the screen's image pack, draws the home
// page's background (image 102) into the back buffer, copies it to the
// screen and runs the message loop, whose first idle point presents it.
// SIGTERM ends it.
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "gui/Gdi.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string error;
    if (!PlatformProgramStart(argc, argv, "ConsoleBenchFloor", &error)) {
        std::fprintf(stderr, "ConsoleBenchFloor: %s\n", error.c_str());
        return 2;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    CreateBackBuffer(width, height);
    g_imageModule =
        LoadLibraryW(width == 1368 ? L"\\Nand Flash\\VelmoraImages.dll" : L"\\Nand Flash\\VelmoraImages10Inch.dll");
    CImage* background = g_imageModule ? GetImage(g_imageModule, 102) : nullptr;
    if (!background) {
        std::fprintf(stderr, "ConsoleBenchFloor: no image 102\n");
        return 1;
    }
    background->Draw(g_backBuffer->GetHdc(), 0, 0, false);
    HDC screen = GetDC(nullptr);
    BitBlt(screen, 0, 0, width, height, g_backBuffer->GetHdc(), 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    PlatformProgramEnd();
    return 0;
}
