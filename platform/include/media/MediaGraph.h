// Media graphs: what the playback libraries (VIDEO, AUDIO) build and drive.
//
// A graph plays one file. It has the shape of the filter graph those libraries
// were written for, so that their code reads step by step as they build it:
// the file is rendered, filters are looked up by name, a caption chain is
// added from a caption file, the video renderer is placed, the graph runs,
// pauses and stops, takes a rate and a volume, and reports position,
// duration and events. The calls are those of the graph interfaces
// (IMediaControl, IMediaSeeking, IMediaPosition, IBasicAudio, IMediaEventEx)
// and of the chip maker's filter interfaces the libraries use; a call whose
// interface no filter of the graph offers returns E_NOINTERFACE, and the
// libraries skip it.
//
// Two backends make graphs: GStreamer (the default) and a scriptable fake for
// tests of the libraries' logic (platform/media/internal/FakeMediaGraph.h).
// What the GStreamer graph offers, and how it maps the graph's terms, is said
// in platform/media/src/GstGraph.cpp's header comment.
//
// Threads: a graph may be called from any thread, one call at a time (its
// owner serialises the calls). Its streaming threads hand video frames to the
// video overlay and queue events; with a notify window set, each queued event
// also posts the notify message to that window. Destroying a graph stops it
// and ends its streaming threads first.
#pragma once

#include "core/Types.h"

#include <memory>

// Graph events (IMediaEventEx::GetEvent codes).
#define EC_COMPLETE 0x01    // param1: S_OK, or the error that ended the stream
#define EC_USERABORT 0x02
#define EC_ERRORABORT 0x03  // param1: the error

// Filter-graph results.
#define VFW_E_NOT_CONNECTED ((HRESULT)0x80040209L)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216L)
#define VFW_E_CANNOT_RENDER ((HRESULT)0x80040218L)
#define VFW_E_TIMEOUT ((HRESULT)0x8004022EL)
#define VFW_E_INVALID_FILE_FORMAT ((HRESULT)0x8004022FL)
#define VFW_E_UNKNOWN_FILE_TYPE ((HRESULT)0x80040240L)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x8004025EL)
#define VFW_E_WRONG_STATE ((HRESULT)0x80040227L)

namespace plat::media {

// A video graph shows its pictures in the video overlay and takes captions; an
// audio graph renders the sound of a file only.
enum class GraphKind { Video, Audio };

// Names of filters the playback libraries look up in a rendered graph.
inline constexpr wchar_t kVideoRenderer[] = L"TCC Video Renderer";
inline constexpr wchar_t kVideoRendererAlt[] = L"TCVideoRenderer";
inline constexpr wchar_t kNullVideoDecoder[] = L"TCC NullVideoDec Filter";
inline constexpr wchar_t kAudioRenderer[] = L"Audio Renderer";

// The renderer's placement record: ten 32-bit fields, passed by value.
struct VideoPlacement {
    LONG mode;
    LONG left;  // screen pixels
    LONG top;
    LONG width;
    LONG height;
    LONG reserved[5];
};
static_assert(sizeof(VideoPlacement) == 40);

// The equaliser record: 21 signed 32-bit fields, passed by value.
struct EqualizerRecord {
    LONG enable;
    LONG frequency[5];  // hertz
    LONG second[5];
    LONG third[5];
    LONG gain[5];
};
static_assert(sizeof(EqualizerRecord) == 84);

class IMediaGraph {
public:
    virtual ~IMediaGraph() = default;

    // ---- building ----
    // Builds the graph for a device path. S_OK, or why the file cannot be
    // played (HRESULT_FROM_WIN32 of a file error, VFW_E_*, E_OUTOFMEMORY).
    virtual HRESULT RenderFile(const wchar_t* path) = 0;
    // Whether the rendered graph holds a filter of that name.
    virtual bool HasFilter(const wchar_t* name) = 0;
    // The chip maker's hardware set-up calls: the LCD-controller call of a
    // renderer, the set-up value of every filter that takes it, the overlay
    // colour key of a renderer, the owner window of every filter that takes it.
    virtual HRESULT SetLcdController(const wchar_t* renderer, LONG first, LONG second) = 0;
    virtual HRESULT SetupFilters(LONG value) = 0;
    virtual HRESULT SetOverlayKey(const wchar_t* renderer, LONG red, LONG green, LONG blue) = 0;
    virtual HRESULT SetOwnerWindow(HWND owner) = 0;

