// The main window's message map: where each message goes, the pages it
// opens, the media routing and the Wi-Fi results.
#include "RoutingTestSupport.h"
#include "StandInWifi.h"
#include "audio/Sound.h"
#include "audio/SoundTest.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "playback/MediaListEntry.h"
#include "programs/ProgramQV.h"
#include "records/ServiceLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace routingtest;
using Access = RoutingTestAccess;

// Where a message must arrive: a page, the program's thread, or nowhere of
// those (the handler acts itself; `effect` tells that it did).
enum class To { kCurrent, kWorkout, kHome, kUser, kWorkoutAndHome, kProgram, kNone };

// Drives the main window with messages and reads the outcome from the log of delivered messages,
// the window's state and the simulator. Start gives a console with an empty log; a test then sets
// up a page or setting, sends a message, which is handled before Send returns, or posts one, which
// is handled in Pump. What a handler posts in turn arrives only with a Pump, after which PagesGot
// and To tell who got it. Page, settings and log carry over from one case to the next, so the
// loops put back what their checks depend on.
struct MapRow {
    UINT message;
    To to;
    // Empty where arrival alone is the proof. It is called after the pump, so it sees the state
    // the handler left.
    std::function<bool(CConsoleWnd&)> effect = {};
};

// Two different values that are not zero, so swapped or dropped parameters show in the comparison.
constexpr WPARAM kMarkW = 0x5A17;
constexpr LPARAM kMarkL = 0x0BE7;

// The entries this window builds, in the map's order (the workout road's
// entries are tested with it). The current page is the level page.
std::vector<MapRow> MapRows() {
    // All rows run in this order on one console. The page, the count of missing responses and the
    // log are set anew for each; whatever else a handler changes stays for the rows after it.
    return {
        {WM_CONSOLE_GOTO_SETTINGS, To::kNone, [](CConsoleWnd& w) { return w.CurrentPage() == w.Page(kSettingsPage); }},
        {WM_CONSOLE_GOTO_SETUP, To::kNone, [](CConsoleWnd& w) { return w.CurrentPage() == w.Page(kRegionSetupPage); }},
        {WM_CONSOLE_GOTO_MENU, To::kNone,
         [](CConsoleWnd& w) { return w.CurrentPage() == w.Page(kCustomProgramsPage); }},
        {WM_CONSOLE_GOTO_USER, To::kNone,
         [](CConsoleWnd& w) { return w.CurrentPage() == w.Page(kUserPage) && w.UserScreen()->EntryMode() == 1; }},
        {WM_PROGRAM_START_COOLDOWN, To::kProgram},
        {WM_PROGRAM_CHANGE_TIME, To::kProgram},
        {WM_PROGRAM_SPEED_CHANGED, To::kCurrent},
        {WM_PROGRAM_INCLINE_CHANGED, To::kCurrent},
        {WM_PROGRAM_LEVEL_CHANGED, To::kCurrent},
        {WM_USER + 90, To::kCurrent},
        {WM_PROGRAM_CONTROLS, To::kCurrent},
        {WM_QV_MESSAGE, To::kCurrent},
        {WM_PROGRAM_HEART_RATE_NOTICE, To::kCurrent},
        {WM_PROGRAM_HOLD_GRIPS, To::kCurrent},
        {WM_SAFETY_KEY_NOTICE, To::kCurrent},
        {WM_PROGRAM_SET_VIDEO_RECT, To::kProgram},
        {WM_CONSOLE_SHOW_RESULT, To::kNone,
         [](CConsoleWnd& w) { return w.CurrentPage() == w.Page(kUserPage) && w.UserScreen()->EntryMode() == 2; }},
        {WM_PROGRAM_SET_INCLINE, To::kProgram},
        {WM_PROGRAM_SET_SPEED, To::kProgram},
        {WM_PROGRAM_SET_VOLUME, To::kProgram},
        {WM_MEDIA_SPORTS_SUPPORTED, To::kHome},
        {WM_MEDIA_SOURCE, To::kNone, [](CConsoleWnd& w) { return !Access::IPod(w)._active && Access::Usb(w)._active; }},
        {WM_MEDIA_LIST_ITEM, To::kWorkout},
        {WM_MEDIA_DEVICE_NAME, To::kWorkout},
        {WM_MEDIA_CONNECTION, To::kWorkoutAndHome},
        {WM_MEDIA_LIST_BEGIN, To::kWorkout},
        {WM_MEDIA_TRACK_INFO, To::kWorkout},
        {WM_MEDIA_NAV_STATE, To::kWorkout},
        {WM_MEDIA_PLAY_STATUS, To::kWorkout},
        {WM_MEDIA_PLAY_FLAGS, To::kWorkout},
        {WM_MEDIA_POSITION, To::kWorkout},
        {WM_MEDIA_SELECTION_DONE, To::kWorkout},
        {WM_PROGRAM_SET_LEVEL, To::kProgram},
        {WM_VANDERO_ENABLE, To::kNone, [](CConsoleWnd& w) { return w.RegionSetupScreen()->VanderoState() == 5; }},
        {WM_CONSOLE_APPLY_LIMITS, To::kNone, [](CConsoleWnd& w) { return g_machineInterface == Access::Treadmill(w); }},
        {WM_LOG_ERROR_CODE, To::kNone,
         [](CConsoleWnd&) {
             // Read back from the stored log, not from the window: the first entry must carry the
             // code that came in wParam.
             std::vector<ErrorEvent> errors;
             ErrorLog::LoadErrors(&errors);
             return !errors.empty() && errors[0]._code == (int)kMarkW;
         }},
        {WM_VANDERO_LOST, To::kNone, [](CConsoleWnd& w) { return !Access::VanderoWorkout(w); }},
        {WM_WIFI_ONLINE, To::kNone, [](CConsoleWnd& w) { return Access::CloudNoResponses(w) == 0; }},
        {WM_TERMS_ACCEPTED, To::kUser},
        {WM_TERMS_DECLINED, To::kUser},
        {WM_WORKOUT_SHOW_NOTICE, To::kNone,
         [](CConsoleWnd&) {
             // The login notice's title in the shared message popup.
             return g_pageShared._messagePopup && g_pageShared._messagePopup->IsWindowVisible() &&
                    g_pageShared._messagePopup->GetTitle().GetText() == LoadUIString(502);
         }},
    };
}

