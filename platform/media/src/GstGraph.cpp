// The GStreamer backend: a graph is a playbin.
//
// How the graph's terms map onto it:
//   RenderFile      the device path is mapped onto the device root and the
//                   playbin prerolls (PAUSED) within kPrerollTimeoutMs; a file
//                   error, a type nobody parses, a missing decoder for every
//                   stream or a broken stream fail with the matching HRESULT.
//   filters         "TCC Video Renderer" when a video stream is decoded (its
//                   frames go to the video overlay through an appsink, BGRx);
//                   "TCC NullVideoDec Filter" when the file has a video stream
//                   that nothing decodes; "Audio Renderer" when a sound stream
//                   is decoded. The audio-stream interface is the demuxer's
//                   (count and current stream); it never answers
//                   VFW_E_NOT_CONNECTED. The rate interface is the playbin's.
//   captions        the caption file becomes the playbin's subtitle URI,
//                   parsed by subparse and drawn by textoverlay (pango);
//                   connecting prerolls again and fails when no caption
//                   stream comes out of it.
//   rate            an instant rate change (non-flushing seek) on the demuxers
//                   that apply it (qtdemux, matroskademux, tsdemux); elsewhere
//                   a flushing, accurate seek at the current position
//                   (avidemux ignores instant changes and mpegpsdemux
//                   deadlocks on them). RealMedia files take no rate and no
//                   position: the graph then offers no rate interface.
//   volume          hundredths of a decibel to a linear factor; -10000 is
//                   silence. GetVolume reports the level last put, exactly.
//   sound           the default sink when the machine has a sound card, else
//                   a fakesink that keeps time (sync=true).
//   events          end of stream queues EC_COMPLETE (S_OK); an error while
//                   playing queues EC_ERRORABORT and then EC_COMPLETE with
//                   the error, so that callers waiting for the end close the
//                   file. Errors are printed on the debug output.
//   not offered     the LCD controller, set-up and owner-window calls (no such
//                   hardware), the equaliser (the one record the audio library
//                   sends turns it off). The overlay key is the display's
//                   fixed 0x100010: the renderer accepts that key only. The
//                   graph's clock is its sound sink's, or the system clock
//                   when nothing sounds, which is what choosing an audio
//                   renderer's clock asks for.
#include "GstSupport.h"
#include "MediaBackend.h"

#include "DevicePath.h"
#include "VideoOverlay.h"
#include "core/Codec.h"
#include "core/Debug.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat::media {
namespace {

constexpr DWORD kPrerollTimeoutMs = 10000;
constexpr LONG kSilent = -10000;
constexpr HRESULT kClassNotRegistered = (HRESULT)0x80040154L;

// playbin's flags (GstPlayFlags).
constexpr guint kPlayVideo = 0x01, kPlayAudio = 0x02, kPlayText = 0x04, kPlaySoftVolume = 0x10,
                kPlayDeinterlace = 0x200;

// Demuxers that take rates or positions otherwise than by a flushing seek:
// those that apply an instant rate change, and rmdemux, whose seeks fail on
// files without an index and leave the stream stopped.
struct DemuxerSeeking {
    const char* factory;
    bool instantRate;
    bool seeks;
};
const DemuxerSeeking kDemuxerSeeking[] = {
    {"qtdemux", true, true},
    {"matroskademux", true, true},
    {"tsdemux", true, true},
    {"rmdemux", false, false},
};

struct QueuedEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class GstGraph final : public IMediaGraph {
public:
    explicit GstGraph(GraphKind kind);
    ~GstGraph() override;
    bool Valid() const { return _playbin != nullptr; }

    HRESULT RenderFile(const wchar_t* path) override;
    bool HasFilter(const wchar_t* name) override;
    HRESULT SetLcdController(const wchar_t*, LONG, LONG) override { return E_NOINTERFACE; }
    HRESULT SetupFilters(LONG) override { return E_NOINTERFACE; }
    HRESULT SetOverlayKey(const wchar_t* renderer, LONG red, LONG green, LONG blue) override;
    HRESULT SetOwnerWindow(HWND) override { return E_NOINTERFACE; }

    HRESULT AddCaptionFilters() override;
    HRESULT AddCaptionSource(const wchar_t* path) override;
    HRESULT SetCaptionType(LONG typeIndex) override;
    HRESULT SetCaptionDuration(double) override { return _captionStage >= 2 ? S_OK : VFW_E_WRONG_STATE; }
    HRESULT ConnectCaptions() override;
    void RemoveCaptionFilters() override;

