// CUserCloudForms: the creation, log-in and PIN forms, the terms step and
// the outcomes of the cloud requests the user page starts.
#include "UserCloudForms.h"

#include "KVTWifiInterface.h"
#include "UserPageTexts.h"
#include "UserRecords.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <cwchar>

using namespace userpage;

namespace {

// Numbers of interface strings, resolved in the current language when shown. The three fallbacks
// are used for a failure status that kStatusTexts does not list.
constexpr UINT kCreateFormTitle = 528, kLoginFormTitle = 532;
constexpr UINT kLoginWait = 503, kWelcomeText = 505, kRegisterWait = 544, kRegisteredText = 546;
constexpr UINT kPasscodeSent = 547;
constexpr UINT kCheckFallback = 561, kRegisterFallback = 545, kLoginFallback = 504;
// Slots run from 0 to 4 and languages from 0 to 8; both limits are inclusive.
constexpr int kLastSlot = 4;
constexpr int kLastLanguage = 8;
constexpr int kTitleStyle = 5;

struct StatusText {
    int status;
    UINT text;
};
// Searched from the start, so the order of entries is free. No entry may have text 0, because
// InTable() takes 0 as not found.
constexpr StatusText kStatusTexts[] = {{45, 563}, {47, 562}, {53, 565}, {54, 566}, {55, 567},
                                       {56, 568}, {57, 569}, {58, 570}, {59, 571}};

// The popup text of a failure status; `fallback` for one not in the table.
UINT TextOfStatus(int status, UINT fallback) {
    // With the fallback 561, status 47 gives 562, while 46, which is not listed, gives 561.
    for (const StatusText& s : kStatusTexts)
        if (s.status == status) return s.text;
    return fallback;
}

bool InTable(int status) { return TextOfStatus(status, 0) != 0; }

}  // namespace

// The page and the rows are used by reference in nearly every method, so both must outlive this
// object.
CUserCloudForms::CUserCloudForms(IUserPage& page, IUserFormRows& rows)
    : _page(page), _rows(rows), _state(FORM_SELECTION) {}

void CUserCloudForms::Place() {
    _title.SetTextStyle(TextStyle(kTitleStyle));
    _title.SetPosition(CSystemSettings::GetScreenWidth() / 2, g_layoutMetrics->menu.userPage.titleY,
                       kAnchorCentreMiddle, kAlignTop);
}

// The buttons stay owned by this object. An index that is not one of the forms' buttons gives
// nullptr, which the caller has to expect.
CImageButton* CUserCloudForms::Button(int index) {
    switch (index) {
    case USER_TO_SELECTION: return &_toSelection;
    case USER_TO_PROFILE: return &_toProfile;
    case USER_CREATE: return &_create;
    case USER_LOGIN: return &_login;
    case USER_CREATE_INFO: return &_createInfo;
    case USER_LOGIN_INFO: return &_loginInfo;
    case USER_TERMS: return &_termsToggle;
    default: return nullptr;
    }
}

// ---- the forms ----

void CUserCloudForms::ShowSelection() {
    _state = FORM_SELECTION;
    _page.ShowView(USER_VIEW_SELECTION);
    _terms.Hide();
}

void CUserCloudForms::ShowFormButtons(int view) {
    _page.ShowView(view);
    // The menu's button list may be shorter than MENU_BACK; the form then opens without touching
    // the back button.
    if (MENU_BACK < (int)g_menuButtons.size()) g_menuButtons[MENU_BACK]->Show();
}

void CUserCloudForms::ShowCreateForm() {
    _state = FORM_CREATE;
    ShowFormButtons(USER_VIEW_CREATE_FORM);
    _terms.Hide();
    _title.SetStringId(kCreateFormTitle);
    _rows.StartCreation();
    // The terms have to be accepted anew each time the form opens.
    _termsToggle.SetSelected(false);
    _page.Pad().Hide();
    _page.Keyboard().Hide();
    _page.TakePopup();
    _page.Redraw();
}

void CUserCloudForms::ShowLoginForm() { OpenLoginForm(FORM_LOGIN, USER_VIEW_LOGIN_FORM); }

