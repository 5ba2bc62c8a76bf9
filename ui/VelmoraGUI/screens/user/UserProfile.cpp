// CUserProfile: the rows of the user page's forms and profiles, the edit of
// the profile, its units and weight limits, and saving it.
#include "UserProfile.h"

#include "UserPageTexts.h"
#include "UserRecords.h"
#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/layout/LayoutMetrics.h"

#include "core/Calendar.h"

#include <algorithm>

using namespace userpage;

namespace {

constexpr UINT kUnitPounds = 4, kUnitKilograms = 3;
constexpr int kEmailFieldBytes = 64;
constexpr int kFirstYear = 1900;
constexpr wchar_t kPinMask = L'*';
constexpr int kFieldFrame = 642, kReadOnlyFrame = 716;
// A field's value starts this far right of its label's end, 25 pixels inside
// its frame, and keeps as much room before the frame's right edge.
constexpr int kFieldFrameGap = 15, kFieldValueGap = 40;
constexpr int kLabelStyle = 56, kValueStyle = 10, kConsentStyle = 12;

// The limits are asked for on each call and separately per unit, so the pounds limits are not
// derived from the kilograms ones.
int ModelLimit(bool maximum, Units units) {
    return maximum ? _systemSettings.GetModelMaxWeight(units) : _systemSettings.GetModelMinWeight(units);
}

// Adding a half before the cut rounds to the nearest kilogram: 154 pounds are about 69.85 kg and
// give 70. This holds for weights of zero and above.
int ToKilograms(double pounds) { return (int)(pounds * kKgPerPoundSixPlaces + 0.5); }

// Two digits below 100, else three, zero-filled.
std::wstring WeightText(int value) { return ZeroPadded(value, value < 100 ? 2 : 3); }

// Reads the leading digits only: "99x" gives 99, and an empty text gives 0. The cap at 100000 is
// applied after each digit, so a long run of digits cannot overflow the int.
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
    // Each call reads one number and steps over the one character behind it. At the end of the
    // text it gives 0, so missing parts reach the corrections below as zeros: an empty text
    // becomes 01/01/1900.
    auto next = [&]() {
        int v = 0;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') v = std::min(v * 10 + (text[i++] - L'0'), 100000);
        if (i < text.size()) ++i;  // the separator
        return v;
    };
    month = next();
    day = next();
    year = next();
    month = std::clamp(month, 1, 12);
    // The month is brought into range first because the number of days depends on it. For
    // "02/31/1985" the day becomes 28.
    day = std::clamp(day, 1, PlatformTime_DaysInMonth(month, year));
    year = std::max(year, kFirstYear);
    SYSTEMTIME date{};
    // The cap keeps the year within the four digits that DateText writes, and within a WORD.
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
    // By now each character is printable ASCII, so the narrowing loses nothing and the check sees
    // the address as typed.
    return IsValidEmailAddress(NarrowString(address).c_str());
}

}  // namespace

CUserProfile::CUserProfile(IUserPage& page)
    : _page(page), _fieldFrame(GetImage(g_imageModule, kFieldFrame)),
      _readOnlyFrame(GetImage(g_imageModule, kReadOnlyFrame)), _selectedField(0), _dirty(false), _standardUnits(false),
      _female(false), _cloudProfile(false) {}

// ---- the rows ----

