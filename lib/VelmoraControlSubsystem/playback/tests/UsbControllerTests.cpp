// The USB player controller over the fake media backend and a generated drive.
#include "AUDIO.h"
#include "MediaFixture.h"
#include "MediaTestHooks.h"
#include "TestDrive.h"
#include "core/Codec.h"
#include "playback/USBPlayerController.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

using namespace mediatest;
using plat::media::FakeMediaBackend;
using plat::media::FakeScript;
namespace fs = std::filesystem;

namespace {

// The real controller with some of its state made public for the checks, and with a way to lose
// the drive in the middle of a scan, where a test could not time a Disconnect call from outside.
class TestController : public USBPlayerController {
public:
    // The drive goes after this many more questions (the scan asks between
    // files and folders); -1: it stays.
    std::atomic<int> goneAfter{-1};
    // With goneAfter at 2, the first two questions lower it to 1 and 0; the third finds 0,
    // disconnects and leaves -1. The countdown is then off, so a later Connect is not undone.
    bool DeviceIsConnected() override {
        if (goneAfter >= 0 && goneAfter-- == 0) Disconnect();
        return USBPlayerController::DeviceIsConnected();
    }
    using USBPlayerController::_playState;
    using USBPlayerController::_position;
    using USBPlayerController::_shuffleOn;
    using USBPlayerController::_shuffleOrder;
};

class UsbControllerTest : public ::testing::Test {
protected:
    // The clock and the backend are in place before a test creates its controller. The scripted
    // duration of 200 is the number that the seek and fast-forward expectations are worked out
    // from.
    void SetUp() override {
        testsupport::UseManualClock();
        FreshSettings();
        fake = std::make_shared<FakeMediaBackend>();
        FakeScript script;
        script.duration = 200;
        fake->SetDefaultScript(script);
        plat::media::SetMediaBackend(fake);
    }
    void TearDown() override {
        // The controller goes while its backend is still installed and the window it posts to
        // still exists.
        controller.reset();
        plat::media::SetMediaBackend(nullptr);
    }
    // Call this before connecting, because the songs are found by the scan that a connection
    // starts.
    void Song(const std::string& relative, const testdrive::Tags& tags) {
        ASSERT_TRUE(testdrive::AddTagged(testdrive::BaseMp3(), fs::path(root.HostPath("hdd")) / relative, tags));
    }
    // Started, 5 s of start-up pause, drive connected and scanned, root list sent.
    void StartConnected() {
        // The drive is connected only after the pause has run out and the controller has settled;
        // the last second gives it time to notice the drive and scan it.
        controller = std::make_unique<TestController>();
        controller->Init(L"\\hdd", true);
        controller->_active = true;
        ASSERT_TRUE(controller->Start(window.Handle()));
        Settle();
        PlatformClock_Advance(5000);
        Settle();
        controller->Connect();
        Seconds(1);
    }
    // Waits for the controller to settle but does not read the window; the resulting reports stay
    // queued until Take, Of, Count or Clear pumps them.
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        controller->PostMessage(message, wParam, lParam);
        Settle();
    }
    // The names of the last list sent.
    std::vector<std::wstring> LastList() {
        // Take empties the window, so a second call without a new list returns nothing. A test
        // that also needs the reports themselves must fetch them with Of first.
        std::vector<std::wstring> names;
        for (const Report& r : window.Take()) {
            if (r.message == WM_MEDIA_LIST_BEGIN) names.clear();
            if (r.message == WM_MEDIA_LIST_ITEM) names.push_back(Entry(r)->_name);
        }
        return names;
    }
    // The files rendered so far, in order.
    std::vector<std::string> Rendered() {
        std::vector<std::string> files;
        // Matches the prefix only at the start of an entry; its 11 characters, space included, are
        // then cut off to leave the path. ClearLog on the fake also resets what this returns.
        for (const std::string& e : fake->Log())
            if (e.rfind("RenderFile ", 0) == 0) files.push_back(e.substr(11));
        return files;
    }
    std::wstring TrackText() {
        std::wstring text;
        // The report carries a pointer to the string and one to its lock, not a copy. The text is
        // therefore what the string holds now, which may be newer than the report; without any
        // report the result is empty.
        for (const Report& r : window.Of(WM_MEDIA_TRACK_INFO)) {
            CriticalSectionLock lock((CRITICAL_SECTION*)r.lParam);
            text = *(const std::wstring*)r.wParam;
        }
        return text;
    }
    std::vector<int> Positions() {
        std::vector<int> p;
        for (const Report& r : window.Of(WM_MEDIA_POSITION)) p.push_back((int)r.wParam);
        // Dropping the reports lets the next call return only the positions that follow, so a test
        // can check one span of seconds after another.
        window.Clear();
        return p;
    }