// Shared by the log-in and PIN forms, which differ in view and in the state that TouchRow() later
// checks. The account number comes from the selected slot's record, not from the current user's.
void CUserCloudForms::OpenLoginForm(int state, int view) {
    _state = state;
    ShowFormButtons(view);
    _page.Pad().Hide();
    _page.Keyboard().Hide();
    _page.TakePopup();
    std::wstring xid;
    ReadUser(g_selectedUserSlot, [&](const CUser& user) { xid = user._xid; });
    _title.SetStringId(kLoginFormTitle);
    _rows.StartLogin(xid);
    _page.Redraw();
}

void CUserCloudForms::ShowPinForm() {
    OpenLoginForm(FORM_PIN, USER_VIEW_PIN_FORM);
    // The PIN form goes straight to its PIN row, which starts empty so that no earlier PIN is
    // offered.
    _rows.OpenAccountRow(ROW_PIN, std::wstring());
}

// A negative row means no row was hit. The log-in and PIN forms use only the rows up to ROW_PIN;
// the later ones belong to the creation form.
void CUserCloudForms::TouchRow(int row) {
    if (row < 0) return;
    if (_state == FORM_LOGIN || _state == FORM_PIN) {
        if (row > ROW_PIN) return;
        const std::wstring& xid = _rows.FormText(ROW_XID);
        // A linked slot's PIN form keeps its account number.
        if (row == ROW_XID && _state == FORM_PIN && HasCloudAccount(xid)) return;
        _rows.OpenAccountRow(row, _rows.FormText(row));
        return;
    }
    if (_state == FORM_CREATE) _rows.TouchCreateRow(row);
}

void CUserCloudForms::Enter(const std::wstring& text) {
    if (_state == FORM_LOGIN || _state == FORM_PIN) {
        EnterLoginField(text);
        return;
    }
    if (_state != FORM_CREATE) return;
    if (_rows.SelectedField() != ROW_XID) {
        _rows.EnterCreateRow(text);
        return;
    }
    _rows.SetFormValue(ROW_XID, text);
    // The number goes into the record first, because the check is sent with the record. The answer
    // arrives later in OnCheckXidResult(), which opens the PIN row.
    ChangeUser(g_currentUserSlot, [&](CUser& user) { user._xid = text; });
    if (CloudReachable(kCreateTitle)) g_wifiInterface->CheckXid(UserAt(g_currentUserSlot));
    _page.Redraw();
}

// Log-in takes two entries: the account number opens the PIN row, and the PIN sends the request.
// Both values are written to the selected slot together, only once the PIN is in.
void CUserCloudForms::EnterLoginField(const std::wstring& text) {
    const int field = _rows.SelectedField();
    _rows.SetFormValue(field, text);
    _page.Redraw();
    if (field == ROW_XID) {
        _rows.OpenAccountRow(ROW_PIN, std::wstring());
        return;
    }
    if (field != ROW_PIN) return;
    const std::wstring xid = _rows.FormText(ROW_XID), pin = _rows.FormText(ROW_PIN);
    // If the record could not be changed, no request goes out, as it would carry the old account
    // number or PIN.
    if (!ChangeUser(g_selectedUserSlot, [&](CUser& user) {
            user._xid = xid;
            user._pin = pin;
        }))
        return;
    if (!CloudReachable(kLoginTitle)) return;
    g_wifiInterface->LoginUser(UserAt(g_selectedUserSlot));
    _page.ShowPopup(kLoginTitle, kLoginWait, false);
}

bool CUserCloudForms::CloudReachable(UINT titleId) {
    // Being joined to a network is not enough; every state other than WIFI_ONLINE is refused. On
    // false the popup has already been shown, so callers just return.
    if (g_wifiState == KVTWifiInterface::WIFI_ONLINE) return true;
    // Offline the client sends nothing and no outcome comes: a waiting
    // popup would stay for ever.
    _page.ShowPopup(titleId, kNoResponseText, false);
    return false;
}

void CUserCloudForms::DrawTitle(HDC dc) {
    RECT used;
    _title.Draw(&used, dc, 0, 0);
}

// ---- the terms ----

