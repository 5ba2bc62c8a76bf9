// GStreamer set-up shared by the graphs.
#include "GstSupport.h"

#include "gui/internal/VideoOverlay.h"
#include "media/MediaGraph.h"
#include "media/internal/OnceThread.h"
#include "media/internal/SoundOutput.h"

#include <gst/video/video.h>

#include <malloc.h>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat::media {
namespace {

const char* const kWarmedFactories[] = {
    "playbin",         "uridecodebin",   "decodebin",      "typefind",     "filesrc",          "queue2",
    "multiqueue",      "qtdemux",        "matroskademux",  "avidemux",     "tsdemux",          "h264parse",
    "mpeg4videoparse", "mpegvideoparse", "avdec_h264",     "avdec_mpeg4",  "avdec_mpeg2video", "aacparse",
    "mpegaudioparse",  "avdec_aac",      "mpg123audiodec", "videoconvert", "videoscale",       "deinterlace",
    "audioconvert",    "audioresample",  "volume",         "appsink",      "playsink",
};

// The allocator's thresholds for a buffer of its own mapping and for giving a
// heap's free top back: their defaults.
constexpr int kLargeBufferBytes = 128 * 1024;

// Frames handed to the overlay come back into use once nobody holds them
// any more: a new frame of 1280 x 720 would otherwise be 3.7 MB allocated and
// cleared for every picture, on the streaming thread that must keep time.
constexpr size_t kKeptFrames = 4;

std::shared_ptr<VideoFrame> FreeFrame(int width, int height) {
    static std::mutex mutex;
    static std::vector<std::shared_ptr<VideoFrame>> kept;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<VideoFrame> frame;
    for (const std::shared_ptr<VideoFrame>& f : kept)
        if (f.use_count() == 1 && f->width == width && f->height == height) frame = f;
    if (!frame) {
        frame = std::make_shared<VideoFrame>();
        frame->width = width;
        frame->height = height;
        frame->stride = width * 4;
        frame->format = VideoPixelFormat::BGRx;
        frame->pixels.resize((size_t)frame->stride * (size_t)height);
        std::erase_if(kept, [&](const std::shared_ptr<VideoFrame>& f) {
            return f.use_count() == 1 && (f->width != width || f->height != height);
        });
        // The newest frames are kept: those held long (a paused picture) leave
        // the list to their holders.
        if (kept.size() >= kKeptFrames) kept.erase(kept.begin());
        kept.push_back(frame);
    }
    return frame;
}

bool Installed(const char* factory) {
    GstElementFactory* f = gst_element_factory_find(factory);
    if (!f) return false;
    gst_object_unref(f);
    return true;
}

}  // namespace

bool EnsureGstreamer() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        // The decoders' and converters' buffers are large (a frame or more).
        // With the allocator's sliding threshold, once the first of them is
        // freed the later ones are carved from the heaps of the streaming
        // threads, which keep what they freed (up to twice the threshold
        // reached, each): a program that plays file after file swings by
        // tens of MiB from one file to the next and climbs for the first
        // hundred. Fixed thresholds keep each large buffer a mapping of its
        // own, given back when it is freed, and a heap's free top returned.
        mallopt(M_MMAP_THRESHOLD, kLargeBufferBytes);
        mallopt(M_TRIM_THRESHOLD, kLargeBufferBytes);
        started = gst_init_check(nullptr, nullptr, nullptr);
    });
    return started;
}

void WarmUpGstreamer() {
    // A program that ends while the warm-up still loads plugins waits for it:
    // the exit would otherwise tear GLib's type system down under it.
    static OnceThread warmUp;
    warmUp.Start([] {
        if (!EnsureGstreamer()) return;
        HaveSoundDevice();
        // What playbin builds for MP4, MPEG, AVI and MKV files with H.264,
        // MPEG-4 or MPEG-2 video and AAC or MP3 sound, and its converters.
        // Not the caption overlay: its text libraries are large, and only a
        // file with captions beside it loads them.
        for (const char* factory : kWarmedFactories) {
            GstElement* element = gst_element_factory_make(factory, nullptr);
            if (!element) continue;
            gst_object_ref_sink(element);
            gst_object_unref(element);
        }
    });
}

bool CaptionsAvailable() {
    static const bool available = Installed("subparse") && Installed("textoverlay");
    return available;
}

HRESULT HresultFromGstError(const GError* error) {
    if (!error) return E_FAIL;
    if (error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        case GST_RESOURCE_ERROR_NO_SPACE_LEFT:
            return E_OUTOFMEMORY;
        default:
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
            return VFW_E_UNKNOWN_FILE_TYPE;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return VFW_E_UNSUPPORTED_STREAM;
        default:
            return VFW_E_INVALID_FILE_FORMAT;
        }
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return VFW_E_UNSUPPORTED_STREAM;
    return VFW_E_CANNOT_RENDER;
}

void PushVideoSample(GstSample* sample) {
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    GstVideoFrame mapped;
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
        !gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ))
        return;
    std::shared_ptr<VideoFrame> frame = FreeFrame(GST_VIDEO_FRAME_WIDTH(&mapped), GST_VIDEO_FRAME_HEIGHT(&mapped));
    const auto* from = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
    const int fromStride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
    for (int y = 0; y < frame->height; ++y)
        memcpy(&frame->pixels[(size_t)y * frame->stride], from + (size_t)y * fromStride, frame->stride);
    const GstSegment* segment = gst_sample_get_segment(sample);
    guint64 streamTime = segment ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))
                                 : GST_BUFFER_PTS(buffer);
    frame->ptsMs = GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime / GST_MSECOND : 0;
    gst_video_frame_unmap(&mapped);
    VideoOverlayPushFrame(std::move(frame));
}

HRESULT CheckOverlayKey(LONG red, LONG green, LONG blue) {
    COLORREF key = (COLORREF)((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
    return key == kVideoColorKey ? S_OK : E_INVALIDARG;
}

}  // namespace plat::media
