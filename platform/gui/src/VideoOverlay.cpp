// The video overlay's shared state.
#include "gui/internal/VideoOverlay.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace plat {
namespace {

// Keeps one video picture state for the whole process: the setters change it under a mutex and
// VideoOverlayGetState hands out a copy. Each setter raises the version in the same locked block
// as its change, then calls the listener with the mutex released, so a listener can read the state
// without deadlocking. A hold has no timer here; its end takes effect when the state is next read.
struct Overlay {
    std::mutex mutex;
    VideoOverlayState state;
    std::chrono::steady_clock::time_point holdEnd;
    std::atomic<void (*)()> listener{nullptr};
};

Overlay& TheOverlay() {
    static Overlay* overlay = new Overlay;  // used by streaming threads that may outlive statics
    return *overlay;
}

void Changed(Overlay& o) {
    if (void (*listener)() = o.listener.load()) listener();
}

}  // namespace

void VideoOverlaySetRect(const RECT& rect) {
    Overlay& o = TheOverlay();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        o.state.rect = rect;
        ++o.state.version;
    }
    Changed(o);
}

void VideoOverlayShow(bool visible) {
    Overlay& o = TheOverlay();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        o.state.visible = visible;
        ++o.state.version;
    }
    Changed(o);
}

void VideoOverlayPushFrame(std::shared_ptr<const VideoFrame> frame) {
    Overlay& o = TheOverlay();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        o.state.frame = std::move(frame);
        // A new frame ends a running hold, but visible stays as it was: after a hold the overlay
        // remains hidden until VideoOverlayShow.
        o.state.held.reset();
        ++o.state.framesPushed;
        ++o.state.version;
    }
    Changed(o);
}

void VideoOverlayClear() {
    Overlay& o = TheOverlay();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        o.state.visible = false;
        o.state.frame.reset();
        o.state.held.reset();
        ++o.state.version;
    }
    Changed(o);
}

void VideoOverlayHoldLastFrame(uint32_t holdMs) {
    Overlay& o = TheOverlay();
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        // Taken before visible and frame are cleared below; an overlay that is already hidden
        // holds nothing.
        o.state.held = o.state.visible ? o.state.Picture() : nullptr;
        o.holdEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
        o.state.visible = false;
        o.state.frame.reset();
        ++o.state.version;
    }
    Changed(o);
}

VideoOverlayState VideoOverlayGetState() {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    // With a hold of 500 ms, a read at 499 ms still gets the held picture and one at 500 ms drops
    // it. The version rises, but no listener is called.
    if (o.state.held && std::chrono::steady_clock::now() >= o.holdEnd) {
        o.state.held.reset();
        ++o.state.version;
    }
    return o.state;
}

void VideoOverlaySetListener(void (*listener)()) { TheOverlay().listener.store(listener); }

}  // namespace plat