void CUserProfile::Place() {
    const UserPageMetrics& m = g_layoutMetrics->menu.userPage;
    // Labels end at their anchor; a frame starts 15 right of it and 20 above;
    // the value stands 40 right of it, all centred on the anchor's height.
    const POINT form = m.firstFormRow;
    // Every other place in a row is measured from its anchor, so the frames, the touch areas and
    // the texts move together when the layout changes.
    for (int i = 0; i < kFormRows; ++i) _formAnchors[(size_t)i] = POINT{form.x, form.y + m.formRowStep * i};
    for (int i = 0; i < kLocalRows; ++i)
        _localAnchors[(size_t)i] = POINT{form.x, m.firstLocalRowY + m.localRowStep * i};
    const int valueGap = kFieldValueGap;
    // The label grows to the left from the anchor and the value starts 40 to the right of it, so
    // labels of different lengths leave the values in one column.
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
    const POINT share = m.firstConsent;
    const LONG consentStep = m.consentStep;
    // A long consent wraps before the screen's edge, its lines centred on its
    // toggle.
    const LONG consentRight = width - m.consentRightMargin;
    for (int i = 0; i < 2; ++i) {
        // Each consent gets a strip one step high around its toggle's middle, so the two strips
        // meet without overlapping. With a step of 60 and a first middle at 500, they run from 470
        // to 530 and from 530 to 590.
        const LONG middle = share.y + consentStep * i;
        _consentLabels[(size_t)i].SetTextStyle(TextStyle(kConsentStyle));
        _consentLabels[(size_t)i].SetBoundingRect(share.x, middle - consentStep / 2, consentRight,
                                                  middle + consentStep / 2, kAnchorLeftTop, kTextLeftMiddle);
    }
    _consentLabels[0].SetStringId(kShareLabel);
    _consentLabels[1].SetStringId(kTermsLabel);
}

// The value elements are left out. The pointers lead to members, so they are good only while this
// object lives.
std::vector<CTextElement*> CUserProfile::Texts() {
    std::vector<CTextElement*> texts;
    for (auto& t : _formLabels) texts.push_back(&t);
    for (auto& t : _localLabels) texts.push_back(&t);
    for (auto& t : _consentLabels) texts.push_back(&t);
    return texts;
}

CImageButton* CUserProfile::Button(int index) {
    switch (index) {
    case USER_MALE: return &_maleToggle;
    case USER_FEMALE: return &_femaleToggle;
    case USER_METRIC: return &_metricToggle;
    case USER_STANDARD: return &_standardToggle;
    case USER_SHARE: return &_shareToggle;
    case USER_RESET_PASSCODE: return &_resetPasscode;
    default: return nullptr;
    }
}

// The offsets match DrawFrame, so the area that takes a touch is the frame drawn. An anchor at
// (300, 200) without a frame picture gives 315, 180 to 715, 222.
RECT CUserProfile::FormRowRect(int row) const {
    const POINT a = _formAnchors[(size_t)row];
    const int w = _fieldFrame ? _fieldFrame->GetWidth() : 400, h = _fieldFrame ? _fieldFrame->GetHeight() : 42;
    return RECT{a.x + 15, a.y - 20, a.x + 15 + w, a.y - 20 + h};
}

// The size comes from the same frame picture as the form rows; only the anchors differ.
RECT CUserProfile::LocalRowRect(int row) const {
    const POINT a = _localAnchors[(size_t)row];
    const int w = _fieldFrame ? _fieldFrame->GetWidth() : 400, h = _fieldFrame ? _fieldFrame->GetHeight() : 42;
    return RECT{a.x + 15, a.y - 20, a.x + 15 + w, a.y - 20 + h};
}

// Only the position is tested, not whether the row is labelled or drawn in the present form, so a
// caller that shows fewer rows has to check the result. PtInRect counts the left and top edges as
// inside and the right and bottom ones as outside.
int CUserProfile::FormRowAt(POINT point) const {
    for (int i = 0; i < kFormRows; ++i) {
        const RECT rect = FormRowRect(i);
        if (PtInRect(&rect, point)) return i;
    }
    return -1;
}

// The value starts 25 pixels inside the frame and the same room is kept at the right, so a frame
// 400 wide leaves 350 for the text.
int CUserProfile::FieldTextRoom() const {
    const int frame = _fieldFrame ? _fieldFrame->GetWidth() : 400;
    return frame - 2 * (kFieldValueGap - kFieldFrameGap);
}

// Rows from `rows` on lose their label, which clears what a longer form left there: with 2, only
// the account number and the PIN keep one. The values are not touched.
void CUserProfile::SetFormLabels(int rows) {
    const UINT labels[kFormRows] = {kPromptXid,     kPromptPin,     kPromptEmail, kLabelFirstName,
                                    kLabelLastName, kLabelBirthday, kLabelWeight};
    for (int i = 0; i < kFormRows; ++i)
        _formLabels[(size_t)i].SetText(i < rows ? LoadUIString(labels[i]) + L":" : std::wstring());
}

