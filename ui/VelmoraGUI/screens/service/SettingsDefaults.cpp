// CSettingsDefaults: the values new workouts and a new user start with,
// brightness and the course options, edited on the entry pad (numbers) or the
// choices (gender, course messages and music).
#include "SettingsDefaults.h"

#include "SettingsHost.h"
#include "SettingsRows.h"
#include "SettingsStyles.h"
#include "device/Corvix.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/User.h"
#include "settings/SystemSettings.h"

#include "device/MOTLINK.h"

#include <cwctype>

namespace {

// Fills the rows of the Defaults section and writes edits back to the settings. Touch leads to
// OpenRow, which records the row as the table's current item and opens either the choices or the
// entry pad. The answer comes back later through Choose or ApplyEntry, which read that item to
// know what is being edited. Number rows are driven by kDefaultsRows, which gives each its range
// and its store function, while the choice rows are handled by name.
constexpr int kMinutesUnit = 414, kPoundsUnit = 4, kKilogramsUnit = 3;

// The values index kDefaultsRows and the rows on the page, so enum and table must change together.
// The minute rows come first, which UnitOf relies on.
enum DefaultsRow : int {
    ROW_MAX_TIME = 0,
    ROW_TIME = 1,
    ROW_PAUSE = 2,
    ROW_WARMUP = 3,
    ROW_COOLDOWN = 4,
    ROW_AGE = 5,
    ROW_WEIGHT = 6,
    ROW_GENDER = 7,
    ROW_VOLUME = 8,
    ROW_TARGET_HR = 9,
    ROW_BRIGHTNESS = 10,
    ROW_COURSE_MESSAGES = 11,
    ROW_COURSE_MUSIC = 12,
};

// The Defaults rows in order: label, what the entry accepts and how it is
// stored; the choice rows have no range.
struct DefaultsRowSpec {
    int label;
    // Limits are functions and not numbers because some of them come from settings and must be
    // read when the entry is checked. They are in the unit the user types, before the store
    // function converts.
    int (*minimum)();
    int (*maximum)();
    // Null marks a row that takes no typed number; its limits are null too and must not be called.
    void (*store)(int value);
};

// Turns a fixed limit into a function, so that it fits the same pointer type as the limits read
// from the settings.
template <int N>
int Const() {
    return N;
}
int MaxWorkoutTime() { return _systemSettings.GetMaxWorkoutTime(); }
int MinWeight() { return _systemSettings.GetModelMinWeight(); }
int MaxWeight() { return _systemSettings.GetModelMaxWeight(); }

void StoreMaxTime(int v) { _systemSettings.SetMaxWorkoutTime(v); }
// Typed in minutes, kept in seconds: 30 is stored as 1800. The maximum workout time above is the
// exception and is kept in minutes.
void StoreTime(int v) { _systemSettings.SetTime(v * 60); }
void StorePause(int v) { _systemSettings.SetPauseTime(v * 60); }
void StoreWarmup(int v) { _systemSettings.SetWarmupTime(v * 60); }
void StoreCoolDown(int v) { _systemSettings.SetCoolDownTime(v * 60); }
void StoreAge(int v) { _systemSettings.SetAge(v); }
// The setting is in pounds whatever units are in use. Metric entries are converted and rounded to
// the nearest pound: 70 kg is about 154.32, stored as 154.
void StoreWeight(int v) {
    _systemSettings.SetWeight(_systemSettings.UnitsInUse() == Units::Metric ? (int)(v * kPoundsPerKgSixPlaces + 0.5)
                                                                            : v);
}
// The setting keeps the value and the board call applies it at once. The table's range of 0 to 100
// makes the narrowing to a byte lossless.
void StoreVolume(int v) {
    _systemSettings.SetAVVolume((BYTE)v);
    MOTLINK_SetEarphoneVolume((unsigned char)v);
}
void StoreTargetHr(int v) { _systemSettings.SetDefaultTargetHR(v); }
void StoreBrightness(int v) {
    _systemSettings.SetBrightness(v);
    MOTLINK_SetBackLight((unsigned char)v);
}

// The order is that of DefaultsRow. The upper limit of the workout time is the current maximum:
// with a maximum of 30, the second row takes 5 to 30.
const DefaultsRowSpec kDefaultsRows[kDefaultsRowCount] = {
    {208, &Const<5>, &Const<120>, &StoreMaxTime},
    {209, &Const<5>, &MaxWorkoutTime, &StoreTime},
    {210, &Const<1>, &Const<5>, &StorePause},
    {211, &Const<1>, &Const<5>, &StoreWarmup},
    {77, &Const<1>, &Const<5>, &StoreCoolDown},
    {212, &Const<13>, &Const<120>, &StoreAge},
    {213, &MinWeight, &MaxWeight, &StoreWeight},
    {214, nullptr, nullptr, nullptr},
    {215, &Const<0>, &Const<100>, &StoreVolume},
    {216, &Const<50>, &Const<90>, &StoreTargetHr},
    {430, &Const<5>, &Const<100>, &StoreBrightness},
    {432, nullptr, nullptr, nullptr},
    {433, nullptr, nullptr, nullptr},
};

// Labels that get the narrower style where a language's texts are long: on
// the 10-inch screen in French, Italian and Spanish.
constexpr int kNarrowLabelRows[] = {ROW_MAX_TIME, ROW_TIME, ROW_GENDER, ROW_TARGET_HR, ROW_COURSE_MESSAGES};

// The range test depends on the language values from French to Spanish being consecutive and
// holding just the languages meant.
bool NarrowLabels() {
    const int language = (int)_systemSettings.GetLanguage();
    return !CSystemSettings::IsLargeScreen() && language >= LANGUAGE_FRENCH && language <= LANGUAGE_SPANISH;
}

std::wstring Minutes(int minutes) { return std::to_wstring(minutes) + L" " + LoadUIString(kMinutesUnit); }

std::wstring WeightUnit() {
    return L" " + LoadUIString(_systemSettings.UnitsInUse() == Units::Metric ? kKilogramsUnit : kPoundsUnit);
}

// The unit after a row's entered number.
std::wstring UnitOf(int row) {
    // Covers the five time rows, 0 to 4; a row inserted among them would get the minutes unit as
    // well.
    if (row <= ROW_COOLDOWN) return L" " + LoadUIString(kMinutesUnit);
    if (row == ROW_WEIGHT) return WeightUnit();
    if (row == ROW_TARGET_HR || row == ROW_BRIGHTNESS) return L"%";
    return L"";
}

// The pad's text of a row: its value up to `stop` (the whole value when the
// character is missing or first).
std::wstring TextBefore(const std::wstring& value, wchar_t stop) {
    // "65%" with the stop '%' gives "65"; an age such as "35" has no space and is returned whole.
    const size_t at = value.find(stop);
    return at == std::wstring::npos || at == 0 ? value : value.substr(0, at);
}

// A text of digits as a number; false for anything else (the pad sends digits
// only, at least one).
bool ReadNumber(const std::wstring& text, int& value) {
    // Nine digits at most keep the sum within an int: 999999999 fits, while ten digits could
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    // Digits are added from the left, so "45" goes 4, then 4 * 10 + 5. After a false return the
    // value may hold part of the number and must not be used.
    value = 0;
    for (wchar_t c : text) {
        if (!std::iswdigit(c)) return false;
        value = value * 10 + (c - L'0');
    }
    return true;
}

// The guest's record follows the default weight.
void UpdateGuestWeight() {
    // Slot 0 is the guest. While another user is current, the guest's record is left alone.
    if (g_currentUserSlot != 0) return;
    CUser guest;
    if (!CUsers::CopyUser(&g_users, 0, guest)) return;
    const int pounds = _systemSettings.GetWeight();
    // The unit is the record's own flag and not the console's units in use. For a metric record
    // 150 pounds works out at about 68.04.
    guest._weight = guest._metricWeight ? pounds * kKgPerPoundSixPlaces : pounds;
    // The change is made on a copy, so it has to be both saved and put back into the user table.
    guest.SaveUser();
    CUsers::StoreUser(&g_users, 0, guest);
}

}  // namespace

