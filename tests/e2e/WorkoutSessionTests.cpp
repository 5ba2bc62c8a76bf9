// A workout on the whole device, as a person plays it with scripts/run and
// velmora-sim on a treadmill console that has been set up:
//   velmora-sim key tap start     (home page: quick start; 3, 2, 1, the belt runs)
//   velmora-sim status            (belt_rpm above 0)
//   velmora-sim key tap speed-up  (twelve quick presses: 1.0 mph more, no more)
//   velmora-sim touch tap 1195 64 (pause: the belt stops)
//   velmora-sim key tap start     (resume: the belt runs again)
//   velmora-sim key tap stop      (the result; the workout is in the history)
// and again with `velmora-sim safety out` in the middle of the workout.
#include "Session.h"
#include "Steps.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;

namespace {

using e2e::QuickStart;
using e2e::SettledMph;
using e2e::WorkoutsWithIntervals;

// On the large screen: the workout page's pause button.
constexpr e2e::Point kPauseButton = {1195, 64};

// The console takes keys once its home page shows.
::testing::AssertionResult HomePageShown(e2e::Session& s) {
    return s.WaitFor("the home page", [&] { return s.Snapshot("home").width == s.Width(); });
}

// The console's program dies at once (SIGKILL), as a crash ends it: the
// machine's boards, the simulator, go on.
::testing::AssertionResult KillConsole(e2e::Session& s) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(s.device().Host(".system/pids"), ec)) {
        const std::string pid = entry.path().filename();
        std::ifstream cmdline("/proc/" + pid + "/cmdline");
        const std::string text((std::istreambuf_iterator<char>(cmdline)), {});
        if (text.find("RQ773") == std::string::npos) continue;
        kill((pid_t)std::stoi(pid), SIGKILL);
        return s.WaitFor("the console gone", [&] { return !s.device().ConsoleUp(); });
    }
    return ::testing::AssertionFailure() << "no console process";
}

TEST(ConsoleSession, AQuickStartRunsTheBeltAndTheStopKeyOrTheSafetyKeySavesTheWorkout) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("quick-start-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_EQ(WorkoutsWithIntervals(s), 0);
    ASSERT_TRUE(s.WaitFor("the home page", [&] { return s.Snapshot("home").width == s.Width(); }));

    ASSERT_TRUE(QuickStart(s));
    s.Snapshot("running");
    // Twelve quick presses of speed up raise the speed by 1.0 mph and no
    // more; two seconds later the presses go on (three: 0.3 mph). The belt's
    // speed follows the motor's own line, which a console that skipped its
    // first boot does not share (its calibration is the factory one): the
    // two steps are compared with each other.
    const double startMph = SettledMph(s);
    ASSERT_GT(startMph, 0);
    const auto pressed = std::chrono::steady_clock::now();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    const bool quick = std::chrono::steady_clock::now() - pressed < 900ms;
    const double burstMph = SettledMph(s);
    std::this_thread::sleep_for(2s);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    const double laterMph = SettledMph(s);
    ASSERT_GT(laterMph, burstMph + 0.05) << "the presses after the pause went on";
    if (quick) {
        EXPECT_NEAR((burstMph - startMph) / (laterMph - burstMph), 1.0 / 0.3, 0.25);
    }
    s.Snapshot("faster");
    // The page's pause button stops the belt; the start key resumes once it stands.
    ASSERT_TRUE(s.Tap(kPauseButton.x, kPauseButton.y));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    s.Snapshot("paused");
    EXPECT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt runs again", [&] { return s.Status("belt_rpm") > 0; }, 30s));
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor("the workout saved", [&] { return WorkoutsWithIntervals(s) == 1; }, 30s));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    s.Snapshot("result");

    // Back home (the console's idle return or the Back key), then a second
    // workout ended by the safety key.
    EXPECT_EQ(s.Sim("key tap back").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    ASSERT_TRUE(QuickStart(s));
    std::this_thread::sleep_for(6s);
    EXPECT_TRUE(e2e::SafetyKeyEndsWorkout(s));
    EXPECT_EQ(WorkoutsWithIntervals(s), 2);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// The console's program dies in the middle of a workout. The motor board
// gives a console up that has gone quiet (velmora-simd's watchdog) and stops
// the belt; a board without one runs on, and the console that starts next
// stops the belt, as its stop key does on any page.
TEST(ConsoleSession, AConsoleThatDiesDuringAWorkoutLeavesNoBeltRunning) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("console-dies-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_GT(s.Status("watchdog_ms"), 0);
    ASSERT_TRUE(HomePageShown(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    ASSERT_TRUE(KillConsole(s));
    EXPECT_TRUE(s.WaitFor(
        "the board gives the console up", [&] { return s.Status("console_lost") == 1; }, 10s));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 15s));

    ASSERT_EQ(s.Sim("watchdog off"), "ok");
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(HomePageShown(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    ASSERT_TRUE(KillConsole(s));
    std::this_thread::sleep_for(4s);
    ASSERT_GT(s.Status("belt_rpm"), 0) << "a board without a watchdog runs on";
    ASSERT_TRUE(s.Boot());
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    ASSERT_TRUE(HomePageShown(s));
    // A belt that runs while the home page shows: the stop key stops it.
    ASSERT_EQ(s.Sim("board belt 2000"), "ok");
    ASSERT_TRUE(s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 1000; }, 15s));
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 15s));
    EXPECT_TRUE(QuickStart(s));
    EXPECT_EQ(s.Reboots(), 0);
}

}  // namespace
