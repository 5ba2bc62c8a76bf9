// The cloud account on the user page: the forms against the in-process
// cloud test server through the real client, and the outcomes the main
// window relays.
#include "UserPageTestSupport.h"

#include "foundation/LanguageStrings.h"
#include "gui/internal/Input.h"

namespace userpagetest {
namespace {

// The cloud's login request.
constexpr int kLoginCommand = 0x83, kLoginSubCommand = 2;

cloudtest::Account Dana() {
    cloudtest::Account a;
    a.xid = "12345678901234";
    a.pin = "4321";
    a.fullName = "Dana Smith";
    a.email = "dana@example.com";
    a.sex = 1;
    a.weightTenths = 1655;
    a.birthYear = 1988;
    a.birthMonth = 7;
    a.birthDay = 9;
    a.language = 1;
    a.units = 1;
    a.acceptedTerms = 1;
    a.calories[0] = 1200;
    return a;
}

class CloudPageTest : public UserPageTest {
protected:
    // Slot `slot` linked to Dana's account before: its PIN form opens.
    void OpenPinForm(int slot) {
        {
            CUsersLock lock;
            g_users[(size_t)slot]._setup = 1;
            g_users[(size_t)slot]._xid = L"12345678901234";
        }
        SetSelectedUserSlot(slot);
        Open(USER_SELECT);
        ASSERT_EQ(page->Forms().State(), FORM_PIN);
        ASSERT_TRUE(Visible(&page->Pad()));
    }
    std::wstring Text(int id) { return LoadUIString(id); }
    // A touch and release on the toggle's own window, as a finger gives it.
    void Tap(CToggleButton* toggle) {
        toggle->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        toggle->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
    }
    // The creation form's seven rows filled as a person enters them.
    void FillCreateForm() {
        TouchFormRow(ROW_XID);
        ASSERT_TRUE(Visible(&page->Pad()));
        Enter(L"12345678901234");
        ASSERT_EQ(WaitFor(WIFI_REQ_CHECK_XID), 0);
        ASSERT_EQ(page->Profile().SelectedField(), ROW_PIN);
        ASSERT_TRUE(Visible(&page->Pad()));
        for (const wchar_t* text : {L"4321", L"dana@example.com", L"Dana", L"Smith", L"07/09/1988", L"75"}) Enter(text);
    }
};

TEST_F(CloudPageTest, AnAccountCreatedFromTheConsoleRegistersLogsInWelcomesAndLeaves) {
    Online();
    SetUserSlots(2);
    _systemSettings.SetCurrentUser(2);
    {
        CUsersLock lock;
        g_users[2]._displayUnits = 1;
    }
    Open(USER_SELECT);
    Press(USER_CREATE);
    ASSERT_NO_FATAL_FAILURE(FillCreateForm());
    EXPECT_EQ(Record(2)._xid, L"12345678901234");
    EXPECT_EQ(page->Profile().FormValue(ROW_PIN).GetText(), L"****");
    EXPECT_EQ(page->Profile().FormText(ROW_PIN), L"4321");
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"75");
    Press(USER_FEMALE);
    Press(USER_SHARE);
    Press(USER_TERMS);
    ASSERT_TRUE(Visible(&page->Forms().Terms()));
    page->SendMessage(WM_TERMS_ACCEPTED, 0, 0);
    ASSERT_EQ(WaitFor(WIFI_REQ_REGISTER), 0);
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 0);

    const cloudtest::Account account = server.Accounts()["12345678901234"];
    EXPECT_EQ(account.pin, "4321");
    EXPECT_EQ(account.fullName, "Dana Smith");
    EXPECT_EQ(account.email, "dana@example.com");
    EXPECT_EQ(account.sex, 1);
    EXPECT_EQ(account.birthYear, 1988);
    EXPECT_EQ(account.shareWorkoutData, 1);
    EXPECT_EQ(account.acceptedTerms, 1);
    const CUser user = Record(2);
    EXPECT_TRUE(user._cloudLinked);
    EXPECT_EQ(user._setup, 1);
    EXPECT_EQ(user._weight, 165);  // 75 kg
    EXPECT_EQ(Stored(2)._name, L"Dana");
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 2);
    EXPECT_EQ(Sent(WM_CONSOLE_SET_LANGUAGE), 1);
    EXPECT_NE(PopupText().find(L"Dana"), std::wstring::npos);
    EXPECT_TRUE(g_pageShared._messagePopup->IsBackOnClose());

    Advance(29000, 1000);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 0);
    Advance(1000, 500);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    EXPECT_FALSE(g_pageShared._messagePopup->IsWindowVisible());
}

