// Drawing surfaces: composing a page and copying it to the screen, against
// a plain memcpy of the page's bytes; a transparent copy of a button-sized
// image.
#include "gui/Gdi.h"
#include "gui/internal/Screen.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kStrips = 10;

HBITMAP Dib(int width, int height, int bpp, bool topDown, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bpp;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<BYTE*>(p);
    return b;
}

void FillPattern(BYTE* bits, size_t bytes, int seed) {
    for (size_t i = 0; i < bytes; ++i) bits[i] = (BYTE)(i * 31 + seed);
}

// Ten full-width strips (decoded images are top-down 24-bit DIB sections)
// drawn one after another through a shared image DC into the back buffer,
// then the back buffer copied to the screen in one BitBlt.
// Arg 24: back buffer and screen as the layer makes them (24-bit).
// Arg 32: both 32-bit DIBs instead, the other possible screen format.
void BM_ComposePage(benchmark::State& state) {
    bool native = state.range(0) == plat::kScreenBitsPerPixel;
    int bpp = (int)state.range(0);
    plat::ConfigureScreen(kWidth, kHeight);
    HDC screen = GetDC(nullptr);
    HDC back = CreateCompatibleDC(screen);
    HDC target = screen;
    HBITMAP backBitmap;
    HBITMAP targetBitmap = nullptr;
    BYTE* unused = nullptr;
    if (native) {
        backBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    } else {
        backBitmap = Dib(kWidth, kHeight, bpp, true, &unused);
        target = CreateCompatibleDC(screen);
        targetBitmap = Dib(kWidth, kHeight, bpp, true, &unused);
        SelectObject(target, targetBitmap);
    }
    HGDIOBJ oldBack = SelectObject(back, backBitmap);

    const int stripHeight = (kHeight + kStrips - 1) / kStrips;
    std::vector<HBITMAP> strips;
    for (int i = 0; i < kStrips; ++i) {
        BYTE* bits = nullptr;
        int h = std::min(stripHeight, kHeight - i * stripHeight);
        strips.push_back(Dib(kWidth, h, 24, true, &bits));
        FillPattern(bits, (size_t)((kWidth * 3 + 3) & ~3) * h, i);
    }
    HDC images = CreateCompatibleDC(screen);

    for (auto _ : state) {
        for (int i = 0; i < kStrips; ++i) {
            HGDIOBJ previous = SelectObject(images, strips[(size_t)i]);
            BitBlt(back, 0, i * stripHeight, kWidth, stripHeight, images, 0, 0, SRCCOPY);
            SelectObject(images, previous);
        }
        BitBlt(target, 0, 0, kWidth, kHeight, back, 0, 0, SRCCOPY);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kWidth * kHeight * 3);

    DeleteDC(images);
    for (HBITMAP s : strips) DeleteObject(s);
    SelectObject(back, oldBack);
    DeleteDC(back);
    DeleteObject(backBitmap);
    if (!native) {
        DeleteDC(target);
        DeleteObject(targetBitmap);
    }
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_ComposePage)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The yardstick: one memcpy of the page's 24-bit bytes.
void BM_MemcpyPage(benchmark::State& state) {
    size_t bytes = (size_t)kWidth * kHeight * 3;
    std::vector<BYTE> from(bytes), to(bytes);
    FillPattern(from.data(), bytes, 1);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMicrosecond);

// A 300 x 100 button image, a third of it key colour, onto the back buffer.
void BM_TransparentImage300x100(benchmark::State& state) {
    plat::ConfigureScreen(kWidth, kHeight);
    HDC screen = GetDC(nullptr);
    HDC back = CreateCompatibleDC(screen);
    HBITMAP backBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    SelectObject(back, backBitmap);
    BYTE* bits = nullptr;
    HBITMAP image = Dib(300, 100, 24, true, &bits);
    int stride = (300 * 3 + 3) & ~3;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            BYTE* p = bits + y * stride + x * 3;
            bool key = (x + y) % 3 == 0;
            p[0] = key ? 0x11 : (BYTE)x;
            p[1] = key ? 0x00 : (BYTE)y;
            p[2] = key ? 0x11 : 0x80;
        }
    }
    HDC images = CreateCompatibleDC(screen);
    SelectObject(images, image);
    for (auto _ : state) TransparentImage(back, 500, 300, 300, 100, images, 0, 0, 300, 100, 0x110011);
    DeleteDC(images);
    DeleteObject(image);
    DeleteDC(back);
    DeleteObject(backBitmap);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_TransparentImage300x100)->Unit(benchmark::kMicrosecond);

}  // namespace