void CUserCloudForms::ToggleTerms() {
    if (_termsToggle.IsSelected()) {
        _terms.Hide();
        _termsToggle.SetSelected(false);
        _page.Redraw();
        return;
    }
    // The toggle keeps the pressed look a touch gave it until it is told:
    // with a row still empty nothing happens, and the box stays empty.
    for (int row = 0; row < kFormRows; ++row)
        if (_rows.FormText(row).empty()) {
            _termsToggle.SetSelected(false);
            return;
        }
    // The box is ticked before the user has answered: TermsDeclined() clears it again, and
    // TermsAccepted() reads it as the answer to store.
    _termsToggle.SetSelected(true);
    _terms.Show();
    _terms.BringWindowToTop();
}

void CUserCloudForms::TermsDeclined() { _termsToggle.SetSelected(false); }

void CUserCloudForms::TermsAccepted() {
    const int slot = _systemSettings.GetCurrentUser();
    const bool accepted = _termsToggle.IsSelected();
    // The account data and the acceptance are stored in one change, and the creation is saved
    // before the network is checked. Offline, the user therefore keeps what was entered and only
    // the registration is not sent.
    if (!ChangeUser(slot, [&](CUser& user) {
            _rows.TakeAccount(user);
            user._acceptedTerms = accepted ? 1 : 0;
        }))
        return;
    _rows.SaveCreation();
    if (!CloudReachable(kCreateTitle)) return;
    g_wifiInterface->RegisterUser(UserAt(slot));
    _page.ShowPopup(kCreateTitle, kRegisterWait, false);
}

// ---- the cloud's outcomes ----

void CUserCloudForms::CloudResult(int request, int status) {
    // Status 0 is success for every request. The answers come long after the request, so the
    // handlers check again which form is open or which slot is meant.
    switch (request) {
    case WIFI_REQ_LOGIN:
        if (status == 0) OnLoginSuccess();
        else OnLoginFailure(status);
        break;
    case WIFI_REQ_REGISTER: OnRegisterResult(status); break;
    case WIFI_REQ_CHECK_XID: OnCheckXidResult(status); break;
    case WIFI_REQ_RESET_PASSCODE:
    case WIFI_REQ_USER_CALORIES:
        // These two requests speak up only for a listed failure: 47 shows text 562, while 46
        // passes silently.
        if (status != 0 && InTable(status)) _page.ShowPopup(0, TextOfStatus(status, 0), false);
        break;
    default: break;
    }
}

void CUserCloudForms::OnCheckXidResult(int status) {
    const bool creating = _page.EntryMode() == USER_SELECT && _state == FORM_CREATE;
    if (status == 0) {
        // A row touched while the check ran keeps its entry: the PIN opens
        // only while the account number's row is still the one entered.
        if (!creating || _rows.SelectedField() != ROW_XID) return;
        _rows.SelectField(ROW_PIN);
        _page.Keyboard().Hide();
        // The PIN row is selected even while the page is hidden, but its entry is opened only when
        // the page is showing.
        if (_page.Shown()) _rows.OpenAccountRow(ROW_PIN, _rows.FormText(ROW_PIN));
        return;
    }
    // A failed check is reported even if the creation form has been left meanwhile; only the
    // redraw depends on the form.
    _page.ShowPopup(kCreateTitle, TextOfStatus(status, kCheckFallback), false);
    if (creating) _page.Redraw();
}

void CUserCloudForms::OnLoginSuccess() {
    const int slot = _systemSettings.GetLastLoginUser();
    SetUserSlots(slot);
    // Without a usable slot the log-in is dropped and the selection falls back to slot 1.
    if (slot < 0 || slot > kLastSlot || !IsUserSlot(slot)) {
        ClearLoggedIn();
        SetUserSlots(1);
        return;
    }
    if (_systemSettings.GetCurrentUser() != slot) _systemSettings.SetCurrentUser(slot);
    _page.UserChanged(slot);
    bool already = false;
    CUser user;
    ReadUser(slot, [&](const CUser& record) {
        already = record._cloudLinked;
        user = record;
    });
    // A slot already linked stops here, so a repeated log-in does not reset units and language or
    // greet the user again.
    if (already) return;
    _systemSettings.SetUnits(user._displayUnits == 0 ? Units::Imperial : Units::Metric);
    // The record's language is the console's language number, as the client
    // stored it; a value beyond the console's languages is not taken. The
    // main window stores it.
    if (user._language >= 0 && user._language <= kLastLanguage)
        _page.Ask(WM_CONSOLE_SET_LANGUAGE, (WPARAM)user._language);
    ClearLoggedIn();
    // Set after the old value was read above; from now on a further success for this slot ends at
    // the early return.
    CommitUser(slot, [](CUser& record) {
        record._cloudLinked = true;
        record._setup = 1;
    });
    std::wstring welcome = LoadUIString(kWelcomeText);
    // The name's ampersands are doubled because text drawing takes a single one as a prefix: "Tom
    // & Ann" goes in as "Tom && Ann" and is shown as written.
    ReplaceAll(&welcome, L"###", DoubleAmpersands(user._name));
    if (_page.WorkoutPageCurrent()) _page.Ask(WM_WORKOUT_SHOW_NOTICE, 0);
    else _page.ShowPopupText(LoadUIString(kLoginTitle), welcome, true);
    _page.StartLeaveTimer();
}

