// GStreamer set-up shared by the graphs.
#include "GstSupport.h"

#include "media/MediaGraph.h"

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

}  // namespace plat::media
