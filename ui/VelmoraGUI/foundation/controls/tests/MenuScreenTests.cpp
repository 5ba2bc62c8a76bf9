// The menu-screen base: its shared controls, showing, buttons, keys, value
// rows and the Wi-Fi status icon.
#include "MenuTestSupport.h"
#include "StandInWifi.h"

#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/MemoryOverlay.h"

namespace menutest {
namespace {

using W = KVTWifiInterface;

// Throws if no screen has made the buttons or the index is out of range, and gives null for a
// button that is not a toggle, so use it only for indexes known to be toggles.
CToggleButton* Toggle(int index) { return dynamic_cast<CToggleButton*>(g_menuButtons.at((size_t)index)); }

// IsWindowVisible also needs every parent to be visible, so a control on a hidden page counts as
// not visible. A null pointer or a control without a window gives false.
bool Visible(CWnd* window) { return window && window->m_hWnd && window->IsWindowVisible(); }

// The controls belong to the screens together: a count goes up with each page and down as one
// goes, and the controls are deleted only when it reaches 0. Until then they move to whichever
// page shows, so the page that made them has no special hold on them.
TEST_F(MenuTest, TheFirstScreenMakesTheSharedControlsAndTheLastDeletesThem) {
    TestMenuPage* first = AddPage();
    TestMenuPage* second = AddPage();
    EXPECT_EQ(g_menuShared._menuCount, 2);
    ASSERT_EQ(g_menuButtons.size(), (size_t)kMenuButtonCount);
    for (int i = 0; i < kMenuButtonCount; ++i) EXPECT_EQ(g_menuButtons[(size_t)i]->GetIndex(), i);
    // Two names for one object each, here and for the Wi-Fi panel. Both have to be set and cleared
    // together, or one would be left pointing at a deleted control.
    EXPECT_EQ(g_sharedKeypad, g_menuShared._extraValueField);
    EXPECT_EQ(g_wifiPanel, g_menuShared._wifiPanel);
    ASSERT_NE(g_menuShared._zoomPopup, nullptr);

    // The screen that shows takes them; the one that made them may go first.
    second->Show();
    Pump();
    EXPECT_EQ(g_menuButtons[MENU_GO]->GetParent(), second);
    first->Show();
    Pump();
    EXPECT_EQ(g_menuButtons[MENU_GO]->GetParent(), first);
    // Drops the page that made the controls and had them last. They must outlive it, since the
    // second page still counts.
    DropPage(0);
    EXPECT_EQ(g_menuShared._menuCount, 1);
    second->Show();
    Pump();
    EXPECT_TRUE(Visible(g_menuButtons[MENU_GO]));
    EXPECT_TRUE(Visible(g_menuButtons[MENU_BACK]));
    EXPECT_EQ(g_menuShared._valueFields[3]->GetParent(), second);

    // Again index 0, because the second page moved up when the first one went.
    DropPage(0);
    EXPECT_EQ(g_menuShared._menuCount, 0);
    // The globals are emptied along with the windows, so code that runs between two sets of
    // screens finds nothing instead of deleted controls.
    EXPECT_TRUE(g_menuButtons.empty());
    EXPECT_EQ(g_menuShared._valueFields[0], nullptr);
    EXPECT_EQ(g_menuShared._valueRows[3][3], nullptr);
    EXPECT_EQ(g_sharedKeypad, nullptr);

    // A new first screen makes their windows again.
    TestMenuPage* third = AddPage();
    third->Show();
    Pump();
    ASSERT_EQ(g_menuButtons.size(), (size_t)kMenuButtonCount);
    EXPECT_TRUE(Visible(g_menuButtons[MENU_GO]));
}

struct MachineCase {
    int machineType;
    int categoryTwoCaption;
};

class MenuShowTest : public MenuTest, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(MenuShowTest, ShowLeavesBackGoAndTheCategoriesAndNamesCategoryTwoByMachine) {
    // Set before the page is made and shown, because the second category's caption is chosen by
    // machine: 499 for type 0 and 269 for types 1 to 3.
    _systemSettings.SetMachineType((tagMACHINE_TYPE)GetParam().machineType);
    TestMenuPage* page = AddPage();
    // Leaves traces such as another page might: a selected program, a selected category and an
    // open keypad. Show has to clear all three, because the controls are shared.
    Toggle(MENU_FIRST_PROGRAM + 2)->SetSelected(true);
    Toggle(MENU_FIRST_CATEGORY + 1)->SetSelected(true);
    g_sharedKeypad->Show();
    page->Show();
    Pump();
    for (int i = 0; i < kMenuButtonCount; ++i)
        EXPECT_EQ(Visible(g_menuButtons[(size_t)i]), i < MENU_FIRST_CHOICE) << "button " << i;
    // Value fields stay hidden until a page sets a value row and attaches the controls.
    for (CNumericKeypad* field : g_menuShared._valueFields) EXPECT_FALSE(Visible(field));
    EXPECT_FALSE(Visible(g_sharedKeypad));
    EXPECT_FALSE(Toggle(MENU_FIRST_PROGRAM + 2)->IsSelected());
    EXPECT_FALSE(Toggle(MENU_FIRST_CATEGORY + 1)->IsSelected());
    EXPECT_EQ(g_menuButtons[MENU_FIRST_CATEGORY + 2]->GetCaption()->GetStringId(), GetParam().categoryTwoCaption);
    EXPECT_EQ(g_menuButtons[MENU_GO]->GetCaption()->GetStringId(), 100);
    // At least one, because the test does not fix how many activity messages a showing makes.
    EXPECT_GE(Count(WM_CONSOLE_ACTIVITY), 1);
}

INSTANTIATE_TEST_SUITE_P(Machines, MenuShowTest,
                         ::testing::Values(MachineCase{0, 499}, MachineCase{1, 269}, MachineCase{2, 269},
                                           MachineCase{3, 269}),
                         [](const ::testing::TestParamInfo<MachineCase>& info) {
                             return "type" + std::to_string(info.param.machineType);
                         });

TEST_F(MenuTest, ATapOnTheSelectedCategoryPostsOnlyActivity) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    // Selected directly and not by a tap, and the log is cleared after it, so the counts below
    // come from the tap alone.
    Toggle(MENU_FIRST_CATEGORY + 1)->SetSelected(true);
    ClearLog();
    Tap(Centre(*g_menuButtons[MENU_FIRST_CATEGORY + 1]));
    EXPECT_EQ(Count(WM_CONSOLE_GOTO_MENU), 0);
    EXPECT_GE(Count(WM_CONSOLE_ACTIVITY), 1);

