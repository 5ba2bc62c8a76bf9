// The Dockwell stand-in: CIpodComm over the simulator's dock and the player
// simulated in DockedPlayer.cpp.
#include "device/Dockwell.h"

#include "DeviceLink.h"
#include "DockedPlayer.h"
#include "core/Handles.h"
#include "core/Time.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <mutex>

using plat::dev::Link;

namespace {

const wchar_t kPlayerName[] = L"Mara's iPod";
constexpr int kUserGender = 0;      // female
constexpr WORD kUserWeight = 725;   // 72.5 kg
constexpr BYTE kUserAge = 34;
constexpr DWORD kNotifyPeriodMs = 1000;

// Copies a text into a buffer of `size` characters, cut and terminated.
void CopyText(wchar_t* out, int size, const std::wstring& text) {
    // With a size of 5, "Granite" becomes "Gran" and the terminator. A null buffer or a size
    // without room for the terminator leaves everything untouched, so callers may pass on optional
    // buffers unchecked.
    if (!out || size <= 0) return;
    size_t n = std::min(text.size(), (size_t)size - 1);
    std::wmemcpy(out, text.data(), n);
    out[n] = L'\0';
}

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Cuts the report at 255 characters; the prefix added below does not count towards that.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Link()->Send(std::string("board dock-workout ") + text);
}

}  // namespace

// ---- the link and the coprocessor ----

bool CIpodSerial::Open() {
    // Looks at the dock once: _open does not follow a player that is taken out later, which is why
    // Ready asks the dock again.
    const bool docked = Link()->Read().dock;
    _open = docked;
    return docked;
}

void CIpodSerial::Close() { _open = false; }

// Needs both values, so SetIDPSEnable and SetModel have to come before
// Command_IdentifyDeviceLingos.
bool CIpodCoprocessor::Authenticate(bool idps, const std::string& model) {
    _authenticated = idps && !model.empty();
    return _authenticated;
}

// ---- CIpodComm ----

CIpodComm::CIpodComm()
    : _playState(0), _position(0), _isVideo(false), _trackIndex(-1), _lastNotification(0), _idps(false),
      _identified(false), _remote(false), _window(nullptr), _notifyThread(nullptr), _notifyStop(nullptr) {
    InitializeCriticalSection(&_lock);
}

CIpodComm::~CIpodComm() {
    // The thread has to be gone before the critical section it enters in Notify is deleted.
    StopNotifications();
    DeleteCriticalSection(&_lock);
}

void CIpodComm::Lock() { EnterCriticalSection(&_lock); }
void CIpodComm::Unlock() { LeaveCriticalSection(&_lock); }

bool CIpodComm::Docked() { return Link()->Read().dock; }
// The gate of nearly all commands: it takes a successful Open, then a successful
// Command_IdentifyDeviceLingos, and a player still in the dock. It is worked out on each call, so
// undocking makes commands fail at once, without a Close.
bool CIpodComm::Ready() { return _serial.IsOpen() && _identified && _player && Docked(); }

void CIpodComm::SetIDPSEnable(int enable) { _idps = enable != 0; }
void CIpodComm::SetModel(const char* model) { _model = model ? model : ""; }
int CIpodComm::IsOpen() { return _serial.IsOpen() ? 1 : 0; }

void CIpodComm::Close() {
    // Comes first so that no notification runs while the state is taken down. The player object
    // stays until the next Open, but Ready is false without the identification.
    StopNotifications();
    _serial.Close();
    _coprocessor.Reset();
    _identified = false;
    _remote = false;
}

// Returns 0 on success and 1 without a docked player, the reverse of the Command_ methods, where 1
// is success.
int CIpodComm::Open(bool) {
    StopNotifications();
    if (!_serial.Open()) return 1;
    // A fresh player per Open: the earlier selection and playing list are gone. The notification
    // thread uses _player without a lock, so it must have been stopped before this.
    _player = std::make_unique<CDockedPlayer>((Link()->Read().dockFlags & DOCK_SHUFFLE) != 0);
    Lock();
    _playState = 0;
    _position = 0;
    _isVideo = false;
    _trackIndex = -1;
    Unlock();
    return 0;
}

int CIpodComm::Command_IdentifyDeviceLingos(int, int* result, IPOD_STILL_DOCKED stillDocked, void* context) {
    // Cleared first, so an attempt that fails leaves the device unidentified even if an earlier
    // one had succeeded.
    _identified = false;
    if (!_serial.IsOpen() || !Docked()) return 0;
    if (stillDocked && !stillDocked(context)) return 0;
    if (!_coprocessor.Authenticate(_idps, _model)) return 0;
    _identified = true;
    // Here 0 reports success while the method itself returns 1; on the failing paths the caller's
    // result is not written.
    if (result) *result = 0;
    return 1;
}

