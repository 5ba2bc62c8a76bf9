// CUserScreen: the local and the cloud profile, the fields of the creation
// form, the weight's units and limits, and saving a profile.
#include "UserScreen.h"

#include "KVTWifiInterface.h"
#include "UserPageTexts.h"
#include "UserRecords.h"
#include "device/Corvix.h"
#include "foundation/DateMath.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "settings/SystemSettings.h"

#include <algorithm>

using namespace userpage;

namespace {

// String ids of the unit names that ShowProfileLabels puts in brackets after the weight label.
constexpr UINT kUnitPounds = 4, kUnitKilograms = 3;
constexpr int kEmailFieldBytes = 64;
constexpr int kFirstYear = 1900;
constexpr wchar_t kPinMask = L'*';

// Adding a half before the cast rounds to the nearest kilogram, which holds only for weights that
// aren't negative: 150 pounds are about 68.04 kg and give 68, 200 pounds are about 90.72 kg and
// give 91.
int ToKilograms(double pounds) { return (int)(pounds * kKgPerPoundSixPlaces + 0.5); }

// Two digits below 100, else three, zero-filled.
std::wstring WeightText(int value) { return ZeroPadded(value, value < 100 ? 2 : 3); }

// Reads the leading digits and stops at the first other character, so "72 kg" gives 72 and an
// empty text gives 0. The cap in each step keeps the next multiplication by ten within an int,
// however long the text is.
int ReadInt(const std::wstring& text) {
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        value = std::min(value * 10 + (c - L'0'), 100000);
    }
    return value;
}

// Month, day and year of "mm/dd/yyyy" (any one separator), corrected: the
// month into 1 to 12, the day into the month of that year, the year from 1900.
SYSTEMTIME CorrectedBirthday(const std::wstring& text) {
    int month = 0, day = 0, year = 0;
    size_t i = 0;
    // Takes one run of digits and steps over the single character after it, whatever it is. Once
    // the text has run out it returns 0, so a short or empty text still yields three numbers for
    // the corrections below.
    auto next = [&]() {
        int v = 0;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') v = std::min(v * 10 + (text[i++] - L'0'), 100000);
        if (i < text.size()) ++i;  // the separator
        return v;
    };
    month = next();
    day = next();
    year = next();
    // The month is corrected before the day because DaysInMonth needs a real month. "13/45/1890"
    // becomes December 31, 1900, and an empty text becomes January 1, 1900.
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, DaysInMonth(month, year));
    year = std::max(year, kFirstYear);
    SYSTEMTIME date{};
    // ReadInt-sized numbers of up to 100000 would not fit a WORD, so the year is capped before the
    // cast.
    date.wYear = (WORD)std::min(year, 9999);
    date.wMonth = (WORD)month;
    date.wDay = (WORD)day;
    return date;
}

// An address the cloud can take: printable ASCII only (NarrowString would
// turn other characters into ones that pass) and within the register
// field's bytes.
bool EmailAcceptable(const std::wstring& address) {
    if (address.empty() || (int)address.size() > kEmailFieldBytes) return false;
    for (wchar_t c : address)
        if (c < 0x20 || c > 0x7E) return false;
    return IsValidEmailAddress(NarrowString(address).c_str());
}

}  // namespace

int CUserScreen::ModelLimit(bool maximum, Units units) const {
    return maximum ? _systemSettings.GetModelMaxWeight(units) : _systemSettings.GetModelMinWeight(units);
}

// Fills both unit texts from one weight but leaves _weight alone; the caller picks the one to show
// afterwards. Only the kilograms are clamped, the pounds merely lose their fraction. The upper
// bound is never taken below the lower one, since std::clamp is undefined for a reversed range.
void CUserScreen::SetWeightTexts(double pounds, bool clamp) {
    int kilograms = ToKilograms(pounds);
    if (clamp)
        kilograms = std::clamp(kilograms, ModelLimit(false, Units::Metric),
                               std::max(ModelLimit(false, Units::Metric), ModelLimit(true, Units::Metric)));
    _weightKg = WeightText(kilograms);
    _weightLb = WeightText((int)pounds);
}

