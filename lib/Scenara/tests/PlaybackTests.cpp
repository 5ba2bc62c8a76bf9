// The playback thread: the order of the videos, the events it posts, level
// changes, the cool-down, the end of playback and the audio players.
#include "EngineFixture.h"
#include "PipeReaders.h"
#include "core/Debug.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace qvtest {
namespace {

// Waits in real time, up to ten seconds, for what another thread does
// while the clock stands still.
bool InRealTime(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

using ::testing::ElementsAre;

std::wstring Utf16(const std::string& bytes) { return plat::FromUtf16LE(bytes); }

TEST_F(EngineTest, PlaysTheVideosInTurnPassingOverTheSplash) {
    LoadThreeVideoCourse();
    QV_SetEventSubscription(QV_SUBSCRIBE_VIDEO);
    QV_SetState(1);
    Run(1500);
    std::vector<QVEvent> events = Events();
    ASSERT_THAT(Codes(events), ElementsAre(QV_EVENT_STARTED, QV_EVENT_VIDEO));
    EXPECT_EQ(events[1].name, L"s.mp4");
    std::vector<std::wstring> names;
    std::vector<int> accumulated;
    for (int i = 0; i < 4; ++i) {
        EndVideo();
        Run(2000);
        for (const QVEvent& e : Events())
            if (e.code == QV_EVENT_VIDEO) names.push_back(e.name);
        // The frame follows the play time: 30 frames a second from the start.
        EXPECT_GT(QV_GetCurrentFrame(), 20);
        EXPECT_LT(QV_GetCurrentFrame(), 60);
        accumulated.push_back(QV_GetCurrentFrameAccumulated() - QV_GetCurrentFrame());
    }
    EXPECT_THAT(names, ElementsAre(L"a.mp4", L"b.mp4", L"a.mp4", L"b.mp4"));
    // The next index wrapped when b started; a again holds b's frames.
    EXPECT_THAT(accumulated, ElementsAre(300, 0, 900, 0));
    QVProfile profile;
    EXPECT_EQ(QV_GetWorkoutProfile(0, 1, &profile), 1800);
}

TEST_F(EngineTest, PostsTheEventsOfTheCurrentLevelAndSendsSounds) {
    const std::string a = qvwrite::Text(5, 1, "bell.wav") + qvwrite::Event(1, 30, kNone, 250) +
                          qvwrite::Event(1, 90, 4, kNone, kNone, 7) + qvwrite::Event(1, 150, kNone, 300, 5) +
                          qvwrite::Event(3, 30, kNone, 500);
    LoadThreeVideoCourse(a);
    Write("a/bell.wav", "RIFF");
    QV_SetEventSubscription(0x3F);
    QV_SetState(1);
    Run(1500);
    Events();
    EXPECT_THAT(Commands(Received(0)), ElementsAre(QV_PLAYER_ROOT, QV_PLAYER_PLAY, QV_PLAYER_VOLUME));
    std::vector<Datagram> toEffects = Received(1);
    ASSERT_THAT(Commands(toEffects), ElementsAre(QV_PLAYER_ROOT));
    EXPECT_EQ(Utf16(toEffects[0].payload), L"\\Nand\\Qv");
    EXPECT_EQ(toEffects[0].size, 535u);

    EndVideo();
    Run(1500);
    std::vector<QVEvent> events = Events();
    EXPECT_THAT(Values(events, QV_EVENT_NEXT_LEVEL), ElementsAre(4));
    EXPECT_THAT(Values(events, QV_EVENT_NEXT_INCLINE), ElementsAre(250));

    // The video has played about 0.8 s (frame 24); the events fall due as it plays on.
    Run(1000);  // frame 30
    events = Events();
    EXPECT_THAT(Values(events, QV_EVENT_INCLINE), ElementsAre(250));
    EXPECT_THAT(Values(events, QV_EVENT_NEXT_INCLINE), ElementsAre(300));

    Run(2000);  // frame 90
    events = Events();
    EXPECT_THAT(Values(events, QV_EVENT_LEVEL), ElementsAre(4));
    EXPECT_THAT(Values(events, QV_EVENT_MESSAGE), ElementsAre(MAKELPARAM(7, 1)));
    EXPECT_EQ(QV_GetMessage(1, 7).GetLength(), 0);  // no text for the key

    Run(2000);  // frame 150
    events = Events();
    EXPECT_THAT(Values(events, QV_EVENT_INCLINE), ElementsAre(300));
    ASSERT_THAT(Codes(events), ::testing::Contains(QV_EVENT_SOUND));
    for (const QVEvent& e : events)
        if (e.code == QV_EVENT_SOUND) {
            EXPECT_EQ(e.name, L"bell.wav");
        }
    toEffects = Received(1);
    ASSERT_THAT(Commands(toEffects), ElementsAre(QV_PLAYER_PLAY));
    EXPECT_EQ(Utf16(toEffects[0].payload), L"\\Nand\\Qv\\a\\bell.wav");
    EXPECT_EQ(toEffects[0].length, 2u * 19);
}

TEST_F(EngineTest, LevelChangeSendsTheCurrentValueAgainQuietly) {
    const std::string a = qvwrite::Event(1, 30, kNone, 250) + qvwrite::Event(3, 30, kNone, 500, kNone, 9);
    LoadThreeVideoCourse(a);
    QV_SetEventSubscription(QV_SUBSCRIBE_INCLINE | QV_SUBSCRIBE_MESSAGE);
    QV_SetState(1);
    Run(1500);
    EndVideo();
    Run(1500);
    Run(1000);  // past frame 30
    EXPECT_THAT(Values(Events(), QV_EVENT_INCLINE), ElementsAre(250));
    ASSERT_EQ(QV_SetLevel(3), 0);
    Run(300);
    std::vector<QVEvent> events = Events();
    EXPECT_THAT(Values(events, QV_EVENT_INCLINE), ElementsAre(500));
    EXPECT_THAT(Values(events, QV_EVENT_MESSAGE), ElementsAre());
}

TEST_F(EngineTest, CooldownJumpsToTheCooldownVideoOnce) {
    WriteVideo("s", "s", 300, "");
    WriteVideo("a", "a", 600, "");
    WriteVideo("c", "c", 900, "");
    WriteCourse({"s\\s.evt", "a\\a.evt", "c\\c.evt"}, 0, 2);
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_SelectWorkout(0), 0);
    QV_SetEventSubscription(QV_SUBSCRIBE_VIDEO);
    QV_SetState(1);
    Run(1500);
    QV_StartCooldown();
    Run(1500);
    QV_StartCooldown();  // a second request in the same playback does nothing
    Run(1500);
    std::vector<std::wstring> names;
    for (const QVEvent& e : Events())
        if (e.code == QV_EVENT_VIDEO) names.push_back(e.name);
    EXPECT_THAT(names, ElementsAre(L"s.mp4", L"c.mp4"));
}

TEST_F(EngineTest, StopEndsWithoutTheEndEventAndStopsThePlayers) {
    LoadThreeVideoCourse();
    QV_SetState(1);
    Run(1500);
    QV_SetVideoSpeed(600, 0);
    Run(1000);
    int rate = 0, frameRate = 0;
    QV_GetVideoStats(&rate, &frameRate);
    EXPECT_EQ(rate, 99);
    EXPECT_EQ(frameRate, 30);
    Received(0);
    Received(1);
    Events();
    QV_SetState(0);
    Run(500);
    EXPECT_THAT(Codes(Events()), ElementsAre());
    EXPECT_THAT(Commands(Received(0)), ElementsAre(QV_PLAYER_STOP));
    EXPECT_THAT(Commands(Received(1)), ElementsAre(QV_PLAYER_STOP));
    QVProfile profile{{1, 1}};
    EXPECT_EQ(QV_GetWorkoutProfile(0, 1, &profile), 0);  // the videos are gone with the playback
    EXPECT_TRUE(profile.empty());
}

TEST_F(EngineTest, UnplayableVideoEndsPlayback) {
    WriteCourse({"a\\a.evt"});
    Write("a/a.evt", qvwrite::Header(100, "missing.mp4"));
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_SelectWorkout(0), 0);
    QV_SetEventSubscription(0);
    QV_SetState(1);
    Run(1500);
    EXPECT_THAT(Codes(Events()), ElementsAre(QV_EVENT_STARTED, QV_EVENT_FAILED));
    EXPECT_EQ(QV_GetState(), 0);
}