    bool HasAudioStreamFilter() override { return _rendered; }
    HRESULT GetAudioStreamCount(LONG* count) override;
    HRESULT GetSelectedAudioStream(LONG* selected) override;

    HRESULT PlaceVideo(const wchar_t* renderer, const VideoPlacement& placement) override;
    HRESULT PlaceVideoExtended(const wchar_t* renderer, const VideoPlacement& placement) override {
        return PlaceVideo(renderer, placement);
    }

    HRESULT GetAudioInfo(LONG info[4]) override;
    HRESULT GetVideoInfo(int which, LONG info[2]) override;

    HRESULT AddClockAudioRenderer() override;
    int CountAudioRenderers() override { return (_audioStreams > 0 ? 1 : 0) + (_clockRendererAdded ? 1 : 0); }
    HRESULT SetClockFromAudioRenderer(int index) override {
        return index >= 0 && index < CountAudioRenderers() ? S_OK : E_INVALIDARG;
    }

    bool HasRateFilter() override { return _rendered && _kind == GraphKind::Video && _seekable; }
    HRESULT SetFilterRate(double rate) override { return HasRateFilter() ? ChangeRate(rate) : E_NOINTERFACE; }

    HRESULT AddEqualizer() override { return kClassNotRegistered; }
    HRESULT SetEqualizer(const EqualizerRecord&) override { return E_NOINTERFACE; }
    HRESULT SwitchEqualizer(LONG) override { return E_NOINTERFACE; }

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT SetRate(double rate) override { return ChangeRate(rate); }

    HRESULT GetDuration(double* seconds) override;
    HRESULT GetCurrentPosition(double* seconds) override;
    HRESULT PutCurrentPosition(double seconds) override;

    HRESULT PutVolume(LONG volume) override;
    HRESULT GetVolume(LONG* volume) override;

    HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) override;
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) override;
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

private:
    enum class Phase { Building, Playing, Stopping };

    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self);
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
    void HandleMessage(GstMessage* message);
    void HandleError(GstMessage* message);
    void QueueEventLocked(LONG code, LONG_PTR param1, LONG_PTR param2, std::unique_lock<std::mutex>& lock);

    HRESULT Preroll();
    HRESULT Reload(const char* captionUri);
    void BeginStopping() {
        std::lock_guard<std::mutex> lock(_mutex);
        _phase = Phase::Stopping;
    }
    void ReadStreams();
    HRESULT ChangeRate(double rate);
    bool QueryPosition(gint64* ns);
    void Report(const char* what, const char* detail);

    GraphKind _kind;
    GstElement* _playbin = nullptr;
    bool _rendered = false;
    bool _touchedOverlay = false;
    int _videoStreams = 0;
    int _audioStreams = 0;
    int _textStreams = 0;
    bool _instantRate = false;
    bool _seekable = true;
    bool _clockRendererAdded = false;
    double _rate = 1.0;
    LONG _volume = 0;
    gint64 _lastPositionNs = 0;  // the position last reported
    int _captionStage = 0;  // 1 filters, 2 source, 3 type, 4 connected
    std::string _captionUri;
    std::string _captionPath;  // UTF-8, for the debug lines

    // Shared with the streaming threads.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::wstring _path;  // for the debug lines
    Phase _phase = Phase::Building;
    bool _prerolled = false;
    HRESULT _buildError = S_OK;
    bool _captionWarning = false;
    bool _videoDecoderMissing = false;
    bool _ended = false;  // EC_COMPLETE queued
    std::deque<QueuedEvent> _events;
    HWND _notifyWindow = nullptr;
    UINT _notifyMessage = 0;
    LONG_PTR _notifyInstance = 0;
};

