// VIDEO_PlayFile: paths, the graph it builds, its decision, captions; pause,
// resume and close.
#include "VideoFixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace plat::media;
using namespace videotest;
using ::testing::ElementsAre;

namespace {

// Follows a file from VIDEO_PlayFile to VIDEO_Close by scripting how the fake backend answers and
// comparing its log, the play status, the number of live graphs and the captured trace lines. A
// play ends in 1 with one live graph, or in -1 with the player closed and no graph left. Tests
// that go through several scripts close the player between rounds where a file may still be
// playing, because playing another file first tears down the old graph and would add its calls to
// the log.
TEST_F(VideoTest, PlayFileBuildsTheGraphInOrder) {
    MakeFile("clip.mp4");
    EXPECT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_PLAYING);
    EXPECT_EQ(VIDEO_GetPlayingStatus(), PLAY_STATUE_PLAYING);
    // The whole sequence is matched, so an added, missing or moved call fails. SetupFilters and
    // SetOwnerWindow are refused with E_NOINTERFACE and the file plays all the same. The picture
    // is placed on the owner window's rectangle, at 10,20 with a size of 320 x 240.
    EXPECT_THAT(Log(), ElementsAre("CreateGraph video", "RenderFile \\clip.mp4", "SetupFilters 0 -> 0x80004002",
                                   "GetAudioStreamCount", "GetSelectedAudioStream",
                                   "PlaceVideo TCC Video Renderer 1,10,20,320,240,0,0,0,0,0",
                                   "SetOverlayKey TCC Video Renderer 16,0,16", "SetNotifyWindow " + OwnerText() + ",0x8001,0",
                                   "SetOwnerWindow " + OwnerText() + " -> 0x80004002", "Run", "SetRate 1"));
    EXPECT_TRUE(tracecapture::Entries().empty());
}

TEST_F(VideoTest, FullPathIsTheFolderAndTheName) {
    MakeFile("storage card/demo/a.mp4");
    // The folder is spelled in another case than the file on disk: the file is still found, and
    // the path reaches the graph as the caller spelled it.
    VIDEO_SetPath(L"\\Storage Card\\Demo");
    EXPECT_EQ(VIDEO_PlayFile(L"a.mp4", owner), 1);
    EXPECT_TRUE(Logged("RenderFile \\Storage Card\\Demo\\a.mp4"));
    VIDEO_Close();

    // An empty folder: the name is the full path.
    VIDEO_SetPath(L"");
    fake->ClearLog();
    EXPECT_EQ(VIDEO_PlayFile(L"\\Storage Card\\Demo\\a.mp4", owner), 1);
    EXPECT_TRUE(Logged("RenderFile \\Storage Card\\Demo\\a.mp4"));
    EXPECT_EQ(VIDEO_SetPath(nullptr), 1);
}

// Failures before a graph exists: the result, the trace line, and nothing
// left for VIDEO_Close.
TEST_F(VideoTest, FilesThatCannotBeOpened) {
    // The backslash, 255 letters and the four characters of ".mp4" make 260. The expected trace
    // line holds the name uncut.
    std::wstring longName = L"\\" + std::wstring(255, L'v') + L".mp4";  // 260 characters
    root.WriteHostFile(std::string(255, 'v') + ".mp4", "x");
    struct Case {
        const wchar_t* name;
        const wchar_t* format;
        std::wstring text;
    } cases[] = {
        {L"\\missing.mp4", L"Can not find file: %ls\n", L"Can not find file: \\missing.mp4\n"},
        {longName.c_str(), L"Can not find file: %ls\n", L"Can not find file: " + longName + L"\n"},
        {nullptr, L"FileName uninitialized", L"FileName uninitialized"},
    };
    // A null name has a trace line of its own, without an argument; the other two cases share one
    // format.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tracecapture::Clear();
        fake->ClearLog();
        EXPECT_EQ(VIDEO_PlayFile(c.name, owner), -1);
        EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
        auto entries = tracecapture::Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].where, L"VideoPlayer:");
        EXPECT_EQ(entries[0].format, c.format);
        EXPECT_EQ(entries[0].text, c.text);
        VIDEO_Close();
        EXPECT_TRUE(Log().empty());
    }
}

