// Off-screen surfaces, the shared back buffer and screen capture.
#include "MemoryDC.h"

#include "core/Debug.h"
#include "gui/Windows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CMemoryDC* g_backBuffer = nullptr;

namespace {

// The integer part of v, kept inside int so that no factor can make the
// conversion undefined.
int Truncate(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return (int)v;
}

}  // namespace

CMemoryDC::CMemoryDC()
    : _dc(nullptr), _bitmap(nullptr), _bitmapInfo{}, _width(0), _height(0), _bits(nullptr), _ownsBitmap(false),
      _screenDC(nullptr) {}

CMemoryDC::CMemoryDC(HDC dc, int width, int height) : CMemoryDC() { Create(dc, width, height); }

CMemoryDC::CMemoryDC(int width, int height) : CMemoryDC() { CreateForScreen(width, height); }

CMemoryDC::~CMemoryDC() { Release(); }

void CMemoryDC::Begin(HDC dc, int width, int height) {
    _width = width;
    _height = height;
    std::memset(&_bitmapInfo, 0, sizeof _bitmapInfo);
    BITMAPINFOHEADER& h = _bitmapInfo.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;  // bottom-up
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    if (_dc) DeleteDC(_dc);
    // The old bitmap left the DC with it; without this it would be lost.
    if (_ownsBitmap && _bitmap) DeleteObject(_bitmap);
    _bitmap = nullptr;
    _bits = nullptr;
    _dc = CreateCompatibleDC(dc);
    _ownsBitmap = true;
}

void CMemoryDC::Create(HDC dc, int width, int height) {
    Begin(dc, width, height);
    _bitmap = CreateCompatibleBitmap(dc, width, height);
    SelectObject(_dc, _bitmap);
}

void CMemoryDC::CreateForScreen(int width, int height) {
    Release();
    _screenDC = GetDC(nullptr);
    Create(_screenDC, width, height);
}

void CMemoryDC::CreateDIB(int width, int height) {
    if (!_screenDC) _screenDC = GetDC(nullptr);
    Begin(_screenDC, width, height);
    _bitmap = CreateDIBSection(_screenDC, &_bitmapInfo, DIB_RGB_COLORS, &_bits, nullptr, 0);
    if (!_bits) NKDbgPrintfW(L"WTF\n");
    if (!SelectObject(_dc, _bitmap)) NKDbgPrintfW(L"WTF2\n");
}

void CMemoryDC::Release() {
    if (_dc) DeleteDC(_dc);
    if (_screenDC) ReleaseDC(nullptr, _screenDC);
    if (_ownsBitmap && _bitmap) DeleteObject(_bitmap);
    _dc = nullptr;
    _bitmap = nullptr;
    _screenDC = nullptr;
    _bits = nullptr;
}

void CMemoryDC::BlitTo(HDC target, int left, int top, int right, int bottom) {
    BitBlt(target, 0, 0, right - left, bottom - top, _dc, left, top, SRCCOPY);
}