TEST_F(EngineTest, PausedTimeIsNotCounted) {
    LoadThreeVideoCourse();
    QV_SetState(1);
    Run(3000);
    QV_SetState(2);
    Run(5000);
    QV_SetState(1);
    Run(2000);
    const int seconds = QV_GetCurrentTimeSeconds();
    EXPECT_GE(seconds, 4);
    EXPECT_LE(seconds, 5);
}

// A paused course's thread sleeps until its state changes: with the clock
// standing still it resumes the video, and it ends.
TEST_F(EngineTest, PausedPlaybackWakesForTheStateAlone) {
    LoadThreeVideoCourse();
    QV_SetState(1);
    Run(1000);
    QV_SetState(2);
    Run(300);
    const auto logged = [this](const std::string& call) {
        const std::vector<std::string> log = fake->Log();
        return std::find(log.begin(), log.end(), call) != log.end();
    };
    ASSERT_TRUE(logged("Pause"));
    fake->ClearLog();
    QV_SetState(1);
    EXPECT_TRUE(InRealTime([&] { return logged("Run"); }));

    QV_SetState(2);
    Run(300);
    Received(0);
    QV_SetState(0);
    EXPECT_TRUE(InRealTime([&] { return !Received(0).empty(); }));  // the end's stop to the music player
}

