// The content list, the course folders and the state of CQVManager.
#include "CQVManager.h"

#include "CKVTNATrace.h"
#include "QVEventFile.h"
#include "VIDEO.h"
#include "core/DeviceRoot.h"
#include "core/Files.h"
#include "core/Handles.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "net/Winsock.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

// Course documents and event files larger than these are not read.
constexpr DWORD kMaxDocumentBytes = 4u << 20;
constexpr DWORD kMaxEventFileBytes = 16u << 20;
// The event file's path is formed in a buffer of 128 characters.
constexpr size_t kMaxEventPath = 127;
// How long a caller waits for the playback thread to end. A thread still
// inside a call of the video library then (a drive that does not answer) is
// left behind: the course it plays is kept until it ends.
constexpr DWORD kJoinBoundMs = 3000;

// The whole file, or false (missing, unreadable, or larger than `limit`);
// `opened`, when given, says whether there was a file to open.
bool ReadWholeFile(const std::wstring& path, DWORD limit, std::vector<char>& data, bool& empty,
                   bool* opened = nullptr) {
    empty = false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened) *opened = file != INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= limit;
    if (!ok) CKVTNATrace::ShowSoftwareMessage(L"CQVManager", L"File [%s] is too large to read\r\n", path.c_str());
    if (ok && size == 0) empty = true;
    if (ok && size > 0) {
        data.resize(size);
        DWORD read = 0;
        ok = ReadFile(file, data.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    return ok && !empty;
}

// A path below a course folder: one or more plain names joined by backslashes.
bool IsRelativeQVPath(const std::wstring& path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t end = path.find(L'\\', start);
        if (!IsPlainQVName(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start)))
            return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

bool EndsInPly(std::wstring name) {
    for (wchar_t& c : name) c = (wchar_t)towupper((wint_t)c);
    return name.size() >= 3 && name.compare(name.size() - 3, 3, L"PLY") == 0;
}

}  // namespace

CQVManager::CQVManager() {
    // The video library's player is built first so that it is destroyed
    // after the engine, whose destructor ends a playback still under way.
    VIDEO_GetPlayStatus();
    _stateEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    _endedEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    _socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
}

CQVManager::~CQVManager() {
    Uninitialize();
    if (_socket >= 0) closesocket(_socket);
    CloseHandle(_stateEvent);
    CloseHandle(_endedEvent);
}

CQVManager& QVManager() {
    // Closed as the program ends, and freed unless its playback thread was
    // left behind (it still uses the engine: the process end is its bound).
    // Made after the video library's player, so closed before it goes.
    static CQVManager* manager = new CQVManager;
    static struct Closer {
        ~Closer() {
            manager->Uninitialize();
            if (manager->PlaybackEnded()) delete manager;
        }
    } closer;
    return *manager;
}

int CQVManager::Initialize() {
    if (_open) return 0;
    Uninitialize();
    if (VIDEO_Open() == 1) return 1;
    if (!_portsMoved) _portBase = PlatformPlayerPortBase();
    // The players start meanwhile; the first datagram to each waits for what
    // is left of its start time.
    LaunchPlayer(0);
    LaunchPlayer(1);
    _open = true;
    return 0;
}

void CQVManager::Uninitialize() {
    // The playback thread plays a course of the list: it ends first.
    JoinPlayback(true);
    DestroyWorkouts(nullptr);
    _open = false;
}

bool CQVManager::JoinPlayback(bool stop) {
    {
        CriticalSectionLock lock(&_threadLock);
        if (!_thread) return true;
        if (stop) _state = 0;
    }
    StateChanged();
    // Still playing and nobody asked it to end: kept.
    if (!stop && _state != 0) return true;
    // Several callers may wait at once: they wait for the thread's own end
    // signal, and the one that finds the handle still there closes it.
    if (WaitForSingleObject(_endedEvent, kJoinBoundMs) != WAIT_OBJECT_0) {
        CKVTNATrace::ShowSoftwareMessage(
            L"CQVManager", L"Playback did not end within %u ms; its thread is left behind\r\n", (unsigned)kJoinBoundMs);
        return false;
    }
    HANDLE thread;
    {
        CriticalSectionLock lock(&_threadLock);
        thread = _thread;
        _thread = nullptr;
    }
    if (thread) {
        // Past its end signal the thread only returns.
        WaitForSingleObject(thread, kJoinBoundMs);
        CloseHandle(thread);
    }
    return true;
}

bool CQVManager::PlaybackEnded() { return WaitForSingleObject(_endedEvent, 0) == WAIT_OBJECT_0; }

