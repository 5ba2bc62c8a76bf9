// The workout page's media and its resume on the whole device, as a person
// plays them with scripts/run and velmora-sim on a treadmill console that has
// been set up (VELMORA_SOUND_LOG=/tmp/sounds.log scripts/run, to follow the
// beeps with tail -f):
//
// USB media during a quick start:
//   velmora-sim key tap start             (home page: quick start; the belt runs)
//   velmora-sim touch tap 998 77          (the media tab; then USB at 782 314: "Please Connect USB")
//   velmora-sim usb insert /tmp/drive     (a drive of two songs and a clip: AUDIO and VIDEO)
//   velmora-sim touch tap 683 150         (AUDIO, again SONGS, then 683 190: Song 1 plays)
//   velmora-sim touch tap 397 580         (back three times to AUDIO and VIDEO)
//   velmora-sim touch tap 683 190         (VIDEO, then 683 150: the clip plays in the pane)
//   velmora-sim touch tap 683 340         (the clip takes the whole screen; a tap brings it back)
//
// Resume refused while the belt runs down:
//   velmora-sim key tap speed-up          (twelve quick presses, three times: 3.5 mph)
//   velmora-sim touch tap 1195 64         (pause) and at once
//   velmora-sim key tap start             (two beeps, the key's and the refusal's; still paused)
//   velmora-sim status                    (belt_rpm=0: the belt stands)
//   velmora-sim key tap start             (one beep, the key's: the belt runs again)
//
// A drive pulled during its scan:
//   velmora-sim usb insert /tmp/crowded   (two thousand songs)
//   velmora-sim usb remove                (5 s later, while the pane says "Connecting...")
//   velmora-sim usb insert /tmp/drive     (AUDIO and VIDEO again; SONGS lists this drive's two)
#include "MediaSteps.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr e2e::Point kPauseButton = {1195, 64};
constexpr e2e::Region kPauseButtonRect = {1150, 29, 1242, 101};

// A treadmill console that has been set up, its sounds logged.
e2e::SessionOptions Options(const std::string& soundLog) {
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_SOUND_LOG=" + soundLog);
    return options;
}

// The beeps the console started (lines of its sound log).
int Beeps(const std::string& soundLog) {
    std::ifstream in(soundLog);
    std::string line;
    int beeps = 0;
    while (std::getline(in, line))
        if (line.find("beep") != std::string::npos) ++beeps;
    return beeps;
}

::testing::AssertionResult QuickStart(e2e::Session& s) {
    if (!s.WaitFor("the home page", [&] { return e2e::PacedSnapshot(s, "home").width == s.Width(); }))
        return ::testing::AssertionFailure() << "no home page";
    if (s.Sim("key tap start").rfind("ok", 0) != 0) return ::testing::AssertionFailure() << "key tap start";
    return s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 0; }, 30s);
}

