// The GStreamer backend of the filter graphs (media/FilterGraph.h).
//
// A graph's filters and connections become one pipeline when the graph is
// paused or run, and the pipeline is built again whenever they change while
// it runs (a recording in progress is then finished first). How the terms map:
//   camera filter   v4l2src on the first /dev/video* device, else a live test
//                   picture (videotestsrc is-live); scaled and rated to the
//                   input size (720 x 480 at 30 until told otherwise), cut by
//                   the crop values (pixels off the left, top, right and
//                   bottom edges). Its sound is the default capture source
//                   with a camera device, else silence.
//   renderer        frames to the video overlay (BGRx, as the playback
//                   graphs); the placement sets the overlay rectangle at once,
//                   the colour key must be the display's 0x100010, the
//                   de-interlacer switch adds a deinterlace element; layer
//                   order, downscale and film mode are accepted and kept.
//   video encoder   H.264 (x264enc, low latency) into the multiplexer.
//   audio encoder   MP3 (lamemp3enc), AAC (avenc_aac) or WMA (avenc_wmav2).
//   multiplexers    mp4mux, mpegtsmux, avimux into the file set with
//                   SetFileName (a device path); a multiplexer without a file
//                   name leaves its branch out. Stopping sends end-of-stream
//                   and waits for it, so that the file is complete.
//   JPEG encoder    camera mode 2 takes the next frame, encodes it to JPEG (at
//                   the capture size when one is set) and writes it to the
//                   encoder's file; mode 4 drops a capture not yet taken.
//   not offered     the LCD-controller interface (no such hardware); volume
//                   and position of the camera graph (its sound is not played).
#include "GstBackends.h"
#include "GstSupport.h"
#include "core/Debug.h"
#include "core/internal/DevicePath.h"
#include "gui/internal/VideoOverlay.h"
#include "media/internal/InputGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <glob.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace plat::media {
namespace {

constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;
constexpr GstClockTime kEndOfStreamTimeout = 20 * GST_SECOND;

// Calls whose settings shape the pipeline: a running graph is built again.
const std::set<std::string> kShapingCalls = {"SetInputSize", "SetCaptureSize", "SetCrop",  "SetVIQEModes",
                                             "OldSetVIQEModes", "SetFileName", "SetCodec"};

std::string FirstCameraDevice() {
    glob_t found{};
    std::string device;
    if (glob("/dev/video*", 0, nullptr, &found) == 0 && found.gl_pathc > 0) device = found.gl_pathv[0];
    globfree(&found);
    return device;
}

const char* AudioEncoder(LONG codec) {
    switch (codec) {
    case 0: return "lamemp3enc ! mpegaudioparse";
    case 1: return "avenc_aac ! aacparse";
    case 2: return "avenc_wmav2";
    }
    return nullptr;
}

const char* Multiplexer(FilterKind kind) {
    switch (kind) {
    case FilterKind::Mp4Mux: return "mp4mux";
    case FilterKind::TsMux: return "mpegtsmux";
    case FilterKind::AviMux: return "avimux";
    default: return nullptr;
    }
}

InputFilter* PeerFilter(InputFilter& filter, const wchar_t* pin, PIN_DIRECTION direction) {
    InputPin* own = filter.FindPin(pin, direction);
    return own && own->Peer() ? &own->Peer()->Filter() : nullptr;
}

// A device path as a quoted host path for a pipeline description; empty when
// it cannot be mapped.
std::string HostFile(const std::wstring& devicePath) {
    std::string host;
    if (devicePath.empty() || !MapDevicePath(devicePath.c_str(), host)) return "";
    gchar* quoted = g_strescape(host.c_str(), nullptr);
    std::string text = std::string("\"") + quoted + "\"";
    g_free(quoted);
    return text;
}

class GstInputEngine final : public IInputEngine {
public:
    ~GstInputEngine() override { Teardown(); }

    HRESULT Run(InputGraph& graph) override { return Enter(graph, GST_STATE_PLAYING); }
    HRESULT Pause(InputGraph& graph) override { return Enter(graph, GST_STATE_PAUSED); }
    HRESULT Stop(InputGraph&) override {
        Teardown();
        _state = GST_STATE_NULL;
        return S_OK;
    }