void CUserProfile::SetFormValue(int row, const std::wstring& text) {
    // The whole text is kept here, while the element may show asterisks or a shortened text.
    // Anything that saves or compares a row must read _formTexts and not the element.
    _formTexts[(size_t)row] = text;
    if (row == ROW_PIN) _formValues[(size_t)row].SetText(std::wstring(text.size(), kPinMask));
    else _formValues[(size_t)row].SetText(FitOutsideText(text, _formValues[(size_t)row], FieldTextRoom()));
}

void CUserProfile::SetLocalValues() {
    // A long name ends in an ellipsis inside its frame; the record keeps it whole.
    for (auto [row, name] : {std::pair{LOCAL_FIRST_NAME, &_firstName}, std::pair{LOCAL_LAST_NAME, &_lastName}})
        _localValues[(size_t)row].SetText(FitOutsideText(*name, _localValues[(size_t)row], FieldTextRoom()));
    _localValues[LOCAL_BIRTHDAY].SetText(_birthday);
    _localValues[LOCAL_WEIGHT].SetText(_weight);
}

// The weight's label names the unit in use at the time of the call, so it has to be set again
// after the units change.
void CUserProfile::ShowLabels() {
    _localLabels[LOCAL_FIRST_NAME].SetText(LoadUIString(kLabelFirstName) + L":");
    _localLabels[LOCAL_LAST_NAME].SetText(LoadUIString(kLabelLastName) + L":");
    _localLabels[LOCAL_BIRTHDAY].SetText(LoadUIString(kLabelBirthday) + L":");
    _localLabels[LOCAL_WEIGHT].SetText(
        LoadUIString(kLabelWeight) + L" (" +
        LoadUIString(_systemSettings.UnitsInUse() == Units::Imperial ? kUnitPounds : kUnitKilograms) + L"):");
}

// ---- the profile ----

void CUserProfile::LoadBuffers(const CUser& user, bool keepNames) {
    _firstName = user._name;
    _lastName = user._lastName;
    _birthday = DateText(user._birthDate);
    // These are the names Save falls back on when a name is left empty. They are taken when a form
    // or profile is opened, and Save passes false, so they stay as they were at that time.
    if (!keepNames) return;
    _savedFirstName = _firstName;
    _savedLastName = _lastName;
}

// Both texts come from the pounds: 154 gives "70" kilograms and "154" pounds. Only the kilograms
// are clamped here, and only when asked for.
void CUserProfile::SetWeightTexts(double pounds, bool clamp) {
    int kilograms = ToKilograms(pounds);
    // std::clamp is undefined when its upper bound is below its lower one, so the upper bound is
    // raised to at least the minimum.
    if (clamp)
        kilograms = std::clamp(kilograms, ModelLimit(false, Units::Metric),
                               std::max(ModelLimit(false, Units::Metric), ModelLimit(true, Units::Metric)));
    _weightKg = WeightText(kilograms);
    _weightLb = WeightText((int)pounds);
}

// Tells which unit the number in _weight stands in. The local profile has no unit toggles and
// follows the system setting; the other cases follow the metric toggle. NormalizeWeight and Save
// both ask here, so they read the same text in the same unit.
bool CUserProfile::WeightTextIsMetric() const {
    if (_page.EntryMode() == USER_PROFILE && !_cloudProfile) return _systemSettings.UnitsInUse() == Units::Metric;
    return _metricToggle.IsSelected();
}

void CUserProfile::ShowLocal() {
    _cloudProfile = false;
    // The view works on a copy of the record. What is entered stays in the buffers and the toggles
    // until Save commits it.
    const CUser user = CopyOfUser(g_currentUserSlot);
    LoadBuffers(user, true);
    SetWeightTexts(user._weight, true);
    // Picks one of the two texts that SetWeightTexts has just made, so it must come after that
    // call.
    _weight = _systemSettings.UnitsInUse() == Units::Imperial ? _weightLb : _weightKg;
    ShowLabels();
    SetLocalValues();
    // In the record _sex is true for female, hence the negation for the male toggle.
    _maleToggle.SetSelected(!user._sex);
    _femaleToggle.SetSelected(user._sex);
    _female = user._sex;
    _page.ShowView(USER_VIEW_LOCAL_PROFILE);
    _dirty = false;
    _page.Redraw();
}