CSettingsDefaults::CSettingsDefaults(ISettingsPage& page) : _page(page) {}

// The rows belong to the page and are shared with its other sections, so styles, choices and row
// count are set afresh here before the values are filled in.
void CSettingsDefaults::Show() {
    CSettingsRows& rows = _page.Rows();
    rows.StyleChoices();
    rows.HideChoices();
    rows.Show(kDefaultsRowCount);
    const bool narrow = NarrowLabels();
    // The normal style is set as well as the narrow one, so that labels narrowed earlier widen
    // again after a change of language.
    for (int row : kNarrowLabelRows)
        rows.SetLabelStyle(row, TextStyle(narrow ? kSettingsNarrowLabelStyle : kSettingsLabelStyle));
    FillRows();
}

void CSettingsDefaults::FillRows() {
    CSettingsRows& rows = _page.Rows();
    for (int row = 0; row < kDefaultsRowCount; ++row) rows.SetLabel(row, kDefaultsRows[row].label);
    rows.SetValue(ROW_MAX_TIME, Minutes(_systemSettings.GetMaxWorkoutTime()));
    // Stored seconds are shown as whole minutes, and a remainder is dropped: 1800 gives 30, and
    // 1830 gives 30 too.
    rows.SetValue(ROW_TIME, Minutes(_systemSettings.GetTime() / 60));
    rows.SetValue(ROW_PAUSE, Minutes(_systemSettings.GetPauseTime() / 60));
    rows.SetValue(ROW_WARMUP, Minutes(_systemSettings.GetWarmupTime() / 60));
    rows.SetValue(ROW_COOLDOWN, Minutes(_systemSettings.GetCoolDownTime() / 60));
    rows.SetValue(ROW_AGE, std::to_wstring(_systemSettings.GetAge()));
    const int pounds = _systemSettings.GetWeight();
    // Rounded to the nearest kilogram, which brings a typed metric weight back: 70 kg stored as
    // 154 pounds is about 69.85 and shows as 70.
    rows.SetValue(ROW_WEIGHT, std::to_wstring(_systemSettings.UnitsInUse() == Units::Metric
                                                  ? (int)(pounds * kKgPerPoundSixPlaces + 0.5)
                                                  : pounds) +
                                  WeightUnit());
    rows.SetValueId(ROW_GENDER, IsFemale(_systemSettings.GetDefaultGender()) ? kFemaleText : kMaleText);
    rows.SetValue(ROW_VOLUME, std::to_wstring(_systemSettings.GetAVVolume()));
    rows.SetValue(ROW_TARGET_HR, std::to_wstring(_systemSettings.GetDefaultTargetHR()) + L"%");
    rows.SetValue(ROW_BRIGHTNESS, std::to_wstring(_systemSettings.GetBrightness()) + L"%");
    rows.SetValueId(ROW_COURSE_MESSAGES, _systemSettings.GetShowQVMessage() ? kOnText : kOffText);
    rows.SetValueId(ROW_COURSE_MUSIC, _systemSettings.GetEnableQVBackgroundMusic() ? kOnText : kOffText);
}

