// The framebuffer, the screen DC and window DCs.
#include "gui/internal/Screen.h"

#include "gui/internal/GdiObjects.h"

#include <atomic>

namespace plat {

namespace {

// Holds the one framebuffer and hands out the device contexts that draw on it. ScreenSurfaceLocked
// makes it at the default size on first use, unless ConfigureScreen has already put one in place;
// both touch it under GdiMutex. The provider of window DCs is atomic instead, so GetDC can load it
// without that mutex.
struct ScreenState {
    std::shared_ptr<Surface> framebuffer;
    std::atomic<WindowDcProvider> provider{nullptr};
};

ScreenState& State() {
    // Never deleted, so the state is still usable by code that runs while static objects are
    // destroyed at exit.
    static ScreenState* s = new ScreenState;
    return *s;
}

// Top-down like a real framebuffer, so that a backend copies rows in order.
std::shared_ptr<Surface> MakeFramebuffer(int width, int height) {
    return Surface::Create(width, height, kScreenBitsPerPixel, true);
}

}  // namespace

std::shared_ptr<Surface> ScreenSurfaceLocked() {
    ScreenState& s = State();
    if (!s.framebuffer) s.framebuffer = MakeFramebuffer(kDefaultScreenWidth, kDefaultScreenHeight);
    return s.framebuffer;
}

BOOL ConfigureScreen(int width, int height) {
    // Made before the lock is taken and checked before the swap: if creation fails, the current
    // framebuffer stays in place.
    std::shared_ptr<Surface> fb = MakeFramebuffer(width, height);
    if (!fb) return FALSE;
    std::lock_guard<std::mutex> lock(GdiMutex());
    State().framebuffer = std::move(fb);
    return TRUE;
}

SIZE ScreenSize() {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<Surface> fb = ScreenSurfaceLocked();
    return SIZE{fb->Width(), fb->Height()};
}

void ReadFramebuffer(const std::function<void(const FramebufferView&)>& fn) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<Surface> fb = ScreenSurfaceLocked();
    FramebufferView view{fb->Width(), fb->Height(), fb->BitsPerPixel(), fb->Stride(), fb->Bits(),
                         fb->TakeDamage(), fb->Version()};
    // fn runs with GdiMutex held, so ConfigureScreen cannot swap the framebuffer meanwhile. It
    // must not call back into functions that lock the mutex, such as ScreenSize, because
    // std::mutex is not recursive.
    fn(view);
}

uint64_t FramebufferVersion() {
    std::lock_guard<std::mutex> lock(GdiMutex());
    return ScreenSurfaceLocked()->Version();
}

HDC CreateWindowDc(POINT origin, const Region* clip) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    return CreateSurfaceDcLocked(DcKind::Window, ScreenSurfaceLocked(), origin, clip);
}

BOOL SetDcOrigin(HDC hdc, POINT origin) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc || dc->_dcKind == DcKind::Memory) return FALSE;
    dc->_origin = origin;
    return TRUE;
}

BOOL SetDcClip(HDC hdc, const Region* clip) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc || dc->_dcKind == DcKind::Memory) return FALSE;
    // A null clip lifts the restriction, while a pointer to an empty region blocks all drawing.
    dc->_hasClip = clip != nullptr;
    dc->_clip = clip ? *clip : Region();
    return TRUE;
}

void SetWindowDcProvider(WindowDcProvider provider) { State().provider.store(provider); }

}  // namespace plat

using namespace plat;

extern "C" HDC GetDC(HWND hwnd) {
    if (hwnd) {
        WindowDcProvider provider = State().provider.load();
        if (!provider) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Called before GdiMutex is taken, so that a provider can use CreateWindowDc, which locks
        // it itself.
        return provider(hwnd);
    }
    std::lock_guard<std::mutex> lock(GdiMutex());
    return CreateSurfaceDcLocked(DcKind::Screen, ScreenSurfaceLocked(), POINT{0, 0}, nullptr);
}

extern "C" int ReleaseDC(HWND, HDC hdc) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    // A memory DC is not released here: it stays alive and the result is 0.
    if (!dc || dc->_dcKind == DcKind::Memory) return 0;
    DestroyDcLocked(hdc);
    return 1;
}