    Tap(Centre(*g_menuButtons[MENU_FIRST_CATEGORY + 3]));
    ASSERT_EQ(Count(WM_CONSOLE_GOTO_MENU), 1);
    // The message carries the category's number from 0, not the button's index:
    // MENU_FIRST_CATEGORY + 3 arrives as 3.
    EXPECT_EQ(LogOf(WM_CONSOLE_GOTO_MENU)[0].wParam, (WPARAM)3);
}

TEST_F(MenuTest, GoPostsThePagesOwnSettingsAfterPreparingThemOnEveryTap) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    ClearLog();
    Tap(Centre(*g_menuButtons[MENU_GO]));
    Tap(Centre(*g_menuButtons[MENU_GO]));
    const std::vector<guitest::Dispatched> begins = LogOf(WM_WORKOUT_BEGIN);
    ASSERT_EQ(begins.size(), 2u);
    for (const guitest::Dispatched& d : begins) {
        EXPECT_EQ(d.hwnd, MainHwnd());
        // The address of the page's own settings is posted, not a copy. The page must therefore
        // live, and the settings stay as prepared, until the main window has handled the message.
        EXPECT_EQ(d.wParam, reinterpret_cast<WPARAM>(&page->GetWorkoutSettings()));
    }
    // Once for each tap, so a second start can't go out with settings prepared for the first.
    EXPECT_EQ(page->prepared, 2);
    EXPECT_FALSE(page->beginPostedBeforePrepare);
    EXPECT_EQ(page->GetWorkoutSettings()._programNumber, 42);

    Tap(Centre(*g_menuButtons[MENU_BACK]));
    ASSERT_EQ(Count(WM_CONSOLE_BACK), 1);
    EXPECT_EQ(LogOf(WM_CONSOLE_BACK)[0].wParam, (WPARAM)0);
}

