// The iPod controller against the Dockwell stand-in and the simulator's dock.
#include "DeviceTestHooks.h"
#include "MediaFixture.h"
#include "MediaTestHooks.h"
#include "device/Simulator.h"
#include "playback/IPodNode.h"
#include "playback/IPodPlayerController.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"
#include "settings/WorkoutSettings.h"

#include <gtest/gtest.h>

using namespace mediatest;

std::shared_ptr<CGPIO> MakeTestGpio();

namespace {

// Makes protected state public, so that tests can check the track text and the video flags, which
// no report carries in full.
class TestIPod : public IPodPlayerController {
public:
    using IPodPlayerController::_trackText;
    using IPodPlayerController::_videoEnabled;
    using IPodPlayerController::_videoPlayerCreated;
    using IPodPlayerController::_videoPlaying;
};

class IPodControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseManualClock();
        FreshSettings();
        PlatformDevice_Reset();
        input = std::make_shared<plat::media::FakeInputBackend>();
        plat::media::SetInputBackend(input);
        bus = std::make_shared<plat::FakeI2cBus>();
        plat::SetI2cBus(bus);
        ipod = std::make_unique<TestIPod>();
        ipod->Init(gpio.get());
        ASSERT_TRUE(ipod->Start(window.Handle()));
        Settle();
        PlatformClock_Advance(5000);
        Settle();
    }
    void TearDown() override {
        // The worker may sit in one of the connect's pauses: the clock lets it reach the stop.
        ipod->Stop();
        PlatformClock_AdvanceBy(20000, 500);
        ipod.reset();
        plat::media::SetInputBackend(nullptr);
        plat::SetI2cBus(nullptr);
        PlatformDevice_Reset();
    }
    // Docks a player with these options and lets the next tick connect it.
    void Dock(const std::string& options) {
        ASSERT_EQ(PlatformDevice_Control("dock insert " + options), "ok");
        Seconds(1);
        PlatformClock_AdvanceBy(300, 50);  // the connect's two 100 ms pauses
    }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        // The message is handled on the controller's worker; settling afterwards lets a test read
        // the results at once.
        ipod->PostMessage(message, wParam, lParam);
        Settle();
    }
    // Takes all waiting reports and keeps the items after the last list start, so a test that
    // sends several selections sees just the newest list. Other reports are used up as well: a
    // test that needs them calls Take itself.
    std::vector<const MediaListEntry*> LastList() {
        std::vector<const MediaListEntry*> nodes;
        for (const Report& r : window.Take()) {
            if (r.message == WM_MEDIA_LIST_BEGIN) nodes.clear();
            if (r.message == WM_MEDIA_LIST_ITEM) nodes.push_back(Entry(r));
        }
        return nodes;
    }
    static std::vector<std::wstring> Names(const std::vector<const MediaListEntry*>& nodes) {
        std::vector<std::wstring> names;
        for (const MediaListEntry* n : nodes) names.push_back(n->_name);
        return names;
    }
    static std::string Reports() {
        std::string status = PlatformDevice_Control("status");
        size_t at = status.find(" dock_reports=");
        // 14 is the length of " dock_reports=". The value runs to the next space; when it is the
        // last field, find returns npos and substr cuts the length at the end of the text.
        return status.substr(at + 14, status.find(' ', at + 14) - at - 14);
    }

    testsupport::TempDeviceRoot root;
    std::shared_ptr<plat::media::FakeInputBackend> input;
    std::shared_ptr<plat::FakeI2cBus> bus;
    std::shared_ptr<CGPIO> gpio = MakeTestGpio();
    ReportWindow window;
    std::unique_ptr<TestIPod> ipod;
};

