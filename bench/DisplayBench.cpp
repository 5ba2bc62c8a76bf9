// The display: composing a new 848x480 video frame into its rectangle
// (nearest and bilinear, the workout page's video size and full screen), and
// a full-screen present through the SDL display on a private Xvfb.
#include "Xvfb.h"
#include "gui/Gdi.h"
#include "gui/internal/Compose.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "gui/internal/VideoOverlay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1368;
constexpr int kHeight = 768;

std::shared_ptr<plat::VideoFrame> Frame848(int seed) {
    auto f = std::make_shared<plat::VideoFrame>();
    f->width = 848;
    f->height = 480;
    f->stride = 848 * 4;
    f->pixels.resize((size_t)f->stride * f->height);
    for (size_t i = 0; i < f->pixels.size(); ++i) f->pixels[i] = (uint8_t)(i * 7 + seed);
    return f;
}

void Fill(RECT r, COLORREF colour) {
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
}

// Arg 0: rectangle (0: 720x405, the video pane; 1: the whole screen);
// arg 1: scaling (0 nearest, 1 bilinear). Every pass a new frame, so the
// frame is scaled every time, as during playback.
void BM_ComposeVideoFrame(benchmark::State& state) {
    plat::ConfigureScreen(kWidth, kHeight);
    const RECT rect = state.range(0) ? RECT{0, 0, kWidth, kHeight} : RECT{600, 110, 1320, 515};
    Fill(rect, plat::kVideoColorKey);
    std::vector<BYTE> fb;
    int stride = 0;
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        fb.assign(v.bits, v.bits + (size_t)v.stride * v.height);
        stride = v.stride;
    });
    const auto scaling = state.range(1) ? plat::VideoScaling::Bilinear : plat::VideoScaling::Nearest;
    plat::ScreenComposer composer(scaling);
    std::vector<plat::Bgrx> out((size_t)kWidth * kHeight);
    std::shared_ptr<plat::VideoFrame> frames[2] = {Frame848(1), Frame848(2)};
    plat::VideoOverlayState overlay;
    overlay.visible = true;
    overlay.rect = rect;
    int n = 0;
    for (auto _ : state) {
        // A copy, so that the composer sees a frame it has not scaled yet.
        state.PauseTiming();
        overlay.frame = std::make_shared<plat::VideoFrame>(*frames[n++ & 1]);
        state.ResumeTiming();
        composer.Compose(plat::FramebufferPixels{kWidth, kHeight, stride, fb.data()}, overlay, rect, out.data(),
                         kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(state.range(0) ? "full screen" : "720x405") +
                   (state.range(1) ? ", bilinear" : ", nearest"));
}
BENCHMARK(BM_ComposeVideoFrame)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The whole framebuffer changed, handed over at the idle point and waited
// for until it is on the Xvfb screen.
void BM_PresentFullScreenXvfb(benchmark::State& state) {
    if (!testsupport::HaveProgram("Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    testsupport::XvfbServer x;
    std::string error;
    if (!x.Start(kWidth, kHeight, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    plat::ConfigureScreen(kWidth, kHeight);
    plat::DisplayOptions options;
    options.kind = plat::DisplayKind::Sdl;
    if (!plat::DisplayStart(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    plat::DisplayPresent();
    plat::DisplayFlush(5000);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(RECT{0, 0, kWidth, kHeight}, RGB(n & 0xFF, 80, 160));
        ++n;
        state.ResumeTiming();
        plat::DisplayPresent();
        if (!plat::DisplayFlush(5000)) state.SkipWithError("present timed out");
    }
    plat::DisplayStop();
    unsetenv("DISPLAY");
}
BENCHMARK(BM_PresentFullScreenXvfb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
