/*
 * Two sources, the X error handler and the DestroyNotify event, set one flag that stays set until
 * the next start or end. Calls run Start, Window, Event as often as needed, then End. Until a
 * window id is stored, the handler claims no error.
 */
#include "SdlWindowWatch.h"

#include <SDL_syswm.h>

#include <atomic>

namespace plat {

namespace {

XErrorHandler g_previousHandler = nullptr;
std::atomic<Window> g_window{0};
std::atomic<bool> g_gone{false};

int OnXError(Display* display, XErrorEvent* error) {
    const Window window = g_window.load();
    // Only a window that no longer exists gives these about itself.
    if (window && error->resourceid == window &&
        (g_gone || error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_gone = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

}  // namespace

void SdlWindowWatchStart() {
    g_window = 0;
    g_gone = false;
    g_previousHandler = XSetErrorHandler(OnXError);
}

void SdlWindowWatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL fills the struct only when the caller has put its version in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_window = info.info.x11.window;
    // SDL leaves this event type off by default, so without this line no DestroyNotify would
    // arrive.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SdlWindowWatchEvent(const SDL_Event& event) {
    // Reads the syswm member unchecked: pass only SDL_SYSWMEVENT events.
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == g_window.load()) g_gone = true;
}

bool SdlWindowGone() { return g_gone.load(); }

void SdlWindowWatchEnd() {
    // SDL put back the handler it found, the watch's; another one set since stays.
    const XErrorHandler current = XSetErrorHandler(g_previousHandler);
    if (current != OnXError) XSetErrorHandler(current);
    g_previousHandler = nullptr;
    g_window = 0;
    g_gone = false;
}

}  // namespace plat
