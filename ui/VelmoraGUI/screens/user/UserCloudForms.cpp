// CUserScreen: the creation, log-in and PIN forms, the terms step and the
// outcomes of the cloud requests the page starts.
#include "UserScreen.h"

#include "KVTWifiInterface.h"
#include "UserPageTexts.h"
#include "UserRecords.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <cwchar>

using namespace userpage;

namespace {

constexpr UINT kCreateFormTitle = 528, kLoginFormTitle = 532;
constexpr UINT kLoginWait = 503, kWelcomeText = 505, kRegisterWait = 544, kRegisteredText = 546;
constexpr UINT kPasscodeSent = 547;
constexpr UINT kCheckFallback = 561, kRegisterFallback = 545, kLoginFallback = 504;
constexpr int kLastSlot = 4;
constexpr int kLastLanguage = 8;

struct StatusText {
    int status;
    UINT text;
};
constexpr StatusText kStatusTexts[] = {{45, 563}, {47, 562}, {53, 565}, {54, 566}, {55, 567},
                                       {56, 568}, {57, 569}, {58, 570}, {59, 571}};

// The popup text of a failure status; `fallback` for one not in the table.
UINT TextOfStatus(int status, UINT fallback) {
    for (const StatusText& s : kStatusTexts)
        if (s.status == status) return s.text;
    return fallback;
}

bool InTable(int status) { return TextOfStatus(status, 0) != 0; }

}  // namespace

// ---- the forms ----

void CUserScreen::SetFormLabels(int rows, int titleId) {
    const UINT labels[kFormRows] = {kPromptXid,     kPromptPin,     kPromptEmail, kLabelFirstName,
                                    kLabelLastName, kLabelBirthday, kLabelWeight};
    for (int i = 0; i < kFormRows; ++i)
        _formLabels[(size_t)i].SetText(i < rows ? LoadUIString(labels[i]) + L":" : std::wstring());
    _formTitle.SetStringId(titleId);
}

void CUserScreen::ShowCreateForm() {
    _formState = FORM_CREATE;
    _cloudProfile = false;
    for (CImageButton* b : std::initializer_list<CImageButton*>{&_create, &_login, &_toProfile, &_createInfo,
                                                                &_loginInfo, &_deleteToggle})
        b->Hide();
    _toSelection.Show();
    _terms.Hide();
    if (MENU_BACK < (int)g_menuButtons.size()) g_menuButtons[MENU_BACK]->Show();
    SetFormLabels(kFormRows, kCreateFormTitle);
    const CUser user = CopyOfUser(g_currentUserSlot);
    ReloadBuffersFromRecord(user);
    _savedFirstName = _firstName;
    _savedLastName = _lastName;
    for (int i = 0; i < kFormRows; ++i) SetFormValue(i, std::wstring());
    _femaleToggle.SetSelected(user._sex);
    _maleToggle.SetSelected(!user._sex);
    const bool metric = user._displayUnits == 1;
    _metricToggle.SetSelected(metric);
    _standardToggle.SetSelected(!metric);
    _standardUnits = !metric;
    _female = user._sex;
    for (CImageButton* b : std::initializer_list<CImageButton*>{&_maleToggle, &_femaleToggle, &_metricToggle,
                                                                &_standardToggle, &_shareToggle, &_termsToggle})
        b->Show();
    _shareToggle.SetSelected(false);
    _termsToggle.SetSelected(false);
    _pad.Hide();
    _keyboard.Hide();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
    _consentLabels[0].SetStringId(kShareLabel);
    _consentLabels[1].SetStringId(kTermsLabel);
    Invalidate();
}

void CUserScreen::ShowLoginForm() {
    _formState = FORM_LOGIN;
    _cloudProfile = false;
    for (CImageButton* b : std::initializer_list<CImageButton*>{&_create, &_login, &_toProfile, &_createInfo,
                                                                &_loginInfo, &_deleteToggle})
        b->Hide();
    _toSelection.Show();
    if (MENU_BACK < (int)g_menuButtons.size()) g_menuButtons[MENU_BACK]->Show();
    _pad.Hide();
    _keyboard.Hide();
    SetFormLabels(2, kLoginFormTitle);
    for (CImageButton* b :
         std::initializer_list<CImageButton*>{&_maleToggle, &_femaleToggle, &_metricToggle, &_standardToggle,
                                              &_shareToggle, &_termsToggle, &_resetPasscode})
        b->Hide();
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->SetParent(this);
    std::wstring xid;
    ReadUser(g_selectedUserSlot, [&](const CUser& user) { xid = user._xid; });
    for (int i = 0; i < kFormRows; ++i) SetFormValue(i, std::wstring());
    if (HasCloudAccount(xid)) SetFormValue(ROW_XID, xid);
    Invalidate();
}

