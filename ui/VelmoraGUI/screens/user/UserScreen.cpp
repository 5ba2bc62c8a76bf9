// CUserScreen: construction, showing the views, the dispatch of buttons,
// keys, timers and the parts' messages, the page's paint and the deletion of
// a user.
#include "UserScreen.h"

#include "KVTWifiInterface.h"
#include "UserMessages.h"
#include "UserPageTexts.h"
#include "UserRecords.h"
#include "UserViews.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/UserWorkouts.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

using namespace userpage;

namespace {

// Picture ids for SetViewBackground: 619 lies behind the selection and the profile, 638 behind a
// workout's result.
constexpr int kPageBackground = 619;
constexpr int kHistoryBackground = 638;
constexpr int kTitleStyle = 5, kCaptionStyle = 8;
constexpr UINT kDeleteCaption = 308, kDeleteQuestion = 428;
constexpr UINT kCreateInfoTitle = 534, kCreateInfoText = 524, kLoginInfoTitle = 535, kLoginInfoText = 526;

// Button index -> images and caption, as the page creates them.
struct ButtonSpec {
    // Does three jobs: Button() finds the member by it, Create gets it as the button's number, and
    // OnButton switches on it.
    int index;
    int normal, pressed;
    // A string id; with 0 CreateButtons makes no caption, and the row's placement is then not
    // read.
    UINT caption;
    int placement;
};
// The row order is a contract with two other lists: kUserButtons, which gives the views' table its
// columns, and the places array in CreateButtons. A new button goes into the same position in all
// three.
constexpr ButtonSpec kButtons[] = {
    {USER_NEXT_WORKOUT, 189, 0, 0, 0},
    {USER_PREVIOUS_WORKOUT, 190, 0, 0, 0},
    {USER_HISTORY_TAB, 210, 621, 0, 0},
    {USER_PROFILE_TAB, 209, 620, 0, 0},
    {USER_DELETE, 262, 263, kDeleteCaption, kCaptionLeft},
    {USER_INFO, 719, 720, 0, 0},
    {USER_TO_SELECTION, 634, 635, 0, 0},
    {USER_TO_PROFILE, 636, 637, 0, 0},
    {USER_MALE, 536, 537, 28, kCaptionInside},
    {USER_FEMALE, 536, 537, 29, kCaptionInside},
    {USER_METRIC, 536, 537, 219, kCaptionInside},
    {USER_STANDARD, 536, 537, 218, kCaptionInside},
    {USER_CREATE, 686, 687, 534, kCaptionBelow},
    {USER_LOGIN, 688, 689, 535, kCaptionBelow},
    {USER_CREATE_INFO, 483, 0, 0, 0},
    {USER_LOGIN_INFO, 483, 0, 0, 0},
    {USER_SHARE, 690, 691, 0, 0},
    {USER_TERMS, 690, 691, 0, 0},
    {USER_RESET_PASSCODE, 483, 639, 0, 0},
};
// The count is checked before the order, since ButtonsInTableOrder runs its index up to
// kUserButtonCount over this array.
static_assert(std::size(kButtons) == kUserButtonCount);

// The views' table has a column for each button, in the order they are made.
constexpr bool ButtonsInTableOrder() {
    for (int i = 0; i < kUserButtonCount; ++i)
        if (kButtons[i].index != kUserButtons[i]) return false;
    return true;
}
// Stops the build when two rows are swapped; otherwise a view would show or hide the wrong button
// without any error at run time.
static_assert(ButtonsInTableOrder());

// Null for an index outside the shared list, and possibly for an empty place inside it, so callers
// test the result before using it.
CImageButton* SharedButton(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? g_menuButtons[(size_t)index] : nullptr;
}

void HideShared(int index) {
    if (CImageButton* button = SharedButton(index)) button->Hide();
}

// The handle is tested first, so a window that has not been created counts as hidden and
// IsWindowVisible is not asked about a null handle.
bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

bool CloudOnline() { return g_wifiState == KVTWifiInterface::WIFI_ONLINE; }

// The flag is copied out under the lock and stays false when the current slot lies outside the
// list. It is a snapshot: the client's thread may change the record as soon as the lock is
// released.
bool CurrentUserLoggedIn() {
    bool loggedIn = false;
    ReadUser(g_currentUserSlot, [&](const CUser& user) { loggedIn = user._cloudLinked; });
    return loggedIn;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUserScreen, CMenuScreen)
ON_MESSAGE(WM_BUTTON_CLICK, &CUserScreen::OnButton)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_PART_MESSAGE(WM_CALENDAR_TOUCHED, _history, CalendarTouched)
ON_PART_MESSAGE(WM_SUMMARY_TOUCHED, _history, OpenChart)
ON_PART_MESSAGE(WM_CHART_HELP, _history, ShowChartHelp)
ON_MESSAGE(WM_CONSOLE_KEY, &CUserScreen::OnConsoleKey)
ON_MESSAGE(WM_QUESTION_YES, &CUserScreen::OnDeleteConfirmed)
ON_MESSAGE(WM_QUESTION_NO, &CUserScreen::OnDeleteCancelled)
ON_MESSAGE(WM_ENTRY_DONE, &CUserScreen::OnEntryDone)
ON_PART_MESSAGE(WM_CLOUD_USER_RESULT, _forms, CloudResult)
ON_PART_MESSAGE(WM_TERMS_ACCEPTED, _forms, TermsAccepted)
ON_PART_MESSAGE(WM_TERMS_DECLINED, _forms, TermsDeclined)
ON_WM_TIMER()
END_MESSAGE_MAP()

CUserScreen::CUserScreen(CWnd* parent)
    : CMenuScreen(parent), _profile(*this), _forms(*this, _profile), _history(*this), _entryMode(USER_SELECT),
      _subView(SUBVIEW_PROFILE), _repeatPosted(false) {
    // The page begins in selection mode with the profile sub-view. SetEntryMode may change the
    // mode before Show, which is where the mode takes effect.
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    PlaceTexts();
    CreateButtons();
    CreateWidgets();
    _profile.ShowLabels();
}

CUserScreen::~CUserScreen() = default;

// ---- construction ----

void CUserScreen::PlaceTexts() {
    _profile.Place();
    _title.SetTextStyle(TextStyle(kTitleStyle));
    _title.SetPosition(CSystemSettings::GetScreenWidth() / 2, g_layoutMetrics->menu.userPage.titleY,
                       kAnchorCentreMiddle, kAlignTop);
    _forms.Place();
    _history.Place();
    // The parts' texts are registered with the base class here as well, because the parts are not
    // menu screens themselves and the page does it for them.
    for (CTextElement* text : {&_title, _forms.Title(), _history.Position()}) AddReloadable(text);
    for (CTextElement* text : _profile.Texts()) AddReloadable(text);
}

void CUserScreen::CreateButtons() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    const UserPageMetrics& u = m.userPage;
    // The four cloud buttons are placed by offsets from the middle of the screen. On a screen 1000
    // wide, an offset of -200 gives x = 300 and an offset of 200 gives x = 700.
    const int centre = CSystemSettings::GetScreenWidth() / 2;
    // The reset passcode stands right of the PIN row's frame, at the row's height.
    const RECT pinRow = _profile.FormRowRect(ROW_PIN);
    // Matched with kButtons by position alone: places[i] belongs to kButtons[i]. The assertion
    // below compares the two lengths and cannot notice two points in the wrong order.
    const POINT places[] = {
        u.nextWorkoutButton,
        u.previousWorkoutButton,
        u.historyTab,
        u.buttons[0],  // profile tab, over the summary
        u.deleteButton,
        u.caloriesInfoButton,
        m.firstBoot.buttons[0],  // back to the selection
        m.firstBoot.buttons[1],  // on to the profile
        u.genderToggles[0],
        u.genderToggles[1],
        u.unitsToggles[0],
        u.unitsToggles[1],
        {centre + u.cloudButtonsFromCentre[0], u.cloudButtonsY},  // create
        {centre + u.cloudButtonsFromCentre[1], u.cloudButtonsY},  // log in
        {centre + u.cloudButtonsFromCentre[2], u.cloudButtonsY},  // create info
        {centre + u.cloudButtonsFromCentre[3], u.cloudButtonsY},  // log-in info
        u.consentToggles[0],
        u.consentToggles[1],
        {pinRow.right + u.resetPasscodeOffset.x, pinRow.top + 20 + u.resetPasscodeOffset.y},
    };
    static_assert(std::size(places) == std::size(kButtons));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonSpec& entry = kButtons[i];
        CImageButton* button = Button(entry.index);
        // An index that neither the page nor a part knows is passed over; the other buttons are
        // still made.
        if (!button) continue;
        button->Create(this, g_imageModule, entry.normal, entry.pressed, places[i].x, places[i].y, entry.index);
        if (entry.caption) button->CreateCaption(entry.caption, TextStyle(kCaptionStyle), entry.placement, 0, 0);
        AddButton(button);
        // Buttons start hidden, and the view chosen later through ShowView decides which of them
        // appear.
        button->Hide();
    }
}

