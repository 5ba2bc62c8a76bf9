// The GStreamer graph once built: placement, stream information, running,
// rate, position, volume and events.
#include "GstGraph.h"

#include "GstSupport.h"
#include "core/Debug.h"
#include "gui/internal/VideoOverlay.h"

#include <gst/audio/audio.h>

#include <cmath>

namespace plat::media {
namespace {

// Lowest level PutVolume accepts. It is mapped to a factor of exactly 0, because the decibel
// formula would still give 0.00001 here.
constexpr LONG kSilent = -10000;
// How long a file that played to its end keeps its last frame on screen for
// the next one (VideoOverlayHoldLastFrame): the demo loop starts the next demo
// within about a second of closing, a course or the USB player at once.
constexpr uint32_t kLastFrameHoldMs = 3000;

}  // namespace

HRESULT GstGraph::SetOverlayKey(const wchar_t* renderer, LONG red, LONG green, LONG blue) {
    if (!HasFilter(renderer)) return VFW_E_NOT_FOUND;
    return CheckOverlayKey(red, green, blue);
}

HRESULT GstGraph::PlaceVideo(const wchar_t* renderer, const VideoPlacement& p) {
    if (!HasFilter(renderer)) return VFW_E_NOT_FOUND;
    // The placement holds a size while RECT wants edges: left 100 with width 640 gives right 740.
    VideoOverlaySetRect(RECT{p.left, p.top, p.left + p.width, p.top + p.height});
    // Makes Stop hold or clear the overlay even when the graph was placed but never run.
    _touchedOverlay = true;
    return S_OK;
}

// ---- streams ----

HRESULT GstGraph::GetAudioStreamCount(LONG* count) {
    if (!_rendered) return E_NOINTERFACE;
    *count = _audioStreams;
    return S_OK;
}

HRESULT GstGraph::GetSelectedAudioStream(LONG* selected) {
    if (!_rendered) return E_NOINTERFACE;
    // playbin reports -1 while no stream is explicitly selected; callers then get stream 0.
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
    // The signal hands over a reference to the pad, or leaves it null. The pad has caps only once
    // a format is negotiated; without them the call still returns S_OK, with rate and channels 0.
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
        // The nominal bitrate is only a fallback; with neither tag the caller gets 0.
        if (!gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitrate))
            gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitrate);
        gst_tag_list_unref(tags);
    }
    info[0] = GST_AUDIO_INFO_RATE(&audio);
    info[1] = GST_AUDIO_INFO_CHANNELS(&audio);
    // Width is the storage size of a sample in bits, so 24-bit sound kept in 32-bit words reports
    // 32.
    info[2] = audio.finfo ? GST_AUDIO_INFO_WIDTH(&audio) : 0;
    info[3] = (LONG)bitrate;
    return S_OK;
}

// Only picture 0 exists. Until its pad has caps the size comes back as 0 x 0 with S_OK, so callers
// must expect zeros.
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

// Adds no element: the flag only raises CountAudioRenderers by one, so a file with sound goes from
// 1 to 2 and SetClockFromAudioRenderer takes index 1 as well. Repeated calls do not add up.
HRESULT GstGraph::AddClockAudioRenderer() {
    if (!_rendered) return VFW_E_WRONG_STATE;
    _clockRendererAdded = true;
    return S_OK;
}

// ---- running ----

HRESULT GstGraph::Run() {
    if (!_rendered) return VFW_E_WRONG_STATE;
    // The state change may finish later on other threads; only an immediate refusal is returned
    // here.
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
    bool ended;
    {
        // Read before the shutdown starts, and under the lock because streaming threads share the
        // flag.
        std::lock_guard<std::mutex> lock(_mutex);
        ended = _ended;
    }
    BeginStopping();
    // Has to come before CloseSources: the playbin reads the files through those descriptors until
    // it is down.
    gst_element_set_state(_playbin, GST_STATE_NULL);
    CloseSources();
    // A file that played to its end is closed for the next one: its last frame
    // stays until that one's first. Any other stop hides the video at once.
    if (_touchedOverlay) {
        if (ended) VideoOverlayHoldLastFrame(kLastFrameHoldMs);
        else VideoOverlayClear();
    }
    _touchedOverlay = false;
    // From here Run, Pause and the seeking calls refuse with VFW_E_WRONG_STATE.
    _rendered = false;
    return S_OK;
}