    // Members are destroyed from the bottom up: the controller goes before the window it posts to,
    // and the device root goes last.
    testsupport::TempDeviceRoot root;
    std::shared_ptr<FakeMediaBackend> fake;
    ReportWindow window;
    std::unique_ptr<TestController> controller;
};

TEST_F(UsbControllerTest, ConnectScansAndBrowsesAndPlays) {
    Song("a.mp3", {"Alpha", "Ann", "First", "Rock"});
    Song("b.mp3", {"Beta", "Ann", "First", "Rock"});
    Song("c.mp3", {"Gamma", "Bob", "Second", "Pop"});
    StartConnected();
    auto reports = window.Take();
    // Stops the test here if reports are missing, since the checks below index up to reports[4].
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports[0], (Report{WM_MEDIA_CONNECTION, 1, 100}));
    EXPECT_EQ(reports[1], (Report{WM_MEDIA_CONNECTION, 2, 100}));
    EXPECT_EQ(reports[2], (Report{WM_MEDIA_LIST_BEGIN, 2, 0}));
    EXPECT_EQ(Entry(reports[3])->_name, L"AUDIO");
    EXPECT_EQ(Entry(reports[3])->_kind, MEDIA_ENTRY_TOP_LEVEL);
    EXPECT_EQ(Entry(reports[4])->_name, L"VIDEO");

    Post(WM_MEDIA_SELECT_ITEM, 0);
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SONGS", L"ARTIST", L"ALBUM", L"GENRE"}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    // Fetched before LastList empties the window. The entries stay readable afterwards because the
    // window owns them until it is destroyed.
    auto songs = window.Of(WM_MEDIA_LIST_ITEM);
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SHUFFLE SONGS", L"Alpha", L"Beta", L"Gamma"}));
    ASSERT_EQ(songs.size(), 4u);
    EXPECT_EQ(Entry(songs[2])->_index, 2);
    EXPECT_EQ(Entry(songs[2])->_kind, MEDIA_ENTRY_TRACK);
    // The length comes from the generated 3-second MP3, not from the fake backend's duration of
    // 200.
    EXPECT_EQ(Entry(songs[2])->_length, 3);
    Post(WM_MEDIA_SELECT_ITEM, 1);
    EXPECT_EQ(window.Of(WM_MEDIA_NAV_STATE_SHUFFLE), (std::vector<Report>{{WM_MEDIA_NAV_STATE_SHUFFLE, 0, 1}}));
    EXPECT_EQ(window.Of(WM_MEDIA_NAV_STATE), (std::vector<Report>{{WM_MEDIA_NAV_STATE, 0, 1}}));
    EXPECT_EQ(window.Count(WM_MEDIA_SELECTION_DONE), 1);
    EXPECT_EQ(TrackText(), L"Alpha\nAnn\nFirst");
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);

    Post(WM_MEDIA_NEXT);
    Post(WM_MEDIA_NEXT);
    Post(WM_MEDIA_NEXT);      // wraps past the shuffle entry
    Post(WM_MEDIA_PREVIOUS);  // below position 1: the last
    // Position 0 is the shuffle entry, so the songs are 1 to 3. Playback starts at 1, the three
    // NEXT go to 2, 3 and back to 1, and PREVIOUS from 1 goes to 3: a, b, c, a, c.
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"\\hdd\\a.mp3", "\\hdd\\b.mp3", "\\hdd\\c.mp3", "\\hdd\\a.mp3",
                                                    "\\hdd\\c.mp3"}));
    EXPECT_EQ(TrackText(), L"Gamma\nBob\nSecond");

    // Back up: the song list, then "AUDIO".
    window.Clear();
    Post(WM_MEDIA_UNDO_SELECT);
    EXPECT_EQ(LastList().size(), 4u);
    Post(WM_MEDIA_UNDO_SELECT);
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SONGS", L"ARTIST", L"ALBUM", L"GENRE"}));
    // An artist with one album opens it; with two the list starts with "ALL_ALBUMS".
    Post(WM_MEDIA_SELECT_ITEM, 1);
    // Artists are sorted, so 0 is Ann and 1 is Bob. His only album is opened directly, and with a
    // single song it has no shuffle entry.
    Post(WM_MEDIA_SELECT_ITEM, 1);  // Bob
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"Gamma"}));
}

