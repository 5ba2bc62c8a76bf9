// The GStreamer graph on generated clips: playing to the end with frames in
// the overlay, bad files, captions, rates, volume, sound timing and seeking.
#include "PipeReaders.h"
#include "TestMedia.h"
#include "core/Debug.h"
#include "gui/internal/VideoOverlay.h"
#include "media/internal/MediaBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <cstdio>

using namespace plat::media;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class GstGraphTest : public ::testing::Test {
protected:
    // Renders a clip copied to "<root>/<relative>".
    std::unique_ptr<IMediaGraph> Render(const std::string& relative, const std::string& clip,
                                        GraphKind kind = GraphKind::Video) {
        EXPECT_TRUE(testmedia::CopyInto(root, relative, clip)) << relative;
        auto graph = CreateMediaGraph(kind);
        EXPECT_NE(graph, nullptr);
        std::wstring path = L"\\" + std::wstring(relative.begin(), relative.end());
        HRESULT hr = graph ? graph->RenderFile(path.c_str()) : E_FAIL;
        EXPECT_EQ(hr, S_OK) << relative;
        return SUCCEEDED(hr) ? std::move(graph) : nullptr;
    }
    // The next event within `seconds`; six times as long where the decoders
    // run slowly (a clip's end waits on its playing through).
    static LONG NextEvent(IMediaGraph& graph, double seconds, LONG_PTR* param1 = nullptr) {
        LONG code = 0;
        LONG_PTR first = 0, second = 0;
        const double bound = testmedia::kSlowDecoding ? 6 * seconds : seconds;
        if (FAILED(graph.GetEvent(&code, &first, &second, (DWORD)(bound * 1000)))) return 0;
        if (param1) *param1 = first;
        return code;
    }
    static double Position(IMediaGraph& graph) {
        double seconds = -1.0;
        graph.GetCurrentPosition(&seconds);
        return seconds;
    }

    testsupport::TempDeviceRoot root;
};

TEST_F(GstGraphTest, ClipPlaysToItsEndIntoTheOverlay) {
    for (const auto& [name, clip] : {std::pair{"clip.mp4", testmedia::Mp4()}, std::pair{"clip.avi", testmedia::Avi()}}) {
        SCOPED_TRACE(name);
        auto graph = Render(std::string("storage card/") + name, clip);
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(graph->HasFilter(kVideoRenderer));
        EXPECT_TRUE(graph->HasFilter(kAudioRenderer));
        EXPECT_FALSE(graph->HasFilter(kNullVideoDecoder));
        EXPECT_FALSE(graph->HasFilter(kVideoRendererAlt));
        double duration = 0.0;
        EXPECT_EQ(graph->GetDuration(&duration), S_OK);
        EXPECT_NEAR(duration, 2.0, 0.1);
        LONG video[2] = {};
        EXPECT_EQ(graph->GetVideoInfo(0, video), S_OK);
        EXPECT_EQ(video[0], 320);
        EXPECT_EQ(video[1], 240);
        LONG audio[4] = {};
        EXPECT_EQ(graph->GetAudioInfo(audio), S_OK);
        EXPECT_EQ(audio[0], 44100);
        EXPECT_EQ(graph->SetOverlayKey(kVideoRenderer, 16, 0, 16), S_OK);
        EXPECT_EQ(graph->PlaceVideo(kVideoRenderer, VideoPlacement{1, 100, 50, 640, 480, {}}), S_OK);

        const uint64_t framesBefore = plat::VideoOverlayGetState().framesPushed;
        ASSERT_EQ(graph->Run(), S_OK);
        LONG_PTR status = -1;
        EXPECT_EQ(NextEvent(*graph, 10.0, &status), EC_COMPLETE);
        EXPECT_EQ(status, S_OK);
        EXPECT_EQ(NextEvent(*graph, 0.0), 0);  // one end only
        EXPECT_NEAR(Position(*graph), 2.0, 0.1);

        plat::VideoOverlayState overlay = plat::VideoOverlayGetState();
        EXPECT_TRUE(overlay.visible);
        EXPECT_EQ(overlay.rect.left, 100);
        EXPECT_EQ(overlay.rect.bottom, 530);
        // 50 frames; a few may be dropped, and most where the decoders run
        // slowly on a busy machine (late frames are dropped).
        EXPECT_GE(overlay.framesPushed - framesBefore, testmedia::kSlowDecoding ? 1u : 40u);
        ASSERT_NE(overlay.frame, nullptr);
        EXPECT_EQ(overlay.frame->width, 320);
        EXPECT_EQ(overlay.frame->format, plat::VideoPixelFormat::BGRx);
        EXPECT_EQ(overlay.frame->pixels.size(), 320u * 240 * 4);
        if (!testmedia::kSlowDecoding) {
            EXPECT_GE(overlay.frame->ptsMs, 1800u);
        }

        graph.reset();
        EXPECT_FALSE(plat::VideoOverlayGetState().visible);
        EXPECT_EQ(plat::VideoOverlayGetState().frame, nullptr);
    }
}