int CIpodComm::Command_EnterRemoteUIMode() {
    if (!Ready() || (Link()->Read().dockFlags & DOCK_REFUSE_REMOTE)) return 0;
    _remote = true;
    return 1;
}

int CIpodComm::Command_RequestIpodName(wchar_t* name, int size) {
    if (!Ready() || !name || size <= 0) return 0;
    CopyText(name, size, kPlayerName);
    return 1;
}

int CIpodComm::Command_GetPlayStatus(BYTE* state, DWORD* lengthMs, DWORD* positionMs) {
    if (!Ready()) return 0;
    // Status fills all three through references, so locals take the values and the caller may pass
    // null for those it does not want.
    BYTE s;
    DWORD length, position;
    _player->Status(s, length, position);
    if (state) *state = s;
    if (lengthMs) *lengthMs = length;
    if (positionMs) *positionMs = position;
    return 1;
}

int CIpodComm::Command_GetShuffle(BYTE* mode) {
    if (!Ready() || !mode) return 0;
    *mode = _player->Shuffle() ? 1 : 0;
    return 1;
}

int CIpodComm::Command_SetShuffle(BYTE mode, BYTE) {
    if (!Ready()) return 0;
    // The dock flag refuses only switching shuffle off; switching it on still works.
    if (mode == 0 && (Link()->Read().dockFlags & DOCK_REFUSE_SHUFFLE_OFF)) return 0;
    _player->SetShuffle(mode != 0);
    return 1;
}

int CIpodComm::Command_SetRepeat(BYTE, BYTE) { return Ready() ? 1 : 0; }

int CIpodComm::Command_ResetDBSelectionHeirarchy(BYTE hierarchy) {
    if (!Ready() || (hierarchy != 1 && hierarchy != 2)) return 0;
    // Hierarchy 2 holds the videos and needs a dock that offers them; a refusal leaves the current
    // selection as it was.
    if (hierarchy == 2 && !(Link()->Read().dockFlags & DOCK_VIDEO)) return 0;
    _player->ResetSelection(hierarchy);
    return 1;
}

int CIpodComm::SupportsSports() { return Ready() && (Link()->Read().dockFlags & DOCK_SPORTS) ? 1 : 0; }

void CIpodComm::SetNotification(DWORD) {
    if (!Ready()) return;
    StartNotifications();
    // Fills the fields right away on the caller's thread; the thread's own first update comes only
    // after a full period of 1000 ms. A repeated call keeps the running thread and just updates
    // again.
    Notify();
}

int CIpodComm::Command_PlayControl(BYTE code) {
    if (!Ready()) return 0;
    _player->Control(code);
    return 1;
}

void CIpodComm::SetWindowsHandle(HWND window) { _window = window; }

int CIpodComm::Command_GetNumberCategorizedDBRecords(BYTE category, int* count) {
    if (!Ready() || !count) return 0;
    *count = _player->Count(category);
    return 1;
}

int CIpodComm::Command_RetrieveCategorizedDatabaseRecord(wchar_t* text, int size, int index, BYTE category) {
    if (!Ready() || !text || size <= 0) return 0;
    // With this flag the second record of any category fails while its neighbours can still be
    // read, so a failure here does not mean the end of the list.
    if (index == 1 && (Link()->Read().dockFlags & DOCK_BAD_RECORD)) return 0;
    std::wstring record;
    if (!_player->Record(category, index, record)) return 0;
    CopyText(text, size, record);
    return 1;
}

int CIpodComm::Command_RetrieveDBTrackTime(int index, DWORD* milliseconds) {
    if (!Ready() || !milliseconds || (Link()->Read().dockFlags & DOCK_NO_TRACK_TIME)) return 0;
    // The index counts in the tracks of the current selection, not in the playing list that
    // GetPlayInfo reports on.
    return _player->TrackTime(index, *milliseconds) ? 1 : 0;
}

int CIpodComm::Select(BYTE category, int index) {
    if (!Ready()) return 0;
    return _player->Select(category, index) ? 1 : 0;
}

int CIpodComm::GetPlayInfo(int* trackIndex, int* trackType, wchar_t* title, int titleSize, wchar_t* artist,
                           int artistSize, wchar_t* album, int albumSize) {
    if (!Ready()) return 0;
    const DockTrack* track = nullptr;
    int index = _player->Playing(&track);
    if (trackIndex) *trackIndex = index;
    if (trackType) *trackType = track ? track->type : 0;
    // With nothing picked yet the call still returns 1, with index -1 and type 0, and the text
    // buffers keep what they held.
    if (track) {
        CopyText(title, titleSize, track->title);
        CopyText(artist, artistSize, track->artist);
        CopyText(album, albumSize, track->album);
    }
    return 1;
}