// The key and the message differ in their rule: the Go key starts even while the Go button is
// hidden, while a begin request sent to the page is ignored until the button shows.
TEST_F(MenuTest, KeyTwentyNineStartsWithGoHiddenAndABeginRequestOnlyWhileGoShows) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    g_menuButtons[MENU_GO]->Hide();
    ClearLog();
    page->SendMessage(WM_CONSOLE_KEY, kConsoleKeyGo, 0);
    Pump();
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 1);
    page->SendMessage(WM_WORKOUT_BEGIN, 0, 0);
    Pump();
    // Still 1: the request with Go hidden neither prepared nor posted anything. It also shows that
    // the message sent to the page is not itself counted, only what the page posts in answer.
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 1);
    EXPECT_EQ(page->prepared, 1);

    g_menuButtons[MENU_GO]->Show();
    page->SendMessage(WM_WORKOUT_BEGIN, 0, 0);
    Pump();
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 2);
    EXPECT_EQ(page->prepared, 2);

    page->SendMessage(WM_CONSOLE_KEY, kConsoleKeyBack, 0);
    // A key that is neither Go nor Back: the counts below must show one back and no further start.
    page->SendMessage(WM_CONSOLE_KEY, 30, 0);
    Pump();
    EXPECT_EQ(Count(WM_CONSOLE_BACK), 1);
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 2);
}

TEST_F(MenuTest, TheChoicePairAndTheProgramButtonsSelectOne) {
    // Records the program indexes handed to the page, so the test can tell a tap the page heard
    // from one that only changed the selection.
    struct Watching : TestMenuPage {
        using TestMenuPage::TestMenuPage;
        void OnProgramButton(int index) override { programs.push_back(index); }
        std::vector<int> programs;
    };
    auto page = std::make_unique<Watching>(Main());
    page->Show();
    // Showing the page hides the program buttons, so they are shown by hand before they can be
    // tapped.
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i) g_menuButtons[(size_t)i]->Show();
    Pump();
    Tap(Centre(*g_menuButtons[MENU_FIRST_PROGRAM + 4]));
    Tap(Centre(*g_menuButtons[MENU_FIRST_PROGRAM + 1]));
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i)
        EXPECT_EQ(Toggle(i)->IsSelected(), i == MENU_FIRST_PROGRAM + 1) << i;
    // The page gets the button's index in the whole list, not its number among the programs, and
    // in the order of the taps.
    EXPECT_EQ(page->programs, (std::vector<int>{MENU_FIRST_PROGRAM + 4, MENU_FIRST_PROGRAM + 1}));

    // The pair stands where the program buttons do: a page shows one or the other.
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i) g_menuButtons[(size_t)i]->Hide();
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i) g_menuButtons[(size_t)i]->Show();
    Pump();
    Tap(Centre(*g_menuButtons[MENU_FIRST_CHOICE + 1]));
    EXPECT_FALSE(Toggle(MENU_FIRST_CHOICE)->IsSelected());
    EXPECT_TRUE(Toggle(MENU_FIRST_CHOICE + 1)->IsSelected());
    Tap(Centre(*g_menuButtons[MENU_FIRST_CHOICE]));
    EXPECT_TRUE(Toggle(MENU_FIRST_CHOICE)->IsSelected());
    EXPECT_FALSE(Toggle(MENU_FIRST_CHOICE + 1)->IsSelected());
    // The taps on the choice pair must not reach OnProgramButton, so the list still has only the
    // two program taps.
    EXPECT_EQ(page->programs.size(), 2u);
}

TEST_F(MenuTest, ValueRowsShowTheirFields) {
    // Which fields each row uses, by row number. Rows share fields, for example field 1 in rows 0
    // and 2, so a field belongs to no single row.
    const std::vector<std::vector<int>> rows = {{1}, {4, 5}, {0, 1, 2}, {3, 4, 5, 6}, {0, 2}, {7, 9}, {7, 8, 9}};
    TestMenuPage* page = AddPage();
    page->Show();
    for (int r = 0; r < kMenuValueRowCount; ++r) {
        page->SetValueRow(r, (int)rows[(size_t)r].size());
        // SetValueRow is followed by an attach each time, which puts the fields of the chosen row
        // on the page.
        page->AttachSharedControls();
        Pump();
        // Goes over every field and not just the row's own, so a field left visible from the row
        // before is caught.
        for (int f = 0; f < kMenuValueFieldCount; ++f) {
            const bool shown = std::count(rows[(size_t)r].begin(), rows[(size_t)r].end(), f) != 0;
            EXPECT_EQ(Visible(g_menuShared._valueFields[f]), shown) << "row " << r << ", field " << f;
        }
    }
    // A count below the row's length shows its first fields only.
    page->SetValueRow(3, 2);
    page->AttachSharedControls();
    EXPECT_TRUE(Visible(g_menuShared._valueFields[4]));
    EXPECT_FALSE(Visible(g_menuShared._valueFields[5]));
}

