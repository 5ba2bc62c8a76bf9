// GStreamer set-up shared by the graphs.
#include "GstSupport.h"

#include "gui/internal/VideoOverlay.h"
#include "media/MediaGraph.h"

#include <gst/video/video.h>

#include <cstring>
#include <mutex>

namespace plat::media {
namespace {

// autoaudiosink picks the first sink that opens and, with no sound card,
// falls back to a fakesink of its own: look at what it picked. Without a
// sound device or a sound server to reach, there is nothing to probe (and
// the sound libraries' complaints about it stay unprinted).
bool HaveSoundCard() {
    static const bool have = [] {
        if (!g_file_test("/dev/snd", G_FILE_TEST_IS_DIR) && !g_getenv("PULSE_SERVER")) return false;
        GstElement* probe = gst_element_factory_make("autoaudiosink", nullptr);
        if (!probe) return false;
        gst_object_ref_sink(probe);
        bool real = false;
        if (gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            GstIterator* it = gst_bin_iterate_elements(GST_BIN(probe));
            GValue item = G_VALUE_INIT;
            while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
                GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
                if (factory && strcmp(GST_OBJECT_NAME(factory), "fakesink") != 0) real = true;
                g_value_reset(&item);
            }
            g_value_unset(&item);
            gst_iterator_free(it);
        }
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
        return real;
    }();
    return have;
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
    std::call_once(once, [] { started = gst_init_check(nullptr, nullptr, nullptr); });
    return started;
}

GstElement* MakeAudioSink() {
    if (HaveSoundCard()) return gst_element_factory_make("autoaudiosink", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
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
    auto frame = std::make_shared<VideoFrame>();
    frame->width = GST_VIDEO_FRAME_WIDTH(&mapped);
    frame->height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    frame->stride = frame->width * 4;
    frame->format = VideoPixelFormat::BGRx;
    frame->pixels.resize((size_t)frame->stride * frame->height);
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