    void TopologyChanged(InputGraph& graph) override {
        if (_state != GST_STATE_NULL) Rebuild(graph);
    }

    HRESULT CallFilter(InputGraph&, InputFilter& filter, const FilterCall& call) override {
        const std::string name = call.name;
        const auto& a = call.args;
        if (name == "SetColorKey") return CheckOverlayKey(a[0], a[1], a[2]);
        if (name == "SetLcdController") return E_NOINTERFACE;
        if (name == "SetCodec") return AudioEncoder(a[0]) ? S_OK : E_INVALIDARG;
        if (name == "SetMode") return a[0] == 0 || a[0] == 1 || a[0] == 2 || a[0] == 4 ? S_OK : E_INVALIDARG;
        if (name == "SetFileName") return MapDevicePath(call.text.c_str(), _scratch) ? S_OK : E_INVALIDARG;
        (void)filter;
        return S_OK;
    }

    void FilterChanged(InputGraph& graph, InputFilter& filter, const FilterCall& call) override {
        const std::string name = call.name;
        if (name == "SetPlacement" && filter.Kind() == FilterKind::Renderer) {
            const VideoPlacement& p = filter.Settings().placement;
            VideoOverlaySetRect(RECT{p.left, p.top, p.left + p.width, p.top + p.height});
        } else if (name == "SetMode" && filter.Kind() == FilterKind::Camera) {
            Capture(filter.Settings().mode == 2);
        } else if (kShapingCalls.count(name) && _state != GST_STATE_NULL) {
            Rebuild(graph);
        }
    }

    HRESULT PutVolume(LONG) override { return E_NOTIMPL; }
    HRESULT GetDuration(double*) override { return E_NOTIMPL; }
    HRESULT GetPosition(double*) override { return E_NOTIMPL; }

private:
    HRESULT Enter(InputGraph& graph, GstState state) {
        if (!EnsureGstreamer()) return E_FAIL;
        if (!_pipeline) {
            HRESULT hr = Build(graph);
            if (FAILED(hr)) return hr;
        }
        _state = state;
        if (!_pipeline) return S_OK;  // nothing connected: nothing flows
        if (gst_element_set_state(_pipeline, state) == GST_STATE_CHANGE_FAILURE ||
            gst_element_get_state(_pipeline, nullptr, nullptr, kStateTimeout) == GST_STATE_CHANGE_FAILURE) {
            ReportErrors();
            Teardown();
            _state = GST_STATE_NULL;
            return E_FAIL;
        }
        if (_preview) VideoOverlayShow(true);
        return S_OK;
    }

    void Rebuild(InputGraph& graph) {
        GstState state = _state;
        Teardown();
        _state = GST_STATE_NULL;
        if (FAILED(Enter(graph, state))) NKDbgPrintfW(L"AV input graph: cannot run after a change\r\n");
    }