TEST(MediaSession, AUsbDriveDuringAQuickStartPlaysASongAndAClipThatTakesTheWholeScreen) {
    const std::string log = std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/media-usb.sounds";
    std::filesystem::remove(log);
    e2e::Session s("media-usb", Options(log));
    const std::string drive = s.ArtifactsFolder() + "/drive";
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(QuickStart(s));
    ASSERT_TRUE(e2e::InsertDriveAndPlaySong(s, drive));

    // Back to the top level, then VIDEO and its clip.
    const auto tap = [&](e2e::Point p) { return [&s, p] { return s.Tap(p.x, p.y); }; };
    ASSERT_TRUE(e2e::ChangeAndLook(s, "back to the songs", tap(e2e::kUsbBackButton), "usb-songs", e2e::kUsbWindow));
    ASSERT_TRUE(e2e::ChangeAndLook(s, "back to AUDIO", tap(e2e::kUsbBackButton), "usb-audio", e2e::kUsbWindow));
    ASSERT_TRUE(e2e::ChangeAndLook(s, "back to the top", tap(e2e::kUsbBackButton), "usb-top-level", e2e::kUsbWindow));
    ASSERT_TRUE(e2e::ChangeAndLook(s, "VIDEO", tap(e2e::UsbRow(1)), "usb-videos", e2e::kUsbWindow));
    ASSERT_TRUE(s.Tap(e2e::UsbRow(0).x, e2e::UsbRow(0).y));

    // The clip plays inside the pane: its test pattern fills the video place
    // and moves; the page around it stays dark.
    const e2e::Region screen = {0, 0, s.Width(), s.Height()};
    plat::PngImage clip;
    ASSERT_TRUE(s.WaitFor("the clip in the pane", [&] {
        clip = e2e::PacedSnapshot(s, "clip");
        return e2e::BrightShare(clip, e2e::kUsbVideoRect) > 0.6;
    }));
    EXPECT_LT(e2e::BrightShare(clip, screen), 0.4);
    EXPECT_TRUE(s.WaitFor("the clip moving", [&] {
        return !e2e::SamePart(clip, e2e::PacedSnapshot(s, "clip-later"), e2e::kUsbVideoRect);
    }));

    // A tap: the whole screen shows the clip.
    ASSERT_TRUE(s.Tap(e2e::kUsbVideo.x, e2e::kUsbVideo.y));
    plat::PngImage full;
    EXPECT_TRUE(s.WaitFor("the clip on the whole screen", [&] {
        full = e2e::PacedSnapshot(s, "full-screen");
        return e2e::BrightShare(full, screen) > 0.6;
    }));
    for (const e2e::Region corner : {e2e::Region{0, 0, 300, 130}, e2e::Region{1070, 560, 1368, 768}})
        EXPECT_FALSE(e2e::SamePart(clip, full, corner))
            << "the page still shows at " << corner.left << "," << corner.top;
    // Another tap brings it back into the pane.
    ASSERT_TRUE(s.Tap(e2e::kUsbVideo.x, e2e::kUsbVideo.y));
    EXPECT_TRUE(s.WaitFor("the clip back in the pane", [&] {
        const plat::PngImage back = e2e::PacedSnapshot(s, "pane-again");
        return e2e::BrightShare(back, screen) < 0.4 && e2e::BrightShare(back, e2e::kUsbVideoRect) > 0.6;
    }));
    EXPECT_TRUE(s.device().ConsoleUp());
}

TEST(MediaSession, AResumeWhileTheBeltRunsDownBeepsAndTheStartKeyResumesOnceItStands) {
    const std::string log = std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/media-resume.sounds";
    std::filesystem::remove(log);
    e2e::Session s("media-resume", Options(log));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(QuickStart(s));
    // 3.5 mph: three bursts of twelve presses (1.0 mph each), a little more
    // than a second apart; a belt that stops at 4 to 5 mph/s takes most of a
    // second to stand.
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 12; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
        std::this_thread::sleep_for(1300ms);
    }
    // The belt follows the motor's own line (the factory calibration of a
    // console that skipped its first boot): its speed settles below the
    // console's.
    double mph = 0, last = -1;
    ASSERT_TRUE(s.WaitFor(
        "the belt's speed settled",
        [&] {
            std::this_thread::sleep_for(500ms);
            last = std::exchange(mph, s.Status("belt_mph"));
            return mph > 1.5 && std::abs(mph - last) < 0.01;
        },
        15s))
        << mph << " mph";
    s.Snapshot("fast");

    const int beepsBefore = Beeps(log);
    // The pause, the start key and a look at the belt over one connection to
    // the simulator: the key must come while the belt runs down, which a
    // velmora-sim run for each line could outlast on a loaded machine.
    const std::vector<std::string> replies =
        s.device().SimLines({"touch tap " + std::to_string(kPauseButton.x) + " " + std::to_string(kPauseButton.y),
                             "key tap start", "status"});
    ASSERT_EQ(replies.size(), 3u);
    ASSERT_EQ(replies[0].rfind("ok", 0), 0u) << replies[0];
    ASSERT_EQ(replies[1].rfind("ok", 0), 0u) << replies[1];
    const double mphAfterKey = e2e::StatusNumber(replies[2], "belt_mph");
    EXPECT_GT(mphAfterKey, 0) << "the belt stood before the start key came: nothing to refuse";
    // The key's own beep and the refusal's.
    EXPECT_TRUE(s.WaitFor(
        "two beeps", [&] { return Beeps(log) == beepsBefore + 2; }, 5s))
        << Beeps(log) - beepsBefore << " beeps";
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 10s));
    // Still paused: the belt stays, the pause button shows the paused picture.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(s.Status("belt_rpm"), 0);
    EXPECT_TRUE(s.WaitForLook("still-paused", "workout-paused-button", kPauseButtonRect));

    // Now the start key resumes: its own beep only, and the belt runs.
    const int beepsStanding = Beeps(log);
    ASSERT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt runs again", [&] { return s.Status("belt_rpm") > 0; }, 10s));
    EXPECT_TRUE(s.WaitForLook("resumed", "workout-pause-button", kPauseButtonRect));
    EXPECT_EQ(Beeps(log), beepsStanding + 1);
    EXPECT_TRUE(s.device().ConsoleUp());
}

