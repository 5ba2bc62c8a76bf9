// CUserScreen: construction, showing, the dispatch of buttons, keys and
// timers, the page's paint and the deletion of a user.
#include "UserScreen.h"

#include "KVTWifiInterface.h"
#include "UserMessages.h"
#include "UserPageTexts.h"
#include "UserRecords.h"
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

constexpr int kPageBackground = 619;
constexpr int kHistoryBackground = 638;
constexpr int kFieldFrame = 642, kReadOnlyFrame = 716;
// A field's value starts this far right of its label's end, 25 pixels inside
// its frame, and keeps as much room before the frame's right edge.
constexpr int kFieldFrameGap = 15, kFieldValueGap = 40;
constexpr int kTitleStyle = 5, kLabelStyle = 56, kValueStyle = 10, kCaptionStyle = 8, kConsentStyle = 12;
constexpr int kCalendarGrid = 166;
constexpr UINT kDeleteCaption = 308, kDeleteQuestion = 428;
constexpr UINT kCreateInfoTitle = 534, kCreateInfoText = 524, kLoginInfoTitle = 535, kLoginInfoText = 526;

// Button index -> images and caption, as the page creates them.
struct ButtonSpec {
    int index;
    int normal, pressed;
    UINT caption;
    int placement;
};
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

CImageButton* SharedButton(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? g_menuButtons[(size_t)index] : nullptr;
}

void HideShared(int index) {
    if (CImageButton* button = SharedButton(index)) button->Hide();
}

bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

}  // namespace

BEGIN_MESSAGE_MAP(CUserScreen, CMenuScreen)
ON_MESSAGE(WM_BUTTON_CLICK, &CUserScreen::OnButton)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_CALENDAR_TOUCHED, &CUserScreen::OnCalendarSelect)
ON_MESSAGE(WM_SUMMARY_TOUCHED, &CUserScreen::OnSummaryClick)
ON_MESSAGE(WM_CHART_HELP, &CUserScreen::OnChartInfo)
ON_MESSAGE(WM_CONSOLE_KEY, &CUserScreen::OnConsoleKey)
ON_MESSAGE(WM_QUESTION_YES, &CUserScreen::OnDeleteConfirmed)
ON_MESSAGE(WM_QUESTION_NO, &CUserScreen::OnDeleteCancelled)
ON_MESSAGE(WM_ENTRY_DONE, &CUserScreen::OnEntryDone)
ON_MESSAGE(WM_CLOUD_USER_RESULT, &CUserScreen::OnCloudResult)
ON_MESSAGE(WM_TERMS_ACCEPTED, &CUserScreen::OnTermsAccepted)
ON_MESSAGE(WM_TERMS_DECLINED, &CUserScreen::OnTermsDeclined)
ON_WM_TIMER()
END_MESSAGE_MAP()

CUserScreen::CUserScreen(CWnd* parent)
    : CMenuScreen(parent), _fieldFrame(GetImage(g_imageModule, kFieldFrame)),
      _readOnlyFrame(GetImage(g_imageModule, kReadOnlyFrame)), _shownWorkout(0), _entryMode(USER_SELECT),
      _subView(SUBVIEW_PROFILE), _selectedField(0), _emailValid(false), _formState(FORM_SELECTION), _dirty(false),
      _standardUnits(false), _female(false), _cloudProfile(false), _repeatPosted(false), _lastWifiState(100),
      _lastSignal(100) {
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    PlaceTexts();
    CreateButtons();
    CreateWidgets();
    ShowProfileLabels();
}

CUserScreen::~CUserScreen() = default;

// ---- construction ----

