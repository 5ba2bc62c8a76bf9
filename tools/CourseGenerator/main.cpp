// CourseGenerator: writes a small but complete virtual course into a folder
// (a course content folder, "\Nand\Qv" on the device):
//
//   CourseGenerator --out DIR [--seconds N]
//
//   INFO                   the package: video speeds 66 to 133 %, speeds 400 to 800, RPM 40 to 120
//   LAKES.PLY, HILLS.PLY   two courses (two orders of the videos, each with splash and cool-down)
//   still.png              the course picture
//   music.wav              background music (the audio player plays the folder's audio files)
//   intro/, lakeside/, ridge/, cooldown/
//                          one video each (.mp4, 30 frames a second) with its event file (.evt):
//                          for each of the 20 levels incline and level events, course
//                          messages in English, German and French, and a bell sound
//
// The pictures and sounds are made with ffmpeg (test patterns and tones).
#include "QVFileWriter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qvwrite::kNone;

constexpr uint32_t kFramesPerSecond = 30;
constexpr uint32_t kMessageKey = 1;
constexpr uint32_t kSoundKey = 10;
// Engine language codes: English, German, French.
constexpr uint32_t kEnglish = 1, kGerman = 8, kFrench = 14;

struct Video {
    const char* folder;
    int seconds;  // at the default length
    const char* pattern;
    bool events;
};
const Video kVideos[] = {
    {"intro", 2, "smptebars", false},
    {"lakeside", 8, "testsrc", true},
    {"ridge", 6, "testsrc2", true},
    {"cooldown", 4, "rgbtestsrc", false},
};

bool RunFfmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return (bool)out;
}

// The events of one video: for each level an incline and a level now and
// then, a message and a bell; harder levels climb more.
std::string EventRecords(const Video& v, int seconds, int second) {
    std::string r = qvwrite::Header((uint32_t)seconds * kFramesPerSecond, std::string(v.folder) + ".mp4");
    r += qvwrite::Text(kSoundKey, kEnglish, "bell.wav");
    r += qvwrite::Text(kMessageKey, kEnglish, second ? "The ridge: keep going!" : "Welcome to the lake shore.");
    r += qvwrite::Text(kMessageKey, kGerman, second ? "Der Grat: weiter so!" : "Willkommen am Seeufer.");
    r += qvwrite::Text(kMessageKey, kFrench, second ? "La crête : continuez !" : "Bienvenue au bord du lac.");
    const uint32_t step = (uint32_t)seconds * kFramesPerSecond / 4;
    for (uint32_t level = 1; level <= 20; ++level) {
        const uint32_t base = second ? 200 : 100;  // incline in hundredths of a percent
        r += qvwrite::Event(level, 0, 1 + level / 2, base + 10 * level);
        r += qvwrite::Event(level, step, kNone, kNone, kNone, kMessageKey);
        r += qvwrite::Event(level, 2 * step, 3 + level / 2, base + 100 + 20 * level, kSoundKey);
        r += qvwrite::Event(level, 3 * step, 2 + level / 2, base + 50);
    }
    return r;
}

std::string Playlist(const char* name, const char* location, int uniqueId, const std::vector<const char*>& middle) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<playlist>\r\n";
    xml += std::string("  <name>") + name + "</name>\r\n  <location>" + location + "</location>\r\n";
    xml += "  <version>1.0</version>\r\n  <still>still.png</still>\r\n";
    xml += "  <uniqueid>" + std::to_string(uniqueId) + "</uniqueid>\r\n  <videos>\r\n";
    xml += "    <video type=\"splash\">intro\\intro.evt</video>\r\n";
    for (const char* folder : middle) xml += std::string("    <video>") + folder + "\\" + folder + ".evt</video>\r\n";
    xml += "    <video type=\"cooldown\">cooldown\\cooldown.evt</video>\r\n  </videos>\r\n</playlist>\r\n";
    return xml;
}

int Generate(const fs::path& out, double scale) {
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        fprintf(stderr, "CourseGenerator: cannot make %s\n", out.c_str());
        return 1;
    }
    bool ok = WriteFile(out / "INFO",
                        "<?xml version=\"1.0\"?>\r\n<package>\r\n  <title>Velmora Scenic Courses</title>\r\n"
                        "  <version>1.0</version>\r\n  <name>Lakes and Hills</name>\r\n"
                        "  <minvideospeed>66</minvideospeed>\r\n  <maxvideospeed>133</maxvideospeed>\r\n"
                        "  <startspeed>400</startspeed>\r\n  <stopspeed>800</stopspeed>\r\n"
                        "  <startrpm>40</startrpm>\r\n  <stoprpm>120</stoprpm>\r\n  <key>0</key>\r\n</package>\r\n");
    ok = ok && WriteFile(out / "LAKES.PLY", Playlist("Lake Shore", "Lakes", 1001, {"lakeside", "ridge"}));
    ok = ok && WriteFile(out / "HILLS.PLY", Playlist("Ridge Run", "Hills", 1002, {"ridge", "lakeside"}));
    ok = ok && RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=1:duration=1", "-frames:v", "1",
                          (out / "still.png").string()});
    ok = ok && RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050:duration=20", "-c:a",
                          "pcm_s16le", (out / "music.wav").string()});
    int index = 0;
    for (const Video& v : kVideos) {
        const int seconds = std::max(1, (int)(v.seconds * scale + 0.5));
        const fs::path folder = out / v.folder;
        fs::create_directories(folder, ec);
        const std::string source = std::string(v.pattern) + "=size=320x240:rate=30:duration=" + std::to_string(seconds);
        ok = ok && RunFfmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "30",
                              (folder / (std::string(v.folder) + ".mp4")).string()});
        std::string records = v.events ? EventRecords(v, seconds, index++ > 1)
                                       : qvwrite::Header((uint32_t)seconds * kFramesPerSecond, std::string(v.folder) + ".mp4");
        ok = ok && WriteFile(folder / (std::string(v.folder) + ".evt"), records);
        if (v.events)
            ok = ok && RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=22050:duration=0.3", "-c:a",
                                  "pcm_s16le", (folder / "bell.wav").string()});
    }
    if (!ok) {
        fprintf(stderr, "CourseGenerator: writing the course into %s failed\n", out.c_str());
        return 1;
    }
    printf("course written to %s\n", out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    double scale = 1.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--out") == 0) out = argv[i + 1];
        else if (strcmp(argv[i], "--seconds") == 0) scale = atof(argv[i + 1]) / 8.0;
    }
    if (out.empty() || !(scale > 0 && scale <= 100)) {
        fprintf(stderr, "usage: CourseGenerator --out DIR [--seconds N (length of the main videos, default 8)]\n");
        return 2;
    }
    return Generate(out, scale);
}