// Files that cannot be played fail to render, say why on the debug output,
// and leave nothing behind: the next file plays.
TEST_F(GstGraphTest, BadFilesFailToRender) {
    std::string good = testmedia::Mp4();
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string garbage(20000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (char)((i * 7919u) >> 3);
    struct Case {
        const char* name;
        std::string content;  // none: no file
        HRESULT expected;      // S_OK: any failure
    } cases[] = {
        {"missing.mp4", "", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"empty.mp4", "\x01", S_OK},
        {"garbage.mp4", garbage, VFW_E_UNKNOWN_FILE_TYPE},
        {"truncated.mp4", bytes.substr(0, bytes.size() / 2), S_OK},
        {"notes.xyz", "just some words, not a video at all", S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) root.WriteHostFile(c.name, c.content == "\x01" ? "" : c.content);
        auto graph = CreateMediaGraph(GraphKind::Video);
        ASSERT_NE(graph, nullptr);
        std::wstring path = L"\\" + std::wstring(c.name, c.name + strlen(c.name));
        PlatformDebug_BeginCapture();
        HRESULT hr = graph->RenderFile(path.c_str());
        std::wstring said = PlatformDebug_EndCapture();
        EXPECT_TRUE(FAILED(hr));
        if (c.expected != S_OK) {
            EXPECT_EQ(hr, c.expected);
        }
        EXPECT_NE(said.find(L"Media: " + path + L": "), std::wstring::npos) << std::string(said.begin(), said.end());
        EXPECT_FALSE(graph->HasFilter(kVideoRenderer));
        EXPECT_EQ(graph->Run(), VFW_E_WRONG_STATE);
    }
    auto graph = Render("clip.mp4", good);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Run(), S_OK);
}

// Bright pixels in the picture: black video with white caption text.
int LitPixels(const plat::VideoFrame& frame) {
    int lit = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        if (frame.pixels[i] > 160 && frame.pixels[i + 1] > 160 && frame.pixels[i + 2] > 160) ++lit;
    return lit;
}

// The caption chain as the video library builds it; true when connected.
bool ConnectCaptions(IMediaGraph& graph, const wchar_t* path, LONG type) {
    double duration = 0.0;
    HRESULT hr = graph.AddCaptionFilters();
    if (SUCCEEDED(hr)) hr = graph.AddCaptionSource(path);
    if (SUCCEEDED(hr)) hr = graph.SetCaptionType(type);
    if (SUCCEEDED(hr) && SUCCEEDED(graph.GetDuration(&duration))) hr = graph.SetCaptionDuration(duration);
    if (SUCCEEDED(hr)) hr = graph.ConnectCaptions();
    if (FAILED(hr)) graph.RemoveCaptionFilters();
    return SUCCEEDED(hr);
}

