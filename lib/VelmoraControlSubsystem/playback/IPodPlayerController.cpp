/*
 * Connects a docked iPod to the console window, which it keeps informed through posted messages.
 * ConnectToDevice opens the link and posts the first list; SelectItem and UndoSelectItem then move
 * _currentNode through the tree and keep the player's own database selection in step with it. Play
 * state comes either from the fields the library's notifications fill or from asking the player
 * directly. Those fields are used under the library's lock, and the track text under
 * _trackTextLock. Init must come before connecting, because it stores the GPIO object and builds
 * the tree.
 */
#include "IPodPlayerController.h"

#include "CKVTNATrace.h"
#include "DockBoard.h"
#include "IPodNode.h"
#include "core/Codec.h"
#include "core/Time.h"
#include "device/Corvix.h"
#include "records/Workout.h"
#include "settings/ModelTables.h"
#include "settings/SystemSettings.h"
#include "settings/WorkoutSettings.h"

#include <cwchar>

namespace {

constexpr COLORREF kVideoKey = 0x100010;
constexpr SIZE kVideoInput = {720, 480};
constexpr int kVideoRate = 30;
constexpr DWORD kNotifications = 23;
constexpr DWORD kStaleNotificationMs = 5000;
// Between closing the link to the player and opening it again.
constexpr DWORD kReopenPauseMs = 100;
// After the player has taken the identification, before the next command.
constexpr DWORD kIdentifiedPauseMs = 100;
constexpr int kEmptyTextRetryTicks = 8;
constexpr int kTextChars = 256;
const wchar_t kBrand[] = L"Orbita Fitness";

int ModelSlot() {
    // The slot is ten times the machine type plus the model, so type 2, model 3 gives 23. A result
    // outside the name tables falls back to slot 0.
    int slot = (int)_systemSettings.GetMachineType() * 10 + _systemSettings.GetModel();
    return slot >= 0 && slot < kModelNameSlots ? slot : 0;
}

// Equipment types of the player's fitness feature, by machine type.
int EquipmentType(int machineType) {
    switch (machineType) {
    case 0: return 0;   // treadmill
    case 1: return 1;   // elliptical
    case 2: return 3;   // bike
    default: return 2;  // the climbing trainer reports as a stair climber
    }
}

// Holds the library's lock for one scope, so an early return releases it too. The blocks that use
// it only copy or set fields; calls to the player are made outside them.
class CPlayInfoLock {
public:
    explicit CPlayInfoLock(CIpodComm& library) : _library(library) { _library.Lock(); }
    ~CPlayInfoLock() { _library.Unlock(); }

private:
    CIpodComm& _library;
};

}  // namespace

IPodPlayerController::IPodPlayerController()
    : _deviceName{}, _videoHierarchy(false), _supportsWorkouts(false), _audioNode(nullptr), _videoNode(nullptr),
      _gpio(nullptr), _workoutReporting(false), _trackType(0), _emptyTextTicks(0) {
    InitializeCriticalSection(&_trackTextLock);
}

IPodPlayerController::~IPodPlayerController() {
    // The worker uses the video player, the text lock and the tree, so it has to end before any of
    // them is released.
    StopAndWait();
    FreeVideoPlayer();
    DeleteCriticalSection(&_trackTextLock);
    // Deleting the root frees the whole tree, including the nodes _audioNode and _videoNode point
    // to.
    delete _rootNode;
}

void IPodPlayerController::Init(CGPIO* gpio) {
    _library.SetIDPSEnable(1);
    _gpio = gpio;
    BuildTree();
    SetVideoWindow({0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()});
    SetupVideoPlayer(kVideoKey, kVideoInput, kVideoRate);
    _workoutReporting = false;
}

