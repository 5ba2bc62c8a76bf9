// A USB drive for tests and benchmarks: a host folder of media files made
// from one generated MP3 and one WAV, copied and re-tagged with TagLib.
#pragma once

#include "TestMedia.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tstring.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testdrive {

struct Tags {
    std::string title, artist, album, genre;  // UTF-8; empty: not set
};

inline std::string BaseMp3() { return testmedia::Make("song", "mp3", testmedia::Tone(3) + "-c:a libmp3lame -b:a 64k"); }
inline std::string BaseWav() { return testmedia::Make("song", "wav", testmedia::Tone(2) + "-ac 1 -ar 8000"); }

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Copies `base` to `file` and writes the tags.
inline bool AddTagged(const std::string& base, const std::filesystem::path& file, const Tags& tags) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::copy_file(base, file, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    TagLib::FileRef ref(file.c_str());
    if (ref.isNull() || !ref.tag()) return false;
    auto text = [](const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); };
    if (!tags.title.empty()) ref.tag()->setTitle(text(tags.title));
    if (!tags.artist.empty()) ref.tag()->setArtist(text(tags.artist));
    if (!tags.album.empty()) ref.tag()->setAlbum(text(tags.album));
    if (!tags.genre.empty()) ref.tag()->setGenre(text(tags.genre));
    return ref.save();
}

}  // namespace testdrive
