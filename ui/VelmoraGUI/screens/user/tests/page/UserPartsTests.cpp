// The parts of the user page on their own, over a stand-in page that records
// what a part asks of it: each part keeps its own state and buttons, and asks
// the page for the view, another part's button, the popup and its messages
// to the main window.
#include "UserPageTestSupport.h"

#include "screens/user/UserCloudForms.h"
#include "screens/user/UserFormRows.h"
#include "screens/user/UserHistory.h"
#include "screens/user/UserPageHost.h"
#include "screens/user/UserPageTexts.h"
#include "screens/user/UserProfile.h"
#include "screens/user/UserRecords.h"
#include "screens/user/UserViews.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace userpagetest {
namespace {

// What the page does for a part, recorded. The page's buttons that no part
// under test holds are spare toggles of the stand-in.
class StandInPage : public IUserPage {
public:
    explicit StandInPage(CWnd* parent) {
        const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
        window.Create(parent, 0, 0, width, height);
        window.ShowWindow(SW_SHOW);
        const MenuScreenMetrics& m = g_layoutMetrics->menu;
        const POINT keys = m.entryWidgetOrigins[0];
        keyboard.Create(&window, keys.x, keys.y, m.keyboardRight, height);
        const POINT pad = m.entryWidgetOrigins[1];
        entryPad.Create(&window, pad.x, pad.y, pad.x + m.entryPadSize.cx, pad.y + m.entryPadSize.cy);
        keyboard.Hide();
        entryPad.Hide();
    }
    // A part's buttons made on the stand-in; the page hands them out by index.
    void Adopt(std::function<CImageButton*(int)> owner) {
        for (int index = USER_NEXT_WORKOUT; index <= USER_RESET_PASSCODE; ++index)
            if (CImageButton* button = owner(index)) button->Create(&window, g_imageModule, 536, 537, 0, 0, index);
        owners.push_back(std::move(owner));
    }

    int EntryMode() const override { return entryMode; }
    int SubView() const override { return subView; }
    void SetSubView(int view) override { subView = view; }
    CImageButton* Button(int index) override {
        if (missing.count(index)) return nullptr;
        for (auto& owner : owners)
            if (CImageButton* button = owner(index)) return button;
        std::unique_ptr<CToggleButton>& spare = spares[index];
        if (!spare) {
            spare = std::make_unique<CToggleButton>();
            spare->Create(&window, g_imageModule, 536, 537, 0, 0, index);
        }
        return spare.get();
    }
    void ShowView(int view) override { ApplyUserView(*this, view); }
    CEntryPad& Pad() override { return entryPad; }
    CKeyboard& Keyboard() override { return keyboard; }
    void SetViewBackground(int imageId) override { backgrounds.push_back(imageId); }
    void TakePopup() override { ++popupsTaken; }
    void ShowPopup(UINT titleId, UINT textId, bool leave) override { popups.emplace_back(titleId, textId, leave); }
    void ShowPopupText(const std::wstring&, const std::wstring& text, bool) override { popupTexts.push_back(text); }
    void Tell(UINT message, WPARAM wParam, LPARAM) override { told.emplace_back(message, wParam); }
    void Ask(UINT message, WPARAM) override { asked.push_back(message); }
    bool Shown() const override { return true; }
    void StartLeaveTimer() override { ++leaveTimers; }
    bool WorkoutPageCurrent() const override { return false; }
    void UserChanged(int slot) override { usersChanged.push_back(slot); }
    void Redraw() override { ++redraws; }

    bool Shows(int index) { return Visible(Button(index)); }
    int Told(UINT message) const {
        return (int)std::count_if(told.begin(), told.end(), [&](const auto& t) { return t.first == message; });
    }