// The terms box is ticked only while the terms show: a tap with a row
// still empty leaves it as it was, however often; with the form filled one
// tap opens the terms and ticks it.
TEST_F(CloudPageTest, TheTermsBoxTicksOnlyWhenTheFilledFormOpensTheTerms) {
    Online();
    SetUserSlots(2);
    _systemSettings.SetCurrentUser(2);
    Open(USER_SELECT);
    Press(USER_CREATE);
    auto* terms = static_cast<CToggleButton*>(page->Button(USER_TERMS));
    for (int tap = 1; tap <= 4; ++tap) {
        Tap(terms);
        EXPECT_FALSE(terms->IsPressed()) << "tap " << tap;
        EXPECT_FALSE(terms->IsSelected()) << "tap " << tap;
        EXPECT_FALSE(Visible(&page->Forms().Terms())) << "tap " << tap;
    }
    ASSERT_NO_FATAL_FAILURE(FillCreateForm());
    Tap(terms);
    EXPECT_TRUE(terms->IsPressed());
    EXPECT_TRUE(terms->IsSelected());
    EXPECT_TRUE(Visible(&page->Forms().Terms()));
}

TEST_F(CloudPageTest, AWrongPinAndAStatusOutsideTheTableShowTheirTexts) {
    Online();
    server.AddAccount(Dana());
    OpenPinForm(3);
    // The PIN form keeps the slot's account number.
    TouchFormRow(ROW_XID);
    EXPECT_FALSE(Visible(&page->Pad()));
    EXPECT_EQ(page->Profile().SelectedField(), ROW_PIN);
    TouchFormRow(ROW_PIN);
    Enter(L"9999");
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 53);
    EXPECT_EQ(PopupText(), Text(565));
    EXPECT_FALSE(Record(3)._cloudLinked);

    server.SetFault({.times = 1, .errorStatus = 63});
    TouchFormRow(ROW_PIN);
    Enter(L"4321");
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 63);
    EXPECT_EQ(PopupText(), Text(504));
}

TEST_F(CloudPageTest, ALoginWhileTheWorkoutPageIsCurrentAsksForTheNoticeAndTheClientThreadSharesTheRecords) {
    Online();
    server.AddAccount(Dana());
    // The answer waits, so that the page works on the records meanwhile.
    server.SetFault({.command = kLoginCommand, .subCommand = kLoginSubCommand, .times = 1, .delayMs = 300});
    workoutPageCurrent = true;
    SetCurrentUserSlot(2);
    _systemSettings.SetCurrentUser(2);
    Open(USER_PROFILE);
    TouchLocalRow(LOCAL_WEIGHT);
    Enter(L"123");
    {
        CUsersLock lock;
        g_users[3]._xid = L"12345678901234";
        g_users[3]._pin = L"4321";
    }
    wifi->LoginUser(&g_users[3]);
    // No pump until the outcome: the page saves slot 2 while the client's
    // thread logs slot 3 in and stores its profile.
    page->SendMessage(WM_BUTTON_CLICK, 0, MENU_BACK);
    page->SendMessage(WM_TIMER, TIMER_REFRESH, 0);
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 0);
    EXPECT_EQ(parent.Count(WM_WORKOUT_SHOW_NOTICE), 1);
    EXPECT_EQ(PopupText(), L"");
    EXPECT_EQ(g_currentUserSlot, 3);
    EXPECT_TRUE(Record(3)._cloudLinked);
    EXPECT_EQ(Record(3)._name, L"Dana");
    EXPECT_EQ(_systemSettings.GetLanguage(), 1);  // the account's, a console language number
    EXPECT_EQ(parent.Count(WM_CONSOLE_SET_LANGUAGE), 1);
    EXPECT_EQ(Stored(2)._weight, 123);
    EXPECT_EQ(Record(2)._weight, 123);
}