TEST_F(UsbControllerTest, ArtistWithTwoAlbumsGetsAllAlbumsWithAShuffleEntry) {
    Song("a.mp3", {"Alpha", "Ann", "First", "Rock"});
    Song("b.mp3", {"Beta", "Ann", "Second", "Rock"});
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);  // AUDIO
    Post(WM_MEDIA_SELECT_ITEM, 1);  // ARTIST
    Post(WM_MEDIA_SELECT_ITEM, 0);  // Ann
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"ALL_ALBUMS", L"First", L"Second"}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    // The shuffle entry is spelled with an underscore in this list but with a space in the full
    // song list, so code comparing names must tell them apart.
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SHUFFLE_SONGS", L"Alpha", L"Beta"}));
    // Opened again: still one shuffle entry, and no shuffle entry counted as a song.
    Post(WM_MEDIA_UNDO_SELECT);
    // Opening the same list twice would show a second shuffle entry or repeated songs if the
    // second opening added to what the first had built.
    Post(WM_MEDIA_SELECT_ITEM, 0);
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SHUFFLE_SONGS", L"Alpha", L"Beta"}));
}

TEST_F(UsbControllerTest, ShuffleEntryPlaysEverySongOnceThenWraps) {
    for (const char* t : {"a", "b", "c", "d", "e"}) Song(std::string(t) + ".mp3", {t, "", "", ""});
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);  // "SHUFFLE SONGS"
    EXPECT_EQ(window.Of(WM_MEDIA_NAV_STATE_SHUFFLE), (std::vector<Report>{{WM_MEDIA_NAV_STATE_SHUFFLE, 1, 1}}));
    // Choosing the shuffle entry already plays one song, so five NEXT bring the total to six
    // renders: five songs and the wrap.
    for (int i = 0; i < 5; ++i) Post(WM_MEDIA_NEXT);
    auto files = Rendered();
    ASSERT_EQ(files.size(), 6u);
    // A set drops repeats, so five distinct names among the first five renders mean no song came
    // twice. The sixth must be the first again, as the wrap returns to the start of the order.
    EXPECT_EQ(std::set<std::string>(files.begin(), files.begin() + 5).size(), 5u);
    EXPECT_EQ(files[5], files[0]);
    // Every entry moved: the order is a permutation without fixed points.
    const auto& order = controller->_shuffleOrder;
    for (size_t i = 0; i < order.size(); ++i) EXPECT_NE(order[i], (int)i);
}

// A play list without a shuffle entry (an album of one song) cannot shuffle.
TEST_F(UsbControllerTest, ShuffleOfAListWithoutShuffleEntryStaysOff) {
    Song("a.mp3", {"Alpha", "Ann", "Solo", "Rock"});
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 2);  // ALBUM
    Post(WM_MEDIA_SELECT_ITEM, 0);  // Solo
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"Alpha"}));
    // Position 0 is a real song here, not a shuffle entry, so it plays directly.
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SHUFFLE, 1);
    EXPECT_FALSE(controller->_shuffleOn);
    // In a list of one, NEXT and PREVIOUS both wrap to the same song and render it again, which
    // gives three renders in all.
    Post(WM_MEDIA_NEXT);
    Post(WM_MEDIA_PREVIOUS);
    EXPECT_EQ(Rendered(), (std::vector<std::string>{"\\hdd\\a.mp3", "\\hdd\\a.mp3", "\\hdd\\a.mp3"}));
}

TEST_F(UsbControllerTest, FastForwardAndRewindStep) {
    Song("a.mp3", {"Alpha", "", "", ""});
    Song("b.mp3", {"Beta", "", "", ""});
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 1);
    // Positions reported during normal playback would otherwise precede the fast-forward steps in
    // the comparison below.
    window.Clear();
    Post(WM_MEDIA_FAST_FORWARD);
    Seconds(10);
    // The step grows the longer fast forward runs: four steps of 2 reach 8, five of 5 reach 33,
    // five of 10 reach 83, then steps of 30 follow. From 173 the next would be 203, beyond the
    // duration, so the second song starts and stays at 0.
    EXPECT_EQ(Positions(), (std::vector<int>{2, 4, 6, 8, 13, 18, 23, 28, 33, 43}));
    Seconds(10);
    EXPECT_EQ(Positions(), (std::vector<int>{53, 63, 73, 83, 113, 143, 173, 0, 0, 0}));  // past 200: the next song
    EXPECT_EQ(Rendered().back(), "\\hdd\\b.mp3");

    fake->SetPosition(3);
    Post(WM_MEDIA_REWIND);
    Seconds(2);  // 3 - 2 + 1 > 0: to 0 and on; then 0 - 2 + 1 <= 0: stops
    EXPECT_EQ(Positions(), (std::vector<int>{0, 0}));
    // The fake's position stays where it is set, so 40 reported unchanged shows that nothing is
    // stepping back any more.
    fake->SetPosition(40);
    Seconds(1);
    EXPECT_EQ(Positions(), (std::vector<int>{40}));  // rewind has ended
}