void CUserScreen::PlaceTexts() {
    const UserPageMetrics& m = g_layoutMetrics->menu.userPage;
    // Labels end at their anchor; a frame starts 15 right of it and 20 above;
    // the value stands 40 right of it, all centred on the anchor's height.
    const POINT form = m.firstFormRow;
    for (int i = 0; i < kFormRows; ++i) _formAnchors[(size_t)i] = POINT{form.x, form.y + m.formRowStep * i};
    for (int i = 0; i < kLocalRows; ++i)
        _localAnchors[(size_t)i] = POINT{form.x, m.firstLocalRowY + m.localRowStep * i};
    const int valueGap = kFieldValueGap;
    auto place = [&](CTextElement& label, CTextElement& value, POINT at) {
        label.SetTextStyle(TextStyle(kLabelStyle));
        label.SetPosition(at.x, at.y, kAnchorRightMiddle, kAlignMiddle);
        value.SetTextStyle(TextStyle(kValueStyle));
        value.SetPosition(at.x + valueGap, at.y, kAnchorLeftMiddle, kTextLeftTop);
    };
    for (int i = 0; i < kFormRows; ++i) place(_formLabels[(size_t)i], _formValues[(size_t)i], _formAnchors[(size_t)i]);
    for (int i = 0; i < kLocalRows; ++i)
        place(_localLabels[(size_t)i], _localValues[(size_t)i], _localAnchors[(size_t)i]);
    const int width = CSystemSettings::GetScreenWidth();
    _title.SetTextStyle(TextStyle(kTitleStyle));
    _title.SetPosition(width / 2, m.titleY, kAnchorCentreMiddle, kAlignTop);
    _formTitle.SetTextStyle(TextStyle(kTitleStyle));
    _formTitle.SetPosition(width / 2, m.titleY, kAnchorCentreMiddle, kAlignTop);
    const POINT share = m.firstConsent;
    const LONG consentStep = m.consentStep;
    // A long consent wraps before the screen's edge, its lines centred on its
    // toggle.
    const LONG consentRight = width - m.consentRightMargin;
    for (int i = 0; i < 2; ++i) {
        const LONG middle = share.y + consentStep * i;
        _consentLabels[(size_t)i].SetTextStyle(TextStyle(kConsentStyle));
        _consentLabels[(size_t)i].SetBoundingRect(share.x, middle - consentStep / 2, consentRight,
                                                  middle + consentStep / 2, kAnchorLeftTop, kTextLeftMiddle);
    }
    _consentLabels[0].SetStringId(kShareLabel);
    _consentLabels[1].SetStringId(kTermsLabel);
    _position.SetTextStyle(TextStyle(kValueStyle));
    const RECT summary = m.childRect;
    _position.SetPosition((summary.left + summary.right) / 2, summary.bottom + m.positionBelowSummary,
                          kAnchorCentreMiddle, kAlignTop);
    for (CTextElement* text : {&_title, &_formTitle, &_position}) AddReloadable(text);
    for (auto& t : _formLabels) AddReloadable(&t);
    for (auto& t : _localLabels) AddReloadable(&t);
    for (auto& t : _consentLabels) AddReloadable(&t);
}

void CUserScreen::CreateButtons() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    const UserPageMetrics& u = m.userPage;
    const int centre = CSystemSettings::GetScreenWidth() / 2;
    const int frameRight = _formAnchors[0].x + 15 + (_fieldFrame ? _fieldFrame->GetWidth() : 400);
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
        // Reset passcode, in its row.
        {frameRight + u.resetPasscodeOffset.x, _formAnchors[ROW_PIN].y + u.resetPasscodeOffset.y},
    };
    static_assert(std::size(places) == std::size(kButtons));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonSpec& entry = kButtons[i];
        CImageButton* button = Button(entry.index);
        button->Create(this, g_imageModule, entry.normal, entry.pressed, places[i].x, places[i].y, entry.index);
        if (entry.caption) button->CreateCaption(entry.caption, TextStyle(kCaptionStyle), entry.placement, 0, 0);
        AddButton(button);
        button->Hide();
    }
}

void CUserScreen::CreateWidgets() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    CImage* grid = GetImage(g_imageModule, kCalendarGrid);
    const POINT at = m.userChildRects[0];
    _calendar.Create(this, at.x, at.y, at.x + (grid ? grid->GetWidth() : 720), at.y + (grid ? grid->GetHeight() : 366));
    _calendar._user = UserAt(g_currentUserSlot);
    const RECT summary = m.userPage.childRect;
    _summary.Create(this, summary.left, summary.top, summary.right, summary.bottom);
    _chart.Create(this, m.userChildRects[0].x, m.userChildRects[0].y, m.userChildRects[1].x, m.userChildRects[1].y);
    const RECT question = g_layoutMetrics->workout.questionPopupRect;
    _question.Create(this, question.left, question.top, question.right, question.bottom);
    _info.SetUserList(&g_users);
    _info.Create(this);
    const POINT keys = m.entryWidgetOrigins[0];
    _keyboard.Create(this, keys.x, keys.y, m.keyboardRight, CSystemSettings::GetScreenHeight());
    const POINT pad = m.entryWidgetOrigins[1];
    _pad.Create(this, pad.x, pad.y, pad.x + m.entryPadSize.cx, pad.y + m.entryPadSize.cy);
    _terms.Create(this);
    for (CWnd* window :
         std::initializer_list<CWnd*>{&_calendar, &_summary, &_chart, &_question, &_info, &_keyboard, &_pad, &_terms})
        static_cast<CBaseWnd*>(window)->Hide();
}

