// Playing, pausing, resuming and closing a video file.
#include "VideoPlayer.h"

#include "CKVTNATrace.h"
#include "VolumeTable.h"
#include "core/Files.h"
#include "core/Handles.h"
#include "gui/Windows.h"

#include <cwchar>

using namespace plat::media;

namespace video {
namespace {

constexpr int kMaxPath = 259;
constexpr UINT kGraphNotify = WM_APP + 1;
constexpr LONG kOverlayKeyRed = 16, kOverlayKeyGreen = 0, kOverlayKeyBlue = 16;
// The index in this table is the type number handed to SetCaptionType, and FindCaptionFile loops
// over exactly four entries, so the order and the count must change together with that code.
const wchar_t* const kCaptionExtensions[] = {L"smi", L"srt", L"sub", L"ssa"};

// A directory that happens to have the file's name does not count.
bool FileExists(const CQVString& path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The caption file beside the video: the path with the text after its last
// "." replaced by each caption extension in turn. -1 when there is none.
int FindCaptionFile(const CQVString& path, CQVString& captionPath) {
    const wchar_t* text = path.GetBuffer();
    const wchar_t* dot = wcsrchr(text, L'.');
    if (!dot) return -1;
    CQVString stem;
    // The dot itself is copied too, so "D:\a.b.avi" gives the stem "D:\a.b." and the extensions in
    // the table need no dot.
    for (const wchar_t* c = text; c <= dot; ++c) stem += *c;
    for (int type = 0; type < 4; ++type) {
        CQVString candidate(stem);
        candidate += kCaptionExtensions[type];
        // The first match wins: with both an smi and an srt file beside the video, the smi file is
        // used.
        if (FileExists(candidate)) {
            captionPath = candidate;
            return type;
        }
    }
    return -1;
}

// Each step runs only while the earlier ones succeeded; on any failure the
// caption filters go and the file plays without captions.
void AddCaptions(Player& p, IMediaGraph& graph, const CQVString& path) {
    CQVString captionPath;
    int type = FindCaptionFile(path, captionPath);
    if (type < 0) return;
    HRESULT hr = graph.AddCaptionFilters();
    if (SUCCEEDED(hr)) hr = graph.AddCaptionSource(captionPath);
    if (SUCCEEDED(hr)) {
        hr = graph.SetCaptionType(type);
        double duration = 0.0;
        // A duration that cannot be read is not a failure: hr keeps its success, and the captions
        // are connected without a duration.
        if (SUCCEEDED(hr) && SUCCEEDED(graph.GetDuration(&duration))) hr = graph.SetCaptionDuration(duration);
    }
    if (SUCCEEDED(hr)) hr = graph.ConnectCaptions();
    p.captions = SUCCEEDED(hr);
    if (FAILED(hr)) graph.RemoveCaptionFilters();
}

// The audio-stream interface's count and selection. Returns the outcome that
// replaces the placement's: -3 when the selection is not connected, else 0.
int ReadAudioStreams(Player& p, IMediaGraph& graph) {
    if (!graph.HasAudioStreamFilter()) return 0;
    LONG count = 0, selected = 0;
    if (SUCCEEDED(graph.GetAudioStreamCount(&count))) p.audioStreamCount = count;
    HRESULT hr = graph.GetSelectedAudioStream(&selected);
    if (SUCCEEDED(hr)) p.selectedAudioStream = selected;
    // Only this one error is reported to PlayLocked; any other failure of the query counts as 0
    // and lets the file play.
    return hr == VFW_E_NOT_CONNECTED ? -3 : 0;
}

// When a graph holds both renderers, kVideoRenderer is preferred.
const wchar_t* FindRenderer(IMediaGraph& graph) {
    if (graph.HasFilter(kVideoRenderer)) return kVideoRenderer;
    if (graph.HasFilter(kVideoRendererAlt)) return kVideoRendererAlt;
    return nullptr;
}

// 1 placed, 0 the renderer cannot be placed, -2 no renderer.
int PlaceOverWindow(Player& p, IMediaGraph& graph) {
    const wchar_t* renderer = FindRenderer(graph);
    if (!renderer) return -2;
    const RECT& r = p.windowRect;
    p.placement = VideoPlacement{1, r.left, r.top, r.right - r.left, r.bottom - r.top, {}};
    // Only E_NOINTERFACE counts as not placeable. Any other result, even a failure, returns 1, and
    // PlayLocked goes on.
    return graph.PlaceVideo(renderer, p.placement) == E_NOINTERFACE ? 0 : 1;
}

void ReadStreamInformation(Player& p, IMediaGraph& graph) {
    LONG audio[4] = {};
    if (FAILED(graph.GetAudioInfo(audio))) audio[0] = audio[1] = audio[2] = audio[3] = 0;
    LONG video[2] = {};
    if (FAILED(graph.GetVideoInfo(0, video))) video[0] = video[1] = 0;
    // A zero in the second value means that stream 0 gave nothing usable, so stream 1 is tried. If
    // that fails as well, the values from stream 0 stand.
    if (video[1] == 0) {
        LONG second[2] = {};
        if (SUCCEEDED(graph.GetVideoInfo(1, second))) {
            video[0] = second[0];
            video[1] = second[1];
        }
    }
    for (int i = 0; i < 4; ++i) p.audioInfo[i] = audio[i];
    for (int i = 0; i < 2; ++i) p.videoInfo[i] = video[i];
}

// The graph's clock: with one audio stream the graph's own choice stands;
// with none an audio renderer is added to be the clock; otherwise the audio
// renderer of the selected stream.
void ChooseAudioClock(Player& p, IMediaGraph& graph) {
    if (p.audioStreamCount == 1) return;
    if (p.audioStreamCount == 0) graph.AddClockAudioRenderer();
    LONG counter = p.audioStreamCount;
    int renderers = graph.CountAudioRenderers();
    // Renderers are matched to streams in reverse order. With 3 streams and stream 1 selected, the
    // counter is 2 at renderer 0 and 1 at renderer 1, so renderer 1 becomes the clock. With no
    // streams the counter stays at 0, so renderer 0 is taken if stream 0 is selected.
    for (int i = 0; i < renderers; ++i) {
        if (counter != 0) --counter;
        if (counter == p.selectedAudioStream) {
            graph.SetClockFromAudioRenderer(i);
            break;
        }
    }
}

// The caller holds the lock. The new graph stays in a local variable until it runs, so every early
// return releases it and leaves the player closed with no graph in the record.
int PlayLocked(Player& p, const wchar_t* name, HWND owner) {
    if (!name) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer:", L"FileName uninitialized");
        return -1;
    }
    // A file still open would go on playing behind the new one.
    if (p.state != PLAY_STATUE_CLOSED) CloseLocked(p);

    CQVString path(p.folder);
    // An empty folder means that the name is already a full path, so no backslash goes in front of
    // it.
    if (path.GetLength() > 0) path += L'\\';
    path += name;
    // Longer paths would be cut short and could name another file.
    HANDLE file = path.GetLength() > kMaxPath
                      ? INVALID_HANDLE_VALUE
                      : CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer:", L"Can not find file: %ls\n", path.GetBuffer());
        return -1;
    }
    // This handle only proves that the file can be opened. It was opened without sharing, so it
    // has to be closed before RenderFile opens the same path.
    CloseHandle(file);

