// The video overlay composed over the framebuffer.
#include "gui/internal/Compose.h"
#include "gui/internal/Screen.h"
#include "gui/internal/VideoOverlay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using plat::VideoFrame;
using plat::VideoPixelFormat;

// A frame of w x h pixels, colour(x, y) given as COLORREF.
template <typename Colour>
std::shared_ptr<VideoFrame> MakeFrame(int w, int h, VideoPixelFormat format, Colour colour) {
    auto f = std::make_shared<VideoFrame>();
    f->width = w;
    f->height = h;
    f->format = format;
    const int bpp = format == VideoPixelFormat::BGRx ? 4 : 3;
    f->stride = w * bpp + 4;  // padded rows, as decoders hand them over
    f->pixels.assign((size_t)f->stride * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            uint8_t* p = f->pixels.data() + (size_t)y * f->stride + x * bpp;
            if (format == VideoPixelFormat::BGRx) {
                p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c), p[3] = 0xAB;
            } else {
                p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
            }
        }
    return f;
}

// Quadrants of a 32x24 frame (the size of the test's overlay rectangle, so
// that scaling leaves each pixel where it is): red, green / blue, white.
COLORREF Quadrant(int x, int y) {
    static const COLORREF kQ[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    return kQ[(y >= 12 ? 2 : 0) + (x >= 16 ? 1 : 0)];
}

void Fill(RECT r, COLORREF colour) {
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
}

class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        plat::VideoOverlayClear();
        ASSERT_TRUE(plat::ConfigureScreen(64, 48));
        Fill(RECT{0, 0, 64, 48}, RGB(50, 60, 70));
        // The video window: key colour over most of the overlay rectangle,
        // a panel over its lower right corner, key colour also outside it.
        Fill(RECT{8, 8, 40, 32}, plat::kVideoColorKey);
        Fill(RECT{30, 24, 44, 36}, RGB(200, 190, 180));
        Fill(RECT{48, 0, 64, 8}, plat::kVideoColorKey);
        // Almost the key, inside the rectangle: not the key.
        HDC dc = GetDC(nullptr);
        SetPixel(dc, 12, 12, 0x100011);
        ReleaseDC(nullptr, dc);
        plat::VideoOverlaySetRect(RECT{8, 8, 40, 32});
    }
    void TearDown() override { plat::VideoOverlayClear(); }
};

TEST_F(Overlay, FrameShowsOnlyOnKeyPixelsInsideTheRectangle) {
    plat::VideoOverlayShow(true);
    plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::BGRx, Quadrant));
    plat::PngImage s = plat::ComposeScreen();
    EXPECT_EQ(s.At(8, 8), RGB(255, 0, 0));
    EXPECT_EQ(s.At(23, 19), RGB(255, 0, 0));
    EXPECT_EQ(s.At(24, 8), RGB(0, 255, 0));
    EXPECT_EQ(s.At(39, 19), RGB(0, 255, 0));
    EXPECT_EQ(s.At(8, 20), RGB(0, 0, 255));
    EXPECT_EQ(s.At(29, 31), RGB(255, 255, 255));
    // Not the key, or outside the rectangle: the framebuffer as it is.
    EXPECT_EQ(s.At(12, 12), (COLORREF)0x100011);
    EXPECT_EQ(s.At(35, 28), RGB(200, 190, 180));
    EXPECT_EQ(s.At(7, 8), RGB(50, 60, 70));
    EXPECT_EQ(s.At(50, 2), plat::kVideoColorKey);
    // The framebuffer itself is untouched.
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetPixel(dc, 8, 8), plat::kVideoColorKey);
    ReleaseDC(nullptr, dc);
}

TEST_F(Overlay, HiddenShowsTheKeyAndAFramelessOverlayShowsBlack) {
    plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::BGRx, Quadrant));
    EXPECT_EQ(plat::ComposeScreen().At(8, 8), plat::kVideoColorKey);
    plat::VideoOverlayClear();
    plat::VideoOverlaySetRect(RECT{8, 8, 40, 32});
    plat::VideoOverlayShow(true);
    plat::PngImage s = plat::ComposeScreen();
    EXPECT_EQ(s.At(8, 8), RGB(0, 0, 0));
    EXPECT_EQ(s.At(50, 2), plat::kVideoColorKey);
}

