#include "MediaLibraryUSB.h"

#include "core/Codec.h"
#include "core/Files.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tstring.h>

#include <deque>
#include <memory>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const wchar_t* const kAudioExtensions[] = {L"mp3", L"wav", L"gsm", L"ogg"};
const wchar_t* const kVideoExtensions[] = {L"avi", L"mp4"};

// Tags longer than this are cut: a hostile file cannot make the library (and
// every list sent to the GUI) hold megabytes per node.
constexpr size_t kMaxTagChars = 1024;

const wchar_t* const kFixedNames[] = {L"ROOT",  L"AUDIO", L"VIDEO",         L"SONGS",     L"ARTIST",
                                      L"ALBUM", L"GENRE", L"SHUFFLE_SONGS", L"ALL_SONGS", L"ALL_ALBUMS"};

std::wstring TagText(const TagLib::String& s) {
    // Through UTF-8: TagLib's wide form drops characters outside the BMP.
    std::wstring text = plat::FromUtf8(s.to8Bit(true));
    if (text.size() > kMaxTagChars) text.resize(kMaxTagChars);
    return text;
}

// TagLib reads a drive's file through the descriptor the layer opened: only
// a regular file is opened (a pipe named like a song would hold the scan's
// thread for ever), and the stream keeps the file's name, by whose
// extension TagLib picks its reader as it does for a path.
class DriveFileStream : public TagLib::FileStream {
public:
    DriveFileStream(int fd, std::string name) : TagLib::FileStream(fd, true), _name(std::move(name)) {
        if (!isOpen()) close(fd);  // TagLib owns it only once open
    }
    TagLib::FileName name() const override { return _name.c_str(); }

private:
    std::string _name;
};

MP3Node* ChildOrNew(MP3Node* parent, const std::wstring& name, BYTE kind, bool sorted) {
    if (auto* found = static_cast<MP3Node*>(parent->GetChild(name))) return found;
    return new MP3Node(name, kind, parent, sorted, false);
}

// The host folder's identity, so that a folder reached twice (a link loop on
// a drive formatted by another system) is walked once.
bool FirstVisit(std::set<std::pair<dev_t, ino_t>>& visited, const std::wstring& folder) {
    std::string host;
    struct stat st;
    if (!PlatformFile_HostPath(folder, host) || stat(host.c_str(), &st) != 0) return true;
    return visited.insert({st.st_dev, st.st_ino}).second;
}

}  // namespace

std::wstring PathStem(const std::wstring& path) {
    size_t slash = path.find_last_of(L'\\');
    size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}

BYTE MediaKindOfFile(const std::wstring& fileName) {
    size_t dot = fileName.find_last_of(L'.');
    std::wstring ext = dot == std::wstring::npos ? fileName : fileName.substr(dot + 1);
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    for (const wchar_t* e : kAudioExtensions)
        if (ext == e) return USB_NODE_SONG;
    for (const wchar_t* e : kVideoExtensions)
        if (ext == e) return USB_NODE_VIDEO;
    return 0;
}

// ---- the fixed nodes ----

void USBLibraryNodes::Create() {
    root = new MP3Node(L"ROOT", USB_NODE_FOLDER, nullptr, true, false);
    root->AddRef();
    audio = new MP3Node(L"AUDIO", USB_NODE_FOLDER, root, false, true);
    video = new MP3Node(L"VIDEO", USB_NODE_FOLDER, root, false, true);
    songs = new MP3Node(L"SONGS", USB_NODE_SONGS, audio, true, true);
    artist = new MP3Node(L"ARTIST", USB_NODE_ARTIST, audio, true, true);
    album = new MP3Node(L"ALBUM", USB_NODE_ALBUM, audio, true, true);
    genre = new MP3Node(L"GENRE", USB_NODE_GENRE, audio, true, true);
    shuffleSongs = new MP3Node(L"SHUFFLE_SONGS", USB_NODE_SHUFFLE, nullptr, true, false);
    allSongs = new MP3Node(L"ALL_SONGS", USB_NODE_ALL_SONGS, nullptr, true, false);
    allAlbums = new MP3Node(L"ALL_ALBUMS", USB_NODE_ALL_ALBUMS, nullptr, true, false);
    shuffleSongs->AddRef();
    allSongs->AddRef();
    allAlbums->AddRef();
}

void USBLibraryNodes::ReloadNames() {
    MP3Node* all[] = {root, audio, video, songs, artist, album, genre, shuffleSongs, allSongs, allAlbums};
    for (int i = 0; i < 10; ++i)
        if (all[i]) all[i]->_name = kFixedNames[i];
}

void USBLibraryNodes::Clear() {
    for (MP3Node* n : {songs, video, artist, album, genre, shuffleSongs, allSongs, allAlbums}) n->DeleteChildren();
}