    // The pipeline description of the graph; empty when nothing is connected.
    std::string Describe(InputGraph& graph, bool& preview, bool& capture, bool& recording) {
        preview = capture = recording = false;
        InputFilter* camera = graph.FindKind(FilterKind::Camera);
        if (!camera) return "";
        const FilterSettings& cam = camera->Settings();
        std::string branches;

        if (InputFilter* renderer = PeerFilter(*camera, L"POut", PINDIR_OUTPUT)) {
            preview = true;
            branches += " cam. ! queue leaky=downstream max-size-buffers=2 ! ";
            if (renderer->Settings().viqe.enable) branches += "deinterlace ! ";
            branches += "videoconvert ! video/x-raw,format=BGRx ! appsink name=preview sync=false max-buffers=2 drop=true";
        }

        InputFilter* jpeg = PeerFilter(*camera, L"COut", PINDIR_OUTPUT);
        std::string jpegFile = jpeg ? HostFile(jpeg->Settings().fileName) : "";
        if (!jpegFile.empty()) {
            capture = true;
            _captureFile = jpeg->Settings().fileName;
            _captureWidth = cam.captureWidth, _captureHeight = cam.captureHeight;
            branches += " cam. ! queue leaky=downstream max-size-buffers=1 ! appsink name=capture sync=false max-buffers=1 drop=true";
        }

        InputFilter* videoEncoder = PeerFilter(*camera, L"VOut", PINDIR_OUTPUT);
        InputFilter* mux = videoEncoder ? PeerFilter(*videoEncoder, L"XForm Out", PINDIR_OUTPUT) : nullptr;
        std::string muxFile = mux ? HostFile(mux->Settings().fileName) : "";
        if (mux && !muxFile.empty() && Multiplexer(mux->Kind())) {
            recording = true;
            branches += std::string(" ") + Multiplexer(mux->Kind()) + " name=mux ! filesink location=" + muxFile;
            // A slow encoder drops pictures rather than stopping the preview.
            branches += " cam. ! queue leaky=downstream max-size-time=1000000000 ! videoconvert ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30"
                        " ! h264parse ! queue ! mux.";
            InputFilter* audioEncoder = PeerFilter(*camera, L"AOut", PINDIR_OUTPUT);
            const wchar_t* audioIn = mux->Kind() == FilterKind::TsMux ? L"Audio1" : L"Audio";
            if (audioEncoder && PeerFilter(*audioEncoder, L"XForm Out", PINDIR_OUTPUT) == mux &&
                mux->FindPin(audioIn, PINDIR_INPUT)) {
                const char* encoder = AudioEncoder(audioEncoder->Settings().codec);
                branches += _device.empty() ? " audiotestsrc is-live=true wave=silence" : " autoaudiosrc";
                branches += std::string(" ! audioconvert ! audioresample ! ") + encoder + " ! queue ! mux.";
            }
        }
        if (branches.empty()) return "";

        std::string source = _device.empty() ? "videotestsrc is-live=true pattern=smpte"
                                             : "v4l2src device=\"" + _device + "\"";
        source += " ! videoconvert ! videorate ! videoscale ! video/x-raw,width=" + std::to_string(cam.inputWidth) +
                  ",height=" + std::to_string(cam.inputHeight) + ",framerate=" + std::to_string(cam.frameRate) + "/1";
        if (cam.crop[0] || cam.crop[1] || cam.crop[2] || cam.crop[3])
            source += " ! videocrop left=" + std::to_string(cam.crop[0]) + " top=" + std::to_string(cam.crop[1]) +
                      " right=" + std::to_string(cam.crop[2]) + " bottom=" + std::to_string(cam.crop[3]);
        return source + " ! tee name=cam" + branches;
    }

    HRESULT Build(InputGraph& graph) {
        _device = FirstCameraDevice();
        bool preview = false, capture = false, recording = false;
        const std::string description = Describe(graph, preview, capture, recording);
        if (description.empty()) return S_OK;
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
        if (error) {
            NKDbgPrintfW(L"AV input graph: %hs\r\n", error->message);
            g_error_free(error);
            if (pipeline) gst_object_unref(pipeline);
            return VFW_E_NO_ACCEPTABLE_TYPES;
        }
        _pipeline = pipeline;
        _preview = preview;
        _recording = recording;
        if (preview) Listen("preview", &GstInputEngine::OnPreview);
        if (capture) {
            Listen("capture", &GstInputEngine::OnCapture);
            InputFilter* camera = graph.FindKind(FilterKind::Camera);
            if (camera->Settings().mode == 2) Capture(true);
        }
        if (InputFilter* renderer = preview ? graph.FindKind(FilterKind::Renderer) : nullptr) {
            const VideoPlacement& p = renderer->Settings().placement;
            VideoOverlaySetRect(RECT{p.left, p.top, p.left + p.width, p.top + p.height});
        }
        return S_OK;
    }

    void Listen(const char* name, GstFlowReturn (*callback)(GstAppSink*, gpointer)) {
        GstElement* sink = gst_bin_get_by_name(GST_BIN(_pipeline), name);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = callback;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }

