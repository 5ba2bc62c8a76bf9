/*
 * Simulates a music player over a fixed library: callers narrow the library by playlist, genre,
 * artist and album, then pick a track to play. Each list of records is built anew from the current
 * selection, so an index has a meaning only for the selection it was read under. Picking a track
 * copies the narrowed list into the playing list, and browsing on does not disturb it. No thread
 * or timer moves playback: the calls that control or query it first work out the time passed since
 * the last such call. One mutex guards the whole state; the public methods take it, and the
 * helpers ending in "Locked" expect it to be held.
 */
#include "DockedPlayer.h"

#include "core/Time.h"
#include "device/Dockwell.h"

#include <algorithm>

namespace {

// The player's library, in album order.
const DockTrack kTracks[] = {
    {L"Open Road", L"Nora Vale", L"Open Road", L"Pop", 214000, 0},
    {L"Paper Lanterns", L"Nora Vale", L"Open Road", L"Pop", 198000, 0},
    {L"Summer Static", L"Nora Vale", L"Open Road", L"Pop", 241000, 0},
    {L"Home by Nine", L"Nora Vale", L"Open Road", L"Pop", 187000, 0},
    {L"Granite", L"The Ridgebacks", L"Ridge Lines", L"Rock", 256000, 0},
    {L"Switchback", L"The Ridgebacks", L"Ridge Lines", L"Rock", 232000, 0},
    {L"Summit Fever", L"The Ridgebacks", L"Ridge Lines", L"Rock", 301000, 0},
    {L"Undertow", L"Tide & Stone", L"Low Tide", L"Electronic", 275000, 0},
    {L"Saltwater", L"Tide & Stone", L"Low Tide", L"Electronic", 262000, 0},
    {L"Harbour Lights", L"Tide & Stone", L"Low Tide", L"Electronic", 318000, 0},
    {L"\u6771\u4EAC\u306E\u671D", L"\u9752\u6728 \u9065", L"\u591C\u660E\u3051", L"J-Pop", 223000, 0},
    {L"\u591C\u660E\u3051\u524D", L"\u9752\u6728 \u9065", L"\u591C\u660E\u3051", L"J-Pop", 205000, 0},
    {L"Power Hour 01", L"DJ Meridian", L"Power Hour", L"Electronic", 180000, 0},
    {L"Power Hour 02", L"DJ Meridian", L"Power Hour", L"Electronic", 181000, 0},
    {L"Power Hour 03", L"DJ Meridian", L"Power Hour", L"Electronic", 182000, 0},
    {L"Power Hour 04", L"DJ Meridian", L"Power Hour", L"Electronic", 183000, 0},
    {L"Power Hour 05", L"DJ Meridian", L"Power Hour", L"Electronic", 184000, 0},
    {L"Power Hour 06", L"DJ Meridian", L"Power Hour", L"Electronic", 185000, 0},
    {L"Power Hour 07", L"DJ Meridian", L"Power Hour", L"Electronic", 186000, 0},
    {L"Power Hour 08", L"DJ Meridian", L"Power Hour", L"Electronic", 187000, 0},
    {L"Power Hour 09", L"DJ Meridian", L"Power Hour", L"Electronic", 188000, 0},
    {L"Power Hour 10", L"DJ Meridian", L"Power Hour", L"Electronic", 189000, 0},
    {L"Power Hour 11", L"DJ Meridian", L"Power Hour", L"Electronic", 190000, 0},
    {L"Power Hour 12", L"DJ Meridian", L"Power Hour", L"Electronic", 191000, 0},
    {L"Trail Run", L"Orbita Films", L"Scenic Workouts", L"Fitness", 600000, 1},
    {L"Coastal Ride", L"Orbita Films", L"Scenic Workouts", L"Fitness", 900000, 1},
};
constexpr int kTrackCount = (int)(sizeof kTracks / sizeof kTracks[0]);

// The numbers are positions in kTracks, played in the order given: {1, 3, 10} starts with "Paper
// Lanterns" and "Home by Nine". Inserting or moving a library entry changes what the playlists
// hold.
struct DockPlaylist {
    const wchar_t* name;
    std::vector<int> tracks;
};
const DockPlaylist kPlaylists[] = {
    {L"Warm Up", {1, 3, 10}},
    {L"Interval Mix", {4, 6, 7, 12, 13, 14}},
    {L"Cool Down", {9, 11, 2}},
};

}  // namespace

CDockedPlayer::CDockedPlayer(bool shuffle) : _shuffle(shuffle) {}

