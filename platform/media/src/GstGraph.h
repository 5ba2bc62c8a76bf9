// The GStreamer backend's graph: a playbin.
//
// The graph's calls come from one owner at a time; its streaming threads
// touch only the fields below _mutex, the overlay and the notify window.
//
// How the graph's terms map onto it:
//   RenderFile      the file is opened once, by the layer's open (a regular
//                   file only: a pipe, socket or folder under the name fails
//                   at once as a missing file), and the playbin reads the
//                   file that descriptor holds (filesrc on "/proc/self/fd/N"):
//                   nothing opens the name again. The graph closes it when
//                   it stops or goes. The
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
//   captions        the caption file, opened once as the video is, becomes
//                   the playbin's subtitle URI,
//                   parsed by subparse and drawn by textoverlay (pango);
//                   connecting prerolls again and fails when no caption
//                   stream comes out of it.
//   rate            an instant rate change (non-flushing seek) on the demuxers
//                   that apply it (qtdemux, matroskademux, tsdemux); elsewhere
//                   a flushing, accurate seek at the current position
//                   (avidemux ignores instant changes and mpegpsdemux
//                   deadlocks on them). RealMedia files take no rate and no
//                   position: the graph then offers no rate interface.
//   position        the pipeline's position, moving back only on a seek.
//   volume          hundredths of a decibel to a linear factor; -10000 is
//                   silence, applied by a volume element of the graph's own
//                   (the playbin's audio filter). GetVolume reports the level
//                   last put, exactly.
//   sound           the default sink when the machine has a sound card, else
//                   a fakesink that keeps time (sync=true).
//   threads         every streaming thread runs at the priority the video
//                   library wrote for DirectShow's threads ("Video" for a
//                   video graph, "Normal" for a sound graph), where the
//                   process may raise it (PlatformThread_ApplyPriority,
//                   core/Sync.h: the layer keeps no record of GStreamer's
//                   threads).
//   events          end of stream queues EC_COMPLETE (S_OK); an error while
//                   playing queues EC_ERRORABORT and then EC_COMPLETE with
//                   the error, so that callers waiting for the end close the
//                   file. Errors are printed on the debug output. A stop
//                   once EC_COMPLETE is queued holds the last frame for the
//                   next file (VideoOverlayHoldLastFrame); any other stop
//                   clears the overlay.
//   not offered     the LCD controller, set-up and owner-window calls (no such
//                   hardware), the equaliser (the one record the audio library
//                   sends turns it off). The overlay key is the display's
//                   fixed 0x100010: the renderer accepts that key only. The
//                   graph's clock is its sound sink's, or the system clock
//                   when nothing sounds, which is what choosing an audio
//                   renderer's clock asks for.
#pragma once

#include "media/MediaGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::media {

constexpr HRESULT kClassNotRegistered = (HRESULT)0x80040154L;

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
    void WatchSink(GstElement* sink);
    void BeginStopping();
    static GstPadProbeReturn OnSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void ReadStreams();
    // Closes the descriptors the playbin read (it is below READY by then).
    void CloseSources();
    HRESULT ChangeRate(double rate);
    bool QueryPosition(gint64* ns);
    void Report(const char* what, const char* detail);

    GraphKind _kind;
    int _streamingPriority;  // of every streaming thread (THREAD_PRIORITY_*)
    GstElement* _playbin = nullptr;
    // The sound's volume, the playbin's audio filter (nullptr when GStreamer
    // lacks it): playbin's own software volume keeps part of each graph.
    GstElement* _volumeFilter = nullptr;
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
    int _sourceFd = -1;        // the file played, read by the playbin through its link
    int _captionFd = -1;       // the caption file, from AddCaptionSource on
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
    std::vector<std::thread::id> _rateHandingThreads;  // sinks' threads handing a rate change over
    std::deque<QueuedEvent> _events;
    HWND _notifyWindow = nullptr;
    UINT _notifyMessage = 0;
    LONG_PTR _notifyInstance = 0;
};
}  // namespace plat::media
