// The user page's frame: what each entry mode shows, leaving the page,
// keys, Wi-Fi leaving the online state, and deleting a user.
#include "UserPageTestSupport.h"

#include "foundation/controls/popups/QuestionPopup.h"

#include <set>

namespace userpagetest {
namespace {

// The buttons whose visibility the table checks: shared Go and Back and the page's own.
const int kChecked[] = {MENU_GO, MENU_BACK, 29, 30, 31, 32, 43, 44, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88};

// One row of the show table. `shown` is an exact set: a button of kChecked that is not listed must
// be hidden, so a new button needs an entry in kChecked and in each row whose view shows it.
struct ShowCase {
    const char* name;
    int mode;
    int slot;
    int setup;
    // Used twice: it brings the connection up and marks the slot as cloud linked, so no row is
    // online with an unlinked slot.
    bool online;
    std::set<int> shown;
    bool pad, calendar, summary;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure in
// place of the struct's raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class ShowTableTest : public UserPageTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowTableTest, EachShowStartsFromHiddenControlsAndShowsItsView) {
    const ShowCase& c = GetParam();
    if (c.online) Online();
    SetUserSlots(c.slot);
    _systemSettings.SetCurrentUser(c.slot);
    {
        // The lock's scope ends before the page is opened; the record has to be ready by then,
        // since the show picks its view from it.
        CUsersLock lock;
        g_users[(size_t)c.slot]._setup = c.setup;
        g_users[(size_t)c.slot]._cloudLinked = c.online;
    }
    // Whatever a view left shown before, the next show starts afresh.
    page->Button(USER_CREATE)->Show();
    page->Keyboard().Show();
    // The result view needs a finished workout to show, so it is entered through ShowWorkoutResult
    // and not by its mode alone.
    if (c.mode == USER_RESULT) {
        CWorkout workout;
        workout._programType = 3;
        page->ShowWorkoutResult(workout);
        Pump();
    } else {
        Open(c.mode);
    }
    // Compared both ways: in "selection" 77 and 82 to 85 must show, and MENU_BACK, which is not
    // listed, must not.
    for (int index : kChecked) EXPECT_EQ(Shows(index), c.shown.count(index) == 1) << c.name << ": button " << index;
    EXPECT_EQ(Visible(&page->Pad()), c.pad) << c.name;
    EXPECT_FALSE(Visible(&page->Keyboard())) << c.name;
    EXPECT_EQ(Visible(&page->History().Calendar()), c.calendar) << c.name;
    EXPECT_EQ(Visible(&page->History().Summary()), c.summary) << c.name;
    EXPECT_FALSE(Visible(&page->History().Chart())) << c.name;
}

// Rows are meant to be read in pairs. "selection" and "pin_form" differ only in setup, 0 against
// 1, which swaps the five buttons for Back, 43 and the pad. "guest_online" adds 80, 81, 86 and 88
// to "guest_profile", while "offline_user_profile" with setup 1 shows no more than
// "local_profile": the extra buttons come with being online. The names become test name suffixes,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShowTableTest,
    ::testing::Values(
        ShowCase{"selection", USER_SELECT, 2, 0, false, {77, 82, 83, 84, 85}, false, false, false},
        ShowCase{"pin_form", USER_SELECT, 2, 1, false, {MENU_BACK, 43}, true, false, false},
        ShowCase{"guest_profile", USER_PROFILE, 0, 0, false, {MENU_BACK, 31, 43, 78, 79}, false, false, false},
        ShowCase{
            "guest_online", USER_PROFILE, 0, 0, true, {MENU_BACK, 31, 43, 78, 79, 80, 81, 86, 88}, false, false, false},
        ShowCase{"local_profile", USER_PROFILE, 2, 0, false, {MENU_BACK, 31, 43, 78, 79}, false, false, false},
        ShowCase{"cloud_profile",
                 USER_PROFILE,
                 2,
                 1,
                 true,
                 {MENU_BACK, 31, 43, 78, 79, 80, 81, 86, 88},
                 false,
                 false,
                 false},
        ShowCase{"offline_user_profile", USER_PROFILE, 2, 1, false, {MENU_BACK, 31, 43, 78, 79}, false, false, false},
        ShowCase{"history", USER_HISTORY, 2, 0, false, {MENU_BACK}, false, true, false},
        ShowCase{"result", USER_RESULT, 2, 0, false, {MENU_BACK}, false, false, true}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(UserPageTest, BackInTheSelectionStoresTheCurrentUserAndLeaves) {
    SetCurrentUserSlot(3);
    _systemSettings.SetCurrentUser(1);
    Open(USER_SELECT);
    // The selection by itself shows no Back button, as its row in the table above says, so a form
    // is opened first.
    Press(USER_LOGIN);
    Press(MENU_BACK);
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 3);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    EXPECT_GE(Sent(WM_CONSOLE_ACTIVITY), 2);
    // A current slot outside the list leaves the setting alone.
    SetCurrentUserSlot(9);
    Open(USER_SELECT);
    Press(USER_LOGIN);
    Press(MENU_BACK);
    // Still the 3 stored by the first pass: slot 9 was not written.
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 3);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
}

TEST_F(UserPageTest, KeysLeaveOrCloseTheEntryWidgets) {
    SetCurrentUserSlot(2);
    _systemSettings.SetCurrentUser(2);
    Open(USER_PROFILE);
    TouchLocalRow(LOCAL_WEIGHT);
    ASSERT_TRUE(Visible(&page->Pad()));
    // With the pad open, Go only closes it; the page stays until the Back key comes.
    Key(kConsoleKeyGo);
    EXPECT_FALSE(Visible(&page->Pad()));
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 0);
    Key(kConsoleKeyBack);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    // A key the page has no use for: the count stays at 1.
    Key(7);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
}