void CUserScreen::CreateWidgets() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    _history.Create(this);
    const RECT question = g_layoutMetrics->workout.questionPopupRect;
    _question.Create(this, question.left, question.top, question.right, question.bottom);
    // The widget gets the address of the global list itself, not a copy.
    _info.SetUserList(&g_users);
    _info.Create(this);
    // Origin 0 belongs to the keyboard, which reaches to keyboardRight and the bottom of the
    // screen. Origin 1 belongs to the pad, whose far corner is its origin plus its size: a pad at
    // (100, 200) sized 300 by 400 ends at (400, 600).
    const POINT keys = m.entryWidgetOrigins[0];
    _keyboard.Create(this, keys.x, keys.y, m.keyboardRight, CSystemSettings::GetScreenHeight());
    const POINT pad = m.entryWidgetOrigins[1];
    _pad.Create(this, pad.x, pad.y, pad.x + m.entryPadSize.cx, pad.y + m.entryPadSize.cy);
    _forms.Terms().Create(this);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_question, &_info, &_keyboard, &_pad, &_forms.Terms()})
        window->Hide();
}

// Finds a button wherever it lives: the page's own four first, then the history, the profile and
// the forms. The first part that answers wins, and the result can be null, so callers check it.
CImageButton* CUserScreen::Button(int index) {
    switch (index) {
    case USER_HISTORY_TAB: return &_historyTab;
    case USER_PROFILE_TAB: return &_profileTab;
    case USER_DELETE: return &_deleteToggle;
    case USER_INFO: return &_infoButton;
    default: break;
    }
    if (CImageButton* button = _history.Button(index)) return button;
    if (CImageButton* button = _profile.Button(index)) return button;
    return _forms.Button(index);
}