TEST(MediaSession, ADrivePulledDuringItsScanLeavesNoEntriesAndTheNextDrivePlays) {
    const std::string log = std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/media-pulled.sounds";
    e2e::Session s("media-pulled", Options(log));
    const std::string crowded = s.ArtifactsFolder() + "/crowded";
    const std::string drive = s.ArtifactsFolder() + "/drive";
    e2e::UsbDriveContents many;
    many.songs = 2000;
    many.clips = 0;
    ASSERT_TRUE(e2e::MakeUsbDrive(crowded, many));
    ASSERT_TRUE(e2e::MakeUsbDrive(drive));
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(QuickStart(s));
    ASSERT_TRUE(e2e::OpenUsbMedia(s));

    // Pulled as soon as the console starts reading it (about 5 s after it
    // arrived: the pane leaves "Please Connect USB" for "Connecting...").
    const plat::PngImage noDrive = s.Snapshot("no-drive");
    ASSERT_EQ(s.Sim("usb insert " + crowded).rfind("ok", 0), 0u);
    // Watched by bare pictures: a snapshot also records the layout, which on a
    // loaded machine can outlast the short while the pane says "Connecting...".
    plat::PngImage scanning;
    ASSERT_TRUE(s.WaitFor(
        "the scan", [&] { return !e2e::SamePart(noDrive, scanning = s.Picture(), e2e::kUsbWindow); }, 20s));
    ASSERT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(e2e::LooksLike(s, scanning, "usb-connecting", e2e::kUsbWindow))
        << "the drive was not pulled during its scan";
    // The console hears of it 5 s later (until then the pane may list what
    // the scan found): the pane is back to "Please Connect USB" and stays,
    // no entry of the pulled drive left.
    EXPECT_TRUE(s.WaitFor(
        "the pane without the drive",
        [&] { return e2e::MatchesLook(s, e2e::PacedSnapshot(s, "pulled"), "usb-no-drive", e2e::kUsbWindow); }, 30s));
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(e2e::MatchesLook(s, s.Snapshot("still-no-drive"), "usb-no-drive", e2e::kUsbWindow));
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_GT(s.Status("belt_rpm"), 0) << "the workout goes on";

    // Another drive: its own two songs, and one plays.
    ASSERT_TRUE(e2e::InsertDrive(s, drive));
    ASSERT_TRUE(e2e::PlayFirstSong(s));
    EXPECT_TRUE(s.device().ConsoleUp());
}

}  // namespace