bool CUserScreen::WeightTextIsMetric() const {
    // The local profile hides the unit toggles, so their state says nothing there and the units
    // setting decides. The cloud profile and the creation form go by the metric toggle.
    if (_entryMode == USER_PROFILE && !_cloudProfile) return _systemSettings.UnitsInUse() == Units::Metric;
    return _metricToggle.IsSelected();
}

void CUserScreen::SetFormValue(int row, const std::wstring& text) {
    // The full text is kept apart from the drawn one, so reopening a row for entry starts from
    // what was typed and not from the mask or a shortened name. A PIN of four digits is drawn as
    // four asterisks.
    _formTexts[(size_t)row] = text;
    if (row == ROW_PIN) _formValues[(size_t)row].SetText(std::wstring(text.size(), kPinMask));
    else _formValues[(size_t)row].SetText(FitOutsideText(text, _formValues[(size_t)row], FieldTextRoom()));
}

void CUserScreen::SetLocalValues() {
    // A long name ends in an ellipsis inside its frame; the record keeps it whole.
    for (auto [row, name] : {std::pair{LOCAL_FIRST_NAME, &_firstName}, std::pair{LOCAL_LAST_NAME, &_lastName}})
        _localValues[(size_t)row].SetText(FitOutsideText(*name, _localValues[(size_t)row], FieldTextRoom()));
    _localValues[LOCAL_BIRTHDAY].SetText(_birthday);
    _localValues[LOCAL_WEIGHT].SetText(_weight);
}

void CUserScreen::ShowProfileLabels() {
    _localLabels[LOCAL_FIRST_NAME].SetText(LoadUIString(kLabelFirstName) + L":");
    _localLabels[LOCAL_LAST_NAME].SetText(LoadUIString(kLabelLastName) + L":");
    _localLabels[LOCAL_BIRTHDAY].SetText(LoadUIString(kLabelBirthday) + L":");
    _localLabels[LOCAL_WEIGHT].SetText(
        LoadUIString(kLabelWeight) + L" (" +
        LoadUIString(_systemSettings.UnitsInUse() == Units::Imperial ? kUnitPounds : kUnitKilograms) + L"):");
}

void CUserScreen::ShowLocalProfile() {
    _cloudProfile = false;
    const CUser user = CopyOfUser(g_currentUserSlot);
    // The buffers must be filled first: the two names copied next are what SaveProfile falls back
    // to when the user empties a name.
    ReloadBuffersFromRecord(user);
    _savedFirstName = _firstName;
    _savedLastName = _lastName;
    // Both unit texts have to be current before _weight takes one of them.
    SetWeightTexts(user._weight, true);
    _weight = _systemSettings.UnitsInUse() == Units::Imperial ? _weightLb : _weightKg;
    ShowProfileLabels();
    SetLocalValues();
    _maleToggle.SetSelected(!user._sex);
    _femaleToggle.SetSelected(user._sex);
    _female = user._sex;
    _maleToggle.Show();
    _femaleToggle.Show();
    _deleteToggle.Show();
    // These controls belong to the cloud profile and the forms. SaveProfile skips the units and
    // share values for a local profile, so their hidden state does no harm.
    for (CImageButton* b : std::initializer_list<CImageButton*>{&_shareToggle, &_termsToggle, &_metricToggle,
                                                                &_standardToggle, &_resetPasscode})
        b->Hide();
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i)
        if (i < (int)g_menuButtons.size()) g_menuButtons[(size_t)i]->Hide();
    // Cleared last, since filling the fields is not an edit by the user.
    _dirty = false;
    Invalidate();
}