// A console's players listen where its device says; the engine looks at
// every start.
TEST_F(EngineTest, PlayersTakeTheDevicesPortsAtStart) {
    ScenaraTest_SetPlayerPorts(0);  // the device's ports: none named yet
    root.WriteHostFile(".system/player-ports", std::to_string(playerBase) + "\n");
    ASSERT_EQ(QV_Initialize(), 0);
    QV_EnableBackgroundMusic(0);
    EXPECT_THAT(Commands(Received(0)), ElementsAre(QV_PLAYER_STOP));
    EXPECT_THAT(Commands(Received(1)), ElementsAre(QV_PLAYER_STOP));
}

TEST_F(EngineTest, AudioSwitchesSendTheirStops) {
    QV_EnableSoundEffects(1);
    EXPECT_TRUE(Received(1).empty());
    QV_EnableSoundEffects(0);
    EXPECT_THAT(Commands(Received(1)), ElementsAre(QV_PLAYER_STOP));
    EXPECT_TRUE(Received(0).empty());
    QV_EnableBackgroundMusic(0);
    std::vector<Datagram> music = Received(0);
    ASSERT_THAT(Commands(music), ElementsAre(QV_PLAYER_STOP));
    EXPECT_EQ(music[0].instance, 0);
    EXPECT_EQ(music[0].length, 0u);
    EXPECT_THAT(Commands(Received(1)), ElementsAre(QV_PLAYER_STOP));
}