void CUserCloudForms::OnLoginFailure(int status) {
    const int slot = _systemSettings.GetLastUnLoginUser();
    SetSelectedUserSlot(slot);
    // The cast lets one comparison cover both ends: -1 becomes a huge unsigned number and is
    // refused like 5.
    if ((unsigned)slot > (unsigned)kLastSlot) {
        ClearLoggedIn();
        SetSelectedUserSlot(1);
        return;
    }
    // With the link removed, the next successful log-in runs through all of OnLoginSuccess() again
    // instead of returning early.
    ChangeUser(slot, [](CUser& user) { user._cloudLinked = false; });
    _page.ShowPopup(kLoginTitle, TextOfStatus(status, kLoginFallback), false);
}

void CUserCloudForms::OnRegisterResult(int status) {
    if (status == 0) {
        CommitUser(g_currentUserSlot, [](CUser& user) { user._setup = 1; });
        // Registering does not log the user in, so a log-in follows at once; its outcome comes
        // back through CloudResult() as a request of its own.
        if (g_wifiInterface) g_wifiInterface->LoginUser(UserAt(_systemSettings.GetCurrentUser()));
        if (!_page.WorkoutPageCurrent()) _page.ShowPopup(kCreateTitle, kRegisteredText, true);
        _page.StartLeaveTimer();
        return;
    }
    // The terms close and the box is cleared, so another attempt has to go through accepting them
    // again.
    _terms.Hide();
    _termsToggle.SetSelected(false);
    _page.ShowPopup(kCreateTitle, TextOfStatus(status, kRegisterFallback), false);
}

// ---- requests without a form ----

void CUserCloudForms::ResetPasscode() {
    std::wstring xid;
    ReadUser(g_currentUserSlot, [&](const CUser& user) { xid = user._xid; });
    // A user without a cloud account has no passcode to reset; the call ends without a popup.
    if (!HasCloudAccount(xid)) return;
    if (!CloudReachable(kLoginTitle)) return;
    g_wifiInterface->ResetUserPasscode(UserAt(g_currentUserSlot));
    _page.ShowPopup(kLoginTitle, kPasscodeSent, false);
}

void CUserCloudForms::RequestTodayCalories() {
    // "mm/dd/yyyy", read back as three numbers.
    const std::wstring today = GetCurrentDateText();
    wchar_t* end = nullptr;
    // Each call leaves end on the first character after the number: "03/10/2027" gives 3, 10 and
    // 2027. An empty or differently separated text fails a slash check and nothing is asked.
    const int month = (int)std::wcstol(today.c_str(), &end, 10);
    if (*end != L'/') return;
    const int day = (int)std::wcstol(end + 1, &end, 10);
    if (*end != L'/') return;
    const int year = (int)std::wcstol(end + 1, &end, 10);
    const bool changed = ChangeUser(g_currentUserSlot, [&](CUser& user) {
        // First and last day asked: year, month, day each.
        const int date[6] = {year, month, day, year, month, day};
        // Today is both first and last day, so the example above gives 2027, 3, 10, 2027, 3, 10.
        // The query field must have room for six numbers.
        std::copy(date, date + 6, user._caloriesQuery);
    });
    if (changed && g_wifiInterface) g_wifiInterface->GetUserCalories(UserAt(g_currentUserSlot));
}
