#include "foundation/MemoryDC.h"

#include "GuiTestHooks.h"
#include "core/Debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr COLORREF A = RGB(200, 30, 40);
constexpr COLORREF B = RGB(10, 220, 90);
constexpr COLORREF W = RGB(255, 255, 255);

void Fill(HDC dc, int width, int height, COLORREF c) { FillRectColor(dc, RECT{0, 0, width, height}, c); }

std::vector<COLORREF> Pixels(HDC dc, int width, int height) {
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
}

// A 24-bit top-down image as the image loader makes them.
HBITMAP Image(int width, int height, const std::vector<COLORREF>& pixels) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int stride = (width * 3 + 3) & ~3;
    for (int i = 0; i < width * height; ++i) {
        BYTE* p = static_cast<BYTE*>(bits) + (i / width) * stride + (i % width) * 3;
        p[0] = GetBValue(pixels[(size_t)i]);
        p[1] = GetGValue(pixels[(size_t)i]);
        p[2] = GetRValue(pixels[(size_t)i]);
    }
    return b;
}

TEST(CMemoryDC, ScaleColorsScalesEveryByteRoundingHalfUp) {
    for (bool dib : {false, true}) {
        SCOPED_TRACE(dib ? "DIB surface" : "screen surface");
        CMemoryDC surface;
        if (dib) surface.CreateDIB(4, 3);
        else surface.CreateForScreen(4, 3);
        Fill(surface.GetHdc(), 4, 3, RGB(255, 255, 255));
        FillRectColor(surface.GetHdc(), RECT{0, 0, 1, 1}, RGB(10, 10, 10));
        FillRectColor(surface.GetHdc(), RECT{3, 2, 4, 3}, RGB(100, 3, 1));
        surface.ScaleColors(0.2, 0, 0);  // 0, 0: the whole surface
        EXPECT_EQ(GetPixel(surface.GetHdc(), 0, 0), RGB(2, 2, 2));
        EXPECT_EQ(GetPixel(surface.GetHdc(), 1, 0), RGB(51, 51, 51));
        EXPECT_EQ(GetPixel(surface.GetHdc(), 3, 2), RGB(20, 1, 0));
        EXPECT_EQ(surface.GetBitmapInfo().bmiHeader.biWidth, 4);
    }
}

TEST(CMemoryDC, ScaleColorsOfAPartLeavesTheRest) {
    CMemoryDC surface(4, 2);
    Fill(surface.GetHdc(), 4, 2, RGB(100, 100, 100));
    surface.ScaleColors(0.5, 2, 1);
    EXPECT_EQ(Pixels(surface.GetHdc(), 4, 2),
              (std::vector<COLORREF>{RGB(50, 50, 50), RGB(50, 50, 50), RGB(100, 100, 100), RGB(100, 100, 100),
                                     RGB(100, 100, 100), RGB(100, 100, 100), RGB(100, 100, 100),
                                     RGB(100, 100, 100)}));
    // The info still describes the whole surface: a reader of its rows
    // (the home page's darkening) would otherwise step by the part's width.
    EXPECT_EQ(surface.GetBitmapInfo().bmiHeader.biWidth, 4);
    EXPECT_EQ(surface.GetBitmapInfo().bmiHeader.biHeight, 2);
    EXPECT_EQ(surface.GetBitmapInfo().bmiHeader.biBitCount, 24);
}