void IPodPlayerController::BuildTree() {
    // A second call keeps the existing tree, so the fixed nodes live as long as the controller.
    if (_rootNode) return;
    _rootNode = new IPodNode(L"Root", IPOD_CATEGORY_NONE, nullptr, true);
    _audioNode = new IPodNode(L"Audio", IPOD_CATEGORY_NONE, _rootNode, true);
    _videoNode = new IPodNode(L"Video", IPOD_CATEGORY_NONE, _rootNode, true);
    static const struct {
        const wchar_t* name;
        BYTE category;
    } kCategories[] = {{L"Playlist", IPOD_CATEGORY_PLAYLIST},   {L"Artist", IPOD_CATEGORY_ARTIST},
                       {L"Album", IPOD_CATEGORY_ALBUM},         {L"Genre", IPOD_CATEGORY_GENRE},
                       {L"Audiobook", IPOD_CATEGORY_AUDIOBOOK}, {L"Podcast", IPOD_CATEGORY_PODCAST}};
    // The pointers from new are not stored because each constructor hands the node to its parent,
    // which owns it from then on.
    for (IPodNode* parent : {_audioNode, _videoNode})
        for (const auto& c : kCategories) new IPodNode(c.name, c.category, parent, true);
    _currentNode = _rootNode;
}

bool IPodPlayerController::iPodIsOpen() { return _library.IsOpen() == 1; }
void IPodPlayerController::iPodClose() { _library.Close(); }
bool IPodPlayerController::DeviceIsConnected() { return DockHasPlayer(_gpio); }
// Static so that it can be passed as a plain callback; the controller comes back through self.
bool IPodPlayerController::StillDocked(void* self) {
    return static_cast<IPodPlayerController*>(self)->DeviceIsConnected();
}
void IPodPlayerController::SetVideoHandle(HWND window) { _library.SetWindowsHandle(window); }

// ---- connecting ----

int IPodPlayerController::ConnectToIPod() {
    // Returns 1 or 0 for a connected player with or without the fitness feature, and a negative
    // number for the step that failed, -5 standing for both the name and the shuffle query. The
    // track type is cleared first so that a video from the last connection does not carry over.
    _trackType = 0;
    if (_library.IsOpen()) {
        _library.Close();
        Sleep(kReopenPauseMs);
    }
    _library.SetIDPSEnable(1);
    _library.SetModel(g_modelNamesA[ModelSlot()]);
    if (_library.Open(false) != 0) return -1;
    if (!_library.Command_IdentifyDeviceLingos(1, nullptr, StillDocked, this)) return -2;
    Sleep(kIdentifiedPauseMs);
    if (!_library.Command_EnterRemoteUIMode()) return -4;
    std::wmemset(_deviceName, 0, kTextChars);
    if (!_library.Command_RequestIpodName(_deviceName, kTextChars)) return -5;
    _deviceName[kTextChars - 1] = L'\0';
    BYTE state;
    DWORD length, position;
    _library.Command_GetPlayStatus(&state, &length, &position);
    BYTE shuffle = 0;
    if (!_library.Command_GetShuffle(&shuffle)) return -5;
    // Shuffle is switched off only when the player reports it on; failing to do so ends the
    // connection attempt.
    if (shuffle && !_library.Command_SetShuffle(0, 0)) return -6;
    _library.Command_SetRepeat(2, 1);
    // Hierarchy 2 is video and 1 is audio, as in SelectItem. Video is tried first to learn whether
    // the player has it; audio comes last so that the selection starts there, which suits
    // ConnectToDevice opening the Audio node when there is no video.
    _videoHierarchy = _library.Command_ResetDBSelectionHeirarchy(2) == 1;
    _library.Command_ResetDBSelectionHeirarchy(1);
    _supportsWorkouts = _library.SupportsSports() == 1;
    _library.SetNotification(kNotifications);
    return _supportsWorkouts ? 1 : 0;
}