// Caption files GStreamer parses are drawn into the picture; the others are
// refused and the video plays without them.
TEST_F(GstGraphTest, CaptionFiles) {
    const std::string lines = "CAPTION TEXT SHOWN ON THE BLACK PICTURE";
    std::string srt, smi, sub;
    for (int i = 0; i < 4; ++i) {
        srt += std::to_string(i + 1) + "\n00:00:0" + std::to_string(i / 2) + ",000 --> 00:00:0" +
               std::to_string(i / 2 + 1) + ",000\n" + lines + "\n\n";
        sub += "{" + std::to_string(i * 12) + "}{" + std::to_string(i * 12 + 12) + "}" + lines + "\n";
    }
    smi = "<SAMI>\n<BODY>\n<SYNC Start=0><P Class=ENCC>" + lines + "\n<SYNC Start=2000><P Class=ENCC>&nbsp;\n</BODY>\n</SAMI>\n";
    const std::string ssa =
        "[Script Info]\nScriptType: v4.00\n\n[Events]\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, "
        "MarginV, Effect, Text\nDialogue: Marked=0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,," + lines + "\n";
    std::string garbage(600, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (char)((i * 31u) ^ 0x5a);
    struct Case {
        const char* file;
        std::string content;
        LONG type;
        bool shown;
    } cases[] = {
        {"movie.smi", smi, 0, true},
        {"movie.srt", srt, 1, true},
        {"movie.sub", sub, 2, true},
        {"movie.ssa", ssa, 3, false},  // no standalone SSA parser
        {"movie.srt", garbage, 1, false},
        {"movie.srt", srt.substr(0, 100), 1, false},  // too short to be recognised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.content.size()));
        root.WriteHostFile(c.file, c.content);
        auto graph = Render("movie.mp4", testmedia::BlackMp4());
        ASSERT_NE(graph, nullptr);
        std::wstring caption = L"\\" + std::wstring(c.file, c.file + strlen(c.file));
        EXPECT_EQ(ConnectCaptions(*graph, caption.c_str(), c.type), c.shown);
        EXPECT_TRUE(graph->HasFilter(kVideoRenderer));
        ASSERT_EQ(graph->Run(), S_OK);
        // The clip's first second (25 frames) shown, or a caption on one of
        // its frames, within a bound for a hang.
        const uint64_t framesBefore = plat::VideoOverlayGetState().framesPushed;
        int lit = 0;
        auto start = Clock::now();
        while (SecondsSince(start) < (testmedia::kSlowDecoding ? 60.0 : 10.0) && lit == 0 &&
               plat::VideoOverlayGetState().framesPushed - framesBefore < 25 && Position(*graph) < 1.0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto frame = plat::VideoOverlayGetState().frame;
            if (frame) lit = LitPixels(*frame);
        }
        EXPECT_EQ(lit > 0, c.shown) << lit;
    }
}

// A drive's files are opened once, by the layer's open, and the graph reads
// those descriptors: a name that is a pipe is refused at once, and a video
// or caption file whose name turns into a pipe after it was opened (the
// caption chain prerolls the playbin again, and only then reads the caption
// file) plays on from the file opened, with nothing waiting on the pipe.
TEST_F(GstGraphTest, FilesAreOpenedOnceAndANameTurnedPipeIsNeverWaitedOn) {
    const std::string pipe = testsupport::MakeHostPipe(root, "hdd/Qv/a/pipe.mp4");
    auto refused = CreateMediaGraph(GraphKind::Video);
    ASSERT_NE(refused, nullptr);
    HRESULT hr = S_OK;
    ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(5),
                                        [&] { hr = refused->RenderFile(L"\\HDD\\Qv\\a\\pipe.mp4"); }, {pipe}));
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(refused->HasFilter(kVideoRenderer));

    root.WriteHostFile("hdd/Qv/a/movie.srt",
                       "1\n00:00:00,000 --> 00:00:02,000\nCAPTION TEXT SHOWN ON THE BLACK PICTURE\n\n"
                       "2\n00:00:01,000 --> 00:00:02,000\nCAPTION TEXT SHOWN ON THE BLACK PICTURE\n\n");
    auto graph = Render("hdd/Qv/a/movie.mp4", testmedia::BlackMp4());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->AddCaptionFilters(), S_OK);
    ASSERT_EQ(graph->AddCaptionSource(L"\\HDD\\Qv\\a\\movie.srt"), S_OK);
    std::vector<std::string> pipes;
    for (const char* name : {"hdd/Qv/a/movie.mp4", "hdd/Qv/a/movie.srt"}) {
        const std::string host = root.HostPath(name);
        ASSERT_EQ(std::rename(host.c_str(), (host + ".gone").c_str()), 0);
        pipes.push_back(testsupport::MakeHostPipe(root, name));
    }
    ASSERT_EQ(graph->SetCaptionType(1), S_OK);
    hr = E_FAIL;
    ASSERT_TRUE(testsupport::EndsWithin(
        std::chrono::seconds(20), [&] { hr = graph->ConnectCaptions(); }, pipes))
        << "the graph opened a name again and waited on its pipe";
    EXPECT_EQ(hr, S_OK);
    ASSERT_EQ(graph->Run(), S_OK);
    EXPECT_EQ(NextEvent(*graph, 10.0), EC_COMPLETE);
    EXPECT_NEAR(Position(*graph), 2.0, 0.1);
}

// A rate change keeps the picture going forward: the position never moves
// back and runs at the new rate, on a demuxer that changes rates instantly
// (MP4) and on one that needs a seek (AVI).
TEST_F(GstGraphTest, RateChangesWhilePlaying) {
    for (const auto& [name, clip] : {std::pair{"clip.mp4", testmedia::Mp4()}, std::pair{"clip.avi", testmedia::Avi()}}) {
        SCOPED_TRACE(name);
        auto graph = Render(name, clip);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->Run(), S_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(graph->SetFilterRate(1.33), S_OK);
        double last = Position(*graph), first = last;
        auto start = Clock::now();
        bool backwards = false;
        // Watched for 0.6 s; where decoding is slow, for 3 s and then until
        // the picture has moved on (a rate change on AVI seeks first), within
        // a bound for a hang.
        auto watching = [&] {
            if (!testmedia::kSlowDecoding) return SecondsSince(start) < 0.6;
            return SecondsSince(start) < 3.0 || (last <= first && SecondsSince(start) < 60.0);
        };
        while (watching()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            double now = Position(*graph);
            backwards |= now < last - 0.001;
            last = now;
        }
        EXPECT_FALSE(backwards);
        if (testmedia::kSlowDecoding)
            EXPECT_GT(last, first);
        else
            EXPECT_NEAR((last - first) / SecondsSince(start), 1.33, 0.3);
        EXPECT_EQ(graph->SetRate(0.66), S_OK);
        EXPECT_EQ(graph->SetRate(-1.0), E_INVALIDARG);
        EXPECT_EQ(NextEvent(*graph, 10.0), EC_COMPLETE);
    }
}

