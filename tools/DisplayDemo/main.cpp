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
// down|move|up X Y" and "key CODE down|up" for input, "closed" at the end.
// SIGINT, SIGTERM and closing the window end it.
#include "Compose.h"
#include "Display.h"
#include "Screen.h"
#include "VideoOverlay.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "gui/Gdi.h"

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

// A panel: a face with a title bar, standing in for a window.
void Panel(HDC dc, RECT r, COLORREF face, COLORREF bar) {
    Fill(dc, r, face);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 28}, bar);
    Frame(dc, r, RGB(20, 20, 28));
}

// Layout scaled from the large screen.
RECT Scaled(const Options& o, int l, int t, int r, int b) {
    return RECT{l * o.width / 1368, t * o.height / 768, r * o.width / 1368, b * o.height / 768};
}

RECT VideoRect(const Options& o) { return Scaled(o, 600, 110, 1320, 515); }

void DrawScene(const Options& o) {
    HDC dc = GetDC(nullptr);
    // Background: a vertical gradient in bands.
    for (int band = 0; band < 32; ++band) {
        RECT r{0, band * o.height / 32, o.width, (band + 1) * o.height / 32};
        Fill(dc, r, RGB(16 + band * 2, 24 + band * 3, 48 + band * 4));
    }
    Panel(dc, Scaled(o, 40, 110, 560, 515), RGB(228, 232, 240), RGB(40, 90, 170));
    for (int i = 0; i < 6; ++i)
        Fill(dc, Scaled(o, 70, 170 + i * 55, 70 + 80 * (i + 1), 205 + i * 55), RGB(60 + 30 * i, 160, 90));
    // The video window: key colour, with a panel over one corner, which
    // must hide the video there.
    RECT video = VideoRect(o);
    Fill(dc, video, plat::kVideoColorKey);
    Panel(dc, Scaled(o, 1120, 420, 1340, 600), RGB(250, 236, 200), RGB(200, 120, 30));
    // Key colour outside the video rectangle stays what it is.
    Fill(dc, Scaled(o, 40, 560, 200, 700), plat::kVideoColorKey);
    Panel(dc, Scaled(o, 240, 560, 1080, 740), RGB(236, 240, 236), RGB(30, 130, 80));
    ReleaseDC(nullptr, dc);
}

// Progress bar of the bottom panel, moved by the timer.
void DrawProgress(const Options& o, int step) {
    HDC dc = GetDC(nullptr);
    RECT track = Scaled(o, 280, 640, 1040, 680);
    Fill(dc, track, RGB(200, 204, 200));
    RECT done = track;
    done.right = track.left + (track.right - track.left) * (step % 101) / 100;
    Fill(dc, done, RGB(30, 130, 80));
    ReleaseDC(nullptr, dc);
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

void PrintTouch(plat::DisplayTouch phase, int x, int y) {
    static const char* kPhases[] = {"down", "move", "up"};
    std::printf("touch %s %d %d\n", kPhases[(int)phase], x, y);
    std::fflush(stdout);
}

void PrintKey(int code, bool down) {
    std::printf("key %d %s\n", code, down ? "down" : "up");
    std::fflush(stdout);
}

const plat::DisplayInputSink kPrintInput = {PrintTouch, PrintKey};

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
    plat::DisplaySetInputSink(&kPrintInput);
    if (!plat::DisplayStart(display, &error)) {
        std::fprintf(stderr, "DisplayDemo: %s\n", error.c_str());
        return 1;
    }
    DrawScene(o);
    DrawProgress(o, 40);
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
        SetTimer(nullptr, 0, 100, nullptr);
    }
    plat::DisplayPresent();
    plat::DisplayFlush(5000);
    std::printf("ready\n");
    std::fflush(stdout);

    int step = 40;
    MSG msg;
    while (!o.exitWhenReady && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) DrawProgress(o, ++step);
        DispatchMessageW(&msg);
        plat::DisplayPresent();
    }
    stop = true;
    if (video.joinable()) video.join();
    // The exit snapshot shows the video still playing.
    plat::DisplayStop();
    plat::VideoOverlayClear();
    std::printf("closed\n");
    return 0;
}
