// USBPlayerController: plays the music and video files of a USB drive.
//
// Owns the drive's media library (MediaLibraryUSB.h), rebuilt on its worker
// each time a drive connects; lets the user browse it through the lists it
// posts (copies of the entries: MediaListEntry.h); keeps the
// play list, the play position and the shuffle order; steps through the
// tracks, fast-forwards and rewinds audio; reports play state, position and
// track text. The console calls Init ("\hdd"), Start, and Connect and
// Disconnect when the drive monitor reports a drive.
#pragma once

#include "CriticalSection.h"
#include "IMediaPlayerController_USB.h"
#include "MediaLibraryUSB.h"

#include <string>
#include <vector>

class USBPlayerController : public IMediaPlayerController_USB {
public:
    USBPlayerController();
    ~USBPlayerController();

    void Init(const std::wstring& driveRoot, bool unused);

    bool DeviceIsConnected() override;
    int GetChild(wchar_t*, int, int, unsigned char) override { return 1; }
    int GetNumChildren(unsigned char) override { return 0; }
    bool GetTrackTime(int, DWORD*) override { return false; }
    bool GetUserData(tagGENDER*, double*, int*) override { return false; }
    bool MediaIsVideo() override { return false; }
    void Connect() override;
    void Disconnect() override;
    void SetShuffleState(bool on) override;
    void JumpToLocation(double fraction) override;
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
    void EndFastForward() override { _seekMode = 0; }
    void EndRewind() override { _seekMode = 0; }
    void OnDisconnect() override { StopPlayingFile(); }
    void GetNextTracks(int first, int count) override;
    void ConnectToDevice() override;
    void UpdatePlayStatus(bool fromCache, bool forceTrackInfo) override;

    void ReloadText();
    void WalkTree(TreeNodeUSB* node, int depth);

    // For tests and the pages: the library's fixed nodes.
    const USBLibraryNodes& Nodes() const { return _nodes; }

protected:
    void CreateShuffleOrder();
    // The play list's entry at a 1-based sequence position (null when none).
    MP3Node* EntryAt(int position);
    // 1 when the play list starts with its shuffle entry, else 0.
    int FirstPlayable();
    void PlayMediaFile(const std::wstring& path, bool video);
    void PlayEntry(MP3Node* entry);
    void UpdateMediaInfo();
    void SendCurrentList(int first);

    USBLibraryNodes _nodes;
    MP3Node* _currentList;
    std::wstring _trackText;
    CRITICAL_SECTION _trackTextLock;
    CriticalSection _connectionLock;
    bool _connected;
    std::wstring _driveRoot;
    MP3Node* _playList;
    bool _playListValid;
    int _position;
    double _pauseStart;
    double _pausedSeconds;
    int _seekStepCount;
    int _seekStepIndex;
    int _seekMode;  // 0 none, 1 rewind, 2 fast forward
    std::vector<int> _shuffleOrder;

private:
    // SelectItem's three kinds of item.
    void PlaySelected(MP3Node* child, int index);
    void PlayShuffled();
    void OpenList(MP3Node* child);
    // The list an artist or genre opens (see OpenList).
    MP3Node* GatheredList(MP3Node* child);
    void GatherArtist(MP3Node* artist);
    void GatherGenre(MP3Node* genre);
};
