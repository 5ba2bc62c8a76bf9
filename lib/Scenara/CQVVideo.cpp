/*
 * Stores a video's events per level and its texts per language, and answers lookups on them.
 * AddEvent and AddText fill the maps, SelectLevel picks a list, and the event lookups reach it
 * through CurrentList. Event indexes count within the current list, so one taken before a change
 * of level need not mean the same event afterwards.
 */
#include "CQVVideo.h"

namespace {

// Has static lifetime, so that GetEvent can return a reference to it.
const CQVEvent kNullEvent{};

}  // namespace

int CQVVideo::SelectLevel(int level) {
    if (!HasLevel(level)) return QV_ERROR_INVALID_INDEX;
    _currentLevel = level;
    return 0;
}

bool CQVVideo::HasLevel(int level) const { return _events.count(level) != 0; }

const std::vector<CQVEvent>* CQVVideo::CurrentList() const {
    auto it = _events.find(_currentLevel);
    return it == _events.end() ? nullptr : &it->second;
}

const CQVEvent& CQVVideo::GetEvent(int index) const {
    const std::vector<CQVEvent>* list = CurrentList();
    if (!list || index < 0 || (size_t)index >= list->size()) return kNullEvent;
    return (*list)[(size_t)index];
}

int CQVVideo::GetEventCount() const {
    const std::vector<CQVEvent>* list = CurrentList();
    return list ? (int)list->size() : 0;
}

bool CQVVideo::IsDue(int frame, int cursor) const {
    const std::vector<CQVEvent>* list = CurrentList();
    // The range is checked here, not left to GetEvent: the null event's frame, QV_NO_VALUE, is
    // negative as an int and would count as due at frame 0.
    if (!list || cursor < 0 || (size_t)cursor >= list->size()) return false;
    return (*list)[(size_t)cursor]._frame <= frame;
}

int CQVVideo::NextValue(int start, int current, int CQVEvent::*field) const {
    const std::vector<CQVEvent>* list = CurrentList();
    if (!list || start < 0) return QV_NO_VALUE;
    // With inclines 3, none, 3, 5, start 0 and current 3, the first three are passed over and 5 is
    // returned.
    for (size_t i = (size_t)start; i < list->size(); ++i) {
        const int value = (*list)[i].*field;
        if (value != QV_NO_VALUE && value != current) return value;
    }
    return QV_NO_VALUE;
}

int CQVVideo::NextIncline(int start, int current) const { return NextValue(start, current, &CQVEvent::_incline); }

int CQVVideo::NextLevel(int start, int current) const { return NextValue(start, current, &CQVEvent::_level); }

int CQVVideo::LastControlEvent(int frame) const {
    const std::vector<CQVEvent>* list = CurrentList();
    if (!list) return -1;
    int found = -1;
    // Runs to the end of the list, so events out of frame order are found too; the highest index
    // wins, not the highest frame.
    for (size_t i = 0; i < list->size(); ++i) {
        const CQVEvent& e = (*list)[i];
        if (e._frame <= frame && (e._level != QV_NO_VALUE || e._incline != QV_NO_VALUE)) found = (int)i;
    }
    return found;
}

std::wstring CQVVideo::GetText(int key, int language) const {
    auto texts = _texts.find(language == 0 ? _language : language);
    if (texts == _texts.end()) return std::wstring();
    auto text = texts->second.find(key);
    return text == texts->second.end() ? std::wstring() : text->second;
}

void CQVVideo::AddText(int key, int language, const std::wstring& text) {
    _texts[language].emplace(key, text);  // keeps an earlier text of the key
}

void CQVVideo::AddEvent(int level, const CQVEvent& event) { _events[level].push_back(event); }

// Events and texts added earlier stay as they are.
void CQVVideo::SetHeader(int frameCount, const std::wstring& name, int frameRate) {
    _frameCount = frameCount;
    _name = name;
    _currentLevel = 1;
    _frameRate = frameRate;
}