// Closing right after a rate change (the video library sets the rate back to
// 1 and stops) must not catch the pipeline applying the change: this would
// hang for good.
TEST_F(GstGraphTest, StopRightAfterARateChange) {
    for (const auto& [name, clip] : {std::pair{"clip.mp4", testmedia::Mp4()}, std::pair{"clip.avi", testmedia::Avi()}}) {
        SCOPED_TRACE(name);
        for (int round = 0; round < 5; ++round) {
            auto graph = Render(name, clip);
            ASSERT_NE(graph, nullptr);
            ASSERT_EQ(graph->Run(), S_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * round));
            EXPECT_EQ(graph->SetFilterRate(0.7), S_OK);
            EXPECT_EQ(graph->SetRate(1.0), S_OK);
            EXPECT_EQ(graph->Stop(), S_OK);
        }
    }
}

TEST_F(GstGraphTest, VolumeIsReportedAsSet) {
    auto graph = Render("song.wav", testmedia::Wav(), GraphKind::Audio);
    ASSERT_NE(graph, nullptr);
    LONG volume = 1;
    EXPECT_EQ(graph->GetVolume(&volume), S_OK);
    EXPECT_EQ(volume, 0);
    for (LONG set : {-950L, -10000L, -5754L, 0L}) {
        EXPECT_EQ(graph->PutVolume(set), S_OK);
        EXPECT_EQ(graph->GetVolume(&volume), S_OK);
        EXPECT_EQ(volume, set);
    }
    EXPECT_EQ(graph->PutVolume(1), E_INVALIDARG);
    EXPECT_EQ(graph->PutVolume(-10001), E_INVALIDARG);
}

// An audio graph renders sound only, in real time even without a sound card,
// and seeks.
TEST_F(GstGraphTest, SoundKeepsTimeAndSeeks) {
    auto graph = Render("song.mp3", testmedia::Mp3(), GraphKind::Audio);
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->HasFilter(kVideoRenderer));
    EXPECT_TRUE(graph->HasFilter(kAudioRenderer));
    EXPECT_FALSE(graph->HasRateFilter());
    EXPECT_EQ(graph->AddEqualizer(), (HRESULT)0x80040154L);
    EXPECT_EQ(graph->PutCurrentPosition(1.0), S_OK);
    EXPECT_NEAR(Position(*graph), 1.0, 0.05);
    auto start = Clock::now();
    ASSERT_EQ(graph->Run(), S_OK);
    EXPECT_EQ(NextEvent(*graph, 10.0), EC_COMPLETE);
    EXPECT_GT(SecondsSince(start), 0.8);  // a second of sound takes a second
    EXPECT_NEAR(Position(*graph), 2.0, 0.1);
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Graph after graph, video and sound, leaves no descriptor behind: each
// graph's pipeline goes with it (its bus holds a socket pair), whether it was
// only rendered, stopped while playing or played to its end.
TEST_F(GstGraphTest, GraphsLeaveNoDescriptorBehind) {
    struct File {
        std::string name, clip;
        GraphKind kind;
    };
    const File files[] = {{"clip.mp4", testmedia::Mp4(), GraphKind::Video},
                          {"song.mp3", testmedia::Mp3(), GraphKind::Audio}};
    // 0 only rendered, 1 stopped while playing, 2 played to its end.
    auto playThrough = [&](int ending) {
        for (const auto& [name, clip, kind] : files) {
            SCOPED_TRACE(name);
            auto graph = Render(name, clip, kind);
            ASSERT_NE(graph, nullptr);
            if (ending == 0) continue;
            if (ending == 2) EXPECT_EQ(graph->PutCurrentPosition(1.5), S_OK);
            ASSERT_EQ(graph->Run(), S_OK);
            if (ending == 2) EXPECT_EQ(NextEvent(*graph, 10.0), EC_COMPLETE);
            else EXPECT_EQ(graph->Stop(), S_OK);
        }
    };
    // What GStreamer makes once for the process (its clock's poll) is made
    // by the first graphs.
    playThrough(2);
    const int before = OpenDescriptors();
    for (int ending : {0, 1, 2, 1}) playThrough(ending);
    EXPECT_LE(OpenDescriptors(), before);
}

}  // namespace
