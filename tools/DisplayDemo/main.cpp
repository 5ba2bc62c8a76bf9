// DisplayDemo: a few panels and a video window fed with generated frames, on
// either display. For a person trying the SDL window, and for the desktop
// tests, which compare its window with the headless framebuffer and send it
// clicks and keys.
//
//   DisplayDemo [--display=auto|headless|sdl] [--snapshot=PNG] [--size=WxH]
//               [--still] [--exit-when-ready]
//
// --still pushes one video frame and animates nothing, so two runs show the
// same pixels. Prints "ready" once the first picture is on screen, "touch
// down|move|up X Y WINDOW" (screen coordinates) and "key CODE down|up WINDOW"
// for what its windows receive, "closed" at the end.
// SIGINT, SIGTERM and closing the window end it.
#include "core/Messages.h"
#include "core/Sync.h"
#include "gui/Gdi.h"
#include "gui/Windows.h"
#include "gui/internal/Compose.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "gui/internal/VideoOverlay.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Options {
    int width = plat::kDefaultScreenWidth;
    int height = plat::kDefaultScreenHeight;
    bool still = false;
    bool exitWhenReady = false;
};

bool ParseOwnOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size=", 7) == 0) {
            if (std::sscanf(argv[i] + 7, "%dx%d", &o->width, &o->height) != 2) return false;
        } else if (std::strcmp(argv[i], "--still") == 0) {
            o->still = true;
        } else if (std::strcmp(argv[i], "--exit-when-ready") == 0) {
            o->exitWhenReady = true;
        } else {
            return false;
        }
    }
    return true;
}

void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, RECT r, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT p[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                  {r.left, r.top}};
    Polyline(dc, p, 5);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Layout scaled from the large screen.
RECT Scaled(const Options& o, int l, int t, int r, int b) {
    return RECT{l * o.width / 1368, t * o.height / 768, r * o.width / 1368, b * o.height / 768};
}

RECT VideoRect(const Options& o) { return Scaled(o, 600, 110, 1320, 515); }

// What each window of the demo is and how it paints.
enum class Look { Background, Panel, Bars, Video, Key, Progress };
struct DemoWindow {
    const char* name;
    Look look;
    COLORREF face;
    COLORREF bar;
};

int g_step = 40;

void Paint(HWND hwnd, const DemoWindow& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    switch (w.look) {
    case Look::Background:
        for (int band = 0; band < 32; ++band)
            Fill(dc, RECT{0, band * r.bottom / 32, r.right, (band + 1) * r.bottom / 32},
                 RGB(16 + band * 2, 24 + band * 3, 48 + band * 4));
        break;
    case Look::Panel:
        Fill(dc, r, w.face);
        Fill(dc, RECT{0, 0, r.right, 28}, w.bar);
        Frame(dc, r, RGB(20, 20, 28));
        break;
    case Look::Bars:
        Fill(dc, r, w.face);
        for (int i = 0; i < 6; ++i) {
            const int top = r.bottom * (60 + 55 * i) / 405;
            Fill(dc, RECT{30, top, 30 + (r.right - 60) * (i + 1) / 6, top + r.bottom * 35 / 405},
                 RGB(60 + 30 * i, 160, 90));
        }
        Fill(dc, RECT{0, 0, r.right, 28}, w.bar);
        Frame(dc, r, RGB(20, 20, 28));
        break;
    case Look::Video:
    case Look::Key:
        // The video shows through this colour (only inside the overlay
        // rectangle: the Key window stays this colour).
        Fill(dc, r, plat::kVideoColorKey);
        break;
    case Look::Progress: {
        Fill(dc, r, RGB(200, 204, 200));
        RECT done = r;
        done.right = r.right * (g_step % 101) / 100;
        Fill(dc, done, w.face);
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

void PrintTouch(HWND hwnd, const char* phase, LPARAM lParam, const DemoWindow& w) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    std::printf("touch %s %ld %ld %s\n", phase, (long)p.x, (long)p.y, w.name);
    std::fflush(stdout);
}

constexpr UINT_PTR kReadyTimer = 1;
constexpr UINT_PTR kProgressTimer = 2;
bool g_exitWhenReady = false;
HWND g_progress = nullptr;

LRESULT DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* w = reinterpret_cast<const DemoWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_CREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          (LONG_PTR) reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        return 0;
    }
    if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *w);
        return 0;
    case WM_LBUTTONDOWN:
        PrintTouch(hwnd, "down", lParam, *w);
        return 0;
    case WM_MOUSEMOVE:
        PrintTouch(hwnd, "move", lParam, *w);
        return 0;
    case WM_LBUTTONUP:
        PrintTouch(hwnd, "up", lParam, *w);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        std::printf("key %d %s %s\n", (int)wParam - 96, message == WM_KEYDOWN ? "down" : "up", w->name);
        std::fflush(stdout);
        return 0;
    case WM_TIMER:
        if (wParam == kReadyTimer) {
            // Timers come last: the windows have painted and the idle point
            // has handed the picture over.
            KillTimer(hwnd, kReadyTimer);
            plat::DisplayFlush(5000);
            std::printf("ready\n");
            std::fflush(stdout);
            if (g_exitWhenReady) PostQuitMessage(0);
        } else {
            ++g_step;
            InvalidateRect(g_progress, nullptr, FALSE);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

const DemoWindow kMain = {"main", Look::Background, 0, 0};
const DemoWindow kLeft = {"left", Look::Bars, RGB(228, 232, 240), RGB(40, 90, 170)};
const DemoWindow kVideo = {"video", Look::Video, 0, 0};
const DemoWindow kCorner = {"corner", Look::Panel, RGB(250, 236, 200), RGB(200, 120, 30)};
const DemoWindow kKeySpot = {"keyspot", Look::Key, 0, 0};
const DemoWindow kBottom = {"bottom", Look::Panel, RGB(236, 240, 236), RGB(30, 130, 80)};
const DemoWindow kProgress = {"progress", Look::Progress, RGB(30, 130, 80), 0};

HWND Child(HWND parent, RECT r, const DemoWindow& w) {
    return CreateWindowExW(0, L"DisplayDemoWindow", nullptr, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, nullptr, const_cast<DemoWindow*>(&w));
}

// The main window and its children: a panel of bars, the video window with
// a panel over one corner (the video must not show there), a key-coloured
// spot outside the video rectangle, and a panel with a progress bar.
HWND CreateWindows(const Options& o) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DemoProc;
    wc.lpszClassName = L"DisplayDemoWindow";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, L"DisplayDemoWindow", L"DisplayDemo", WS_POPUP | WS_VISIBLE, 0, 0, o.width,
                                o.height, nullptr, nullptr, nullptr, const_cast<DemoWindow*>(&kMain));
    Child(main, Scaled(o, 40, 110, 560, 515), kLeft);
    Child(main, VideoRect(o), kVideo);
    HWND corner = Child(main, Scaled(o, 1120, 420, 1340, 600), kCorner);
    SetWindowPos(corner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Child(main, Scaled(o, 40, 560, 200, 700), kKeySpot);
    RECT bottom = Scaled(o, 240, 560, 1080, 740);
    HWND panel = Child(main, bottom, kBottom);
    RECT track = Scaled(o, 280, 640, 1040, 680);
    g_progress = Child(panel,
                       RECT{track.left - bottom.left, track.top - bottom.top, track.right - bottom.left,
                            track.bottom - bottom.top},
                       kProgress);
    return main;
}