void IPodPlayerController::ConnectToDevice() {
    _workoutReporting = false;
    DockResetInterface(_gpio);
    PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_CONNECTING, 0);
    int r = ConnectToIPod();
    if (r < 0) {
        CKVTNATrace::LogSoftwareError(L"CRegistryHelper::WriteRegistryBytes", L"iPod connection failed with result %d",
                                      r);
        _connectionState = MEDIA_CONNECTION_FAILED;
    } else {
        if (_supportsWorkouts) PostMessageW(_owner, WM_MEDIA_SPORTS_SUPPORTED, 0, 0);
        _connectionState = MEDIA_CONNECTED;
    }
    // The result travels in lParam, so the console can tell a failed identification (-2) from a
    // failed open (-1).
    PostMessageW(_owner, WM_MEDIA_CONNECTION, (WPARAM)_connectionState.load(), (LPARAM)r);
    if (r < 0) return;
    // The message points into _deviceName itself, which the next connection attempt overwrites
    // once it gets as far as asking for the name.
    PostMessageW(_owner, WM_MEDIA_DEVICE_NAME, (WPARAM)_deviceName, 0);
    // The records of the last connection go, while the fixed category nodes stay. _currentNode may
    // have pointed at one of those records, so it is set again before it is used.
    for (IPodNode* hierarchy : {_audioNode, _videoNode})
        for (unsigned i = 0; i < hierarchy->NumChildren(); ++i) hierarchy->Child(i)->DeleteChildren();
    _currentNode = _videoHierarchy ? _rootNode : _audioNode;
    // Without a library GetChildren only posts what the node holds, which is enough for the fixed
    // nodes.
    _currentNode->GetChildren(this, nullptr, _owner, 0);
}

// The tree is left alone here; its records are dropped at the next successful connection.
void IPodPlayerController::OnDisconnect() {
    StopPlayingVideo();
    _workoutReporting = false;
    _supportsWorkouts = false;
    DockResetInterface(_gpio);
}

bool IPodPlayerController::GetUserData(tagGENDER* gender, double* weight, int* age) {
    int g = 0;
    WORD w = 0;
    BYTE a = 0;
    // On failure the caller's values stay untouched, and a null pointer skips that value. The
    // weight arrives in tenths, so 725 becomes 72.5.
    if (!_library.Command_GetUserData(&g, &w, &a)) return false;
    if (gender) *gender = g == 0 ? GENDER_FEMALE : GENDER_MALE;
    if (weight) *weight = w * 0.1;
    if (age) *age = a;
    return true;
}

// ---- browsing ----

void IPodPlayerController::GetMediaList() { _currentNode->GetChildren(this, nullptr, _owner, 0); }

// The count is ignored: the list is sent from first to its end, or until the selection is stopped.
void IPodPlayerController::GetNextTracks(int first, int) { _currentNode->GetChildren(this, &_library, _owner, first); }

// The index is a position in the list of _currentNode, and an unknown one changes nothing. What
// happens next depends on the level: Audio or Video, a category below them, or a database record.
void IPodPlayerController::SelectItem(int index) {
    if (index < 0) return;
    auto* node = static_cast<IPodNode*>(_currentNode->Child((unsigned)index));
    if (!node) return;
    if (node == _audioNode || node == _videoNode) {
        // Resetting the hierarchy makes the categories opened next refer to the audio or the video
        // database.
        _library.Command_ResetDBSelectionHeirarchy(node == _audioNode ? 1 : 2);
        node->GetChildren(this, nullptr, _owner, 0);
    } else if (_currentNode == _audioNode || _currentNode == _videoNode) {
        node->GetChildren(this, &_library, _owner, 0);
    } else {
        // Selecting the record narrows the player's database, so the fetch below returns, for
        // example, only the albums of the chosen artist. It has to come before GetChildren.
        _library.Select(node->_category, node->_index);
        if (node->_category != IPOD_CATEGORY_TRACK) {
            node->GetChildren(this, &_library, _owner, 0);
        } else {
            StopPlayingVideo();
            // Blank text keeps the last track's title from lingering, and it also makes
            // RefreshFromCache ask again if the forced update below gets no text.
            SetTrackText(L"");
            {
                CPlayInfoLock lock(_library);
                _library._position = 0;
            }
            PostMessageW(_owner, WM_MEDIA_SELECTION_DONE, 0, 0);
            UpdatePlayStatus(false, true);
        }
    }
    // Set last, because the tests above depend on the level being left. A track or an empty list
    // becomes current as well, so UndoSelectItem returns to the list it was picked from.
    _currentNode = node;
}

