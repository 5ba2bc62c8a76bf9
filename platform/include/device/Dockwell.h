// Dockwell: the iPod accessory library, standing in over the machine
// simulator's dock.
//
// CIpodComm is the accessory's side of the link to a docked player: open and
// identify, remote mode, play control, shuffle and repeat, database browsing,
// track information and times, the fitness workout reports. The docked
// player itself is simulated here: a small library of tracks (artists,
// albums, genres, playlists, a few videos, some titles in Japanese) that it
// browses and plays on the layer's clock. Whether a player is docked, and
// what it does (video hierarchy, workout support, refusals), comes from the
// simulator ("dock insert ..." / "dock remove", platform/device/README.md);
// the workout reports go back to it (status key dock_reports).
//
// Results follow the library's convention: nonzero success, 0 failure,
// except Open (0 success). Every call runs on the caller's thread; the play
// information fields are the library's picture of the player, kept current
// by a notification thread once SetNotification was called; read and write
// them between Lock and Unlock.
#pragma once

#include "core/Sync.h"
#include "core/Types.h"

#include <atomic>
#include <memory>
#include <string>

// The simulator's player options ("dock insert ..." words).
#define DOCK_VIDEO 0x01               // "video": has the video hierarchy
#define DOCK_SPORTS 0x02              // "sports": takes workout reports
#define DOCK_SHUFFLE 0x04             // "shuffle": shuffle is on when docked
#define DOCK_REFUSE_REMOTE 0x08       // "refuse-remote"
#define DOCK_REFUSE_SHUFFLE_OFF 0x10  // "refuse-shuffle-off"
#define DOCK_SILENT 0x20              // "silent": sends no play notifications
#define DOCK_NO_TRACK_TIME 0x40       // "no-track-time": track times cannot be read
#define DOCK_BAD_RECORD 0x80          // "bad-record": database record 1 cannot be read

// Database categories.
enum : BYTE {
    IPOD_CATEGORY_NONE = 0,
    IPOD_CATEGORY_PLAYLIST = 1,
    IPOD_CATEGORY_ARTIST = 2,
    IPOD_CATEGORY_ALBUM = 3,
    IPOD_CATEGORY_GENRE = 4,
    IPOD_CATEGORY_TRACK = 5,
    IPOD_CATEGORY_COMPOSER = 6,
    IPOD_CATEGORY_AUDIOBOOK = 7,
    IPOD_CATEGORY_PODCAST = 8,
};

// Play control codes.
enum : BYTE {
    IPOD_PLAY_PAUSE = 1,
    IPOD_STOP = 2,
    IPOD_START_FAST_FORWARD = 5,
    IPOD_START_REWIND = 6,
    IPOD_END_SEEK = 7,
    IPOD_NEXT = 8,
    IPOD_PREVIOUS = 9,
    IPOD_PLAY = 10,
    IPOD_PAUSE = 11,
};

// Workout interval codes of Sports_IntervalWorkout.
enum : int { IPOD_SPORTS_START = 1, IPOD_SPORTS_END = 2, IPOD_SPORTS_CONTINUE = 3 };

typedef bool (*IPOD_STILL_DOCKED)(void* context);

class CDockedPlayer;

// The serial link to the dock: open while a player is docked. The media
// controller's thread opens and closes it; the main window asks whether it
// is open from the GUI thread.
class CIpodSerial {
public:
    bool Open();
    void Close();
    bool IsOpen() const { return _open.load(); }

private:
    std::atomic<bool> _open{false};
};

// The dock's authentication coprocessor: the identification the accessory
// needs before the player talks to it.
class CIpodCoprocessor {
public:
    void Reset() { _authenticated = false; }
    bool Authenticate(bool idps, const std::string& model);
    bool IsAuthenticated() const { return _authenticated; }

private:
    bool _authenticated = false;
};

class CIpodComm {
public:
    CIpodComm();
    ~CIpodComm();
    CIpodComm(const CIpodComm&) = delete;
    CIpodComm& operator=(const CIpodComm&) = delete;

    void SetIDPSEnable(int enable);
    void SetModel(const char* model);
    int IsOpen();
    void Close();
    int Open(bool asynchronous);
    int Command_IdentifyDeviceLingos(int lingos, int* result, IPOD_STILL_DOCKED stillDocked, void* context);
    int Command_EnterRemoteUIMode();
    int Command_RequestIpodName(wchar_t* name, int size);
    // state: 0 stopped, 1 playing, 2 paused, 3 fast forward, 4 rewind.
    int Command_GetPlayStatus(BYTE* state, DWORD* lengthMs, DWORD* positionMs);
    int Command_GetShuffle(BYTE* mode);
    int Command_SetShuffle(BYTE mode, BYTE restoreOnExit);
    int Command_SetRepeat(BYTE mode, BYTE restoreOnExit);
    // 1 audio, 2 video; 1 when the player has that hierarchy.
    int Command_ResetDBSelectionHeirarchy(BYTE hierarchy);
    int SupportsSports();
    void SetNotification(DWORD mask);
    int Command_PlayControl(BYTE code);
    void SetWindowsHandle(HWND window);
    int Command_GetNumberCategorizedDBRecords(BYTE category, int* count);
    int Command_RetrieveCategorizedDatabaseRecord(wchar_t* text, int size, int index, BYTE category);
    int Command_RetrieveDBTrackTime(int index, DWORD* milliseconds);
    // Narrows the selection to a record (-1: one level back); a track starts playing.
    int Select(BYTE category, int index);
    // Outputs not wanted are null with size 0. Track index -1 when nothing is selected.
    int GetPlayInfo(int* trackIndex, int* trackType, wchar_t* title, int titleSize, wchar_t* artist, int artistSize,
                    wchar_t* album, int albumSize);
    // gender 0 female, 1 male; weight in tenths of a kilogram.
    int Command_GetUserData(int* gender, WORD* weight, BYTE* age);
    void Sports_StartWorkout(const char* equipmentId, const wchar_t* brand, const wchar_t* model,
                             const wchar_t* serialNumber, int equipmentType, double weightKg);
    void Sports_IntervalWorkout(int code, int seconds, double calories, double kilometers, int distanceType,
                                double pace, int speedType, double incline, int heartRate, int level);
    void Sports_FinishWorkout(int seconds, double calories, double kilometers, int distanceType, double pace,
                              int speedType, int averageHeartRate);

    void Lock();
    void Unlock();

    // The play information (under Lock).
    BYTE _playState;         // 0 stopped, 1 playing, 2 paused
    int _position;           // seconds
    bool _isVideo;
    int _trackIndex;         // -1: none
    DWORD _lastNotification;  // GetTickCount of the last notification

private:
    bool Docked();
    bool Ready();  // open, identified and docked
    void StartNotifications();
    void StopNotifications();
    static DWORD WINAPI NotificationThread(LPVOID self);
    void Notify();

    CIpodSerial _serial;
    CIpodCoprocessor _coprocessor;
    std::unique_ptr<CDockedPlayer> _player;
    CRITICAL_SECTION _lock;
    bool _idps;
    std::string _model;
    bool _identified;
    bool _remote;
    HWND _window;
    HANDLE _notifyThread;
    HANDLE _notifyStop;
};
