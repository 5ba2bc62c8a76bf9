// The QV_ functions: thin calls into the library's one CQVManager.
#include "CQVManager.h"
#include "ScenaraTesting.h"
#include "media/MediaGraph.h"

// What QV_ReadQVContent read of a folder.
struct QVContent {
    // Owned here until QV_TakeQVContent passes a pointer to this vector to the manager; what is
    // left in it is freed with the struct.
    std::vector<std::unique_ptr<CQVWorkout>> courses;
};

namespace {

constexpr int kLevelCount = 20;
// Answered by QV_GetWorkoutUniqueID for an index without a course.
constexpr int kNoUniqueId = 127;

// A string of the course at `index` (empty when out of range), under the content lock.
template <class F>
CQVString CourseText(int index, F text) {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._contentLock);
    CQVWorkout* w = m.WorkoutAt(index);
    // The text is copied while the lock is held, because a reload on another thread may free the
    // course afterwards. `text` runs only when there is a course.
    const std::wstring value = w ? text(*w) : std::wstring();
    return CQVString(value.c_str());
}

}  // namespace

extern "C" {

int QV_Initialize() { return QVManager().Initialize(); }
void QV_Uninitialize() { QVManager().Uninitialize(); }
int QV_IsInitializing() { return 0; }
int QV_IsOpen() { return QVManager()._open ? 1 : 0; }
void QV_SetParentThread(DWORD threadId) { QVManager()._parentThread = threadId; }
void QV_SetVideoHandle(HWND window) { QVManager()._videoWindow = window; }
int QV_LoadQVContent(const wchar_t* folder) { return QVManager().LoadContent(folder); }

QVContent* QV_ReadQVContent(const wchar_t* folder) {
    auto content = std::make_unique<QVContent>();
    // A null folder is read as an empty name. On failure the unique_ptr frees whatever was read so
    // far.
    if (!QVManager().ReadCourses(folder ? folder : L"", content->courses)) return nullptr;
    return content.release();
}

int QV_TakeQVContent(const wchar_t* folder, QVContent* content) {
    // Ownership is taken before anything else, so the content is deleted however TakeContent ends.
    // The caller must not use or free the pointer after this call.
    const std::unique_ptr<QVContent> taken(content);
    return QVManager().TakeContent(folder ? folder : L"", content ? &content->courses : nullptr);
}

// Null is allowed, so the result of a failed QV_ReadQVContent can be passed on unchecked.
void QV_FreeQVContent(QVContent* content) { delete content; }

int QV_GetWorkoutCount() {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._contentLock);
    // The count can be outdated as soon as the lock is released; a caller walking the indexes must
    // still expect the out-of-range answers.
    return (int)m._workouts.size();
}

int QV_SelectWorkout(int index) {
    CQVManager& m = QVManager();
    // Tested before the index: during play or pause even a bad index gives the state error.
    if (m._state != 0) return QV_ERROR_INVALID_STATE;
    if (index < 0 || index >= QV_GetWorkoutCount()) return QV_ERROR_INVALID_INDEX;
    m._selectedWorkout = index;
    // The course's first video plays once the workout's countdown is over:
    // the media framework and the decoders load meanwhile.
    plat::media::WarmUpMediaGraphs();
    return 0;
}

int QV_GetSelectedWorkout() { return QVManager()._selectedWorkout; }
int QV_SetState(int state) { return QVManager().SetState(state); }
int QV_GetState() { return QVManager()._state; }
// The index is ignored, so one without a course gets 20 as well.
int QV_GetWorkoutLevelCount(int) { return kLevelCount; }
void QV_SetTimeSeconds(int seconds) { QVManager()._plannedSeconds = seconds; }
// Written by the playback thread from the ticks since the start less the paused ones, so it stands
// still during a pause.
int QV_GetCurrentTimeSeconds() { return QVManager()._elapsedSeconds; }

int QV_SetLevel(int level) {
    if (level < 1 || level > kLevelCount) return QV_ERROR_INVALID_INDEX;
    // The level is stored before the flag, because the playback thread reads the level once it
    // sees the flag.
    QVManager()._level = level;
    QVManager()._levelChanged = true;
    return 0;
}

int QV_StartCooldown() {
    // The playback thread acts on this flag in a later pass, by moving to the course's first
    // cooldown video. It does so once a run, and clears the flag when a run starts, so a request
    // made earlier is lost.
    QVManager()._cooldownRequested = true;
    return 0;
}