// ---- what the parts ask of the page ----

void CUserScreen::ShowView(int view) { ApplyUserView(*this, view); }

void CUserScreen::SetViewBackground(int imageId) {
    CImage* image = GetImage(g_imageModule, imageId);
    // Asking for the picture already in place does nothing, so callers may set the background
    // freely without causing a repaint of the back button.
    if (image == _backgroundImage) return;
    SetBackgroundImage(image);
    // The shared back button stays shown from view to view and was composed
    // over the picture before: it is painted again over the new one.
    CImageButton* back = SharedButton(MENU_BACK);
    if (back && back->m_hWnd && back->IsWindowVisible()) back->Invalidate();
}

void CUserScreen::TakePopup() {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
}

// The popup is shared, so it is moved under this page before each use. `leave` is handed on to it
// unchanged. Without a popup the call does nothing.
void CUserScreen::ShowPopup(UINT titleId, UINT textId, bool leave) {
    if (!g_pageShared._messagePopup) return;
    g_pageShared._messagePopup->SetParent(this);
    g_pageShared._messagePopup->ShowIds(titleId, textId, false, leave);
}

// The same path as ShowPopup, for text that is already composed and not a pair of string ids.
void CUserScreen::ShowPopupText(const std::wstring& title, const std::wstring& text, bool leave) {
    if (!g_pageShared._messagePopup) return;
    g_pageShared._messagePopup->SetParent(this);
    g_pageShared._messagePopup->ShowText(title, text, false, leave);
}