void CMemoryDC::CaptureScreen(int width, int height) {
    HDC screen = GetDC(nullptr);
    BitBlt(_dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

void CMemoryDC::DrawBitmap(HDC target, int left, int top, int right, int bottom, HBITMAP bitmap, int srcX,
                           int srcY) {
    HGDIOBJ previous = SelectObject(_dc, bitmap);
    // A bitmap that could not be selected is not drawn: the copy would show
    // whatever the surface held instead.
    if (!previous) return;
    BitBlt(target, left, top, right - left, bottom - top, _dc, srcX, srcY, SRCCOPY);
    SelectObject(_dc, previous);
}

void CMemoryDC::DrawBitmapTransparent(HDC target, int left, int top, int right, int bottom, HBITMAP bitmap,
                                      int srcLeft, int srcTop, int srcRight, int srcBottom) {
    HGDIOBJ previous = SelectObject(_dc, bitmap);
    if (!previous) return;
    TransparentImage(target, left, top, right - left, bottom - top, _dc, srcLeft, srcTop, srcRight - srcLeft,
                     srcBottom - srcTop, KEY_COLOR);
    SelectObject(_dc, previous);
}

void CMemoryDC::ScaleColors(double factor, int width, int height) {
    if (width == 0) width = _width;
    if (height == 0) height = _height;
    // The surface's own header stays as it is: it describes the whole
    // surface, which a part scaled does not change.
    ::ScaleColors(_dc, factor, width, height);
}

void ScaleColors(HDC dc, double factor, int width, int height) {
    CMemoryDC temp;
    temp.CreateDIB(width, height);
    BitBlt(temp.GetHdc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ScalePixels(temp.GetBits(), &temp.GetBitmapInfo().bmiHeader, factor);
    BitBlt(dc, 0, 0, width, height, temp.GetHdc(), 0, 0, SRCCOPY);
    temp.Release();
}

void FillRectColor(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

namespace {

// Sixty-four bytes at a time as 16-bit lanes of two bytes each, the low and
// the high byte scaled apart: nothing crosses a lane, so no widening, packing
// or shuffle. The vectors are AVX-512 or AVX2 when the processor has them
// (picked once, as the program loads): this loop is the whole of a dimming.
typedef uint16_t BytePairs __attribute__((vector_size(64)));

// The sanitizers' runtimes start after the loader has run a clone's
// resolver, which their instrumentation of it then faults in: their builds
// keep the one default version. The compilers name the AVX-512 clone apart.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VELMORA_VECTOR_CLONES
#elif defined(__clang__)
#define VELMORA_VECTOR_CLONES __attribute__((target_clones("avx512bw", "avx2", "default")))
#else
#define VELMORA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

// Each scaled byte, (b x k + round) >> shift, stays below 256: the high
// byte's result shifted up lands in its own half of the lane.
VELMORA_VECTOR_CLONES void ScaleBytesFixed(BYTE* p, size_t count, uint16_t k, uint16_t round, int shift) {
    const BytePairs factor = k - BytePairs{}, half = round - BytePairs{}, low = 0xFF - BytePairs{};
    size_t i = 0;
    for (; i + sizeof(BytePairs) <= count; i += sizeof(BytePairs)) {
        BytePairs pairs;
        std::memcpy(&pairs, p + i, sizeof pairs);
        const BytePairs lows = ((pairs & low) * factor + half) >> shift;
        const BytePairs highs = (((pairs >> 8) * factor + half) >> shift) << 8;
        pairs = lows | highs;
        std::memcpy(p + i, &pairs, sizeof pairs);
    }
    for (; i < count; ++i) p[i] = (BYTE)((uint16_t)(p[i] * k + round) >> shift);
}

}  // namespace

void ScalePixels(void* pixels, const BITMAPINFOHEADER* header, double factor) {
    if (!pixels || !header || header->biWidth <= 0) return;
    size_t width = (size_t)header->biWidth;
    size_t height = header->biHeight < 0 ? (size_t)-(int64_t)header->biHeight : (size_t)header->biHeight;
    size_t count;
    if (header->biBitCount == 24) count = ((width * 3 + 3) & ~(size_t)3) * height;
    else if (header->biBitCount == 32) count = width * 4 * height;
    else return;
    // Every byte value maps the same way: look it up instead of multiplying
    // three million times for a full screen.
    BYTE table[256];
    for (int b = 0; b < 256; ++b) table[b] = (BYTE)Truncate(b * factor + 0.5);
    BYTE* p = static_cast<BYTE*>(pixels);
    // A dimming factor in 16-bit fixed point gives the table's every value
    // for the factors the console uses; then the loop is plain arithmetic the
    // compiler runs on whole vectors.
    for (int shift = 15; shift >= 8 && factor >= 0 && factor <= 1; --shift) {
        const uint32_t k = (uint32_t)(factor * (1 << shift) + 0.5), round = 1u << (shift - 1);
        if (255 * k + round > 0xFFFF) continue;
        bool exact = true;
        for (uint32_t b = 0; b < 256 && exact; ++b) exact = ((b * k + round) >> shift) == table[b];
        if (!exact) continue;
        ScaleBytesFixed(p, count, (uint16_t)k, (uint16_t)round, shift);
        return;
    }
    for (size_t i = 0; i < count; ++i) p[i] = table[p[i]];
}

void CaptureScreen(int width, int height) { g_screenCapture.CaptureScreen(width, height); }

void BlitScreenCapture(HDC target, int left, int top, int right, int bottom) {
    g_screenCapture.BlitTo(target, left, top, right, bottom);
}

void CreateBackBuffer(int width, int height) {
    FreeBackBuffer();
    g_backBuffer = new CMemoryDC(width, height);
}

void FreeBackBuffer() {
    if (!g_backBuffer) return;
    g_backBuffer->Release();
    delete g_backBuffer;
    g_backBuffer = nullptr;
}

CPaintAreaClip::CPaintAreaClip(HDC back, HWND window, HDC paintDc) : _back(back) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    POINT origin{0, 0};
    if (region && GetRandomRgn(paintDc, region, SYSRGN) == 1 && ClientToScreen(window, &origin)) {
        OffsetRgn(region, -origin.x, -origin.y);
        _clipped = SelectClipRgn(back, region) != RGN_ERROR;
    }
    if (region) DeleteObject(region);
}

CPaintAreaClip::~CPaintAreaClip() {
    if (_clipped) SelectClipRgn(_back, nullptr);
}
