/*
 * Browses and plays a drive's media library with two separate cursors: _currentList is what the
 * console shows, _playList with _position is what plays. ConnectToDevice builds the tree and sends
 * its root; SelectItem then opens a list or makes the current one the play list, and
 * UndoSelectItem walks back through _history. Next, Previous and the end of a track, noticed in
 * UpdatePlayStatus, find their node through EntryAt. A position is a child index in order play but
 * a 1-based place in _shuffleOrder in shuffle play, so a change of mode must convert or reset it.
 */
#include "USBPlayerController.h"

#include "AUDIO.h"
#include "VIDEO.h"
#include "core/Debug.h"
#include "core/Time.h"

#include <algorithm>
#include <cstdlib>

namespace {
const int kSeekSteps[] = {2, 5, 10, 30, 60};  // seconds a tick; the step grows every 5 ticks
}  // namespace

USBPlayerController::USBPlayerController()
    : _currentList(nullptr), _connected(false), _playList(nullptr), _playListValid(false), _position(0), _pauseStart(0),
      _pausedSeconds(0), _seekStepCount(0), _seekStepIndex(0), _seekMode(0) {
    InitializeCriticalSection(&_trackTextLock);
}

// The worker uses the text lock and the nodes, so it has to end before either is torn down.
USBPlayerController::~USBPlayerController() {
    StopAndWait();
    StopPlayingFile();
    DeleteCriticalSection(&_trackTextLock);
    _nodes.Destroy();
}

void USBPlayerController::Init(const std::wstring& driveRoot, bool) {
    _driveRoot = driveRoot;
    // The fixed nodes are created once; a later Init keeps them and only reloads their names.
    if (!_nodes.root) _nodes.Create();
    _nodes.ReloadNames();
    _currentNode = _nodes.root;
    _currentList = _nodes.root;
}

bool USBPlayerController::DeviceIsConnected() {
    CriticalSectionLock lock(&_connectionLock);
    return _connected;
}

void USBPlayerController::Connect() {
    CriticalSectionLock lock(&_connectionLock);
    _connected = true;
}

void USBPlayerController::Disconnect() {
    CriticalSectionLock lock(&_connectionLock);
    _connected = false;
}

// ---- browsing ----

void USBPlayerController::SendCurrentList(int first) {
    if (_currentList) _currentList->GetChildren(this, _owner, first, 30);
}

void USBPlayerController::GetMediaList() { SendCurrentList(0); }
void USBPlayerController::GetNextTracks(int first, int) { SendCurrentList(first); }

void USBPlayerController::ConnectToDevice() {
    _seekMode = 0;
    // _history and _playList hold plain pointers without a reference of their own. That is why
    // clearing the tree goes together with emptying the history and marking the play list invalid.
    _nodes.Clear();
    _connectionState = MEDIA_CONNECTING;
    _playListValid = false;
    PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_CONNECTING, 100);
    _history.clear();
    _currentList = _nodes.root;
    // The callback lets the scan ask whether the drive is still there. Disconnect may come from
    // another thread meanwhile, hence the lock around _connected.
    BuildUSBMediaLibrary(_nodes, _driveRoot, [this] { return DeviceIsConnected(); });
    if (!DeviceIsConnected()) {
        // The drive went during the scan: what was found of it is not offered.
        _nodes.Clear();
        _connectionState = MEDIA_NOT_CONNECTED;
        PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 100);
        return;
    }
    _connectionState = MEDIA_CONNECTED;
    PostMessageW(_owner, WM_MEDIA_CONNECTION, MEDIA_CONNECTED, 100);
    _currentList = _nodes.root;
    SendCurrentList(0);
}

void USBPlayerController::SelectItem(int index) {
    _seekMode = 0;
    if (!_currentList || index < 0 || index >= (int)_currentList->NumChildren()) return;
    // Pushed before the dispatch, because each branch may replace _currentList. A played track
    // becomes _currentList too, so one undo leads from the track back to its list.
    _history.push_back(_currentList);
    auto* child = static_cast<MP3Node*>(_currentList->Child(index));
    switch (child->_kind) {
    case USB_NODE_SONG:
    case USB_NODE_VIDEO: PlaySelected(child, index); return;
    case USB_NODE_SHUFFLE: PlayShuffled(); return;
    default: OpenList(child); return;
    }
}

