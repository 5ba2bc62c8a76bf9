// The video library on GStreamer: generated clips play to their end through
// VIDEO_, with their frames in the overlay; bad files fail and the next plays.
#include "GuiTestHooks.h"
#include "TestMedia.h"
#include "TraceCapture.h"
#include "VIDEO.h"
#include "VideoPlayer.h"
#include "core/Messages.h"
#include "media/MediaGraph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// Each test starts with the library unloaded, an empty trace and the demo folder as the path, so
// nothing carries over from the test before. The device root is a member: it exists before the
// constructor body runs and goes only after the destructor body has closed the player and unloaded
// the library.
class VideoMediaTest : public ::testing::Test {
protected:
    VideoMediaTest() {
        video::VideoLibraryUnload();
        tracecapture::Clear();
        VIDEO_SetPath(L"\\Storage Card\\Demo");
    }
    ~VideoMediaTest() override {
        VIDEO_Close();
        video::VideoLibraryUnload();
    }
    void Copy(const std::string& name, const std::string& clip) {
        // The host folder is the lower-case form of the device path set in the constructor.
        ASSERT_TRUE(testmedia::CopyInto(root, "storage card/demo/" + name, clip));
    }
    // Polls the events as the demo player does, until the end of the file.
    static bool PlaysToTheEnd(double seconds) {
        auto start = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            LONG code, first, second;
            if (VIDEO_GetNotifyEvent(&code, &first, &second) == S_OK) {
                // Freed before the code is looked at, so that the parameters of each fetched event
                // are released, the final one's too. Events other than the end are dropped.
                VIDEO_FreeEventParams(code, first, second);
                if (code == EC_COMPLETE) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    testsupport::TempDeviceRoot root;
};

TEST_F(VideoMediaTest, ClipsPlayToTheirEnd) {
    for (const auto& [name, clip] : {std::pair{L"clip.mp4", testmedia::Mp4()}, std::pair{L"clip.avi", testmedia::Avi()}}) {
        // Both names are eight ASCII characters long, so name to name + 8 narrows the whole name;
        // a name of another length would be cut or overrun.
        SCOPED_TRACE(std::string(name, name + 8));
        Copy(std::string(name, name + 8), clip);
        // The counter runs on from clip to clip, so only the difference belongs to this one.
        const uint64_t framesBefore = plat::VideoOverlayGetState().framesPushed;
        ASSERT_EQ(VIDEO_PlayFile(name, nullptr), 1);
        VIDEO_SetVideoRect(100, 50, 740, 530, 0);
        EXPECT_NEAR(VIDEO_GetFileDuration(), 2.0, 0.1);
        int info[2] = {};
        VIDEO_GetVideoInfo(info);
        EXPECT_EQ(info[0], 320);
        EXPECT_TRUE(PlaysToTheEnd(10.0));
        plat::VideoOverlayState overlay = plat::VideoOverlayGetState();
        EXPECT_TRUE(overlay.visible);
        // The rectangle is given as edges, not as position and size: 100 to 740 makes a picture
        // 640 wide.
        EXPECT_EQ(overlay.rect.left, 100);
        EXPECT_EQ(overlay.rect.right, 740);
        // 40 frames over the 2-second clip means 20 a second on average; where decoding is slow, 5
        // prove that pictures arrive.
        EXPECT_GE(overlay.framesPushed - framesBefore, testmedia::kSlowDecoding ? 5u : 40u);
        VIDEO_Close();
        EXPECT_FALSE(plat::VideoOverlayGetState().visible);
        EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
    }
    EXPECT_TRUE(tracecapture::Entries().empty());
}

// A clip closed at its end keeps its last frame in the overlay until the next
// clip's first frame, so the window never shows the bare key colour between
// clips that follow one another; a close before the end hides it at once.
TEST_F(VideoMediaTest, AClipClosedAtItsEndHoldsItsLastFrameForTheNext) {
    Copy("clip.mp4", testmedia::Mp4());
    Copy("clip.avi", testmedia::Avi());
    ASSERT_EQ(VIDEO_PlayFile(L"clip.mp4", nullptr), 1);
    VIDEO_SetVideoRect(0, 0, 320, 240, 0);
    ASSERT_TRUE(PlaysToTheEnd(10.0));
    // Holding the frame here keeps its address from being used again, so the pointer comparisons
    // below really tell the old picture from a new one.
    const std::shared_ptr<const plat::VideoFrame> last = plat::VideoOverlayGetState().frame;
    ASSERT_NE(last, nullptr);
    VIDEO_Close();
    plat::VideoOverlayState between = plat::VideoOverlayGetState();
    // Closing ends visible but not Shown(), which also counts a held frame.
    EXPECT_TRUE(between.Shown());
    EXPECT_EQ(between.Picture(), last);

    const uint64_t framesBefore = between.framesPushed;
    ASSERT_EQ(VIDEO_PlayFile(L"clip.avi", nullptr), 1);
    const auto start = Clock::now();
    // The first frame comes from another thread some time after VIDEO_PlayFile returns. If none
    // comes within 10 seconds the loop gives up and the checks below fail.
    while (plat::VideoOverlayGetState().framesPushed == framesBefore && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    plat::VideoOverlayState next = plat::VideoOverlayGetState();
    EXPECT_TRUE(next.visible);
    EXPECT_EQ(next.held, nullptr);
    EXPECT_NE(next.Picture(), last);
    VIDEO_Close();
    EXPECT_FALSE(plat::VideoOverlayGetState().Shown());
}

// The course plays its videos silent: pausing and resuming keep them silent.
TEST_F(VideoMediaTest, VolumeAndRateWhilePlaying) {
    Copy("clip.mp4", testmedia::Mp4());
    ASSERT_EQ(VIDEO_PlayFile(L"clip.mp4", nullptr), 1);
    VIDEO_SetPlayVolume(0);
    VIDEO_PausePlayingFile();
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_PAUSED);
    VIDEO_ResumePausedFile();
    EXPECT_EQ(VIDEO_GetPlayVolume(), 0);
    VIDEO_SetPlayVolume(9);
    EXPECT_EQ(VIDEO_GetPlayVolume(), 9);
    VIDEO_SetPlaySpeed(1.33);
    VIDEO_DecPlaySpeed();
    // The clip must still reach its end after a pause and two changes of speed.
    EXPECT_TRUE(PlaysToTheEnd(10.0));
}

// The graph's streaming threads post the end of the file to the owner window.
TEST_F(VideoMediaTest, EndIsPostedToTheOwnerWindow) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"VideoOwner";
    RegisterClassW(&windowClass);
    // A message-only window is never shown but has a queue on this thread, where the post from the
    // streaming threads waits.
    HWND owner = CreateWindowExW(0, L"VideoOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    Copy("clip.mp4", testmedia::Mp4());
    ASSERT_EQ(VIDEO_PlayFile(L"clip.mp4", owner), 1);
    VIDEO_SetPlaySpeed(1.33);
    // This takes the end from the library's event queue and pumps no window messages, so the
    // posted message is still there for PeekMessageW.
    EXPECT_TRUE(PlaysToTheEnd(10.0));
    MSG msg{};
    // The same number as both ends of the filter lets no other posted message pass for the end of
    // the file.
    EXPECT_TRUE(PeekMessageW(&msg, owner, 0x8001, 0x8001, PM_REMOVE));
    // Closed before the window goes, so that no end is posted to a destroyed window.
    VIDEO_Close();
    DestroyWindow(owner);
}

TEST_F(VideoMediaTest, BadFilesFailAndTheNextFilePlays) {
    root.WriteHostFile("storage card/demo/garbage.mp4", std::string(5000, 'g'));
    root.WriteHostFile("storage card/demo/empty.avi", "");
    Copy("song.mp3", testmedia::Mp3());
    struct Case {
        const wchar_t* name;
        // The trace is compared by its format string, not its filled-in text, so the cases do not
        // depend on the exact error number.
        const wchar_t* format;
    } cases[] = {
        {L"garbage.mp4", L"Can not rend file! Error:(%#x)\n"},
        {L"empty.avi", L"Can not rend file! Error:(%#x)\n"},
        {L"missing.mp4", L"Can not find file: %ls\n"},
        {L"song.mp3", L"Fatal Error:Unexpected return value:(%d)\n"},  // no picture to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Cleared for each file, so the single entry expected below is this file's own.
        tracecapture::Clear();
        EXPECT_EQ(VIDEO_PlayFile(c.name, nullptr), -1);
        EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
        auto entries = tracecapture::Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].format, c.format);
    }
    // The library is not unloaded after the four failures, so this shows that none of them blocks
    // the next clip.
    Copy("clip.avi", testmedia::Avi());
    ASSERT_EQ(VIDEO_PlayFile(L"clip.avi", nullptr), 1);
    EXPECT_TRUE(PlaysToTheEnd(10.0));
}