int QV_SetVideoSpeed(int speed, int isRpm) {
    CQVManager& m = QVManager();
    // Speed and unit are stored before the flag. The playback thread sees the flag, waits 500 ms
    // and then reads them, so the last of several quick calls counts.
    m._speed = speed;
    m._speedIsRpm = isRpm != 0;
    m._speedChanged = true;
    return 0;
}

// The playback thread wants all bits of a test set: 0x08 alone posts no sound name, 0x28 does.
void QV_SetEventSubscription(int flags) { QVManager()._subscription = flags; }

void QV_EnableBackgroundMusic(int on) {
    CQVManager& m = QVManager();
    {
        CriticalSectionLock lock(&m._playbackLock);
        m._musicOn = on != 0;
    }
    // Only switching off sends commands here, after the playback lock is released. Switching on is
    // noticed by the playback thread in its next running pass, which then sends the play command.
    if (!on) {
        m.SendCommand(0, QV_PLAYER_STOP);
        m.SendCommand(1, QV_PLAYER_STOP);
    }
}

void QV_EnableSoundEffects(int on) {
    CQVManager& m = QVManager();
    {
        CriticalSectionLock lock(&m._playbackLock);
        m._effectsOn = on != 0;
    }
    if (!on) m.SendCommand(1, QV_PLAYER_STOP);
}

int QV_GetCurrentFrame() {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._playbackLock);
    return m._currentFrame;
}

int QV_GetCurrentFrameAccumulated() {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._playbackLock);
    // Added in 64 bits, as two large ints could overflow; a sum above INT32_MAX is held at
    // INT32_MAX.
    const long long frame = (long long)m._currentFrame + m._accumulatedFrames;
    return frame > INT32_MAX ? INT32_MAX : (int)frame;
}

int QV_EstimateEnd() { return QVManager().EstimateEnd(); }

void QV_GetVideoStats(int* rate, int* frameRate) {
    CQVManager& m = QVManager();
    if (rate) *rate = m._playRate;
    // The cast cuts the fraction: 29.97 is reported as 29.
    if (frameRate) *frameRate = (int)m._framesPerSecond.load();
}

int QV_GetWorkoutProfile(int which, int level, QVProfile* profile) {
    return QVManager().GetWorkoutProfile(which, level, profile);
}

void QV_SetLanguage(int language) { QVManager()._language = language; }

CQVString QV_GetWorkoutName(int index) {
    return CourseText(index, [](CQVWorkout& w) { return w.GetPlaylist()->_name; });
}
CQVString QV_GetWorkoutLocation(int index) {
    return CourseText(index, [](CQVWorkout& w) { return w.GetPlaylist()->_location; });
}
CQVString QV_GetWorkoutRootLocation(int index) {
    return CourseText(index, [](CQVWorkout& w) { return w.GetRoot(); });
}
CQVString QV_GetWorkoutImage(int index) {
    return CourseText(index, [](CQVWorkout& w) { return w.GetImage(); });
}

int QV_GetWorkoutUniqueID(int index) {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._contentLock);
    CQVWorkout* w = m.WorkoutAt(index);
    return w ? w->GetPlaylist()->_uniqueId : kNoUniqueId;
}

int QV_GetWorkoutIndex(CQVString name) {
    CQVManager& m = QVManager();
    CriticalSectionLock lock(&m._contentLock);
    // The comparison is exact, case included, and of two courses with the same name the lower
    // index wins. The index holds only until the list changes.
    for (size_t i = 0; i < m._workouts.size(); ++i)
        if (m._workouts[i]->GetPlaylist()->_name == name.GetBuffer()) return (int)i;
    return -1;
}

CQVString QV_GetMessage(int video, int key) { return CQVString(QVManager().GetMessage(video, key).c_str()); }
int QV_DirectCall(int value) { return value; }
void QV_PlayMusicFile(CQVString) {}
int QV_IsLoadingVideos() { return 0; }

}  // extern "C"

int ScenaraTest_Level() { return QVManager()._level; }

void ScenaraTest_ResetLevel() {
    QVManager()._level = 1;
    // Clears the mark that QV_SetLevel leaves, so the next playback does not begin with a level
    // change.
    QVManager()._levelChanged = false;
}

HWND ScenaraTest_VideoWindow() { return QVManager()._videoWindow; }
