// The audio library's logic over the fake media backend.
#include "AUDIO.h"
#include "MediaTestHooks.h"
#include "TestSupport.h"
#include "TraceCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

using namespace plat::media;
using ::testing::ElementsAre;

namespace {

// Runs each test against a fresh fake backend. The player itself is global and outlives the tests,
// so the fixture has to bring it back to a known state.
class AudioTest : public ::testing::Test {
protected:
    // The order counts: the fake goes in first, then the player is closed and its volume reset,
    // and the logs are cleared last so that none of this set-up shows up in what a test compares.
    AudioTest() {
        fake = std::make_shared<FakeMediaBackend>();
        SetMediaBackend(fake);
        AUDIO_Close(0);
        AUDIO_SetPlayVolume(15, 0);
        tracecapture::Clear();
        fake->ClearLog();
    }
    ~AudioTest() override {
        // Closed while the fake is still installed, so that no graph is carried over into the next
        // test.
        AUDIO_Close(0);
        SetMediaBackend(nullptr);
    }
    // Starts a file and then clears the log, so a test sees only the calls made after playback
    // began. A failed ASSERT leaves only this helper, not the calling test.
    void PlaySong() {
        ASSERT_EQ(AUDIO_PlayFile(L"\\hdd\\song.mp3", 0), 1);
        fake->ClearLog();
    }
    bool Logged(const std::string& entry) const {
        for (const auto& e : fake->Log())
            if (e == entry) return true;
        return false;
    }

    testsupport::TempDeviceRoot root;
    std::shared_ptr<FakeMediaBackend> fake;
};

TEST_F(AudioTest, PlayFileBuildsTheGraphInOrder) {
    EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\song.mp3", 0), 1);
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);
    // ElementsAre demands these entries in this order and no others. Each SetEqualizer line holds
    // 21 numbers, one single value and four groups of five: all zero before the file is rendered,
    // the real bands after it. The volume is 0 because the fixture set level 15.
    EXPECT_THAT(fake->Log(),
                ElementsAre("CreateGraph audio", "AddEqualizer", "SetEqualizer 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                            "RenderFile \\hdd\\song.mp3",
                            "SetEqualizer 0,62,250,1000,4000,16000,9,9,9,9,9,1,1,1,1,1,0,0,0,0,0",
                            "SwitchEqualizer 1", "PutVolume 0", "Run"));
}

TEST_F(AudioTest, WithoutAnEqualizerItsStepsAreSkipped) {
    FakeScript script;
    script.equalizer = E_FAIL;
    fake->SetDefaultScript(script);
    EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\song.mp3", 0), 1);
    // E_FAIL is logged as 0x80004005. Neither SetEqualizer nor SwitchEqualizer may follow it, yet
    // the call above still returned 1.
    EXPECT_THAT(fake->Log(), ElementsAre("CreateGraph audio", "AddEqualizer -> 0x80004005",
                                         "RenderFile \\hdd\\song.mp3", "PutVolume 0", "Run"));
}

// A file that does not play is never reported as playing, and leaves no graph.
TEST_F(AudioTest, FileThatCannotPlayLeavesThePlayerClosed) {
    struct Case {
        const char* what;
        HRESULT render;
        HRESULT run;
        bool createFails;
    } cases[] = {
        {"not rendered", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), S_OK, false},
        {"does not run", S_OK, E_FAIL, false},
        {"no graph", S_OK, S_OK, true},
    };
    // Each case stops PlayLocked at a different step: creating the graph, rendering or running.
    // The outcome must be the same for all: -1, closed state, no live graph, and a close that
    // finds nothing open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScript script;
        script.render = c.render;
        script.run = c.run;
        fake->SetDefaultScript(script);
        fake->SetCreateFails(c.createFails);
        EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\missing.mp3", 0), -1);
        EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_CLOSED);
        EXPECT_EQ(fake->LiveGraphs(), 0);
        EXPECT_EQ(AUDIO_Close(0), 0);
        // Only a null path is traced; a file that fails to play is not.
        EXPECT_TRUE(tracecapture::Entries().empty());
    }
    // The next file plays.
    fake->SetDefaultScript(FakeScript{});
    fake->SetCreateFails(false);
    // A failure must leave nothing behind that keeps a good file from playing, without any reset
    // of the player.
    EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\song.mp3", 0), 1);
}