void CUserProfile::ShowCloud() {
    _cloudProfile = true;
    // The labels must be set before the passcode button is placed, as its position depends on the
    // width of the PIN label.
    SetFormLabels(kFormRows);
    const CUser user = CopyOfUser(g_currentUserSlot);
    SetFormValue(ROW_XID, user._xid);
    SetFormValue(ROW_PIN, user._pin);
    SetFormValue(ROW_EMAIL, user._email);
    LoadBuffers(user, true);
    SetWeightTexts(user._weight, true);
    const bool standard = user._displayUnits < 1;
    // Opening the cloud profile switches the whole system to the units stored with the user: below
    // 1 is imperial, anything else metric.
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
    // A linked user may ask the cloud for a new passcode: the button stands
    // before the PIN row's label, clear of the fields' frames.
    const POINT pin = _formAnchors[ROW_PIN];
    // The label ends at the anchor, so its width, the gap and the button's own width are taken
    // off. With the anchor at 300, a label 60 wide and a button 50 wide, the button starts at 175
    // and ends at 225, 15 before the label.
    _resetPasscode.MoveTo(pin.x - _formLabels[ROW_PIN].GetTextWidth() - kFieldFrameGap - _resetPasscode.GetWidth(),
                          pin.y - _resetPasscode.GetHeight() / 2);
    // Only the value 1 counts as consent; any other stored value leaves the toggle off.
    _shareToggle.SetSelected(user._shareWorkoutData == 1);
    _page.ShowView(USER_VIEW_CLOUD_PROFILE);
    _consentLabels[0].SetStringId(kShareLabel);
    _dirty = false;
    // _standardUnits and _female mirror the toggles, so that OnUnits and OnGender can tell a real
    // change from a repeated touch.
    _standardUnits = standard;
    _female = user._sex;
    _page.Redraw();
}

void CUserProfile::StartCreation() {
    SetFormLabels(kFormRows);
    _cloudProfile = false;
    const CUser user = CopyOfUser(g_currentUserSlot);
    // The rows start empty, but the buffers take the record's values: the birthday pad opens on
    // the stored date, and the stored names stand in for a name left empty when Save runs.
    LoadBuffers(user, true);
    for (int i = 0; i < kFormRows; ++i) SetFormValue(i, std::wstring());
    _femaleToggle.SetSelected(user._sex);
    _maleToggle.SetSelected(!user._sex);
    const bool metric = user._displayUnits == 1;
    _metricToggle.SetSelected(metric);
    _standardToggle.SetSelected(!metric);
    _standardUnits = !metric;
    _female = user._sex;
    _shareToggle.SetSelected(false);
    _consentLabels[0].SetStringId(kShareLabel);
    _consentLabels[1].SetStringId(kTermsLabel);
}

void CUserProfile::StartLogin(const std::wstring& xid) {
    _cloudProfile = false;
    SetFormLabels(2);
    // All seven rows are emptied although only two are labelled, so nothing typed into the
    // creation form remains behind the log-in.
    for (int i = 0; i < kFormRows; ++i) SetFormValue(i, std::wstring());
    // A number that does not count as an account leaves the row empty.
    if (HasCloudAccount(xid)) SetFormValue(ROW_XID, xid);
}

// Fills the local profile from the record given, which need not be the current user's. The weight
// is not clamped here, so it shows as stored even outside the model's limits.
void CUserProfile::ResetTo(const CUser& user) {
    LoadBuffers(user, true);
    SetWeightTexts(user._weight, false);
    _weight = _systemSettings.UnitsInUse() == Units::Imperial ? _weightLb : _weightKg;
    ShowLabels();
    SetLocalValues();
    for (CBaseWnd* window :
         std::initializer_list<CBaseWnd*>{&_page.Pad(), &_metricToggle, &_standardToggle, &_shareToggle})
        window->Hide();
    _dirty = false;
    _cloudProfile = false;
}

