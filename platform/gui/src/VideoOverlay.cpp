// The video overlay's shared state.
#include "VideoOverlay.h"

#include <mutex>

namespace plat {
namespace {

struct Overlay {
    std::mutex mutex;
    VideoOverlayState state;
};

Overlay& TheOverlay() {
    static Overlay* overlay = new Overlay;  // used by streaming threads that may outlive statics
    return *overlay;
}

}  // namespace

void VideoOverlaySetRect(const RECT& rect) {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.state.rect = rect;
    ++o.state.version;
}

void VideoOverlayShow(bool visible) {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.state.visible = visible;
    ++o.state.version;
}

void VideoOverlayPushFrame(std::shared_ptr<const VideoFrame> frame) {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.state.frame = std::move(frame);
    ++o.state.framesPushed;
    ++o.state.version;
}

void VideoOverlayClear() {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.state.visible = false;
    o.state.frame.reset();
    ++o.state.version;
}

VideoOverlayState VideoOverlayGetState() {
    Overlay& o = TheOverlay();
    std::lock_guard<std::mutex> lock(o.mutex);
    return o.state;
}

}  // namespace plat