TEST_F(RoutingTest, EachMessageReachesTheReceiverOfItsEntryWithItsParameters) {
    CConsoleWnd& console = Start();
    RecordingProgram program;
    program.CMessageThread::Start();
    Pump();
    // The accessor returns a reference to the window's own pointer, so this swaps the recording
    // program in. It is a local object and must be swapped out again before the test ends.
    Access::CurrentProgram(console) = &program;
    size_t programSeen = 0;
    for (const MapRow& row : MapRows()) {
        // Rows such as WM_CONSOLE_GOTO_SETTINGS leave another page open; without this, the rows
        // for the current page would look for their message on the wrong one.
        console.SwitchScreen(console.Page(kLevelPage), kModeMenu);
        // Starts at 2 so that the return to 0 in the WM_WIFI_ONLINE row is the handler's work.
        Access::CloudNoResponses(console) = 2;
        // Lets the messages of the page switch arrive first, so that clearing the log removes them
        // as well.
        Pump();
        ClearLog();
        // Parameters the handlers that act themselves understand; marked ones elsewhere.
        WPARAM w = row.message == WM_CONSOLE_GOTO_MENU || row.message == WM_CONSOLE_GOTO_USER ? 0 : kMarkW;
        // Ownership goes with the message, so nothing here deletes the entry.
        if (row.message == WM_MEDIA_LIST_ITEM) w = (WPARAM) new MediaListEntry();  // the page takes it
        // The workout page passes the track text on to the media window, which reads it.
        static const std::wstring trackText = L"Track";
        if (row.message == WM_MEDIA_TRACK_INFO) w = (WPARAM)&trackText;
        // For WM_MEDIA_SOURCE the lParam is the source itself, and 0 chooses the USB controller,
        // which that row's effect looks for.
        const LPARAM l = row.message == WM_MEDIA_SOURCE || row.message == WM_MEDIA_TRACK_INFO ? 0 : kMarkL;
        PostMessageW(console.m_hWnd, row.message, w, l);
        Pump();
        std::vector<int> expected;
        switch (row.to) {
        // Before `::` the name means the enum, because lookup there passes over functions;
        // `To(...)` further down is the fixture's method.
        case To::kCurrent: expected = {kLevelPage}; break;
        case To::kWorkout: expected = {kWorkoutPage}; break;
        case To::kHome: expected = {kHomePage}; break;
        case To::kUser: expected = {kUserPage}; break;
        // Home stands before workout because PagesGot lists the pages in the order of the page
        // table, not of arrival.
        case To::kWorkoutAndHome: expected = {kHomePage, kWorkoutPage}; break;
        // For kProgram and kNone the list stays empty, and the next check proves that no page got
        // the message.
        default: break;
        }
        EXPECT_EQ(PagesGot(row.message), expected) << "message " << row.message;
        for (int page : expected) {
            const std::vector<guitest::Dispatched> got = To(PageWindow((ConsolePage)page), row.message);
            ASSERT_EQ(got.size(), 1u) << "message " << row.message;
            EXPECT_EQ(got[0].wParam, w) << "message " << row.message;
            EXPECT_EQ(got[0].lParam, l) << "message " << row.message;
        }
        program.PostMessage(WM_NULL, 0, 0);  // a fence: what came before it has arrived
        PlatformClock_Settle(2000);
        std::vector<testsupport::PostedMessage> received = program.Received();
        // The program keeps everything since the test began, so programSeen marks where this row's
        // part starts. After a first row that sends it nothing, only the fence is there and the
        // mark moves from 0 to 1.
        std::vector<testsupport::PostedMessage> fresh(received.begin() + (long)programSeen, received.end());
        programSeen = received.size();
        // A row that is not for the program must show the fence alone; a program row shows its
        // message and then the fence. Each row thus also proves that nothing else reached the
        // thread.
        std::vector<testsupport::PostedMessage> wanted = {{WM_NULL, 0, 0}};
        if (row.to == To::kProgram) wanted.insert(wanted.begin(), {row.message, w, l});
        EXPECT_EQ(fresh, wanted) << "message " << row.message;
        if (row.effect) {
            EXPECT_TRUE(row.effect(console)) << "message " << row.message;
        }
    }
    // The window gets its manual program back before the recording one stops, so it never points
    // at a finished thread or a destroyed object.
    Access::CurrentProgram(console) = Access::Manual(console);
    program.CMessageThread::StopAndWait();
}