    RECT window{};
    // A null owner or a failed query leaves an empty rectangle instead of stopping playback.
    if (owner && !GetWindowRect(owner, &window)) window = RECT{};
    p.windowRect = window;

    std::unique_ptr<IMediaGraph> graph = CreateMediaGraph(GraphKind::Video);
    if (!graph) return -1;
    HRESULT hr = graph->RenderFile(path);
    if (FAILED(hr)) {
        p.lastRenderError = hr;
        if (hr == E_OUTOFMEMORY)
            CKVTNATrace::LogSoftwareError(L"VideoPlayer: ", L"Can not rend file! Error:E_OUTOFMEMORY(%#x)\n",
                                          (DWORD)E_OUTOFMEMORY);
        else
            CKVTNATrace::LogSoftwareError(L"VideoPlayer: ", L"Can not rend file! Error:(%#x)\n", (DWORD)hr);
        return -1;
    }
    if (graph->HasFilter(kVideoRendererAlt)) graph->SetLcdController(kVideoRendererAlt, 1, 0);
    AddCaptions(p, *graph, path);
    graph->SetupFilters(0);
    int streams = ReadAudioStreams(p, *graph);
    int outcome = PlaceOverWindow(p, *graph);
    // An unconnected audio stream overrides even a successful placement, so the check below
    // refuses the file unless the graph has the null video decoder.
    if (streams == -3) outcome = -3;
    if (const wchar_t* renderer = FindRenderer(*graph))
        graph->SetOverlayKey(renderer, kOverlayKeyRed, kOverlayKeyGreen, kOverlayKeyBlue);
    graph->SetNotifyWindow(owner, kGraphNotify, 0);
    p.events = true;
    ReadStreamInformation(p, *graph);