void CQVManager::DestroyWorkouts(const std::wstring* root) {
    CriticalSectionLock lock(&_contentLock);
    // The course of a thread left behind lives on until the thread is done with it.
    if (!_playing) _leftBehind.clear();
    for (size_t i = _workouts.size(); i-- > 0;) {
        if (root && _workouts[i]->GetRoot() != *root) continue;
        if (_workouts[i].get() == _playing) _leftBehind.push_back(std::move(_workouts[i]));
        _workouts.erase(_workouts.begin() + (ptrdiff_t)i);
    }
}

CQVWorkout* CQVManager::WorkoutAt(int index) {
    if (index < 0 || (size_t)index >= _workouts.size()) return nullptr;
    return _workouts[(size_t)index].get();
}

int CQVManager::LoadContent(const wchar_t* folderText) {
    const std::wstring folder = folderText ? folderText : L"";
    std::vector<std::unique_ptr<CQVWorkout>> read;
    return TakeContent(folder, ReadCourses(folder, read) ? &read : nullptr);
}

int CQVManager::TakeContent(const std::wstring& folder, std::vector<std::unique_ptr<CQVWorkout>>* read) {
    // The course being played may be one of the folder's: playback ends
    // before it goes.
    if (PlayingFrom(folder)) JoinPlayback(true);
    DestroyWorkouts(&folder);
    if (!read) return 1;
    AddCourses(*read);
    return 0;
}

bool CQVManager::PlayingFrom(const std::wstring& folder) {
    CriticalSectionLock lock(&_contentLock);
    return _playing && _playing->GetRoot() == folder;
}

bool CQVManager::ReadCourses(const std::wstring& folder, std::vector<std::unique_ptr<CQVWorkout>>& read) {
    // Under no lock: the drive's files may take their time, and what is read
    // is the caller's until AddCourses.
    std::vector<char> data;
    bool empty = false;
    const std::wstring infoPath = folder + L"\\INFO";
    // The package is opened once: a folder without one holds no courses.
    bool opened = false;
    const bool whole = ReadWholeFile(infoPath, kMaxDocumentBytes, data, empty, &opened);
    if (!opened) return false;
    CQVInfo* package = new CQVInfo;
    package->AddRef();  // held for the scan
    package->Reset();
    if (whole || empty) {
        data.push_back(0);
        package->Deserialize(data.data(), (unsigned long)data.size());
    }

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY) continue;
            std::wstring name = found.cFileName;
            if (!EndsInPly(name)) continue;
            for (wchar_t& c : name) c = (wchar_t)towupper((wint_t)c);
            data.clear();
            if (!ReadWholeFile(folder + L"\\" + name, kMaxDocumentBytes, data, empty) && !empty) continue;
            data.push_back(0);
            CQVPlaylist* playlist = new CQVPlaylist;
            playlist->AddRef();
            if (playlist->Deserialize(data.data(), (int)data.size()) == 0) {
                auto workout = std::make_unique<CQVWorkout>();
                workout->SetPlaylist(playlist);
                workout->SetPackage(package);
                workout->SetRoot(folder);
                read.push_back(std::move(workout));
            }
            playlist->Release();
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    package->Release();
    return true;
}

void CQVManager::AddCourses(std::vector<std::unique_ptr<CQVWorkout>>& read) {
    CriticalSectionLock lock(&_contentLock);
    for (auto& workout : read) _workouts.push_back(std::move(workout));
    for (auto& workout : _workouts) {
        const std::wstring& still = workout->GetPlaylist()->_still;
        if (still.empty()) continue;
        if (IsRelativeQVPath(still)) {
            workout->SetImage(workout->GetRoot() + L"\\" + still);
        } else {
            workout->SetImage(L"");
            CKVTNATrace::ShowSoftwareMessage(L"CQVManager::LoadQVContent", L"Still [%s] refused\r\n", still.c_str());
        }
    }
}