CImageButton* CUserScreen::Button(int index) {
    switch (index) {
    case USER_NEXT_WORKOUT: return &_nextButton;
    case USER_PREVIOUS_WORKOUT: return &_previousButton;
    case USER_HISTORY_TAB: return &_historyTab;
    case USER_PROFILE_TAB: return &_profileTab;
    case USER_DELETE: return &_deleteToggle;
    case USER_INFO: return &_infoButton;
    case USER_TO_SELECTION: return &_toSelection;
    case USER_TO_PROFILE: return &_toProfile;
    case USER_MALE: return &_maleToggle;
    case USER_FEMALE: return &_femaleToggle;
    case USER_METRIC: return &_metricToggle;
    case USER_STANDARD: return &_standardToggle;
    case USER_CREATE: return &_create;
    case USER_LOGIN: return &_login;
    case USER_CREATE_INFO: return &_createInfo;
    case USER_LOGIN_INFO: return &_loginInfo;
    case USER_SHARE: return &_shareToggle;
    case USER_TERMS: return &_termsToggle;
    case USER_RESET_PASSCODE: return &_resetPasscode;
    default: return nullptr;
    }
}

RECT CUserScreen::FormRowRect(int row) const {
    const POINT a = _formAnchors[(size_t)row];
    const int w = _fieldFrame ? _fieldFrame->GetWidth() : 400, h = _fieldFrame ? _fieldFrame->GetHeight() : 42;
    return RECT{a.x + 15, a.y - 20, a.x + 15 + w, a.y - 20 + h};
}

RECT CUserScreen::LocalRowRect(int row) const {
    const POINT a = _localAnchors[(size_t)row];
    const int w = _fieldFrame ? _fieldFrame->GetWidth() : 400, h = _fieldFrame ? _fieldFrame->GetHeight() : 42;
    return RECT{a.x + 15, a.y - 20, a.x + 15 + w, a.y - 20 + h};
}

// ---- showing ----

void CUserScreen::SetEntryMode(int mode) { _entryMode = mode; }

void CUserScreen::Show() {
    CMenuScreen::Show();
    _calendar._user = UserAt(g_currentUserSlot);
    HideEverything();
    _repeatPosted = false;
    StartTimer();
    KillTimer(TIMER_USER_LEAVE);
    switch (_entryMode) {
    case USER_SELECT: {
        SetViewBackground(kPageBackground);
        int setup = 0;
        ReadUser(g_selectedUserSlot, [&](const CUser& user) { setup = user._setup; });
        if (setup != 0) ShowPinForm();
        else ShowUserList();
        break;
    }
    case USER_PROFILE: {
        SetViewBackground(kPageBackground);
        _title.SetStringId(kTitleUserPage);
        _deleteToggle.Show();
        _historyTab.Show();
        _subView = SUBVIEW_PROFILE;
        bool loggedIn = false;
        ReadUser(g_currentUserSlot, [&](const CUser& user) { loggedIn = user._cloudLinked; });
        if (loggedIn && CloudOnline()) ShowCloudProfile();
        else ShowLocalProfile();
        break;
    }
    case USER_HISTORY: ShowHistory(); break;
    case USER_RESULT: ShowResultView(); break;
    default: break;
    }
    CBaseWnd::Show();
    Invalidate();
}

void CUserScreen::HideEverything() {
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_INFO; ++i) HideShared(i);
    HideShared(MENU_GO);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_pad, &_keyboard, &_info, &_terms, &_summary, &_chart,
                                                             &_question, &_calendar})
        window->Hide();
    for (const ButtonSpec& entry : kButtons) Button(entry.index)->Hide();
    _emailValid = false;
}

void CUserScreen::Hide() {
    KillTimer(TIMER_USER_LEAVE);
    StopTimer();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    CBaseWnd::Hide();
}