TEST_F(CloudPageTest, WithTheServerStalledATapIsHandledAtOnce) {
    Online();
    server.AddAccount(Dana());
    server.SetFault({.command = kLoginCommand, .subCommand = kLoginSubCommand, .stall = true});
    OpenPinForm(3);
    // Handled without the pump, which would wait for the client's thread.
    entered = L"4321";
    page->SendMessage(WM_ENTRY_DONE, 0, (LPARAM)&entered);
    page->SendMessage(WM_BUTTON_CLICK, 0, MENU_BACK);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, parent.Hwnd(), WM_CONSOLE_BACK, WM_CONSOLE_BACK, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, parent.Hwnd(), WM_WIFI_REQUEST_RESULT, WM_WIFI_REQUEST_RESULT, PM_NOREMOVE));
    server.Stop();  // lets the stalled request end
}

// The creation form entered row by row as its chain opens each entry, with
// a tap at each hand-over: queued behind the Done key (the touch is taken
// before the key's click), in the keyboard's delay before its text comes,
// or a Done tapped twice. Every text lands in the row it was typed for and
// the tapped row's entry shows, empty; none runs a row ahead.
TEST_F(CloudPageTest, TheCreationChainKeepsEachTextInItsRowWithTapsAtEveryHandOver) {
    enum Moment { kNoTap, kTapBehindDone, kTapWhileTextComes, kDoneTwiceThenTap };
    struct Step {
        int row;
        const wchar_t* text;
        Moment moment;
    };
    const Step chain[] = {
        {ROW_XID, L"12345678901234", kTapBehindDone},
        {ROW_PIN, L"4321", kDoneTwiceThenTap},
        {ROW_EMAIL, L"dana@example.com", kTapWhileTextComes},
        {ROW_FIRST_NAME, L"Dana", kTapBehindDone},
        {ROW_LAST_NAME, L"Smith", kTapWhileTextComes},
        {ROW_BIRTHDAY, L"07/09/1988", kDoneTwiceThenTap},
        {ROW_WEIGHT, L"75", kNoTap},
    };
    Online();
    SetUserSlots(2);
    _systemSettings.SetCurrentUser(2);
    Open(USER_SELECT);
    Press(USER_CREATE);
    TouchFormRow(ROW_XID);
    auto rowPoint = [&](int row) {
        POINT at = Centre(page->Profile().FormRowRect(row));
        page->ClientToScreen(&at);
        return at;
    };
    auto inject = [](POINT at) {
        plat::InjectTouch(plat::TouchPhase::Down, at.x, at.y);
        plat::InjectTouch(plat::TouchPhase::Up, at.x, at.y);
    };
    for (const Step& step : chain) {
        SCOPED_TRACE(testing::Message() << "row " << step.row);
        const bool keyboard = step.row >= ROW_EMAIL && step.row <= ROW_LAST_NAME;
        CWnd& entry = keyboard ? static_cast<CWnd&>(page->Keyboard()) : static_cast<CWnd&>(page->Pad());
        ASSERT_TRUE(Visible(&entry));
        ASSERT_EQ(page->Profile().SelectedField(), step.row);
        if (keyboard) page->Keyboard().SetText(step.text);
        else page->Pad().SetText(step.text);
        const POINT done = keyboard ? Centre(page->Keyboard().Key(0, KEY_DONE)) : Centre(page->Pad().Key(7));
        const int next = step.row + 1;
        inject(done);
        if (step.moment == kDoneTwiceThenTap) inject(done);
        if (step.moment == kTapWhileTextComes) {
            Pump();
            ASSERT_FALSE(Visible(&entry));
        }
        if (step.moment != kNoTap) {
            // A row the open entry covers is not what a person taps.
            RECT over{};
            const POINT at = rowPoint(next);
            if (step.moment != kTapWhileTextComes) entry.GetWindowRect(&over);
            ASSERT_FALSE(PtInRect(&over, at)) << "the tap lands on the entry";
            inject(at);
        }
        Pump();
        Advance(600, 100);  // the keyboard's delay
        if (step.row == ROW_XID) ASSERT_EQ(WaitFor(WIFI_REQ_CHECK_XID), 0);
        // The rows entered so far hold their texts, the later ones nothing yet.
        for (const Step& row : chain)
            EXPECT_EQ(page->Profile().FormText(row.row), row.row <= step.row ? row.text : L"") << "row " << row.row;
        if (step.moment == kNoTap) continue;
        EXPECT_EQ(page->Profile().SelectedField(), next);
        const bool nextKeyboard = next >= ROW_EMAIL && next <= ROW_LAST_NAME;
        EXPECT_TRUE(Visible(nextKeyboard ? static_cast<CWnd*>(&page->Keyboard()) : &page->Pad()));
        if (nextKeyboard) EXPECT_EQ(page->Keyboard().GetText(), L"");
    }
    EXPECT_EQ(Record(2)._xid, L"12345678901234");
}