// A song or video of the current list: the list becomes the play list.
void USBPlayerController::PlaySelected(MP3Node* child, int index) {
    // With shuffle off the position is the plain child index, so the index selected can be stored
    // as it is.
    _shuffleOn = false;
    _position = index;
    PostMessageW(_owner, WM_MEDIA_NAV_STATE_SHUFFLE, 0, _currentList->NumChildren() > 1 ? 1 : 0);
    PostMessageW(_owner, WM_MEDIA_NAV_STATE, 0, child->_kind != USB_NODE_VIDEO ? 1 : 0);
    _pausedSeconds = 0;
    PlayMediaFile(child->_path, child->_kind == USB_NODE_VIDEO);
    _playListValid = true;
    // Must be set before UpdateMediaInfo, which looks the track up in _playList rather than in
    // _currentList.
    _playList = _currentList;
    UpdateMediaInfo();
    _currentList = child;
}

// The list's shuffle entry: the list plays in a new shuffle order.
void USBPlayerController::PlayShuffled() {
    _playList = _currentList;
    _shuffleOn = true;
    _playListValid = true;
    // Needs _playList already set, as the order is sized from it. Position 1 is then the first
    // place in the new order, not the first song of the list.
    CreateShuffleOrder();
    MP3Node* entry = EntryAt(1);
    if (!entry) return;
    _position = 1;
    PostMessageW(_owner, WM_MEDIA_NAV_STATE_SHUFFLE, 1, 1);
    PostMessageW(_owner, WM_MEDIA_NAV_STATE, 0, entry->_kind != USB_NODE_VIDEO ? 1 : 0);
    _pausedSeconds = 0;
    PlayMediaFile(entry->_path, entry->_kind == USB_NODE_VIDEO);
    UpdateMediaInfo();
    _currentList = entry;
}

// A list: opened and sent, the lists of several artists or albums gathered
// first, a shuffle entry put before an album's songs.
void USBPlayerController::OpenList(MP3Node* child) {
    // Remembered before _currentList changes. Lists opened directly under the audio node are not
    // gathered; they decide instead whether albums reached through them get a shuffle entry, which
    // kinds 7 and 8 switch off.
    const bool fromAudio = _currentList == _nodes.audio;
    if (!fromAudio) child = GatheredList(child);
    if (fromAudio) _shuffleTracks = child->_kind != 7 && child->_kind != 8;
    // The shuffle node is shared and stays in the album once added, so the test of child 0 keeps a
    // reopened album from getting a second one. An album of one song gets none.
    if (_shuffleTracks && child->_kind == USB_NODE_ALBUM && child->NumChildren() > 1 &&
        child->Child(0) != _nodes.shuffleSongs)
        child->AddChild(_nodes.shuffleSongs, 0);
    _currentList = child;
    SendCurrentList(0);
}

namespace {

// The songs of `from` appended to `into`. Shuffle entries met inside the
// lists gathered are not songs.
void AppendSongs(MP3Node* into, MP3Node* from) {
    for (unsigned i = 0; i < from->NumChildren(); ++i) {
        auto* c = static_cast<MP3Node*>(from->Child(i));
        if (c->_kind != USB_NODE_SHUFFLE) into->AddChild(c, -1);
    }
}

}  // namespace

// An artist of one album opens that album; an artist of several albums and a
// genre of several artists open with an "all" list of their songs first.
MP3Node* USBPlayerController::GatheredList(MP3Node* child) {
    // Artists with several albums gain the "all" list as an extra child when first opened, so they
    // never fall back to this one-album case on reopening.
    if (child->_kind == USB_NODE_ARTIST && child->NumChildren() == 1) return static_cast<MP3Node*>(child->Child(0));
    if (child->_kind == USB_NODE_ARTIST && child->NumChildren() > 1) GatherArtist(child);
    else if (child->_kind == USB_NODE_GENRE && child->NumChildren() > 1) GatherGenre(child);
    return child;
}