void CQVManager::LoadVideos(CQVWorkout& workout) {
    const wchar_t* where = L"CQVManager::LoadVideos";
    const CQVPlaylist* playlist = workout.GetPlaylist();
    if (!playlist) return;
    for (size_t index = 0; index < playlist->_entries.size() && _state != 0; ++index) {
        const std::wstring& entry = playlist->_entries[index];
        if (entry.empty()) continue;
        const std::wstring path = workout.GetRoot() + L"\\" + entry;
        if (!IsRelativeQVPath(entry) || path.size() > kMaxEventPath) {
            CKVTNATrace::LogSoftwareError(where, L"Failed to Load the Event File [%s]!", entry.c_str());
            CKVTNATrace::ShowSoftwareMessage(where, L"Event file entry [%s] refused\r\n", entry.c_str());
            continue;
        }
        std::vector<char> data;
        bool empty = false;
        if (!ReadWholeFile(path, kMaxEventFileBytes, data, empty)) {
            if (empty) {
                CKVTNATrace::ShowSoftwareMessage(where, L"Event file [%s] is empty\r\n", entry.c_str());
            } else {
                CKVTNATrace::LogSoftwareError(where, L"Failed to Load the Event File [%s]!", entry.c_str());
                CKVTNATrace::ShowSoftwareMessage(where, L"Failed to Load the Event File [%s]!\r\n", entry.c_str());
            }
            continue;
        }
        auto video = std::make_unique<CQVVideo>();
        const int result =
            ReadVideoEventFile(reinterpret_cast<const unsigned char*>(data.data()), data.size(), *video);
        if (result != 0) {
            CKVTNATrace::LogSoftwareError(where, L"Failed to parse the video event file [%s]! Error = 0x%08X",
                                          entry.c_str(), result);
            CKVTNATrace::ShowSoftwareMessage(where, L"Failed to parse the video event file [%s]! Error = 0x%08X\r\n",
                                             entry.c_str(), result);
            continue;
        }
        const int i = (int)index;
        video->_kind = i == playlist->_splashPosition     ? QV_VIDEO_SPLASH
                       : i == playlist->_cooldownPosition ? QV_VIDEO_COOLDOWN
                                                          : QV_VIDEO_NORMAL;
        video->_folder = entry.substr(0, entry.find(L'\\'));
        workout.AddVideo(std::move(video));
    }
}

int CQVManager::SetState(int state) {
    const int current = _state;
    if (state == current || state < 0 || state > 2) return 0;
    if (current == 0 && state == 1) {
        // A thread that ended on its own; one left behind keeps its course
        // and the video library: nothing new starts beside it.
        if (!JoinPlayback(false)) {
            CKVTNATrace::ShowSoftwareMessage(L"CQVManager::SetState",
                                             L"The last playback has not ended; nothing to play\r\n");
            return 0;
        }
        bool selected;
        {
            CriticalSectionLock lock(&_contentLock);
            _playing = WorkoutAt(_selectedWorkout);
            selected = _playing != nullptr;
        }
        if (!selected) {
            CKVTNATrace::ShowSoftwareMessage(L"CQVManager::SetState", L"No course selected; nothing to play\r\n");
            return 0;
        }
        _state = 1;
        CriticalSectionLock lock(&_threadLock);
        ResetEvent(_endedEvent);
        _thread = CreateThread(nullptr, 0, PlaybackThread, this, 0, nullptr);
        if (!_thread) {
            _state = 0;
            SetEvent(_endedEvent);
        }
        return 0;
    }
    if (current == 2 && state == 1) _state = 1;
    else if (current == 1 && state == 2) _state = 2;
    else if (state == 0) {
        _endEventPending = false;
        _state = 0;
    }
    StateChanged();
    return 0;
}

void CQVManager::StateChanged() { SetEvent(_stateEvent); }

void CQVManager::WaitWhilePaused() {
    // A change made before the wait left the event set: the state is read again.
    while (_state == 2) WaitForSingleObject(_stateEvent, INFINITE);
}

int CQVManager::EstimateEnd() {
    int frame, accumulated;
    {
        CriticalSectionLock lock(&_playbackLock);
        frame = _currentFrame;
        accumulated = _accumulatedFrames;
    }
    double estimate;
    {
        CriticalSectionLock lock(&_contentLock);
        estimate =
            ((double)_plannedSeconds - (double)_elapsedSeconds) * _framesPerSecond.load() + (double)frame + accumulated;
    }
    if (!(estimate > (double)INT_MIN && estimate < (double)INT_MAX)) return 0;
    return (int)estimate;
}

int CQVManager::GetWorkoutProfile(int which, int level, QVProfile* profile) {
    if (!profile) return 0;
    CriticalSectionLock lock(&_contentLock);
    CQVWorkout* workout = WorkoutAt(_selectedWorkout);
    if (!workout) return 0;
    profile->clear();
    long long sum = 0;
    for (int v = 0; v < workout->GetVideoCount(); ++v) {
        CQVVideo& video = workout->GetVideo(v);
        const int remembered = video.GetCurrentLevel();
        video.SelectLevel(level);
        for (int e = 0; e < video.GetEventCount(); ++e) {
            const CQVEvent& event = video.GetEvent(e);
            const int value = which == 0 ? event._incline : event._level;
            if (value != QV_NO_VALUE) profile->emplace_back((int)std::min<long long>(sum + event._frame, INT_MAX), value);
        }
        video.SelectLevel(remembered);
        sum += video._frameCount;
    }
    return (int)std::min<long long>(sum, INT_MAX);
}

std::wstring CQVManager::GetMessage(int video, int key) {
    CriticalSectionLock lock(&_contentLock);
    CQVWorkout* workout = WorkoutAt(_selectedWorkout);
    return workout ? workout->GetVideo(video).GetText(key, _language) : std::wstring();
}
