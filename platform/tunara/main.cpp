// Tunara: the stand-in for the console platform's outside audio player
// ("\Nand Flash\Tunara.exe"), which the course engine starts and commands.
//
//   Tunara.exe 0|1|2 [--device-root DIR]
//
// Instance n registers the top-level window class "TUNARA<n>" (so that the
// engine finds it with FindWindowW) and takes 535-byte datagrams on
// 127.0.0.1:base+n, base being the device's port base (PlatformPlayerPortBase:
// "<root>/.system/player-ports", else 7557):
//   0  u32 command   4  u8 instance   5  4 reserved   9  u32 payload length   13  payload
// Commands: 0 play (with a path payload: that file once; without: the
// background music, every audio file of the course folder in name order,
// repeated), 3 stop, 4 the course folder (path payload), 5 volume (u32 0 to
// 15). Paths are device paths (UTF-16LE, null-terminated) and stay inside the
// device root. Playback is a GStreamer playbin; without a sound card the
// sound goes to a fake sink that keeps time. Each command is written to
// standard output. The program ends on SIGTERM or SIGINT.
#include "TunaraPlayer.h"

#include "core/DeviceRoot.h"
#include "gui/Windows.h"
#include "net/Winsock.h"

#include <gst/gst.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Written by the signal handler: the player's loop ends when it is readable.
int g_quitPipe[2] = {-1, -1};

void Quit(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_quitPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    if (argc < 2 || argv[1][0] < '0' || argv[1][0] > '2' || argv[1][1]) {
        fprintf(stderr, "usage: Tunara.exe 0|1|2 [--device-root DIR]\n");
        return 2;
    }
    const int instance = argv[1][0] - '0';
    const int port = PlatformPlayerPortBase() + instance;
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fprintf(stderr, "TUNARA%d: port %d is taken\n", instance, port);
        return 1;
    }
    // The window only has to exist for FindWindowW; it is never shown.
    const std::wstring className = L"TUNARA" + std::to_wstring(instance);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = className.c_str();
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, className.c_str(), L"Tunara", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                  nullptr);
    ShowWindow(window, SW_HIDE);
    // GStreamer's start can take most of a second; datagrams wait in the
    // socket meanwhile, and the window already tells the engine it is here.
    gst_init(nullptr, nullptr);
    if (pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        fprintf(stderr, "TUNARA%d: no pipe for the quit\n", instance);
        return 1;
    }
    std::signal(SIGTERM, Quit);
    std::signal(SIGINT, Quit);
    printf("TUNARA%d: ready on port %d\n", instance, port);
    fflush(stdout);
    tunara::Serve(instance, sock, g_quitPipe[0], stdout);
    DestroyWindow(window);
    close(sock);
    return 0;
}
