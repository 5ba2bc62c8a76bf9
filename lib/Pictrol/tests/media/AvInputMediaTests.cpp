// CFilterControl on GStreamer with the live test source: the picture in the
// overlay, recordings that play, JPEG captures.
#include "CFilterControl.h"

#include "GuiTestHooks.h"
#include "TestSupport.h"
#include "core/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr RECT kWindow{100, 50, 740, 530};

// Waits in real time, generously, for a condition.
template <class Condition>
bool WaitFor(Condition condition, int seconds = 60) {
    // The steady clock keeps the deadline right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The one file of a folder of the device root whose name starts with `prefix`.
std::string OnlyFile(const std::string& folder, const std::string& prefix) {
    std::string found;
    // directory_iterator throws on a missing folder. Returning an empty name instead lets callers
    // poll before the folder exists.
    if (!std::filesystem::is_directory(folder)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found = entry.path().filename().string();
    return found;
}

// What ffprobe says of a file's streams and duration ("codec_type=video" ...).
std::string Probe(const std::string& host) {
    // The quotes keep a path with spaces in one argument.
    const std::string command =
        "ffprobe -v error -show_entries format=duration:stream=codec_type -of default=nw=1 '" + host + "'";
    std::string text;
    // If the pipe can't be opened the text stays empty, and the caller's searches for streams then
    // fail.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

// Builds the preview chain from the graph outwards and takes it down in reverse. After a fatal
// failure in SetUp GoogleTest skips the test body but still runs TearDown, so the teardown calls
// can meet a half-built graph.
class AvInputMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Recordings and captures are stored below this folder, so it must exist in the temporary
        // device root first.
        ASSERT_TRUE(CreateDirectoryW(L"\\NAND", nullptr));
        _control._chromaKeyRed = 16, _control._chromaKeyGreen = 0, _control._chromaKeyBlue = 16;
        _control._inputMode = 6;
        ASSERT_EQ(_control.CreateFilterGraph(), 1);
        ASSERT_EQ(_control.CreateCAMFilter(kWindow), 1);
        ASSERT_EQ(_control.SetVideoInputSize(720, 480, 30, 640, 480), 1);
        ASSERT_EQ(_control.SetRendererSize(kWindow), 1);
    }
    void TearDown() override {
        _control.StopGraph();
        _control.RemoveFilter();
        _control.DestroyCAMFilter();
        _control.DestroyFilterGraph();
    }

    // Runs until the overlay has shown `frames` more frames.
    void RunFor(uint64_t frames) {
        // Taken before the graph runs, so frames shown earlier don't count towards the wait.
        const uint64_t start = plat::VideoOverlayGetState().framesPushed;
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(_control.RunGraph(), 1);
        EXPECT_TRUE(WaitFor([&] { return plat::VideoOverlayGetState().framesPushed >= start + frames; }));
    }

    // Declared before the control, so it is made first and destroyed last: the device root
    // outlasts the control that writes into it.
    testsupport::TempDeviceRoot _root;
    CFilterControl _control;
};

TEST_F(AvInputMediaTest, ShowsTheInputInTheWindowRectangle) {
    RunFor(5);
    plat::VideoOverlayState overlay = plat::VideoOverlayGetState();
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.rect.left, 100);
    EXPECT_EQ(overlay.rect.top, 50);
    EXPECT_EQ(overlay.rect.right, 740);
    EXPECT_EQ(overlay.rect.bottom, 530);
    ASSERT_TRUE(overlay.frame);
    // The frame keeps the 720x480 input size although the window is 640x480 (740 - 100 by 530 -
    // 50). The rectangle alone sets the shown size.
    EXPECT_EQ(overlay.frame->width, 720);
    EXPECT_EQ(overlay.frame->height, 480);

    // Moving the window moves the picture.
    EXPECT_EQ(_control.SetRendererSize(RECT{0, 0, 320, 240}), 1);
    EXPECT_EQ(plat::VideoOverlayGetState().rect.right, 320);

    EXPECT_EQ(_control.StopGraph(), 1);
    EXPECT_FALSE(plat::VideoOverlayGetState().visible);
}

// One container and sound codec to record with. The extension includes its dot.
struct Recording {
    unsigned kind;
    unsigned codec;
    const char* extension;
};

// The base fixture is a plain Test, so the parameter interface is added here for TEST_P.
class AvInputRecordingTest : public AvInputMediaTest, public ::testing::WithParamInterface<Recording> {};

