// CQVManager: the engine behind the QV_ functions (Scenara.h).
//
// One global instance. The content list and the selected course's videos are
// guarded by the content lock; the frame counters and the audio switches by
// the playback lock. No operation holds both, and neither is held across a
// call that may wait on a drive: the video library's calls (which keep to
// one caller at a time themselves) and the reading of course folders run
// under no lock of the engine, so that the console's threads, which take the
// playback lock for the audio switches, never wait behind a drive.
// The playback thread works on the course it took at its start; whatever
// would destroy that course (a reload of its folder, closing the engine)
// first ends playback and waits for the thread (JoinPlayback), for a bounded
// time: a thread that has not ended by then is left behind, and its course
// is kept (not listed) until it is done with it.
#pragma once

#include "CQVWorkout.h"
#include "CriticalSection.h"
#include "QVAudioLink.h"
#include "QVPlayRate.h"
#include "Scenara.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>


class CQVManager {
public:
    CQVManager();
    ~CQVManager();
    CQVManager(const CQVManager&) = delete;
    CQVManager& operator=(const CQVManager&) = delete;

    int Initialize();
    void Uninitialize();
    int LoadContent(const wchar_t* folder);
    // LoadContent's two halves: the folder's courses read (false without an
    // INFO file), under no lock, touching nothing of the engine's; and the
    // folder's courses replaced by `read` (null: none), reading no file.
    bool ReadCourses(const std::wstring& folder, std::vector<std::unique_ptr<CQVWorkout>>& read);
    int TakeContent(const std::wstring& folder, std::vector<std::unique_ptr<CQVWorkout>>* read);
    int SetState(int state);
    int EstimateEnd();
    int GetWorkoutProfile(int which, int level, QVProfile* profile);
    std::wstring GetMessage(int video, int key);
    // The course at `index` of the content list, or null (content lock held by the caller).
    CQVWorkout* WorkoutAt(int index);

    // ---- audio players (QVAudioLink.cpp) ----
    void FindOrStartPlayer(int instance);
    // Starts the player of `instance` unless it runs, without waiting for
    // its window: FindOrStartPlayer gives it the rest of its start time.
    void LaunchPlayer(int instance);
    void SendCommand(int instance, uint32_t command);
    void SendPath(int instance, uint32_t command, const std::wstring& path);
    void SendNumber(int instance, uint32_t command, uint32_t value);

    // ---- the playback thread (CQVManager.cpp) ----
    // Waits for a playback thread that has been asked to end (or asks it
    // first when `stop`), at most kJoinBoundMs; true when none runs any
    // more (or one runs on, not asked to end), false when it was left
    // behind (a line on the debug output). Never with a lock held.
    bool JoinPlayback(bool stop);
    // True when no playback thread runs.
    bool PlaybackEnded();
    // Wakes the playback thread's wait in the paused state; called after
    // every change of _state made by another thread.
    void StateChanged();
    // The paused state's wait: until _state is no longer 2.
    void WaitWhilePaused();

    std::atomic<DWORD> _parentThread{(DWORD)-1};
    std::atomic<HWND> _videoWindow{nullptr};
    std::vector<std::unique_ptr<CQVWorkout>> _workouts;
    std::atomic<int> _selectedWorkout{-1};
    std::atomic<int> _state{0};
    std::atomic<bool> _open{false};
    std::atomic<int> _language{1};
    std::atomic<int> _level{1};
    std::atomic<bool> _levelChanged{false};
    std::atomic<int> _speed{0};
    std::atomic<bool> _speedIsRpm{false};
    std::atomic<bool> _speedChanged{false};
    std::atomic<int> _subscription{13};
    bool _musicOn = true;    // playback lock
    bool _effectsOn = true;  // playback lock
    std::atomic<int> _plannedSeconds{0};
    std::atomic<int> _elapsedSeconds{0};
    std::atomic<DWORD> _startTick{0};
    std::atomic<DWORD> _pausedMs{0};
    std::atomic<bool> _endEventPending{false};
    std::atomic<bool> _cooldownRequested{false};
    int _currentFrame = 0;       // playback lock
    int _accumulatedFrames = 0;  // playback lock
    std::atomic<int> _playRate{100};
    std::atomic<double> _framesPerSecond{0.0};
    int _socket = -1;
    std::atomic<HWND> _playerWindows[3] = {nullptr, nullptr, nullptr};
    // When LaunchPlayer started a player (never 0), until it is looked for.
    std::atomic<DWORD> _playerLaunchTicks[3] = {0, 0, 0};
    // The players' port base: the device's (PlatformPlayerPortBase), taken
    // at every start unless a test moved the ports.
    std::atomic<int> _portBase{kQVPlayerPortBase};
    std::atomic<bool> _portsMoved{false};

    CriticalSection _contentLock;
    CriticalSection _playbackLock;

private:
    friend class CQVPlayback;
    static DWORD PlaybackThread(LPVOID manager);
    void LoadVideos(CQVWorkout& workout);
    void DestroyWorkouts(const std::wstring* root);
    // TakeContent's steps: whether the course played is one of the folder's;
    // the courses read added to the list with their stills.
    bool PlayingFrom(const std::wstring& folder);
    void AddCourses(std::vector<std::unique_ptr<CQVWorkout>>& read);

    HANDLE _thread = nullptr;       // the playback thread, until it is joined
    CQVWorkout* _playing = nullptr;  // the course the thread plays (content lock)
    CriticalSection _threadLock;     // guards _thread
    HANDLE _stateEvent = nullptr;    // auto-reset: set by StateChanged
    HANDLE _endedEvent = nullptr;    // manual-reset: set while no playback thread runs
    // Courses taken off the list while a thread left behind played one (content lock).
    std::vector<std::unique_ptr<CQVWorkout>> _leftBehind;
};

// The engine of the library.
CQVManager& QVManager();