void CUserScreen::ShowUserList() {
    _formState = FORM_SELECTION;
    for (CImageButton* b :
         std::initializer_list<CImageButton*>{&_create, &_login, &_toProfile, &_createInfo, &_loginInfo})
        b->Show();
    for (CImageButton* b : std::initializer_list<CImageButton*>{&_toSelection, &_maleToggle, &_femaleToggle,
                                                                &_metricToggle, &_standardToggle, &_shareToggle,
                                                                &_termsToggle, &_resetPasscode, &_deleteToggle})
        b->Hide();
    HideShared(MENU_BACK);
    _pad.Hide();
    _keyboard.Hide();
    _terms.Hide();
    _title.SetStringId(kTitleUserPage);
    Invalidate();
}

void CUserScreen::SetViewBackground(int imageId) {
    CImage* image = GetImage(g_imageModule, imageId);
    if (image == _backgroundImage) return;
    SetBackgroundImage(image);
    CImageButton* back = SharedButton(MENU_BACK);
    if (back && back->m_hWnd && back->IsWindowVisible()) back->Invalidate();
}

void CUserScreen::ShowProfileTab() {
    _subView = SUBVIEW_PROFILE;
    SetViewBackground(kPageBackground);
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_pad, &_keyboard, &_chart, &_nextButton, &_previousButton,
                                                             &_calendar, &_summary})
        window->Hide();
    _historyTab.Show();
    _profileTab.Hide();
    _deleteToggle.Show();
    if (_cloudProfile) ShowCloudProfile();
    else ShowLocalProfile();
}

// ---- leaving ----

void CUserScreen::SaveIfDirty() {
    if (!_dirty) return;
    SaveProfile();
    bool loggedIn = false;
    ReadUser(g_currentUserSlot, [&](const CUser& user) { loggedIn = user._cloudLinked; });
    if (loggedIn && CloudOnline() && g_wifiInterface) g_wifiInterface->SyncUser(UserAt(g_currentUserSlot));
    _dirty = false;
}

void CUserScreen::LeavePage() { PostToParent(WM_CONSOLE_BACK, 0); }

// ---- buttons ----

LRESULT CUserScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // A double tap on Go began two workouts: the page waits for its next show.
    if (_repeatPosted) return 0;
    const int index = (int)lParam;
    switch (index) {
    case MENU_GO: RepeatWorkout(); break;
    case MENU_BACK:
        if (_entryMode == USER_SELECT) {
            int id = -1;
            if (ReadUser(g_currentUserSlot, [&](const CUser& user) { id = user._id; }))
                _systemSettings.SetCurrentUser(id);
            LeavePage();
        } else if (_subView == SUBVIEW_PROFILE) {
            SaveIfDirty();
            LeavePage();
        } else if (_subView == SUBVIEW_HISTORY || _entryMode == USER_RESULT) {
            LeavePage();
        } else {
            BackToHistory(false);
        }
        break;
    case USER_NEXT_WORKOUT: StepWorkout(+1); break;
    case USER_PREVIOUS_WORKOUT: StepWorkout(-1); break;
    case USER_HISTORY_TAB: ShowHistory(); break;
    case USER_PROFILE_TAB: ShowProfileTab(); break;
    case USER_DELETE:
        _question.Open(kDeleteCaption, kDeleteQuestion, QuestionMode::kYesNo);
        _deleteToggle.SetSelected(false);
        break;
    case USER_INFO: _info.Show(); break;
    case USER_TO_SELECTION: ShowUserList(); break;
    case USER_TO_PROFILE:
        for (CImageButton* b : std::initializer_list<CImageButton*>{&_create, &_login, &_toSelection, &_toProfile,
                                                                    &_shareToggle, &_termsToggle})
            b->Hide();
        _entryMode = USER_PROFILE;
        Show();
        break;
    case USER_MALE:
    case USER_FEMALE: OnGender(index); break;
    case USER_METRIC:
    case USER_STANDARD: OnUnits(index); break;
    case USER_CREATE: ShowCreateForm(); break;
    case USER_LOGIN: ShowLoginForm(); break;
    case USER_CREATE_INFO:
    case USER_LOGIN_INFO: {
        CImageButton* info = Button(index);
        if (g_pageShared._messagePopup && IsWindowVisible()) {
            const bool create = index == USER_CREATE_INFO;
            g_pageShared._messagePopup->Show(create ? kCreateInfoTitle : kLoginInfoTitle,
                                             create ? kCreateInfoText : kLoginInfoText, info->GetRect().left,
                                             info->GetRect().top, false, false);
        }
        break;
    }
    case USER_SHARE:
        _shareToggle.SetSelected(!_shareToggle.IsSelected());
        _dirty = true;
        break;
    case USER_TERMS: OnTermsToggle(); break;
    case USER_RESET_PASSCODE: OnResetPasscode(); break;
    default: return CMenuScreen::OnButton(0, lParam);
    }
    return 0;
}

