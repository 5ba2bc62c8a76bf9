/*
 * Checks how surfaces lay out their rows, how the framebuffer reports changes, how PNG snapshots
 * read back and how a region stays disjoint. Drawing goes in through a screen DC or a Canvas and
 * comes out through ReadFramebuffer, GetPixel or a PngImage. The screen is shared state that
 * ConfigureScreen replaces, so a test sets the size it relies on; the one that checks the default
 * expects 1368 by 768, which is also the size the first test sets.
 */
#include "GdiTestUtil.h"
#include "TestSupport.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"
#include "gui/internal/Surface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace gditest;

namespace {

// Every surface's pixels start on a cache line; the framebuffer's, a
// compatible bitmap's and a kept picture's rows each start on one too, while
// a DIB section keeps the rows of 4 bytes its holder reads through its bits.
TEST(Screen, SurfacesLayTheirRowsOnCacheLines) {
    // The widths include awkward ones: 21 pixels of 24 bits make 63 bytes, which a DIB row pads to
    // 64, while 1 pixel of 1 bit still takes a DIB row of 4 bytes.
    for (int width : {1, 21, 333, 1024, 1368}) {
        for (int bpp : {1, 8, 24, 32}) {
            SCOPED_TRACE(testing::Message() << width << " pixels of " << bpp << " bits");
            auto lines = plat::Surface::Create(width, 3, bpp, true);
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ((uintptr_t)lines->Bits() % plat::kSurfaceRowAlignment, 0u);
            EXPECT_EQ(lines->Stride() % (int)plat::kSurfaceRowAlignment, 0);
            EXPECT_GE(lines->Stride(), plat::DibStride(width, bpp));
            // The padding stays under one alignment unit, so a row is rounded up to the next
            // multiple and no further.
            EXPECT_EQ(lines->Stride() - plat::DibStride(width, bpp) < (int)plat::kSurfaceRowAlignment, true);
            auto dib = plat::Surface::Create(width, 3, bpp, false, false, plat::RowLayout::Dib);
            ASSERT_NE(dib, nullptr);
            EXPECT_EQ((uintptr_t)dib->Bits() % plat::kSurfaceRowAlignment, 0u);
            EXPECT_EQ(dib->Stride(), plat::DibStride(width, bpp));
            for (int y = 0; y < 3; ++y) EXPECT_EQ(lines->Row(y)[0] | dib->Row(y)[0], 0);  // starts at zero
        }
    }
    ASSERT_TRUE(plat::ConfigureScreen(1368, 768));
    plat::FramebufferView seen{};
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) { seen = v; });
    EXPECT_EQ((uintptr_t)seen.bits % plat::kSurfaceRowAlignment, 0u);
    EXPECT_EQ(seen.stride % (int)plat::kSurfaceRowAlignment, 0);
}

TEST(Screen, DefaultsToTheLargeScreenAndCanBeConfigured) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1368);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), plat::kScreenBitsPerPixel);
    ReleaseDC(nullptr, screen);

    ASSERT_TRUE(plat::ConfigureScreen(1024, 600));
    // The settings read the size from a memory DC, as the system does.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(memory, VERTRES), 600);
    DeleteDC(memory);
    screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 1023, 599), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, 1024, 0), CLR_INVALID);
    ReleaseDC(nullptr, screen);
    // A width of 0 is refused, and the refusal must leave the screen as it was, still 1024 wide.
    EXPECT_FALSE(plat::ConfigureScreen(0, 600));
    EXPECT_EQ(plat::ScreenSize().cx, 1024);
}

TEST(Screen, ScreenDcsAreReleasedNotDeleted) {
    HDC screen = GetDC(nullptr);
    // The refused DeleteDC must not free the handle, since the first ReleaseDC still has to
    // succeed; the second finds the handle gone and returns 0.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    DeleteDC(memory);
    // A screen DC holds no bitmap.
    HBITMAP bitmap = CreateDib(2, 2, Dib(24));
    screen = GetDC(nullptr);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    // Without a window system no window has a DC.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
}