// Sent, not posted: the parent has finished handling the message when this returns. Its answer is
// dropped, and without a parent nothing happens.
void CUserScreen::Ask(UINT message, WPARAM wParam) {
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, message, wParam, 0);
}

bool CUserScreen::Shown() const { return IsWindowVisible(); }

void CUserScreen::StartLeaveTimer() {
    // A hidden page must not start the countdown, because its end posts WM_CONSOLE_BACK and would
    // move the console away from whatever is showing by then.
    if (!IsWindowVisible()) return;
    // A repeated call starts the full delay again; the two calls do not add up to two exits.
    KillTimer(TIMER_USER_LEAVE);
    SetTimer(TIMER_USER_LEAVE, kUserLeaveDelayMs, nullptr);
}

// Hands over the record's address, or null when the slot is outside the list.
void CUserScreen::UserChanged(int slot) { _history.SetUser(UserAt(slot)); }

// ---- showing ----

void CUserScreen::SetEntryMode(int mode) { _entryMode = mode; }

// Builds the page for the mode set beforehand: everything is hidden first, then the mode's case
// brings up its own view. Calling it again on a visible page is allowed and is how OnButton goes
// from the selection to the profile.
void CUserScreen::Show() {
    CMenuScreen::Show();
    _history.SetUser(UserAt(g_currentUserSlot));
    HideEverything();
    // Lets OnButton act again after a started workout had blocked it.
    _repeatPosted = false;
    StartTimer();
    // A leave countdown from the previous visit would otherwise run out on the fresh page and
    // close it.
    KillTimer(TIMER_USER_LEAVE);
    switch (_entryMode) {
    case USER_SELECT: {
        SetViewBackground(kPageBackground);
        // Stays 0 when the selected slot is outside the list, which leads to the user list. A
        // record with a nonzero _setup goes to the PIN form. Note that this reads the selected
        // slot, while the profile and history use the current one.
        int setup = 0;
        ReadUser(g_selectedUserSlot, [&](const CUser& user) { setup = user._setup; });
        if (setup != 0) _forms.ShowPinForm();
        else ShowUserList();
        break;
    }
    case USER_PROFILE: {
        SetViewBackground(kPageBackground);
        _title.SetStringId(kTitleUserPage);
        _subView = SUBVIEW_PROFILE;
        // The cloud form needs both the record's flag and a connection; a user who is logged in
        // while the console is offline gets the local form.
        if (CurrentUserLoggedIn() && CloudOnline()) ShowCloudProfile();
        else _profile.ShowLocal();
        break;
    }
    case USER_HISTORY: _history.Show(); break;
    case USER_RESULT: ShowResultView(); break;
    default: break;
    }
    CBaseWnd::Show();
    Invalidate();
}

void CUserScreen::HideEverything() {
    // The range is half open: MENU_FIRST_INFO itself is left alone. Go lies outside the loop's job
    // and is hidden by its own call.
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_INFO; ++i) HideShared(i);
    HideShared(MENU_GO);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_pad, &_keyboard, &_info, &_forms.Terms(), &_question})
        window->Hide();
    _history.HideWidgets();
    // Applied last, so each mode's case in Show starts from the empty view.
    ShowView(USER_VIEW_NONE);
}