void CUserScreen::ShowCloudProfile() {
    // The mode and this flag together make WeightTextIsMetric follow the metric toggle and
    // OnEntryDone send entries to EnterCloudProfileField.
    _cloudProfile = true;
    _entryMode = USER_PROFILE;
    _subView = SUBVIEW_PROFILE;
    for (CImageButton* b :
         std::initializer_list<CImageButton*>{&_create, &_login, &_toSelection, &_toProfile, &_createInfo, &_loginInfo})
        b->Hide();
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i)
        if (i < (int)g_menuButtons.size()) g_menuButtons[(size_t)i]->Hide();
    _deleteToggle.Show();
    // The labels are matched to rows by position, so this order must stay that of the ROW_
    // constants.
    const UINT labels[kFormRows] = {kPromptXid,     kPromptPin,     kPromptEmail, kLabelFirstName,
                                    kLabelLastName, kLabelBirthday, kLabelWeight};
    for (int i = 0; i < kFormRows; ++i) _formLabels[(size_t)i].SetText(LoadUIString(labels[i]) + L":");
    const CUser user = CopyOfUser(g_currentUserSlot);
    SetFormValue(ROW_XID, user._xid);
    SetFormValue(ROW_PIN, user._pin);
    SetFormValue(ROW_EMAIL, user._email);
    ReloadBuffersFromRecord(user);
    _savedFirstName = _firstName;
    _savedLastName = _lastName;
    SetWeightTexts(user._weight, true);
    // A _displayUnits of 0 or less means pounds; SaveProfile writes 0 for pounds and 1 for
    // kilograms.
    const bool standard = user._displayUnits < 1;
    // The record's choice replaces the units setting, so other readers of the setting agree with
    // the toggles shown here.
    _systemSettings.SetUnits(standard ? Units::Imperial : Units::Metric);
    _weight = standard ? _weightLb : _weightKg;
    SetFormValue(ROW_FIRST_NAME, _firstName);
    SetFormValue(ROW_LAST_NAME, _lastName);
    SetFormValue(ROW_BIRTHDAY, _birthday);
    SetFormValue(ROW_WEIGHT, _weight);
    _maleToggle.SetSelected(!user._sex);
    _femaleToggle.SetSelected(user._sex);
    _standardToggle.SetSelected(standard);
    _metricToggle.SetSelected(!standard);
    for (CImageButton* b :
         std::initializer_list<CImageButton*>{&_maleToggle, &_femaleToggle, &_metricToggle, &_standardToggle})
        b->Show();
    _termsToggle.Hide();
    // A linked user may ask the cloud for a new passcode.
    _resetPasscode.Show();
    _shareToggle.SetSelected(user._shareWorkoutData == 1);
    _shareToggle.Show();
    _consentLabels[0].SetStringId(kShareLabel);
    _dirty = false;
    // These two are what OnUnits and OnGender compare a press with, so touching the toggle that is
    // already on doesn't mark the profile as changed.
    _standardUnits = standard;
    _female = user._sex;
    Invalidate();
}

void CUserScreen::PrepareNameKeyboard(bool first) {
    // Ampersands are doubled because Windows text drawing takes a single one as a prefix for an
    // underlined letter. OnEntryDone undoes this when the text comes back.
    _keyboard.SetText(DoubleAmpersands(first ? _firstName : _lastName));
    _keyboard._prompt.SetText(std::wstring());
}

// Only loads the pad. The caller still has to open it with ENTRY_DATE, raise it and redraw.
void CUserScreen::OpenBirthdayPad() {
    _pad.SetText(_birthday);
    _pad.SetMasked(false);
    _pad.SetModeValue(ENTRY_DATE);
}

void CUserScreen::OpenKeyboard(const std::wstring& text, int prompt) {
    // The keyboard and the pad replace each other: opening one hides the other, so a single input
    // is up for _selectedField.
    _pad.Hide();
    _keyboard.SetText(DoubleAmpersands(text));
    _keyboard.SetMasked(false);
    _keyboard._prompt.SetStringId(prompt);
    _keyboard.Open(KEYBOARD_LETTERS);
    _keyboard.BringWindowToTop();
    Invalidate();
}

void CUserScreen::OpenNumberPad(const std::wstring& text, int prompt, int minimum, int maximum, bool masked) {
    _keyboard.Hide();
    _pad._minimumLength = minimum;
    // The bound is stored one below `maximum`: the PIN row passes 4 and the pad gets 3.
    _pad._lengthBound = maximum - 1;
    _pad.SetText(text);
    _pad.SetMasked(masked);
    _pad.Display().SetValueText(LoadUIString(prompt));
    _pad.Open(ENTRY_NUMBER);
    _pad.BringWindowToTop();
    Invalidate();
}

// ---- touches ----

