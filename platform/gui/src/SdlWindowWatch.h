// The SDL display's window destroyed from outside (another client of the X
// server calls XDestroyWindow on it, as `xdotool windowclose` does).
//
// Xlib reports every request on a window that is gone through its error
// handler, whose default prints the error and calls exit() on the thread that
// made the request: the display thread, which the exit handlers then try to
// join. The watch takes Xlib's errors about the display's window (a request
// made before the display thread learnt that the window is gone, and SDL's
// own clean-up of it) and the window's DestroyNotify; the display thread asks
// WindowGone() and then ends the program as a closed window does. Errors about
// anything else go to the handler that was there before.
//
// Everything here runs on the display thread, which owns SDL and the X
// connection. Without X11 (Wayland) the watch sees nothing.
#pragma once

#include <SDL.h>

namespace plat {

// Before SDL's video starts, so that SDL's own error handler passes what it
// does not take on to the watch.
void SdlWindowWatchStart();
// Once the window is open: the window to watch (nothing when it is no X11
// window). Asks SDL for the window system's events of the window.
void SdlWindowWatchWindow(SDL_Window* window);
// An SDL_SYSWMEVENT: the window's DestroyNotify marks it gone.
void SdlWindowWatchEvent(const SDL_Event& event);
// True once the window was destroyed from outside.
bool SdlWindowGone();
// After SDL has quit: Xlib's previous error handler again.
void SdlWindowWatchEnd();

}  // namespace plat