void USBPlayerController::GatherArtist(MP3Node* artist) {
    // One shared node serves all artists and is refilled on each opening. Dropping its children
    // gives up only its own references; the songs stay alive through their albums.
    _nodes.allAlbums->DeleteChildren();
    for (unsigned i = 0; i < artist->NumChildren(); ++i) {
        auto* album = static_cast<MP3Node*>(artist->Child(i));
        // On a second opening the "all" list is itself a child of the artist, and must not be
        // appended to itself while it is being read.
        if (album != _nodes.allAlbums) AppendSongs(_nodes.allAlbums, album);
    }
    if (artist->Child(0) != _nodes.allAlbums) artist->AddChild(_nodes.allAlbums, 0);
    // Added after the songs and at position 0, so that it stands first; FirstPlayable and the
    // shuffle order rely on that place.
    _nodes.allAlbums->AddChild(_nodes.shuffleSongs, 0);
}

void USBPlayerController::GatherGenre(MP3Node* genre) {
    _nodes.allSongs->DeleteChildren();
    for (unsigned i = 0; i < genre->NumChildren(); ++i) {
        auto* artist = static_cast<MP3Node*>(genre->Child(i));
        if (artist == _nodes.allSongs) continue;
        for (unsigned k = 0; k < artist->NumChildren(); ++k) {
            auto* album = static_cast<MP3Node*>(artist->Child(k));
            // An artist opened earlier may still hold its "all" list. Reading that too would add
            // the same songs a second time.
            if (album != _nodes.allAlbums) AppendSongs(_nodes.allSongs, album);
        }
    }
    if (genre->Child(0) != _nodes.allSongs) genre->AddChild(_nodes.allSongs, 0);
    _nodes.allSongs->AddChild(_nodes.shuffleSongs, 0);
}

void USBPlayerController::UndoSelectItem() {
    // At the root, or with nothing to go back to, the list shown is sent again, so the console
    // still gets an answer.
    if (_currentList == _nodes.root || _history.empty()) {
        GetMediaList();
        return;
    }
    _currentList = static_cast<MP3Node*>(_history.back());
    _history.pop_back();
    SendCurrentList(0);
}

// ---- the play sequence ----

int USBPlayerController::FirstPlayable() {
    if (!_playList) return 0;
    auto* first = static_cast<MP3Node*>(_playList->Child(0));
    return first && first->_kind == USB_NODE_SHUFFLE ? 1 : 0;
}

// In shuffle play, position p maps to child _shuffleOrder[p - 1] + 1, the + 1 stepping over the
// shuffle entry at child 0. With the order {2, 0, 1}, position 1 gives child 3. In order play the
// position is the child index. The shuffle entry itself is never returned.
MP3Node* USBPlayerController::EntryAt(int position) {
    if (!_playList) return nullptr;
    int at = position;
    if (_shuffleOn) {
        if (position < 1 || position > (int)_shuffleOrder.size()) return nullptr;
        at = _shuffleOrder[position - 1] + 1;
    }
    if (at < 0) return nullptr;
    auto* entry = static_cast<MP3Node*>(_playList->Child((unsigned)at));
    return entry && entry->_kind != USB_NODE_SHUFFLE ? entry : nullptr;
}

void USBPlayerController::CreateShuffleOrder() {
    srand(GetTickCount());
    // Counts the shuffle entry too: a list of 5 children has 4 tracks, so the order holds 0 to 3.
    // An empty or one-child list yields an empty order.
    int n = _playList ? (int)_playList->NumChildren() : 0;
    _shuffleOrder.clear();
    for (int i = 0; i + 1 < n; ++i) _shuffleOrder.push_back(i);
    // Stops at 1, so the modulus is never zero.
    for (int i = n - 2; i >= 1; --i) std::swap(_shuffleOrder[i], _shuffleOrder[rand() % i]);
}