TEST(Framebuffer, ReportsWhatChangedSinceTheLastRead) {
    ASSERT_TRUE(plat::ConfigureScreen(100, 50));
    RECT damage{};
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        EXPECT_EQ(v.width, 100);
        EXPECT_EQ(v.stride, 320);  // 300 bytes of pixels, the row padded to a cache line
        damage = v.damage;
    });
    EXPECT_TRUE(plat::RectEmpty(damage));
    uint64_t before = plat::FramebufferVersion();

    HDC screen = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT r{10, 20, 30, 25};
    FillRect(screen, &r, brush);
    // This fill misses the 100 by 50 screen entirely, so it must not widen the damage.
    RECT offScreen{200, 200, 300, 300};
    FillRect(screen, &offScreen, brush);
    // A single pixel counts as a 1 by 1 rectangle: the damage grows from the filled 10..30 by
    // 20..25 to the box around both, ending at 91 and 41, right and bottom exclusive.
    SetPixel(screen, 90, 40, RGB(4, 5, 6));
    EXPECT_GT(plat::FramebufferVersion(), before);

    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        damage = v.damage;
        // Row 20, pixel 10 at 3 bytes each: 20 * 320 + 30 is byte 6430.
        const BYTE* p = v.bits + 20 * v.stride + 10 * 3;
        EXPECT_EQ(p[0], 3);  // blue first
        EXPECT_EQ(p[2], 1);
    });
    EXPECT_EQ(damage.left, 10);
    EXPECT_EQ(damage.top, 20);
    EXPECT_EQ(damage.right, 91);
    EXPECT_EQ(damage.bottom, 41);
    // Reading resets the damage, so a second read with no drawing in between reports none.
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) { damage = v.damage; });
    EXPECT_TRUE(plat::RectEmpty(damage));

    // Drawing into a memory DC leaves the screen alone.
    Canvas c(4, 4, Dib(24));
    uint64_t now = plat::FramebufferVersion();
    FillRect(c.Dc(), &r, brush);
    EXPECT_EQ(plat::FramebufferVersion(), now);
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);
}

TEST(Png, SnapshotsReadBackByteForByte) {
    testsupport::TempDeviceRoot root;
    // The first colour has equal red and blue and reads the same in either byte order, while
    // RGB(1, 2, 3) would show a swap.
    Canvas c(3, 2, Dib(8, false, {0x110011, RGB(255, 0, 0), RGB(1, 2, 3), RGB(255, 255, 255)}));
    c.Set({0x110011, RGB(255, 0, 0), RGB(1, 2, 3), RGB(255, 255, 255), 0x110011, RGB(1, 2, 3)});
    std::string path = root.HostPath("shot.png");
    ASSERT_TRUE(plat::SnapshotDc(c.Dc(), path));
    plat::PngImage image;
    ASSERT_TRUE(plat::ReadPng(path, &image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.At(0, 0), 0x110011u);
    EXPECT_EQ(image.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.At(2, 1), RGB(1, 2, 3));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A gAMA chunk would let a viewer change the colours it displays, so the file must hold none.
    EXPECT_EQ(bytes.find("gAMA"), std::string::npos);

    // A part of a DC, in its own coordinates.
    RECT part{1, 1, 3, 2};
    // The part is 2 wide and 1 high; its pixel (0, 0) is the canvas's (1, 1), the fifth colour set
    // above.
    ASSERT_TRUE(plat::CaptureDc(c.Dc(), &part, &image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.At(0, 0), 0x110011u);

    // The framebuffer.
    ASSERT_TRUE(plat::ConfigureScreen(20, 10));
    HDC screen = GetDC(nullptr);
    SetPixel(screen, 19, 9, RGB(9, 8, 7));
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(plat::SnapshotFramebuffer(root.HostPath("fb.png")));
    ASSERT_TRUE(plat::ReadPng(root.HostPath("fb.png"), &image));
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.At(19, 9), RGB(9, 8, 7));

    root.WriteHostFile("bad.png", "not a png");
    EXPECT_FALSE(plat::ReadPng(root.HostPath("bad.png"), &image));
    EXPECT_FALSE(plat::ReadPng(root.HostPath("missing.png"), &image));
}

TEST(Region, KeepsItsRectanglesDisjoint) {
    plat::Region r;
    r.Union(RECT{0, 0, 10, 10});
    r.Union(RECT{5, 5, 15, 15});  // overlaps the first
    r.Subtract(RECT{2, 2, 4, 4});  // a hole
    r.Intersect(RECT{0, 0, 12, 12});
    int area = 0;
    for (size_t i = 0; i < r.Rects().size(); ++i) {
        const RECT& a = r.Rects()[i];
        area += (a.right - a.left) * (a.bottom - a.top);
        // Each pair is compared once. Disjointness is also what makes the area a plain sum, as an
        // overlap would be counted twice.
        for (size_t j = i + 1; j < r.Rects().size(); ++j)
            EXPECT_TRUE(plat::RectEmpty(plat::RectIntersect(a, r.Rects()[j])));
    }
    // The first square gives 100; the second, cut at 12, adds 7 * 7; their overlap from 5 to 10
    // takes off 5 * 5 and the hole 2 * 2, which leaves 120.
    EXPECT_EQ(area, 100 + 7 * 7 - 5 * 5 - 4);
    EXPECT_FALSE(r.Contains(3, 3));
    EXPECT_TRUE(r.Contains(11, 11));
    // Right and bottom edges are exclusive: 11 is the last row and column inside, 12 is out.
    EXPECT_FALSE(r.Contains(12, 12));
    RECT b = r.Bounds();
    EXPECT_EQ(b.right, 12);
    r.Offset(100, 0);
    EXPECT_TRUE(r.Contains(111, 11));
}

}  // namespace