// Goes up one level and posts the parent's list again; at the root it only repeats the root's
// list.
void IPodPlayerController::UndoSelectItem() {
    auto* parent = static_cast<IPodNode*>(_currentNode->GetParent());
    if (!parent) {
        _currentNode->GetChildren(this, nullptr, _owner, 0);
        return;
    }
    // Stays null when the parent holds fixed nodes, which need no fetching. For a parent that
    // lists records the library is passed, so that a list stopped halfway can be completed.
    CIpodComm* library = nullptr;
    if (parent == _audioNode || parent == _videoNode) {
        _library.Command_ResetDBSelectionHeirarchy(parent == _audioNode ? 1 : 2);
    } else if (parent != _rootNode) {
        // Select gets -1 where SelectItem passes a record's index. Going back from an artist does
        // this for the artist category before the artist list is sent again.
        if (_currentNode->_category != IPOD_CATEGORY_TRACK && _currentNode->_category != IPOD_CATEGORY_AUDIOBOOK)
            _library.Select(_currentNode->_category, -1);
        library = &_library;
    }
    parent->GetChildren(this, library, _owner, 0);
    _currentNode = parent;
}

// ---- transport ----

void IPodPlayerController::PlayPause() {
    // Pausing asks the player for its state at once. The other transport commands only send, and a
    // new track shows up when RefreshFromCache finds a different track index.
    _library.Command_PlayControl(IPOD_PLAY_PAUSE);
    UpdatePlayStatus(false, true);
}

void IPodPlayerController::Pause() {
    _library.Command_PlayControl(IPOD_PAUSE);
    UpdatePlayStatus(false, true);
}

void IPodPlayerController::Play() { _library.Command_PlayControl(IPOD_PLAY); }
void IPodPlayerController::Next() { _library.Command_PlayControl(IPOD_NEXT); }
void IPodPlayerController::Previous() { _library.Command_PlayControl(IPOD_PREVIOUS); }
void IPodPlayerController::FastForward() { _library.Command_PlayControl(IPOD_START_FAST_FORWARD); }
void IPodPlayerController::Rewind() { _library.Command_PlayControl(IPOD_START_REWIND); }
void IPodPlayerController::EndFastForward() { _library.Command_PlayControl(IPOD_END_SEEK); }
void IPodPlayerController::EndRewind() { _library.Command_PlayControl(IPOD_END_SEEK); }

// ---- play status ----

void IPodPlayerController::VideoStep() {
    // Acts only when the picture and the wanted state differ, so it can run on every refresh
    // without restarting a video that is already showing.
    if (_trackType != 0) {
        if (_videoEnabled && !_videoPlaying) PlayVideo();
        if (!_videoEnabled && _videoPlaying) StopPlayingVideo();
    } else if (_videoPlaying) {
        StopPlayingVideo();  // a track without video
    }
}

void IPodPlayerController::UpdatePlayStatus(bool fromCache, bool forceTrackInfo) {
    if (fromCache) RefreshFromCache();
    else RefreshFromPlayer(forceTrackInfo);
}

// What the notifications left in the library, without asking the player.
void IPodPlayerController::RefreshFromCache() {
    const CachedPlay cached = ReadCachedPlay();
    PostMessageW(_owner, WM_MEDIA_PLAY_STATUS, (WPARAM)cached.state, 0);
    const DWORD now = GetTickCount();
    // Silence matters only in state 1. Renewing ends this refresh, and the remaining steps wait
    // for the next one.
    if (cached.state == 1 && NotificationsStale(now, cached.lastNotification)) {
        RenewNotifications(now);
        return;
    }
    if (cached.trackIndex != _currentTrackId) {
        // The id is stored before the player is asked, so RefreshFromPlayer would see no change by
        // itself; that is why the text is forced.
        _currentTrackId = cached.trackIndex;
        RefreshFromPlayer(true);
        return;
    }
    if (TrackTextEmpty()) {
        RetryEmptyTrackText();
        return;
    }
    PostPlayFlags();
    VideoStep();
    PostMessageW(_owner, WM_MEDIA_PLAY_STATUS, (WPARAM)cached.state, 0);
    PostMessageW(_owner, WM_MEDIA_POSITION, (WPARAM)cached.position, 0);
}