TEST_F(UsbControllerTest, SeekMovesAudioAndVideoButNotDuringFastForward) {
    Song("a.mp3", {"Alpha", "", "", ""});
    // copy_file creates no folders; the Song call above has already made sure that the drive's
    // folder exists.
    fs::copy_file(testmedia::Mp4(), fs::path(root.HostPath("hdd")) / "clip.mp4");
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    // A single song gets no shuffle entry, so item 0 is the song itself, unlike in the tests with
    // several songs.
    Post(WM_MEDIA_SELECT_ITEM, 0);
    fake->ClearLog();
    // The seek value is a percentage of the duration: 50 of 200 gives position 100, and 25 for the
    // video below gives 50.
    Post(WM_MEDIA_SEEK, 50);
    EXPECT_EQ(fake->Log(), (std::vector<std::string>{"PutCurrentPosition 100"}));
    Post(WM_MEDIA_FAST_FORWARD);
    fake->ClearLog();
    Post(WM_MEDIA_SEEK, 25);
    EXPECT_TRUE(fake->Log().empty());

    // Three steps up lead from the playing song to the song list, the categories and the root.
    // Fast forward was still on when the song was left, so the video seek at the end also shows
    // that it does not carry over.
    Post(WM_MEDIA_UNDO_SELECT);
    Post(WM_MEDIA_UNDO_SELECT);
    Post(WM_MEDIA_UNDO_SELECT);
    Post(WM_MEDIA_SELECT_ITEM, 1);  // VIDEO
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"clip"}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    EXPECT_EQ(window.Of(WM_MEDIA_NAV_STATE), (std::vector<Report>{{WM_MEDIA_NAV_STATE, 0, 0}}));
    fake->ClearLog();
    Post(WM_MEDIA_SEEK, 25);
    EXPECT_EQ(fake->Log(), (std::vector<std::string>{"PutCurrentPosition 50"}));
}

TEST_F(UsbControllerTest, DriveRemovedWhilePlayingStopsAndReportsOnce) {
    Song("a.mp3", {"Alpha", "", "", ""});
    StartConnected();
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    ASSERT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_PLAYING);
    // Removes the connection reports of the start, so that the comparison below sees only those
    // caused by the removal.
    window.Clear();
    controller->Disconnect();
    // Several seconds pass with the drive gone, so a controller that repeated its report at every
    // look would fail the check for exactly one.
    Seconds(3);
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION), (std::vector<Report>{{WM_MEDIA_CONNECTION, 0, 100}}));
    EXPECT_EQ(AUDIO_GetPlayStatus(0), PLAY_STATUE_CLOSED);
    EXPECT_EQ(controller->_playState, IMediaPlayerController_USB::PLAY_STOPPED);
    // Back again: scanned from scratch.
    window.Clear();
    controller->Connect();
    Seconds(1);
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION),
              (std::vector<Report>{{WM_MEDIA_CONNECTION, 1, 100}, {WM_MEDIA_CONNECTION, 2, 100}}));
}

// A drive pulled during its scan: what the scan found is not offered as a
// connected drive, and the next drive is scanned from scratch.
TEST_F(UsbControllerTest, DrivePulledDuringItsScanIsNotReportedConnected) {
    Song("a.mp3", {"Alpha", "", "", ""});
    Song("b.mp3", {"Beta", "", "", ""});
    Song("c.mp3", {"Gamma", "", "", ""});
    // The same start as StartConnected, written out because goneAfter has to be set between the
    // start-up pause and Connect. Set earlier, questions asked during the pause could use up the
    // count.
    controller = std::make_unique<TestController>();
    controller->Init(L"\\hdd", true);
    controller->_active = true;
    ASSERT_TRUE(controller->Start(window.Handle()));
    Settle();
    PlatformClock_Advance(5000);
    Settle();
    controller->goneAfter = 2;  // the worker's look, the scan's first question
    controller->Connect();
    Seconds(3);
    // State 1 is reported before the scan has finished and 2 after it; a scan cut short must go
    // from 1 to 0 without ever reporting 2.
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION),
              (std::vector<Report>{{WM_MEDIA_CONNECTION, 1, 100}, {WM_MEDIA_CONNECTION, 0, 100}}));
    EXPECT_EQ(window.Count(WM_MEDIA_LIST_BEGIN), 0);
    window.Clear();
    controller->Connect();
    Seconds(1);
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION),
              (std::vector<Report>{{WM_MEDIA_CONNECTION, 1, 100}, {WM_MEDIA_CONNECTION, 2, 100}}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    Post(WM_MEDIA_SELECT_ITEM, 0);
    // Songs left over from the interrupted scan would appear twice here; each title must be listed
    // once.
    EXPECT_EQ(LastList(), (std::vector<std::wstring>{L"SHUFFLE SONGS", L"Alpha", L"Beta", L"Gamma"}));
}

}  // namespace
