// The player in the dock, as the Dockwell stand-in simulates it: a library of
// tracks it browses by category and plays on the layer's clock.
#pragma once

#include "core/Types.h"

#include <mutex>
#include <string>
#include <vector>

struct DockTrack {
    const wchar_t* title;
    const wchar_t* artist;
    const wchar_t* album;
    const wchar_t* genre;
    DWORD lengthMs;
    int type;  // 0 audio, 1 video
};

class CDockedPlayer {
public:
    explicit CDockedPlayer(bool shuffle);

    void ResetSelection(int hierarchy);
    int Count(BYTE category);
    bool Record(BYTE category, int index, std::wstring& text);
    bool TrackTime(int index, DWORD& ms);
    bool Select(BYTE category, int index);
    void Control(BYTE code);
    // state 0 stopped, 1 playing, 2 paused, 3 fast forward, 4 rewind.
    void Status(BYTE& state, DWORD& lengthMs, DWORD& positionMs);
    // The playing track: index in the playing list (-1 none) and its record.
    int Playing(const DockTrack** track);
    bool Shuffle();
    void SetShuffle(bool on);

private:
    std::vector<int> TracksLocked();
    std::vector<std::wstring> RecordsLocked(BYTE category);
    void UpdateLocked();

    std::mutex _mutex;
    int _hierarchy = 1;
    int _playlist = -1;
    std::wstring _genre, _artist, _album;  // the selection; empty: all
    std::vector<int> _playing;             // the list being played (library indices)
    int _current = -1;
    BYTE _state = 0;
    double _positionMs = 0;
    DWORD _since = 0;
    int _rate = 1;  // 1, 4 fast forward, -4 rewind
    bool _shuffle;
};
