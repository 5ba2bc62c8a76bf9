// The SDL2 display: a desktop window showing the framebuffer and the video.
//
// One thread of its own owns everything SDL (video init, the window, its
// surface, events), as X11 wants one thread per connection. The GUI thread
// hands over changes in Present: it copies the damaged part of the
// framebuffer into a staging copy and wakes the thread with an SDL user
// event; video frames wake it the same way through the overlay's listener.
// The thread composes staging + overlay into a screen-size Bgrx buffer and
// uploads the changed rectangle to the window surface (stretched when the
// window was scaled down to fit the desktop). A window destroyed from outside
// (SdlWindowWatch.h) ends the program as a closed one does.
#include "SdlWindowWatch.h"
#include "gui/internal/Compose.h"
#include "gui/internal/DisplayBackend.h"
#include "gui/internal/Input.h"
#include "gui/internal/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

// The console's keys arrive as WM_KEYDOWN with wParam = this + key code.
constexpr UINT kConsoleKeyBase = 96;
// How long drawing may wait for the GUI thread's idle point before the
// display thread fetches it itself (drawing by worker threads while the GUI
// thread sleeps).
constexpr auto kUnhandedDrawing = std::chrono::milliseconds(100);

// The video drivers to try, in order, or why there are none.
bool ChooseDrivers(std::vector<std::string>* drivers, std::string* error) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER")) {
        std::string asked = std::getenv("SDL_VIDEODRIVER");
        if (asked != "x11" && asked != "wayland") {
            *error = "SDL_VIDEODRIVER=" + asked + ": the sdl display shows on x11 or wayland only";
            return false;
        }
        drivers->push_back(asked);
        return true;
    }
    if (set("WAYLAND_DISPLAY")) drivers->push_back("wayland");
    if (set("DISPLAY")) drivers->push_back("x11");
    if (drivers->empty()) {
        *error = "the sdl display needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set "
                 "(use --display=headless)";
        return false;
    }
    return true;
}

class SdlBackend;

// The running backend, for wakes from other threads (overlay listener).
std::mutex g_liveMutex;
SdlBackend* g_live = nullptr;
void WakeLive();

class SdlBackend : public DisplayBackend {
public:
    bool Start(const DisplayOptions& options, std::string* error) override;
    void Present() override;
    bool Flush(DWORD timeoutMs) override;
    void Stop() override;

    // Under g_liveMutex.
    void PushWakeLocked() {
        if (_wakePending.exchange(true)) return;
        SDL_Event e{};
        e.type = _wakeEvent;
        SDL_PushEvent(&e);
    }

private:
    enum class Phase { Starting, Running, Failed, Ended };

    void Run(std::vector<std::string> drivers, std::string title);
    bool Open(const std::vector<std::string>& drivers, const std::string& title, std::string* error);
    void Close();
    void MarkPresented(uint64_t handed, uint64_t overlayVersion);
    void Handle(const SDL_Event& e);
    POINT ToScreen(int x, int y) const;
    void PresentPending();
    void FetchUnhandedDrawing();
    void Upload(SDL_Surface* surface, const RECT& area);
    void Wake() {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        if (g_live == this) PushWakeLocked();
    }

    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _wakePending{false};
    Uint32 _wakeEvent = 0;

    // Shared with the GUI thread and with Flush, under _mutex.
    std::mutex _mutex;
    std::condition_variable _changed;
    Phase _phase = Phase::Starting;
    std::string _error;
    int _width = 0, _height = 0, _stride = 0;
    const BYTE* _fbBits = nullptr;  // which framebuffer the staging copy follows
    std::vector<BYTE> _staging;
    RECT _pending{};
    bool _needFull = true;
    uint64_t _handed = 0, _presented = 0;
    uint64_t _overlaySeen = 0, _overlayPresented = 0;
    uint64_t _handedFbVersion = 0;
    std::chrono::steady_clock::time_point _handedAt{};

    // The display thread's own.
    SDL_Window* _window = nullptr;
    ScreenComposer _composer;
    std::vector<Bgrx> _composed;
    int _composedWidth = 0, _composedHeight = 0;
    RECT _overlayShown{};
    bool _fingerDown = false;
    bool _goneReported = false;
};

void WakeLive() {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (g_live) g_live->PushWakeLocked();
}

bool SdlBackend::Start(const DisplayOptions& options, std::string* error) {
    std::vector<std::string> drivers;
    if (!ChooseDrivers(&drivers, error)) return false;
    SIZE screen = ScreenSize();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _width = screen.cx;
        _height = screen.cy;
    }
    _thread = std::thread([this, drivers, title = options.title] { Run(drivers, title); });
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [this] { return _phase != Phase::Starting; });
    if (_phase == Phase::Running) return true;
    *error = _error;
    lock.unlock();
    _thread.join();
    return false;
}