void CUserScreen::TouchLocalRow(POINT point) {
    for (int row = 0; row < kLocalRows; ++row) {
        const RECT rect = LocalRowRect(row);
        if (!PtInRect(&rect, point)) continue;
        // The entry arrives later through OnEntryDone without naming its row, so the row is
        // remembered here for EnterLocalField.
        _selectedField = row;
        switch (row) {
        case LOCAL_FIRST_NAME: OpenKeyboard(_firstName, kLabelFirstName); break;
        case LOCAL_LAST_NAME: OpenKeyboard(_lastName, kLabelLastName); break;
        case LOCAL_BIRTHDAY:
            OpenBirthdayPad();
            _pad.Open(ENTRY_DATE);
            _pad.BringWindowToTop();
            Invalidate();
            break;
        default: OpenNumberPad(_weight, kLabelWeight, 1, 3, false); break;
        }
        return;
    }
}

void CUserScreen::TouchFormRow(POINT point) {
    int row = -1;
    // The loop ends at the first row hit, as `row` is then no longer negative. A touch beside the
    // rows changes nothing.
    for (int i = 0; i < kFormRows && row < 0; ++i) {
        const RECT rect = FormRowRect(i);
        if (PtInRect(&rect, point)) row = i;
    }
    if (row < 0) return;
    const bool create = _entryMode == USER_SELECT && _formState == FORM_CREATE;
    const bool loginForms = _entryMode == USER_SELECT && (_formState == FORM_LOGIN || _formState == FORM_PIN);
    if (loginForms) {
        // The login and PIN forms use just the account number and the PIN; touches where the lower
        // rows would be are ignored.
        if (row > ROW_PIN) return;
        const std::wstring& xid = _formTexts[ROW_XID];
        // A linked slot's PIN form keeps its account number.
        if (row == ROW_XID && _formState == FORM_PIN && HasCloudAccount(xid)) return;
        _selectedField = row;
        if (row == ROW_XID) OpenNumberPad(xid, kPromptXid, 3, 14, false);
        else OpenNumberPad(_formTexts[ROW_PIN], kPromptPin, 3, 4, true);
        return;
    }
    // The cloud profile's account number, PIN and e-mail are the cloud's.
    if (!create && row <= ROW_EMAIL) return;
    _selectedField = row;
    switch (row) {
    // This row and the next two are reached only from the creation form, and they open empty even
    // if something was entered before.
    case ROW_XID: OpenNumberPad(L"", kPromptXid, 9, 14, false); break;
    case ROW_PIN: OpenNumberPad(L"", kPromptPin, 3, 4, true); break;
    case ROW_EMAIL: OpenKeyboard(L"", kPromptEmail); break;
    case ROW_FIRST_NAME:
    case ROW_LAST_NAME:
        PrepareNameKeyboard(row == ROW_FIRST_NAME);
        // The creation form starts a name afresh, while the cloud profile offers the present one
        // for editing.
        OpenKeyboard(create ? std::wstring() : _formTexts[(size_t)row],
                     row == ROW_FIRST_NAME ? kLabelFirstName : kLabelLastName);
        break;
    case ROW_BIRTHDAY:
        _keyboard.Hide();
        OpenBirthdayPad();
        _pad.Open(ENTRY_DATE);
        _pad.BringWindowToTop();
        Invalidate();
        break;
    default: OpenNumberPad(create ? std::wstring() : _formTexts[ROW_WEIGHT], kLabelWeight, 1, 3, false); break;
    }
}

// ---- entries ----

LRESULT CUserScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    // `text` carries a pointer to a wide string owned by the sender, which must stay alive until
    // this handler returns. The text is copied before use; kind 2 and a null pointer are dropped
    // without touching any field.
    if (kind == 2 || !text) return 0;
    const std::wstring entered = UndoubleAmpersands(*reinterpret_cast<const std::wstring*>(text));
    // The mode and form state choose the receiver, and _selectedField then chooses the row within
    // it.
    if (_entryMode == USER_PROFILE && _subView == SUBVIEW_PROFILE) {
        if (_cloudProfile) EnterCloudProfileField(entered);
        else EnterLocalField(entered);
    } else if (_entryMode == USER_SELECT && _formState == FORM_CREATE) {
        EnterCreateField(entered);
    } else if (_entryMode == USER_SELECT && (_formState == FORM_LOGIN || _formState == FORM_PIN)) {
        EnterLoginField(entered);
    }
    return 0;
}