int CIpodComm::Command_GetUserData(int* gender, WORD* weight, BYTE* age) {
    if (!Ready()) return 0;
    if (gender) *gender = kUserGender;
    if (weight) *weight = kUserWeight;
    if (age) *age = kUserAge;
    return 1;
}

// The workout reports reach the simulator as "board dock-workout" lines
// (fields separated by commas; the texts are not sent).
void CIpodComm::Sports_StartWorkout(const char* equipmentId, const wchar_t*, const wchar_t*, const wchar_t*,
                                    int equipmentType, double weightKg) {
    if (!Ready()) return;
    std::string id;
    // Keeps hex digits only, at most 16 of them, so the id cannot bring a comma or line break into
    // the report: "AB-12:zz9" becomes "AB129". A null or emptied id is sent as "-" to keep the
    // field count.
    for (const char* p = equipmentId; p && *p && id.size() < 16; ++p)
        if (isxdigit((unsigned char)*p)) id += *p;
    Report("start:%s,%d,%.1f", id.empty() ? "-" : id.c_str(), equipmentType, weightKg);
}

void CIpodComm::Sports_IntervalWorkout(int code, int seconds, double calories, double kilometers, int, double pace,
                                       int, double incline, int heartRate, int level) {
    if (!Ready()) return;
    // Eight fields in fixed order; the two unnamed parameters are left out. 90 seconds with code
    // 1, 12.34 calories, 0.256 km, pace 351.6, incline 1.5, heart rate 128 and level 4 give
    // "interval:1,90,12.3,0.26,352,1.5,128,4".
    Report("interval:%d,%d,%.1f,%.2f,%.0f,%.1f,%d,%d", code, seconds, calories, kilometers, pace, incline, heartRate,
           level);
}

void CIpodComm::Sports_FinishWorkout(int seconds, double calories, double kilometers, int, double pace, int,
                                     int averageHeartRate) {
    if (!Ready()) return;
    Report("finish:%d,%.1f,%.2f,%.0f,%d", seconds, calories, kilometers, pace, averageHeartRate);
}

// ---- notifications ----

void CIpodComm::Notify() {
    // A silent or empty dock leaves the fields and _lastNotification as they were, so the tick
    // count of the last update grows old.
    if (!_player || !Docked() || (Link()->Read().dockFlags & DOCK_SILENT)) return;
    BYTE state;
    DWORD length, position;
    _player->Status(state, length, position);
    const DockTrack* track = nullptr;
    int index = _player->Playing(&track);
    // Taken after the player has been asked, so its mutex and this lock are never held together
    // here.
    Lock();
    // States 3 and 4, the two seeks, are passed on as plain playing.
    _playState = state <= 2 ? state : 1;
    // Whole seconds, cut and not rounded: 61999 ms gives 61.
    _position = (int)(position / 1000);
    _trackIndex = index;
    _isVideo = track && track->type == 1;
    _lastNotification = GetTickCount();
    Unlock();
}

// The wait for the stop event is also the timer: each timeout brings one update, and a signalled
// event, or a failed wait, ends the thread without waiting out the period.
DWORD WINAPI CIpodComm::NotificationThread(LPVOID self) {
    auto* comm = static_cast<CIpodComm*>(self);
    while (WaitForSingleObject(comm->_notifyStop, kNotifyPeriodMs) == WAIT_TIMEOUT) comm->Notify();
    return 0;
}

void CIpodComm::StartNotifications() {
    if (_notifyThread) return;
    // Created before the thread, which waits on it from its first step. It is a manual-reset event
    // and stays signalled once set, so a stop during an update is still seen at the next wait.
    _notifyStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _notifyThread = CreateThread(nullptr, 0, NotificationThread, this, 0, nullptr);
}

// Must not be called with _lock held: the thread may be waiting for it in Notify, and the endless
// wait below would never return.
void CIpodComm::StopNotifications() {
    if (!_notifyThread) return;
    SetEvent(_notifyStop);
    WaitForSingleObject(_notifyThread, INFINITE);
    // Closed only when the thread has ended, since it waits on the event until then. The null
    // handles let StartNotifications begin anew.
    CloseHandle(_notifyThread);
    CloseHandle(_notifyStop);
    _notifyThread = nullptr;
    _notifyStop = nullptr;
}
