// Every extension the playback libraries list, in a clip ffmpeg can make,
// renders and plays on GStreamer: pictures reach the overlay and go on
// after a rate change; sound runs. Left out because no clip can be made here: APE
// (ffmpeg has no encoder), RA (ffmpeg writes RealAudio 1.0, which rmdemux
// does not know) and DAT as a video CD writes it (RIFF CDXA, no demuxer); a
// DAT holding an MPEG program stream plays.
#include "TestMedia.h"
#include "gui/internal/VideoOverlay.h"
#include "media/internal/MediaBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace plat::media;
using Clock = std::chrono::steady_clock;

namespace {

struct Container {
    const char* extension;
    const char* format;   // ffmpeg's -f
    const char* streams;  // ffmpeg's codec options
};

// One-second clips, small pictures (RealVideo wants sizes in 16s).
std::string Clip(const Container& c, bool picture) {
    std::string input = picture ? "-f lavfi -i testsrc=size=176x144:rate=25:duration=1 " : "";
    input += "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";
    return testmedia::Make(std::string("container-") + c.extension, c.extension,
                           input + "-f " + c.format + " " + c.streams + (picture ? " -shortest" : ""));
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto start = Clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class GstContainerTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;
};

TEST_F(GstContainerTest, VideoExtensionsPlay) {
    const std::string h264 = "-c:v libx264 -pix_fmt yuv420p -c:a aac";
    const Container containers[] = {
        {"avi", "avi", "-c:v mpeg4 -c:a libmp3lame"},
        {"divx", "avi", "-c:v mpeg4 -c:a libmp3lame"},
        {"wmv", "asf", "-c:v wmv2 -c:a wmav2"},
        {"asf", "asf", "-c:v wmv2 -c:a wmav2"},
        {"mpg", "mpeg", "-c:v mpeg1video -c:a mp2"},
        {"mpeg", "mpeg", "-c:v mpeg1video -c:a mp2"},
        {"dat", "mpeg", "-c:v mpeg1video -c:a mp2"},
        {"vob", "vob", "-c:v mpeg2video -c:a ac3"},
        {"mp4", "mp4", h264.c_str()},
        {"mov", "mov", h264.c_str()},
        {"m4v", "mp4", h264.c_str()},
        {"3gp", "3gp", "-c:v h263 -c:a aac -ar 16000"},
        {"mkv", "matroska", "-c:v libx264 -pix_fmt yuv420p -c:a libvorbis"},
        {"ts", "mpegts", h264.c_str()},
        {"m2ts", "mpegts", "-mpegts_m2ts_mode 1 -c:v libx264 -pix_fmt yuv420p -c:a aac"},
        {"tp", "mpegts", "-c:v mpeg2video -c:a mp2"},
        {"trp", "mpegts", "-c:v mpeg2video -c:a mp2"},
        {"flv", "flv", "-c:v flv -c:a libmp3lame"},
        {"rm", "rm", "-c:v rv10 -c:a ac3"},
        {"rmvb", "rm", "-c:v rv20 -c:a ac3"},
        {"m2v", "mpeg2video", "-c:v mpeg2video -an"},
    };
    for (const Container& c : containers) {
        SCOPED_TRACE(c.extension);
        std::string name = std::string("clip.") + c.extension;
        ASSERT_TRUE(testmedia::CopyInto(root, name, Clip(c, true)));
        auto graph = CreateMediaGraph(GraphKind::Video);
        ASSERT_NE(graph, nullptr);
        std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
        ASSERT_EQ(graph->RenderFile(path.c_str()), S_OK);
        EXPECT_TRUE(graph->HasFilter(kVideoRenderer));
        const uint64_t before = plat::VideoOverlayGetState().framesPushed;
        ASSERT_EQ(graph->Run(), S_OK);
        // Under the thread sanitizer most frames of a one-second clip come too
        // late and are dropped: one shown is all that can be asked.
        const uint64_t shown = testmedia::kSlowDecoding ? 1 : 3;
        EXPECT_TRUE(WaitFor([&] { return plat::VideoOverlayGetState().framesPushed >= before + shown; }, 5.0));
        // RealMedia takes no rate changes (see GstGraph.cpp).
        const bool real = !strncmp(c.extension, "rm", 2);
        EXPECT_EQ(graph->HasRateFilter(), !real);
        EXPECT_EQ(graph->SetFilterRate(1.25), real ? E_NOINTERFACE : S_OK);
        const uint64_t afterRate = plat::VideoOverlayGetState().framesPushed;
        if (!testmedia::kSlowDecoding) {
            EXPECT_TRUE(WaitFor([&] { return plat::VideoOverlayGetState().framesPushed > afterRate; }, 5.0));
        }
    }
}

TEST_F(GstContainerTest, AudioExtensionsPlay) {
    const Container containers[] = {
        {"mp3", "mp3", "-c:a libmp3lame"}, {"wma", "asf", "-c:a wmav2"},      {"mp2", "mp2", "-c:a mp2"},
        {"ogg", "ogg", "-c:a libvorbis"},  {"aac", "adts", "-c:a aac"},       {"m4a", "ipod", "-c:a aac"},
        {"ma4", "ipod", "-c:a aac"},       {"mp4", "mp4", "-c:a aac"},        {"flac", "flac", "-c:a flac"},
        {"3gp", "3gp", "-c:a aac -ar 16000"}, {"wav", "wav", "-c:a pcm_s16le"}, {"rm", "rm", "-c:a ac3"},
    };
    for (const Container& c : containers) {
        SCOPED_TRACE(c.extension);
        std::string name = std::string("song.") + c.extension;
        ASSERT_TRUE(testmedia::CopyInto(root, name, Clip(c, false)));
        auto graph = CreateMediaGraph(GraphKind::Audio);
        ASSERT_NE(graph, nullptr);
        std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
        ASSERT_EQ(graph->RenderFile(path.c_str()), S_OK);
        EXPECT_TRUE(graph->HasFilter(kAudioRenderer));
        ASSERT_EQ(graph->Run(), S_OK);
        EXPECT_TRUE(WaitFor(
            [&] {
                double seconds = 0.0;
                return SUCCEEDED(graph->GetCurrentPosition(&seconds)) && seconds > 0.1;
            },
            5.0));
    }
}

}  // namespace