// Stops both timers so that neither acts for a hidden page, and takes the shared popup away with
// it. Nothing is saved here: the profile's ways out call SaveIfDirty before they ask to leave.
void CUserScreen::Hide() {
    KillTimer(TIMER_USER_LEAVE);
    StopTimer();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    CBaseWnd::Hide();
}

void CUserScreen::ShowUserList() {
    _forms.ShowSelection();
    // The list is shown without a back button; the forms and other views bring it back through
    // their own display.
    HideShared(MENU_BACK);
    _pad.Hide();
    _keyboard.Hide();
    _title.SetStringId(kTitleUserPage);
    Invalidate();
}

// Returns from the history side to the profile. The sub-view is set first because touches, text
// entry, Back and painting all branch on it.
void CUserScreen::ShowProfileTab() {
    _subView = SUBVIEW_PROFILE;
    SetViewBackground(kPageBackground);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_pad, &_keyboard, &_history.Chart(), &_history.Calendar(),
                                                             &_history.Summary()})
        window->Hide();
    // The profile's view hides the workout steps and the profile tab.
    if (_profile.CloudShown()) ShowCloudProfile();
    else _profile.ShowLocal();
}

void CUserScreen::ShowCloudProfile() {
    // The mode is set here too, so the page behaves as the profile even when the call comes while
    // another mode is active.
    _entryMode = USER_PROFILE;
    _subView = SUBVIEW_PROFILE;
    _profile.ShowCloud();
}

void CUserScreen::ShowWorkoutResult(const CWorkout& workout) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // The workout is stored before Show runs, because Show's result case ends in
    // _history.ShowResult().
    _history.SetResult(workout);
    _entryMode = USER_RESULT;
    _subView = SUBVIEW_CHART;
    SetViewBackground(kHistoryBackground);
    Show();
}

void CUserScreen::ShowResultView() {
    SetViewBackground(kHistoryBackground);
    if (CurrentUserLoggedIn() && CloudOnline()) {
        // Today's calories are asked for just when the cloud variant of the result view is used,
        // under the same two conditions as the cloud profile.
        _forms.RequestTodayCalories();
        ShowView(USER_VIEW_RESULT_CLOUD);
    } else {
        ShowView(USER_VIEW_RESULT);
    }
    _history.ShowResult();
    _subView = SUBVIEW_CHART;
}

// ---- leaving ----

void CUserScreen::SaveIfDirty() {
    // The order matters: the form's values go into the record first, and the client is then given
    // that record to sync. The dirty mark follows the local save, so it is cleared offline as
    // well, and a second call does nothing.
    if (!_profile.IsDirty()) return;
    _profile.Save();
    if (CurrentUserLoggedIn() && CloudOnline() && g_wifiInterface) g_wifiInterface->SyncUser(UserAt(g_currentUserSlot));
    _profile.SetDirty(false);
}

// ---- buttons ----

