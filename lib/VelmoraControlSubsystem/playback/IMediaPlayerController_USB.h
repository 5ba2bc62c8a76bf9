// IMediaPlayerController_USB: the base of the USB drive's media controller.
//
// A message thread (CMessageThread) that the console program drives with the
// media thread messages (playback/MediaMessages.h) and that reports by posting
// window messages to the window given to Start. A 1-second timer, set on the
// worker, checks the drive and refreshes the play status of the active
// controller. One file plays at a time, through the audio library (AUDIO_,
// player 0) or the video library (VIDEO_) into the film window.
//
// Owner: the console's main window. The GUI thread calls Start, Stop,
// StopSelection, SetDeviceConnectionStatus, BreakConnection, StartFilmParent
// and writes _active; everything else runs on the worker.
#pragma once

#include "CMessageThread.h"
#include "MediaMessages.h"
#include "MediaWorker.h"
#include "core/Types.h"
#include "settings/SettingsTypes.h"

#include <atomic>
#include <deque>

class TreeNodeUSB;
class CWorkout;
struct WorkoutSettings;

// The operations (IMediaControls) are the drive controller's.
class IMediaPlayerController_USB : public CMessageThread, public IMediaControls {
public:
    enum PLAY_STATUS { PLAY_STOPPED = 0, PLAY_PLAYING = 1, PLAY_PAUSED = 2 };

    // Overridden as the media controllers do (the three not named here are CMessageThread's).
    void Stop() override;
    using CMessageThread::Start;
    virtual bool Start(HWND owner);
    virtual bool GetUserData(tagGENDER* gender, double* weight, int* age);
    virtual int GetChild(wchar_t* name, int a, int b, unsigned char category) = 0;
    virtual int GetNumChildren(unsigned char category) = 0;
    virtual bool GetTrackTime(int index, DWORD* time) = 0;
    virtual void Connect() {}
    virtual void Disconnect() {}
    virtual void Enable() { _enabled = true; }
    virtual void Disable() { _enabled = false; }
    virtual bool IsEnabled() { return _enabled; }
    virtual void SetShuffleState(bool on) { _shuffleOn = on; }
    virtual void JumpToLocation(double) {}
    // The drive's controller shows films in its own window.
    void SetVideoHandle(HWND) override {}

    IMediaPlayerController_USB();
    ~IMediaPlayerController_USB();
    IMediaPlayerController_USB(const IMediaPlayerController_USB&) = delete;
    IMediaPlayerController_USB& operator=(const IMediaPlayerController_USB&) = delete;

    void SetDeviceConnectionStatus(MEDIA_PLAYER_CONNECTION_STATE state) { _connectionState = state; }
    MEDIA_PLAYER_CONNECTION_STATE GetDeviceConnectionStatus() { return _connectionState; }
    void StartSelection() { _selection.Start(); }
    bool SelectionStopped() { return _selection.Stopped(); }
    void StopSelection() { _selection.Stop(); }
    // Posts WM_MEDIA_DISCONNECT to a running worker and gives it 100 ms.
    void BreakConnection();
    void StartFilmParent(HWND window) { _filmWindow = window; }

    std::atomic<bool> _active;

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;
    virtual void OnTimer();

    // Playback of one file (player 0 of the audio library, or the video library).
    void PlayAudioFile(const std::wstring& path);
    int PlayFile(const std::wstring& path);
    void PausePlayingFile();
    void ResumePausedFile();
    void StopPlayingFile();
    void GetPlayFileStats(double* position, double* length);
    void EnableVideo(bool on);
    void SetVideoWindow(const RECT& rect);

    HWND _owner;
    HWND _filmWindow;
    TreeNodeUSB* _currentNode;
    std::deque<TreeNodeUSB*> _history;
    UINT _timerId;
    std::atomic<MEDIA_PLAYER_CONNECTION_STATE> _connectionState;
    CSelectionStop _selection;
    RECT _videoWindow;
    bool _videoPlaying;
    bool _videoEnabled;
    std::atomic<PLAY_STATUS> _playState;
    bool _playingAudio;
    bool _shuffleOn;
    bool _enabled;
    bool _shuffleTracks;
};