GstGraph::GstGraph(GraphKind kind) : _kind(kind) {
    if (!EnsureGstreamer()) return;
    _playbin = gst_element_factory_make("playbin", nullptr);
    if (!_playbin) return;
    gst_object_ref_sink(_playbin);

    guint flags = kPlayAudio | kPlaySoftVolume;
    if (kind == GraphKind::Video) {
        flags |= kPlayVideo | kPlayText | kPlayDeinterlace;
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
        g_object_set(sink, "caps", caps, "sync", TRUE, "qos", TRUE, "enable-last-sample", FALSE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &GstGraph::OnNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        g_object_set(_playbin, "video-sink", sink, nullptr);
    }
    g_object_set(_playbin, "flags", flags, "audio-sink", MakeAudioSink(), nullptr);
    GstBus* bus = gst_element_get_bus(_playbin);
    gst_bus_set_sync_handler(bus, &GstGraph::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
}

GstGraph::~GstGraph() {
    if (!_playbin) return;
    BeginStopping();
    gst_element_set_state(_playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    // The streaming threads are gone; taking the lock they last held orders
    // their work before the graph's memory goes.
    { std::lock_guard<std::mutex> lock(_mutex); }
    gst_object_unref(bus);
    gst_object_unref(_playbin);
    if (_touchedOverlay) VideoOverlayClear();
}

// ---- streaming threads ----

GstBusSyncReply GstGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<GstGraph*>(self)->HandleMessage(message);
    return GST_BUS_DROP;
}

void GstGraph::HandleMessage(GstMessage* message) {
    // The playbin is the graph's one pipeline; its own messages speak for the whole graph.
    const bool fromPlaybin = GST_IS_PIPELINE(GST_MESSAGE_SRC(message));
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        HandleError(message);
        break;
    case GST_MESSAGE_WARNING: {
        // playbin turns a caption file it cannot parse, or its playsink cannot
        // draw, into a warning from the caption source or the text branch.
        gchar* source = gst_object_get_path_string(GST_MESSAGE_SRC(message));
        bool caption = source && (strstr(source, "suburidecodebin") || strstr(source, "GstPlaySink:playsink/GstBin:tbin"));
        g_free(source);
        if (caption) {
            std::lock_guard<std::mutex> lock(_mutex);
            _captionWarning = true;
        }
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            const GstStructure* s = gst_message_get_structure(message);
            const GValue* detail = gst_structure_get_value(s, "detail");
            if (detail && GST_VALUE_HOLDS_CAPS(detail)) {
                const GstCaps* caps = gst_value_get_caps(detail);
                if (gst_caps_get_size(caps) > 0 &&
                    g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/")) {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _videoDecoderMissing = true;
                }
            }
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (fromPlaybin) {
            std::lock_guard<std::mutex> lock(_mutex);
            _prerolled = true;
            _changed.notify_all();
        }
        break;
    case GST_MESSAGE_EOS:
        if (fromPlaybin) {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_phase == Phase::Playing && !_ended) {
                _ended = true;
                QueueEventLocked(EC_COMPLETE, S_OK, 0, lock);
            }
        }
        break;
    default:
        break;
    }
}

void GstGraph::HandleError(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    HRESULT hr = HresultFromGstError(error);
    std::string text = error ? error->message : "error";
    g_clear_error(&error);
    g_free(debug);

    std::unique_lock<std::mutex> lock(_mutex);
    // Elements stopping half-way through a change (an instant rate change
    // just before the stop) may complain; the graph is going anyway.
    if (_phase == Phase::Stopping) return;
    lock.unlock();
    Report(text.c_str(), nullptr);
    lock.lock();
    if (_phase == Phase::Building) {
        if (SUCCEEDED(_buildError)) _buildError = hr;
        _changed.notify_all();
    } else if (!_ended) {
        _ended = true;
        QueueEventLocked(EC_ERRORABORT, hr, 0, lock);
        QueueEventLocked(EC_COMPLETE, hr, 0, lock);
    }
}

void GstGraph::QueueEventLocked(LONG code, LONG_PTR param1, LONG_PTR param2, std::unique_lock<std::mutex>& lock) {
    _events.push_back({code, param1, param2});
    _changed.notify_all();
    HWND window = _notifyWindow;
    UINT message = _notifyMessage;
    LONG_PTR instance = _notifyInstance;
    if (!window) return;
    lock.unlock();
    PostGraphNotify(window, message, instance);
    lock.lock();
}

GstFlowReturn GstGraph::OnNewSample(GstAppSink* sink, gpointer) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    GstVideoFrame mapped;
    if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
        gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) {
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
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// ---- building ----

HRESULT GstGraph::Preroll() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _phase = Phase::Building;
        _prerolled = false;
        _buildError = S_OK;
        _captionWarning = false;
        _videoDecoderMissing = false;
    }
    GstStateChangeReturn change = gst_element_set_state(_playbin, GST_STATE_PAUSED);
    HRESULT hr = S_OK;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (change == GST_STATE_CHANGE_ASYNC)
            _changed.wait_for(lock, std::chrono::milliseconds(kPrerollTimeoutMs),
                              [&] { return _prerolled || FAILED(_buildError); });
        if (FAILED(_buildError))
            hr = _buildError;
        else if (change == GST_STATE_CHANGE_FAILURE)
            hr = VFW_E_CANNOT_RENDER;
        else if (change == GST_STATE_CHANGE_ASYNC && !_prerolled)
            hr = VFW_E_TIMEOUT;
        if (SUCCEEDED(hr)) _phase = Phase::Playing;
    }
    if (FAILED(hr)) {
        if (hr == VFW_E_TIMEOUT) Report("the file did not start within the time allowed", nullptr);
        BeginStopping();
        gst_element_set_state(_playbin, GST_STATE_NULL);
        return hr;
    }
    ReadStreams();
    return S_OK;
}