// What the console does when the drive with the course goes: the folder is
// gone, playback is stopped, the program stopped and the folder read again.
TEST_F(EngineTest, ContentTakenAwayDuringPlayback) {
    LoadThreeVideoCourse(qvwrite::Event(1, 30, kNone, 250));
    QV_SetEventSubscription(0x3F);
    QV_SetState(1);
    Run(1500);
    EndVideo();
    Run(1500);
    std::error_code ignored;
    std::filesystem::remove_all(root.HostPath("nand/qv"), ignored);
    QV_SetState(0);
    int result = -1;
    WhileAdvancing([&] { result = QV_LoadQVContent(L"\\Nand\\Qv"); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(QV_GetWorkoutCount(), 0);
    EXPECT_EQ(QV_GetState(), 0);
}

// Closing from a thread that gets the processor only after the clock has
// moved on a long way (a loaded machine): the playback thread still ends,
// since the clock keeps moving until the closing call returns.
TEST_F(EngineTest, ClosingEndsPlaybackWhenTheClosingThreadStartsLate) {
    LoadThreeVideoCourse();
    QV_SetState(1);
    Run(1500);
    WhileAdvancing([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QV_Uninitialize();
    });
    EXPECT_EQ(QV_GetState(), 0);
    EXPECT_THAT(Codes(Events()), ::testing::Contains(QV_EVENT_FINISHED));
}

// A video whose file does not answer (a drive's pipe, a dead drive) holds
// the playback thread inside the video library. The engine's locks are free
// meanwhile: the audio switches and the frame counters, which the console's
// threads take, answer at once. Reading the course's folder again waits a
// bounded time and leaves the thread behind, its course kept until it is
// done; nothing new plays beside it, and once it lets go a course plays again.
TEST_F(EngineTest, APlayThatWaitsHoldsNoLockAndIsLeftBehind) {
    // The render waits in the layer, as a thread on a drive does: the clock
    // settles around it. Let go at the latest when the test ends.
    HANDLE insideEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE releaseEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Release {
        HANDLE event;
        ~Release() { SetEvent(event); }
    } releaseAtEnd{releaseEvent};
    plat::media::FakeScript waits;
    waits.whileRendering = [=] {
        SetEvent(insideEvent);
        WaitForSingleObject(releaseEvent, INFINITE);
    };
    auto release = [=] { SetEvent(releaseEvent); };
    auto isInside = [=] { return WaitForSingleObject(insideEvent, 0) == WAIT_OBJECT_0; };
    // Runs `work` on a thread of its own while the clock moves on: true when
    // it returns within ten seconds of real time; the held render is let go
    // otherwise, so that it returns after all.
    auto returnsInTime = [&](const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            Run(100);
            std::this_thread::yield();
        }
        const bool inTime = done;
        if (!inTime) release();
        while (!done) {
            Run(100);
            std::this_thread::yield();
        }
        worker.join();
        return inTime;
    };

    LoadThreeVideoCourse();
    fake->SetDefaultScript(waits);
    QV_SetState(1);
    ASSERT_TRUE(returnsInTime([&] { ASSERT_TRUE(InRealTime(isInside)); }));

    EXPECT_TRUE(returnsInTime([] {
        QV_EnableBackgroundMusic(0);
        QV_EnableSoundEffects(0);
        QV_GetCurrentFrame();
        QV_GetCurrentFrameAccumulated();
    })) << "a lock of the engine is held while the video opens";

    int result = -1;
    PlatformDebug_BeginCapture();
    EXPECT_TRUE(returnsInTime([&] { result = QV_LoadQVContent(L"\\Nand\\Qv"); }))
        << "reading the folder again waited for the playback thread without a bound";
    const std::wstring said = PlatformDebug_EndCapture();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(QV_GetWorkoutCount(), 1);
    EXPECT_NE(said.find(L"left behind"), std::wstring::npos);
    ASSERT_EQ(QV_SelectWorkout(0), 0);
    EXPECT_TRUE(returnsInTime([] { QV_SetState(1); }));
    EXPECT_EQ(QV_GetState(), 0) << "a second playback started beside the one left behind";

    release();
    EXPECT_TRUE(returnsInTime([] {
        EXPECT_TRUE(InRealTime([] {
            QV_SetState(1);
            return QV_GetState() == 1;
        }));
    }));
    EXPECT_THAT(Codes(Events()), ::testing::Contains(QV_EVENT_STARTED));
}

// Reading the folder of the playing course again, without stopping first:
// playback ends before the course goes.
TEST_F(EngineTest, ReloadOfThePlayingCourseEndsPlaybackFirst) {
    LoadThreeVideoCourse(qvwrite::Event(1, 30, kNone, 250));
    QV_SetState(1);
    Run(1500);
    EndVideo();
    Run(1500);
    WhileAdvancing([] { QV_LoadQVContent(L"\\Nand\\Qv"); });
    EXPECT_EQ(QV_GetState(), 0);
    EXPECT_EQ(QV_GetWorkoutCount(), 1);
    EXPECT_THAT(Codes(Events()), ::testing::Contains(QV_EVENT_FINISHED));
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// Entries of a course from a drive that cannot be used cost only their own video.
TEST_F(EngineTest, BadEntriesAreSkippedWithALine) {
    WriteVideo("a", "a", 600, "");
    WriteVideo("b", "b", 900, "");
    Write("e/empty.evt", "");
    std::string zeroSize = qvwrite::Header(100, "z.mp4");
    zeroSize += std::string(12, '\0');
    Write("z/zero.evt", zeroSize);
    WriteCourse({"a\\a.evt", "..\\..\\nand flash\\x.evt", "missing\\m.evt", "e\\empty.evt", "z\\zero.evt",
                 std::string(130, 'l') + "\\long.evt", "b\\b.evt"});
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_SelectWorkout(0), 0);
    PlatformDebug_BeginCapture();
    QV_SetState(1);
    Run(1500);
    const std::wstring log = PlatformDebug_EndCapture();
    QVProfile profile;
    EXPECT_EQ(QV_GetWorkoutProfile(0, 1, &profile), 600 + 900);  // a and b only
    for (const wchar_t* line : {L"[..\\..\\nand flash\\x.evt] refused", L"[missing\\m.evt]!", L"[e\\empty.evt] is empty",
                                L"[z\\zero.evt]! Error = 0x80004005", L"long.evt] refused"})
        EXPECT_NE(log.find(line), std::wstring::npos) << plat::ToUtf8(line);
}

// A course folder on a drive can hold a pipe under any name the engine opens.
// Each is refused at once, as a file it cannot read: the package and the
// playlists read on the GUI thread, the event files and the videos on the
// playback thread (whose locks the GUI thread takes) never wait on one.
TEST_F(EngineTest, PipesInACourseFolderAreRefusedAtOnce) {
    constexpr auto kLimit = std::chrono::seconds(5);
    std::vector<std::string> pipes = {testsupport::MakeHostPipe(root, "nand/qv/INFO")};
    Write("course.ply", "<playlist><name>Lakes</name></playlist>");
    ASSERT_EQ(QV_Initialize(), 0);
    int loaded = 0;
    ASSERT_TRUE(testsupport::EndsWithin(
        kLimit, [&] { loaded = QV_LoadQVContent(L"\\Nand\\Qv"); }, pipes))
        << "the package";
    EXPECT_EQ(loaded, 1);  // as a folder without one
    EXPECT_EQ(QV_GetWorkoutCount(), 0);

    std::filesystem::remove(pipes[0]);
    WriteVideo("a", "a", 600, "");
    Write("b/b.evt", qvwrite::Header(900, "b.mp4"));
    pipes = {testsupport::MakeHostPipe(root, "nand/qv/p/p.evt"), testsupport::MakeHostPipe(root, "nand/qv/b/b.mp4"),
             testsupport::MakeHostPipe(root, "nand/qv/second.ply")};
    WriteCourse({"a\\a.evt", "p\\p.evt", "b\\b.evt"});
    ASSERT_TRUE(testsupport::EndsWithin(
        kLimit, [&] { loaded = QV_LoadQVContent(L"\\Nand\\Qv"); }, pipes))
        << "the playlists";
    EXPECT_EQ(loaded, 0);
    ASSERT_EQ(QV_GetWorkoutCount(), 1);
    ASSERT_EQ(QV_SelectWorkout(0), 0);

    QV_SetEventSubscription(0);
    int frames = 0;
    ASSERT_TRUE(testsupport::EndsWithin(
        kLimit,
        [&] {
            QV_SetState(1);
            Run(1500);
            QVProfile profile;
            frames = QV_GetWorkoutProfile(0, 1, &profile);
        },
        pipes))
        << "the event files";
    EXPECT_EQ(frames, 600 + 900);  // a and b
    EXPECT_THAT(Codes(Events()), ElementsAre(QV_EVENT_STARTED));
    // a ends; b's video is the pipe.
    ASSERT_TRUE(testsupport::EndsWithin(
        kLimit,
        [&] {
            EndVideo();
            Run(1500);
            QV_GetCurrentFrame();
        },
        pipes))
        << "the video";
    EXPECT_THAT(Codes(Events()), ElementsAre(QV_EVENT_FAILED));
    EXPECT_EQ(QV_GetState(), 0);
}

// A header may hold any frame count and rate: such videos play in turn, an
// event at frame 0 still falls due, and the frame numbers the engine gives
// stay within range.
TEST_F(EngineTest, VideosWithAnyFrameCountOrRatePlay) {
    auto video = [&](const std::string& n, uint32_t frames, uint32_t rate, const std::string& records) {
        Write(n + "/" + n + ".evt", qvwrite::Header(frames, n + ".mp4", rate) + records);
        Write(n + "/" + n + ".mp4", "video");
    };
    video("a", 0xFFFFFFFFu, 0, qvwrite::Event(1, 0, kNone, 250));
    video("b", 0xFFFFFFF0u, 0xFFFFFFFFu, "");
    video("c", 900, 30000, "");
    WriteCourse({"a\\a.evt", "b\\b.evt", "c\\c.evt"});
    ASSERT_EQ(QV_Initialize(), 0);
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_SelectWorkout(0), 0);
    QV_SetEventSubscription(QV_SUBSCRIBE_VIDEO | QV_SUBSCRIBE_INCLINE);
    QV_SetState(1);
    std::vector<std::wstring> names;
    std::vector<LPARAM> inclines;
    auto take = [&] {
        for (const QVEvent& e : Events()) {
            if (e.code == QV_EVENT_VIDEO) names.push_back(e.name);
            if (e.code == QV_EVENT_INCLINE) inclines.push_back(e.value);
        }
    };
    Run(1500);
    take();
    EXPECT_EQ(QV_GetCurrentFrame(), 0);  // no frame passes at a rate of 0
    EndVideo();
    Run(2000);
    take();
    EXPECT_GT(QV_GetCurrentFrame(), 0);
    EXPECT_EQ(QV_GetCurrentFrameAccumulated(), INT_MAX);  // a's frames and b's, at most what an int holds
    EXPECT_EQ(QV_EstimateEnd(), 0);                      // beyond an int: no estimate
    EndVideo();
    Run(2000);
    take();
    EXPECT_THAT(names, ElementsAre(L"a.mp4", L"b.mp4", L"c.mp4"));
    EXPECT_THAT(inclines, ElementsAre(250));
    QVProfile profile;
    EXPECT_EQ(QV_GetWorkoutProfile(0, 1, &profile), INT_MAX);
    EXPECT_THAT(profile, ElementsAre(std::make_pair(0, 250)));
}

}  // namespace
}  // namespace qvtest
