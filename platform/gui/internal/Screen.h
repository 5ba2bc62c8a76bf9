// The screen: its configured size, the framebuffer, and DCs onto it.
//
// The framebuffer is a top-down 24-bit surface (B, G, R bytes per pixel,
// rows padded to 4 bytes) of the configured size, 1368 x 768 unless ConfigureScreen says otherwise.
// GetDC(NULL) draws into it; so do window DCs, which add an origin (the
// window's place on the screen) and a clipping region (what of the window is
// visible and being painted). Display backends read it with ReadFramebuffer,
// which hands over the area changed since their last read.
#pragma once

#include "gui/internal/Surface.h"

#include <functional>

namespace plat {

// 24 bits: the system's images and surfaces are 24-bit DIBs, so composing a
// page and copying it to the screen moves bytes without conversion (a 32-bit
// screen measured more than ten times a memcpy of the page for two frame
// copies; bench/GuiBench.cpp composes a page of the console's shape).
constexpr int kScreenBitsPerPixel = 24;
constexpr int kDefaultScreenWidth = 1368;
constexpr int kDefaultScreenHeight = 768;

// Replaces the framebuffer with a black one of this size. Meant for start-up
// (and tests): DCs taken before keep drawing into the old framebuffer.
// FALSE when the size is not positive or too large.
BOOL ConfigureScreen(int width, int height);
SIZE ScreenSize();

struct FramebufferView {
    int width;
    int height;
    int bitsPerPixel;
    int stride;  // bytes per row; row 0 is the top
    const BYTE* bits;
    RECT damage;  // changed since the previous ReadFramebuffer; empty when none
    uint64_t version;  // grows with every change
};
// Calls fn under the GDI lock: fn copies out and returns, calling no GDI
// function (the lock is not re-entrant); presenting happens after.
void ReadFramebuffer(const std::function<void(const FramebufferView&)>& fn);
// Grows with every drawing call that reaches the framebuffer.
uint64_t FramebufferVersion();

// Window DCs. `origin` and the clip are in screen coordinates; a null clip
// leaves the whole screen open. Released with ReleaseDC.
HDC CreateWindowDc(POINT origin, const Region* clip);
BOOL SetDcOrigin(HDC hdc, POINT origin);
BOOL SetDcClip(HDC hdc, const Region* clip);

// GetDC with a window asks the window system for that window's DC.
typedef HDC (*WindowDcProvider)(HWND hwnd);
void SetWindowDcProvider(WindowDcProvider provider);

// The current framebuffer surface (GdiMutex held).
std::shared_ptr<Surface> ScreenSurfaceLocked();

}  // namespace plat
