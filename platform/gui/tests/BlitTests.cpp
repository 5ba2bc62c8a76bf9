#include "GdiTestUtil.h"
#include "gui/internal/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace gditest;

namespace {

constexpr COLORREF kKey = 0x110011;
constexpr COLORREF A = RGB(200, 30, 40);
constexpr COLORREF B = RGB(10, 220, 90);
constexpr COLORREF C = RGB(60, 70, 250);
constexpr COLORREF W = RGB(255, 255, 255);
constexpr COLORREF K = RGB(0, 0, 0);

const std::vector<COLORREF> kPalette16 = {K, A, B, C, W, kKey, RGB(1, 2, 3), RGB(90, 90, 90)};
std::vector<COLORREF> Palette256() {
    std::vector<COLORREF> p(256);
    for (int i = 0; i < 256; ++i) p[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
    p[10] = A;
    p[20] = B;
    p[30] = C;
    p[40] = kKey;
    p[50] = K;
    p[51] = W;
    return p;
}

struct BlitCase {
    std::string name;
    Format src;
    Format dst;
    std::vector<COLORREF> in;  // 4 x 2 source pixels, set with SetPixel
    std::vector<COLORREF> out;  // what the destination reads back
};

TEST(BitBlt, CopiesBetweenFormatsPixelForPixel) {
    const std::vector<COLORREF> four = {A, B, C, W, K, A, B, C};
    const BlitCase cases[] = {
        {"24 to 24", Dib(24), Dib(24), four, four},
        {"24 bottom-up to 24 top-down", Dib(24), Dib(24, true), four, four},
        {"24 to 32", Dib(24), Dib(32), four, four},
        {"32 to 24", Dib(32, true), Dib(24), four, four},
        {"24 to compatible", Dib(24), Compatible(), four, four},
        {"compatible to 24", Compatible(), Dib(24), four, four},
        {"8 to 24 looks the table up", Dib(8, false, Palette256()), Dib(24), four, four},
        {"4 to 32", Dib(4, false, kPalette16), Dib(32), four, four},
        {"1 to 24", Dib(1, true, {A, B}), Dib(24), {A, B, B, A, B, B, A, A}, {A, B, B, A, B, B, A, A}},
        {"24 to 8 takes the nearest entry", Dib(24), Dib(8, false, Palette256()),
         {A, B, C, RGB(201, 29, 41), K, A, B, C},
         {A, B, C, A, K, A, B, C}},
        {"24 to 4", Dib(24), Dib(4, true, kPalette16), {A, B, C, W, K, kKey, RGB(88, 91, 92), A},
         {A, B, C, W, K, kKey, RGB(90, 90, 90), A}},
        {"24 to 1", Dib(24), Dib(1, false, {K, W}), {A, W, RGB(200, 200, 200), K, B, W, K, K},
         {K, W, W, K, K, W, K, K}},
        {"8 to 4 with other tables maps by colour", Dib(8, false, Palette256()), Dib(4, false, kPalette16), four,
         four},
        {"monochrome to 24 uses text and background colours", Mono(), Dib(24), {K, W, W, K, K, K, W, W},
         {RGB(1, 2, 3), RGB(4, 5, 6), RGB(4, 5, 6), RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3), RGB(4, 5, 6),
          RGB(4, 5, 6)}},
        {"24 to monochrome: background colour becomes white", Dib(24), Mono(), {A, B, A, C, K, A, W, A},
         {W, K, W, K, K, W, K, W}},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas src(4, 2, c.src);
        Canvas dst(4, 2, c.dst);
        src.Set(c.in);
        // The monochrome rules read these; other cases ignore them.
        SetTextColor(dst.Dc(), RGB(1, 2, 3));
        SetBkColor(dst.Dc(), RGB(4, 5, 6));
        SetBkColor(src.Dc(), A);
        ASSERT_TRUE(BitBlt(dst.Dc(), 0, 0, 4, 2, src.Dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(dst.Pixels(), c.out);
    }
}

TEST(BitBlt, SameTableCopiesIndexesEvenWhereColoursRepeat) {
    std::vector<COLORREF> table = {K, A, A, B};  // entries 1 and 2 look alike
    BYTE* srcBits = nullptr;
    Canvas src(4, 1, Dib(8, true, table));
    Canvas dst(4, 1, Dib(8, true, table));
    srcBits = src.Bits();
    const BYTE indexes[4] = {2, 1, 3, 2};
    std::memcpy(srcBits, indexes, 4);
    ASSERT_TRUE(BitBlt(dst.Dc(), 0, 0, 4, 1, src.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(0, std::memcmp(dst.Bits(), indexes, 4));
}

TEST(DibLayout, RowOrderAndPaddingFollowTheHeader) {
    // 3 pixels of 24 bits are 9 bytes, padded to 12 per row.
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        Canvas c(3, 2, Dib(24, topDown));
        BYTE* bits = c.Bits();
        std::memset(bits, 0, 24);
        bits[0] = 0x01;  // first pixel in memory: blue 1
        bits[12] = 0x02;  // first pixel of the second stored row
        bits[9] = bits[10] = bits[11] = 0xEE;  // padding must never show
        COLORREF firstStored = RGB(0, 0, 1), secondStored = RGB(0, 0, 2);
        EXPECT_EQ(GetPixel(c.Dc(), 0, topDown ? 0 : 1), firstStored);
        EXPECT_EQ(GetPixel(c.Dc(), 0, topDown ? 1 : 0), secondStored);
        EXPECT_EQ(GetPixel(c.Dc(), 2, 0), K);
        EXPECT_EQ(GetPixel(c.Dc(), 2, 1), K);

        // A copy into the other row order puts the same pixels in the same places.
        Canvas other(3, 2, Dib(32, !topDown));
        ASSERT_TRUE(BitBlt(other.Dc(), 0, 0, 3, 2, c.Dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(other.Pixels(), c.Pixels());
    }
}

TEST(DibLayout, IndexedRowsPackBitsFromTheHighEnd) {
    Canvas one(9, 1, Dib(1, true, {K, W}));
    one.Bits()[0] = 0x81;  // pixels 0 and 7 set
    one.Bits()[1] = 0x80;  // pixel 8
    EXPECT_EQ(one.Pixels(), (std::vector<COLORREF>{W, K, K, K, K, K, K, W, W}));
    Canvas four(3, 1, Dib(4, true, kPalette16));
    four.Bits()[0] = 0x12;  // pixel 0: entry 1, pixel 1: entry 2
    four.Bits()[1] = 0x30;
    EXPECT_EQ(four.Pixels(), (std::vector<COLORREF>{A, B, C}));
}

TEST(BitBlt, SourceOutsideItsSurfaceLeavesTheTargetAlone) {
    Canvas src(2, 2, Dib(24));
    src.Fill(A);
    Canvas dst(4, 4, Dib(24));
    dst.Fill(W);
    // Source rectangle (-1,-1)-(3,3): only its middle 2x2 exists.
    ASSERT_TRUE(BitBlt(dst.Dc(), 0, 0, 4, 4, src.Dc(), -1, -1, SRCCOPY));
    EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{W, W, W, W, W, A, A, W, W, A, A, W, W, W, W, W}));
    // Destination partly off the surface.
    ASSERT_TRUE(BitBlt(dst.Dc(), -1, 3, 4, 4, src.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.Dc(), 0, 3), A);
    EXPECT_EQ(GetPixel(dst.Dc(), 1, 3), W);
}

TEST(BitBlt, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
    Canvas c(4, 1, Dib(24));
    c.Set({A, B, C, W});
    ASSERT_TRUE(BitBlt(c.Dc(), 1, 0, 3, 1, c.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(c.Pixels(), (std::vector<COLORREF>{A, A, B, C}));
}

TEST(BitBlt, RefusesBadArguments) {
    Canvas c(2, 2, Dib(24));
    EXPECT_FALSE(BitBlt(c.Dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(c.Dc(), 0, 0, 2, 2, c.Dc(), 0, 0, 0x00EE0086 /* SRCPAINT */));
    EXPECT_FALSE(BitBlt((HDC)c.Bitmap(), 0, 0, 2, 2, c.Dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(c.Dc(), 0, 0, 0, 2, c.Dc(), 0, 0, SRCCOPY));  // nothing to do
}

TEST(StretchBlt, TakesTheNearestSourcePixel) {
    Canvas src(2, 1, Dib(24));
    src.Set({A, B});
    Canvas dst(5, 1, Dib(32));
    ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 5, 1, src.Dc(), 0, 0, 2, 1, SRCCOPY));
    // Pixel centres 0.2, 0.6, 1.0, 1.4, 1.8 of the source.
    EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{A, A, B, B, B}));
}

TEST(StretchBlt, DirectColoursMoveEveryByteOfTheNearestPixel) {
    // A 32-bit pixel keeps its fourth byte; a 24-bit one gives a 32-bit
    // target a fourth byte of 0.
    Canvas argb(2, 1, Dib(32, true));
    const uint32_t px[2] = {0x7F281E32u, 0x01ABCDEFu};
    std::memcpy(argb.Bits(), px, sizeof px);
    Canvas rgb(2, 1, Dib(24, true));
    const BYTE bytes[6] = {0x32, 0x1E, 0x28, 0xEF, 0xCD, 0xAB};
    std::memcpy(rgb.Bits(), bytes, sizeof bytes);
    for (const Canvas* src : {&argb, &rgb}) {
        Canvas dst(4, 1, Dib(32, true));
        std::memset(dst.Bits(), 0x55, 16);
        ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 4, 1, src->Dc(), 0, 0, 2, 1, SRCCOPY));
        uint32_t out[4];
        std::memcpy(out, dst.Bits(), sizeof out);
        const uint32_t a = src == &argb ? px[0] : 0x00281E32u, b = src == &argb ? px[1] : 0x00ABCDEFu;
        EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{a, a, b, b}));
        // Twice the height, the columns one to one.
        Canvas tall(2, 2, Dib(32, true));
        std::memset(tall.Bits(), 0x55, 16);
        ASSERT_TRUE(StretchBlt(tall.Dc(), 0, 0, 2, 2, src->Dc(), 0, 0, 2, 1, SRCCOPY));
        std::memcpy(out, tall.Bits(), sizeof out);
        EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{a, b, a, b}));
    }
}