// The play status asked of the player; the track's text when it is new or forced.
void IPodPlayerController::RefreshFromPlayer(bool forceTrackInfo) {
    BYTE rawState;
    DWORD length, position;
    // Without an answer nothing is cached or posted, and the console keeps what it last showed.
    if (!_library.Command_GetPlayStatus(&rawState, &length, &position)) return;
    // States above 2 are treated as 1. Times arrive in milliseconds and are passed on in whole
    // seconds, so 83500 becomes 83.
    const int state = rawState <= 2 ? rawState : 1;
    CachePlayStatus(state, (int)(position / 1000));
    PostMessageW(_owner, WM_MEDIA_PLAY_STATUS, (WPARAM)state, 0);
    PostMessageW(_owner, WM_MEDIA_POSITION, (WPARAM)(position / 1000), (LPARAM)(length / 1000));
    if (state != 1) return;
    int trackIndex = -1;
    if (!ReadTrackKind(trackIndex)) return;
    if (trackIndex == -1) {
        PostMessageW(_owner, WM_MEDIA_PLAY_FLAGS, (WPARAM)-1, 0);
        return;
    }
    // ReadTrackText also updates _currentTrackId, so it must run before PostPlayFlags, which posts
    // that id.
    if (forceTrackInfo || trackIndex != _currentTrackId) ReadTrackText(trackIndex);
    PostPlayFlags();
    VideoStep();
}

IPodPlayerController::CachedPlay IPodPlayerController::ReadCachedPlay() {
    CPlayInfoLock lock(_library);
    return CachedPlay{_library._playState, _library._position, _library._trackIndex, _library._lastNotification};
}

// No notification for longer than kStaleNotificationMs (a wrap of the tick
// count read as one too).
bool IPodPlayerController::NotificationsStale(DWORD now, DWORD last) {
    // With the last notification at 10000, a tick count of 15000 is still fresh and 15001 is
    // stale.
    return (now < last && now > kStaleNotificationMs) || now > last + kStaleNotificationMs;
}

void IPodPlayerController::RenewNotifications(DWORD now) {
    {
        CPlayInfoLock lock(_library);
        // Stamping the time gives the player a new full period to answer; otherwise the next
        // refresh would renew again.
        _library._lastNotification = now;
    }
    _library.SetNotification(kNotifications);
}

// An empty track text is asked for again every kEmptyTextRetryTicks refreshes.
void IPodPlayerController::RetryEmptyTrackText() {
    // Seven refreshes pass and the eighth asks. Text counts as empty only before a successful read
    // or after SelectItem blanks it: a track with blank title, artist and album still leaves the
    // line breaks.
    if (++_emptyTextTicks % kEmptyTextRetryTicks != 0) return;
    _emptyTextTicks = 0;
    RefreshFromPlayer(true);
}

void IPodPlayerController::CachePlayStatus(int state, int seconds) {
    // Stores the answer where the notifications put theirs, so the next RefreshFromCache continues
    // from it.
    CPlayInfoLock lock(_library);
    _library._playState = (BYTE)state;
    _library._position = seconds;
}

// The track playing and whether it is a video; false when the player did not answer.
bool IPodPlayerController::ReadTrackKind(int& trackIndex) {
    int trackType = 0;
    if (!_library.GetPlayInfo(&trackIndex, &trackType, nullptr, 0, nullptr, 0, nullptr, 0)) return false;
    // Type 1 alone counts as video here and in MediaIsVideo, while VideoStep and PostPlayFlags
    // respond to any nonzero type.
    _trackType = trackType;
    CPlayInfoLock lock(_library);
    _library._isVideo = trackType == 1;
    return true;
}