TEST_F(IPodControllerTest, ConnectsBrowsesPlaysAndReportsAWorkout) {
    Dock("sports");
    auto reports = window.Take();
    // Stops the test here if the connect failed, before the fixed indexes below are read.
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports[0], (Report{WM_MEDIA_CONNECTION, 1, 0}));
    EXPECT_EQ(reports[1], (Report{WM_MEDIA_SPORTS_SUPPORTED, 0, 0}));
    EXPECT_EQ(reports[2], (Report{WM_MEDIA_CONNECTION, 2, 1}));
    ASSERT_EQ(reports[3].message, (UINT)WM_MEDIA_DEVICE_NAME);
    EXPECT_EQ(std::wstring((const wchar_t*)reports[3].wParam), L"Mara's iPod");
    EXPECT_EQ(reports[4], (Report{WM_MEDIA_LIST_BEGIN, 6, 0}));  // no video hierarchy: "Audio"
    // The test plays the console's part: it stores the state that the console would store after
    // the connection report.
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);

    Post(WM_MEDIA_SELECT_ITEM, 1);  // Artist
    auto artists = LastList();
    EXPECT_EQ(Names(artists), (std::vector<std::wstring>{L"DJ Meridian", L"Nora Vale", L"The Ridgebacks",
                                                         L"Tide & Stone", L"Unknown"}));
    // Index 1 of the artists is Nora Vale, and her only album is then index 0.
    Post(WM_MEDIA_SELECT_ITEM, 1);
    EXPECT_EQ(Names(LastList()), (std::vector<std::wstring>{L"Open Road"}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    auto tracks = LastList();
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[1]->_name, L"Paper Lanterns");
    EXPECT_EQ(tracks[1]->_length, 198);
    EXPECT_EQ(tracks[1]->_index, 1);
    EXPECT_EQ(tracks[1]->_kind, MEDIA_ENTRY_TRACK);

    Post(WM_MEDIA_SELECT_ITEM, 1);
    auto played = window.Take();
    // The order of these reports is left open, so each is looked for anywhere in the batch.
    auto has = [&](const Report& r) { return std::find(played.begin(), played.end(), r) != played.end(); };
    EXPECT_TRUE(has({WM_MEDIA_SELECTION_DONE, 0, 0}));
    EXPECT_TRUE(has({WM_MEDIA_PLAY_STATUS, 1, 0}));
    // The length equals the 198 seconds that the list gave for this track.
    EXPECT_TRUE(has({WM_MEDIA_POSITION, 0, 198}));
    EXPECT_TRUE(has({WM_MEDIA_PLAY_FLAGS, 1, 0}));
    EXPECT_EQ(ipod->_trackText, L"Paper Lanterns\r\nNora Vale\r\nOpen Road");

    // A few seconds on: the cached refresh reports position without length.
    Seconds(3);
    EXPECT_TRUE(window.Of(WM_MEDIA_POSITION).size() >= 1);
    EXPECT_EQ(window.Of(WM_MEDIA_POSITION).back().lParam, 0);

    Post(WM_MEDIA_START_WORKOUT, 160);  // the user's weight, in pounds
    CWorkout workout;
    workout.Reset();
    workout._phaseTime = 600;
    // The values differ from field to field, so a mix-up would show in the report text. The
    // current heart rate is 121 and the average 118: the interval has to carry the first and the
    // finish the second.
    workout._totals._calories = 55.5;
    workout._totals._kilometers = 1.25;
    workout._totals._pacePerKilometer = 480;
    workout._totals._heartRate = 121;
    workout._totals._level = 3;
    workout._totals._averageHeartRate.AddValue(118);
    Post(WM_MEDIA_RECORD_INTERVAL, (WPARAM)&workout, 1);
    Post(WM_MEDIA_END_WORKOUT, (WPARAM)&workout);
    // 160 pounds come out as 72.6 kilograms (160 x 0.4536 = 72.57). The interval starts with its
    // number, passed as lParam.
    EXPECT_EQ(Reports(), "start:0A3F5C21,0,72.6;interval:1,600,55.5,1.25,480,0.0,121,3;finish:600,55.5,1.25,480,118");

    // Undocked: reported every tick until the console stores state 0; reports stop.
    ASSERT_EQ(PlatformDevice_Control("dock remove"), "ok");
    window.Clear();
    Seconds(2);
    // Two ticks with the stored state still at connected give two identical reports.
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION),
              (std::vector<Report>{{WM_MEDIA_CONNECTION, 0, 0}, {WM_MEDIA_CONNECTION, 0, 0}}));
    ipod->SetDeviceConnectionStatus(MEDIA_NOT_CONNECTED);
    // With state 0 stored, interval 2 must leave no trace in the dock's reports.
    Post(WM_MEDIA_RECORD_INTERVAL, (WPARAM)&workout, 2);
    EXPECT_EQ(Reports().find("interval:2"), std::string::npos);
}