LRESULT CUserScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // A double tap on Go began two workouts: the page waits for its next show.
    if (_repeatPosted) return 0;
    const int index = (int)lParam;
    switch (index) {
    case MENU_GO:
        // The block is set when Repeat reports success; after a refusal the buttons go on working.
        if (_history.Repeat()) _repeatPosted = true;
        break;
    case MENU_BACK:
        if (_entryMode == USER_SELECT) {
            // Leaving the selection puts the settings back on the page's current user. The id is
            // written when the record could be read, so the -1 does not reach the settings.
            int id = -1;
            if (ReadUser(g_currentUserSlot, [&](const CUser& user) { id = user._id; }))
                _systemSettings.SetCurrentUser(id);
            PostToParent(WM_CONSOLE_BACK);
        } else if (_subView == SUBVIEW_PROFILE) {
            SaveIfDirty();
            PostToParent(WM_CONSOLE_BACK);
        } else if (_subView == SUBVIEW_HISTORY || _entryMode == USER_RESULT) {
            PostToParent(WM_CONSOLE_BACK);
        } else {
            // Left over here is a chart opened from the history list, so Back goes one level up
            // and the page stays. A workout result also shows the chart, but has no list behind it
            // and was taken by the branch above.
            _history.BackToList(false);
        }
        break;
    case USER_NEXT_WORKOUT: _history.Step(+1); break;
    case USER_PREVIOUS_WORKOUT: _history.Step(-1); break;
    case USER_HISTORY_TAB: _history.Show(); break;
    case USER_PROFILE_TAB: ShowProfileTab(); break;
    case USER_DELETE:
        // This asks and changes no data; the deletion waits for WM_QUESTION_YES and
        // OnDeleteConfirmed.
        _question.Open(kDeleteCaption, kDeleteQuestion, QuestionMode::kYesNo);
        _deleteToggle.SetSelected(false);
        break;
    case USER_INFO: _info.Show(); break;
    case USER_TO_SELECTION: ShowUserList(); break;
    case USER_TO_PROFILE:
        // Show hides the selection's buttons with every other.
        _entryMode = USER_PROFILE;
        Show();
        break;
    case USER_MALE:
    case USER_FEMALE: _profile.OnGender(index); break;
    case USER_METRIC:
    case USER_STANDARD: _profile.OnUnits(index); break;
    case USER_CREATE: _forms.ShowCreateForm(); break;
    case USER_LOGIN: _forms.ShowLoginForm(); break;
    case USER_CREATE_INFO:
    case USER_LOGIN_INFO: {
        CImageButton* info = Button(index);
        // The popup is placed at the button's top left corner, so this needs the button as well as
        // the popup, and a page that is visible.
        if (info && g_pageShared._messagePopup && IsWindowVisible()) {
            const bool create = index == USER_CREATE_INFO;
            g_pageShared._messagePopup->Show(create ? kCreateInfoTitle : kLoginInfoTitle,
                                             create ? kCreateInfoText : kLoginInfoText, info->GetRect().left,
                                             info->GetRect().top, false, false);
        }
        break;
    }
    case USER_SHARE: {
        // The cast is unchecked: whichever part answers for USER_SHARE must return a
        // CToggleButton.
        CToggleButton* share = static_cast<CToggleButton*>(Button(USER_SHARE));
        if (!share) break;
        share->SetSelected(!share->IsSelected());
        // The new choice is not written now; the mark makes SaveIfDirty store it on the way out.
        _profile.SetDirty(true);
        break;
    }
    case USER_TERMS: _forms.ToggleTerms(); break;
    case USER_RESET_PASSCODE: _forms.ResetPasscode(); break;
    default: return CMenuScreen::OnButton(0, lParam);
    }
    return 0;
}

LRESULT CUserScreen::OnConsoleKey(WPARAM key, LPARAM) {
    if ((int)key == kConsoleKeyGo) {
        // On this page the Go key closes an open pad or keyboard in the profile sub-view and has
        // no other effect.
        if (_subView == SUBVIEW_PROFILE && (Visible(_pad) || Visible(_keyboard))) {
            _pad.Hide();
            _keyboard.Hide();
            Invalidate();
        }
        return 0;
    }
    if ((int)key != kConsoleKeyBack) return 0;
    // The key follows the same levels as the Back button: a chart from the list returns to the
    // list, while a result's chart leaves the page.
    if (_subView == SUBVIEW_CHART && _entryMode != USER_RESULT) {
        _history.BackToList(true);
        return 0;
    }
    if (_subView == SUBVIEW_PROFILE) SaveIfDirty();
    PostToParent(WM_CONSOLE_BACK);
    return 0;
}