// A field is shared and may move to another place or page while a finger is on it. A press that
// stayed held would go on changing the value, so both an attach and a move outside the field have
// to end it.
TEST_F(MenuTest, AttachingAFieldAndAMoveOverThePageEndItsHeldPress) {
    TestMenuPage* page = AddPage();
    page->Show();
    page->SetValueRow(0, 1);
    page->AttachSharedControls();
    Pump();
    CNumericKeypad* field = g_menuShared._valueFields[1];
    // Gives the field room to step up, so that the press has something to do.
    field->SetRange(0, 100);
    field->SetStep(1);
    const RECT& place = field->GetRect();
    // The display's places are relative to the field, so the field's own left and top are added
    // for the touch.
    const POINT up = Centre(field->Display().Places().up);
    TouchDown(place.left + up.x, place.top + up.y);
    ASSERT_TRUE(field->GetPresses().upHeld);
    page->AttachSharedControls();
    EXPECT_FALSE(field->GetPresses().upHeld);

    TouchDown(place.left + up.x, place.top + up.y);
    ASSERT_TRUE(field->GetPresses().upHeld);
    // Sent to the page, at a point 40 below the field with the button still down: the page itself
    // must end the press, as the field gets no message here.
    page->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(place.left + up.x, place.bottom + 40));
    EXPECT_FALSE(field->GetPresses().upHeld);
}

TEST_F(MenuTest, TheZoomOpensAtItsOriginAndIndexesAboveDoNothing) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    // The button's index travels in lParam. MENU_ZOOM is the last one that acts, so one above it
    // must open neither the zoom nor a message.
    page->SendMessage(WM_BUTTON_CLICK, 0, MENU_ZOOM + 1);
    Pump();
    EXPECT_FALSE(g_menuShared._zoomPopup->IsShown());
    EXPECT_FALSE(g_pageShared._messagePopup->IsShown());
    page->SendMessage(WM_BUTTON_CLICK, 0, MENU_ZOOM);
    Pump();
    ASSERT_TRUE(g_menuShared._zoomPopup->IsShown());
    const POINT origin = g_layoutMetrics->menu.zoomOrigin;
    EXPECT_EQ(g_menuShared._zoomPopup->GetStart().x, origin.x);
    EXPECT_EQ(g_menuShared._zoomPopup->GetStart().y, origin.y);
}

TEST_F(MenuTest, InfoButtonsAndFieldsOpenTheirHelpAndAFieldWithoutHelpOnlyReportsActivity) {
    TestMenuPage* page = AddPage();
    page->Show();
    // Title and body are looked up by the info button's number from 0, so entry 2 serves
    // MENU_FIRST_INFO + 2.
    g_menuShared._infoTitleIds[2] = 60;
    g_menuShared._infoBodyIds[2] = 110;
    g_menuButtons[MENU_FIRST_INFO + 2]->Show();
    Pump();
    Tap(Centre(*g_menuButtons[MENU_FIRST_INFO + 2]));
    CMessagePopup& popup = *g_pageShared._messagePopup;
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.GetTitle().GetStringId(), 60);
    EXPECT_EQ(popup.GetBody().GetStringId(), 110);
    // Closed here, so that the check for a field without help can't see this popup still open.
    popup.Hide();

    page->SetValueRow(0, 1);
    page->AttachSharedControls();
    CNumericKeypad* field = g_menuShared._valueFields[1];
    // Ids of 0 mean that the field has no help: the page then opens nothing and only reports
    // activity.
    field->SetHelpIds(0, 0);
    Pump();
    ClearLog();
    // Carries pointers to the field and to its info place. Sending, not posting, keeps them valid,
    // as the call returns only after the page has handled it.
    page->SendMessage(WM_VALUE_INFO, reinterpret_cast<WPARAM>(field),
                      reinterpret_cast<LPARAM>(&field->Display().Places().info));
    Pump();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(Count(WM_CONSOLE_ACTIVITY), 1);

    field->SetHelpIds(59, 111);
    page->SendMessage(WM_VALUE_INFO, reinterpret_cast<WPARAM>(field),
                      reinterpret_cast<LPARAM>(&field->Display().Places().info));
    Pump();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.GetTitle().GetStringId(), 59);
    EXPECT_EQ(popup.GetBody().GetStringId(), 111);
}

