// Volume, rate, position, placement and events of the playing file, and
// calls from several threads.
#include "VideoFixture.h"

#include "core/Messages.h"
#include "core/TestClock.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

using namespace plat::media;
using namespace videotest;
using ::testing::ElementsAre;

namespace {

// Drives the playing file through the library's control calls and checks what reaches the fake
// backend, either in its log or in its state. Most tests first make a call without a graph, which
// must do nothing or give a zero or E_FAIL, and then start a clip with PlayClip, which also clears
// the log so that only the calls under test remain. Time moves only when a test advances the
// manual clock. The last test runs the calls from four threads at once.
TEST_F(VideoTest, VolumeLevelsGoThroughTheTable) {
    VIDEO_SetPlayVolume(3);  // no graph: no effect
    EXPECT_EQ(VIDEO_GetPlayVolume(), 0);
    PlayClip();
    struct Case {
        int level;
        LONG volume;
    } cases[] = {{16, 0}, {15, 0}, {0, -10000}, {1, -5754}, {5, -1000}, {14, -100}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases) {
        VIDEO_SetPlayVolume(c.level);
        EXPECT_EQ(fake->Volume(), c.volume) << c.level;
    }
    // The lowest level whose table value is at least the graph's volume.
    struct Back {
        LONG volume;
        int level;
    } backs[] = {{-950, 6}, {-10000, 0}, {-9999, 1}, {-1000, 5}, {0, 15}, {-50, 15}};
    // The volume is set on the backend directly, so the level must come from the graph and not
    // from the last level set. For example, -950 lies between -1000 (level 5) and -900 (level 6)
    // and gives 6; -50 is above -100 (level 14) and gives 15.
    for (const Back& b : backs) {
        fake->SetVolume(b.volume);
        EXPECT_EQ(VIDEO_GetPlayVolume(), b.level) << b.volume;
    }
}

TEST_F(VideoTest, PlaySpeedIsKeptInItsRange) {
    VIDEO_SetPlaySpeed(1.2);  // no graph: nothing
    EXPECT_TRUE(Log().empty());
    PlayClip();
    struct Case {
        double asked;
        const char* handed;
    } cases[] = {{2.0, "SetFilterRate 1.33"}, {1.33, "SetFilterRate 1.33"}, {0.5, "SetFilterRate 0.66"},
                 {0.66, "SetFilterRate 0.66"}, {1.0, "SetFilterRate 1"},     {0.9, "SetFilterRate 0.9"}};
    // Speeds outside 0.66 to 1.33 are pulled to the nearer bound and still return 0: 2.0 is handed
    // on as 1.33 and 0.5 as 0.66.
    for (const Case& c : cases) {
        fake->ClearLog();
        EXPECT_EQ(VIDEO_SetPlaySpeed(c.asked), 0);
        EXPECT_THAT(Log(), ElementsAre(c.handed)) << c.asked;
    }
}

TEST_F(VideoTest, PlaySpeedWithoutARateFilterChangesNothing) {
    MakeFile("clip.mp4");
    FakeScript script;
    // The file still plays without the filter; only the speed calls lose their effect.
    script.rateFilter = false;
    fake->SetDefaultScript(script);
    ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
    fake->ClearLog();
    VIDEO_SetPlaySpeed(1.2);
    VIDEO_IncPlaySpeed();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(VIDEO_GetPlaySpeed(), 1.0);
}

TEST_F(VideoTest, IncreaseAndDecreaseStepTheRate) {
    EXPECT_EQ(VIDEO_GetPlaySpeed(), 0.0);
    PlayClip();
    // The speed read back is not the rate handed to the filter: it is 0.0 until the first step and
    // 1.0 after it, while the log shows 1.05 and later 0.2.
    EXPECT_EQ(VIDEO_GetPlaySpeed(), 0.0);
    VIDEO_IncPlaySpeed();
    EXPECT_EQ(VIDEO_GetPlaySpeed(), 1.0);
    EXPECT_THAT(Log(), ElementsAre("SetFilterRate 1.05"));
    // Stepping down ends at 0.2, which is below the 0.66 that VIDEO_SetPlaySpeed allows.
    for (int i = 0; i < 30; ++i) VIDEO_DecPlaySpeed();
    EXPECT_EQ(Log().back(), "SetFilterRate 0.2");
    EXPECT_EQ(VIDEO_GetPlaySpeed(), 1.0);
    // No upper bound going up.
    for (int i = 0; i < 40; ++i) VIDEO_IncPlaySpeed();
    // Forty steps of 0.05 up from 0.2 give about 2.2. Only the first 16 characters are compared,
    // so the rounding left by repeated additions does not matter.
    EXPECT_EQ(Log().back().substr(0, 16), "SetFilterRate 2.");
}

// The graph's position is read once; then the position runs on the tick
// count at the rate last set, whatever the graph reports.
TEST_F(VideoTest, PositionIsEstimatedFromTheTickCount) {
    EXPECT_EQ(VIDEO_GetCurrentPlayTime(), 0.0);
    PlayClip();
    fake->SetPosition(5.0);
    EXPECT_DOUBLE_EQ(VIDEO_GetCurrentPlayTime(), 5.0);
    VIDEO_SetPlaySpeed(1.2);
    // A jump in the graph's own position must not show: 500 ms at rate 1.2 add 0.6 to the 5.0 read
    // before, and the next 1000 ms add 1.2.
    fake->SetPosition(100.0);
    PlatformClock_Advance(500);
    EXPECT_NEAR(VIDEO_GetCurrentPlayTime(), 5.6, 1e-9);
    PlatformClock_Advance(1000);
    EXPECT_NEAR(VIDEO_GetCurrentPlayTime(), 6.8, 1e-9);

    // After a close the next file's position is read from its graph again,
    // at the rate the close restored.
    VIDEO_Close();
    EXPECT_EQ(VIDEO_GetCurrentPlayTime(), 0.0);
    PlayClip();
    fake->SetPosition(2.0);
    EXPECT_DOUBLE_EQ(VIDEO_GetCurrentPlayTime(), 2.0);
    PlatformClock_Advance(1000);
    EXPECT_NEAR(VIDEO_GetCurrentPlayTime(), 3.0, 1e-9);
}

TEST_F(VideoTest, PositionSurvivesTheTickCountWrapping) {
    // The clock starts 0x100 ms before the 32-bit count wraps. Advancing by 0x200 leaves it at
    // 0x100, yet the unsigned difference is still 512 ms, so the position is 1.0 + 0.512.
    testsupport::UseManualClock(0xFFFFFF00u);
    PlayClip();
    fake->SetPosition(1.0);
    // The result is dropped, but the call is needed: it reads the graph's position and fixes the
    // tick count from which the estimate runs.
    VIDEO_GetCurrentPlayTime();
    PlatformClock_Advance(0x200);
    EXPECT_NEAR(VIDEO_GetCurrentPlayTime(), 1.512, 1e-9);
}

TEST_F(VideoTest, DurationNeedsAGraph) {
    EXPECT_EQ(VIDEO_GetFileDuration(), 0.0);
    PlayClip();
    EXPECT_EQ(VIDEO_GetFileDuration(), 60.0);
}

TEST_F(VideoTest, VideoRectPlacesTheRenderer) {
    VIDEO_SetVideoRect(1, 2, 3, 4, 0);  // no graph: kept only
    EXPECT_TRUE(Log().empty());
    PlayClip();
    // The rectangle comes in as left, top, right and bottom and is handed on as a size: 740 - 100
    // = 640 and 530 - 50 = 480. The last argument picks the first number logged, 1 for 0 and 3 for
    // 1.
    VIDEO_SetVideoRect(100, 50, 740, 530, 0);
    VIDEO_SetVideoRect(0, 0, 1368, 768, 1);
    EXPECT_THAT(Log(), ElementsAre("PlaceVideoExtended TCC Video Renderer 1,100,50,640,480,0,0,0,0,0",
                                   "PlaceVideoExtended TCC Video Renderer 3,0,0,1368,768,0,0,0,0,0"));
}

TEST_F(VideoTest, EventsArePolledWithoutWaiting) {
    LONG code = -1, first = -1, second = -1;
    EXPECT_EQ(VIDEO_GetNotifyEvent(&code, &first, &second), E_FAIL);
    EXPECT_EQ(VIDEO_FreeEventParams(1, 0, 0), E_FAIL);
    PlayClip();
    HRESULT none = VIDEO_GetNotifyEvent(&code, &first, &second);
    // With a graph but no waiting event, the result only has to differ from S_OK; E_FAIL is asked
    // for only where there is no graph.
    EXPECT_NE(none, S_OK);
    fake->QueueEvent(EC_COMPLETE, S_OK, 7);
    EXPECT_EQ(VIDEO_GetNotifyEvent(&code, &first, &second), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(VIDEO_FreeEventParams(code, first, second), S_OK);
    EXPECT_TRUE(Logged("FreeEventParams 1,0,7"));
    VIDEO_Close();
    EXPECT_EQ(VIDEO_GetNotifyEvent(&code, &first, &second), E_FAIL);
}

// Besides the polled events, each event posts WM_APP + 1 to the owner window.
TEST_F(VideoTest, EachEventIsPostedToTheOwnerWindow) {
    MakeFile("clip.mp4");
    ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
    fake->QueueEvent(EC_COMPLETE, S_OK, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, owner, 0x8001, 0x8001, PM_REMOVE));
    EXPECT_EQ(msg.message, 0x8001u);
    EXPECT_EQ(msg.lParam, 0);
    // PM_REMOVE took the first message, so an empty queue here shows that one event posts one
    // message.
    EXPECT_FALSE(PeekMessageW(&msg, owner, 0x8001, 0x8001, PM_REMOVE));
}

// The course thread, the USB controller, the demo player and the GUI share
// the one player: concurrent calls must leave it consistent.
TEST_F(VideoTest, CallsFromSeveralThreads) {
    MakeFile("clip.mp4");
    std::atomic<int> played{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Adding the thread number shifts the threads against each other: at the same i
                // the four threads make four different calls.
                switch ((i + t) % 6) {
                case 0:
                    if (VIDEO_PlayFile(L"\\clip.mp4", owner) == 1) ++played;
                    break;
                case 1:
                    VIDEO_SetPlaySpeed(0.7 + 0.1 * t);
                    VIDEO_GetCurrentPlayTime();
                    break;
                case 2:
                    VIDEO_PausePlayingFile();
                    VIDEO_SetPlayVolume(t);
                    break;
                case 3:
                    VIDEO_ResumePausedFile();
                    VIDEO_SetVideoRect(0, 0, 100 + t, 100, 0);
                    break;
                case 4: {
                    LONG c, a, b;
                    // The parameters are freed only after S_OK, since c, a and b are uninitialised
                    // before the call.
                    if (VIDEO_GetNotifyEvent(&c, &a, &b) == S_OK) VIDEO_FreeEventParams(c, a, b);
                    VIDEO_GetPlayVolume();
                    break;
                }
                default:
                    VIDEO_Close();
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_GT(played.load(), 0);
    // How many plays succeed depends on the timing, but starting a file closes the one before, so
    // more than one live graph would mean that two calls had mixed.
    EXPECT_LE(fake->LiveGraphs(), 1);
    VIDEO_Close();
    EXPECT_EQ(fake->LiveGraphs(), 0);
}

}  // namespace