// A file closed at its end leaves its last frame on the key colour (also
// once the next file shows the overlay) until the next frame; a clear or the
// bound ends the hold, and an overlay that showed nothing holds nothing.
TEST_F(Overlay, ALastFrameHeldUntilTheNextFrameAClearOrTheBound) {
    const auto red = [](int, int) { return RGB(255, 0, 0); };
    const auto green = [](int, int) { return RGB(0, 255, 0); };
    enum class End { NextFrame, Clear, Bound };
    for (End end : {End::NextFrame, End::Clear, End::Bound}) {
        SCOPED_TRACE((int)end);
        plat::VideoOverlayShow(true);
        plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::BGRx, red));
        plat::VideoOverlayHoldLastFrame(end == End::Bound ? 0 : 60000);
        if (end == End::Bound) {
            EXPECT_EQ(plat::ComposeScreen().At(8, 8), plat::kVideoColorKey);
            continue;
        }
        EXPECT_FALSE(plat::VideoOverlayGetState().visible);
        EXPECT_EQ(plat::ComposeScreen().At(8, 8), RGB(255, 0, 0));
        EXPECT_EQ(plat::ComposeScreen().At(35, 28), RGB(200, 190, 180));
        plat::VideoOverlayShow(true);
        EXPECT_EQ(plat::ComposeScreen().At(8, 8), RGB(255, 0, 0));
        if (end == End::Clear) {
            plat::VideoOverlayClear();
            EXPECT_EQ(plat::ComposeScreen().At(8, 8), plat::kVideoColorKey);
        } else {
            plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::BGRx, green));
            EXPECT_EQ(plat::ComposeScreen().At(8, 8), RGB(0, 255, 0));
            EXPECT_EQ(plat::VideoOverlayGetState().held, nullptr);
            plat::VideoOverlayClear();
        }
    }
    plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::BGRx, red));
    plat::VideoOverlayHoldLastFrame(60000);
    EXPECT_EQ(plat::ComposeScreen().At(8, 8), plat::kVideoColorKey);
}

TEST_F(Overlay, RgbFramesAndMalformedFrames) {
    plat::VideoOverlayShow(true);
    plat::VideoOverlayPushFrame(MakeFrame(32, 24, VideoPixelFormat::RGB, Quadrant));
    plat::PngImage s = plat::ComposeScreen();
    EXPECT_EQ(s.At(24, 8), RGB(0, 255, 0));
    EXPECT_EQ(s.At(8, 20), RGB(0, 0, 255));

    // Pixels shorter than the frame claims: shown as black, never read past.
    auto bad = MakeFrame(32, 24, VideoPixelFormat::BGRx, Quadrant);
    bad->pixels.resize(10);
    plat::VideoOverlayPushFrame(bad);
    EXPECT_EQ(plat::ComposeScreen().At(8, 8), RGB(0, 0, 0));
}

TEST_F(Overlay, ARectangleReachingOffScreenScalesOverItsWholeSize) {
    // 128 wide, half of it off the left edge: the right half of the frame
    // is what shows.
    Fill(RECT{0, 40, 64, 48}, plat::kVideoColorKey);
    plat::VideoOverlaySetRect(RECT{-64, 40, 64, 56});
    plat::VideoOverlayShow(true);
    plat::VideoOverlayPushFrame(
        MakeFrame(128, 16, VideoPixelFormat::BGRx, [](int x, int) { return RGB(x, 255 - x, 0); }));
    plat::PngImage s = plat::ComposeScreen();
    EXPECT_EQ(s.At(0, 40), RGB(64, 191, 0));
    EXPECT_EQ(s.At(63, 47), RGB(127, 128, 0));
}

TEST_F(Overlay, ComposerTakesEachNewFrame) {
    plat::VideoOverlayShow(true);
    plat::ScreenComposer composer;
    std::vector<plat::Bgrx> out(64 * 48);
    auto compose = [&] {
        plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
            composer.Compose(plat::FramebufferPixels{v.width, v.height, v.stride, v.bits},
                             plat::VideoOverlayGetState(), RECT{0, 0, 64, 48}, out.data(), 64);
        });
        return plat::BgrxToColor(out[10 * 64 + 10]);
    };
    plat::VideoOverlayPushFrame(MakeFrame(4, 3, VideoPixelFormat::BGRx, [](int, int) { return RGB(1, 2, 3); }));
    EXPECT_EQ(compose(), RGB(1, 2, 3));
    plat::VideoOverlayPushFrame(MakeFrame(4, 3, VideoPixelFormat::BGRx, [](int, int) { return RGB(4, 5, 6); }));
    EXPECT_EQ(compose(), RGB(4, 5, 6));
    plat::VideoOverlaySetRect(RECT{20, 8, 40, 32});
    EXPECT_EQ(compose(), plat::kVideoColorKey);  // (10, 10) is out of the rectangle now
}