TEST_F(CloudPageTest, DeletingSlotTwoUnlinksItWhileSlotThreeStaysLoggedIn) {
    Online();
    server.AddAccount(Dana());
    OpenPinForm(3);
    Enter(L"4321");
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 0);
    ASSERT_EQ(_systemSettings.GetLastLoginUser(), 3);
    SetSelectedUserSlot(2);
    Open(USER_PROFILE);
    page->SendMessage(WM_QUESTION_YES, 0, 0);
    ASSERT_EQ(WaitFor(WIFI_REQ_UNLINK_USER), 0);
    const std::vector<cloudtest::Received> unlinks = server.MessagesOf(0x83, 10);
    ASSERT_EQ(unlinks.size(), 1u);
    EXPECT_EQ(unlinks[0].payload[0], 2);
    EXPECT_EQ(wifi->LastUnlinkSlot(), 2);
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 3);
    EXPECT_EQ(Record(2)._name, L"User B");
    EXPECT_TRUE(Record(3)._cloudLinked);
    EXPECT_EQ(Record(3)._xid, L"12345678901234");
    EXPECT_EQ(g_currentUserSlot, 2);
}

TEST_F(CloudPageTest, TheResultOfALoggedInUserAsksForTodaysCalories) {
    Online();
    server.AddAccount(Dana());
    OpenPinForm(3);
    Enter(L"4321");
    ASSERT_EQ(WaitFor(WIFI_REQ_LOGIN), 0);
    CWorkout finished;
    finished._programType = 0;
    page->ShowWorkoutResult(finished);
    Pump();
    EXPECT_TRUE(Shows(USER_INFO));
    ASSERT_EQ(WaitFor(WIFI_REQ_USER_CALORIES), 0);
    const std::vector<cloudtest::Received> asked = server.MessagesOf(0x83, 9);
    ASSERT_EQ(asked.size(), 1u);
    // Today's calories: the request spans the console's today.
    SYSTEMTIME today;
    GetLocalTime(&today);
    EXPECT_EQ(wifitest::At(asked[0].payload, cloud::caloriesRequest::kFirstYear), (uint32_t)today.wYear);
    EXPECT_EQ(wifitest::At(asked[0].payload, cloud::caloriesRequest::kLastDay), (uint32_t)today.wDay);
    EXPECT_EQ(Record(3)._caloriesAnswer[0], 1200);
}

// ---- outcomes relayed without a server ----

TEST_F(UserPageTest, OfflineTheFormsShowThatTheCloudCannotAnswerInsteadOfWaiting) {
    SetSelectedUserSlot(3);
    {
        CUsersLock lock;
        g_users[3]._setup = 1;
    }
    Open(USER_SELECT);
    Enter(L"4321");
    EXPECT_EQ(PopupText(), LoadUIString(564));
    EXPECT_EQ(Record(3)._pin, L"4321");
}