TEST(ScalePixels, ScalesPaddingAndLeavesOtherDepthsAlone) {
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 1, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE rows[9] = {200, 100, 10, 7, 255, 1, 2, 9, 77};  // two rows of 3 bytes + 1 padding; one byte after
    ScalePixels(rows, &h, 0.5);
    const BYTE scaled[9] = {100, 50, 5, 4, 128, 1, 1, 5, 77};
    EXPECT_EQ(0, std::memcmp(rows, scaled, 9));

    BITMAPINFOHEADER h32{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    BYTE px[9] = {10, 20, 30, 40, 50, 60, 70, 80, 99};
    ScalePixels(px, &h32, 0.1);
    const BYTE px10[9] = {1, 2, 3, 4, 5, 6, 7, 8, 99};
    EXPECT_EQ(0, std::memcmp(px, px10, 9));

    BITMAPINFOHEADER h8 = h;
    h8.biBitCount = 8;
    BYTE idx[4] = {9, 9, 9, 9};
    ScalePixels(idx, &h8, 0.5);
    EXPECT_EQ(idx[0], 9);
    ScalePixels(nullptr, &h, 0.5);  // nothing to do
}

// A screen's worth goes through the vector loop, the rest byte by byte:
// every byte value of every row, at the factors the console dims by, is
// the integer part of its value x factor + 0.5 either way.
TEST(ScalePixels, EveryByteValueScalesAlikeInTheVectorLoopAndItsTail) {
    const int width = 1365;  // rows of 4095 bytes and one of padding: no row a multiple of the vector
    const int height = 7;
    const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    for (double factor : {0.2, 0.4, 0.5, 0.1}) {
        SCOPED_TRACE(factor);
        std::vector<BYTE> pixels(stride * height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (BYTE)(i * 7 + i / 256);
        const std::vector<BYTE> before = pixels;
        BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        ScalePixels(pixels.data(), &h, factor);
        size_t wrong = 0;
        for (size_t i = 0; i < pixels.size(); ++i) wrong += pixels[i] != (BYTE)(int)(before[i] * factor + 0.5);
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(CMemoryDC, ReleaseOfANeverCreatedSurfaceIsHarmless) {
    CMemoryDC surface;
    surface.Release();
    surface.Release();
    EXPECT_EQ(surface.GetHdc(), nullptr);
    EXPECT_EQ(surface.GetBitmap(), nullptr);
    EXPECT_EQ(surface.GetBits(), nullptr);
    Fill(surface.GetHdc(), 2, 2, A);  // drawing into nothing does nothing
    surface.ScaleColors(0.5, 0, 0);
}

TEST(CMemoryDC, ReleaseFreesWhatTheSurfaceOwned) {
    CMemoryDC surface(8, 8);
    HDC dc = surface.GetHdc();
    HBITMAP bitmap = surface.GetBitmap();
    surface.CreateDIB(4, 4);  // replaces the DC and its bitmap
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), 0);
    EXPECT_FALSE(DeleteDC(dc));
    HBITMAP dib = surface.GetBitmap();
    surface.Release();
    EXPECT_EQ(GetObjectW(dib, sizeof bm, &bm), 0);
    EXPECT_EQ(surface.GetHdc(), nullptr);
}

TEST(CMemoryDC, CreateDibGivesBottomUp24BitPixels) {
    CMemoryDC surface;
    surface.CreateDIB(3, 2);
    ASSERT_NE(surface.GetBits(), nullptr);
    EXPECT_EQ(surface.GetBitmapInfo().bmiHeader.biHeight, 2);
    BYTE* bits = static_cast<BYTE*>(surface.GetBits());
    bits[2] = 0x7F;  // first stored pixel: the bottom-left one, red byte
    bits[12 + 8] = 0x01;  // second stored row (the top), third pixel, red byte
    EXPECT_EQ(GetPixel(surface.GetHdc(), 0, 1), RGB(0x7F, 0, 0));
    EXPECT_EQ(GetPixel(surface.GetHdc(), 2, 0), RGB(1, 0, 0));
}

TEST(CMemoryDC, FailedDibSaysSoAndDrawsNothing) {
    CMemoryDC surface;
    PlatformDebug_BeginCapture();
    surface.CreateDIB(0, 0);
    EXPECT_EQ(PlatformDebug_EndCapture(), L"WTF\nWTF2\n");
    EXPECT_EQ(surface.GetBits(), nullptr);
    // The DC still holds its 1x1 starting bitmap, as on Windows: a copy
    // from it brings that one pixel and nothing else.
    CMemoryDC target;
    target.CreateDIB(3, 3);
    Fill(target.GetHdc(), 3, 3, A);
    surface.BlitTo(target.GetHdc(), 0, 0, 3, 3);
    std::vector<COLORREF> after = Pixels(target.GetHdc(), 3, 3);
    EXPECT_EQ(std::vector<COLORREF>(after.begin() + 1, after.end()), std::vector<COLORREF>(8, A));
}

TEST(CMemoryDC, BlitToCopiesARectangleToTheTargetOrigin) {
    CMemoryDC surface(4, 4);
    Fill(surface.GetHdc(), 4, 4, A);
    FillRectColor(surface.GetHdc(), RECT{2, 1, 4, 3}, B);
    CMemoryDC target(3, 3);
    Fill(target.GetHdc(), 3, 3, W);
    surface.BlitTo(target.GetHdc(), 2, 1, 4, 3);
    EXPECT_EQ(Pixels(target.GetHdc(), 3, 3), (std::vector<COLORREF>{B, B, W, B, B, W, W, W, W}));
}

TEST(CMemoryDC, DrawBitmapRestoresThePreviousBitmap) {
    CMemoryDC shared(16, 16);  // the shared image surface
    HBITMAP own = shared.GetBitmap();
    HBITMAP first = Image(2, 1, {A, B});
    HBITMAP second = Image(2, 1, {B, B});
    CMemoryDC target(4, 2);
    Fill(target.GetHdc(), 4, 2, W);
    shared.DrawBitmap(target.GetHdc(), 1, 0, 3, 1, first, 0, 0);
    shared.DrawBitmap(target.GetHdc(), 0, 1, 1, 2, second, 1, 0);
    EXPECT_EQ(Pixels(target.GetHdc(), 4, 2), (std::vector<COLORREF>{W, A, B, W, B, W, W, W}));
    // Neither image stayed selected; the surface holds its own bitmap again.
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(SelectObject(shared.GetHdc(), own), own);
    // Drawing from a bitmap that cannot be selected draws nothing.
    CMemoryDC other(1, 1);
    shared.DrawBitmap(target.GetHdc(), 0, 0, 1, 1, other.GetBitmap(), 0, 0);
    EXPECT_EQ(GetPixel(target.GetHdc(), 0, 0), W);
    EXPECT_TRUE(DeleteObject(second));
}

TEST(CMemoryDC, TransparentDrawOfAnAllKeyImageLeavesTheTargetUnchanged) {
    CMemoryDC shared(16, 16);
    HBITMAP keyOnly = Image(3, 2, std::vector<COLORREF>(6, KEY_COLOR));
    CMemoryDC target(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) SetPixel(target.GetHdc(), x, y, RGB(x * 40, y * 60, 9));
    std::vector<COLORREF> before = Pixels(target.GetHdc(), 5, 4);
    shared.DrawBitmapTransparent(target.GetHdc(), 0, 0, 5, 4, keyOnly, 0, 0, 3, 2);  // stretched
    shared.DrawBitmapTransparent(target.GetHdc(), 1, 1, 4, 3, keyOnly, 0, 0, 3, 2);
    EXPECT_EQ(Pixels(target.GetHdc(), 5, 4), before);

    HBITMAP holed = Image(2, 1, {KEY_COLOR, A});
    shared.DrawBitmapTransparent(target.GetHdc(), 0, 0, 4, 1, holed, 0, 0, 2, 1);
    EXPECT_EQ(GetPixel(target.GetHdc(), 1, 0), before[1]);
    EXPECT_EQ(GetPixel(target.GetHdc(), 2, 0), A);
    EXPECT_EQ(GetPixel(target.GetHdc(), 3, 0), A);
    DeleteObject(keyOnly);
    DeleteObject(holed);
}

TEST(ScreenCapture, IsLargeScreenSizedAndTakesTheTopLeftOfASmallerScreen) {
    EXPECT_EQ(g_screenCapture.GetWidth(), 1368);
    EXPECT_EQ(g_screenCapture.GetHeight(), 768);
    Fill(g_screenCapture.GetHdc(), 1368, 768, W);

    ASSERT_TRUE(plat::ConfigureScreen(1024, 600));
    HDC screen = GetDC(nullptr);
    FillRectColor(screen, RECT{0, 0, 1024, 600}, A);
    FillRectColor(screen, RECT{1000, 590, 1024, 600}, B);
    ReleaseDC(nullptr, screen);
    CaptureScreen(1024, 600);
    HDC capture = g_screenCapture.GetHdc();
    EXPECT_EQ(GetPixel(capture, 0, 0), A);
    EXPECT_EQ(GetPixel(capture, 1023, 599), B);
    EXPECT_EQ(GetPixel(capture, 1024, 0), W);  // beyond the small screen: as it was
    EXPECT_EQ(GetPixel(capture, 0, 600), W);

    // Overlays copy it into the back buffer and dim it there.
    CreateBackBuffer(1024, 600);
    ASSERT_NE(g_backBuffer, nullptr);
    EXPECT_EQ(g_backBuffer->GetWidth(), 1024);
    BlitScreenCapture(g_backBuffer->GetHdc(), 0, 0, 1024, 600);
    g_backBuffer->ScaleColors(0.2, 0, 0);
    EXPECT_EQ(GetPixel(g_backBuffer->GetHdc(), 5, 5), RGB(40, 6, 8));
    EXPECT_EQ(GetPixel(g_backBuffer->GetHdc(), 1023, 599), RGB(2, 44, 18));
    FreeBackBuffer();
    EXPECT_EQ(g_backBuffer, nullptr);
    FreeBackBuffer();
}

}  // namespace