TEST_F(MenuTest, NoAnswerFromTheCloudShowsTheNotice) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    page->SendMessage(WM_CLOUD_NO_RESPONSE, 0, 0);
    Pump();
    ASSERT_TRUE(g_pageShared._messagePopup->IsShown());
    EXPECT_EQ(g_pageShared._messagePopup->GetBody().GetStringId(), kDefaultNoticeBodyId);
    // The notice only informs, so it must come without the action button.
    EXPECT_FALSE(g_pageShared._messagePopup->IsActionShown());
}

// ---- the status icon ----

struct IconCase {
    bool connected, connecting;
    int state, signal;
    // The signal's bars are cut to 0..3: -2 shows the same picture as 0, and 7 the same as 3.
    int image;  // 0: none
};

class StatusIconTest : public MenuTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(StatusIconTest, TheIconFollowsTheStatusStateAndSignal) {
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    const POINT at = g_layoutMetrics->workout.statusItem;
    CImage* background = GetImage(g_imageModule, 104);
    // Checks that the bare background stands there before a status is staged, so an icon found
    // later comes from the staged status and not from an earlier paint.
    ASSERT_TRUE(ScreenShows(background, POINT{0, 0}, RECT{at.x, at.y, at.x + 36, at.y + 32}));
    const IconCase& c = GetParam();
    StageWifiStatus(c.connected, c.connecting, c.state, c.signal);
    // Makes the page paint again with the staged status; the look alone is tested here, not how a
    // change reaches the page.
    page->Invalidate();
    Pump();
    if (c.image) {
        EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, c.image), at));
    } else {
        EXPECT_TRUE(ScreenShows(background, POINT{0, 0}, RECT{at.x, at.y, at.x + 36, at.y + 32}));
    }
}

INSTANTIATE_TEST_SUITE_P(States, StatusIconTest,
                         ::testing::Values(IconCase{true, false, 6, 0, 668}, IconCase{true, false, 6, 1, 667},
                                           IconCase{true, false, 6, 3, 665}, IconCase{true, false, 6, 7, 665},
                                           IconCase{true, false, 6, -2, 668}, IconCase{true, false, 5, 2, 721},
                                           IconCase{false, true, 4, 0, 665}, IconCase{false, false, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             const IconCase& c = info.param;
                             // Test names may hold only letters, digits and underscores, so a
                             // negative signal is written as "minus2".
                             return std::string(c.connected ? "connected" : c.connecting ? "connecting" : "off") +
                                    "_state" + std::to_string(c.state) + "_signal" +
                                    (c.signal < 0 ? "minus" + std::to_string(-c.signal) : std::to_string(c.signal));
                         });

// The status the main window keeps from a client whose state the test sets.
class StatusTest : public MenuTest {
protected:
    StatusTest() { g_wifiInterface = &client; }
    // The global is cleared in the body, before the member client goes, so it never points at a
    // destroyed client. The status is global too and is reset so the next test starts with it off.
    ~StatusTest() override {
        g_wifiInterface = nullptr;
        StageWifiStatus(false, false, 0, 0);
    }
    // Counts only what this page's window got, so the page that shows and the hidden one can be
    // told apart.
    int Heard(TestMenuPage* page) { return WindowTest::Count(WM_WIFI_STATUS_CHANGED, page->m_hWnd); }

    wifitest::StandInWifi client;
};

TEST_F(StatusTest, WhileThePageJoinsTheIconStepsThroughItsFiveFramesOneASecondAndExtraPaintsRepeatTheFrame) {
    TestMenuPage* page = AddPage();
    // The animation needs a page that joins a network; the end of this test turns the flag off and
    // the animation stops.
    page->joins = true;
    page->Show();
    Pump();
    client.SetState(W::WIFI_CONNECTED);
    LookAtLink();
    client.SetState(W::WIFI_WAIT_FOR_IP);
    const POINT at = g_layoutMetrics->workout.statusItem;
    // Six looks over a round of five frames: the sixth is back where the round began, which is why
    // 665 comes twice in a row.
    for (int frame : {665, 668, 667, 666, 665, 665}) {
        LookAtLink();
        EXPECT_TRUE(g_wifiConnecting);
        EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, frame), at)) << frame;
        // A paint must not step the animation. Only a look at the link does, or any other repaint
        // of the page would speed it up.
        page->Invalidate();
        Pump();
        EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, frame), at)) << "painted again: " << frame;
    }
    // The region page's layout moves it to the banner.
    SetStatusIconAtBanner(true);
    page->Invalidate();
    Pump();
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, 665), g_layoutMetrics->menu.menuBanner));
    // Put back before the checks that follow, which expect the icon at its usual place again.
    SetStatusIconAtBanner(false);
    // Online (no bars: the radio has no network), the icon becomes the
    // animation's first frame.
    client.SetState(W::WIFI_ONLINE);
    LookAtLink();
    client.SetState(W::WIFI_WAIT_FOR_IP);
    LookAtLink();
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, 668), at));
    // A page that joins nothing shows no animation while the client waits.
    page->joins = false;
    // The client still waits for an address, so only the page's flag has changed, and the next
    // look must notice it.
    LookAtLink();
    EXPECT_FALSE(g_wifiConnecting);
}