// A frame of another shape than the overlay rectangle keeps its shape: it
// stands centred at the largest size that fits, with black bars beside or
// above and below it, also where part of the rectangle is off the screen.
struct ShapeCase {
    const char* name;
    RECT rect;
    int frameWidth, frameHeight;
    RECT picture;  // screen coordinates; the frame is drawn at its own size
};

TEST_F(Overlay, AFrameOfAnotherShapeKeepsItsShapeBetweenBlackBars) {
    const ShapeCase cases[] = {
        {"4:3 in 16:9", RECT{0, 0, 32, 18}, 24, 18, RECT{4, 0, 28, 18}},
        {"16:9 in 4:3", RECT{0, 0, 32, 24}, 32, 18, RECT{0, 3, 32, 21}},
        {"4:3 in 16:9 half off the left edge", RECT{-8, 10, 24, 28}, 24, 18, RECT{-4, 10, 20, 28}},
    };
    const COLORREF background = RGB(50, 60, 70);
    for (const ShapeCase& c : cases) {
        Fill(RECT{0, 0, 64, 48}, background);
        Fill(c.rect, plat::kVideoColorKey);
        plat::VideoOverlaySetRect(c.rect);
        plat::VideoOverlayShow(true);
        auto colour = [](int x, int y) { return RGB(40 + 8 * x, 30 + 9 * y, 200); };
        plat::VideoOverlayPushFrame(MakeFrame(c.frameWidth, c.frameHeight, VideoPixelFormat::BGRx, colour));
        plat::PngImage s = plat::ComposeScreen();
        auto inside = [](const RECT& r, int x, int y) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        };
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                COLORREF expected = background;
                if (inside(c.picture, x, y)) expected = colour(x - c.picture.left, y - c.picture.top);
                else if (inside(c.rect, x, y)) expected = RGB(0, 0, 0);
                ASSERT_EQ(s.At(x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

// A frame of the rectangle's shape fills it as the plain scaling does, as
// does one whose bars would be narrower than a pixel a side.
TEST_F(Overlay, AFrameOfTheRectanglesShapeFillsIt) {
    const RECT rect{8, 8, 40, 26};
    Fill(RECT{0, 0, 64, 48}, plat::kVideoColorKey);
    plat::VideoOverlaySetRect(rect);
    plat::VideoOverlayShow(true);
    for (const SIZE size : {SIZE{48, 27}, SIZE{33, 18}}) {
        auto frame = MakeFrame((int)size.cx, (int)size.cy, VideoPixelFormat::BGRx,
                               [](int x, int y) { return RGB(5 * x, 7 * y, 3 * (x + y)); });
        plat::VideoOverlayPushFrame(frame);
        std::vector<plat::Bgrx> plain(32 * 18);
        plat::ScaleVideoFrame(*frame, 32, 18, RECT{0, 0, 32, 18}, plat::VideoScaling::Bilinear, plain.data());
        plat::PngImage s = plat::ComposeScreen();
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                ASSERT_EQ(s.At(x, y), plat::BgrxToColor(plain[(size_t)(y - 8) * 32 + (x - 8)]))
                    << size.cx << "x" << size.cy << " at " << x << "," << y;
    }
}

// Scaling of one row, destination pixel by pixel.
struct ScaleCase {
    const char* name;
    plat::VideoScaling scaling;
    std::vector<int> source;  // grey levels
    int width;
    std::vector<int> expected;
};

TEST(VideoScaling, CentresSamplesAndBlends) {
    const ScaleCase cases[] = {
        {"nearest doubles", plat::VideoScaling::Nearest, {10, 20, 30, 40}, 8, {10, 10, 20, 20, 30, 30, 40, 40}},
        {"nearest halves", plat::VideoScaling::Nearest, {10, 20, 30, 40}, 2, {20, 40}},
        {"bilinear doubles", plat::VideoScaling::Bilinear, {0, 200}, 4, {0, 50, 150, 200}},
        {"bilinear same size", plat::VideoScaling::Bilinear, {7, 99, 201}, 3, {7, 99, 201}},
    };
    for (const ScaleCase& c : cases) {
        auto f = MakeFrame((int)c.source.size(), 1, VideoPixelFormat::BGRx, [&](int x, int) {
            int g = c.source[(size_t)x];
            return RGB(g, g, g);
        });
        std::vector<plat::Bgrx> out((size_t)c.width);
        plat::ScaleVideoFrame(*f, c.width, 1, RECT{0, 0, c.width, 1}, c.scaling, out.data());
        std::vector<int> got;
        for (plat::Bgrx p : out) got.push_back((int)(p & 0xFF));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
