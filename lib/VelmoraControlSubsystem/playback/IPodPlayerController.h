// IPodPlayerController: drives an iPod in the console's dock.
//
// Talks to the player through the Dockwell library (one CIpodComm held by
// value); the board's CGPIO object (Corvix) tells whether a player sits in
// the dock and resets the dock's interface chip. Connects a docked player,
// lets the user browse its database (IPodNode.h), controls playback,
// reports play state, position and track text, shows the AV input's video
// for video tracks, and reports workouts to the player's fitness feature.
// Threads as IMediaPlayerController; iPodIsOpen and iPodClose are called on
// the GUI thread.
#pragma once

#include "CriticalSection.h"
#include "IMediaPlayerController.h"
#include "device/Dockwell.h"

#include <string>

class CGPIO;

class IPodPlayerController : public IMediaPlayerController {
public:
    IPodPlayerController();
    ~IPodPlayerController();

    void Init(CGPIO* gpio);
    bool iPodIsOpen();
    void iPodClose();

    bool GetUserData(tagGENDER* gender, double* weight, int* age) override;
    bool DeviceIsConnected() override;
    bool MediaIsVideo() override { return _trackType == 1; }
    void SelectItem(int index) override;
    void UndoSelectItem() override;
    void GetMediaList() override;
    void PlayPause() override;
    void Pause() override;
    void Play() override;
    void Next() override;
    void Previous() override;
    void FastForward() override;
    void Rewind() override;
    void EndFastForward() override;
    void EndRewind() override;
    void OnDisconnect() override;
    void GetNextTracks(int first, int count) override;
    void ConnectToDevice() override;
    void UpdatePlayStatus(bool fromCache, bool forceTrackInfo) override;
    void SetVideoHandle(HWND window) override;
    void StartWorkout(int weightPounds) override;
    void RecordInterval(CWorkout* workout, int code) override;
    void EndWorkout(CWorkout* workout) override;

protected:
    int ConnectToIPod();
    void BuildTree();
    void VideoStep();
    static bool StillDocked(void* self);

    CIpodComm _library;
    wchar_t _deviceName[256];
    bool _videoHierarchy;
    bool _supportsWorkouts;
    IPodNode* _audioNode;
    IPodNode* _videoNode;
    CGPIO* _gpio;
    bool _workoutReporting;
    int _trackType;
    std::wstring _trackText;
    CRITICAL_SECTION _trackTextLock;
    int _emptyTextTicks;

private:
    // The play status as the library's notifications left it.
    struct CachedPlay {
        int state;
        int position;
        int trackIndex;
        DWORD lastNotification;
    };
    // UpdatePlayStatus's two ways and their steps.
    void RefreshFromCache();
    void RefreshFromPlayer(bool forceTrackInfo);
    CachedPlay ReadCachedPlay();
    static bool NotificationsStale(DWORD now, DWORD last);
    void RenewNotifications(DWORD now);
    void RetryEmptyTrackText();
    void CachePlayStatus(int state, int seconds);
    bool ReadTrackKind(int& trackIndex);
    void ReadTrackText(int trackIndex);
    void PostPlayFlags();
    void SetTrackText(const std::wstring& text);
    bool TrackTextEmpty();
};