void CUserScreen::ShowPinForm() {
    ShowLoginForm();
    _formState = FORM_PIN;
    _toSelection.Hide();
    _toProfile.Hide();
    _deleteToggle.Show();
    _selectedField = ROW_PIN;
    OpenNumberPad(std::wstring(), kPromptPin, 3, 4, true);
}

void CUserScreen::EnterLoginField(const std::wstring& text) {
    SetFormValue(_selectedField, text);
    Invalidate();
    if (_selectedField == ROW_XID) {
        _resetPasscode.Hide();
        _selectedField = ROW_PIN;
        OpenNumberPad(std::wstring(), kPromptPin, 3, 4, true);
        return;
    }
    if (_selectedField != ROW_PIN) return;
    const std::wstring xid = _formTexts[ROW_XID], pin = _formTexts[ROW_PIN];
    if (!ChangeUser(g_selectedUserSlot, [&](CUser& user) {
            user._xid = xid;
            user._pin = pin;
        }))
        return;
    if (!CloudReachable(kLoginTitle)) return;
    g_wifiInterface->LoginUser(UserAt(g_selectedUserSlot));
    ShowPopupIds(kLoginTitle, kLoginWait, false);
}

bool CUserScreen::CloudReachable(UINT titleId) {
    if (CloudOnline()) return true;
    // Offline the client sends nothing and no outcome comes: a waiting
    // popup would stay for ever.
    ShowPopupIds(titleId, kNoResponseText, false);
    return false;
}

// ---- the terms ----

void CUserScreen::OnTermsToggle() {
    if (_termsToggle.IsSelected()) {
        _terms.Hide();
        _termsToggle.SetSelected(false);
        Invalidate();
        return;
    }
    for (const std::wstring& row : _formTexts)
        if (row.empty()) return;
    _termsToggle.SetSelected(true);
    _terms.Show();
    _terms.BringWindowToTop();
}

LRESULT CUserScreen::OnTermsDeclined(WPARAM, LPARAM) {
    _termsToggle.SetSelected(false);
    return 0;
}

LRESULT CUserScreen::OnTermsAccepted(WPARAM, LPARAM) {
    const int slot = _systemSettings.GetCurrentUser();
    const bool accepted = _termsToggle.IsSelected(), share = _shareToggle.IsSelected();
    const int displayUnits = _standardToggle.IsSelected() ? 0 : 1;
    if (!ChangeUser(slot, [&](CUser& user) {
            user._xid = _formTexts[ROW_XID];
            user._pin = _formTexts[ROW_PIN];
            user._email = _formTexts[ROW_EMAIL];
            user._acceptedTerms = accepted ? 1 : 0;
            user._shareWorkoutData = share ? 1 : 0;
            user._displayUnits = displayUnits;
        }))
        return 0;
    _firstName = _formTexts[ROW_FIRST_NAME];
    _lastName = _formTexts[ROW_LAST_NAME];
    _birthday = _formTexts[ROW_BIRTHDAY];
    _weight = _formTexts[ROW_WEIGHT];
    SaveProfile();
    if (!CloudReachable(kCreateTitle)) return 0;
    g_wifiInterface->RegisterUser(UserAt(slot));
    ShowPopupIds(kCreateTitle, kRegisterWait, false);
    return 0;
}

// ---- the cloud's outcomes ----

LRESULT CUserScreen::OnCloudResult(WPARAM request, LPARAM status) {
    switch ((int)request) {
    case WIFI_REQ_LOGIN: OnLoginResult((int)status); break;
    case WIFI_REQ_REGISTER: OnRegisterResult((int)status); break;
    case WIFI_REQ_CHECK_XID: OnCheckXidResult((int)status); break;
    case WIFI_REQ_RESET_PASSCODE:
    case WIFI_REQ_USER_CALORIES:
        if (status != 0 && InTable((int)status)) ShowPopupIds(0, TextOfStatus((int)status, 0), false);
        break;
    default: break;
    }
    return 0;
}

void CUserScreen::OnCheckXidResult(int status) {
    const bool creating = _entryMode == USER_SELECT && _formState == FORM_CREATE;
    if (status == 0) {
        if (!creating) return;
        _selectedField = ROW_PIN;
        _keyboard.Hide();
        if (IsWindowVisible()) OpenNumberPad(_formTexts[ROW_PIN], kPromptPin, 3, 4, true);
        return;
    }
    ShowPopupIds(kCreateTitle, TextOfStatus(status, kCheckFallback), false);
    if (creating) Invalidate();
}