// Only a seek moves the position back: while the pipeline prerolls again
// after a rate change its sinks may report the last frame shown, which can
// lie behind the position already reported.
bool GstGraph::QueryPosition(gint64* ns) {
    gint64 position = 0;
    // With 5.00 s already reported, an answer of 4.96 s is ignored and 5.00 s is given again. A
    // failed query also repeats the last value; only an unrendered graph returns false.
    if (_rendered && gst_element_query_position(_playbin, GST_FORMAT_TIME, &position) && position > _lastPositionNs)
        _lastPositionNs = position;
    *ns = _lastPositionNs;
    return _rendered;
}

HRESULT GstGraph::ChangeRate(double rate) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(rate > 0.0) || !std::isfinite(rate)) return E_INVALIDARG;
    if (rate == _rate) return S_OK;
    if (!_rendered) return VFW_E_WRONG_STATE;
    if (!_seekable) return E_NOTIMPL;
    // An instant rate change must carry no flush and no positions, hence the NONE types. If it is
    // refused, the flushing seek below is tried.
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
    // Kept only after a successful seek, since PutCurrentPosition passes it on with every later
    // seek.
    _rate = rate;
    return S_OK;
}

HRESULT GstGraph::GetDuration(double* seconds) {
    gint64 duration = 0;
    // A negative duration means unknown.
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
    // A target of 95 s in a 90 s file becomes 90 s; when the duration is unknown there is no upper
    // limit.
    if (SUCCEEDED(GetDuration(&duration)) && seconds > duration) seconds = duration;
    auto target = (gint64)(seconds * GST_SECOND);
    if (!gst_element_seek(_playbin, _rate, GST_FORMAT_TIME,
                          (GstSeekFlags)(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, target,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        return E_FAIL;
    // Written directly, past the forward-only rule of QueryPosition, so that a seek backwards
    // shows. A failed seek leaves the old value.
    _lastPositionNs = target;
    // Locked only after the seek, which must not wait on streaming threads that need this mutex.
    std::lock_guard<std::mutex> lock(_mutex);
    // Playback is no longer at its end, so a Stop now clears the overlay instead of holding the
    // last frame.
    _ended = false;
    return S_OK;
}

HRESULT GstGraph::PutVolume(LONG volume) {
    if (!_playbin) return E_FAIL;
    if (volume > 0 || volume < kSilent) return E_INVALIDARG;
    _volume = volume;
    // Hundredths of a decibel to amplitude: -2000 is -20 dB, giving 0.1, and -600 gives about 0.5.
    double factor = volume == kSilent ? 0.0 : std::pow(10.0, volume / 2000.0);
    if (_volumeFilter) g_object_set(_volumeFilter, "volume", factor, nullptr);
    return S_OK;
}

HRESULT GstGraph::GetVolume(LONG* volume) {
    if (!_playbin) return E_FAIL;
    *volume = _volume;
    return S_OK;
}

// ---- events ----

HRESULT GstGraph::SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) {
    // The three values change together, so a streaming thread cannot pair a new window with an old
    // message.
    std::lock_guard<std::mutex> lock(_mutex);
    _notifyWindow = window;
    _notifyMessage = message;
    _notifyInstance = instance;
    return S_OK;
}

HRESULT GstGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) {
    std::unique_lock<std::mutex> lock(_mutex);
    // A zero timeout only polls. INFINITE is cut to 24 hours, after which an empty queue gives
    // E_ABORT like any other timeout.
    if (_events.empty() && timeoutMs)
        _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs == INFINITE ? 24u * 3600 * 1000 : timeoutMs),
                          [&] { return !_events.empty(); });
    if (_events.empty()) return E_ABORT;
    // Oldest first, which keeps EC_ERRORABORT ahead of the EC_COMPLETE that follows it.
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
        // Copies the path so that printing happens without the lock. Callers must not hold _mutex,
        // which is not recursive.
        std::lock_guard<std::mutex> lock(_mutex);
        path = _path;
    }
    NKDbgPrintfW(L"Media: %s: %S%S%S\n", path.c_str(), what, detail ? ": " : "", detail ? detail : "");
}

}  // namespace plat::media