TEST_F(RoutingTest, TheWifiListGoesToTheVisibleSetUpPageOrNowhere) {
    CConsoleWnd& console = Start();
    struct Case {
        ConsolePage shown;
        std::vector<int> got;
    };
    // The home page is the counterexample: it shows, but is no set-up page, so the list reaches no
    // page at all.
    for (const Case& c :
         {Case{kRegionSetupPage, {kRegionSetupPage}}, Case{kFirstBootPage, {kFirstBootPage}}, Case{kHomePage, {}}}) {
        console.SwitchScreen(console.Page(c.shown), c.shown == kHomePage ? kModeHome : kModeMenu);
        Pump();
        ClearLog();
        PostMessageW(console.m_hWnd, WM_WIFI_LIST_UPDATED, kMarkW, kMarkL);
        Pump();
        EXPECT_EQ(PagesGot(WM_WIFI_LIST_UPDATED), c.got) << c.shown;
    }
}

// The client's reports and the window's second decide the Wi-Fi status; the
// page that shows hears of each change once, and only the region page's
// connection tab runs the joining animation.
TEST_F(RoutingTest, TheClientsReportsDecideTheWifiStatusAndThePageThatShowsHearsOfEachChange) {
    CConsoleWnd& console = Start();
    routingtest::ScopedStandInWifi standIn;
    wifitest::StandInWifi& client = standIn.Client();
    auto heard = [&](ConsolePage page) { return WifiStatusChanges(page); };
    client.SetState(KVTWifiInterface::WIFI_CONNECTED);
    // The parameters say nothing here; the window takes the new state from the client, which is
    // why the state is set first.
    PostMessageW(console.m_hWnd, WM_WIFI_LIST_UPDATED, 0, 0);
    Pump();
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_EQ(heard(kHomePage), 1u);
    client.SetState(KVTWifiInterface::WIFI_ONLINE);
    PostMessageW(console.m_hWnd, WM_WIFI_ONLINE, 0, 0);
    Pump();
    EXPECT_EQ(g_wifiState, (int)KVTWifiInterface::WIFI_ONLINE);
    // The log has not been cleared since the first report, so 2 means one more message, and the
    // same 2 after two further seconds means none.
    EXPECT_EQ(heard(kHomePage), 2u);
    Advance(2000, 100);
    EXPECT_EQ(heard(kHomePage), 2u) << "nothing changed";

    // Waiting for an address counts as not connected, so this undoes the online state from above.
    client.SetState(KVTWifiInterface::WIFI_WAIT_FOR_IP);
    console.SwitchScreen(console.Page(kRegionSetupPage), kModeMenu);
    Advance(1000, 100);
    EXPECT_FALSE(g_wifiConnected);
    EXPECT_FALSE(g_wifiConnecting) << "the display tab joins nothing";
    // The button number is the first tab's number plus the tab's index; the click opens the
    // connection tab, where joining may start.
    SendMessageW(PageWindow(kRegionSetupPage), WM_BUTTON_CLICK, 0, (int)REGION_FIRST_TAB + (int)REGION_CONNECTION_TAB);
    // Drops the changes heard so far, so that the 3 below are the frames of these three seconds
    // alone.
    ClearLog();
    Advance(3000, 100);
    EXPECT_TRUE(g_wifiConnecting);
    EXPECT_EQ(heard(kRegionSetupPage), 3u) << "a frame of the animation each second";
    // The home page is hidden by now, and a hidden page is told nothing.
    EXPECT_EQ(heard(kHomePage), 0u);
}