    CBaseWnd window;
    CEntryPad entryPad;
    CKeyboard keyboard;
    std::vector<std::function<CImageButton*(int)>> owners;
    std::map<int, std::unique_ptr<CToggleButton>> spares;
    // Indexes the stand-in hands out no button for.
    std::set<int> missing;
    int entryMode = USER_SELECT;
    int subView = SUBVIEW_PROFILE;
    std::vector<int> backgrounds;
    int popupsTaken = 0;
    std::vector<std::tuple<UINT, UINT, bool>> popups;
    std::vector<std::wstring> popupTexts;
    std::vector<std::pair<UINT, WPARAM>> told;
    std::vector<UINT> asked;
    int leaveTimers = 0;
    std::vector<int> usersChanged;
    int redraws = 0;
};

// The rows the cloud forms fill, recorded: the texts are the test's.
class StandInRows : public IUserFormRows {
public:
    void StartCreation() override { calls.push_back(L"StartCreation"); }
    void StartLogin(const std::wstring& xid) override { calls.push_back(L"StartLogin " + xid); }
    const std::wstring& FormText(int row) const override { return texts[(size_t)row]; }
    void SetFormValue(int row, const std::wstring& text) override {
        texts[(size_t)row] = text;
        calls.push_back(L"SetFormValue " + std::to_wstring(row) + L" " + text);
    }
    int SelectedField() const override { return selected; }
    void SelectField(int row) override { selected = row; }
    void OpenAccountRow(int row, const std::wstring& text) override {
        selected = row;
        calls.push_back(L"OpenAccountRow " + std::to_wstring(row) + L" " + text);
    }
    void TouchCreateRow(int row) override { calls.push_back(L"TouchCreateRow " + std::to_wstring(row)); }
    void EnterCreateRow(const std::wstring& text) override { calls.push_back(L"EnterCreateRow " + text); }
    void TakeAccount(CUser& user) const override {
        user._xid = texts[ROW_XID];
        user._pin = texts[ROW_PIN];
        user._email = texts[ROW_EMAIL];
        user._displayUnits = 1;
    }
    void SaveCreation() override { calls.push_back(L"SaveCreation"); }

