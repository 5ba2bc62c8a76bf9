// The players' sound output: the probe of the sound device and the sink.
#include "media/internal/SoundOutput.h"

#include <cstring>

namespace plat::media {

// autoaudiosink picks the first sink that opens and, with no sound card,
// falls back to a fakesink of its own: look at what it picked. Without a
// sound device or a sound server to reach, there is nothing to probe: the
// sound libraries are not started at all, since a sound client started once
// makes its runtime folder and links it from the home folder, and complains
// on stderr about the device it did not find.
bool HaveSoundDevice() {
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

GstElement* MakeAudioSink() {
    if (HaveSoundDevice()) return gst_element_factory_make("autoaudiosink", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

}  // namespace plat::media