TEST_F(RoutingTest, MediaCommandsStopTheSelectionOfTheWorkoutPagesSourceAndGoToIt) {
    CConsoleWnd& console = Start();
    IPodPlayerController& iPod = Access::IPod(console);
    USBPlayerController& usb = Access::Usb(console);
    const UINT commands[] = {WM_MEDIA_SELECT_ITEM,
                             WM_MEDIA_UNDO_SELECT,
                             WM_MEDIA_GET_LIST,
                             WM_MEDIA_PLAY_PAUSE,
                             WM_MEDIA_PLAY,
                             WM_MEDIA_NEXT,
                             WM_MEDIA_PREVIOUS,
                             WM_MEDIA_FAST_FORWARD,
                             WM_MEDIA_SEEK,
                             WM_MEDIA_REWIND,
                             WM_MEDIA_END_FAST_FORWARD,
                             WM_MEDIA_END_REWIND,
                             WM_MEDIA_QUERY_CONNECTION,
                             WM_MEDIA_GET_NEXT_TRACKS,
                             WM_MEDIA_SET_VIDEO_RECT};
    // Source 2 is the USB controller; 1 and 0 both belong to the iPod one.
    for (int source : {2, 1, 0}) {
        console.WorkoutScreen()->Media().Choose(source);
        for (UINT command : commands) {
            // Both selections are started anew for each command, so exactly one may be found
            // stopped; the other shows that the command went to one controller only.
            iPod.StartSelection();
            usb.StartSelection();
            // A pointer in the parameters (the video rectangle) is the controller's to read.
            Send(command, 0, 0);
            EXPECT_EQ(usb.SelectionStopped(), source == 2) << command << " source " << source;
            EXPECT_EQ(iPod.SelectionStopped(), source != 2) << command << " source " << source;
        }
    }
    // The iPod controller, past its start-up pause, answers the connection
    // query; the USB one does not.
    Advance(6000, 500);
    for (int source : {1, 2}) {
        console.WorkoutScreen()->Media().Choose(source);
        Pump();
        // Drops whatever choosing the source sent to the page, so that only the answer to this
        // query is counted.
        ClearLog();
        Send(WM_MEDIA_QUERY_CONNECTION);
        Pump();
        EXPECT_EQ(To(PageWindow(kWorkoutPage), WM_MEDIA_CONNECTION).size(), source == 1 ? 1u : 0u) << source;
    }
}

// Step 2 is the one whose page depends on the machine here: a treadmill opens its own user data
// page, a bike the general one. Steps outside the table, 6 and -1 (a huge number as WPARAM), leave
// both page and mode as they were.
TEST_F(RoutingTest, CategoryButtonsOpenTheirMenuPagesAndUnknownStepsNothing) {
    CConsoleWnd& console = Start();
    struct Case {
        tagMACHINE_TYPE machine;
        WPARAM step;
        ConsolePage page;
    };
    for (Case c : {Case{MACHINE_TREADMILL, 0, kCustomProgramsPage}, Case{MACHINE_TREADMILL, 1, kLevelPage},
                   Case{MACHINE_TREADMILL, 2, kTreadmillUserDataPage}, Case{MACHINE_BIKE, 2, kUserDataPage},
                   Case{MACHINE_TREADMILL, 3, kProgramSetupPage}, Case{MACHINE_TREADMILL, 4, kTargetHeartRatePage},
                   Case{MACHINE_TREADMILL, 5, kCoursePage}, Case{MACHINE_TREADMILL, 6, kHomePage},
                   Case{MACHINE_TREADMILL, (WPARAM)-1, kHomePage}}) {
        _systemSettings.SetMachineType(c.machine);
        // Home is the starting point of each case, so for an unknown step, still being there in
        // home mode means that nothing happened.
        console.SwitchScreen(console.Page(kHomePage), kModeHome);
        Send(WM_CONSOLE_GOTO_MENU, c.step);
        EXPECT_EQ(console.CurrentPage(), console.Page(c.page)) << c.step;
        EXPECT_EQ(console.Mode(), c.page == kHomePage ? kModeHome : kModeMenu) << c.step;
        EXPECT_TRUE(console.Page(c.page)->IsWindowVisible()) << c.step;
    }
}