    std::array<std::wstring, kFormRows> texts;
    int selected = ROW_XID;
    std::vector<std::wstring> calls;
};

class UserParts : public UserPageTest {
protected:
    UserParts() : stand(std::make_unique<StandInPage>(CWnd::FromHandle(parent.Hwnd()))) {}
    ~UserParts() override {
        // The shared Go goes back to the page before the stand-in's window goes.
        if (!g_menuButtons.empty()) g_menuButtons[MENU_GO]->SetParent(page.get());
        stand.reset();
    }
    std::unique_ptr<StandInPage> stand;
};

// A weight entered on the cloud profile in kilograms is kept inside the
// model's limits (20 to 180 kg) and stored in pounds; an entry of the
// account's rows opens nothing; from the history entry nothing is saved.
TEST_F(UserParts, TheProfileKeepsACloudWeightInsideTheModelsLimitsAndSavesItInPounds) {
    userpage::ChangeUser(1, [](CUser& user) { user._displayUnits = 1; });
    stand->entryMode = USER_PROFILE;
    CUserProfile profile(*stand);
    stand->Adopt([&](int index) { return profile.Button(index); });
    profile.Place();
    profile.ShowCloud();
    EXPECT_TRUE(profile.CloudShown());
    EXPECT_TRUE(stand->Shows(USER_METRIC));
    EXPECT_TRUE(stand->Shows(USER_RESET_PASSCODE));
    // Another part's button, asked of the page by its index.
    EXPECT_FALSE(stand->Shows(USER_TERMS));

    profile.TouchFormRow(ROW_EMAIL, false);
    EXPECT_FALSE(Visible(&stand->entryPad));
    EXPECT_FALSE(Visible(&stand->keyboard));
    profile.TouchFormRow(ROW_WEIGHT, false);
    ASSERT_TRUE(Visible(&stand->entryPad));
    EXPECT_EQ(profile.SelectedField(), ROW_WEIGHT);
    const int redraws = stand->redraws;
    profile.EnterCloudField(L"500");
    EXPECT_EQ(profile.FormText(ROW_WEIGHT), L"180");
    EXPECT_TRUE(profile.IsDirty());
    EXPECT_GT(stand->redraws, redraws);
    profile.Save();
    EXPECT_EQ(Record(1)._weight, PoundsFromKilograms(180));
    EXPECT_EQ(Stored(1)._weight, PoundsFromKilograms(180));

    stand->entryMode = USER_HISTORY;
    profile.EnterCloudField(L"60");
    profile.Save();
    EXPECT_EQ(Record(1)._weight, PoundsFromKilograms(180));
}

// Offline, the log-in form takes the account and PIN into the selected
// record and shows the no-response text through the page's popup instead
// of asking the cloud; the cloud's failures show their texts the same way.
TEST_F(UserParts, TheCloudFormsTakeTheLogInAndShowTheirOutcomesThroughThePagesPopup) {
    RefreshWifiStatus(nullptr, false);
    ASSERT_NE(g_wifiState, KVTWifiInterface::WIFI_ONLINE);
    CUserProfile profile(*stand);
    CUserCloudForms forms(*stand, profile);
    stand->Adopt([&](int index) { return profile.Button(index); });
    stand->Adopt([&](int index) { return forms.Button(index); });
    profile.Place();
    forms.Place();

    forms.ShowLoginForm();
    EXPECT_EQ(forms.State(), FORM_LOGIN);
    EXPECT_EQ(stand->popupsTaken, 1);
    EXPECT_TRUE(stand->Shows(USER_TO_SELECTION));
    EXPECT_FALSE(stand->Shows(USER_CREATE));
    EXPECT_FALSE(stand->Shows(USER_DELETE));

    forms.TouchRow(ROW_EMAIL);  // not a row of the log-in form
    EXPECT_FALSE(Visible(&stand->entryPad));
    forms.TouchRow(ROW_XID);
    ASSERT_TRUE(Visible(&stand->entryPad));
    forms.Enter(L"12345678901234");
    EXPECT_EQ(profile.SelectedField(), ROW_PIN);
    forms.Enter(L"4321");
    EXPECT_EQ(Record(g_selectedUserSlot)._xid, L"12345678901234");
    EXPECT_EQ(Record(g_selectedUserSlot)._pin, L"4321");
    using Popup = std::tuple<UINT, UINT, bool>;
    EXPECT_EQ(stand->popups, (std::vector<Popup>{{userpage::kLoginTitle, userpage::kNoResponseText, false}}));

    forms.CloudResult(WIFI_REQ_RESET_PASSCODE, 47);
    forms.CloudResult(WIFI_REQ_USER_CALORIES, 0);  // no failure, no popup
    EXPECT_EQ(stand->popups.back(), (Popup{0, 562, false}));
    EXPECT_EQ(stand->popups.size(), 2u);
}

// The cloud forms fill their rows only through IUserFormRows, here without
// a profile: a touch goes to the creation form's row only while that form
// shows; the terms accepted put the rows' account and the consent into the
// current user's record and save the creation (offline nothing is asked of
// the cloud); the log-in form opens the account's rows' pads and moves on
// from the account number to the PIN.
TEST_F(UserParts, TheCloudFormsFillTheirRowsThroughTheRowsInterfaceAlone) {
    RefreshWifiStatus(nullptr, false);
    StandInRows rows;
    CUserCloudForms forms(*stand, rows);
    stand->Adopt([&](int index) { return forms.Button(index); });
    forms.Terms().Create(&stand->window);
    forms.Place();

    forms.TouchRow(ROW_EMAIL);  // the selection has no rows
    EXPECT_TRUE(rows.calls.empty());
    forms.ShowCreateForm();
    forms.TouchRow(ROW_EMAIL);
    rows.selected = ROW_EMAIL;
    forms.Enter(L"dana@example.com");
    EXPECT_EQ(rows.calls,
              (std::vector<std::wstring>{L"StartCreation", L"TouchCreateRow 2", L"EnterCreateRow dana@example.com"}));

    rows.texts = {L"12345678901234", L"4321", L"dana@example.com", L"Dana", L"Smith", L"07/09/1988", L"75"};
    forms.ToggleTerms();
    ASSERT_TRUE(Visible(&forms.Terms()));
    rows.calls.clear();
    forms.TermsAccepted();
    const CUser record = Record(_systemSettings.GetCurrentUser());
    EXPECT_EQ(record._xid, L"12345678901234");
    EXPECT_EQ(record._pin, L"4321");
    EXPECT_EQ(record._email, L"dana@example.com");
    EXPECT_EQ(record._displayUnits, 1);
    EXPECT_EQ(record._acceptedTerms, 1);
    EXPECT_EQ(rows.calls, std::vector<std::wstring>{L"SaveCreation"});
    using Popup = std::tuple<UINT, UINT, bool>;
    ASSERT_FALSE(stand->popups.empty());
    EXPECT_EQ(stand->popups.back(), (Popup{userpage::kCreateTitle, userpage::kNoResponseText, false}));

    rows.calls.clear();
    forms.ShowLoginForm();
    forms.TouchRow(ROW_XID);
    forms.Enter(L"98765432109876");
    EXPECT_EQ(rows.calls, (std::vector<std::wstring>{L"StartLogin " + Record(g_selectedUserSlot)._xid,
                                                     L"OpenAccountRow 0 12345678901234",
                                                     L"SetFormValue 0 98765432109876", L"OpenAccountRow 1 "}));
}

// The history opens the chart of the workout shown from its summary and
// repeats it only from there: the repeat goes to the main window through the
// page with the workout shown.
TEST_F(UserParts, TheHistoryOpensTheChartAndRepeatsTheWorkoutShownOnlyFromIt) {
    for (int hour : {7, 9}) SaveWorkoutOn(1, Date(2026, 12, 3, hour));
    stand->entryMode = USER_HISTORY;
    CUserHistory history(*stand);
    stand->Adopt([&](int index) { return history.Button(index); });
    history.Create(&stand->window);
    history.Place();
    CImageButton* go = g_menuButtons.at(MENU_GO);
    go->SetParent(&stand->window);

    history.Show();
    EXPECT_EQ(stand->subView, SUBVIEW_HISTORY);
    EXPECT_EQ(stand->backgrounds, std::vector<int>{638});
    EXPECT_FALSE(stand->Shows(USER_PROFILE_TAB));  // not from the history entry
    ASSERT_TRUE(Visible(&history.Calendar()));
    CWorkoutCalendar& calendar = history.Calendar();
    const CalendarMetrics& m = g_layoutMetrics->menu.calendar;
    bool touched = false;
    for (int c = 1; c < kCalendarColumns && !touched; ++c)
        for (int r = 0; r < kCalendarRows && !touched; ++r)
            if ((calendar.CellDay(c, r) & 0xFF) == 3) {
                const int x = m.selection.x + m.cellStep.cx * c + m.cellTouch.cx / 2;
                const int y = m.selection.y + m.cellStep.cy * r + m.cellTouch.cy / 2;
                calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
                calendar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                touched = true;
            }
    ASSERT_TRUE(touched);
    history.CalendarTouched();
    ASSERT_EQ(history.Workouts().size(), 2u);
    EXPECT_EQ(history.PositionText().GetText(), L"1 of 2");
    EXPECT_TRUE(stand->Shows(USER_NEXT_WORKOUT));
    EXPECT_FALSE(history.Repeat());

    history.OpenChart();
    EXPECT_EQ(stand->subView, SUBVIEW_CHART);
    EXPECT_TRUE(Visible(&history.Chart()));
    EXPECT_FALSE(Visible(&calendar));
    EXPECT_TRUE(Visible(go));
    history.Step(+1);
    EXPECT_EQ(history.PositionText().GetText(), L"2 of 2");
    EXPECT_EQ(stand->Told(WM_WORKOUT_REPEAT), 0);
    ASSERT_TRUE(history.Repeat());
    ASSERT_EQ(stand->Told(WM_WORKOUT_REPEAT), 1);
    EXPECT_EQ(stand->told.back().second, reinterpret_cast<WPARAM>(&history.Workouts()[1]));

    history.BackToList(true);
    EXPECT_EQ(stand->subView, SUBVIEW_HISTORY);
    EXPECT_FALSE(Visible(&history.Chart()));
    EXPECT_TRUE(Visible(&history.Summary()));
    EXPECT_TRUE(stand->Shows(USER_PROFILE_TAB));  // the key's way back keeps the tab
    EXPECT_FALSE(Visible(go));
}

// Each view shows its buttons and hides the others, whatever showed before;
// the history's workout steps stay as the count of workouts left them.
TEST_F(UserParts, EachViewShowsItsButtonsAndHidesTheOthers) {
    struct Case {
        int view;
        std::set<int> shown;
        bool keepsSteps;
    };
    const Case cases[] = {
        {USER_VIEW_NONE, {}, false},
        {USER_VIEW_SELECTION, {USER_CREATE, USER_LOGIN, USER_TO_PROFILE, USER_CREATE_INFO, USER_LOGIN_INFO}, false},
        {USER_VIEW_CREATE_FORM,
         {USER_TO_SELECTION, USER_MALE, USER_FEMALE, USER_METRIC, USER_STANDARD, USER_SHARE, USER_TERMS},
         false},
        {USER_VIEW_LOGIN_FORM, {USER_TO_SELECTION}, false},
        {USER_VIEW_PIN_FORM, {USER_DELETE}, false},
        {USER_VIEW_LOCAL_PROFILE, {USER_HISTORY_TAB, USER_DELETE, USER_MALE, USER_FEMALE}, false},
        {USER_VIEW_CLOUD_PROFILE,
         {USER_HISTORY_TAB, USER_DELETE, USER_MALE, USER_FEMALE, USER_METRIC, USER_STANDARD, USER_SHARE,
          USER_RESET_PASSCODE},
         false},
        {USER_VIEW_HISTORY, {USER_PROFILE_TAB}, true},
        {USER_VIEW_HISTORY_ALONE, {}, true},
        {USER_VIEW_CHART, {}, true},
        {USER_VIEW_RESULT, {}, false},
        {USER_VIEW_RESULT_CLOUD, {USER_INFO}, false},
    };
    static_assert(std::size(cases) == kUserViewCount);
    for (const Case& c : cases) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(testing::Message() << "view " << c.view << (before ? ", all shown before" : ", none"));
            for (int index : kUserButtons) {
                if (before) stand->Button(index)->Show();
                else stand->Button(index)->Hide();
            }
            stand->ShowView(c.view);
            for (int index : kUserButtons) {
                const bool step = index == USER_NEXT_WORKOUT || index == USER_PREVIOUS_WORKOUT;
                const bool expected = step && c.keepsSteps ? before : c.shown.count(index) > 0;
                EXPECT_EQ(stand->Shows(index), expected) << "button " << index;
            }
        }
    }
}