void USBLibraryNodes::Destroy() {
    if (!root) return;
    Clear();
    // "ROOT" holds "AUDIO" and "VIDEO", which hold the category nodes.
    delete root;
    delete shuffleSongs;
    delete allSongs;
    delete allAlbums;
    *this = USBLibraryNodes();
}

// ---- the build ----

bool ParseID3Tags(USBLibraryNodes& nodes, MP3Node* node, bool tagsOnly) {
    const std::wstring path = node->_name;
    std::wstring title, album, artist, genre;
    std::string host;
    const int fd = PlatformFile_OpenForReading(path, &host);
    std::unique_ptr<DriveFileStream> stream;
    if (fd >= 0) stream = std::make_unique<DriveFileStream>(fd, host);
    TagLib::FileRef file;
    if (stream && stream->isOpen()) file = TagLib::FileRef(stream.get(), true, TagLib::AudioProperties::Average);
    {
        if (!file.isNull() && file.tag()) {
            TagLib::Tag* tag = file.tag();
            album = TagText(tag->album());
            artist = TagText(tag->artist());
            genre = TagText(tag->genre());
            // A length of 0 is no length: TagLib reads no more of a video file
            // than its container, and a broken file's header can claim 0.
            if (file.audioProperties() && file.audioProperties()->lengthInSeconds() > 0)
                node->_length = file.audioProperties()->lengthInSeconds();
            title = TagText(tag->title());
        }
    }
    if (title.empty()) title = PathStem(path);
    node->_title = title;
    node->_path = path;
    node->_name = title;
    node->_album = album.empty() ? L"ALBUM" : album;
    node->_genre = genre.empty() ? L"GENRE" : genre;
    node->_artist = artist.empty() ? L"ARTIST" : artist;
    if (tagsOnly) return true;
    // A song that TagLib cannot read, or that has no length, cannot be
    // played: it gets no category entries, and the build drops it.
    if (node->_length <= 0) return false;

    // "ALBUM" lists an album with the songs of every artist on it. An artist
    // lists its own songs only: it holds an album node of its own, as each
    // artist under a genre does, so that a song stands under its artist (the
    // "ARTIST" key when it has none) and under no other artist that shares
    // its album, a key album among them.
    ChildOrNew(nodes.album, node->_album, USB_NODE_ALBUM, false)->AddChild(node, -1);
    MP3Node* artistNode = ChildOrNew(nodes.artist, node->_artist, USB_NODE_ARTIST, true);
    ChildOrNew(artistNode, node->_album, USB_NODE_ALBUM, false)->AddChild(node, -1);

    MP3Node* genreNode = ChildOrNew(nodes.genre, node->_genre, USB_NODE_GENRE, true);
    MP3Node* genreArtist = ChildOrNew(genreNode, node->_artist, USB_NODE_ARTIST, true);
    MP3Node* genreAlbum = ChildOrNew(genreArtist, node->_album, USB_NODE_ALBUM, true);
    genreAlbum->AddChild(node, -1);
    return true;
}

void BuildUSBMediaLibrary(USBLibraryNodes& nodes, const std::wstring& driveRoot,
                          const std::function<bool()>& keepGoing) {
    auto going = [&] { return !keepGoing || keepGoing(); };
    const std::wstring skip = driveRoot + L"\\" + L"Qv";
    std::deque<std::wstring> folders{driveRoot};
    std::set<std::pair<dev_t, ino_t>> visited;
    while (!folders.empty() && going()) {
        std::wstring folder = std::move(folders.front());
        folders.pop_front();
        if (!FirstVisit(visited, folder)) continue;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (path != skip) folders.push_back(std::move(path));
                continue;
            }
            switch (MediaKindOfFile(name)) {
            case USB_NODE_SONG: new MP3Node(path, USB_NODE_SONG, nodes.songs, false, false); break;
            case USB_NODE_VIDEO: new MP3Node(path, USB_NODE_VIDEO, nodes.video, false, false); break;
            default: break;
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }

    // Only songs that can be played are offered: a file named like audio
    // that TagLib cannot read, or that has no length, is not one.
    for (unsigned i = 0; i < nodes.songs->NumChildren() && going();) {
        if (ParseID3Tags(nodes, static_cast<MP3Node*>(nodes.songs->Child(i)), false)) ++i;
        else nodes.songs->RemoveChild(i);
    }
    for (unsigned i = 0; i < nodes.video->NumChildren() && going(); ++i)
        ParseID3Tags(nodes, static_cast<MP3Node*>(nodes.video->Child(i)), true);
    nodes.songs->SortChildren();
    nodes.video->SortChildren();
    if (nodes.songs->NumChildren() > 1)
        nodes.songs->AddChild(new MP3Node(kShuffleSongsName, USB_NODE_SHUFFLE, nullptr, false, false), 0);
    if (nodes.video->NumChildren() > 1)
        nodes.video->AddChild(new MP3Node(kShuffleVideosName, USB_NODE_SHUFFLE, nullptr, false, false), 0);
}
