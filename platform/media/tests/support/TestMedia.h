// Test media, made with ffmpeg when a test first asks for them.
//
// Each clip is made once into VELMORA_TEST_MEDIA_DIR (in the build tree,
// never committed) under a name that carries a hash of its ffmpeg arguments,
// so that a changed recipe makes a new file. Test processes running at once
// each write a file of their own and rename it into place.
#pragma once

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace testmedia {

// Under the thread sanitizer the decoders run several times slower: late
// frames are dropped and a rate change takes longer to settle. Tests that
// count frames or time the position allow for it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kSlowDecoding = true;
#else
inline constexpr bool kSlowDecoding = false;
#endif

// The host path of the clip, made with `ffmpeg <arguments> <file>`; empty
// when ffmpeg failed.
inline std::string Make(const std::string& stem, const std::string& extension, const std::string& arguments) {
    namespace fs = std::filesystem;
    const fs::path folder = VELMORA_TEST_MEDIA_DIR;
    const std::string name = stem + "-" + std::to_string(std::hash<std::string>{}(arguments) % 1000000007);
    const fs::path file = folder / (name + "." + extension);
    std::error_code ec;
    if (fs::exists(file, ec)) return file.string();
    fs::create_directories(folder, ec);
    const fs::path part = folder / (name + ".part" + std::to_string(getpid()) + "." + extension);
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + part.string() + "'";
    if (std::system(command.c_str()) != 0) return std::string();
    fs::rename(part, file, ec);
    return ec ? std::string() : file.string();
}

inline std::string Video(int seconds, int width, int height) {
    return "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
           ":rate=25:duration=" + std::to_string(seconds) + " ";
}
inline std::string Tone(int seconds) {
    return "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds) + " ";
}

// Two seconds of 320x240 pictures at 25 frames a second, with sound.
inline std::string Mp4() {
    return Make("clip", "mp4", Video(2, 320, 240) + Tone(2) + "-c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest");
}
inline std::string Avi() {
    return Make("clip", "avi", Video(2, 320, 240) + Tone(2) + "-c:v mpeg4 -g 25 -c:a libmp3lame -shortest");
}
inline std::string Mp3() { return Make("song", "mp3", Tone(2) + "-c:a libmp3lame"); }
inline std::string Wav() { return Make("song", "wav", Tone(2) + "-c:a pcm_s16le"); }
// Black pictures, for captions to stand out.
inline std::string BlackMp4() {
    return Make("black", "mp4",
                "-f lavfi -i color=black:size=320x240:rate=25:duration=2 " + Tone(2) +
                    "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest");
}

// Copies a clip into the device root (relative host path below it).
inline bool CopyInto(const testsupport::TempDeviceRoot& root, const std::string& relative, const std::string& clip) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(root.HostPath(relative)).parent_path(), ec);
    return !clip.empty() && fs::copy_file(clip, root.HostPath(relative), fs::copy_options::overwrite_existing, ec);
}

}  // namespace testmedia