// A failed connect reports state 3 with a negative code in lParam, and sends neither a device name
// nor a list.
TEST_F(IPodControllerTest, ConnectFailuresReportTheirCode) {
    struct Case {
        const char* options;
        int result;
    } cases[] = {{"refuse-remote", -4}, {"shuffle refuse-shuffle-off", -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        window.Clear();
        Dock(c.options);
        EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION),
                  (std::vector<Report>{{WM_MEDIA_CONNECTION, 1, 0}, {WM_MEDIA_CONNECTION, 3, (LPARAM)c.result}}));
        EXPECT_EQ(window.Count(WM_MEDIA_DEVICE_NAME), 0);
        EXPECT_EQ(window.Count(WM_MEDIA_LIST_BEGIN), 0);
        ASSERT_EQ(PlatformDevice_Control("dock remove"), "ok");
        Seconds(1);
        // Stores the disconnected state between cases, so that the next docking counts as a new
        // connection and not as the old one still present.
        ipod->SetDeviceConnectionStatus(MEDIA_NOT_CONNECTED);
        Seconds(1);
    }
    // Shuffle on, switched off at connect.
    window.Clear();
    Dock("shuffle");
    // With shuffle on but no refusal the connect succeeds. lParam is 0 here, against 1 for the
    // "sports" player in the first test.
    EXPECT_EQ(window.Of(WM_MEDIA_CONNECTION).back(), (Report{WM_MEDIA_CONNECTION, 2, 0}));
}

TEST_F(IPodControllerTest, VideoHierarchyStartsAtRootAndUndoAtRootResends) {
    Dock("video");
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);
    EXPECT_EQ(Names(LastList()), (std::vector<std::wstring>{L"Audio", L"Video"}));
    // There is no level above the root, so the undo has to send the same two entries again rather
    // than nothing.
    Post(WM_MEDIA_UNDO_SELECT);
    EXPECT_EQ(Names(LastList()), (std::vector<std::wstring>{L"Audio", L"Video"}));
    Post(WM_MEDIA_SELECT_ITEM, 1);  // Video
    Post(WM_MEDIA_SELECT_ITEM, 2);  // Album
    EXPECT_EQ(Names(LastList()), (std::vector<std::wstring>{L"Scenic Workouts"}));
}

// A video track shows the AV input; "no video during this workout" takes it away.
TEST_F(IPodControllerTest, VideoTrackShowsTheAvInputUntilVideoIsDisallowed) {
    Dock("video");
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);
    Post(WM_MEDIA_SELECT_ITEM, 1);  // Video
    Post(WM_MEDIA_SELECT_ITEM, 2);  // Album
    Post(WM_MEDIA_SELECT_ITEM, 0);  // "Scenic Workouts"
    EXPECT_EQ(Names(LastList()), (std::vector<std::wstring>{L"Trail Run", L"Coastal Ride"}));
    // Sent without Post because the worker goes into pauses on the manual clock, and only the
    // small steps below carry it through them.
    ipod->PostMessage(WM_MEDIA_SELECT_ITEM, 0, 0);
    PlatformClock_AdvanceBy(8000, 250);                  // the input's two settling pauses
    EXPECT_FALSE(input->LogOf("TCCCAMFilter").empty());  // the input graph was built and run
    // Empties the window, so the play flags checked at the end come from after this point.
    auto shown = window.Take();
    // Both outcomes are accepted, with or without a signal at the input. Either way the video
    // player must be gone in the end and the last play flags must be 0.
    if (ipod->_videoPlaying) {
        EXPECT_TRUE(ipod->_videoEnabled);
        Post(WM_MEDIA_WORKOUT_VIDEO, 0);
        EXPECT_FALSE(ipod->_videoPlaying);
        EXPECT_FALSE(ipod->_videoPlayerCreated);
    } else {
        // The input reported no signal: video off, filters freed, until allowed again.
        EXPECT_FALSE(ipod->_videoEnabled);
        EXPECT_FALSE(ipod->_videoPlayerCreated);
        EXPECT_NE(std::find(shown.begin(), shown.end(), Report{WM_MEDIA_PLAY_FLAGS, 0, 0}), shown.end());
    }
    Seconds(1);
    auto flags = window.Of(WM_MEDIA_PLAY_FLAGS);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back(), (Report{WM_MEDIA_PLAY_FLAGS, 0, 0}));
}

// A player that sends no notifications while it plays: asked again, and that tick posts only the state.
TEST_F(IPodControllerTest, StaleNotificationsAreRequestedAgain) {
    Dock("silent");
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);
    Post(WM_MEDIA_SELECT_ITEM, 1);  // Artist
    Post(WM_MEDIA_SELECT_ITEM, 1);  // Nora Vale
    Post(WM_MEDIA_SELECT_ITEM, 0);  // Open Road
    Post(WM_MEDIA_SELECT_ITEM, 0);  // the first track
    window.Clear();
    Seconds(1);
    // The first tick finds no fresh notification: it asks for them again and posts the state
    // alone, without a position.
    EXPECT_EQ(window.Take(), (std::vector<Report>{{WM_MEDIA_PLAY_STATUS, 1, 0}}));
    Seconds(1);
    auto next = window.Take();
    // By the second tick the request has taken effect, and flags and position are back among four
    // reports.
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[1], (Report{WM_MEDIA_PLAY_FLAGS, 0, 0}));
    EXPECT_EQ(next[3].message, (UINT)WM_MEDIA_POSITION);
}