TEST_P(AvInputRecordingTest, RecordsAFileThatPlays) {
    const Recording& c = GetParam();
    // The recording branch is created, connected and given its file name before the graph runs.
    ASSERT_EQ(_control.CreateFilterForRecording(c.kind, c.codec), 1);
    ASSERT_EQ(_control.ConnectFilterForRecording(), 1);
    ASSERT_EQ(_control.SetFileName(c.kind, STORAGE_NAND), 1);
    RunFor(30);  // a second of pictures
    // The graph stops before the branch is taken apart, and the file is examined only after both.
    ASSERT_EQ(_control.StopGraph(), 1);
    _control.DisconnectFilterForRecording();
    _control.DestroyFilterForRecording();

    const std::string name = OnlyFile(_root.HostPath("NAND/Camera"), "Cam_");
    // The name is "Cam_", 14 digits and the extension: 4 + 14 + 4 = 22 characters for ".mp4", 21
    // for ".ts".
    ASSERT_EQ(name.size(), strlen("Cam_20120305140709") + strlen(c.extension)) << name;
    EXPECT_EQ(name.substr(name.size() - strlen(c.extension)), c.extension);

    // ffprobe reads the whole container: a picture and a sound stream, and a
    // duration (an MP4 has one only when its recording was completed).
    const std::string probe = Probe(_root.HostPath("NAND/Camera/" + name));
    EXPECT_NE(probe.find("codec_type=video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_type=audio"), std::string::npos) << probe;
    const size_t at = probe.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe;
    // The 9 skips "duration=". Text that is no number reads as 0 and fails too. The bound is far
    // below the second recorded, so a slow start of the streams doesn't matter.
    EXPECT_GT(atof(probe.c_str() + at + 9), 0.2) << probe;
}

// The name generator skips the extension's dot, since test names can't hold one: ".mp4" gives
// "mp4".
INSTANTIATE_TEST_SUITE_P(Kinds, AvInputRecordingTest,
                         ::testing::Values(Recording{FILE_KIND_MP4, AUDIO_CODEC_AAC, ".mp4"},
                                           Recording{FILE_KIND_TS, AUDIO_CODEC_MP3, ".ts"},
                                           Recording{FILE_KIND_AVI, AUDIO_CODEC_MP3, ".avi"}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

// The picture size in a baseline JPEG's frame header, {0, 0} without one.
std::pair<int, int> JpegSize(const std::string& bytes) {
    // Starts behind the two-byte start marker and takes the first FF C0 pair. Height comes before
    // width in the header, high byte first, and the pair is returned width first: 01 40 gives 1 <<
    // 8 | 64 = 320. The bound keeps i + 8 inside the data, so short input gives {0, 0}.
    for (size_t i = 2; i + 8 < bytes.size(); ++i)
        if ((uint8_t)bytes[i] == 0xFF && (uint8_t)bytes[i + 1] == 0xC0)
            return {(uint8_t)bytes[i + 7] << 8 | (uint8_t)bytes[i + 8], (uint8_t)bytes[i + 5] << 8 | (uint8_t)bytes[i + 6]};
    return {0, 0};
}

TEST_F(AvInputMediaTest, CapturesAJpegPictureAtTheCaptureSize) {
    // Set before the capture filter is created, and unlike the 720x480 input, so the final size
    // check shows that the picture was scaled.
    _control.SetCaptureInputSize(320, 240);
    ASSERT_EQ(_control.CreateFilterForCapture(), 1);
    ASSERT_EQ(_control.ConnectFilterForCapture(), 1);
    ASSERT_EQ(_control.SetFileName(FILE_KIND_JPEG, STORAGE_NAND), 1);
    RunFor(3);
    ASSERT_EQ(_control.StartCapture(), 1);
    const std::string folder = _root.HostPath("NAND/Camera");
    // The file appears some time after StartCapture returns, so the test polls for it.
    ASSERT_TRUE(WaitFor([&] { return !OnlyFile(folder, "Capture_").empty(); }));
    const std::string name = OnlyFile(folder, "Capture_");
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    // Wait for the whole picture: a JPEG ends with its end-of-image marker.
    std::string bytes;
    // Reads the file afresh on each try because it may still be growing. The size test comes
    // first, so the last two bytes are looked at only when they exist.
    EXPECT_TRUE(WaitFor([&] {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
        return bytes.size() > 4 && (uint8_t)bytes[bytes.size() - 2] == 0xFF && (uint8_t)bytes.back() == 0xD9;
    }));
    // The wait above is not fatal, so this guards the indexing below after a timeout.
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ((uint8_t)bytes[0], 0xFF);
    EXPECT_EQ((uint8_t)bytes[1], 0xD8);
    EXPECT_EQ(JpegSize(bytes), std::make_pair(320, 240));
    EXPECT_EQ(_control.StopCapture(), 1);
}

}  // namespace
