/*
 * Plays files from a USB drive on a worker thread. TranslateMessage offers each message to the
 * shared dispatcher and handles what is left, while the worker's timer leads to OnTimer, which
 * connects a drive that appears and reports one that goes. PlayAudioFile and PlayFile note in
 * _playingAudio which library has the file, and pause, resume, stop and the statistics choose the
 * library by that flag. _playState guards the changes: a file must be playing to be paused and
 * paused to be resumed.
 */
#include "IMediaPlayerController_USB.h"

#include "AUDIO.h"
#include "CKVTNATrace.h"
#include "VIDEO.h"
#include "core/Com.h"
#include "core/Time.h"
#include "settings/SystemSettings.h"

IMediaPlayerController_USB::IMediaPlayerController_USB()
    : _active(false), _owner(nullptr), _filmWindow(nullptr), _currentNode(nullptr), _timerId(0),
      _connectionState(MEDIA_NOT_CONNECTED), _videoWindow{0, 0, 0, 0}, _videoPlaying(false), _videoEnabled(true),
      _playState(PLAY_STOPPED), _playingAudio(false), _shuffleOn(false), _enabled(true), _shuffleTracks(false) {
    // The film rectangle starts as the whole screen, so PlayFile has one to apply before any
    // WM_MEDIA_SET_VIDEO_RECT arrives.
    _videoWindow.right = CSystemSettings::GetScreenWidth();
    _videoWindow.bottom = CSystemSettings::GetScreenHeight();
}

// The deque holds plain pointers, so clearing it deletes no nodes.
IMediaPlayerController_USB::~IMediaPlayerController_USB() { _history.clear(); }

// ---- on the GUI thread ----

bool IMediaPlayerController_USB::Start(HWND owner) { return StartMediaController(*this, _owner, owner); }
void IMediaPlayerController_USB::Stop() { StopMediaController(*this, _running); }
void IMediaPlayerController_USB::BreakConnection() { BreakMediaConnection(*this, _running); }
bool IMediaPlayerController_USB::GetUserData(tagGENDER*, double*, int*) { return false; }

// ---- on the worker ----

void IMediaPlayerController_USB::OnTimer() {
    // Only MEDIA_NOT_CONNECTED leads to a connection attempt. In any other state, a failed one
    // included, a drive that stays in is not tried again here.
    if (_connectionState == MEDIA_NOT_CONNECTED) {
        if (DeviceIsConnected()) {
            _shuffleOn = false;
            ConnectToDevice();
        }
    } else if (!DeviceIsConnected()) {
        _connectionState = MEDIA_NOT_CONNECTED;
        OnDisconnect();
        PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 100);
    }
    // The state is read afresh, so a connection completed above gets its first refresh in the same
    // tick.
    if (_connectionState == MEDIA_CONNECTED && DeviceIsConnected() && _active) UpdatePlayStatus(true, false);
}

int IMediaPlayerController_USB::TranslateMessage(MSG* msg) {
    if (int shared = DispatchMediaMessage(*this, *msg)) return shared;
    switch (msg->message) {
    case WM_TIMER:
        if ((UINT)msg->wParam == _timerId) OnTimer();
        break;
    case WM_MEDIA_PAUSE: Pause(); break;
    case WM_MEDIA_SET_VIDEO_RECT:
        // The message carries a pointer to the sender's rectangle, which has to stay valid until
        // the worker gets here; SetVideoWindow then copies it.
        if (msg->wParam) SetVideoWindow(*(const RECT*)msg->wParam);
        break;
    case WM_MEDIA_WORKOUT_VIDEO: EnableVideo(msg->wParam == 1); break;
    case WM_MEDIA_DISCONNECT:
        if (DeviceIsConnected()) {
            OnDisconnect();
            PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 100);
        }
        break;
    // wParam counts hundredths, so 50 becomes 0.5.
    case WM_MEDIA_SEEK: JumpToLocation((double)msg->wParam * 0.01); break;
    case WM_MEDIA_SHUFFLE: SetShuffleState(msg->wParam != 0); break;
    default: break;
    }
    return 1;
}

void IMediaPlayerController_USB::InitInstance() { _timerId = StartMediaWorker(); }
void IMediaPlayerController_USB::TermInstance() { EndMediaWorker(_timerId); }

// ---- playback ----

void IMediaPlayerController_USB::PlayAudioFile(const std::wstring& path) {
    AUDIO_PlayFile(path.c_str(), 0);
    _playState = PLAY_PLAYING;
    _playingAudio = true;
}

int IMediaPlayerController_USB::PlayFile(const std::wstring& path) {
    VIDEO_Close();
    _playingAudio = false;
    size_t slash = path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    VIDEO_SetPath(folder.c_str());
    int result = VIDEO_PlayFile(name.c_str(), _filmWindow);
    if (result == -1) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer: ", L"Can not rend file!\n");
        return -1;
    }
    // The stored rectangle is applied to each film as it starts, so one set while nothing was
    // playing still counts.
    VIDEO_SetVideoRect(_videoWindow.left, _videoWindow.top, _videoWindow.right, _videoWindow.bottom, 0);
    _playState = PLAY_PLAYING;
    _videoPlaying = true;
    return result;
}

void IMediaPlayerController_USB::PausePlayingFile() {
    if (_playState != PLAY_PLAYING) return;
    if (_playingAudio) AUDIO_PausePlayingFile(0);
    else VIDEO_PausePlayingFile();
    _playState = PLAY_PAUSED;
}

void IMediaPlayerController_USB::ResumePausedFile() {
    if (_playState != PLAY_PAUSED) return;
    _playState = PLAY_PLAYING;
    if (_playingAudio) AUDIO_ResumePausedFile(0);
    else VIDEO_ResumePausedFile();
}

void IMediaPlayerController_USB::StopPlayingFile() {
    if (_playState == PLAY_STOPPED) return;
    _playState = PLAY_STOPPED;
    if (_playingAudio) {
        AUDIO_Close(0);
    } else {
        VIDEO_Close();
        _videoPlaying = false;
    }
}

// Both values are 0 when stopped, so a caller that divides by the length must check it first.
void IMediaPlayerController_USB::GetPlayFileStats(double* position, double* length) {
    if (_playState == PLAY_STOPPED) {
        *position = 0;
        *length = 0;
    } else if (_playingAudio) {
        *position = AUDIO_GetCurrentPlayTime(0);
        *length = AUDIO_GetFileDuration(0);
    } else {
        *position = VIDEO_GetCurrentPlayTime();
        *length = VIDEO_GetFileDuration();
    }
}

void IMediaPlayerController_USB::EnableVideo(bool on) {
    _videoEnabled = on;
    // Turning video off closes a running film; turning it on only sets the flag and starts
    // nothing.
    if (!on && _videoPlaying) {
        VIDEO_Close();
        _videoPlaying = false;
    }
}

void IMediaPlayerController_USB::SetVideoWindow(const RECT& rect) {
    _videoWindow = rect;
    VIDEO_SetVideoRect(rect.left, rect.top, rect.right, rect.bottom, 0);
}