struct OutcomeCase {
    int form;  // FORM_CREATE or FORM_LOGIN
    int request, status;
    UINT text;  // 0: no popup
};

TEST_F(UserPageTest, EachFailureShowsItsTextOrTheRequestsFallback) {
    const OutcomeCase cases[] = {
        {FORM_CREATE, WIFI_REQ_CHECK_XID, 54, 566},   {FORM_CREATE, WIFI_REQ_CHECK_XID, 38, 561},
        {FORM_CREATE, WIFI_REQ_REGISTER, 47, 562},    {FORM_CREATE, WIFI_REQ_REGISTER, 62, 545},
        {FORM_LOGIN, WIFI_REQ_LOGIN, 45, 563},        {FORM_LOGIN, WIFI_REQ_LOGIN, 59, 571},
        {FORM_LOGIN, WIFI_REQ_LOGIN, 62, 504},        {FORM_LOGIN, WIFI_REQ_RESET_PASSCODE, 45, 563},
        {FORM_LOGIN, WIFI_REQ_RESET_PASSCODE, 62, 0}, {FORM_LOGIN, WIFI_REQ_USER_CALORIES, 0, 0},
    };
    for (const OutcomeCase& c : cases) {
        SetUserSlots(2);
        _systemSettings.SetLastUnLoginUser(2);
        Open(USER_SELECT);
        Press(c.form == FORM_CREATE ? USER_CREATE : USER_LOGIN);
        g_pageShared._messagePopup->Hide();
        page->SendMessage(WM_CLOUD_USER_RESULT, (WPARAM)c.request, (LPARAM)c.status);
        Pump();
        EXPECT_EQ(PopupText(), c.text ? LoadUIString((int)c.text) : std::wstring())
            << c.request << " status " << c.status;
    }
}

TEST_F(UserPageTest, AFailedRegistrationAsksForTheTermsAgain) {
    Open(USER_SELECT);
    Press(USER_CREATE);
    static_cast<CToggleButton*>(page->Button(USER_TERMS))->SetSelected(true);
    page->Forms().Terms().Show();
    page->SendMessage(WM_CLOUD_USER_RESULT, WIFI_REQ_REGISTER, 59);
    EXPECT_FALSE(Visible(&page->Forms().Terms()));
    EXPECT_FALSE(static_cast<CToggleButton*>(page->Button(USER_TERMS))->IsSelected());
}

TEST_F(UserPageTest, ALoginOutcomeNamingNoSlotClearsEveryLogin) {
    for (bool success : {true, false}) {
        {
            CUsersLock lock;
            for (CUser& user : g_users) user._cloudLinked = true;
        }
        SetUserSlots(3);
        _systemSettings.SetLastLoginUser(7);
        _systemSettings.SetLastUnLoginUser(-1);
        Open(USER_SELECT);
        page->SendMessage(WM_CLOUD_USER_RESULT, WIFI_REQ_LOGIN, success ? 0 : 53);
        for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(Record(slot)._cloudLinked) << slot;
        EXPECT_EQ(g_selectedUserSlot, 1);
        EXPECT_EQ(PopupText(), L"");
        if (success) {
            EXPECT_EQ(g_currentUserSlot, 1);
        }
    }
}

TEST_F(UserPageTest, ASecondLoginOfTheLoggedInSlotShowsNothingAndStartsNoTimer) {
    {
        CUsersLock lock;
        g_users[2]._cloudLinked = true;
    }
    _systemSettings.SetLastLoginUser(2);
    Open(USER_SELECT);
    page->SendMessage(WM_CLOUD_USER_RESULT, WIFI_REQ_LOGIN, 0);
    EXPECT_EQ(PopupText(), L"");
    EXPECT_EQ(g_currentUserSlot, 2);
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 2);
    EXPECT_FALSE(KillTimer(page->m_hWnd, TIMER_USER_LEAVE));
}

}  // namespace
}  // namespace userpagetest