TEST_F(RoutingTest, TheUserPageOpensInTheEntryModeAsked) {
    CConsoleWnd& console = Start();
    struct Case {
        UINT message;
        WPARAM wParam;
        int entryMode;
    };
    // For WM_CONSOLE_GOTO_USER a wParam of 0 asks for entry mode 1 and the other values tried give
    // 0; WM_CONSOLE_SHOW_RESULT gives 2.
    for (Case c : {Case{WM_CONSOLE_GOTO_USER, 0, 1}, Case{WM_CONSOLE_GOTO_USER, 1, 0}, Case{WM_CONSOLE_GOTO_USER, 7, 0},
                   Case{WM_CONSOLE_SHOW_RESULT, 0, 2}}) {
        // Starts from 0, so a 1 or 2 left by the case before cannot pass for this one's result.
        console.UserScreen()->SetEntryMode(0);
        console.SwitchScreen(console.Page(kHomePage), kModeHome);
        Send(c.message, c.wParam);
        EXPECT_EQ(console.CurrentPage(), console.Page(kUserPage));
        EXPECT_EQ(console.Mode(), kModeMenu);
        EXPECT_EQ(console.UserScreen()->EntryMode(), c.entryMode) << c.message << " " << c.wParam;
    }
}

TEST_F(RoutingTest, TheLanguageIsInPlaceWhenTheSentChangeReturns) {
    CConsoleWnd& console = Start();
    Send(WM_CONSOLE_SET_LANGUAGE, 2);
    // Checked with no Pump in between: work put off to a posted message would not be done yet, and
    // the test would fail.
    EXPECT_EQ(_systemSettings.GetLanguage(), 2);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
}

TEST_F(RoutingTest, SettingsAndRegionPagesHideTheSafetyNoticeAndNeverReturnHomeByThemselves) {
    CConsoleWnd& console = Start();
    for (UINT message : {WM_CONSOLE_GOTO_SETTINGS, WM_CONSOLE_GOTO_SETUP}) {
        console.SwitchScreen(console.Page(kHomePage), kModeHome);
        // The notice has to be up first, or its absence after the switch would prove nothing.
        console.Safety().ShowNotice(true);
        Send(message);
        const ConsolePage page = message == WM_CONSOLE_GOTO_SETTINGS ? kSettingsPage : kRegionSetupPage;
        EXPECT_EQ(console.CurrentPage(), console.Page(page));
        EXPECT_EQ(console.Mode(), kModeMenu);
        EXPECT_TRUE(console.Page(page)->IsWindowVisible());
        EXPECT_FALSE(console.Page(kHomePage)->IsWindowVisible());
        // The home page is hidden by now; the helper shows it for a moment, since a child of a
        // hidden window never counts as visible.
        EXPECT_FALSE(OverlayShown(kHomePage));
        if (page == kSettingsPage) {
            // Opened by the message and not by the service keys, and the page must know the
            // difference.
            EXPECT_FALSE(console.SettingsScreen()->OpenedFromServiceKeys());
        }
    }
    // The settings page stays past the idle time; a menu page does not.
    Send(WM_CONSOLE_GOTO_SETTINGS);
    // 121 steps of one second. The same span is enough to send the menu page home further down, so
    // staying here is the settings page's own rule.
    Advance(121000, 1000);
    EXPECT_EQ(console.CurrentPage(), console.Page(kSettingsPage));
    Send(WM_CONSOLE_GOTO_MENU, 0);
    Advance(121000, 1000);
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
    EXPECT_EQ(console.Mode(), kModeHome);
}

