// The playback thread of CQVManager: plays the course's videos in turn,
// follows the machine's speed with the play rate and posts the course's
// events to the parent thread.
#include "CKVTNATrace.h"
#include "CQVManager.h"
#include "QVEventFile.h"
#include "VIDEO.h"
#include "com/Bstr.h"
#include "core/Files.h"
#include "core/Time.h"

#include <climits>
#include <cmath>

namespace {

// One pass of the loop, then this pause: the thread polls the video library,
// whose notification call never waits, so the course's events are handled at
// most this far apart. A paused course has nothing to poll: its thread
// sleeps until the state changes.
constexpr DWORD kPassMs = 100;
// After a video is started: time for its graph to start before the next
// pass reads its position.
constexpr DWORD kVideoStartMs = 200;
// A change of speed is applied this long after it was asked for, so that a
// run of changes (a key held down) ends in one new play rate.
constexpr DWORD kSpeedSettleMs = 500;

}  // namespace

class CQVPlayback {
public:
    CQVPlayback(CQVManager& m, CQVWorkout& course) : m(m), course(course) {}
    void Run();

private:
    void Start();
    void Pass();
    void StartVideo();
    void ChangeLevel();
    void ChangeSpeed();
    // The event at the cursor, when it is due.
    void HandleEvent();
    void PlaySound(int key);
    void Cooldown();
    void End();

    void Post(int code, LPARAM value);
    void PostName(int code, const std::wstring& name);
    // Codes 10 and 11: the next value from `start` of video `index`, else from
    // the start of the following video.
    void PostNext(int code, int CQVEvent::*field, int index, int start, int current);
    bool Subscribed(int bits) const { return (m._subscription & bits) == bits; }
    // `f` under the playback lock, and under the content lock. Neither is
    // held across a call of the video library: its calls may wait on a drive.
    template <class F>
    auto Locked(F f) {
        CriticalSectionLock lock(&m._playbackLock);
        return f();
    }
    template <class F>
    auto ContentLocked(F f) {
        CriticalSectionLock lock(&m._contentLock);
        return f();
    }

    CQVManager& m;
    CQVWorkout& course;
    int entryCount = 0;
    int nextIndex = 0;
    int currentIndex = 0;
    CQVVideo* video = nullptr;
    bool startPending = true;
    int cursor = 0;
    int frame = 0;
    long long playedFrames = 0;
    bool paused = false;
    DWORD pauseStart = 0;
    bool musicSeen = false;
    bool effectsSeen = false;
    bool quiet = false;
    bool cooldownHandled = false;
};

DWORD CQVManager::PlaybackThread(LPVOID parameter) {
    CQVManager& m = *static_cast<CQVManager*>(parameter);
    CQVWorkout* course;
    {
        CriticalSectionLock lock(&m._contentLock);
        course = m._playing;
    }
    if (course) CQVPlayback(m, *course).Run();
    SetEvent(m._endedEvent);
    return 0;
}

void CQVPlayback::Run() {
    Start();
    while (m._state != 0) Pass();
    End();
}

void CQVPlayback::Start() {
    VIDEO_Close();
    {
        CriticalSectionLock lock(&m._contentLock);
        m.LoadVideos(course);
        entryCount = course.GetPlaylist() ? (int)course.GetPlaylist()->_entries.size() : 0;
    }

    m._startTick = GetTickCount();
    m._endEventPending = true;
    m._elapsedSeconds = 0;
    m._pausedMs = 0;
    Locked([&] {
        m._currentFrame = 0;
        m._accumulatedFrames = 0;
        musicSeen = m._musicOn;
        return 0;
    });
    m._cooldownRequested = false;
    m._playRate = 100;
    m._framesPerSecond = 30.0;
    Post(QV_EVENT_STARTED, 0);

    m.SendPath(0, QV_PLAYER_ROOT, course.GetRoot());
    m.SendPath(1, QV_PLAYER_ROOT, course.GetRoot());
    if (musicSeen) m.SendCommand(0, QV_PLAYER_PLAY);
    m.SendNumber(0, QV_PLAYER_VOLUME, 15);
}