void SdlBackend::Present() {
    bool handed = false;
    ReadFramebuffer([&](const FramebufferView& v) {
        std::lock_guard<std::mutex> lock(_mutex);
        RECT damage = v.damage;
        _handedFbVersion = v.version;
        _handedAt = std::chrono::steady_clock::now();
        if (v.width != _width || v.height != _height || v.bits != _fbBits || _staging.empty()) {
            _width = v.width;
            _height = v.height;
            _stride = v.stride;
            _fbBits = v.bits;
            _staging.assign((size_t)v.stride * v.height, 0);
            damage = RECT{0, 0, v.width, v.height};
        }
        damage = RectIntersect(damage, RECT{0, 0, _width, _height});
        if (RectEmpty(damage)) return;
        const size_t left = (size_t)damage.left * 3, bytes = (size_t)(damage.right - damage.left) * 3;
        for (int y = damage.top; y < damage.bottom; ++y)
            std::memcpy(_staging.data() + (size_t)y * _stride + left, v.bits + (size_t)y * v.stride + left, bytes);
        _pending = RectUnion(_pending, damage);
        ++_handed;
        handed = true;
    });
    if (handed) Wake();
}

bool SdlBackend::Flush(DWORD timeoutMs) {
    const uint64_t overlay = VideoOverlayGetState().version;
    std::unique_lock<std::mutex> lock(_mutex);
    const uint64_t target = _handed;
    lock.unlock();
    Wake();
    lock.lock();
    return _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return _phase != Phase::Running || (_presented >= target && _overlayPresented >= overlay);
    });
}

void SdlBackend::Stop() {
    _stop = true;
    Wake();
    if (_thread.joinable()) _thread.join();
}

bool SdlBackend::Open(const std::vector<std::string>& drivers, const std::string& title, std::string* error) {
    // Signals are the program's business, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is composed and scaled in software already: the window
    // surface goes straight to the window system. SDL would otherwise back it
    // with an OpenGL texture, which on a machine without a GPU is Mesa's
    // software rasterizer: its worker threads in this process, a slower
    // present (2.2 ms against 6.3 ms for a full screen under Xvfb), and a
    // race in its fence teardown that the thread sanitizer reports when the
    // window closes.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SdlWindowWatchStart();
    std::string tried;
    bool up = false;
    for (const std::string& driver : drivers) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const char* current = SDL_GetCurrentVideoDriver();
            if (current && driver == current) {
                up = true;
                break;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        tried += (tried.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    if (!up) {
        *error = "the sdl display cannot start (" + tried + ")";
        SdlWindowWatchEnd();
        return false;
    }
    _wakeEvent = SDL_RegisterEvents(1);
    int width, height;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        width = _width;
        height = _height;
    }
    // Scaled down, never up, to fit the desktop's usable area.
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, width, height};
    double scale = std::min({1.0, (double)usable.w / width, (double)usable.h / height});
    int w = std::max(1, (int)std::lround(width * scale)), h = std::max(1, (int)std::lround(height * scale));
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!_window || !SDL_GetWindowSurface(_window)) {
        *error = std::string("the sdl display cannot open its window: ") + SDL_GetError();
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SdlWindowWatchEnd();
        return false;
    }
    SdlWindowWatchWindow(_window);
    return true;
}

void SdlBackend::Close() {
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live = nullptr;
    }
    VideoOverlaySetListener(nullptr);
    SDL_DestroyWindow(_window);
    _window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    SdlWindowWatchEnd();
}

void SdlBackend::Run(std::vector<std::string> drivers, std::string title) {
    std::string error;
    bool opened = Open(drivers, title, &error);
    if (opened) {
        // Wakes reach this thread from before Start returns.
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live = this;
    }
    if (opened) VideoOverlaySetListener(WakeLive);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _phase = opened ? Phase::Running : Phase::Failed;
        _error = error;
    }
    _changed.notify_all();
    if (!opened) return;
    while (!_stop) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, (int)kUnhandedDrawing.count())) {
            do Handle(e);
            while (SDL_PollEvent(&e));
        }
        if (SdlWindowGone() && !_goneReported) {
            _goneReported = true;
            DisplayRequestClose();
        }
        FetchUnhandedDrawing();
        // Cleared before reading what to present: a change made from here on
        // wakes the thread again.
        _wakePending = false;
        PresentPending();
    }
    Close();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _phase = Phase::Ended;
    }
    _changed.notify_all();
}

