// The display: what shows the framebuffer, with the video overlay composed
// in, to a person, or keeps it in memory.
//
// One display per process. The program's GUI thread starts it before its
// first window (DisplayStart) and stops it before it ends (DisplayStop; also
// run at exit). Two kinds:
//   - headless: the framebuffer stays in memory; nothing is presented.
//   - sdl: a window of the screen's size (scaled down, keeping the aspect
//     ratio, to fit a smaller desktop) on an X11 or Wayland desktop. Its own
//     thread owns SDL: it presents what DisplayPresent handed over and every
//     new video frame, turns the left mouse button into a finger (press,
//     moves while pressed, release; no hover) and keys into console keys
//     (ConsoleKeyForScancode), and a close of the window into the close
//     handler (by default WM_QUIT to the thread that started the display).
//     The SDL video driver is chosen explicitly (wayland when WAYLAND_DISPLAY
//     is set, else x11 when DISPLAY is); without either, or when the driver
//     does not start, DisplayStart fails with a message: SDL's silent
//     fallback to an offscreen driver is never used.
// Auto picks sdl when DISPLAY or WAYLAND_DISPLAY is set, else headless.
//
// Snapshots: a PNG of the composed screen (framebuffer + overlay) is written
// at DisplayStop when a snapshot path is set (option or VELMORA_SNAPSHOT),
// and by DisplaySnapshot whenever asked.
#pragma once

#include "core/Types.h"

#include <functional>
#include <string>

namespace plat {

enum class DisplayKind { Auto, Headless, Sdl };

struct DisplayOptions {
    DisplayKind kind = DisplayKind::Auto;
    std::string snapshotPath;  // host path of the PNG written at stop; empty: none
    std::string title = "Velmora";  // the SDL window's title
};

// Starts from VELMORA_DISPLAY and VELMORA_SNAPSHOT, then takes
// "--display=auto|headless|sdl" (or "--display KIND") and "--snapshot=PATH"
// (or "--snapshot PATH") out of argv. False, with a message in *error, for an
// unknown kind; argv is then left as it was.
bool DisplayParseOptions(int& argc, char** argv, DisplayOptions* options, std::string* error = nullptr);
// The kind Auto stands for in this environment; other kinds unchanged.
DisplayKind DisplayResolveKind(DisplayKind kind);
const char* DisplayKindName(DisplayKind kind);

// False, with the reason in *error, when the backend cannot start or a
// display already runs. The calling thread is the GUI thread.
bool DisplayStart(const DisplayOptions& options, std::string* error = nullptr);
// Writes the exit snapshot (when a path is set) and closes the window.
// Nothing when no display runs.
void DisplayStop();
// The running kind (Headless or Sdl), or Auto when none runs.
DisplayKind DisplayRunningKind();

// From the GUI thread's idle point, once per pass of its message loop: hands
// what changed in the framebuffer to the backend, which presents it. The
// window system calls DisplayIdle from every GetMessageW about to wait; it
// presents when the caller is the thread that started the display. Drawing
// by other threads while the GUI thread sleeps reaches the sdl window too,
// within a tenth of a second.
void DisplayPresent();
void DisplayIdle();
// From another thread: wakes the GUI thread and waits until it has passed its
// idle point again, that is until it has handled what was queued for it and
// painted. False after timeoutMs (real time), when no display runs, or when
// called on the GUI thread itself. `atIdle`, when given, runs on the GUI
// thread at that idle point, before the wait ends (not at all after a
// time-out).
bool DisplayWaitIdle(DWORD timeoutMs, std::function<void()> atIdle = {});
// Waits until what was handed over and the overlay's latest state are on
// screen. False after timeoutMs (real time: the screen is outside the
// layer's clock). True at once headless or without a display.
bool DisplayFlush(DWORD timeoutMs);
// GdiFlush: what was drawn goes to the display now and the caller waits
// until it shows, at most one refresh (17 ms); nothing without a display.
void DisplayHandOver();
// Hand-overs a running display took through GdiFlush (any kind), since the
// process started: tests count an animation's frames by it.
uint64_t DisplayHandOverCount();
// Writes the composed screen to hostPath, or to the snapshot path when
// hostPath is empty. False when there is no path or the write fails.
bool DisplaySnapshot(const std::string& hostPath = std::string());

// What a close of the display's window does (any thread may set it; null
// restores the default, WM_QUIT to the thread that started the display).
void DisplaySetCloseHandler(void (*handler)());

// The console key code (1-127) a keyboard key stands for, by SDL scancode
// (physical key position); 0 for a key that is no console key. The table is
// in platform/gui/README.md.
int ConsoleKeyForScancode(int scancode);

}  // namespace plat