void CUserScreen::OnLoginResult(int status) {
    if (status == 0) OnLoginSuccess();
    else OnLoginFailure(status);
}

void CUserScreen::OnLoginSuccess() {
    const int slot = _systemSettings.GetLastLoginUser();
    SetUserSlots(slot);
    if (slot < 0 || slot > kLastSlot || !IsUserSlot(slot)) {
        ClearLoggedIn();
        SetUserSlots(1);
        return;
    }
    if (_systemSettings.GetCurrentUser() != slot) _systemSettings.SetCurrentUser(slot);
    _calendar._user = UserAt(slot);
    bool already = false;
    CUser user;
    ReadUser(slot, [&](const CUser& record) {
        already = record._cloudLinked;
        user = record;
    });
    if (already) return;
    _systemSettings.SetUnits(user._displayUnits == 0 ? Units::Imperial : Units::Metric);
    // The record's language is the console's language number, as the client
    // stored it; a value beyond the console's languages is not taken.
    if (user._language >= 0 && user._language <= kLastLanguage) {
        _systemSettings.SetLanguage((tagLANGUAGE)user._language);
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)user._language, 0);
    }
    ClearLoggedIn();
    CommitUser(slot, [](CUser& record) {
        record._cloudLinked = true;
        record._setup = 1;
    });
    std::wstring welcome = LoadUIString(kWelcomeText);
    ReplaceAll(&welcome, L"###", DoubleAmpersands(user._name));
    if (_workoutPageCurrent) {
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_WORKOUT_SHOW_NOTICE, 0, 0);
    } else if (g_pageShared._messagePopup) {
        g_pageShared._messagePopup->SetParent(this);
        g_pageShared._messagePopup->ShowText(LoadUIString(kLoginTitle), welcome, false, true);
    }
    StartLeaveTimer();
}

void CUserScreen::OnLoginFailure(int status) {
    const int slot = _systemSettings.GetLastUnLoginUser();
    SetSelectedUserSlot(slot);
    if ((unsigned)slot > (unsigned)kLastSlot) {
        ClearLoggedIn();
        SetSelectedUserSlot(1);
        return;
    }
    ChangeUser(slot, [](CUser& user) { user._cloudLinked = false; });
    ShowPopupIds(kLoginTitle, TextOfStatus(status, kLoginFallback), false);
}

void CUserScreen::OnRegisterResult(int status) {
    if (status == 0) {
        CommitUser(g_currentUserSlot, [](CUser& user) { user._setup = 1; });
        if (g_wifiInterface) g_wifiInterface->LoginUser(UserAt(_systemSettings.GetCurrentUser()));
        if (!_workoutPageCurrent) ShowPopupIds(kCreateTitle, kRegisteredText, true);
        StartLeaveTimer();
        return;
    }
    _terms.Hide();
    _termsToggle.SetSelected(false);
    ShowPopupIds(kCreateTitle, TextOfStatus(status, kRegisterFallback), false);
}

// ---- requests without a form ----

void CUserScreen::OnResetPasscode() {
    std::wstring xid;
    ReadUser(g_currentUserSlot, [&](const CUser& user) { xid = user._xid; });
    if (!HasCloudAccount(xid)) return;
    if (!CloudReachable(kLoginTitle)) return;
    g_wifiInterface->ResetUserPasscode(UserAt(g_currentUserSlot));
    ShowPopupIds(kLoginTitle, kPasscodeSent, false);
}

void CUserScreen::RequestTodayCalories() {
    // "mm/dd/yyyy", read back as three numbers.
    const std::wstring today = GetCurrentDateText();
    wchar_t* end = nullptr;
    const int month = (int)std::wcstol(today.c_str(), &end, 10);
    if (*end != L'/') return;
    const int day = (int)std::wcstol(end + 1, &end, 10);
    if (*end != L'/') return;
    const int year = (int)std::wcstol(end + 1, &end, 10);
    const bool changed = ChangeUser(g_currentUserSlot, [&](CUser& user) {
        // First and last day asked: year, month, day each.
        const int date[6] = {year, month, day, year, month, day};
        std::copy(date, date + 6, user._caloriesQuery);
    });
    if (changed && g_wifiInterface) g_wifiInterface->GetUserCalories(UserAt(g_currentUserSlot));
}