POINT SdlBackend::ToScreen(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(_window, &w, &h);
    const int sw = std::max(1, _composedWidth), sh = std::max(1, _composedHeight);
    LONG sx = (LONG)((int64_t)x * sw / std::max(1, w)), sy = (LONG)((int64_t)y * sh / std::max(1, h));
    return POINT{std::clamp<LONG>(sx, 0, sw - 1), std::clamp<LONG>(sy, 0, sh - 1)};
}

void SdlBackend::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        DisplayRequestClose();
        break;
    case SDL_SYSWMEVENT: SdlWindowWatchEvent(e); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
            std::lock_guard<std::mutex> lock(_mutex);
            _needFull = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !_fingerDown) {
            _fingerDown = true;
            POINT p = ToScreen(e.button.x, e.button.y);
            InjectTouch(TouchPhase::Down, p.x, p.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (_fingerDown) {
            POINT p = ToScreen(e.motion.x, e.motion.y);
            InjectTouch(TouchPhase::Move, p.x, p.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && _fingerDown) {
            _fingerDown = false;
            POINT p = ToScreen(e.button.x, e.button.y);
            InjectTouch(TouchPhase::Up, p.x, p.y);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The board repeats held keys itself, at the rates the console sets.
        if (!e.key.repeat) {
            if (int code = ConsoleKeyForScancode(e.key.keysym.scancode))
                InjectKey(kConsoleKeyBase + (UINT)code, e.type == SDL_KEYDOWN);
        }
        break;
    default:
        break;
    }
}

void SdlBackend::FetchUnhandedDrawing() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (std::chrono::steady_clock::now() - _handedAt < kUnhandedDrawing) return;
    }
    const uint64_t version = FramebufferVersion();
    bool changed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        changed = version != _handedFbVersion;
    }
    if (changed) Present();
}

void SdlBackend::PresentPending() {
    // A window that is gone shows nothing: what was handed over counts as
    // presented, so that nobody waits for it until the program ends.
    SDL_Surface* surface = SdlWindowGone() ? nullptr : SDL_GetWindowSurface(_window);
    if (!surface) {
        if (!SdlWindowGone()) return;
        uint64_t handed;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            handed = _handed;
        }
        MarkPresented(handed, VideoOverlayGetState().version);
        return;
    }
    RECT area{};
    uint64_t handed, overlayVersion;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        VideoOverlayState overlay = VideoOverlayGetState();
        const RECT screen{0, 0, _width, _height};
        area = _pending;
        _pending = RECT{};
        if (overlay.version != _overlaySeen) {
            RECT shown = overlay.Shown() ? RectIntersect(overlay.rect, screen) : RECT{};
            area = RectUnion(area, RectUnion(_overlayShown, shown));
            _overlayShown = shown;
            _overlaySeen = overlay.version;
        }
        if (_needFull || _composedWidth != _width || _composedHeight != _height) {
            _composedWidth = _width;
            _composedHeight = _height;
            _composed.assign((size_t)_width * _height, 0u);
            area = screen;
            _needFull = false;
        }
        area = RectIntersect(area, screen);
        if (!RectEmpty(area) && !_staging.empty())
            _composer.Compose(FramebufferPixels{_width, _height, _stride, _staging.data()}, overlay, area,
                              _composed.data(), _width);
        handed = _handed;
        overlayVersion = overlay.version;
    }
    if (!RectEmpty(area)) Upload(surface, area);
    MarkPresented(handed, overlayVersion);
}

void SdlBackend::MarkPresented(uint64_t handed, uint64_t overlayVersion) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _presented = handed;
        _overlayPresented = overlayVersion;
    }
    _changed.notify_all();
}

void SdlBackend::Upload(SDL_Surface* surface, const RECT& area) {
    const int width = _composedWidth, height = _composedHeight;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (surface->w == width && surface->h == height) {
        const int w = area.right - area.left, h = area.bottom - area.top;
        const Bgrx* src = _composed.data() + (size_t)area.top * width + area.left;
        BYTE* dst = (BYTE*)surface->pixels + (size_t)area.top * surface->pitch +
                    (size_t)area.left * surface->format->BytesPerPixel;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, src, width * 4, surface->format->format, dst,
                          surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_Rect r{area.left, area.top, w, h};
        SDL_UpdateWindowSurfaceRects(_window, &r, 1);
        return;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // A window scaled to fit: stretch the whole screen, so that neighbouring
    // rectangles never disagree about where a source pixel lands.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(_composed.data(), width, height, 32, width * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888)
        SDL_SoftStretchLinear(src, nullptr, surface, nullptr);
    else
        SDL_BlitScaled(src, nullptr, surface, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(_window);
}

}  // namespace

std::unique_ptr<DisplayBackend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
