// IMediaPlayerController: the base of the media controller that drives the
// docked iPod and shows the dock's video through the console's AV input.
//
// A message thread (CMessageThread) that the console program drives with the
// media thread messages (playback/MediaMessages.h) and that reports by posting
// window messages to the window given to Start. A 1-second timer set on the
// worker connects a device when one arrives, notices when it goes, and
// refreshes the play status of the active controller. The AV input graph
// (CFilterControl) is held by value and used only on the worker.
//
// Owner: the console's main window. The GUI thread calls Start, Stop,
// StopSelection, SetDeviceConnectionStatus, BreakConnection and writes
// _active; everything else runs on the worker. The destructor of the derived
// class stops and joins the worker.
#pragma once

#include "CFilterControl.h"
#include "CMessageThread.h"
#include "MediaMessages.h"
#include "MediaWorker.h"
#include "core/Types.h"
#include "settings/SettingsTypes.h"

#include <atomic>

class IPodNode;
class CWorkout;
struct WorkoutSettings;

// The operations (IMediaControls) are the iPod controller's.
class IMediaPlayerController : public CMessageThread, public IMediaControls {
public:
    void Stop() override;
    using CMessageThread::Start;
    virtual bool Start(HWND owner);
    virtual bool GetUserData(tagGENDER* gender, double* weight, int* age);

    IMediaPlayerController();
    ~IMediaPlayerController();
    IMediaPlayerController(const IMediaPlayerController&) = delete;
    IMediaPlayerController& operator=(const IMediaPlayerController&) = delete;

    void SetDeviceConnectionStatus(MEDIA_PLAYER_CONNECTION_STATE state) { _connectionState = state; }
    MEDIA_PLAYER_CONNECTION_STATE GetDeviceConnectionStatus() { return _connectionState; }
    void StartSelection() { _selection.Start(); }
    bool SelectionStopped() { return _selection.Stopped(); }
    void StopSelection() { _selection.Stop(); }
    void BreakConnection();

    std::atomic<bool> _active;

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;
    void OnTimer();
    void CheckConnection();

    // The AV input's video.
    void SetupVideoPlayer(COLORREF key, SIZE inputSize, int rate);
    void SetVideoWindow(const RECT& rect);
    bool CreateVideoPlayer();
    void PlayVideo();
    void StopPlayingVideo();
    void FreeVideoPlayer();
    void EnableVideo(bool on);

    // A file through the AV graph (kept for completeness; nothing calls it).
    int PlayFile(const wchar_t* path, RECT rect);
    void PausePlayingFile();
    void ResumePausedFile();
    void StopPlayingFile();
    static DWORD iPodCheckThread(LPVOID object);

    HWND _owner;
    IPodNode* _rootNode;
    IPodNode* _currentNode;
    UINT _timerId;
    std::atomic<MEDIA_PLAYER_CONNECTION_STATE> _connectionState;
    CSelectionStop _selection;
    RECT _videoWindow;
    int _videoInputWidth;
    int _videoInputHeight;
    int _videoInputRate;
    bool _videoPlaying;
    bool _videoEnabled;
    bool _videoPlayerCreated;
    CFilterControl _filterControl;
    int _currentTrackId;
    int _fileState;  // 0 none, 1 playing, 2 paused (PlayFile)
    std::atomic<bool> _alive;
};