// Only writes into the record it is given; storing that record is up to the caller. Units are 0
// for standard and 1 for metric, the same coding that Save uses.
void CUserProfile::TakeAccount(CUser& user) const {
    user._xid = _formTexts[ROW_XID];
    user._pin = _formTexts[ROW_PIN];
    user._email = _formTexts[ROW_EMAIL];
    user._shareWorkoutData = _shareToggle.IsSelected() ? 1 : 0;
    user._displayUnits = _standardToggle.IsSelected() ? 0 : 1;
}

// Save reads the buffers and not the rows, so the rows are copied over first. StartCreation
// cleared _cloudProfile, and without it Save leaves the units and the share consent alone; those
// travel through TakeAccount.
void CUserProfile::SaveCreation() {
    _firstName = _formTexts[ROW_FIRST_NAME];
    _lastName = _formTexts[ROW_LAST_NAME];
    _birthday = _formTexts[ROW_BIRTHDAY];
    _weight = _formTexts[ROW_WEIGHT];
    Save();
}

// ---- entering ----

void CUserProfile::PrepareNameKeyboard(bool first) {
    // Windows text drawing takes a single ampersand as an underline mark, so each is doubled: "A &
    // B" goes in as "A && B".
    _page.Keyboard().SetText(DoubleAmpersands(first ? _firstName : _lastName));
    _page.Keyboard()._prompt.SetText(std::wstring());
}

// Only prepares the pad; the caller opens it with ENTRY_DATE. The mask is turned off because the
// same pad also takes the PIN and may still be masked from it.
void CUserProfile::OpenBirthdayPad() {
    CEntryPad& pad = _page.Pad();
    pad.SetText(_birthday);
    pad.SetMasked(false);
    pad.SetModeValue(ENTRY_DATE);
}

void CUserProfile::OpenKeyboard(const std::wstring& text, int prompt) {
    CKeyboard& keyboard = _page.Keyboard();
    // The pad and the keyboard report their entries to the same page, so opening one hides the
    // other.
    _page.Pad().Hide();
    keyboard.SetText(DoubleAmpersands(text));
    keyboard.SetMasked(false);
    keyboard._prompt.SetStringId(prompt);
    keyboard.Open(KEYBOARD_LETTERS);
    keyboard.BringWindowToTop();
    _page.Redraw();
}

void CUserProfile::OpenNumberPad(const std::wstring& text, int prompt, int minimum, int maximum, bool masked) {
    CEntryPad& pad = _page.Pad();
    _page.Keyboard().Hide();
    pad._minimumLength = minimum;
    // The pad's bound is one below the longest entry allowed: 14 digits are passed on as 13, and 4
    // as 3.
    pad._lengthBound = maximum - 1;
    pad.SetText(text);
    pad.SetMasked(masked);
    pad.Display().SetValueText(LoadUIString(prompt));
    pad.Open(ENTRY_NUMBER);
    pad.BringWindowToTop();
    _page.Redraw();
}

void CUserProfile::OpenAccountRow(int row, const std::wstring& text) {
    // The row is selected before the pad opens, so that the entry that comes back goes to it.
    _selectedField = row;
    if (row == ROW_XID) OpenNumberPad(text, kPromptXid, 3, 14, false);
    else OpenNumberPad(text, kPromptPin, 3, 4, true);
}

void CUserProfile::TouchLocalRow(POINT point) {
    for (int row = 0; row < kLocalRows; ++row) {
        const RECT rect = LocalRowRect(row);
        if (!PtInRect(&rect, point)) continue;
        // _selectedField holds a UserLocalRow here but a UserFormRow in the forms and the cloud
        // profile. The numbers overlap, as 1 is the last name here and the PIN there, so an entry
        // must go to the Enter method of the view that was touched.
        _selectedField = row;
        switch (row) {
        case LOCAL_FIRST_NAME: OpenKeyboard(_firstName, kLabelFirstName); break;
        case LOCAL_LAST_NAME: OpenKeyboard(_lastName, kLabelLastName); break;
        case LOCAL_BIRTHDAY:
            OpenBirthdayPad();
            _page.Pad().Open(ENTRY_DATE);
            _page.Pad().BringWindowToTop();
            _page.Redraw();
            break;
        default: OpenNumberPad(_weight, kLabelWeight, 1, 3, false); break;
        }
        return;
    }
}