void CSettingsDefaults::Touch(CPoint point) {
    CSettingsRows::TouchList(_page, kDefaultsRowCount, point, [this](int row) { return OpenRow(row); });
}

// The return value tells TouchList which kind of editor was opened.
CSettingsRows::Opened CSettingsDefaults::OpenRow(int row) {
    CSettingsRows& rows = _page.Rows();
    rows.HideChoices();
    // Choose and ApplyEntry find the row through this item, so it is set before either editor
    // opens.
    rows.SetItem(row);
    if (row == ROW_GENDER) {
        if (g_sharedKeypad) g_sharedKeypad->Hide();
        // The second argument is the index of the choice now in force. Choose decodes the same
        // order, male 0 and female 1, so the two must change together.
        rows.Offer({kMaleText, kFemaleText}, IsFemale(_systemSettings.GetDefaultGender()) ? 1 : 0);
        return CSettingsRows::Opened::Choices;
    }
    if (row == ROW_COURSE_MESSAGES || row == ROW_COURSE_MUSIC) {
        if (g_sharedKeypad) g_sharedKeypad->Hide();
        const bool on = row == ROW_COURSE_MESSAGES ? _systemSettings.GetShowQVMessage()
                                                   : _systemSettings.GetEnableQVBackgroundMusic();
        // Off is index 0 and on is index 1, as Choose expects.
        rows.Offer({kOffText, kOnText}, on ? 1 : 0);
        return CSettingsRows::Opened::Choices;
    }
    CEntryPad& pad = _page.EntryPad();
    // The pad starts from the text on the row without its unit: percent rows are cut at '%', the
    // others at the space before the unit.
    const wchar_t stop = row == ROW_TARGET_HR || row == ROW_BRIGHTNESS ? L'%' : L' ';
    pad.SetText(TextBefore(rows.Value(row).GetText(), stop));
    pad._lengthBound = 2;
    pad._minimumLength = 1;
    pad.Open(ENTRY_NUMBER);
    return CSettingsRows::Opened::Pad;
}