LRESULT CUserScreen::OnConsoleKey(WPARAM key, LPARAM) {
    if ((int)key == kConsoleKeyGo) {
        if (_subView == SUBVIEW_PROFILE && (Visible(_pad) || Visible(_keyboard))) {
            _pad.Hide();
            _keyboard.Hide();
            Invalidate();
        }
        return 0;
    }
    if ((int)key != kConsoleKeyBack) return 0;
    if (_subView == SUBVIEW_CHART && _entryMode != USER_RESULT) {
        BackToHistory(true);
        return 0;
    }
    if (_subView == SUBVIEW_PROFILE) SaveIfDirty();
    LeavePage();
    return 0;
}

void CUserScreen::OnMouseMove(UINT flags, CPoint point) {
    CMenuScreen::OnMouseMove(flags, point);
    // A finger that left one of the page's buttons for the page ends its press.
    for (const ButtonSpec& entry : kButtons) {
        CImageButton* button = Button(entry.index);
        if (!button->m_hWnd || !button->IsWindowVisible()) continue;
        const RECT& place = button->GetRect();
        button->OnMouseMove(flags, CPoint(point.x - place.left, point.y - place.top));
    }
}

void CUserScreen::OnLButtonDown(UINT flags, CPoint point) {
    CMenuScreen::OnLButtonDown(flags, point);
    const bool keyboardOpen = Visible(_keyboard), padOpen = Visible(_pad);
    _keyboard.Hide();
    _pad.Hide();
    if (keyboardOpen || padOpen) Invalidate();
    const POINT at{point.x, point.y};
    if (_entryMode == USER_SELECT && _formState != FORM_SELECTION) TouchFormRow(at);
    else if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE && IsUserSlot(g_currentUserSlot) &&
             g_currentUserSlot != 0) {
        if (_cloudProfile) TouchFormRow(at);
        else TouchLocalRow(at);
    }
}

// ---- timers ----

bool CUserScreen::CloudOnline() const { return g_wifiState == KVTWifiInterface::WIFI_ONLINE; }

void CUserScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_REFRESH) {
        if (!CloudOnline()) ChangeUser(g_currentUserSlot, [](CUser& user) { user._cloudLinked = false; });
    } else if (id == TIMER_USER_LEAVE) {
        KillTimer(TIMER_USER_LEAVE);
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        SaveIfDirty();
        LeavePage();
        return;
    }
    CMenuScreen::OnTimer(id);
}

void CUserScreen::StartLeaveTimer() {
    if (!IsWindowVisible()) return;
    KillTimer(TIMER_USER_LEAVE);
    SetTimer(TIMER_USER_LEAVE, kUserLeaveDelayMs, nullptr);
}

void CUserScreen::ShowPopupIds(UINT titleId, UINT textId, bool leave) {
    if (!g_pageShared._messagePopup) return;
    g_pageShared._messagePopup->SetParent(this);
    g_pageShared._messagePopup->ShowIds(titleId, textId, false, leave);
}

// ---- paint ----

int CUserScreen::FieldTextRoom() const {
    const int frame = _fieldFrame ? _fieldFrame->GetWidth() : 400;
    return frame - 2 * (kFieldValueGap - kFieldFrameGap);
}

void CUserScreen::DrawFrame(HDC dc, POINT label, bool readOnly) {
    CImage* frame = readOnly ? _readOnlyFrame : _fieldFrame;
    if (frame) frame->Draw(dc, label.x + kFieldFrameGap, label.y - 20, true);
}

void CUserScreen::DrawFormRows(HDC dc, int rows, bool pinForm) {
    RECT used;
    for (int i = 0; i < rows; ++i) DrawFrame(dc, _formAnchors[(size_t)i], pinForm && i == ROW_XID);
    for (int i = 0; i < rows; ++i) _formValues[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < rows; ++i) _formLabels[(size_t)i].Draw(&used, dc, 0, 0);
}