// ---- transparent copies ----

TEST(TransparentImage, AllKeySourceLeavesTargetUnchanged) {
    for (const Format& f : {Dib(24), Dib(32, true), Dib(8, false, Palette256()), Compatible()}) {
        SCOPED_TRACE(f.bpp);
        Canvas src(6, 5, f);
        src.Fill(kKey);
        Canvas dst(8, 8, Dib(24));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(dst.Dc(), x, y, RGB(x * 30, y * 30, 77));
        std::vector<COLORREF> before = dst.Pixels();
        ASSERT_TRUE(TransparentImage(dst.Dc(), 1, 1, 6, 5, src.Dc(), 0, 0, 6, 5, kKey));
        ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, 8, 8, src.Dc(), 0, 0, 6, 5, kKey));  // stretched
        EXPECT_EQ(dst.Pixels(), before);
    }
}

TEST(TransparentImage, KeyIsMatchedAfterPaletteLookupAndIgnoresAlpha) {
    // Indexed source: entry 40 holds the key colour.
    Canvas indexed(3, 1, Dib(8, true, Palette256()));
    indexed.Bits()[0] = 10;
    indexed.Bits()[1] = 40;
    indexed.Bits()[2] = 20;
    // 32-bit source: the fourth byte neither hides a key pixel nor fades a
    // drawn one.
    Canvas argb(3, 1, Dib(32, true));
    const uint32_t px[3] = {0xFF110011u, 0x00C81E28u /* A, alpha 0 */, 0x80120011u};
    std::memcpy(argb.Bits(), px, sizeof px);

    for (const Format& target : {Dib(24), Dib(32, true), Dib(8, false, Palette256())}) {
        SCOPED_TRACE(target.bpp);
        Canvas dst(3, 1, target);
        dst.Fill(W);
        ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, 3, 1, indexed.Dc(), 0, 0, 3, 1, kKey));
        EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{A, W, B}));
        if (target.bpp == 8) continue;  // 0x120011 has no entry of its own
        dst.Fill(W);
        ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, 3, 1, argb.Dc(), 0, 0, 3, 1, kKey));
        EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{W, A, RGB(0x12, 0, 0x11)}));
    }
}