void CQVPlayback::Pass() {
    const DWORD now = GetTickCount();
    if (m._state == 2) {
        if (!paused) {
            paused = true;
            pauseStart = now;
            VIDEO_PausePlayingFile();
        }
        m.WaitWhilePaused();
        return;
    }
    if (paused) {
        paused = false;
        VIDEO_ResumePausedFile();
        m._pausedMs += now - pauseStart;
    }
    const bool musicBefore = musicSeen;
    Locked([&] {
        musicSeen = m._musicOn;
        effectsSeen = m._effectsOn;
        return 0;
    });
    if (musicSeen != musicBefore) m.SendCommand(0, musicSeen ? QV_PLAYER_PLAY : QV_PLAYER_STOP);

    if (startPending) StartVideo();
    m._elapsedSeconds = (int)((DWORD)(now - m._pausedMs - m._startTick) / 1000);
    if (m._levelChanged) ChangeLevel();
    if (m._speedChanged) ChangeSpeed();
    if (video) HandleEvent();
    quiet = false;
    Cooldown();

    const double position = VIDEO_GetCurrentPlayTime();
    const double frames = video ? video->_frameRate * position * 0.001 : 0.0;
    frame = frames > 0 && frames < (double)INT_MAX ? (int)frames : 0;
    Locked([&] { return m._currentFrame = frame; });

    LONG code = 0, p1 = 0, p2 = 0;
    if (VIDEO_GetNotifyEvent(&code, &p1, &p2) == 0) {
        VIDEO_FreeEventParams(code, p1, p2);
        if (code == 1) {
            startPending = true;
            VIDEO_Close();
        }
    }
    Sleep(kPassMs);
}

void CQVPlayback::StartVideo() {
    if (video) playedFrames = std::min<long long>(playedFrames + video->_frameCount, INT_MAX);
    currentIndex = nextIndex;
    // The videos' levels are also read by QV_GetWorkoutProfile, under the content lock.
    {
        CriticalSectionLock lock(&m._contentLock);
        video = &course.GetVideo(currentIndex);
        video->SelectLevel(m._level);
        video->_language = m._language;
    }
    cursor = 0;

    const std::wstring folder = course.GetRoot() + L"\\" + video->_folder;
    VIDEO_SetPath(folder.c_str());
    const int played = VIDEO_PlayFile(video->_name.c_str(), m._videoWindow);
    VIDEO_SetPlayVolume(0);
    if (Subscribed(QV_SUBSCRIBE_VIDEO)) PostName(QV_EVENT_VIDEO, video->_name);
    if (played <= 0) {
        CKVTNATrace::LogSoftwareError(L"FUNC_NAME", L"Error found, about to exit the thread");
        CKVTNATrace::ShowSoftwareMessage(L"CQVPlayback", L"Video [%s] cannot be played; playback ends\r\n",
                                         video->_name.c_str());
        Post(QV_EVENT_FAILED, 0);
        m._state = 0;
        m._endEventPending = false;
    }
    m._speedChanged = true;
    m._playRate = 0;
    startPending = false;
    frame = 0;

    // The next video: after the last entry the course starts again, passing
    // over its splash video.
    auto advance = [&] {
        if (++nextIndex >= entryCount) {
            nextIndex = 0;
            playedFrames = 0;
        }
    };
    nextIndex = currentIndex;
    advance();
    const bool splash = ContentLocked(
        [&] { return course.GetVideo(nextIndex)._kind == QV_VIDEO_SPLASH && nextIndex < course.GetVideoCount(); });
    if (splash) advance();
    // The frames before this video are shown once it plays and the course's
    // wrap is known: a reader sees one value a video, not the ones between.
    Locked([&] { return m._accumulatedFrames = (int)playedFrames; });

    if (Subscribed(QV_SUBSCRIBE_LEVEL)) PostNext(QV_EVENT_NEXT_LEVEL, &CQVEvent::_level, currentIndex, 0, -1);
    if (Subscribed(QV_SUBSCRIBE_INCLINE)) PostNext(QV_EVENT_NEXT_INCLINE, &CQVEvent::_incline, currentIndex, 0, -1);
    Sleep(kVideoStartMs);
}

void CQVPlayback::ChangeLevel() {
    quiet = true;
    if (video) {
        const int last = ContentLocked([&] {
            video->SelectLevel(m._level);
            return video->LastControlEvent(frame);
        });
        if (last >= 0) cursor = last;
    }
    m._levelChanged = false;
    if (Subscribed(QV_SUBSCRIBE_LEVEL)) PostNext(QV_EVENT_NEXT_LEVEL, &CQVEvent::_level, currentIndex, cursor, -1);
    if (Subscribed(QV_SUBSCRIBE_INCLINE))
        PostNext(QV_EVENT_NEXT_INCLINE, &CQVEvent::_incline, currentIndex, cursor, -1);
}

