// The video overlay: how the media layer hands decoded frames to the display.
//
// The console draws a video window by filling its rectangle with the video
// colour key 0x100010; the display shows the current frame, scaled into the
// overlay rectangle with its shape kept (black bars beside or above and below
// it), exactly where the framebuffer holds that colour inside the rectangle,
// and nothing of it anywhere else. The media layer (one player
// at a time, from its streaming threads) sets the rectangle, pushes frames and
// hides the overlay when playback stops; the display backends compose it when
// they present. Headless, frames are counted and the last one kept for tests.
// Every call is thread-safe.
//
// A file that played to its end is closed before the next one opens (the demo
// loop, a course's next video, the USB player's next file): its last frame is
// held on the key colour until the next file's first frame, so that the
// window never shows the bare key in between. The hold ends early on a clear
// (a stop from outside) and by itself after the bound its caller gave.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

constexpr COLORREF kVideoColorKey = 0x100010;

enum class VideoPixelFormat { BGRx, RGB };

struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row, row 0 at the top
    VideoPixelFormat format = VideoPixelFormat::BGRx;
    std::vector<uint8_t> pixels;
    uint64_t ptsMs = 0;  // stream position of the frame
};

struct VideoOverlayState {
    bool visible = false;
    RECT rect{};  // screen coordinates
    std::shared_ptr<const VideoFrame> frame;  // the latest frame, or none
    // The last frame of a file that played to its end, while it is held
    // (VideoOverlayHoldLastFrame); none otherwise.
    std::shared_ptr<const VideoFrame> held;
    uint64_t framesPushed = 0;  // since the process started
    uint64_t version = 0;  // grows with every change

    // Whether the display shows a picture on the key colour, and which one: a
    // shown overlay's frame, else the held frame (black when there is neither).
    bool Shown() const { return visible || held != nullptr; }
    const std::shared_ptr<const VideoFrame>& Picture() const { return frame ? frame : held; }
};

// Where frames go, in screen coordinates. Showing an overlay with no frame yet
// shows black on the key-coloured pixels.
void VideoOverlaySetRect(const RECT& rect);
void VideoOverlayShow(bool visible);
void VideoOverlayPushFrame(std::shared_ptr<const VideoFrame> frame);
// Hides the overlay and drops the frame (playback stopped).
void VideoOverlayClear();
// Hides the overlay as a clear does (the file played to its end and closed),
// but holds the frame it showed until the next frame is pushed, a clear, or
// holdMs pass, whichever comes first. Nothing is held when it showed none.
void VideoOverlayHoldLastFrame(uint32_t holdMs);
// An expired hold ends here, so a display that reads the state at least
// every so often (the live one does every 100 ms) sees it end.
VideoOverlayState VideoOverlayGetState();
// Called after every change, on the changing thread and outside the overlay's
// lock, so that the display wakes to compose. One listener; null removes it.
void VideoOverlaySetListener(void (*listener)());

}  // namespace plat