// A button the page does not hand out is passed over, the others still
// follow the view; an unknown view or button changes nothing.
TEST_F(UserParts, AViewPassesOverAButtonThePageDoesNotHold) {
    stand->missing = {USER_DELETE, USER_PROFILE_TAB};
    for (int index : kUserButtons)
        if (CImageButton* button = stand->Button(index)) button->Show();
    stand->ShowView(USER_VIEW_PIN_FORM);
    EXPECT_EQ(stand->Button(USER_DELETE), nullptr);
    EXPECT_FALSE(stand->Shows(USER_TO_SELECTION));
    stand->ShowView(USER_VIEW_LOCAL_PROFILE);
    EXPECT_TRUE(stand->Shows(USER_HISTORY_TAB));
    for (int view : {-1, (int)kUserViewCount}) {
        stand->ShowView(view);
        EXPECT_TRUE(stand->Shows(USER_HISTORY_TAB)) << view;
        EXPECT_FALSE(stand->Shows(USER_CREATE)) << view;
    }
    EXPECT_EQ(UserViewAct(USER_VIEW_SELECTION, 999), UserButtonAct::Keep);
    EXPECT_EQ(UserViewAct(kUserViewCount, USER_CREATE), UserButtonAct::Keep);
    EXPECT_EQ(UserViewAct(USER_VIEW_SELECTION, USER_CREATE), UserButtonAct::Show);
}

}  // namespace
}  // namespace userpagetest