void USBPlayerController::SetShuffleState(bool on) {
    const bool wasOn = _shuffleOn;
    _shuffleOn = on;
    // Without a valid play list only the flag is kept; there is no position to convert.
    if (!_playListValid) return;
    if (on) {
        // A list without a shuffle entry (a single song, a single video) plays in order.
        if (!FirstPlayable()) {
            _shuffleOn = false;
            return;
        }
        CreateShuffleOrder();
        for (size_t i = 0; i < _shuffleOrder.size(); ++i) {
            // Finds the place of the playing track in the new order so that it plays on
            // undisturbed. Child 3 in the order {2, 0, 1} is stored as 2, at index 0, so the
            // position becomes 1.
            if (_shuffleOrder[i] + 1 == _position) {
                _position = (int)i + 1;
                break;
            }
        }
    } else if (wasOn && _position >= 1 && _position <= (int)_shuffleOrder.size()) {
        // The way back: place 1 in the order {2, 0, 1} becomes child 3, and play goes on from
        // there in list order.
        _position = _shuffleOrder[_position - 1] + 1;
    }
}

void USBPlayerController::PlayEntry(MP3Node* entry) {
    if (!entry) return;
    if (entry->_kind == USB_NODE_VIDEO) PostMessageW(_owner, WM_MEDIA_NAV_STATE, 0, 0);
    _pausedSeconds = 0;
    PlayMediaFile(entry->_path, entry->_kind == USB_NODE_VIDEO);
    UpdateMediaInfo();
}

void USBPlayerController::Next() {
    if (!_playListValid || !_playList) return;
    const int count = (int)_playList->NumChildren();
    // The same bound serves both modes. With a shuffle entry and 4 songs count is 5, so the
    // positions run from 1 to 4 and 5 wraps to 1; a list without the entry wraps to 0.
    if (++_position >= count) _position = FirstPlayable();
    PlayEntry(EntryAt(_position));
}

void USBPlayerController::Previous() {
    if (!_playListValid || !_playList) return;
    const int count = (int)_playList->NumChildren();
    // Going back from the first playable position wraps to the last child, never onto the shuffle
    // entry.
    if (--_position < FirstPlayable()) _position = count - 1;
    PlayEntry(EntryAt(_position));
}

void USBPlayerController::PlayMediaFile(const std::wstring& path, bool video) {
    StopPlayingFile();
    if (video) PlayFile(path);
    else PlayAudioFile(path);
}

void USBPlayerController::UpdateMediaInfo() {
    MP3Node* entry = EntryAt(_position);
    if (!entry) return;
    {
        CriticalSectionLock lock(&_trackTextLock);
        _trackText = entry->_title;
        if (entry->_kind == USB_NODE_SONG) _trackText += L"\n" + entry->_artist + L"\n" + entry->_album;
    }
    PostMessageW(_owner, WM_MEDIA_SELECTION_DONE, 0, 0);
    // Posts addresses, not a copy: the receiver reads _trackText under _trackTextLock, and sees
    // the newest text even if the track has changed since the post.
    PostMessageW(_owner, WM_MEDIA_TRACK_INFO, (WPARAM)&_trackText, (LPARAM)&_trackTextLock);
}

// ---- transport ----

void USBPlayerController::PlayPause() {
    // Through Pause and Play, so that a video's paused time is kept either way.
    if (_playState == PLAY_PAUSED) Play();
    else if (_playState == PLAY_PLAYING) Pause();
    else UpdatePlayStatus(false, true);
}

void USBPlayerController::Pause() {
    PausePlayingFile();
    UpdatePlayStatus(false, true);
    _pauseStart = 0;
    // Only a video needs the start of its pause, since UpdatePlayStatus subtracts paused time from
    // a video's position but not from an audio file's.
    if (!_playingAudio) _pauseStart = GetTickCount();
}