void CSettingsDefaults::Choose(int index) {
    CSettingsRows& rows = _page.Rows();
    const int item = rows.Item();
    if (item == ROW_GENDER) {
        rows.SetValueId(ROW_GENDER, index == 0 ? kMaleText : kFemaleText);
        // The index is stored directly as the gender value, so the order of the offered choices
        // has to match that type.
        _systemSettings.SetDefaultGender((tagGENDER)index);
    } else if (item == ROW_COURSE_MESSAGES) {
        rows.SetValueId(ROW_COURSE_MESSAGES, index == 0 ? kOffText : kOnText);
        _systemSettings.SetShowQVMessage(index == 1);
    } else if (item == ROW_COURSE_MUSIC) {
        rows.SetValueId(ROW_COURSE_MUSIC, index == 0 ? kOffText : kOnText);
        _systemSettings.SetEnableQVBackgroundMusic(index == 1);
    }
    _page.Redraw();
}

void CSettingsDefaults::ApplyEntry(const std::wstring& text) {
    CSettingsRows& rows = _page.Rows();
    const int item = rows.Item();
    // The item indexes the table below, so a value outside it, such as a negative one, is turned
    // away first.
    if (item < 0 || item >= kDefaultsRowCount) return;
    const DefaultsRowSpec& row = kDefaultsRows[item];
    // The order of the tests matters: the null store check keeps a choice row's null limits from
    // being called, and the number is read before it is compared.
    int v = 0;
    // Out of range: nothing is stored, the row keeps its text, no redraw.
    if (!row.store || !ReadNumber(text, v) || v < row.minimum() || v > row.maximum()) return;
    rows.SetValue(item, text + UnitOf(item));
    row.store(v);
    // Keeps the workout time within the maximum. With a time of 60 minutes and a new maximum of
    // 30, the time becomes 1800 seconds and its row takes the text just written to the maximum's
    // row.
    if (item == ROW_MAX_TIME && v < _systemSettings.GetTime() / 60) {
        _systemSettings.SetTime(v * 60);
        rows.SetValue(ROW_TIME, rows.Value(ROW_MAX_TIME).GetText());
    }
    // Comes after the store, because the guest's weight is taken from the setting.
    if (item == ROW_WEIGHT) UpdateGuestWeight();
    _page.Redraw();
}