// Title, artist and album in three lines; a title in Chinese or Japanese
// characters shows as "Unknown Track" unless the console speaks Chinese.
void IPodPlayerController::ReadTrackText(int trackIndex) {
    wchar_t title[kTextChars] = {}, artist[kTextChars] = {}, album[kTextChars] = {};
    if (_library.GetPlayInfo(nullptr, nullptr, title, kTextChars, artist, kTextChars, album, kTextChars)) {
        title[kTextChars - 1] = artist[kTextChars - 1] = album[kTextChars - 1] = L'\0';
        const bool chinese = _systemSettings.GetLanguage() == LANGUAGE_CHINESE_SIMPLIFIED;
        SetTrackText(std::wstring(!chinese && StartsWithCjk(title) ? L"Unknown Track" : title) + L"\r\n" + artist +
                     L"\r\n" + album);
        // The message carries the addresses of the text and its lock, not a copy. The receiver
        // must hold the lock while reading, sees whatever text is current by then, and depends on
        // the controller still existing.
        PostMessageW(_owner, WM_MEDIA_TRACK_INFO, (WPARAM)&_trackText, (LPARAM)&_trackTextLock);
    }
    // The id is recorded even when no text came. The library's index gets the same value, so
    // RefreshFromCache does not take this track for a new one.
    _currentTrackId = trackIndex;
    CPlayInfoLock lock(_library);
    _library._trackIndex = trackIndex;
}

void IPodPlayerController::PostPlayFlags() {
    PostMessageW(_owner, WM_MEDIA_PLAY_FLAGS, (WPARAM)_currentTrackId, _trackType != 0 && _videoEnabled ? 1 : 0);
}

void IPodPlayerController::SetTrackText(const std::wstring& text) {
    CriticalSectionLock lock(&_trackTextLock);
    _trackText = text;
}

bool IPodPlayerController::TrackTextEmpty() {
    CriticalSectionLock lock(&_trackTextLock);
    return _trackText.empty();
}

// ---- workout reports ----

void IPodPlayerController::StartWorkout(int weightPounds) {
    // Cleared first, so that a workout which cannot be reported does not inherit the flag of an
    // earlier one.
    _workoutReporting = false;
    if (_connectionState != MEDIA_CONNECTED || !_supportsWorkouts) return;
    const int slot = ModelSlot();
    std::wstring serial = _systemSettings.GetSerialNumber();
    // The player gets kilograms: 180 pounds is sent as about 81.6.
    double kg = weightPounds * kKgPerPound;
    std::string equipmentId = plat::ToUtf8(_systemSettings.GetDockEquipmentId());
    _library.Sports_StartWorkout(equipmentId.c_str(), kBrand, g_modelNamesW[slot], serial.c_str(),
                                 EquipmentType((int)_systemSettings.GetMachineType()), kg);
    // Set only after the start has been sent, so no interval or finish can precede it.
    _workoutReporting = true;
}

void IPodPlayerController::RecordInterval(CWorkout* workout, int code) {
    if (!_workoutReporting || !workout) return;
    int seconds, heartRate, level;
    double calories, km, pace, incline;
    {
        // The totals are copied together under the workout lock, so they belong to one moment. The
        // lock is released before the call to the player, which then cannot hold up the workout.
        CWorkoutLock lock;
        seconds = workout->_phaseTime;
        calories = workout->_totals._calories;
        km = workout->_totals._kilometers;
        pace = workout->_totals._pacePerKilometer;
        incline = workout->_totals._incline;
        heartRate = workout->_totals._heartRate;
        level = workout->_totals._level;
    }
    _library.Sports_IntervalWorkout(code, seconds, calories, km, 0, pace, 0, incline, heartRate, level);
}

void IPodPlayerController::EndWorkout(CWorkout* workout) {
    // Nothing is sent for a workout whose start was not reported.
    if (!_workoutReporting || !workout) return;
    int seconds, averageHeartRate;
    double calories, km, pace;
    {
        CWorkoutLock lock;
        seconds = workout->_phaseTime;
        calories = workout->_totals._calories;
        km = workout->_totals._kilometers;
        pace = workout->_totals._pacePerKilometer;
        // The cast drops any fraction, so an average of 141.7 is sent as 141.
        averageHeartRate = (int)workout->_totals._averageHeartRate.Average();
    }
    _library.Sports_FinishWorkout(seconds, calories, km, 0, pace, 0, averageHeartRate);
}