void USBPlayerController::Play() {
    // Milliseconds to seconds: a pause of 4000 ticks adds 4.0. Done before the resume, while
    // _playState still says paused.
    if (_playState == PLAY_PAUSED && !_playingAudio) _pausedSeconds += (GetTickCount() - _pauseStart) * 0.001;
    ResumePausedFile();
    UpdatePlayStatus(false, true);
}

void USBPlayerController::FastForward() {
    // Only arms the mode and restarts the step growth; UpdatePlayStatus makes the jumps, and for
    // audio only.
    _seekMode = 2;
    _seekStepCount = 0;
    _seekStepIndex = 0;
}

void USBPlayerController::Rewind() {
    _seekMode = 1;
    _seekStepCount = 0;
    _seekStepIndex = 0;
}

void USBPlayerController::JumpToLocation(double fraction) {
    if (_playState != PLAY_PLAYING || _seekMode != 0) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    double position, length;
    GetPlayFileStats(&position, &length);
    if (_playingAudio) {
        AUDIO_SetCurrentPlayTime(0, length * fraction);
    } else {
        VIDEO_SetCurrentPlayTime(length * fraction);
        // The position has been set outright, so pauses taken before the jump no longer count
        // against it.
        _pausedSeconds = 0;
    }
    UpdatePlayStatus(false, false);
}

void USBPlayerController::UpdatePlayStatus(bool, bool) {
    PostMessageW(_owner, WM_MEDIA_PLAY_STATUS, (WPARAM)_playState.load(), 0);
    double p, length;
    GetPlayFileStats(&p, &length);
    // Moves on to the next track and resets p and length with it, so the position posted below
    // belongs to the new track. A length still unknown (-1) becomes 0, which also switches off the
    // end-of-track tests below.
    auto advance = [&] {
        Next();
        MP3Node* entry = EntryAt(_position);
        length = entry && entry->_length > 0 ? entry->_length : 0;
        p = 0;
    };
    if (_seekMode != 0 && _playingAudio) {
        ++_seekStepCount;
        // Calls 1 to 4 jump 2 seconds; the 5th already uses 5, the 10th 10, the 15th 30 and the
        // 20th 60, where the index stays.
        if (_seekStepIndex < 4 && _seekStepCount % 5 == 0) ++_seekStepIndex;
        const int step = kSeekSteps[_seekStepIndex];
        if (_seekMode == 2) {
            double target = p + step;
            // A jump to or past the end leaves seek mode first, so the next track starts at normal
            // speed.
            if (target >= length) {
                _seekMode = 0;
                advance();
            } else {
                p = target;
                AUDIO_SetCurrentPlayTime(0, target);
            }
        } else if (p - step + 1 <= 0) {
            _seekMode = 0;
            AUDIO_SetCurrentPlayTime(0, 0);
            p = 0;
        } else {
            p -= step + 1;
            AUDIO_SetCurrentPlayTime(0, p);
        }
    }
    if (_playState != PLAY_PLAYING) return;
    if (_playingAudio) {
        if (length != 0 && p >= length) advance();
        PostMessageW(_owner, WM_MEDIA_POSITION, (WPARAM)(int)p, (LPARAM)(int)length);
    } else {
        // Time spent paused is taken off: a raw position of 65 seconds with 5 seconds paused is
        // shown, and tested against the length, as 60.
        double elapsed = p - _pausedSeconds;
        if (length != 0 && elapsed >= length) {
            advance();
            elapsed = 0;
        }
        PostMessageW(_owner, WM_MEDIA_POSITION, (WPARAM)(int)elapsed, (LPARAM)(int)length);
    }
}

// ---- extras ----

void USBPlayerController::ReloadText() {
    _nodes.ReloadNames();
    GetMediaList();
}

// Depth-first, two spaces of indent a level. A node held by several lists is printed under each of
// them.
void USBPlayerController::WalkTree(TreeNodeUSB* node, int depth) {
    if (!node) return;
    std::wstring line(depth * 2, L' ');
    line += node->_name + L"\n";
    OutputDebugStringW(line.c_str());
    for (unsigned i = 0; i < node->NumChildren(); ++i) WalkTree(node->Child(i), depth + 1);
}