TEST_F(RoutingTest, TheHardwareVolumeFollowsTheAvVolumeInSteps) {
    CConsoleWnd& console = Start();
    struct Case {
        int avVolume;
        int hardware;
    };
    // Up to 65 the cases show the hardware equal to the AV volume. Above that it rises by 2 for
    // each 5: 70 gives 65 + 2 = 67, and 95 gives 65 + 6 * 2 = 77. The full 100 is a case of its
    // own and gives 100, not 79.
    for (Case c : {Case{65, 65}, Case{70, 67}, Case{95, 77}, Case{100, 100}, Case{0, 0}}) {
        _systemSettings.SetAVVolume((BYTE)c.avVolume);
        Send(WM_MEDIA_QUERY_CONNECTION);
        EXPECT_EQ(SimulatorState("volume"), std::to_string(c.hardware)) << c.avVolume;
        // Moves the hardware elsewhere first, so the last check cannot pass on the value left by
        // the query. The remainder keeps the detour between 0 and 100 and away from the case's
        // value: 65 goes to 10, 95 to 40.
        _systemSettings.SetAVVolume((BYTE)((c.avVolume + 50) % 105));
        Send(WM_MEDIA_CONNECTION, 0, 0);
        _systemSettings.SetAVVolume((BYTE)c.avVolume);
        Send(WM_MEDIA_CONNECTION, 0, 0);
        EXPECT_EQ(SimulatorState("volume"), std::to_string(c.hardware)) << c.avVolume;
    }
    (void)console;
}

TEST_F(RoutingTest, ThreeNoResponsesBeforeAServerIsKnownTellThePageOnce) {
    CConsoleWnd& console = Start();
    std::vector<size_t> notices;
    for (int i = 0; i < 4; ++i) {
        Send(WM_WIFI_REQUEST_RESULT, WIFI_REQ_SYNC_USER, 51);
        Pump();
        // The log is not cleared in the loop, so these are running totals: the third result adds
        // the one notice, the fourth adds none.
        notices.push_back(To(PageWindow(kHomePage), WM_CLOUD_NO_RESPONSE).size());
    }
    EXPECT_EQ(notices, (std::vector<size_t>{0, 0, 1, 1}));
    // Coming online starts the count of missing responses from zero again.
    Send(WM_WIFI_ONLINE);
    EXPECT_EQ(Access::CloudNoResponses(console), 0);
}

TEST_F(RoutingTest, RequestResultsGoWhereTheirRequestBelongs) {
    CConsoleWnd& console = Start();
    struct Case {
        ConsolePage current;
        WPARAM request;
        LPARAM status;
        UINT message;  // 0: nothing
        ConsolePage to;
    };
    // A clock result is passed on only when its status is 0, while a login result goes to the user
    // page even with status 53 and with another page showing. The machine number's result matters
    // only while the settings page is current; the location and the unknown request 99 reach no
    // page.
    for (Case c : {Case{kHomePage, WIFI_REQ_SYNC_CLOCK, 0, WM_CLOCK_SYNCED, kHomePage},
                   Case{kHomePage, WIFI_REQ_SYNC_CLOCK, 45, 0, kHomePage},
                   Case{kHomePage, WIFI_REQ_LOGIN, 53, WM_CLOUD_USER_RESULT, kUserPage},
                   Case{kWorkoutPage, WIFI_REQ_CHECK_XID, 0, WM_CLOUD_USER_RESULT, kUserPage},
                   Case{kSettingsPage, WIFI_REQ_MACHINE_ID, 0, WM_MACHINE_ID_RESULT, kSettingsPage},
                   Case{kHomePage, WIFI_REQ_MACHINE_ID, 0, 0, kHomePage},
                   Case{kHomePage, WIFI_REQ_LOCATION, 0, 0, kHomePage}, Case{kHomePage, 99, 0, 0, kHomePage}}) {
        console.SwitchScreen(console.Page(c.current), c.current == kWorkoutPage ? kModeWorkout : kModeMenu);
        Pump();
        ClearLog();
        Send(WM_WIFI_REQUEST_RESULT, c.request, c.status);
        Pump();
        // All three messages are checked in each case, so a result sent on under the wrong message
        // is noticed as well.
        for (UINT message : {WM_CLOCK_SYNCED, WM_CLOUD_USER_RESULT, WM_MACHINE_ID_RESULT}) {
            const std::vector<int> expected = message == c.message ? std::vector<int>{c.to} : std::vector<int>{};
            EXPECT_EQ(PagesGot(message), expected) << c.request << " " << c.status;
            for (const guitest::Dispatched& d : To(PageWindow(c.to), message)) {
                // The clock message carries 1 in wParam where the other two carry the request's
                // number.
                EXPECT_EQ(d.wParam, message == WM_CLOCK_SYNCED ? 1u : c.request);
                EXPECT_EQ(d.lParam, c.status);
            }
        }
        if (c.message == WM_CLOUD_USER_RESULT) {
            // The user page is also told whether the workout page was current when the result
            // came.
            EXPECT_EQ(console.UserScreen()->WorkoutPageCurrent(), c.current == kWorkoutPage);
        }
    }
}