TEST(TransparentImage, StretchesToTheNearestPixelAndKeepsKeyHoles) {
    Canvas src(2, 2, Dib(24));
    src.Set({A, kKey, kKey, B});
    Canvas dst(4, 4, Dib(32));
    dst.Fill(W);
    ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, 4, 4, src.Dc(), 0, 0, 2, 2, kKey));
    EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{A, A, W, W, A, A, W, W, W, W, B, B, W, W, B, B}));

    // Shrinking samples the centres: source columns 1 and 3 of four.
    Canvas wide(4, 1, Dib(24));
    wide.Set({A, B, C, kKey});
    Canvas small(2, 1, Dib(24));
    small.Fill(W);
    ASSERT_TRUE(TransparentImage(small.Dc(), 0, 0, 2, 1, wide.Dc(), 0, 0, 4, 1, kKey));
    EXPECT_EQ(small.Pixels(), (std::vector<COLORREF>{B, W}));
}

TEST(TransparentImage, TakesABitmapAsSource) {
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateDib(2, 1, Dib(24, true), &bits);
    ASSERT_NE(bitmap, nullptr);
    const BYTE pixels[6] = {0x11, 0x00, 0x11, 40, 30, 200};  // key, then A (B, G, R bytes)
    std::memcpy(bits, pixels, 6);
    Canvas dst(2, 1, Dib(24));
    dst.Fill(W);
    ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, 2, 1, bitmap, 0, 0, 2, 1, kKey));
    EXPECT_EQ(dst.Pixels(), (std::vector<COLORREF>{W, A}));
    EXPECT_FALSE(TransparentImage(dst.Dc(), 0, 0, 0, 1, bitmap, 0, 0, 2, 1, kKey));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Keyed copies between 24-bit surfaces go a block of pixels at a time: a