// The subtitle URI can only change below PAUSED: back to READY, and preroll
// again with the new one.
HRESULT GstGraph::Reload(const char* captionUri) {
    BeginStopping();
    gst_element_set_state(_playbin, GST_STATE_READY);
    g_object_set(_playbin, "suburi", captionUri, nullptr);
    return Preroll();
}

void GstGraph::ReadStreams() {
    gint video = 0, audio = 0, text = 0;
    g_object_get(_playbin, "n-video", &video, "n-audio", &audio, "n-text", &text, nullptr);
    _videoStreams = _kind == GraphKind::Video ? video : 0;
    _audioStreams = audio;
    _textStreams = text;
    _instantRate = false;
    _seekable = true;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(_playbin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        const char* name = factory ? GST_OBJECT_NAME(factory) : "";
        for (const DemuxerSeeking& d : kDemuxerSeeking) {
            if (strcmp(name, d.factory) != 0) continue;
            _instantRate = d.instantRate;
            _seekable = d.seeks;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

HRESULT GstGraph::RenderFile(const wchar_t* path) {
    if (!_playbin) return E_FAIL;
    if (_rendered) return VFW_E_WRONG_STATE;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _path = path ? path : L"";
    }
    std::string host;
    if (!path || !MapDevicePath(path, host)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (!g_file_test(host.c_str(), G_FILE_TEST_IS_REGULAR)) {
        Report("no such file", nullptr);
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    gchar* uri = gst_filename_to_uri(host.c_str(), nullptr);
    if (!uri) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    g_object_set(_playbin, "uri", uri, nullptr);
    g_free(uri);
    HRESULT hr = Preroll();
    _rendered = SUCCEEDED(hr);
    return hr;
}

bool GstGraph::HasFilter(const wchar_t* name) {
    if (!_rendered || !name) return false;
    std::wstring_view n(name);
    if (n == kVideoRenderer) return _videoStreams > 0;
    if (n == kAudioRenderer) return _audioStreams > 0;
    if (n == kNullVideoDecoder) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _kind == GraphKind::Video && _videoStreams == 0 && _videoDecoderMissing;
    }
    return false;
}

HRESULT GstGraph::SetOverlayKey(const wchar_t* renderer, LONG red, LONG green, LONG blue) {
    if (!HasFilter(renderer)) return VFW_E_NOT_FOUND;
    COLORREF key = (COLORREF)((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
    return key == kVideoColorKey ? S_OK : E_INVALIDARG;
}

HRESULT GstGraph::PlaceVideo(const wchar_t* renderer, const VideoPlacement& p) {
    if (!HasFilter(renderer)) return VFW_E_NOT_FOUND;
    VideoOverlaySetRect(RECT{p.left, p.top, p.left + p.width, p.top + p.height});
    _touchedOverlay = true;
    return S_OK;
}

// ---- captions ----

HRESULT GstGraph::AddCaptionFilters() {
    if (!_rendered || _kind != GraphKind::Video) return VFW_E_WRONG_STATE;
    if (!CaptionsAvailable()) return kClassNotRegistered;
    _captionStage = 1;
    return S_OK;
}

HRESULT GstGraph::AddCaptionSource(const wchar_t* path) {
    if (_captionStage != 1) return VFW_E_WRONG_STATE;
    std::string host;
    if (!path || !MapDevicePath(path, host) || !g_file_test(host.c_str(), G_FILE_TEST_IS_REGULAR))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    gchar* uri = gst_filename_to_uri(host.c_str(), nullptr);
    if (!uri) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    _captionUri = uri;
    g_free(uri);
    _captionPath = ToUtf8(path);
    _captionStage = 2;
    return S_OK;
}

HRESULT GstGraph::SetCaptionType(LONG typeIndex) {
    if (_captionStage != 2) return VFW_E_WRONG_STATE;
    // The parser finds the format from the file itself; the index only has
    // to name one of the four caption types.
    if (typeIndex < 0 || typeIndex > 3) return E_INVALIDARG;
    _captionStage = 3;
    return S_OK;
}

HRESULT GstGraph::ConnectCaptions() {
    if (_captionStage != 3) return VFW_E_WRONG_STATE;
    _captionStage = 4;
    HRESULT hr = Reload(_captionUri.c_str());
    if (FAILED(hr)) return hr;
    bool warned;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        warned = _captionWarning;
    }
    if (warned || _textStreams < 1) {
        Report("the caption file cannot be used", _captionPath.c_str());
        return VFW_E_UNSUPPORTED_STREAM;
    }
    return S_OK;
}

void GstGraph::RemoveCaptionFilters() {
    const bool connected = _captionStage == 4;
    _captionStage = 0;
    _captionUri.clear();
    _captionPath.clear();
    if (connected) _rendered = SUCCEEDED(Reload(nullptr));
}

// ---- streams ----

HRESULT GstGraph::GetAudioStreamCount(LONG* count) {
    if (!_rendered) return E_NOINTERFACE;
    *count = _audioStreams;
    return S_OK;
}

HRESULT GstGraph::GetSelectedAudioStream(LONG* selected) {
    if (!_rendered) return E_NOINTERFACE;
    gint current = -1;
    g_object_get(_playbin, "current-audio", &current, nullptr);
    *selected = current < 0 ? 0 : current;
    return S_OK;
}

HRESULT GstGraph::GetAudioInfo(LONG info[4]) {
    if (!_rendered || _audioStreams == 0) return E_NOINTERFACE;
    gint current = 0;
    g_object_get(_playbin, "current-audio", &current, nullptr);
    GstPad* pad = nullptr;
    g_signal_emit_by_name(_playbin, "get-audio-pad", current < 0 ? 0 : current, &pad);
    GstAudioInfo audio;
    gst_audio_info_init(&audio);
    if (pad) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            gst_audio_info_from_caps(&audio, caps);
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    guint bitrate = 0;
    GstTagList* tags = nullptr;
    g_signal_emit_by_name(_playbin, "get-audio-tags", current < 0 ? 0 : current, &tags);
    if (tags) {
        if (!gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitrate))
            gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitrate);
        gst_tag_list_unref(tags);
    }
    info[0] = GST_AUDIO_INFO_RATE(&audio);
    info[1] = GST_AUDIO_INFO_CHANNELS(&audio);
    info[2] = audio.finfo ? GST_AUDIO_INFO_WIDTH(&audio) : 0;
    info[3] = (LONG)bitrate;
    return S_OK;
}

HRESULT GstGraph::GetVideoInfo(int which, LONG info[2]) {
    if (which != 0 || _videoStreams == 0) return E_NOINTERFACE;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(_playbin, "get-video-pad", 0, &pad);
    gint width = 0, height = 0;
    if (pad) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(s, "width", &width);
            gst_structure_get_int(s, "height", &height);
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    info[0] = width;
    info[1] = height;
    return S_OK;
}

HRESULT GstGraph::AddClockAudioRenderer() {
    if (!_rendered) return VFW_E_WRONG_STATE;
    _clockRendererAdded = true;
    return S_OK;
}

// ---- running ----

HRESULT GstGraph::Run() {
    if (!_rendered) return VFW_E_WRONG_STATE;
    if (gst_element_set_state(_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    if (_videoStreams > 0) {
        VideoOverlayShow(true);
        _touchedOverlay = true;
    }
    return S_OK;
}

HRESULT GstGraph::Pause() {
    if (!_rendered) return VFW_E_WRONG_STATE;
    return gst_element_set_state(_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ? E_FAIL : S_OK;
}

HRESULT GstGraph::Stop() {
    if (!_playbin) return E_FAIL;
    BeginStopping();
    gst_element_set_state(_playbin, GST_STATE_NULL);
    if (_touchedOverlay) VideoOverlayClear();
    _touchedOverlay = false;
    _rendered = false;
    return S_OK;
}

// Only a seek moves the position back: while the pipeline prerolls again
// after a rate change its sinks may report the last frame shown, which can
// lie behind the position already reported.
bool GstGraph::QueryPosition(gint64* ns) {
    gint64 position = 0;
    if (_rendered && gst_element_query_position(_playbin, GST_FORMAT_TIME, &position) && position > _lastPositionNs)
        _lastPositionNs = position;
    *ns = _lastPositionNs;
    return _rendered;
}

HRESULT GstGraph::ChangeRate(double rate) {
    if (!(rate > 0.0) || !std::isfinite(rate)) return E_INVALIDARG;
    if (rate == _rate) return S_OK;
    if (!_rendered) return VFW_E_WRONG_STATE;
    if (!_seekable) return E_NOTIMPL;
    bool done = _instantRate &&
                gst_element_seek(_playbin, rate, GST_FORMAT_TIME, GST_SEEK_FLAG_INSTANT_RATE_CHANGE,
                                 GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    if (!done) {
        gint64 position;
        QueryPosition(&position);
        done = gst_element_seek(_playbin, rate, GST_FORMAT_TIME,
                                (GstSeekFlags)(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                                position, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    }
    if (!done) return E_FAIL;
    _rate = rate;
    return S_OK;
}

HRESULT GstGraph::GetDuration(double* seconds) {
    gint64 duration = 0;
    if (!_rendered || !gst_element_query_duration(_playbin, GST_FORMAT_TIME, &duration) || duration < 0)
        return E_FAIL;
    *seconds = (double)duration / GST_SECOND;
    return S_OK;
}

HRESULT GstGraph::GetCurrentPosition(double* seconds) {
    gint64 position;
    if (!QueryPosition(&position)) return E_FAIL;
    *seconds = (double)position / GST_SECOND;
    return S_OK;
}

HRESULT GstGraph::PutCurrentPosition(double seconds) {
    if (!_rendered) return VFW_E_WRONG_STATE;
    if (!_seekable) return E_NOTIMPL;
    if (!std::isfinite(seconds)) return E_INVALIDARG;
    double duration = 0.0;
    if (seconds < 0.0) seconds = 0.0;
    if (SUCCEEDED(GetDuration(&duration)) && seconds > duration) seconds = duration;
    auto target = (gint64)(seconds * GST_SECOND);
    if (!gst_element_seek(_playbin, _rate, GST_FORMAT_TIME,
                          (GstSeekFlags)(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, target,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        return E_FAIL;
    _lastPositionNs = target;
    std::lock_guard<std::mutex> lock(_mutex);
    _ended = false;
    return S_OK;
}

HRESULT GstGraph::PutVolume(LONG volume) {
    if (!_playbin) return E_FAIL;
    if (volume > 0 || volume < kSilent) return E_INVALIDARG;
    _volume = volume;
    double factor = volume == kSilent ? 0.0 : std::pow(10.0, volume / 2000.0);
    g_object_set(_playbin, "volume", factor, nullptr);
    return S_OK;
}

HRESULT GstGraph::GetVolume(LONG* volume) {
    if (!_playbin) return E_FAIL;
    *volume = _volume;
    return S_OK;
}

// ---- events ----

HRESULT GstGraph::SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) {
    std::lock_guard<std::mutex> lock(_mutex);
    _notifyWindow = window;
    _notifyMessage = message;
    _notifyInstance = instance;
    return S_OK;
}

HRESULT GstGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_events.empty() && timeoutMs)
        _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs == INFINITE ? 24u * 3600 * 1000 : timeoutMs),
                          [&] { return !_events.empty(); });
    if (_events.empty()) return E_ABORT;
    QueuedEvent e = _events.front();
    _events.pop_front();
    *code = e.code;
    *param1 = e.param1;
    *param2 = e.param2;
    return S_OK;
}

void GstGraph::Report(const char* what, const char* detail) {
    std::wstring path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        path = _path;
    }
    NKDbgPrintfW(L"Media: %s: %S%S%S\n", path.c_str(), what, detail ? ": " : "", detail ? detail : "");
}

class GstBackend final : public IMediaBackend {
public:
    std::unique_ptr<IMediaGraph> CreateGraph(GraphKind kind) override {
        auto graph = std::make_unique<GstGraph>(kind);
        if (!graph->Valid()) return nullptr;
        return graph;
    }
};

}  // namespace

std::shared_ptr<IMediaBackend> GStreamerBackend() {
    static std::shared_ptr<IMediaBackend> backend = std::make_shared<GstBackend>();
    return backend;
}

}  // namespace plat::media