void CUserProfile::TouchFormRow(int row, bool create) {
    // The cloud profile's account number, PIN and e-mail are the cloud's.
    if (!create && row <= ROW_EMAIL) return;
    // In the creation form a touched row opens with an empty entry, while the cloud profile's rows
    // open on their present text. Any row not listed below opens the weight pad, so the creation
    // form must pass a real row and not -1.
    _selectedField = row;
    switch (row) {
    // A new account number needs at least 9 digits, while the log-in form takes 3 or more.
    case ROW_XID: OpenNumberPad(L"", kPromptXid, 9, 14, false); break;
    case ROW_PIN: OpenNumberPad(L"", kPromptPin, 3, 4, true); break;
    case ROW_EMAIL: OpenKeyboard(L"", kPromptEmail); break;
    case ROW_FIRST_NAME:
    case ROW_LAST_NAME:
        PrepareNameKeyboard(row == ROW_FIRST_NAME);
        OpenKeyboard(create ? std::wstring() : _formTexts[(size_t)row],
                     row == ROW_FIRST_NAME ? kLabelFirstName : kLabelLastName);
        break;
    case ROW_BIRTHDAY:
        _page.Keyboard().Hide();
        // This pad opens on _birthday rather than on the row's text, so the buffer has to be kept
        // up to date with the row.
        OpenBirthdayPad();
        _page.Pad().Open(ENTRY_DATE);
        _page.Pad().BringWindowToTop();
        _page.Redraw();
        break;
    default: OpenNumberPad(create ? std::wstring() : _formTexts[ROW_WEIGHT], kLabelWeight, 1, 3, false); break;
    }
}

const std::wstring& CUserProfile::TakeEntry(int item, const std::wstring& text) {
    // The order must match UserLocalRow and also UserFormRow counted from ROW_FIRST_NAME:
    // ROW_BIRTHDAY is 5, and 5 - 3 = 2 gives the birthday in both. Callers check the range first,
    // as nothing here stops an index beyond the four.
    std::wstring* const buffers[] = {&_firstName, &_lastName, &_birthday, &_weight};
    *buffers[item] = text;
    // A weight is corrected at once, so the reference returned can hold a text other than the one
    // entered, and callers show that one.
    if (buffers[item] == &_weight) NormalizeWeight();
    return *buffers[item];
}

void CUserProfile::EnterLocalField(const std::wstring& text) {
    // The range check also protects the buffer lookup in TakeEntry from an index outside the four.
    if (_selectedField < LOCAL_FIRST_NAME || _selectedField > LOCAL_WEIGHT) return;
    TakeEntry(_selectedField - LOCAL_FIRST_NAME, text);
    SetLocalValues();
    _dirty = true;
    _page.Redraw();
}

void CUserProfile::EnterCloudField(const std::wstring& text) {
    // The cloud's fields (account, PIN, e-mail) are not stored.
    if (_selectedField < ROW_FIRST_NAME || _selectedField > ROW_WEIGHT) return;
    SetFormValue(_selectedField, TakeEntry(_selectedField - ROW_FIRST_NAME, text));
    _dirty = true;
    _page.Redraw();
}