TEST_F(IPodControllerTest, AnAlbumOfTwelveIsFetchedOnce) {
    Dock("");
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);
    Post(WM_MEDIA_SELECT_ITEM, 2);  // Album
    auto albums = Names(LastList());
    ASSERT_EQ(albums[2], L"Power Hour");
    Post(WM_MEDIA_SELECT_ITEM, 2);
    auto reports = window.Take();
    // One list start plus 12 items, each item carrying the list's size in lParam.
    ASSERT_EQ(reports.size(), 13u);
    EXPECT_EQ(reports[0], (Report{WM_MEDIA_LIST_BEGIN, 12, 0}));
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(reports[i].lParam, 12);
    Post(WM_MEDIA_UNDO_SELECT);
    // Drops the album list sent by the undo, so that the count below covers the reopened album
    // alone.
    window.Clear();
    Post(WM_MEDIA_SELECT_ITEM, 2);  // the same 12 nodes again: nothing appended behind them
    auto again = window.Take();
    // Had the second opening fetched and appended the tracks again, the list would hold 24 items
    // instead of 12.
    ASSERT_EQ(again.size(), 13u);
    for (int i = 1; i <= 12; ++i) {
        // Report 0 is the list start, so report i carries the entry with index i - 1.
        EXPECT_EQ(Entry(again[i])->_index, i - 1);
        EXPECT_EQ(Entry(again[i])->_name, Entry(reports[i])->_name);
    }
}

TEST_F(IPodControllerTest, UnreadableRecordsAndTrackTimes) {
    Dock("bad-record no-track-time");
    ipod->SetDeviceConnectionStatus(MEDIA_CONNECTED);
    Post(WM_MEDIA_SELECT_ITEM, 0);  // Playlist
    auto playlists = LastList();
    // The unreadable record keeps its place under a substitute name; the entries around it are
    // neither lost nor moved.
    EXPECT_EQ(Names(playlists), (std::vector<std::wstring>{L"Warm Up", L"Unknown Track", L"Cool Down"}));
    Post(WM_MEDIA_SELECT_ITEM, 0);
    auto tracks = LastList();
    ASSERT_EQ(tracks.size(), 3u);
    // A track without a readable time is still listed, with -1 for an unknown length.
    for (const MediaListEntry* t : tracks) EXPECT_EQ(t->_length, -1);

    tagGENDER gender;
    double weight = 0;
    int age = 0;
    // Asserted, since gender has no value of its own to compare if the call fails.
    ASSERT_TRUE(ipod->GetUserData(&gender, &weight, &age));
    EXPECT_EQ(gender, GENDER_FEMALE);
    EXPECT_DOUBLE_EQ(weight, 72.5);
    EXPECT_EQ(age, 34);
}

TEST(IPodNodes, CjkTitlesAndChildCategories) {
    EXPECT_TRUE(StartsWithCjk(L"\u6771\u4EAC"));
    // The second character counts as well as the first, but the third no longer does, as the next
    // line shows. An empty title gives false.
    EXPECT_TRUE(StartsWithCjk(L"A\u6771"));
    EXPECT_FALSE(StartsWithCjk(L"AB\u6771"));
    EXPECT_FALSE(StartsWithCjk(L""));
    IPodNode root(L"Root", 0, nullptr, true);
    auto* artist = new IPodNode(L"x", IPOD_CATEGORY_ARTIST, &root, false);
    auto* genre = new IPodNode(L"y", IPOD_CATEGORY_GENRE, &root, false);
    auto* playlist = new IPodNode(L"z", IPOD_CATEGORY_PLAYLIST, &root, false);
    // Same category as the first node but created with true as its last argument: this one lists
    // artists, while a single artist lists albums.
    auto* fixedArtist = new IPodNode(L"Artist", IPOD_CATEGORY_ARTIST, &root, true);
    EXPECT_EQ(artist->ChildCategory(), IPOD_CATEGORY_ALBUM);
    EXPECT_EQ(genre->ChildCategory(), IPOD_CATEGORY_ARTIST);
    EXPECT_EQ(playlist->ChildCategory(), IPOD_CATEGORY_TRACK);
    EXPECT_EQ(fixedArtist->ChildCategory(), IPOD_CATEGORY_ARTIST);
    // Indexes follow the order of creation under the parent, starting from 0.
    EXPECT_EQ(genre->_index, 1);
}

}  // namespace