    // The caption chain, in the order it is built: parser and renderer, the
    // caption file as a source, the caption type (0 smi, 1 srt, 2 sub, 3 ssa)
    // and the video's duration, then the connection. RemoveCaptionFilters
    // takes out whatever of the chain was added.
    virtual HRESULT AddCaptionFilters() = 0;
    virtual HRESULT AddCaptionSource(const wchar_t* path) = 0;
    virtual HRESULT SetCaptionType(LONG typeIndex) = 0;
    virtual HRESULT SetCaptionDuration(double seconds) = 0;
    virtual HRESULT ConnectCaptions() = 0;
    virtual void RemoveCaptionFilters() = 0;

    // The audio-stream interface of the first filter that offers it.
    virtual bool HasAudioStreamFilter() = 0;
    virtual HRESULT GetAudioStreamCount(LONG* count) = 0;
    virtual HRESULT GetSelectedAudioStream(LONG* selected) = 0;

    // Placement of a renderer's picture: through its placement interface, and
    // through its extended renderer interface.
    virtual HRESULT PlaceVideo(const wchar_t* renderer, const VideoPlacement& placement) = 0;
    virtual HRESULT PlaceVideoExtended(const wchar_t* renderer, const VideoPlacement& placement) = 0;

    // Stream information: four audio values; two video values from the first
    // (which 0) or the second (which 1) video-information interface.
    virtual HRESULT GetAudioInfo(LONG info[4]) = 0;
    virtual HRESULT GetVideoInfo(int which, LONG info[2]) = 0;

    // The graph's clock: an audio renderer added to be the clock (it becomes
    // the clock), the audio renderers in the order the graph lists them, and
    // the one whose clock the graph takes.
    virtual HRESULT AddClockAudioRenderer() = 0;
    virtual int CountAudioRenderers() = 0;
    virtual HRESULT SetClockFromAudioRenderer(int index) = 0;

    // The rate interface of the first filter that offers it.
    virtual bool HasRateFilter() = 0;
    virtual HRESULT SetFilterRate(double rate) = 0;

    // The equaliser filter: created and added, its settings, its switch.
    virtual HRESULT AddEqualizer() = 0;
    virtual HRESULT SetEqualizer(const EqualizerRecord& record) = 0;
    virtual HRESULT SwitchEqualizer(LONG on) = 0;

    // ---- running ----
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SetRate(double rate) = 0;

    // ---- position, in seconds ----
    virtual HRESULT GetDuration(double* seconds) = 0;
    virtual HRESULT GetCurrentPosition(double* seconds) = 0;
    virtual HRESULT PutCurrentPosition(double seconds) = 0;

    // ---- volume, in hundredths of a decibel (0 full, -10000 silent) ----
    virtual HRESULT PutVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;

    // ---- events ----
    // With a window, every event queued from now on also posts `message`
    // (wParam 0, lParam `instance`) to it; a null window stops the posts.
    virtual HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) = 0;
    // Takes the oldest queued event; E_ABORT when none comes within the time.
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// Makes an empty graph with the process's backend (GStreamer unless a test
// installed another); null when no graph can be made.
std::unique_ptr<IMediaGraph> CreateMediaGraph(GraphKind kind);

// Starts, on a thread of its own, what the process's first graph would
// otherwise start while its file waits for its first frame: the media
// framework, the sound card probe, the demuxers, decoders and converters of
// the usual files. Returns at once; a graph built meanwhile waits only for
// what it needs. Once a process; a test backend warms nothing.
void WarmUpMediaGraphs();

}  // namespace plat::media
