/*
 * Turns thread messages and timer ticks into calls on the device and the AV input, and answers the
 * owner window with posted messages. For video, SetupVideoPlayer and SetVideoWindow store the
 * sizes, PlayVideo builds and runs the graph from them, and StopPlayingVideo takes it down again,
 * so the set-up has to come first. Two flags track the graph, one for running and one for built,
 * and a third can forbid video altogether. Playing a file uses the same filter control but keeps
 * its own state in _fileState.
 */
#include "IMediaPlayerController.h"

#include "CKVTNATrace.h"
#include "core/Com.h"
#include "core/Files.h"
#include "core/Time.h"

namespace {
constexpr int kInputMode = 6;
constexpr int kVideoChannel = 3;
constexpr int kOtherChannel = 1;
// Time for the running graph to bring up the AV input before its channel is
// chosen.
constexpr DWORD kGraphStartMs = 2000;
// A channel that would not take is chosen again after another channel and
// this pause.
constexpr DWORD kChannelRetryMs = 500;
// Time for the input to find the dock's signal before its status is read: a
// status read sooner could say "no picture" for a video track.
constexpr DWORD kSignalLockMs = 5000;
// The unused check thread looks at the alive flag this often.
constexpr DWORD kAliveCheckMs = 1000;
}  // namespace

IMediaPlayerController::IMediaPlayerController()
    : _active(true), _owner(nullptr), _rootNode(nullptr), _currentNode(nullptr), _timerId(0),
      _connectionState(MEDIA_NOT_CONNECTED), _videoWindow{0, 0, 0, 0}, _videoInputWidth(0), _videoInputHeight(0),
      _videoInputRate(0), _videoPlaying(false), _videoEnabled(true), _videoPlayerCreated(false), _currentTrackId(-1),
      _fileState(0), _alive(true) {}

IMediaPlayerController::~IMediaPlayerController() { _alive = false; }

// ---- on the GUI thread ----

bool IMediaPlayerController::Start(HWND owner) { return StartMediaController(*this, _owner, owner); }
void IMediaPlayerController::Stop() { StopMediaController(*this, _running); }
void IMediaPlayerController::BreakConnection() { BreakMediaConnection(*this, _running); }
// The base has no user data to give and leaves the arguments untouched.
bool IMediaPlayerController::GetUserData(tagGENDER*, double*, int*) { return false; }

// ---- on the worker ----

void IMediaPlayerController::CheckConnection() {
    if (_connectionState == MEDIA_NOT_CONNECTED) {
        if (DeviceIsConnected()) ConnectToDevice();
        return;
    }
    if (!DeviceIsConnected()) {
        // The state stays: the console writes back what it recorded from the message.
        OnDisconnect();
        PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 0);
    }
}

void IMediaPlayerController::OnTimer() {
    CheckConnection();
    // The device is asked again because the state can still say connected just after
    // CheckConnection has found it gone.
    if (_connectionState == MEDIA_CONNECTED && DeviceIsConnected() && _active) UpdatePlayStatus(true, false);
}

int IMediaPlayerController::TranslateMessage(MSG* msg) {
    // The messages shared by the media controllers go first; a result other than 0 is final and
    // the switch is skipped.
    if (int shared = DispatchMediaMessage(*this, *msg)) return shared;
    switch (msg->message) {
    case WM_TIMER:
        if ((UINT)msg->wParam == _timerId) OnTimer();
        break;
    case WM_MEDIA_QUERY_CONNECTION:
        PostMessageW(_owner, WM_MEDIA_CONNECTION, (WPARAM)_connectionState.load(), 0);
        break;
    case WM_MEDIA_PAUSE:
        Pause();
        StopPlayingVideo();
        break;
    case WM_MEDIA_SET_VIDEO_RECT:
        // The message carries a pointer, so the sender must keep the rectangle alive until the
        // worker has copied it.
        if (msg->wParam) SetVideoWindow(*(const RECT*)msg->wParam);
        break;
    // Only 1 allows video; any other value forbids it and stops a running picture.
    case WM_MEDIA_WORKOUT_VIDEO: EnableVideo(msg->wParam == 1); break;
    case WM_MEDIA_DISCONNECT:
        if (DeviceIsConnected()) {
            Pause();
            StopPlayingVideo();
            OnDisconnect();
            PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 0);
        }
        break;
    default: break;
    }
    return 1;
}

void IMediaPlayerController::InitInstance() { _timerId = StartMediaWorker(); }
void IMediaPlayerController::TermInstance() { EndMediaWorker(_timerId); }

// ---- the AV input's video ----

void IMediaPlayerController::SetupVideoPlayer(COLORREF key, SIZE inputSize, int rate) {
    // A COLORREF holds red in its lowest byte: 0x00FF8010 gives red 16, green 128 and blue 255.
    _filterControl._chromaKeyRed = key & 0xFF;
    _filterControl._chromaKeyGreen = (key >> 8) & 0xFF;
    _filterControl._chromaKeyBlue = (key >> 16) & 0xFF;
    _filterControl._inputMode = kInputMode;
    _filterControl._layerFlag = 0;
    _videoInputWidth = inputSize.cx;
    _videoInputHeight = inputSize.cy;
    _videoInputRate = rate;
}