TEST_F(StatusTest, AChangeIsToldToThePageThatShowsAndAnUnchangedStatusIsNot) {
    TestMenuPage* shown = AddPage();
    TestMenuPage* hidden = AddPage();
    shown->Show();
    Pump();
    LookAtLink();
    // The first look finds what the status already says, so no message goes out; only a difference
    // counts as a change.
    EXPECT_EQ(Heard(shown), 0) << "no adapter, as at the start";
    client.SetState(W::WIFI_CONNECTED);
    LookAtLink();
    EXPECT_EQ(Heard(shown), 1);
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, kPendingImageId), g_layoutMetrics->workout.statusItem));
    LookAtLink();
    EXPECT_EQ(Heard(shown), 1);
    // Waiting for an address is not shown on a page that joins nothing: one
    // change, the icon gone.
    client.SetState(W::WIFI_WAIT_FOR_IP);
    LookAtLink();
    client.SetState(W::WIFI_RECONNECT);
    LookAtLink();
    // Two looks but one message more: waiting for an address already shows as off on this page,
    // and reconnecting shows as off too, so the second look changes nothing.
    EXPECT_EQ(Heard(shown), 2);
    EXPECT_EQ(Heard(hidden), 0);
}

// The network in use comes with the link state at each look, and only while
// connected: the pages mark it from the status.
TEST_F(StatusTest, TheNetworkInUseComesWithTheLinkStateAtEachLook) {
    client.Pretend(L"Gym", W::WIFI_ONLINE);
    LookAtLink();
    EXPECT_EQ(g_wifiNetwork, L"Gym");
    client.Pretend(L"Studio", W::WIFI_WAIT_FOR_IP);
    // The client still has the name "Studio" but is not connected, so the look empties the network
    // instead of keeping "Gym" or taking the new name.
    LookAtLink();
    EXPECT_EQ(g_wifiNetwork, L"");
    client.Pretend(L"Studio", W::WIFI_CONNECTED);
    // Reading the status does not ask the client. The pages see a new network only after a look
    // has copied it.
    EXPECT_EQ(g_wifiNetwork, L"") << "until the next look";
    LookAtLink();
    EXPECT_EQ(g_wifiNetwork, L"Studio");
}

TEST_F(MenuTest, TheClientOnlineAtFullSignalShowsFullBarsAndAWeakerSignalRepaints) {
    StartWifi();
    Radio("add Home rssi=-60");
    PreferredNetwork home;
    home.SSID = L"Home";
    // Lets the client join "Home" without a tap, as the network is among the preferred ones before
    // the time runs.
    _systemSettings.AddPreferredNetwork(home);
    TestMenuPage* page = AddPage();
    page->Show();
    Pump();
    Seconds(21);
    ASSERT_EQ(Wifi().GetWifiState(), W::WIFI_ONLINE);
    // One second more after the client is online, so that the main window's own look can take the
    // new state into the status.
    Seconds(1);
    EXPECT_TRUE(g_wifiConnected);
    EXPECT_EQ(g_wifiBars, 3);
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, 665), g_layoutMetrics->workout.statusItem));
    // Only the signal drops and the link stays up, so the bars alone, from 3 to 0, must be enough
    // to paint the icon again.
    Radio("rssi Home -95");
    Seconds(1);
    EXPECT_EQ(g_wifiBars, 0);
    EXPECT_TRUE(ScreenShows(GetImage(g_imageModule, 668), g_layoutMetrics->workout.statusItem));
}

}  // namespace
}  // namespace menutest