TEST_F(VideoTest, RenderFailuresAreLoggedWithTheirResult) {
    MakeFile("bad.mp4");
    struct Case {
        HRESULT render;
        std::wstring text;
    } cases[] = {
        {E_OUTOFMEMORY, L"Can not rend file! Error:E_OUTOFMEMORY(0x8007000e)\n"},
        {VFW_E_UNSUPPORTED_STREAM, L"Can not rend file! Error:(0x8004025e)\n"},
    };
    // A result with a known name is logged as name and number, another one with the number alone
    // and nothing before the bracket.
    for (const Case& c : cases) {
        FakeScript script;
        script.render = c.render;
        fake->SetScript(L"\\bad.mp4", script);
        tracecapture::Clear();
        EXPECT_EQ(VIDEO_PlayFile(L"\\bad.mp4", owner), -1);
        auto entries = tracecapture::Entries();
        ASSERT_EQ(entries.size(), 1u);
        // This source text ends in a blank, unlike the "VideoPlayer:" logged when a file cannot be
        // opened.
        EXPECT_EQ(entries[0].where, L"VideoPlayer: ");
        EXPECT_EQ(entries[0].text, c.text);
        EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
        // Here a graph did exist when rendering failed, so it must have been released.
        EXPECT_EQ(fake->LiveGraphs(), 0);
    }
}

// Which graphs play: the renderers and filters found, the placement and the
// audio-stream selection.
TEST_F(VideoTest, DecisionOnTheRenderedGraph) {
    MakeFile("clip.mp4");
    // A renderer that answers E_FAIL to the placement still counts as placed, but E_NOINTERFACE
    // does not. The logged number tells the refusals apart: -2 for no renderer, 0 for one without
    // placement, -3 for an audio stream that is not connected. A graph with the null video decoder
    // plays only if it has an audio renderer; without one it is refused with no trace line, even
    // with a video renderer present. A failing run is not traced either.
    struct Case {
        const char* what;
        std::vector<std::wstring> filters;
        HRESULT placement;
        HRESULT selected;
        HRESULT run;
        int result;
        int loggedOutcome;  // 99: nothing logged
    } cases[] = {
        {"renderer placed", {kVideoRenderer, kAudioRenderer}, S_OK, S_OK, S_OK, 1, 99},
        {"placement refused still counts", {kVideoRenderer}, E_FAIL, S_OK, S_OK, 1, 99},
        {"other renderer name", {kVideoRendererAlt}, S_OK, S_OK, S_OK, 1, 99},
        {"no renderer", {kAudioRenderer}, S_OK, S_OK, S_OK, -1, -2},
        {"renderer without placement", {kVideoRenderer}, E_NOINTERFACE, S_OK, S_OK, -1, 0},
        {"audio stream not connected", {kVideoRenderer}, S_OK, VFW_E_NOT_CONNECTED, S_OK, -1, -3},
        {"undecodable video with sound", {kNullVideoDecoder, kAudioRenderer}, S_OK, S_OK, S_OK, 1, 99},
        {"undecodable video, no sound", {kNullVideoDecoder, kVideoRenderer}, S_OK, S_OK, S_OK, -1, 99},
        {"run fails", {kVideoRenderer}, S_OK, S_OK, E_FAIL, -1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScript script;
        script.filters = c.filters;
        script.placement = c.placement;
        script.selectedAudioStreamResult = c.selected;
        script.run = c.run;
        fake->SetScript(L"\\clip.mp4", script);
        tracecapture::Clear();
        EXPECT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), c.result);
        EXPECT_EQ(VIDEO_GetPlayStatus(), c.result == 1 ? PLAY_STATUE_PLAYING : PLAY_STATUE_CLOSED);
        auto entries = tracecapture::Entries();
        if (c.loggedOutcome == 99) {
            EXPECT_TRUE(entries.empty());
        } else {
            ASSERT_EQ(entries.size(), 1u);
            // The format is compared as well as the text, since the number has to come in as an
            // argument.
            EXPECT_EQ(entries[0].format, L"Fatal Error:Unexpected return value:(%d)\n");
            EXPECT_EQ(entries[0].text, L"Fatal Error:Unexpected return value:(" + std::to_wstring(c.loggedOutcome) +
                                           L")\n");
        }
        EXPECT_EQ(fake->LiveGraphs(), c.result == 1 ? 1 : 0);
        VIDEO_Close();
    }
}