// block of opaque pixels, one of key colour, mixed blocks, pixels that match
// the key in one or two bytes only, and rows whose length or start leave a
// remainder, each against the pixel-by-pixel rule.
TEST(TransparentImage, Keyed24BitRowsMatchThePixelRule) {
    constexpr int kW = 70, kH = 6;
    Canvas src(kW, kH, Dib(24));
    std::vector<COLORREF> in;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            COLORREF c = RGB(x * 3 + y, 17 * y, 250 - x);
            if (y == 1 || (y == 2 && x >= 16 && x < 32) || (y >= 3 && (x * 7 + y) % 5 == 0)) c = kKey;
            if (y == 4 && x % 9 == 1) c = RGB(0x11, 0, 0x12);  // two of the key's bytes
            if (y == 5 && x % 11 == 2) c = RGB(0x10, 0, 0x11);
            in.push_back(c);
        }
    src.Set(in);
    struct Copy {
        int x, y, w, h, sx, sy;
    };
    for (const Copy& c : {Copy{0, 0, kW, kH, 0, 0}, Copy{3, 1, 50, 5, 1, 0}, Copy{0, 0, 17, kH, 5, 0},
                          Copy{9, 0, 33, kH, 30, 0}, Copy{1, 2, 1, 3, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx);
        Canvas dst(kW + 10, kH, Dib(24));
        std::vector<COLORREF> expected;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW + 10; ++x) expected.push_back(RGB(x, 99, y * 40));
        dst.Set(expected);
        for (int y = c.y; y < std::min(kH, c.y + c.h); ++y)
            for (int x = c.x; x < c.x + c.w; ++x) {
                const int sy = y - c.y + c.sy, sx = x - c.x + c.sx;
                if (sy < kH && sx < kW && in[(size_t)(sy * kW + sx)] != kKey)
                    expected[(size_t)(y * (kW + 10) + x)] = in[(size_t)(sy * kW + sx)];
            }
        ASSERT_TRUE(TransparentImage(dst.Dc(), c.x, c.y, c.w, c.h, src.Dc(), c.sx, c.sy, c.w, c.h, kKey));
        EXPECT_EQ(dst.Pixels(), expected);
    }
}