void CUserScreen::DrawLocalProfile(HDC dc) {
    RECT used;
    for (int i = 0; i < kLocalRows; ++i) DrawFrame(dc, _localAnchors[(size_t)i], false);
    for (int i = 0; i < kLocalRows; ++i) _localLabels[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < kLocalRows; ++i) _localValues[(size_t)i].Draw(&used, dc, 0, 0);
}

void CUserScreen::DrawCloudProfile(HDC dc) {
    RECT used;
    for (int i = 0; i < kFormRows; ++i) DrawFrame(dc, _formAnchors[(size_t)i], i <= ROW_EMAIL);
    for (int i = 0; i < kFormRows; ++i) _formValues[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < kFormRows; ++i) _formLabels[(size_t)i].Draw(&used, dc, 0, 0);
    _consentLabels[0].Draw(&used, dc, 0, 0);
}

void CUserScreen::DrawDeleteToggle(HDC dc) {
    if (_deleteToggle.IsShown()) _deleteToggle.DrawOutsideCaption(dc, 0, 0);
}

void CUserScreen::PaintPage(HDC dc) {
    RECT used;
    if (_entryMode == USER_SELECT) {
        if (_formState == FORM_CREATE) {
            DrawFormRows(dc, kFormRows, false);
            for (CTextElement& label : _consentLabels) label.Draw(&used, dc, 0, 0);
            _formTitle.Draw(&used, dc, 0, 0);
        } else if (_formState == FORM_LOGIN || _formState == FORM_PIN) {
            DrawFormRows(dc, 2, _formState == FORM_PIN);
            _formTitle.Draw(&used, dc, 0, 0);
            DrawDeleteToggle(dc);
        } else {
            _title.Draw(&used, dc, 0, 0);
        }
        for (CImageButton* b : std::initializer_list<CImageButton*>{&_create, &_login}) b->DrawOutsideCaption(dc, 0, 0);
        return;
    }
    if (_summary.IsShown() && _entryMode != USER_RESULT) _position.Draw(&used, dc, 0, 0);
    if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE && g_currentUserSlot != 0 &&
        IsUserSlot(g_currentUserSlot)) {
        if (_cloudProfile) DrawCloudProfile(dc);
        else DrawLocalProfile(dc);
        _title.Draw(&used, dc, 0, 0);
    }
    DrawDeleteToggle(dc);
}

// ---- deleting a user ----

LRESULT CUserScreen::OnDeleteCancelled(WPARAM, LPARAM) {
    _question.Hide();
    return 0;
}

void CUserScreen::ReloadBuffersFromRecord(const CUser& user) {
    _firstName = user._name;
    _lastName = user._lastName;
    _birthday = DateText(user._birthDate);
}

LRESULT CUserScreen::OnDeleteConfirmed(WPARAM, LPARAM) {
    const int slot = g_selectedUserSlot;
    if (slot <= 0 || !IsUserSlot(slot)) return 0;
    static const wchar_t kLetters[] = L"ABCD";
    const std::wstring first = std::wstring(L"User ") + kLetters[slot >= 1 && slot <= 3 ? slot - 1 : 3];
    CUser reset;
    {
        // The reset and its save happen under the lock: the client's thread
        // must not put a reply into the record half-way.
        CUsersLock lock;
        g_users[(size_t)slot].DeleteUser(first, L"");
        reset = g_users[(size_t)slot];
    }
    SetCurrentUserSlot(slot);
    if (_systemSettings.GetCurrentUser() != slot) _systemSettings.SetCurrentUser(slot);
    _calendar._user = UserAt(slot);
    CUserWorkouts::DeleteUserWorkouts(reset._id);
    if (g_wifiInterface) g_wifiInterface->UnlinkUser(UserAt(slot));
    ReloadBuffersFromRecord(reset);
    _savedFirstName = _firstName;
    _savedLastName = _lastName;
    SetWeightTexts(reset._weight, false);
    _weight = _systemSettings.UnitsInUse() == Units::Imperial ? _weightLb : _weightKg;
    ShowProfileLabels();
    SetLocalValues();
    for (CBaseWnd* window : std::initializer_list<CBaseWnd*>{&_pad, &_metricToggle, &_standardToggle, &_shareToggle})
        window->Hide();
    _dirty = false;
    _cloudProfile = false;
    if (_entryMode == USER_SELECT) ShowLoginForm();
    else Invalidate();
    return 0;
}