TEST_F(VideoTest, OtherRendererNameGetsTheLcdCallAndThePlacement) {
    MakeFile("clip.mp4");
    FakeScript script;
    script.filters = {kVideoRendererAlt};
    fake->SetScript(L"\\clip.mp4", script);
    ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
    // The LCD call is refused with E_NOINTERFACE, and the placement is still made.
    EXPECT_TRUE(Logged("SetLcdController TCVideoRenderer 1,0 -> 0x80004002"));
    EXPECT_TRUE(Logged("PlaceVideo TCVideoRenderer 1,10,20,320,240,0,0,0,0,0"));
    // Moving the picture later asks for "TCC Video Renderer" only.
    fake->ClearLog();
    VIDEO_SetVideoRect(0, 0, 100, 100, 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(VideoTest, CaptionFileBesideTheVideo) {
    MakeFile("movie.avi");
    // The type goes with the extension: 0 for .smi, 2 for .sub and 3 for .ssa, while
    // FailedCaptionStepPlaysWithoutCaptions shows 1 for .srt. Where two files lie beside the
    // video, the one with the lower type is taken, whatever the order in which they were made.
    struct Case {
        std::vector<std::string> captions;
        const char* chosen;  // null: none
        int type;
    } cases[] = {
        {{"movie.srt", "movie.smi"}, "\\movie.smi", 0},
        {{"movie.ssa", "movie.sub"}, "\\movie.sub", 2},
        {{"movie.ssa"}, "\\movie.ssa", 3},
        {{"other.srt"}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (const auto& caption : c.captions) MakeFile(caption);
        fake->ClearLog();
        ASSERT_EQ(VIDEO_PlayFile(L"\\movie.avi", owner), 1);
        if (c.chosen) {
            EXPECT_TRUE(Logged(std::string("AddCaptionSource ") + c.chosen));
            EXPECT_TRUE(Logged("SetCaptionType " + std::to_string(c.type)));
            // 60 is the duration the default script reports for the video.
            EXPECT_TRUE(Logged("SetCaptionDuration 60"));
            EXPECT_TRUE(Logged("ConnectCaptions"));
        } else {
            // AddCaptionFilters is the first step of the caption chain, so without it no later
            // step was tried.
            EXPECT_FALSE(Logged("AddCaptionFilters"));
        }
        VIDEO_Close();
        // A caption file left behind would change the next round: movie.smi would still be chosen
        // over movie.sub.
        for (const auto& caption : c.captions) std::filesystem::remove(root.HostPath(caption));
    }
}

TEST_F(VideoTest, NameWithoutADotHasNoCaptions) {
    MakeFile("movie");
    // This file would be found if the extension were simply put after the name, so it shows that a
    // name without a dot is not searched for at all.
    MakeFile("movie.smi");
    ASSERT_EQ(VIDEO_PlayFile(L"\\movie", owner), 1);
    EXPECT_FALSE(Logged("AddCaptionFilters"));
}

// A failing caption step stops the chain, takes the caption filters out, and
// the video plays without captions.
TEST_F(VideoTest, FailedCaptionStepPlaysWithoutCaptions) {
    MakeFile("movie.mp4");
    MakeFile("movie.srt");
    const char* steps[] = {"AddCaptionFilters", "AddCaptionSource \\movie.srt", "SetCaptionType 1", "ConnectCaptions"};
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        FakeScript script;
        // The results are indexed in the same order as the step names above, so one number picks
        // both the failing step and its log line.
        script.captionSteps[failing] = E_FAIL;
        fake->SetScript(L"\\movie.mp4", script);
        fake->ClearLog();
        ASSERT_EQ(VIDEO_PlayFile(L"\\movie.mp4", owner), 1);
        for (int step = 0; step < 4; ++step) {
            // Steps before the failing one are logged plain, the failing one with E_FAIL, and
            // later ones not at all. With failing = 1 the filters are added, the source is
            // refused, and neither the type nor the connection appears.
            std::string entry = std::string(steps[step]) + (step == failing ? " -> 0x80004005" : "");
            EXPECT_EQ(Logged(entry), step <= failing) << entry;
        }
        EXPECT_TRUE(Logged("RemoveCaptionFilters"));
        EXPECT_TRUE(Logged("Run"));
        VIDEO_Close();
    }
}

// With other than one audio stream the clock is the audio renderer of the
// selected stream; with none an audio renderer is added for the clock.
TEST_F(VideoTest, AudioClock) {
    MakeFile("clip.mp4");
    // The renderers are counted from the other end than the streams: the index is count - 1 -
    // selected. Two streams with 0 selected give renderer 1, and three with 2 selected give 0.
    // Three with 0 selected would need renderer 2, but there is only one, so the clock is left
    // alone. With one stream nothing is done, and with none the added renderer is number 0.
    struct Case {
        LONG count, selected;
        int renderers;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 0, 1, {}},
        {0, 0, 0, {"AddClockAudioRenderer", "SetClockFromAudioRenderer 0"}},
        {2, 0, 2, {"SetClockFromAudioRenderer 1"}},
        {2, 1, 2, {"SetClockFromAudioRenderer 0"}},
        {3, 2, 1, {"SetClockFromAudioRenderer 0"}},
        {3, 0, 1, {}},
    };
    for (const Case& c : cases) {
        // The trace shows count and selection as two digits: 21 is two streams with stream 1
        // selected.
        SCOPED_TRACE(c.count * 10 + c.selected);
        FakeScript script;
        script.audioStreamCount = c.count;
        script.selectedAudioStream = c.selected;
        script.audioRenderers = c.renderers;
        fake->SetScript(L"\\clip.mp4", script);
        fake->ClearLog();
        ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
        std::vector<std::string> clock;
        // Only the entries about the clock are kept, in their order, so the other steps of
        // building the graph do not matter here.
        for (const auto& e : Log())
            if (e.find("Clock") != std::string::npos) clock.push_back(e);
        EXPECT_EQ(clock, c.expected);
        VIDEO_Close();
    }
}

TEST_F(VideoTest, StreamInformation) {
    MakeFile("clip.mp4");
    FakeScript script;
    script.videoInfo[0][0] = 720;
    // A size with a zero in it does not count as an answer, so 720 x 0 is passed over and 1280 x
    // 720 is taken.
    script.videoInfo[0][1] = 0;  // the second interface answers instead
    script.videoInfoResult[1] = S_OK;
    script.videoInfo[1][0] = 1280;
    script.videoInfo[1][1] = 720;
    fake->SetScript(L"\\clip.mp4", script);
    ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
    // The caller provides the room: four ints for the audio values and two for the width and
    // height.
    int audio[4] = {}, video[2] = {};
    VIDEO_GetAudioInfo(audio);
    VIDEO_GetVideoInfo(video);
    EXPECT_THAT(audio, ElementsAre(44100, 2, 16, 128000));
    EXPECT_THAT(video, ElementsAre(1280, 720));
}

TEST_F(VideoTest, CloseTearsTheGraphDown) {
    PlayClip();
    VIDEO_Close();
    // The rate goes back to 1 while the graph still exists, and the owner window is taken off the
    // events before the release.
    EXPECT_THAT(Log(), ElementsAre("SetRate 1", "Stop", "SetNotifyWindow 0,0x8001,0", "Release"));
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
    EXPECT_EQ(fake->LiveGraphs(), 0);
}

// A second file while one plays: the first is closed, not left running.
TEST_F(VideoTest, PlayingAnotherFileClosesTheFirst) {
    PlayClip();
    MakeFile("next.mp4");
    EXPECT_EQ(VIDEO_PlayFile(L"\\next.mp4", owner), 1);
    // PlayClip cleared the log, so the Stop checked below can only come from closing the first
    // file.
    EXPECT_EQ(fake->LiveGraphs(), 1);
    EXPECT_TRUE(Logged("Stop"));
}

TEST_F(VideoTest, PauseResumeAndCloseActOnlyInTheirStates) {
    // Closed: nothing happens.
    VIDEO_PausePlayingFile();
    VIDEO_ResumePausedFile();
    VIDEO_Close();
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
    EXPECT_TRUE(Log().empty());

    PlayClip();
    VIDEO_ResumePausedFile();  // playing: nothing
    EXPECT_TRUE(Log().empty());
    VIDEO_PausePlayingFile();
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_PAUSED);
    // Pausing also mutes the graph: -10000 is the table's value for level 0.
    EXPECT_THAT(Log(), ElementsAre("Pause", "PutVolume -10000"));
    fake->ClearLog();
    VIDEO_PausePlayingFile();  // paused: nothing
    EXPECT_TRUE(Log().empty());
    VIDEO_ResumePausedFile();
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_PLAYING);
    // Only the first entry is compared; the volume given back after it is checked in
    // ResumeGivesBackTheVolumeBeforeThePause.
    EXPECT_EQ(Log().front(), "Run");
    VIDEO_PausePlayingFile();
    // Closing works from the paused state too, not only while the file plays.
    VIDEO_Close();
    EXPECT_EQ(VIDEO_GetPlayStatus(), PLAY_STATUE_CLOSED);
}

// A course video plays silent (level 0): a pause and a resume must not make
// it audible. A level set while paused is the one it resumes with.
TEST_F(VideoTest, ResumeGivesBackTheVolumeBeforeThePause) {
    PlayClip();
    // The resumed volumes are table values: level 7 is -800 and level 15 is 0. In the last row
    // level 10, set during the pause, replaces the silent level 0, so the file resumes at -500.
    struct Case {
        int before;
        int whilePaused;  // -1: none
        LONG resumed;
    } cases[] = {{0, -1, -10000}, {15, -1, 0}, {7, -1, -800}, {0, 10, -500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        VIDEO_SetPlayVolume(c.before);
        VIDEO_PausePlayingFile();
        // The pause mutes whatever the level was, so the volume read from the graph now no longer
        // tells the level to go back to.
        EXPECT_EQ(fake->Volume(), -10000);
        if (c.whilePaused >= 0) VIDEO_SetPlayVolume(c.whilePaused);
        // The resume leaves the file playing, which the next round needs, since a pause acts only
        // on a playing file.
        VIDEO_ResumePausedFile();
        EXPECT_EQ(fake->Volume(), c.resumed);
    }
}

}  // namespace