// Stretching repeats or drops source rows and columns: rows without a key
// pixel, rows with one, rows whose source lies partly past the source's
// edge, and stretches of the height alone (columns one to one), keyed and
// plain, each against the rule that every target pixel takes the source
// pixel under its centre.
TEST(TransparentImage, StretchedRowsMatchThePixelRule) {
    constexpr int kSw = 9, kSh = 5;
    std::vector<COLORREF> in;
    for (int y = 0; y < kSh; ++y)
        for (int x = 0; x < kSw; ++x) in.push_back(y % 2 == 1 && x == 4 ? kKey : RGB(20 * x, 40 * y, 7));
    struct Copy {
        int w, h, sx, sy, sw, sh;
    };
    const Copy copies[] = {{27, 16, 0, 0, kSw, kSh}, {20, 17, 3, 2, 9, 5},     {25, 13, -2, -1, 8, 4},
                           {kSw, 6, 0, 0, kSw, kSh}, {kSw, 3, 0, 0, kSw, kSh}, {7, 11, -2, 1, 7, 3},
                           {6, 4, 4, -1, 6, 5}};
    for (bool keyed : {true, false})
        for (int sbpp : {24, 32})
            for (int bpp : {24, 32})
                for (const Copy& c : copies) {
                    SCOPED_TRACE(testing::Message()
                                 << (keyed ? "keyed " : "plain ") << sbpp << " to " << bpp << " bits, " << c.w << "x"
                                 << c.h << " from " << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh);
                    Canvas src(kSw, kSh, Dib(sbpp));
                    src.Set(in);
                    Canvas dst(c.w, c.h, Dib(bpp));
                    std::vector<COLORREF> expected;
                    for (int y = 0; y < c.h; ++y)
                        for (int x = 0; x < c.w; ++x) expected.push_back(RGB(x, 99, y));
                    dst.Set(expected);
                    for (int y = 0; y < c.h; ++y)
                        for (int x = 0; x < c.w; ++x) {
                            const int sx = c.sx + (2 * x + 1) * c.sw / (2 * c.w),
                                      sy = c.sy + (2 * y + 1) * c.sh / (2 * c.h);
                            if (sx < 0 || sy < 0 || sx >= kSw || sy >= kSh) continue;
                            if (keyed && in[(size_t)(sy * kSw + sx)] == kKey) continue;
                            expected[(size_t)(y * c.w + x)] = in[(size_t)(sy * kSw + sx)];
                        }
                    if (keyed)
                        ASSERT_TRUE(TransparentImage(dst.Dc(), 0, 0, c.w, c.h, src.Dc(), c.sx, c.sy, c.sw, c.sh, kKey));
                    else ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, c.w, c.h, src.Dc(), c.sx, c.sy, c.sw, c.sh, SRCCOPY));
                    EXPECT_EQ(dst.Pixels(), expected);
                }
}

// ---- clipping ----

TEST(Clipping, WindowDcDrawsOnlyInsideItsRegion) {
    ASSERT_TRUE(plat::ConfigureScreen(64, 32));
    // A window at (10, 5) that shows two separate strips of itself.
    plat::Region clip;
    clip.Union(RECT{10, 5, 20, 7});
    clip.Union(RECT{10, 9, 14, 30});
    HDC wdc = plat::CreateWindowDc(POINT{10, 5}, &clip);
    ASSERT_NE(wdc, nullptr);
    HBRUSH brush = CreateSolidBrush(A);
    RECT all{-5, -5, 100, 100};
    EXPECT_NE(FillRect(wdc, &all, brush), 0);
    Canvas src(30, 30, Dib(24));
    src.Fill(B);
    ASSERT_TRUE(BitBlt(wdc, 2, 5, 30, 30, src.Dc(), 0, 0, SRCCOPY));

    HDC screen = GetDC(nullptr);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            COLORREF expected = K;
            if (clip.Contains(x, y)) expected = (x >= 12 && y >= 10) ? B : A;
            ASSERT_EQ(GetPixel(screen, x, y), expected) << x << "," << y;
        }
    }
    // Logical coordinates are the window's own: its (0, 0) is the screen's (10, 5).
    EXPECT_EQ(GetPixel(wdc, 0, 0), A);
    EXPECT_EQ(GetPixel(wdc, 0, 3), CLR_INVALID);  // clipped away
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, wdc), 1);
    DeleteObject(brush);
}

TEST(Clipping, TransparentStretchIntoAClippedWindow) {
    ASSERT_TRUE(plat::ConfigureScreen(16, 16));
    plat::Region clip(RECT{0, 0, 16, 16});
    clip.Subtract(RECT{4, 4, 8, 8});  // a sibling covers the middle
    HDC wdc = plat::CreateWindowDc(POINT{0, 0}, &clip);
    Canvas src(1, 1, Dib(24));
    src.Fill(C);
    ASSERT_TRUE(TransparentImage(wdc, 2, 2, 8, 8, src.Dc(), 0, 0, 1, 1, kKey));
    EXPECT_EQ(GetPixel(wdc, 2, 2), C);
    EXPECT_EQ(GetPixel(wdc, 9, 9), C);
    EXPECT_EQ(GetPixel(wdc, 9, 5), C);  // right of the sibling: a piece that starts inside the stretch
    EXPECT_EQ(GetPixel(wdc, 10, 10), K);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 5, 5), K);  // under the sibling
    ReleaseDC(nullptr, screen);
    ReleaseDC(nullptr, wdc);
}

}  // namespace