    // With the null video decoder there is no picture to place, so the placement outcome is
    // ignored and the file only needs an audio renderer. All other files need outcome 1.
    if (graph->HasFilter(kNullVideoDecoder)) {
        if (!graph->HasFilter(kAudioRenderer)) {
            // These flags were set for a graph that is now dropped. They must be cleared here,
            // because CloseLocked returns at once in the closed state and would not do it.
            p.events = p.captions = false;
            return -1;
        }
    } else if (outcome != 1) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer: ", L"Fatal Error:Unexpected return value:(%d)\n", outcome);
        p.events = p.captions = false;
        return -1;
    }
    graph->SetOwnerWindow(owner);
    if (FAILED(graph->Run())) {
        p.events = p.captions = false;
        return -1;
    }
    p.running = true;
    ChooseAudioClock(p, *graph);
    graph->SetRate(1.0);
    // The graph enters the record just before the state changes. Closing, pausing and resuming
    // rely on this: they use p.graph without a null check whenever the state is not closed.
    p.graph = std::move(graph);
    p.state = PLAY_STATUE_PLAYING;
    return 1;
}

}  // namespace

void CloseLocked(Player& p) {
    // In the closed state p.graph may be null, so this test must come before the reference below
    // is formed.
    if (p.state == PLAY_STATUE_CLOSED) return;
    p.state = PLAY_STATUE_CLOSED;
    IMediaGraph& graph = *p.graph;
    graph.SetRate(1.0);
    if (SUCCEEDED(graph.Stop())) {
        p.rate = 1.0;
        p.running = false;
    }
    // The owner window is detached while the graph still exists, so that it gets no further event
    // messages from a file being closed.
    graph.SetNotifyWindow(nullptr, kGraphNotify, 0);
    p.captions = false;
    // Makes the first position query of the next file read the graph again instead of carrying on
    // this file's estimate.
    p.firstReading = true;
    p.lastPosition = 0.0;
    p.lastTick = 0;
    p.events = false;
    // Must stay last, because the local reference points into this object.
    p.graph.reset();
}

}  // namespace video

using namespace video;

extern "C" int VIDEO_PlayFile(const wchar_t* name, HWND owner) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return PlayLocked(p, name, owner);
}

extern "C" void VIDEO_PausePlayingFile() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // A second pause must do nothing: it would read the volume already silenced below and store
    // that as the one to resume with.
    if (p.state != PLAY_STATUE_PLAYING) return;
    if (SUCCEEDED(p.graph->Pause())) p.running = true;
    p.state = PLAY_STATUE_PAUSED;
    LONG volume = 0;
    // The volume has to be saved before it is silenced. If it cannot be read, the file resumes at
    // level 5.
    p.resumeVolume = SUCCEEDED(p.graph->GetVolume(&volume)) ? volume : VolumeFromLevel(5);
    SetVolumeLocked(p, 0);
}

extern "C" void VIDEO_ResumePausedFile() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.state != PLAY_STATUE_PAUSED) return;
    p.graph->Run();
    p.state = PLAY_STATUE_PLAYING;
    // resumeVolume holds the graph's own volume value, not a level from 0 to 15, so it goes
    // straight to PutVolume and not through SetVolumeLocked.
    p.graph->PutVolume(p.resumeVolume);
}

extern "C" void VIDEO_Close() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    CloseLocked(p);
}

extern "C" tagPLAY_STATUE VIDEO_GetPlayStatus() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.state;
}

// Takes the lock through VIDEO_GetPlayStatus. The mutex is not recursive, so code that already
// holds the lock must read p.state directly.
tagPLAY_STATUE VIDEO_GetPlayingStatus() { return VIDEO_GetPlayStatus(); }