TEST_F(VideoMediaTest, CaptionsBesideTheVideo) {
    Copy("movie.mp4", testmedia::BlackMp4());
    std::string srt;
    // Three captions with the same text share the span from 0 to 2 seconds, so they are due from
    // the first frame on.
    for (int i = 0; i < 3; ++i) srt += std::to_string(i + 1) + "\n00:00:00,000 --> 00:00:02,000\nA CAPTION LINE\n\n";
    root.WriteHostFile("storage card/demo/movie.srt", srt);
    ASSERT_EQ(VIDEO_PlayFile(L"movie.mp4", nullptr), 1);
    bool lit = false;
    auto start = Clock::now();
    // Looks for as long as the captions last; the frames arrive on their own while this thread
    // sleeps.
    while (!lit && std::chrono::duration<double>(Clock::now() - start).count() < 2.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The film is black, so a bright pixel can only come from a caption. Pixels are four bytes
        // each: the first three must all exceed 160 and the fourth is ignored.
        if (auto frame = plat::VideoOverlayGetState().frame)
            for (size_t i = 0; i + 3 < frame->pixels.size() && !lit; i += 4)
                lit = frame->pixels[i] > 160 && frame->pixels[i + 1] > 160 && frame->pixels[i + 2] > 160;
    }
    EXPECT_TRUE(lit);
}

}  // namespace