TEST_F(RoutingTest, AnUnlinkResetsTheUserItWasForButNeverTheGuest) {
    CConsoleWnd& console = Start();
    for (int slot : {0, 2}) {
        // Guards g_users, and is let go at the end of each pass.
        CUsersLock lock;
        g_users[(size_t)slot]._name = L"Linked";
        g_users[(size_t)slot]._setup = 1;
    }
    SetCurrentUserSlot(1);  // the user changed after the unlink was asked for slot 2
    {
        CUsersLock lock;
        g_users[1]._name = L"Current";
        g_users[1]._setup = 1;
    }
    KVTWifiInterface& wifi = Access::Wifi(console);
    struct Case {
        int slot;
        LPARAM status;
        std::wstring slot2Name;
    };
    // The order matters: the three cases that must change nothing come first, because the last one
    // resets slot 2 and its linked name is gone. Slot -1 names no user, slot 0 is the guest, and
    // status 45 is an unlink that failed.
    for (Case c : {Case{-1, 0, L"Linked"}, Case{0, 0, L"Linked"}, Case{2, 45, L"Linked"}, Case{2, 0, L"User B"}}) {
        // The handler goes by the slot remembered with the request, not by the current user, who
        // is in slot 1 here.
        wifi._lastUnlinkSlot = c.slot;
        Send(WM_WIFI_REQUEST_RESULT, WIFI_REQ_UNLINK_USER, c.status);
        // Taken only after the message is handled and let go at the end of the pass, so the next
        // Send runs without this lock held.
        CUsersLock lock;
        EXPECT_EQ(g_users[0]._name, L"Linked") << c.slot;
        EXPECT_EQ(g_users[2]._name, c.slot2Name) << c.slot << " " << c.status;
    }
    CUsersLock lock;
    EXPECT_EQ(g_users[2]._setup, 0);
    // The current user is untouched, although the reset happened while that slot was the chosen
    // one.
    EXPECT_EQ(g_users[1]._name, L"Current");
}

// The GPIO line of the audio line-in as the simulator shows it: "1", "0".
std::string LineIn() {
    const std::string lines = SimulatorState("gpio");
    const size_t at = lines.find("audio-line-in:");
    // 14 is the length of \"audio-line-in:\", so this takes the one character behind the colon; a
    // line that is not listed gives an empty text.
    return at == std::string::npos ? "" : lines.substr(at + 14, 1);
}

TEST_F(RoutingTest, InClubModeTheEarphoneSwitchesTheLineInAndOutsideItNothing) {
    struct Case {
        bool club;
        const char* earphone;
        WPARAM pluggedIn;
        const char* lineIn;
    };
    // An \"x\" means that the line must keep the level it had before the message.
    for (Case c :
         {Case{true, "out", 0, "0"}, Case{true, "in", 1, "1"}, Case{false, "out", 0, "x"}, Case{false, "in", 1, "x"}}) {
        CConsoleWnd& console = Start();
        _systemSettings.SetIsInClub(c.club);
        PlatformDevice_Control("board gpio audio-line-in 1");
        // The line is first set to the opposite of what club mode should make it: 1 before
        // unplugging, 0 before plugging in. Only a real switch can then give the expected level.
        if (c.pluggedIn) PlatformDevice_Control("board gpio audio-line-in 0");
        const std::string before = LineIn();
        PlatformDevice_Control(std::string("earphone ") + c.earphone);
        Send(WM_EARPHONE, c.pluggedIn);
        EXPECT_EQ(LineIn(), std::string(c.lineIn) == "x" ? before : c.lineIn) << c.club << " " << c.earphone;
        (void)console;
        // Each pass starts a console of its own, so this one has to end before the next Start.
        EndConsole();
    }
}

