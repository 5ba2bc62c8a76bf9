// The GStreamer graph: building it, its streaming threads, captions.
#include "GstGraph.h"

#include "GstBackends.h"
#include "GstSupport.h"
#include "core/Codec.h"
#include "core/Files.h"
#include "core/Registry.h"
#include "core/Sync.h"
#include "gui/internal/VideoOverlay.h"
#include "media/internal/MediaBackend.h"
#include "media/internal/SoundOutput.h"

#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace plat::media {
namespace {

constexpr DWORD kPrerollTimeoutMs = 10000;
constexpr DWORD kRateSettleTimeoutMs = 2000;

// playbin's flags (GstPlayFlags).
constexpr guint kPlayVideo = 0x01, kPlayAudio = 0x02, kPlayText = 0x04, kPlayDeinterlace = 0x200;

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
// The priority of the graph's streaming threads: as DirectShow's filter
// threads, the one the video library wrote for them (VIDEO_Open) under
// "SOFTWARE\Microsoft\DirectShow\ThreadPriority", "Video" for a video graph
// and "Normal" for a sound-only one: the platform's priorities 248 (time
// critical) to 255 (idle). Normal when nothing was written.
int StreamingThreadPriority(GraphKind kind) {
    constexpr DWORD kTimeCritical = 248, kIdle = 255;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return THREAD_PRIORITY_NORMAL;
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG read = RegQueryValueExW(key, kind == GraphKind::Video ? L"Video" : L"Normal", nullptr, &type,
                                       reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_DWORD || value < kTimeCritical || value > kIdle)
        return THREAD_PRIORITY_NORMAL;
    return THREAD_PRIORITY_TIME_CRITICAL + (int)(value - kTimeCritical);
}

}  // namespace

GstGraph::GstGraph(GraphKind kind) : _kind(kind), _streamingPriority(StreamingThreadPriority(kind)) {
    if (!EnsureGstreamer()) return;
    _playbin = gst_element_factory_make("playbin", nullptr);
    if (!_playbin) return;
    gst_object_ref_sink(_playbin);

    // The sound's volume is a volume element of the graph's own, in the
    // playbin's audio filter. Not playbin's software volume (the flag
    // GST_PLAY_FLAG_SOFT_VOLUME): with it the heap in use grew by 5-7 KB
    // with every graph that played sound, after the graph was gone (about 1
    // KB, and less as the plays go on, without it or without sound), which
    // the demo loop, playing file after file for days, turned into
    // gigabytes of resident memory.
    guint flags = kPlayAudio;
    if (kind == GraphKind::Video) {
        flags |= kPlayVideo | kPlayText | kPlayDeinterlace;
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
        g_object_set(sink, "caps", caps, "sync", TRUE, "qos", TRUE, "enable-last-sample", FALSE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &GstGraph::OnNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        WatchSink(sink);
        g_object_set(_playbin, "video-sink", sink, nullptr);
    }
    GstElement* audioSink = MakeAudioSink();
    if (audioSink) WatchSink(audioSink);
    g_object_set(_playbin, "flags", flags, "audio-sink", audioSink, nullptr);
    _volumeFilter = gst_element_factory_make("volume", nullptr);
    if (_volumeFilter) {
        gst_object_ref_sink(_volumeFilter);
        g_object_set(_playbin, "audio-filter", _volumeFilter, nullptr);
    }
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
    if (_volumeFilter) gst_object_unref(_volumeFilter);
    CloseSources();
    if (_touchedOverlay) VideoOverlayClear();
}

// ---- streaming threads ----

// An instant rate change reaches each sink, which may ask the pipeline to
// apply it; the pipeline does so on that sink's streaming thread and needs
// its state lock for it. A state change made meanwhile (the stop that follows
// a rate change on close) holds that lock and waits for the same thread: a
// deadlock. So the graph hands each such event to its sink itself, counting
// the sinks busy with one, lets none through once it is stopping, and stops
// only when no sink is busy with one.
void GstGraph::WatchSink(GstElement* sink) {
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstGraph::OnSinkEvent, this, nullptr);
        gst_object_unref(pad);
    }
}