TEST_F(AudioTest, NullPathIsLogged) {
    EXPECT_EQ(AUDIO_PlayFile(nullptr, 0), -1);
    auto entries = tracecapture::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].where, L"VideoPlayer:");
    EXPECT_EQ(entries[0].text, L"FileName uninitialized");
    // The null test comes before any graph is created, so the backend sees no call at all.
    EXPECT_TRUE(fake->Log().empty());
}

TEST_F(AudioTest, CloseReportsWhetherAFileWasOpen) {
    PlaySong();
    EXPECT_EQ(AUDIO_Close(0), 1);
    EXPECT_THAT(fake->Log(), ElementsAre("Stop", "Release"));
    EXPECT_EQ(AUDIO_Close(0), 0);
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_CLOSED);
}

TEST_F(AudioTest, PlayingAnotherFileClosesTheFirst) {
    PlaySong();
    EXPECT_EQ(AUDIO_PlayFile(L"\\hdd\\next.mp3", 0), 1);
    // One live graph means the first was released when the second file started; two would mean
    // both go on playing.
    EXPECT_EQ(fake->LiveGraphs(), 1);
}

TEST_F(AudioTest, VolumeLevelIsKeptAndApplied) {
    struct Case {
        UINT level;
        // Levels above 15 give the same volume as 15. The last row, 0xFFFFFFFF, would be -1 as a
        // signed number, so it also checks that a huge level does not end up as silence. The steps
        // are not even: level 9 gives -600 and level 4, tested below, gives -1300.
        LONG volume;
    } cases[] = {{20, 0}, {0, -10000}, {15, 0}, {9, -600}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        AUDIO_SetPlayVolume(c.level, 0);  // nothing plays: kept for the next file
        PlaySong();
        EXPECT_EQ(fake->Volume(), c.volume) << c.level;
        // Closing here makes the next level arrive while nothing plays, so every row takes the
        // path of a kept level.
        AUDIO_Close(0);
    }
    PlaySong();
    AUDIO_SetPlayVolume(4, 0);  // playing: at once
    EXPECT_THAT(fake->Log(), ElementsAre("PutVolume -1300"));
}

// Pause and resume leave the volume alone.
TEST_F(AudioTest, PauseAndResume) {
    AUDIO_SetPlayVolume(0, 0);
    // Without a file both calls are ignored and must not reach the backend.
    AUDIO_PausePlayingFile(0);
    AUDIO_ResumePausedFile(0);
    EXPECT_TRUE(fake->Log().empty());
    PlaySong();
    // Resuming a playing file and, further down, pausing a paused one do nothing, which is why
    // four calls leave just one Pause and one Run in the log.
    AUDIO_ResumePausedFile(0);
    AUDIO_PausePlayingFile(0);
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PAUSED);
    AUDIO_PausePlayingFile(0);
    AUDIO_ResumePausedFile(0);
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);
    EXPECT_THAT(fake->Log(), ElementsAre("Pause", "Run"));
    // Level 0 was set before the file started. It is still in force, and the log above shows no
    // PutVolume around the pause.
    EXPECT_EQ(fake->Volume(), -10000);
}