TEST_F(UserPageTest, OfflineTheCurrentUsersLoginIsForgottenWithinASecond) {
    SetCurrentUserSlot(2);
    Open(USER_PROFILE);
    {
        CUsersLock lock;
        g_users[2]._cloudLinked = true;
        // Slot 3 is linked as a control: only the current slot, 2, may lose its login.
        g_users[3]._cloudLinked = true;
    }
    Advance(1000, 100);
    EXPECT_FALSE(Record(2)._cloudLinked);
    EXPECT_TRUE(Record(3)._cloudLinked);
}

TEST_F(UserPageTest, TheGuestCannotBeDeletedAndNoOnlyHidesTheQuestion) {
    SetUserSlots(0);
    Open(USER_PROFILE);
    const CUser before = Record(0);
    Press(USER_DELETE);
    EXPECT_TRUE(Visible(&page->Question()));
    EXPECT_EQ(page->Question().GetMode(), QuestionMode::kYesNo);
    page->SendMessage(WM_QUESTION_NO, 0, 0);
    EXPECT_FALSE(Visible(&page->Question()));
    // Sent straight to the page although the question is already hidden, so the guest's record is
    // seen to withstand even a Yes.
    page->SendMessage(WM_QUESTION_YES, 0, 0);
    EXPECT_EQ(Record(0)._name, before._name);
}

TEST_F(UserPageTest, DeletingSlotTwoResetsItRemovesItsWorkoutsAndMakesItCurrent) {
    SaveWorkoutOn(2, Date(2026, 12, 1, 9));
    {
        CUsersLock lock;
        g_users[2]._name = L"Robin";
        g_users[2]._xid = L"12345678901234";
        g_users[2]._setup = 1;
    }
    // Stores the changed record first, so that reading the default name back from storage below
    // shows that the deletion was saved too.
    g_users[2].SaveUser();
    SetSelectedUserSlot(2);
    // Current and selected slot differ on purpose: the current slot can become 2 only through the
    // deletion.
    SetCurrentUserSlot(1);
    Open(USER_PROFILE);
    page->SendMessage(WM_QUESTION_YES, 0, 0);
    Pump();
    // The record in memory and the stored one must both be reset, or the deleted user would return
    // with the next load.
    for (const CUser& user : {Record(2), Stored(2)}) {
        EXPECT_EQ(user._name, L"User B");
        EXPECT_EQ(user._lastName, L"");
        EXPECT_EQ(user._setup, 0);
        EXPECT_EQ(user._xid, L"00000000000000");
    }
    EXPECT_EQ(g_currentUserSlot, 2);
    EXPECT_EQ(_systemSettings.GetCurrentUser(), 2);
    std::vector<CWorkout> left;
    CUserWorkouts::LoadUserWorkouts(2, {Date(2026, 12, 1)}, &left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(page->Profile().LocalValue(LOCAL_FIRST_NAME).GetText(), L"User B");
    // The fields now show the reset record and count as unedited.
    EXPECT_FALSE(page->Profile().IsDirty());
}

TEST_F(UserPageTest, DeletingInTheSelectionOpensTheLogInForm) {
    SetSelectedUserSlot(4);
    {
        CUsersLock lock;
        g_users[4]._setup = 1;
    }
    Open(USER_SELECT);
    ASSERT_EQ(page->Forms().State(), FORM_PIN);
    page->SendMessage(WM_QUESTION_YES, 0, 0);
    EXPECT_EQ(Record(4)._name, L"User D");
    // The reset clears the slot's setup mark, so the PIN form, which needs a known account, gives
    // way to the log-in form with an empty number.
    EXPECT_EQ(page->Forms().State(), FORM_LOGIN);
    EXPECT_EQ(page->Profile().FormText(ROW_XID), L"");
}

}  // namespace
}  // namespace userpagetest