// The course reader looks at the drive and tells the window; the window's
// own thread touches no drive (a test whose key thread does fails).
TEST_F(RoutingTest, TheUsbDriveConnectsWhenItIsMountedAndDisconnectsWhenRemoved) {
    CConsoleWnd& console = Start();
    USBPlayerController& usb = Access::Usb(console);
    // The window's messages run until `done` holds (false after 10 s).
    auto pumpUntil = [&](const std::function<bool()>& done) {
        // Sleeps in real time, because the drive is looked at on another thread that the pump does
        // not run. `done` is asked once more at the end, so a result from the last round still
        // counts.
        for (int i = 0; i < 10000 && !done(); ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ClearLog();
    Send(WM_USB_DRIVE_CHANGED, 1);
    // Waits for the reader's report first; otherwise the check below could pass merely because
    // nobody had looked yet.
    ASSERT_TRUE(pumpUntil([&] { return !LogOf(WM_QV_DRIVE_LOOKED).empty(); }));
    EXPECT_FALSE(usb.DeviceIsConnected());  // reported, but no drive to read
    std::filesystem::create_directories(DeviceRoot().HostPath("usbstick"));
    PlatformDevice_Control("usb insert " + DeviceRoot().HostPath("usbstick"));
    Send(WM_USB_DRIVE_CHANGED, 1);
    EXPECT_TRUE(pumpUntil([&] { return usb.DeviceIsConnected(); }));
    PlatformDevice_Control("usb remove");
    Send(WM_USB_DRIVE_CHANGED, 0);
    // No waiting here: the removal takes effect before Send returns, without the reader.
    EXPECT_FALSE(usb.DeviceIsConnected());
    // The reader's look at the drive, had it come late, connects no drive gone.
    Send(WM_QV_DRIVE_LOOKED, 1);
    EXPECT_FALSE(usb.DeviceIsConnected());
    // The coming and going of a drive must not change the page.
    EXPECT_EQ(console.CurrentPage(), console.Page(kHomePage));
}

TEST_F(RoutingTest, TheMediaSourceSwitchesTheActiveControllerAndUnknownSourcesNothing) {
    CConsoleWnd& console = Start();
    IPodPlayerController& iPod = Access::IPod(console);
    USBPlayerController& usb = Access::Usb(console);
    struct Case {
        LPARAM source;
        bool usbActive;
    };
    // The last case rests on the one before it: -1 changes nothing, so the iPod controller chosen
    // by source 1 must still be active.
    for (Case c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{-1, false}}) {
        Send(WM_MEDIA_SOURCE, 0, c.source);
        EXPECT_EQ((bool)usb._active, c.usbActive) << c.source;
        EXPECT_EQ((bool)iPod._active, !c.usbActive) << c.source;
    }
}

// A short 8 kHz mono 16-bit WAV file of silence.
void WriteBeep(const std::string& hostPath) {
    // 80 samples at 8000 a second last 10 ms and take 160 bytes.
    const uint32_t samples = 80, dataBytes = samples * 2;
    std::string wav = "RIFF";
    // Writes the lowest byte first, as WAV wants it: 8000 is 0x1F40 and becomes 40 1F 00 00.
    const auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += (char)((value >> (8 * i)) & 0xFF);
    };
    // The size leaves out the 8 bytes up to and including itself: 36 + 160 = 196 in a file of 44 +
    // 160 = 204 bytes.
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    // In order: the length of this block, PCM, one channel, the sample rate, 8000 * 2 bytes a
    // second, 2 bytes a sample and 16 bits.
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(dataBytes, 4);
    wav += std::string(dataBytes, '\0');
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the caller goes on.
    std::ofstream(hostPath, std::ios::binary) << wav;
}

TEST_F(RoutingTest, TheKeyBeepSoundsOnlyWithTheBeeperOn) {
    Start();
    WriteBeep(DeviceRoot().HostPath("Nand Flash/sounds/beep.wav"));
    PlatformSound_BeginRecording();
    _systemSettings.SetBeeper(false);
    // Sent while the recording already runs, so a beep with the beeper off would make the count 2.
    Send(WM_KEY_BEEP);
    _systemSettings.SetBeeper(true);
    Send(WM_KEY_BEEP);
    // Fetched before the recording ends, and checked only afterwards, so a failed check does not
    // leave the recording on.
    const std::vector<PlatformSoundRecord> played = PlatformSound_Recorded();
    PlatformSound_EndRecording();
    ASSERT_EQ(played.size(), 1u);
    // SND_ASYNC matters: the window must not stand still while the beep plays.
    EXPECT_EQ(played[0].flags, (DWORD)(SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(played[0].hostPath, DeviceRoot().HostPath("Nand Flash/sounds/beep.wav"));
}

}  // namespace
