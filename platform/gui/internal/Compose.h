// Composition of the screen as a person sees it: the framebuffer with the
// video overlay on top.
//
// Inside the visible overlay rectangle, every framebuffer pixel of exactly
// the video colour key shows the overlay's current frame scaled into the
// rectangle with its shape kept, centred between black bars (black while no
// frame has come); every other pixel shows the framebuffer. The display backends compose what they present with a
// ScreenComposer; snapshots and tests take the whole composed screen with
// ComposeScreen. A ScreenComposer belongs to one thread.
#pragma once

#include "gui/internal/Png.h"
#include "gui/internal/Surface.h"
#include "gui/internal/VideoOverlay.h"

#include <memory>
#include <vector>

namespace plat {

// Bilinear by default: video is scaled by odd ratios (848x480 into the
// 720x405 pane, or up to full screen), where nearest makes moving edges
// shimmer. Measured in bench/DisplayBench.cpp, a new frame costs 2.3 ms
// into the pane and 5.5 ms full screen (nearest: 0.7 and 2.4 ms), once per
// frame: the scaled frame is kept while the GUI redraws around it.
enum class VideoScaling { Nearest, Bilinear };

// A 24-bit top-down framebuffer, as ReadFramebuffer hands it over.
struct FramebufferPixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* bits = nullptr;
};

class ScreenComposer {
public:
    explicit ScreenComposer(VideoScaling scaling = VideoScaling::Bilinear) : _scaling(scaling) {}

    // Writes `area` (screen coordinates, cut to the framebuffer) composed
    // with `overlay` into `out`: Bgrx pixels, `outStride` pixels per row,
    // out[0] being the framebuffer's pixel (0, 0). The scaled frame is kept
    // for the next call while frame, rectangle and screen stay the same.
    void Compose(const FramebufferPixels& fb, const VideoOverlayState& overlay, const RECT& area, Bgrx* out,
                 int outStride);

private:
    // The frame scaled into the overlay rectangle, bars and all, over its
    // on-screen part.
    const Bgrx* ScaledFrame(const VideoOverlayState& overlay, const RECT& visible);

    VideoScaling _scaling;
    std::shared_ptr<const VideoFrame> _frame;
    RECT _rect{};
    RECT _visible{};
    std::vector<Bgrx> _scaled;
};

// Scales a frame into a destination of dstWidth x dstHeight of which only
// the part `part` (destination coordinates) is written, into `out` (its
// width x height, row by row). A malformed frame gives black.
void ScaleVideoFrame(const VideoFrame& frame, int dstWidth, int dstHeight, const RECT& part, VideoScaling scaling,
                     Bgrx* out);

// The whole framebuffer composed with the current overlay.
PngImage ComposeScreen();

}  // namespace plat
