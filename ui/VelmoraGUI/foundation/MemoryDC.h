// Off-screen surfaces of the console, the key colour and colour scaling.
//
// Windows paint straight into their paint DC (controls/windows/BaseWnd.h); a
// picture made once and drawn often (a gauge's layers, a row of a list, a
// screen capture, a popup's box) lives off screen. CMemoryDC is that
// surface: a memory DC with a bitmap of its own selected, either compatible
// with a DC (the screen's, usually) or a 24-bit DIB section whose pixels the
// program can reach.
//
// Shared surfaces: g_backBuffer (screen size, made with CreateBackBuffer by
// the tools and tests that compose a screen aside; no console window paints
// through it) and g_screenCapture (1368 x 768 on every screen, made before
// wWinMain, never freed), where overlays keep the screen they dim. Both
// belong to the GUI thread; the GDI calls themselves are safe from any
// thread, the surfaces have no lock.
//
// KEY_COLOR is see-through in every transparent copy; widgets fill their
// surfaces with it before drawing what may be partly transparent.
#pragma once

#include "gui/Gdi.h"

constexpr COLORREF KEY_COLOR = 0x110011;  // red 0x11, green 0, blue 0x11

class CMemoryDC {
public:
    CMemoryDC();
    CMemoryDC(HDC dc, int width, int height);  // Create
    CMemoryDC(int width, int height);  // CreateForScreen
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // A bitmap compatible with `dc`, selected into a DC compatible with it.
    // Replaces what the object held.
    void Create(HDC dc, int width, int height);
    // Release, then Create on the screen's DC (kept until Release).
    void CreateForScreen(int width, int height);
    // A 24-bit bottom-up DIB section whose pixels GetBits reaches. Prints
    // "WTF\n" when it gets no pixels and "WTF2\n" when it cannot be
    // selected, and carries on: the surface then draws nothing.
    void CreateDIB(int width, int height);
    // Deletes the DC, releases the screen DC, deletes an owned bitmap and
    // clears the handles. Harmless on a surface never created.
    void Release();

    // Copies (left, top, right, bottom) of the surface to (0, 0) of target.
    void BlitTo(HDC target, int left, int top, int right, int bottom);
    // Copies the top-left width x height of the screen to (0, 0).
    void CaptureScreen(int width, int height);
    // Draws (right - left) x (bottom - top) pixels of `bitmap` from
    // (srcX, srcY) at (left, top) of target, selecting it into this
    // surface's DC for the copy and putting the previous bitmap back.
    void DrawBitmap(HDC target, int left, int top, int right, int bottom, HBITMAP bitmap, int srcX, int srcY);
    // The same with KEY_COLOR see-through, stretching the source rectangle
    // onto the destination rectangle when their sizes differ.
    void DrawBitmapTransparent(HDC target, int left, int top, int right, int bottom, HBITMAP bitmap, int srcLeft,
                               int srcTop, int srcRight, int srcBottom);
    // Multiplies every colour byte of the top-left width x height by factor
    // (0: the surface's own width or height), through a temporary DIB.
    void ScaleColors(double factor, int width, int height);

    HDC GetHdc() const { return _dc; }
    HBITMAP GetBitmap() const { return _bitmap; }
    const BITMAPINFO& GetBitmapInfo() const { return _bitmapInfo; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    void* GetBits() const { return _bits; }

private:
    // The start of every surface: its size and 24-bit bottom-up header, the
    // memory DC and the bitmap it owned deleted, and a new memory DC
    // compatible with dc, which will own the bitmap its caller makes.
    void Begin(HDC dc, int width, int height);

    HDC _dc;
    HBITMAP _bitmap;
    BITMAPINFO _bitmapInfo;
    int _width;
    int _height;
    void* _bits;
    bool _ownsBitmap;
    HDC _screenDC;
};

// Fills `rect` of dc with a solid colour; draws nothing when the brush
// cannot be made.
void FillRectColor(HDC dc, RECT rect, COLORREF colour);
// Multiplies every colour byte of the top-left width x height of dc by
// factor, through a temporary DIB.
void ScaleColors(HDC dc, double factor, int width, int height);
// Scales the pixel bytes that `header` describes: 24-bit rows padded to 4
// bytes (padding included) or 32-bit pixels; each byte b becomes the integer
// part of b x factor + 0.5, kept to a byte. Other depths are left alone.
void ScalePixels(void* pixels, const BITMAPINFOHEADER* header, double factor);

// g_screenCapture.CaptureScreen and g_screenCapture.BlitTo.
void CaptureScreen(int width, int height);
void BlitScreenCapture(HDC target, int left, int top, int right, int bottom);

// g_backBuffer = a new screen-compatible surface; FreeBackBuffer releases
// and deletes it.
void CreateBackBuffer(int width, int height);
void FreeBackBuffer();

// While it lives, drawing into `back` (a memory DC whose (0, 0) stands for
// the window's client (0, 0)) reaches only what `paintDc`, the window's DC
// from BeginPaint, can draw on: the invalid part the window shows, without
// its visible children. What lies outside is left as it was, stale: a
// window copying `back` to `paintDc` loses nothing by it. Without a region
// (a DC of no window) drawing stays unconfined.
class CPaintAreaClip {
public:
    CPaintAreaClip(HDC back, HWND window, HDC paintDc);
    ~CPaintAreaClip();
    CPaintAreaClip(const CPaintAreaClip&) = delete;
    CPaintAreaClip& operator=(const CPaintAreaClip&) = delete;

private:
    HDC _back;
    bool _clipped = false;
};

extern CMemoryDC* g_backBuffer;
extern CMemoryDC g_screenCapture;