void IMediaPlayerController::SetVideoWindow(const RECT& rect) {
    // Kept as well as applied, because a graph built later takes its size from here.
    _videoWindow = rect;
    _filterControl.SetRendererSize(rect);
}

bool IMediaPlayerController::CreateVideoPlayer() {
    if (!_filterControl.CreateFilterGraph()) return false;
    if (_filterControl.CreateCAMFilter(_videoWindow) == 1) {
        // The input's size and rate come first, then the window's width and height: a window from
        // (100, 50) to (740, 530) passes 640 and 480.
        _filterControl.SetVideoInputSize(_videoInputWidth, _videoInputHeight, _videoInputRate,
                                         _videoWindow.right - _videoWindow.left,
                                         _videoWindow.bottom - _videoWindow.top);
        _filterControl.SetRendererSize(_videoWindow);
        return true;
    }
    // The created flag is still false here, so this takes down the graph without touching a camera
    // filter that was never made.
    FreeVideoPlayer();
    return false;
}

// Holds the worker for 7 seconds, or 7.5 when the channel has to be chosen twice; messages and
// timer ticks wait meanwhile.
void IMediaPlayerController::PlayVideo() {
    if (!_videoEnabled) return;
    if (!_videoPlayerCreated) _videoPlayerCreated = CreateVideoPlayer();
    if (!_filterControl.IsRunning()) _filterControl.RunGraph();
    _videoPlaying = true;
    Sleep(kGraphStartMs);
    if (!_filterControl.SetChannel((tag_AUDIO_CHANNEL)kVideoChannel)) {
        _filterControl.SetChannel((tag_AUDIO_CHANNEL)kOtherChannel);
        Sleep(kChannelRetryMs);
        _filterControl.SetChannel((tag_AUDIO_CHANNEL)kVideoChannel);
    }
    Sleep(kSignalLockMs);
    // Starts as 1 so that video stops only on a successful read that says 0; a failed read leaves
    // the picture running.
    BYTE present = 1;
    if (_filterControl.GetVideoInputStatus(&present) && present == 0) {
        StopPlayingVideo();
        PostMessageW(_owner, WM_MEDIA_PLAY_FLAGS, (WPARAM)_currentTrackId, 0);
        // Later calls of PlayVideo return at once, without the long waits, until EnableVideo(true)
        // allows video again.
        _videoEnabled = false;
    }
}

// The graph is stopped before its filters are freed. Both flags are false afterwards, so a second
// call does nothing.
void IMediaPlayerController::StopPlayingVideo() {
    if (_videoPlaying) _filterControl.StopGraph();
    if (_videoPlayerCreated) FreeVideoPlayer();
    _videoPlaying = false;
}

void IMediaPlayerController::FreeVideoPlayer() {
    if (_videoPlayerCreated) _filterControl.DestroyCAMFilter();
    _filterControl.DestroyFilterGraph();
    _videoPlayerCreated = false;
}

void IMediaPlayerController::EnableVideo(bool on) {
    // Allowing video starts nothing by itself; the picture comes with the next PlayVideo.
    _videoEnabled = on;
    if (!on && _videoPlaying) StopPlayingVideo();
}

// ---- a file through the AV graph ----

int IMediaPlayerController::PlayFile(const wchar_t* path, RECT rect) {
    // Opened only to tell a missing file from one the graph cannot render, and closed again before
    // the graph gets the path.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer:", L"Can not find file: %ls\n", path);
        return -1;
    }
    CloseHandle(file);
    if (!_filterControl.CreateFilterForPlaying(path, rect)) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer: ", L"Can not rend file!\n");
        return -1;
    }
    _fileState = 1;
    return 0;
}

void IMediaPlayerController::PausePlayingFile() {
    // Pause acts only on state 1 and resume only on state 2, so a repeated or misplaced call
    // changes nothing.
    if (_fileState != 1) return;
    _filterControl.PauseGraph();
    _fileState = 2;
}

void IMediaPlayerController::ResumePausedFile() {
    if (_fileState != 2) return;
    _filterControl.RunGraph();
    _fileState = 1;
}

void IMediaPlayerController::StopPlayingFile() {
    // The graph is shared with the AV input, so without this check a stop with no file open would
    // tear down the input's picture.
    if (_fileState == 0) return;
    _filterControl.StopGraph();
    _filterControl.DeleteFiltersForPlaying();
    _filterControl.DestroyFilterGraph();
    _fileState = 0;
}

DWORD IMediaPlayerController::iPodCheckThread(LPVOID object) {
    auto* self = static_cast<IMediaPlayerController*>(object);
    while (self->_alive) Sleep(kAliveCheckMs);
    return 1;
}