GstPadProbeReturn GstGraph::OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_INSTANT_RATE_CHANGE) return GST_PAD_PROBE_OK;
    auto* self = static_cast<GstGraph*>(data);
    const std::thread::id thread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(self->_mutex);
        // The event handed over below comes back here on the same thread.
        if (std::find(self->_rateHandingThreads.begin(), self->_rateHandingThreads.end(), thread) !=
            self->_rateHandingThreads.end())
            return GST_PAD_PROBE_OK;
        if (self->_phase == Phase::Stopping) return GST_PAD_PROBE_DROP;
        self->_rateHandingThreads.push_back(thread);
    }
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    gst_pad_send_event(pad, event);
    std::lock_guard<std::mutex> lock(self->_mutex);
    std::erase(self->_rateHandingThreads, thread);
    self->_changed.notify_all();
    return GST_PAD_PROBE_HANDLED;
}

void GstGraph::BeginStopping() {
    std::unique_lock<std::mutex> lock(_mutex);
    _phase = Phase::Stopping;
    _changed.wait_for(lock, std::chrono::milliseconds(kRateSettleTimeoutMs),
                      [&] { return _rateHandingThreads.empty(); });
}

// Every message is handled here and dropped: a dropped message is the
// handler's to release. Each holds its source element, so one kept would keep
// that element's pipeline, its bus and the bus's socket pair, for good.
GstBusSyncReply GstGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<GstGraph*>(self)->HandleMessage(message);
    gst_message_unref(message);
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
    case GST_MESSAGE_STREAM_STATUS: {
        // Posted by a streaming thread as it starts: it takes the graph's
        // priority (normal too: GStreamer's threads serve graph after graph).
        GstStreamStatusType type;
        gst_message_parse_stream_status(message, &type, nullptr);
        if (type == GST_STREAM_STATUS_TYPE_ENTER) PlatformThread_ApplyPriority(_streamingPriority);
        break;
    }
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
    PushVideoSample(sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// ---- building ----

namespace {
// A drive's file for the playbin: opened once by the layer's open (a regular
// file only, never waiting on a pipe or device), and named to the playbin by
// its descriptor's link ("/proc/self/fd/N"), which reaches the file that
// descriptor holds, whatever its name has become since: nothing opens the
// name a second time. filesrc reads it with random access, which the
// demuxers' seeks and rate changes need (fdsrc only streams: AVI seeks
// fail on it). -1 when it does not open.
int OpenSource(const wchar_t* path, std::string& uri) {
    const int fd = path ? PlatformFile_OpenForReading(path) : -1;
    if (fd < 0) return -1;
    gchar* link = gst_filename_to_uri(("/proc/self/fd/" + std::to_string(fd)).c_str(), nullptr);
    uri = link ? link : "";
    g_free(link);
    return fd;
}

void CloseSource(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}
}  // namespace

void GstGraph::CloseSources() {
    CloseSource(_sourceFd);
    CloseSource(_captionFd);
}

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
    CloseSources();
    std::string uri;
    _sourceFd = OpenSource(path, uri);
    if (_sourceFd < 0) {
        Report("no such file", nullptr);
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    g_object_set(_playbin, "uri", uri.c_str(), nullptr);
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

// ---- captions ----

HRESULT GstGraph::AddCaptionFilters() {
    if (!_rendered || _kind != GraphKind::Video) return VFW_E_WRONG_STATE;
    if (!CaptionsAvailable()) return kClassNotRegistered;
    _captionStage = 1;
    return S_OK;
}

HRESULT GstGraph::AddCaptionSource(const wchar_t* path) {
    if (_captionStage != 1) return VFW_E_WRONG_STATE;
    CloseSource(_captionFd);
    _captionFd = OpenSource(path, _captionUri);
    if (_captionFd < 0) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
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
    // Below PAUSED (or never connected) nothing reads the caption file any more.
    CloseSource(_captionFd);
}

namespace {

class GstBackend final : public IMediaBackend {
public:
    std::unique_ptr<IMediaGraph> CreateGraph(GraphKind kind) override {
        auto graph = std::make_unique<GstGraph>(kind);
        if (!graph->Valid()) return nullptr;
        return graph;
    }
    void WarmUp() override { WarmUpGstreamer(); }
};

}  // namespace

std::shared_ptr<IMediaBackend> MakeGstMediaBackend() { return std::make_shared<GstBackend>(); }

}  // namespace plat::media