void CUserScreen::EnterLocalField(const std::wstring& text) {
    switch (_selectedField) {
    case LOCAL_FIRST_NAME: _firstName = text; break;
    case LOCAL_LAST_NAME: _lastName = text; break;
    case LOCAL_BIRTHDAY: _birthday = text; break;
    case LOCAL_WEIGHT:
        _weight = text;
        // Must run before SetLocalValues, so that the row shows the weight after clamping and not
        // the raw digits.
        NormalizeWeight();
        break;
    default: return;
    }
    SetLocalValues();
    _dirty = true;
    Invalidate();
}

void CUserScreen::EnterCloudProfileField(const std::wstring& text) {
    switch (_selectedField) {
    case ROW_FIRST_NAME: _firstName = text; break;
    case ROW_LAST_NAME: _lastName = text; break;
    case ROW_BIRTHDAY: _birthday = text; break;
    case ROW_WEIGHT:
        _weight = text;
        NormalizeWeight();
        break;
    default: return;  // the cloud's fields are not stored
    }
    // Indexed by the distance from ROW_FIRST_NAME, so the four rows must stay consecutive and in
    // this order: the birthday row gives index 2. The default case above has already turned away
    // rows that would fall outside the array.
    const std::wstring* values[] = {&_firstName, &_lastName, &_birthday, &_weight};
    SetFormValue(_selectedField, *values[_selectedField - ROW_FIRST_NAME]);
    _dirty = true;
    Invalidate();
}

void CUserScreen::EnterCreateField(const std::wstring& text) {
    // The creation form runs as a chain: from the PIN on, an accepted entry selects the next row
    // and opens its input, down to the weight. The account number doesn't advance here; it starts
    // a check with the cloud instead.
    switch (_selectedField) {
    case ROW_XID:
        SetFormValue(ROW_XID, text);
        // The number goes into the record first because CheckXid is given the record, not the
        // text.
        ChangeUser(g_currentUserSlot, [&](CUser& user) { user._xid = text; });
        if (CloudReachable(kCreateTitle)) g_wifiInterface->CheckXid(UserAt(g_currentUserSlot));
        break;
    case ROW_PIN:
        SetFormValue(ROW_PIN, text);
        _selectedField = ROW_EMAIL;
        _pad.Hide();
        OpenKeyboard(_formTexts[ROW_EMAIL], kPromptEmail);
        break;
    case ROW_EMAIL:
        if (EmailAcceptable(text)) {
            _emailValid = true;
            SetFormValue(ROW_EMAIL, text);
            _selectedField = ROW_FIRST_NAME;
            PrepareNameKeyboard(true);
            OpenKeyboard(L"", kLabelFirstName);
        } else {
            _emailValid = false;
            // A refused address comes back on the keyboard for correction. The row stays selected,
            // so the next entry is tested again, and the form row keeps its former text.
            OpenKeyboard(text, kPromptEmail);
        }
        break;
    case ROW_FIRST_NAME:
        SetFormValue(ROW_FIRST_NAME, text);
        _selectedField = ROW_LAST_NAME;
        PrepareNameKeyboard(false);
        OpenKeyboard(L"", kLabelLastName);
        break;
    case ROW_LAST_NAME:
        SetFormValue(ROW_LAST_NAME, text);
        _selectedField = ROW_BIRTHDAY;
        _keyboard.Hide();
        OpenBirthdayPad();
        _pad.Open(ENTRY_DATE);
        _pad.BringWindowToTop();
        break;
    case ROW_BIRTHDAY:
        SetFormValue(ROW_BIRTHDAY, text);
        _birthday = text;
        _selectedField = ROW_WEIGHT;
        OpenNumberPad(_formTexts[ROW_WEIGHT], kLabelWeight, 1, 3, false);
        break;
    case ROW_WEIGHT:
        _weight = text;
        // Works on _weight in place, so the text must be stored before the call and shown after
        // it.
        NormalizeWeight();
        SetFormValue(ROW_WEIGHT, _weight);
        break;
    default: break;
    }
    Invalidate();
}

// ---- toggles ----

void CUserScreen::OnGender(int index) {
    const bool female = index == USER_FEMALE;
    _femaleToggle.SetSelected(female);
    _maleToggle.SetSelected(!female);
    // The toggles are set on each press so that one of the pair stays lit, but only a real change
    // marks the profile dirty.
    if (female != _female) {
        _female = female;
        _dirty = true;
    }
}

