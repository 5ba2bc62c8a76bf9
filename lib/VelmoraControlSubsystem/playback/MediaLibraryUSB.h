// The media library of a USB drive: the fixed nodes, the scan that finds the
// drive's audio and video files, their tags (TagLib) and the category trees
// by artist, album and genre. Built on the USB controller's worker thread.
#pragma once

#include "TreeNodeUSB.h"

#include <functional>
#include <string>

// The fixed nodes of one library; they live as long as their owner.
struct USBLibraryNodes {
    MP3Node* root = nullptr;
    MP3Node* audio = nullptr;
    MP3Node* video = nullptr;
    MP3Node* songs = nullptr;
    MP3Node* artist = nullptr;
    MP3Node* album = nullptr;
    MP3Node* genre = nullptr;
    MP3Node* shuffleSongs = nullptr;  // placed into lists on demand; one owner reference
    MP3Node* allSongs = nullptr;
    MP3Node* allAlbums = nullptr;

    void Create();
    // Gives the fixed nodes their keys again.
    void ReloadNames();
    // Drops every file, artist, album and genre node (the start of a build).
    void Clear();
    void Destroy();
};

// The names of the shuffle entries at the head of the song and video lists:
// keys, which the console shows in the words of its language.
inline constexpr const wchar_t* kShuffleSongsName = L"SHUFFLE SONGS";
inline constexpr const wchar_t* kShuffleVideosName = L"SHUFFLE VIDEOS";

// Scans `driveRoot` (a device path, "\hdd") into the library: "SONGS" and
// "VIDEO" sorted by title, the category trees, a shuffle entry at the head of
// a list of more than one. Songs are the audio files TagLib reads with a
// length (a file merely named like audio is left out); videos keep the length
// -1 (unknown) unless TagLib finds one. `keepGoing` is asked between files and
// folders; when it says no (the drive went) the build ends with what it has.
void BuildUSBMediaLibrary(USBLibraryNodes& nodes, const std::wstring& driveRoot,
                          const std::function<bool()>& keepGoing = nullptr);

// Reads the tags of the file the node names (its name is the path until now);
// the node's name becomes the title. Songs (tagsOnly false) with a length
// also enter the category trees; false for a song without one (not playable).
bool ParseID3Tags(USBLibraryNodes& nodes, MP3Node* node, bool tagsOnly);

// The stem of a path: between the last "\" and the last ".".
std::wstring PathStem(const std::wstring& path);
// 0 not media, 5 audio, 9 video (by the lower-cased extension).
BYTE MediaKindOfFile(const std::wstring& fileName);