// Each case stores the entry, moves _selectedField on and opens the next row's pad or keyboard,
// from the PIN to the weight. The selection has to move before the next entry arrives, or that
// entry would overwrite the row just filled. ROW_XID has no case, so an account number sent here
// changes nothing.
void CUserProfile::EnterCreateRow(const std::wstring& text) {
    switch (_selectedField) {
    case ROW_PIN:
        SetFormValue(ROW_PIN, text);
        _selectedField = ROW_EMAIL;
        _page.Pad().Hide();
        OpenKeyboard(_formTexts[ROW_EMAIL], kPromptEmail);
        break;
    case ROW_EMAIL:
        if (EmailAcceptable(text)) {
            SetFormValue(ROW_EMAIL, text);
            _selectedField = ROW_FIRST_NAME;
            PrepareNameKeyboard(true);
            OpenKeyboard(L"", kLabelFirstName);
        } else {
            // A refused address comes back in the keyboard for correction. The selection stays on
            // the e-mail row and the row keeps its earlier text.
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
        _page.Keyboard().Hide();
        OpenBirthdayPad();
        _page.Pad().Open(ENTRY_DATE);
        _page.Pad().BringWindowToTop();
        break;
    case ROW_BIRTHDAY:
        SetFormValue(ROW_BIRTHDAY, text);
        // OpenBirthdayPad reads this buffer, so a later touch on the row opens the pad on the date
        // just entered.
        _birthday = text;
        _selectedField = ROW_WEIGHT;
        OpenNumberPad(_formTexts[ROW_WEIGHT], kLabelWeight, 1, 3, false);
        break;
    case ROW_WEIGHT:
        _weight = text;
        // Normalizing comes before the row is filled, so the row shows the weight within the
        // limits. It also fills both unit texts, which OnUnits needs when the units change later.
        NormalizeWeight();
        SetFormValue(ROW_WEIGHT, _weight);
        break;
    default: break;
    }
    _page.Redraw();
}

// ---- toggles ----

void CUserProfile::OnGender(int index) {
    const bool female = index == USER_FEMALE;
    // Both toggles are set on every touch, so exactly one stays selected even when the touched one
    // was on already.
    _femaleToggle.SetSelected(female);
    _maleToggle.SetSelected(!female);
    if (female != _female) {
        _female = female;
        _dirty = true;
    }
}

void CUserProfile::OnUnits(int index) {
    const bool standard = index == USER_STANDARD;
    _standardToggle.SetSelected(standard);
    _metricToggle.SetSelected(!standard);
    // A touch on the unit already chosen must not mark the profile as changed.
    if (standard == _standardUnits) return;
    // The row's weight is kept in both units: a change shows the other text.
    if (!_formTexts[ROW_WEIGHT].empty()) {
        // The text is swapped and not converted, so switching back and forth adds no rounding: 154
        // pounds and 70 kilograms stay a pair. An empty row stays empty.
        _weight = standard ? _weightLb : _weightKg;
        SetFormValue(ROW_WEIGHT, _weight);
    }
    _standardUnits = standard;
    _dirty = true;
    _page.Redraw();
}

// ---- weight and saving ----

void CUserProfile::NormalizeWeight() {
    // An empty text reads as 0, which the limits below raise to the model's minimum.
    const int v = ReadInt(_weight);
    const bool metric = WeightTextIsMetric();
    // Both units are worked out from the number typed, not one from the other's rounded result.
    // Entering 154 in pounds gives 154 and 70, as long as the model's limits allow them.
    int pounds = metric ? PoundsFromKilograms(v) : v;
    int kilograms = metric ? v : ToKilograms(v);
    kilograms = std::clamp(kilograms, ModelLimit(false, Units::Metric),
                           std::max(ModelLimit(false, Units::Metric), ModelLimit(true, Units::Metric)));
    // Each unit is clamped to its own limits, again with the upper bound raised to at least the
    // lower one.
    pounds = std::clamp(pounds, ModelLimit(false, Units::Imperial),
                        std::max(ModelLimit(false, Units::Imperial), ModelLimit(true, Units::Imperial)));
    _weightKg = WeightText(kilograms);
    _weightLb = WeightText(pounds);
    _weight = metric ? _weightKg : _weightLb;
}

void CUserProfile::Save() {
    const int w = ReadInt(_weight);
    const SYSTEMTIME birthday = CorrectedBirthday(_birthday);
    const int slot = g_currentUserSlot;
    // The guest is never saved, nor anything from the history entry.
    if (_systemSettings.GetCurrentUser() == 0 || slot == 0 || _page.EntryMode() == USER_HISTORY) return;
    // A name cannot be saved empty over an existing one: the name read when the form or profile
    // was opened takes its place.
    if (_firstName.empty()) _firstName = _savedFirstName;
    if (_lastName.empty()) _lastName = _savedLastName;
    const bool metricWeight = WeightTextIsMetric();
    const int minPounds = ModelLimit(false, Units::Imperial),
              maxPounds = std::max(minPounds, ModelLimit(true, Units::Imperial));
    // The record holds pounds whatever unit is shown, so a metric entry is converted before the
    // limits in pounds apply.
    const int pounds = std::clamp(metricWeight ? PoundsFromKilograms(w) : w, minPounds, maxPounds);
    const bool cloud = _cloudProfile;
    const int displayUnits = _standardToggle.IsSelected() ? 0 : 1;
    const bool share = _shareToggle.IsSelected();
    const int language = (int)_systemSettings.GetLanguage();
    CUser saved;
    // The values are gathered before the commit, so the lambda only assigns. When CommitUser
    // returns false, the system units and the weight text stay as they are.
    const bool done = CommitUser(
        slot,
        [&](CUser& user) {
            user._name = _firstName;
            user._lastName = _lastName;
            // Only the date's three parts are written, so the other fields of the stored
            // SYSTEMTIME keep their values.
            user._birthDate.wYear = birthday.wYear;
            user._birthDate.wMonth = birthday.wMonth;
            user._birthDate.wDay = birthday.wDay;
            user._sex = !_maleToggle.IsSelected();
            user._language = language;
            user._weight = pounds;
            // The local profile does not show the unit and share toggles, so their state must not
            // reach the record from there.
            if (cloud) {
                user._displayUnits = displayUnits;
                user._shareWorkoutData = share ? 1 : 0;
            }
        },
        &saved);
    if (!done) return;
    if (cloud) _systemSettings.SetUnits(displayUnits == 0 ? Units::Imperial : Units::Metric);
    // The buffers take the record as it was committed, so a corrected birthday replaces the text
    // that was typed.
    LoadBuffers(saved, false);
    // The text is rebuilt from the number in the unit shown; the record's pounds would be wrong
    // under a kilogram label.
    _weight = WeightText(w);
}

// ---- drawing ----

void CUserProfile::DrawFrame(HDC dc, POINT label, bool readOnly) {
    CImage* frame = readOnly ? _readOnlyFrame : _fieldFrame;
    // When the picture is missing no frame is drawn, but the row still takes touches through the
    // default size in FormRowRect.
    if (frame) frame->Draw(dc, label.x + kFieldFrameGap, label.y - 20, true);
}

void CUserProfile::DrawFormRows(HDC dc, int rows, bool pinForm) {
    RECT used;
    // All frames are drawn before any text, so no frame can cover a value or a label. In the PIN
    // form only the account number gets the read-only frame.
    for (int i = 0; i < rows; ++i) DrawFrame(dc, _formAnchors[(size_t)i], pinForm && i == ROW_XID);
    for (int i = 0; i < rows; ++i) _formValues[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < rows; ++i) _formLabels[(size_t)i].Draw(&used, dc, 0, 0);
}

void CUserProfile::DrawLocal(HDC dc) {
    RECT used;
    for (int i = 0; i < kLocalRows; ++i) DrawFrame(dc, _localAnchors[(size_t)i], false);
    for (int i = 0; i < kLocalRows; ++i) _localLabels[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < kLocalRows; ++i) _localValues[(size_t)i].Draw(&used, dc, 0, 0);
}

void CUserProfile::DrawCloud(HDC dc) {
    RECT used;
    // The rows up to the e-mail get the read-only frame; they are the same rows that TouchFormRow
    // refuses outside creation.
    for (int i = 0; i < kFormRows; ++i) DrawFrame(dc, _formAnchors[(size_t)i], i <= ROW_EMAIL);
    for (int i = 0; i < kFormRows; ++i) _formValues[(size_t)i].Draw(&used, dc, 0, 0);
    for (int i = 0; i < kFormRows; ++i) _formLabels[(size_t)i].Draw(&used, dc, 0, 0);
    // Only the share consent belongs to the cloud profile, so the terms label is not drawn here.
    _consentLabels[0].Draw(&used, dc, 0, 0);
}

void CUserProfile::DrawConsents(HDC dc) {
    RECT used;
    for (CTextElement& label : _consentLabels) label.Draw(&used, dc, 0, 0);
}