void CUserScreen::OnMouseMove(UINT flags, CPoint point) {
    CMenuScreen::OnMouseMove(flags, point);
    // A finger that left one of the page's buttons for the page ends its press.
    for (const ButtonSpec& entry : kButtons) {
        CImageButton* button = Button(entry.index);
        if (!button || !button->m_hWnd || !button->IsWindowVisible()) continue;
        // Turns page coordinates into the button's own. With the button at (300, 100), a finger at
        // (320, 90) becomes (20, -10), and the negative y tells the button that the finger is
        // outside.
        const RECT& place = button->GetRect();
        button->OnMouseMove(flags, CPoint(point.x - place.left, point.y - place.top));
    }
}

// A touch that reaches a row while one entry closes and the next opens must
// not take the row away from the text on its way: that text would land in
// the touched row and each later one a row further on. The text goes first,
// to the row its entry was opened for; the touch then acts on what shows.
void CUserScreen::TakeEntryOnItsWay() {
    MSG msg;
    // First the clicks still queued for the two entry windows are handled, since such a click may
    // complete an entry. The null test matters: PeekMessage with a null window would take clicks
    // meant for any window of the thread.
    for (HWND entry : {_keyboard.m_hWnd, _pad.m_hWnd})
        while (entry && ::PeekMessageW(&msg, entry, WM_BUTTON_CLICK, WM_BUTTON_CLICK, PM_REMOVE))
            ::DispatchMessageW(&msg);
    // Makes the keyboard post a result it still holds, so the loop below finds it in the page's
    // queue and delivers it before the touch is used.
    _keyboard.PostWaitingResult();
    while (::PeekMessageW(&msg, m_hWnd, WM_ENTRY_DONE, WM_ENTRY_DONE, PM_REMOVE)) ::DispatchMessageW(&msg);
}

void CUserScreen::OnLButtonDown(UINT flags, CPoint point) {
    CMenuScreen::OnLButtonDown(flags, point);
    // Must run before the windows are hidden and before a row is touched, while the pending text
    // still belongs to the row it was typed for.
    TakeEntryOnItsWay();
    // Read after the pending entry was handled, since that may open or close a window, and before
    // the Hide calls, which would make both answers false.
    const bool keyboardOpen = Visible(_keyboard), padOpen = Visible(_pad);
    _keyboard.Hide();
    _pad.Hide();
    if (keyboardOpen || padOpen) Invalidate();
    const POINT at{point.x, point.y};
    // In the selection, touches go to a form's rows unless the list itself is showing. In the
    // profile they need a valid slot other than 0, the same condition PaintPage uses to draw the
    // rows.
    if (_entryMode == USER_SELECT && _forms.State() != FORM_SELECTION) _forms.TouchRow(_profile.FormRowAt(at));
    else if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE && IsUserSlot(g_currentUserSlot) &&
             g_currentUserSlot != 0) {
        if (!_profile.CloudShown()) _profile.TouchLocalRow(at);
        else if (const int row = _profile.FormRowAt(at); row >= 0) _profile.TouchFormRow(row, false);
    }
}

// ---- the parts' messages ----

LRESULT CUserScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    // Kind 2 and a missing text leave the fields as they are. Otherwise lParam is the address of a
    // std::wstring that must still exist now; the handlers below work on a copy.
    if (kind == 2 || !text) return 0;
    const std::wstring entered = UndoubleAmpersands(*reinterpret_cast<const std::wstring*>(text));
    if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE) {
        if (_profile.CloudShown()) _profile.EnterCloudField(entered);
        else _profile.EnterLocalField(entered);
    } else if (_entryMode == USER_SELECT) {
        _forms.Enter(entered);
    }
    return 0;
}

// ---- timers ----

void CUserScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_REFRESH) {
        // Once the connection is gone, the current user's flag is cleared in memory, without a
        // save. The base class still gets this tick below.
        if (!CloudOnline()) ChangeUser(g_currentUserSlot, [](CUser& user) { user._cloudLinked = false; });
    } else if (id == TIMER_USER_LEAVE) {
        // Windows timers repeat, so it is stopped at its first tick to make the exit happen once.
        KillTimer(TIMER_USER_LEAVE);
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        // Saved before the parent is asked to go back, while the profile still holds the edits.
        SaveIfDirty();
        PostToParent(WM_CONSOLE_BACK);
        return;
    }
    CMenuScreen::OnTimer(id);
}