// Clears the browsing selection only; the playing list, its position and its state stay as they
// are.
void CDockedPlayer::ResetSelection(int hierarchy) {
    std::lock_guard<std::mutex> lock(_mutex);
    _hierarchy = hierarchy;
    _playlist = -1;
    _genre.clear();
    _artist.clear();
    _album.clear();
}

// Gives the library indices that pass every filter set, in playlist order or else library order.
// In the audio hierarchy, the genre "Electronic" alone leaves 15 tracks; adding the artist "Tide &
// Stone" leaves 3.
std::vector<int> CDockedPlayer::TracksLocked() {
    // Hierarchy 2 browses videos, any other value audio, so the two never mix in one list, not
    // even within a playlist.
    const int type = _hierarchy == 2 ? 1 : 0;
    std::vector<int> all;
    if (_playlist >= 0)
        all = kPlaylists[_playlist].tracks;
    else
        for (int i = 0; i < kTrackCount; ++i) all.push_back(i);
    std::vector<int> out;
    for (int i : all) {
        const DockTrack& t = kTracks[i];
        if (t.type != type) continue;
        if (!_genre.empty() && _genre != t.genre) continue;
        if (!_artist.empty() && _artist != t.artist) continue;
        if (!_album.empty() && _album != t.album) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<std::wstring> CDockedPlayer::RecordsLocked(BYTE category) {
    std::vector<std::wstring> out;
    switch (category) {
    case IPOD_CATEGORY_PLAYLIST:
        // Playlists are listed whatever the selection is, so their indices are fixed positions in
        // kPlaylists.
        for (const auto& p : kPlaylists) out.push_back(p.name);
        return out;
    case IPOD_CATEGORY_TRACK:
        for (int i : TracksLocked()) out.push_back(kTracks[i].title);
        return out;
    case IPOD_CATEGORY_ARTIST:
    case IPOD_CATEGORY_ALBUM:
    case IPOD_CATEGORY_GENRE:
        for (int i : TracksLocked()) {
            const DockTrack& t = kTracks[i];
            out.push_back(category == IPOD_CATEGORY_ARTIST ? t.artist
                          : category == IPOD_CATEGORY_ALBUM ? t.album
                                                            : t.genre);
        }
        // unique drops equal neighbours only, hence the sort first. With nothing selected in the
        // audio hierarchy the genres come out as Electronic, J-Pop, Pop, Rock, so index 2 means
        // Pop.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    default:
        return out;  // no composers, audiobooks or podcasts on this player
    }
}

int CDockedPlayer::Count(BYTE category) {
    std::lock_guard<std::mutex> lock(_mutex);
    return (int)RecordsLocked(category).size();
}

bool CDockedPlayer::Record(BYTE category, int index, std::wstring& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto records = RecordsLocked(category);
    if (index < 0 || index >= (int)records.size()) return false;
    text = records[index];
    return true;
}

bool CDockedPlayer::TrackTime(int index, DWORD& ms) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The index counts in the same list as the track records, so a title and its length can be
    // read with one index.
    auto tracks = TracksLocked();
    if (index < 0 || index >= (int)tracks.size()) return false;
    ms = kTracks[tracks[index]].lengthMs;
    return true;
}

bool CDockedPlayer::Select(BYTE category, int index) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A negative index lifts the choice in a category and always succeeds; for tracks it does
    // nothing, and playback goes on.
    if (index < 0) {
        switch (category) {
        case IPOD_CATEGORY_PLAYLIST:
            _playlist = -1;
            // The fall-through also clears the levels below: lifting the genre drops artist and
            // album but keeps the playlist.
            [[fallthrough]];
        case IPOD_CATEGORY_GENRE:
            _genre.clear();
            [[fallthrough]];
        case IPOD_CATEGORY_ARTIST:
            _artist.clear();
            [[fallthrough]];
        case IPOD_CATEGORY_ALBUM:
            _album.clear();
            break;
        default:
            break;
        }
        return true;
    }
    // Taken before the selection changes, as the index refers to this list. It is already
    // narrowed: with an artist chosen, the artist list holds just that one, and another can be
    // picked only after a negative index has lifted the choice.
    auto records = RecordsLocked(category);
    if (index >= (int)records.size()) return false;
    switch (category) {
    case IPOD_CATEGORY_PLAYLIST:
        _playlist = index;
        _genre.clear(), _artist.clear(), _album.clear();
        return true;
    case IPOD_CATEGORY_GENRE:
        _genre = records[index];
        _artist.clear(), _album.clear();
        return true;
    case IPOD_CATEGORY_ARTIST:
        _artist = records[index];
        _album.clear();
        return true;
    case IPOD_CATEGORY_ALBUM:
        _album = records[index];
        return true;
    case IPOD_CATEGORY_TRACK:
        // The track records come from the same list, so the checked index fits it and the list is
        // not empty. From here on _current counts in _playing, not in kTracks.
        _playing = TracksLocked();
        _current = index;
        _state = 1;
        _positionMs = 0;
        _rate = 1;
        _since = GetTickCount();
        return true;
    default:
        return false;
    }
}