    static GstFlowReturn OnPreview(GstAppSink* sink, gpointer) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_EOS;
        PushVideoSample(sample);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // One picture per capture start: the first frame after it, encoded.
    static GstFlowReturn OnCapture(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<GstInputEngine*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_EOS;
        bool take = false;
        {
            std::lock_guard<std::mutex> lock(self->_captureMutex);
            std::swap(take, self->_capturePending);
        }
        if (take) self->WriteJpeg(sample);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    void WriteJpeg(GstSample* sample) {
        GstCaps* caps = gst_caps_new_empty_simple("image/jpeg");
        if (_captureWidth > 0 && _captureHeight > 0)
            gst_caps_set_simple(caps, "width", G_TYPE_INT, (int)_captureWidth, "height", G_TYPE_INT,
                                (int)_captureHeight, nullptr);
        GError* error = nullptr;
        GstSample* jpeg = gst_video_convert_sample(sample, caps, kStateTimeout, &error);
        gst_caps_unref(caps);
        bool written = false;
        std::string host;
        GstMapInfo map;
        GstBuffer* buffer = jpeg ? gst_sample_get_buffer(jpeg) : nullptr;
        if (buffer && MapDevicePath(_captureFile.c_str(), host) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Written beside and renamed, so that nobody sees half a picture.
            const size_t name = host.rfind('/') + 1;
            const std::string partial = host.substr(0, name) + "." + host.substr(name) + ".part";
            FILE* file = fopen(partial.c_str(), "wb");
            written = file && fwrite(map.data, 1, map.size, file) == map.size;
            if (file && fclose(file) != 0) written = false;
            written = written && rename(partial.c_str(), host.c_str()) == 0;
            if (!written) remove(partial.c_str());
            gst_buffer_unmap(buffer, &map);
        }
        if (!written)
            NKDbgPrintfW(L"AV input graph: cannot capture to %s (%hs)\r\n", _captureFile.c_str(),
                         error ? error->message : "not written");
        if (error) g_error_free(error);
        if (jpeg) gst_sample_unref(jpeg);
    }

    void Capture(bool start) {
        std::lock_guard<std::mutex> lock(_captureMutex);
        _capturePending = start;
    }

    void ReportErrors() {
        GstBus* bus = gst_element_get_bus(_pipeline);
        while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            NKDbgPrintfW(L"AV input graph: %hs\r\n", error ? error->message : "error");
            if (error) g_error_free(error);
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }

    // Ends the pipeline; a recording gets its end of stream first so that the
    // multiplexer completes the file.
    void Teardown() {
        if (!_pipeline) return;
        if (_recording && _state == GST_STATE_PLAYING) {
            gst_element_send_event(_pipeline, gst_event_new_eos());
            GstBus* bus = gst_element_get_bus(_pipeline);
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, kEndOfStreamTimeout, (GstMessageType)(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (!message || GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS)
                NKDbgPrintfW(L"AV input graph: the recording did not end cleanly\r\n");
            if (message) gst_message_unref(message);
            gst_object_unref(bus);
        }
        gst_element_set_state(_pipeline, GST_STATE_NULL);
        Capture(false);
        gst_object_unref(_pipeline);
        _pipeline = nullptr;
        if (_preview) VideoOverlayClear();
        _preview = _recording = false;
    }

    GstElement* _pipeline = nullptr;
    GstState _state = GST_STATE_NULL;  // what the owner asked for
    std::string _device;
    bool _preview = false;
    bool _recording = false;
    std::string _scratch;
    std::wstring _captureFile;
    LONG _captureWidth = 0, _captureHeight = 0;
    // Shared with the capture sink's streaming thread.
    std::mutex _captureMutex;
    bool _capturePending = false;
};

class GstInputBackend final : public IInputBackend {
public:
    HRESULT CanCreate(REFCLSID) override { return EnsureGstreamer() ? S_OK : REGDB_E_CLASSNOTREG; }
    unsigned Offers(FilterKind kind) override { return DefaultOffers(kind) & ~kOfferLcdController; }
    std::unique_ptr<IInputEngine> CreateEngine() override { return std::make_unique<GstInputEngine>(); }
};

}  // namespace

std::shared_ptr<IInputBackend> MakeGstInputBackend() { return std::make_shared<GstInputBackend>(); }

}  // namespace plat::media