// ---- paint ----

void CUserScreen::PaintPage(HDC dc) {
    RECT used;
    if (_entryMode == USER_SELECT) {
        const int state = _forms.State();
        if (state == FORM_CREATE) {
            // Creating shows all form rows and the consents; logging in and the PIN form draw just
            // the first two rows.
            _profile.DrawFormRows(dc, kFormRows, false);
            _profile.DrawConsents(dc);
            _forms.DrawTitle(dc);
        } else if (state == FORM_LOGIN || state == FORM_PIN) {
            _profile.DrawFormRows(dc, 2, state == FORM_PIN);
            _forms.DrawTitle(dc);
            if (_deleteToggle.IsShown()) _deleteToggle.DrawOutsideCaption(dc, 0, 0);
        } else {
            _title.Draw(&used, dc, 0, 0);
        }
        // These captions lie below their buttons, outside the button windows, so the page has to
        // paint them.
        for (int index : {USER_CREATE, USER_LOGIN})
            if (CImageButton* button = Button(index)) button->DrawOutsideCaption(dc, 0, 0);
        return;
    }
    _history.DrawPosition(dc);
    if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE && g_currentUserSlot != 0 &&
        IsUserSlot(g_currentUserSlot)) {
        if (_profile.CloudShown()) _profile.DrawCloud(dc);
        else _profile.DrawLocal(dc);
        _title.Draw(&used, dc, 0, 0);
    }
    if (_deleteToggle.IsShown()) _deleteToggle.DrawOutsideCaption(dc, 0, 0);
}

// ---- deleting a user ----

LRESULT CUserScreen::OnDeleteCancelled(WPARAM, LPARAM) {
    _question.Hide();
    return 0;
}

LRESULT CUserScreen::OnDeleteConfirmed(WPARAM, LPARAM) {
    // The selected slot is meant, which may differ from the current one until SetCurrentUserSlot
    // below makes them the same.
    const int slot = g_selectedUserSlot;
    // Slot 0 cannot be deleted, and a slot outside the list is refused before any record is
    // touched.
    if (slot <= 0 || !IsUserSlot(slot)) return 0;
    static const wchar_t kLetters[] = L"ABCD";
    // Slot 1 becomes "User A", slot 2 "User B" and slot 3 "User C"; slot 4 and any later one
    // become "User D", so the index stays inside the letters.
    const std::wstring first = std::wstring(L"User ") + kLetters[slot >= 1 && slot <= 3 ? slot - 1 : 3];
    CUser reset;
    {
        // The reset and its save happen under the lock: the client's thread
        // must not put a reply into the record half-way.
        CUsersLock lock;
        g_users[(size_t)slot].DeleteUser(first, L"");
        // Copied before the lock is released, so the id and the form reset below use the record
        // exactly as the deletion left it.
        reset = g_users[(size_t)slot];
    }
    SetCurrentUserSlot(slot);
    if (_systemSettings.GetCurrentUser() != slot) _systemSettings.SetCurrentUser(slot);
    _history.SetUser(UserAt(slot));
    CUserWorkouts::DeleteUserWorkouts(reset._id);
    // Called after the lock's block has ended; the client copies the record under the lock itself.
    if (g_wifiInterface) g_wifiInterface->UnlinkUser(UserAt(slot));
    _profile.ResetTo(reset);
    // In the selection the emptied slot goes straight to the log-in form; elsewhere the page is
    // just repainted with the reset values.
    if (_entryMode == USER_SELECT) _forms.ShowLoginForm();
    else Invalidate();
    return 0;
}