// Brings position, track and state up to now. At rate 4, 500 ms of real time move the position by
// 2000 ms.
void CDockedPlayer::UpdateLocked() {
    DWORD now = GetTickCount();
    if (_state == 1 && _current >= 0) {
        // The unsigned difference stays right when the tick count wraps past its 32 bits.
        _positionMs += (double)(DWORD)(now - _since) * _rate;
        // Rewinding stops at the start of the track, which then plays on at normal speed; it never
        // reaches the track before.
        if (_positionMs < 0) {
            _positionMs = 0;
            _rate = 1;
        }
        // A long gap between calls can span several tracks. From "Open Road" with the whole
        // library playing, 420000 ms less 214000 and 198000 leaves 8000 ms into "Summer Static".
        while (_current >= 0 && _positionMs >= kTracks[_playing[_current]].lengthMs) {
            _positionMs -= kTracks[_playing[_current]].lengthMs;
            if (++_current >= (int)_playing.size()) {
                // The end of the list stops the player on its last track, so _current stays a
                // valid index.
                _current = (int)_playing.size() - 1;
                _state = 0;
                _positionMs = 0;
                break;
            }
        }
    }
    // Moved on in every state, so time spent paused or stopped is not added once playing resumes.
    _since = now;
}

void CDockedPlayer::Control(BYTE code) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Settles the time passed at the old rate and state before the code changes either.
    UpdateLocked();
    // Nothing was picked yet, so _playing is empty and the modulo below would divide by zero.
    if (_current < 0) return;
    switch (code) {
    case IPOD_PLAY_PAUSE:
        _state = _state == 1 ? 2 : 1;
        break;
    case IPOD_STOP:
        _state = 0;
        _positionMs = 0;
        break;
    case IPOD_START_FAST_FORWARD:
        _rate = 4;
        break;
    case IPOD_START_REWIND:
        _rate = -4;
        break;
    case IPOD_END_SEEK:
        _rate = 1;
        break;
    case IPOD_NEXT:
        // Wraps from the last track to the first, whereas running off the end stops. The state is
        // kept, so a paused player stays paused.
        _current = (_current + 1) % (int)_playing.size();
        _positionMs = 0;
        break;
    case IPOD_PREVIOUS:
        // Within the first three seconds it goes to the track before, later it restarts this one.
        // Adding the size keeps the result from going negative: track 0 of 4 gives (0 + 4 - 1) % 4
        // = 3.
        if (_positionMs < 3000) _current = (_current + (int)_playing.size() - 1) % (int)_playing.size();
        _positionMs = 0;
        break;
    case IPOD_PLAY:
        _state = 1;
        break;
    case IPOD_PAUSE:
        if (_state == 1) _state = 2;
        break;
    default:
        break;
    }
}

void CDockedPlayer::Status(BYTE& state, DWORD& lengthMs, DWORD& positionMs) {
    std::lock_guard<std::mutex> lock(_mutex);
    UpdateLocked();
    // Seeking is not a state of its own but a rate while playing; a player paused at rate 4
    // reports 2.
    state = _state == 1 && _rate > 1 ? 3 : _state == 1 && _rate < 0 ? 4 : _state;
    lengthMs = _current >= 0 ? kTracks[_playing[_current]].lengthMs : 0;
    positionMs = (DWORD)_positionMs;
}

int CDockedPlayer::Playing(const DockTrack** track) {
    std::lock_guard<std::mutex> lock(_mutex);
    UpdateLocked();
    // The record lies in the constant table, so the pointer stays valid after the lock is
    // released. It is also set for a stopped player that has a track.
    if (track) *track = _current >= 0 ? &kTracks[_playing[_current]] : nullptr;
    return _current;
}

bool CDockedPlayer::Shuffle() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _shuffle;
}

void CDockedPlayer::SetShuffle(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _shuffle = on;
}
