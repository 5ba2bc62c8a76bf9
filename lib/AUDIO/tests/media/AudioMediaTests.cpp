// The audio library on GStreamer: an MP3 and a WAV play, pause, resume, seek
// and end; a file that cannot play leaves the player closed.
#include "AUDIO.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The player is global, so it is closed on both sides of each test. The root is a member and
// therefore outlives the destructor's body: the file is closed before the folder goes away.
class AudioMediaTest : public ::testing::Test {
protected:
    AudioMediaTest() { AUDIO_Close(0); }
    ~AudioMediaTest() override { AUDIO_Close(0); }
    testsupport::TempDeviceRoot root;
};

TEST_F(AudioMediaTest, PlayPauseResumeSeek) {
    for (const auto& [name, clip] : {std::pair{"song.mp3", testmedia::Mp3()}, std::pair{"song.wav", testmedia::Wav()}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(testmedia::CopyInto(root, std::string("hdd/music/") + name, clip));
        // Widens the name character by character, which is enough for these ASCII names.
        std::wstring path = L"\\hdd\\music\\" + std::wstring(name, name + strlen(name));
        ASSERT_EQ(AUDIO_PlayFile(path.c_str(), 0), 1);
        EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);
        // The clips are about two seconds long; the positions checked below all follow from that.
        EXPECT_NEAR(AUDIO_GetFileDuration(0), 2.0, 0.1);
        Wait(300);
        AUDIO_PausePlayingFile(0);
        double paused = AUDIO_GetCurrentPlayTime(0);
        // Well under the 300 ms waited, to leave room for a slow start of playback.
        EXPECT_GT(paused, 0.1);
        Wait(300);
        EXPECT_NEAR(AUDIO_GetCurrentPlayTime(0), paused, 0.02);  // stands still while paused
        AUDIO_ResumePausedFile(0);
        Wait(200);
        EXPECT_GT(AUDIO_GetCurrentPlayTime(0), paused + 0.05);
        AUDIO_SetCurrentPlayTime(0, 1.5);
        double moved = AUDIO_GetCurrentPlayTime(0);
        EXPECT_GE(moved, 1.45);
        // It plays on to the end, where the position stays.
        auto start = Clock::now();
        // About half a second is left after the seek to 1.5. The five-second limit ends the loop
        // if the position stops moving, and the check after it then fails instead of the test
        // hanging.
        while (AUDIO_GetCurrentPlayTime(0) < 1.95 && std::chrono::duration<double>(Clock::now() - start).count() < 5.0)
            Wait(20);
        EXPECT_NEAR(AUDIO_GetCurrentPlayTime(0), 2.0, 0.06);
        EXPECT_EQ(AUDIO_Close(0), 1);
        EXPECT_EQ(AUDIO_GetCurrentPlayTime(0), 0.0);
    }
}

TEST_F(AudioMediaTest, FileThatCannotPlayLeavesThePlayerClosed) {
    // One file exists but holds 3000 letters instead of audio, the other does not exist; both must
    // end the same way.
    root.WriteHostFile("hdd/bad.mp3", std::string(3000, 'x'));
    for (const wchar_t* path : {L"\\hdd\\bad.mp3", L"\\hdd\\missing.wav"}) {
        EXPECT_EQ(AUDIO_PlayFile(path, 0), -1);
        EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_CLOSED);
        EXPECT_EQ(AUDIO_Close(0), 0);
    }
    ASSERT_TRUE(testmedia::CopyInto(root, "hdd/song.wav", testmedia::Wav()));
    // The failed attempts must not stop a good file from playing.
    EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\song.wav", 0), 1);
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);
}

}  // namespace