void CQVPlayback::ChangeSpeed() {
    Sleep(kSpeedSettleMs);
    int rate = 0;
    if (const CQVInfo* package = course.GetPackage()) {
        int speed = m._speed;
        rate = QVPlayRate(*package, speed, m._speedIsRpm);
        m._speed = speed;
    }
    if (rate > 0 && rate != m._playRate) {
        m._playRate = rate;
        VIDEO_SetPlaySpeed(rate * 0.01);
    }
    m._speedChanged = false;
}

void CQVPlayback::HandleEvent() {
    bool due = false;
    const CQVEvent event = ContentLocked([&] {
        due = video->IsDue(frame, cursor);
        return video->GetEvent(cursor);
    });
    if (!due) return;
    if (event._incline != QV_NO_VALUE && Subscribed(QV_SUBSCRIBE_INCLINE)) {
        Post(QV_EVENT_INCLINE, event._incline);
        PostNext(QV_EVENT_NEXT_INCLINE, &CQVEvent::_incline, currentIndex, cursor + 1, event._incline);
    }
    if (event._level != QV_NO_VALUE && Subscribed(QV_SUBSCRIBE_LEVEL)) {
        Post(QV_EVENT_LEVEL, event._level);
        PostNext(QV_EVENT_NEXT_LEVEL, &CQVEvent::_level, currentIndex, cursor + 1, event._level);
    }
    if (event._message != QV_NO_VALUE && Subscribed(QV_SUBSCRIBE_MESSAGE) && !quiet)
        Post(QV_EVENT_MESSAGE, MAKELPARAM(event._message, currentIndex));
    if (event._sound != QV_NO_VALUE) PlaySound(event._sound);
    ++cursor;
}

void CQVPlayback::PlaySound(int key) {
    const std::wstring name = ContentLocked([&] { return video->GetText(key, 1); });
    if (!IsPlainQVName(name)) {
        CKVTNATrace::ShowSoftwareMessage(L"CQVPlayback", L"Sound [%s] refused\r\n", name.c_str());
        return;
    }
    const std::wstring path = course.GetRoot() + L"\\" + video->_folder + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (effectsSeen && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        m.SendPath(1, QV_PLAYER_PLAY, path);
    if (Subscribed(QV_SUBSCRIBE_SOUND | QV_SUBSCRIBE_SOUND_NAME) && !quiet) PostName(QV_EVENT_SOUND, name);
}

void CQVPlayback::Cooldown() {
    if (!m._cooldownRequested || cooldownHandled) return;
    cooldownHandled = true;
    const int found = ContentLocked([&] {
        for (int i = 0; i < course.GetVideoCount(); ++i)
            if (course.GetVideo(i)._kind == QV_VIDEO_COOLDOWN) return i;
        return -1;
    });
    if (found < 0) return;
    startPending = true;
    VIDEO_Close();
    nextIndex = found;
}

void CQVPlayback::End() {
    if (m._endEventPending) Post(QV_EVENT_FINISHED, 0);
    VIDEO_Close();
    m.SendCommand(0, QV_PLAYER_STOP);
    m.SendCommand(1, QV_PLAYER_STOP);
    CriticalSectionLock lock(&m._contentLock);
    video = nullptr;
    course.DeleteVideos();
    m._playing = nullptr;
}

void CQVPlayback::Post(int code, LPARAM value) { PostThreadMessageW(m._parentThread, WM_QV_EVENT, (WPARAM)code, value); }

void CQVPlayback::PostName(int code, const std::wstring& name) {
    BSTR text = plat::AllocBstr(name);
    if (!text) return;
    if (!PostThreadMessageW(m._parentThread, WM_QV_EVENT, (WPARAM)code, (LPARAM)text)) SysFreeString(text);
}

void CQVPlayback::PostNext(int code, int CQVEvent::*field, int index, int start, int current) {
    auto next = [&](const CQVVideo& v, int from) {
        return field == &CQVEvent::_incline ? v.NextIncline(from, current) : v.NextLevel(from, current);
    };
    const int value = ContentLocked([&] {
        const int inThisVideo = next(course.GetVideo(index), start);
        if (inThisVideo != QV_NO_VALUE) return inThisVideo;
        const int following = index + 1 < course.GetVideoCount() ? index + 1 : 0;
        return next(course.GetVideo(following), 0);
    });
    if (value != QV_NO_VALUE) Post(code, value);
}