void CUserScreen::OnUnits(int index) {
    const bool standard = index == USER_STANDARD;
    _standardToggle.SetSelected(standard);
    _metricToggle.SetSelected(!standard);
    if (standard == _standardUnits) return;
    // The row's weight is kept in both units: a change shows the other text.
    if (!_formTexts[ROW_WEIGHT].empty()) {
        _weight = standard ? _weightLb : _weightKg;
        SetFormValue(ROW_WEIGHT, _weight);
    }
    _standardUnits = standard;
    _dirty = true;
    Invalidate();
}

// ---- weight and saving ----

void CUserScreen::NormalizeWeight() {
    // An empty or unreadable text counts as 0 and is raised to the model's minimum below.
    const int v = ReadInt(_weight);
    const bool metric = WeightTextIsMetric();
    int pounds = metric ? PoundsFromKilograms(v) : v;
    int kilograms = metric ? v : ToKilograms(v);
    // Each unit is clamped to its own limits after the conversion, so both texts are within range
    // whichever one is shown. With 200 entered in pounds and limits that allow it, the texts
    // become "200" and "91".
    kilograms = std::clamp(kilograms, ModelLimit(false, Units::Metric),
                           std::max(ModelLimit(false, Units::Metric), ModelLimit(true, Units::Metric)));
    pounds = std::clamp(pounds, ModelLimit(false, Units::Imperial),
                        std::max(ModelLimit(false, Units::Imperial), ModelLimit(true, Units::Imperial)));
    _weightKg = WeightText(kilograms);
    _weightLb = WeightText(pounds);
    _weight = metric ? _weightKg : _weightLb;
}

void CUserScreen::SaveProfile() {
    const int w = ReadInt(_weight);
    const SYSTEMTIME birthday = CorrectedBirthday(_birthday);
    const int slot = g_currentUserSlot;
    // The guest is never saved, nor anything from the history entry.
    if (_systemSettings.GetCurrentUser() == 0 || slot == 0 || _entryMode == USER_HISTORY) return;
    // An emptied name gets back the one loaded with the profile, so a save doesn't blank it.
    if (_firstName.empty()) _firstName = _savedFirstName;
    if (_lastName.empty()) _lastName = _savedLastName;
    // Read before the commit, because the units setting, which decides for a local profile, may be
    // written later in this method.
    const bool metricWeight = WeightTextIsMetric();
    const int minPounds = ModelLimit(false, Units::Imperial),
              maxPounds = std::max(minPounds, ModelLimit(true, Units::Imperial));
    // The record holds pounds whatever unit is shown, so kilograms are converted first and then
    // held to the limits in pounds.
    const int pounds = std::clamp(metricWeight ? PoundsFromKilograms(w) : w, minPounds, maxPounds);
    const bool cloud = _cloudProfile;
    const int displayUnits = _standardToggle.IsSelected() ? 0 : 1;
    const bool share = _shareToggle.IsSelected();
    const int language = (int)_systemSettings.GetLanguage();
    CUser saved;
    const bool done = CommitUser(
        slot,
        [&](CUser& user) {
            user._name = _firstName;
            user._lastName = _lastName;
            // Only year, month and day are written; the other fields of the stored date keep their
            // values.
            user._birthDate.wYear = birthday.wYear;
            user._birthDate.wMonth = birthday.wMonth;
            user._birthDate.wDay = birthday.wDay;
            user._sex = !_maleToggle.IsSelected();
            user._language = language;
            user._weight = pounds;
            // The unit and share toggles are hidden in the local profile, so the record keeps its
            // own values there.
            if (cloud) {
                user._displayUnits = displayUnits;
                user._shareWorkoutData = share ? 1 : 0;
            }
        },
        &saved);
    if (!done) return;
    // The setting follows only once the record is committed; a failed commit returns above with
    // the setting and buffers as they were.
    if (cloud) _systemSettings.SetUnits(displayUnits == 0 ? Units::Imperial : Units::Metric);
    ReloadBuffersFromRecord(saved);
    // Puts back the number read at the start, in the unit the row shows, in place of anything the
    // reload derived from the record's pounds.
    _weight = WeightText(w);
}
