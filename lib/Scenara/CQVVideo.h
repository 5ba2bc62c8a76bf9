// CQVEvent and CQVVideo: one course video and its timed events.
//
// A video is read from its binary event file (ReadVideoEventFile,
// QVEventFile.h) when its course starts playing and is owned by the course
// (CQVWorkout). Events are kept per difficulty level in file order; the
// lookups below work on the list of the current level. Texts are kept per
// language and key; language 1 also names the sound files. Not locked: the
// engine guards the course's videos with its content lock.
#pragma once

#include <map>
#include <string>
#include <vector>

// The value of an event field that carries nothing.
constexpr int QV_NO_VALUE = (int)0x8FFFFFFF;

// Results of the engine's lookups (Win32 codes, HRESULTs).
constexpr int QV_ERROR_INVALID_INDEX = 1413;
constexpr int QV_ERROR_INVALID_STATE = 5023;

// Kinds of video in a course.
enum tagQV_VIDEO_KIND { QV_VIDEO_SPLASH = 0, QV_VIDEO_NORMAL = 1, QV_VIDEO_COOLDOWN = 2 };

struct CQVEvent {
    int _frame = QV_NO_VALUE;
    int _incline = QV_NO_VALUE;
    int _level = QV_NO_VALUE;
    int _message = QV_NO_VALUE;
    int _sound = QV_NO_VALUE;
};

class CQVVideo {
public:
    // 0 and the level becomes current when the video has a list for it; else
    // QV_ERROR_INVALID_INDEX and no change.
    int SelectLevel(int level);
    bool HasLevel(int level) const;
    int GetCurrentLevel() const { return _currentLevel; }
    // The event at `index` of the current list; the null event when the
    // level has no list or the index is out of range.
    const CQVEvent& GetEvent(int index) const;
    int GetEventCount() const;
    // The current list has an event at `cursor` whose frame is at or below `frame`.
    bool IsDue(int frame, int cursor) const;
    // The first event from `start` on whose incline (level) is set and
    // differs from `current`; QV_NO_VALUE when there is none.
    int NextIncline(int start, int current) const;
    int NextLevel(int start, int current) const;
    // Index of the last event at or below `frame` that carries a level or an
    // incline; -1 when none.
    int LastControlEvent(int frame) const;
    // The text of `key` in `language` (0: the video's language); empty when missing.
    std::wstring GetText(int key, int language) const;
    // The first text of a key wins.
    void AddText(int key, int language, const std::wstring& text);
    void AddEvent(int level, const CQVEvent& event);
    // What a header record gives; the current level returns to 1.
    void SetHeader(int frameCount, const std::wstring& name, int frameRate);

    int _frameCount = 0;
    std::wstring _name;
    int _language = 0;
    int _frameRate = 29970;  // frames per 1000 seconds
    std::wstring _folder;
    int _kind = QV_VIDEO_NORMAL;

private:
    const std::vector<CQVEvent>* CurrentList() const;
    int NextValue(int start, int current, int CQVEvent::*field) const;

    int _currentLevel = 1;
    std::map<int, std::vector<CQVEvent>> _events;
    std::map<int, std::map<int, std::wstring>> _texts;
};