TEST_F(AudioTest, PositionAndDuration) {
    // With no graph the seek is dropped and both readers give 0.0.
    AUDIO_SetCurrentPlayTime(0, 30.0);
    EXPECT_EQ(AUDIO_GetCurrentPlayTime(0), 0.0);
    EXPECT_EQ(AUDIO_GetFileDuration(0), 0.0);
    EXPECT_TRUE(fake->Log().empty());
    FakeScript script;
    script.duration = 212.5;
    fake->SetDefaultScript(script);
    PlaySong();
    EXPECT_EQ(AUDIO_GetFileDuration(0), 212.5);
    AUDIO_SetCurrentPlayTime(0, 30.0);
    EXPECT_THAT(fake->Log(), ElementsAre("PutCurrentPosition 30"));
    EXPECT_EQ(AUDIO_GetCurrentPlayTime(0), 30.0);
    fake->SetPosition(31.25);  // the graph's own position, not an estimate
    EXPECT_EQ(AUDIO_GetCurrentPlayTime(0), 31.25);

    AUDIO_Close(0);
    // The duration now fails to be read although the file plays; the caller gets 0.0, the same
    // answer as without a file.
    script.durationResult = E_FAIL;
    fake->SetDefaultScript(script);
    PlaySong();
    EXPECT_EQ(AUDIO_GetFileDuration(0), 0.0);
}

// Gathers the names in a set, so the tests do not depend on the order in which the folder search
// returns them. The index stays below the count, since a null name could not be made into a
// string.
std::set<std::wstring> Names() {
    std::set<std::wstring> names;
    for (ULONG i = 0; i < AUDIO_GetFileCount(0); ++i) names.insert(AUDIO_GetFileName(i, 0));
    return names;
}

TEST_F(AudioTest, FileList) {
    // Four of the six names match an extension; the .jpg and .avi files do not. The mixed cases
    // check that matching ignores case while the list keeps each name as it is spelled. The folder
    // is likewise written as "music" and asked for as "\Music".
    for (const char* name : {"SONG.FLAC", "track.mp3", "cover.jpg", "video.avi", "tune.ra", "b.Ma4"})
        root.WriteHostFile(std::string("music/") + name, "x");
    EXPECT_EQ(AUDIO_SetPath(nullptr, 0), 1);
    EXPECT_EQ(AUDIO_SetPath(L"\\Music", 0), 0);
    EXPECT_EQ(AUDIO_UpdateFileList(0), 0);
    EXPECT_EQ(Names(), (std::set<std::wstring>{L"SONG.FLAC", L"track.mp3", L"tune.ra", L"b.Ma4"}));
    // The first index past the end, here 4, must give null.
    EXPECT_EQ(AUDIO_GetFileName(AUDIO_GetFileCount(0), 0), nullptr);
    // A folder that does not exist: 0, and the list stays.
    AUDIO_SetPath(L"\\nowhere", 0);
    EXPECT_EQ(AUDIO_UpdateFileList(0), 0);
    EXPECT_EQ(AUDIO_GetFileCount(0), 4u);
}

// AUDIO compiles in the wide-string class without exporting it; VIDEO
// exports it.
TEST(AudioLibrary, ExportsOnlyItsFunctions) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so this looks at
    // the very copy the test program uses and loads no second one.
    void* audio = dlopen(AUDIO_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(audio, nullptr);
    // These are C++ mangled names with the parameter types encoded in them, here the default
    // constructor of CQVString. When a signature changes, its string here has to change too, or
    // the lookup asks for a symbol that cannot exist.
    EXPECT_EQ(dlsym(audio, "_ZN9CQVStringC1Ev"), nullptr);
    EXPECT_EQ(dlsym(audio, "_ZN14CMediaFileList6UpdateERK9CQVStringPKPKwm"), nullptr);
    EXPECT_NE(dlsym(audio, "_Z14AUDIO_PlayFilePKwh"), nullptr);  // a decorated symbol
    dlclose(audio);
    void* video = dlopen(VIDEO_LIBRARY_FILE, RTLD_NOW);
    ASSERT_NE(video, nullptr);
    EXPECT_NE(dlsym(video, "_ZN9CQVStringC1Ev"), nullptr);
    EXPECT_NE(dlsym(video, "VIDEO_PlayFile"), nullptr);  // a plain name
    dlclose(video);
}

}  // namespace