// Frame n of the demo video: colour bars with a moving box and stripe.
std::shared_ptr<const plat::VideoFrame> MakeFrame(int n) {
    auto f = std::make_shared<plat::VideoFrame>();
    f->width = 848;
    f->height = 480;
    f->stride = 848 * 4;
    f->format = plat::VideoPixelFormat::BGRx;
    f->pixels.resize((size_t)f->stride * f->height);
    static const uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x202020};
    const int box = (n * 6) % (848 - 120);
    for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->pixels.data() + (size_t)y * f->stride;
        for (int x = 0; x < f->width; ++x) {
            uint32_t rgb = kBars[x * 8 / f->width];
            if (y > 300) rgb = (uint32_t)(x * 255 / f->width) * 0x010101u;
            if (((x + y + n * 4) / 24) % 7 == 0) rgb = 0x101010;
            if (x >= box && x < box + 120 && y >= 180 && y < 300) rgb = 0xE04020;
            row[x * 4 + 0] = (uint8_t)rgb;
            row[x * 4 + 1] = (uint8_t)(rgb >> 8);
            row[x * 4 + 2] = (uint8_t)(rgb >> 16);
            row[x * 4 + 3] = 0;
        }
    }
    f->ptsMs = (uint64_t)n * 33;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    plat::DisplayOptions display;
    display.title = "DisplayDemo";
    std::string error;
    Options o;
    if (!plat::DisplayParseOptions(argc, argv, &display, &error) || !ParseOwnOptions(argc, argv, &o)) {
        std::fprintf(stderr, "%s%susage: DisplayDemo [--display=auto|headless|sdl] [--snapshot=PNG] [--size=WxH] "
                             "[--still] [--exit-when-ready]\n",
                     error.c_str(), error.empty() ? "" : "\n");
        return 2;
    }
    // Signals end the loop through the GUI thread's queue: block them in
    // every thread and wait for them on one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const DWORD guiThread = GetCurrentThreadId();
    std::thread([signals, guiThread] {
        int signal;
        sigwait(&signals, &signal);
        PostThreadMessageW(guiThread, WM_QUIT, 0, 0);
    }).detach();

    if (!plat::ConfigureScreen(o.width, o.height)) {
        std::fprintf(stderr, "DisplayDemo: bad screen size %dx%d\n", o.width, o.height);
        return 2;
    }
    if (!plat::DisplayStart(display, &error)) {
        std::fprintf(stderr, "DisplayDemo: %s\n", error.c_str());
        return 1;
    }
    g_exitWhenReady = o.exitWhenReady;
    HWND main = CreateWindows(o);
    plat::VideoOverlaySetRect(VideoRect(o));
    plat::VideoOverlayShow(true);
    plat::VideoOverlayPushFrame(MakeFrame(0));

    std::atomic<bool> stop{false};
    std::thread video;
    if (!o.still) {
        video = std::thread([&stop] {
            for (int n = 1; !stop; ++n) {
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
                plat::VideoOverlayPushFrame(MakeFrame(n));
            }
        });
        SetTimer(main, kProgressTimer, 100, nullptr);
    }
    SetTimer(main, kReadyTimer, 20, nullptr);

    // The window system presents at the loop's idle point (DisplayIdle).
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    stop = true;
    if (video.joinable()) video.join();
    // The exit snapshot shows the video still playing.
    plat::DisplayStop();
    plat::VideoOverlayClear();
    DestroyWindow(main);
    std::printf("closed\n");
    return 0;
}
