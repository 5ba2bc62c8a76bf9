// CSettingsMachine: the machine's configuration rows in one of three row sets
// (treadmill, other machines, induction brake), their editors, the keypad
// values, the calibration entries, the incline moves and the quick standby.
#include "SettingsMachine.h"

#include "KVTWifiInterface.h"
#include "SettingsHost.h"
#include "SettingsRows.h"
#include "SettingsStyles.h"
#include "SettingsTexts.h"
#include "device/Corvix.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "records/ServiceLog.h"
#include "records/User.h"
#include "settings/SystemSettings.h"

#include "core/Text.h"
#include "device/MOTLINK.h"

#include <cmath>
#include <cwctype>

namespace {

// What a row of the Settings section is; the row sets list them in order.
enum MachineRow : int {
    // The values index kRowLabels, so a new kind needs its label at the same place in that table.
    ROW_TYPE,
    ROW_MODEL,
    ROW_ENERGY_SAVING,
    ROW_MIN_ADC,
    ROW_MAX_ADC,
    ROW_MIN_RPM,
    ROW_MAX_RPM,
    // The five PWM kinds must stay consecutive: the code takes kind - ROW_PWM_0 as the point's
    // index from 0 to 4 and tests the range by its two ends.
    ROW_PWM_0,
    ROW_PWM_1,
    ROW_PWM_2,
    ROW_PWM_3,
    ROW_PWM_4,
    ROW_CURRENT_ADC,
    ROW_FIRST_BOOT,
    ROW_PROGRAM_SPEED,
    ROW_CLUB,
    ROW_START_SPEED,
    ROW_MAX_SPEED,
    ROW_OUT_OF_ORDER,
    ROW_KEY_BEEP,
    ROW_DISTANCE,
    ROW_HOURS,
    ROW_DEFAULT_LEVEL,
    // Both the size of the label table and RowAt's answer for a row outside the set. It has no
    // label, so it must be handled before kRowLabels is indexed.
    ROW_NONE,
};

// Chosen by Show from the machine type and the brake, and kept until the next Show, so that
// touches and choices read the same list that was drawn.
enum RowSet : int { ROWS_TREADMILL = 0, ROWS_OTHER = 1, ROWS_INDUCTION = 2 };

// RowCount shows a leading part of this list, so order decides visibility: the first 10 rows are
// for the ordinary treadmills, the club row is the 11th, and the remaining six appear only on a
// big treadmill in a club.
constexpr std::array<MachineRow, 17> kTreadmillRows = {
    ROW_TYPE,      ROW_MODEL,        ROW_ENERGY_SAVING, ROW_MIN_ADC,       ROW_MAX_ADC, ROW_MIN_RPM,
    ROW_MAX_RPM,   ROW_CURRENT_ADC,  ROW_FIRST_BOOT,    ROW_PROGRAM_SPEED, ROW_CLUB,    ROW_START_SPEED,
    ROW_MAX_SPEED, ROW_OUT_OF_ORDER, ROW_KEY_BEEP,      ROW_DISTANCE,      ROW_HOURS};
// The first 5 rows show on any machine of this set; the three ADC rows that follow make it 8 when
// IsVERTAN is true. A row moved across one of these limits changes who sees it.
constexpr std::array<MachineRow, 14> kOtherRows = {
    ROW_TYPE,        ROW_MODEL, ROW_ENERGY_SAVING, ROW_FIRST_BOOT,   ROW_PROGRAM_SPEED, ROW_MIN_ADC,  ROW_MAX_ADC,
    ROW_CURRENT_ADC, ROW_CLUB,  ROW_DEFAULT_LEVEL, ROW_OUT_OF_ORDER, ROW_KEY_BEEP,      ROW_DISTANCE, ROW_HOURS};
// Same scheme with the five brake points put in after the energy row: 10 rows up to the program
// speed, or 13 with the three ADC rows.
constexpr std::array<MachineRow, 19> kInductionRows = {
    ROW_TYPE,          ROW_MODEL,        ROW_ENERGY_SAVING, ROW_PWM_0,    ROW_PWM_1,   ROW_PWM_2,       ROW_PWM_3,
    ROW_PWM_4,         ROW_FIRST_BOOT,   ROW_PROGRAM_SPEED, ROW_MIN_ADC,  ROW_MAX_ADC, ROW_CURRENT_ADC, ROW_CLUB,
    ROW_DEFAULT_LEVEL, ROW_OUT_OF_ORDER, ROW_KEY_BEEP,      ROW_DISTANCE, ROW_HOURS};

// Labels of the row kinds (the PWM rows are labelled with their point).
constexpr int kRowLabels[ROW_NONE] = {203, 204, 207, 205, 206, 412, 413, 427, 427, 427, 427, 427,
                                      353, 431, 221, 464, 477, 478, 479, 480, 491, 492, 476};
// Followed by the point's number and a colon in FillRows, so the five rows differ although they
// share one text.
constexpr int kPwmLabel = 427;

// Indexed by machine type. Types 1 and 2 are the two that can be chosen, with the texts
// kEllipticalText and kBikeText.
constexpr int kMachineTypeTexts[4] = {16, 195, 81, 572};
constexpr int kEllipticalText = 195, kBikeText = 81;
constexpr int kMphText = 24, kKphText = 25;
// A model by this name is left out of the model choices, though ModelName still returns it for the
// model row.
constexpr const wchar_t* kHiddenModel = L"K75";
constexpr int kBigTreadmillFirst = 3, kBigTreadmillLast = 4;

// Entry targets of the calibration rows; the PWM points are 7 to 11.
enum CalibrationTarget : int {
    TARGET_MIN_ADC = 3,
    TARGET_MAX_ADC = 4,
    TARGET_MIN_RPM = 5,
    TARGET_MAX_RPM = 6,
    // The target is this value plus the point's index, so ROW_PWM_3 gives 10; ApplyEntry subtracts
    // it again to find the text.
    TARGET_FIRST_PWM = 7,
    TARGET_LAST_PWM = 11,
};
// The pad's length bounds (a number has at most bound + 1 digits).
constexpr int kAdcLengthBound = 4, kRpmLengthBound = 3;
// Bit 15 of an incline command is the big treadmills' flag: an ADC count
// must stay below it.
constexpr int kHighestAdc = 0x7FFF;
// InclineCommand adds this bit for big treadmills, and kHighestAdc is the mask for the bits below
// it.
constexpr unsigned short kInclineFlag = 0x8000;
// The quick standby's choice and its caption.
constexpr int kQuickStandbyChoice = 6;
constexpr const wchar_t* kQuickStandbyCaption = L"Dorez Oru";
// What a row's touch opened.
constexpr int kOpenedChoices = 1, kOpenedPad = 2, kOpenedKeypad = 3;
// Normal and pressed images of the three incline buttons.
constexpr int kChoiceImage = 536, kChoicePressedImage = 537;
// In the order minimum, maximum, stop, the same as the button array in CreateInclineButtons.
constexpr std::array<UINT, 3> kInclineCaptions = {350, 351, 352};

CSystemSettings& S() { return _systemSettings; }

bool Treadmill() { return S().GetMachineType() == MACHINE_TREADMILL; }
// The model range counts only on a treadmill, since model numbers are reused by the other machine
// types.
bool BigTreadmill() {
    return Treadmill() && S().GetModel() >= kBigTreadmillFirst && S().GetModel() <= kBigTreadmillLast;
}

// A value that is not finite is shown as zero. Only 1 is told apart in the decimals; any other
// number gives two places.
std::wstring Fixed(double value, int decimals) {
    return plat::Format(decimals == 1 ? L"%.1f" : L"%.2f", std::isfinite(value) ? value : 0.0);
}
// Adds the unit only and converts nothing: the caller must pass a speed already in the units in
// use.
std::wstring SpeedText(double value) {
    return Fixed(value, 1) + L" " + LoadUIString(S().UnitsInUse() == Units::Metric ? kKphText : kMphText);
}
// The names lie in one flat table, a block of kModelsPerMachineType per machine type. A slot
// outside the table or without a name gives an empty string, which OfferModels takes as a model
// not to offer.
std::wstring ModelName(int type, int model) {
    const int slot = type * kModelsPerMachineType + model;
    return slot >= 0 && slot < kModelNameSlots && g_modelNames[slot] ? g_modelNames[slot] : L"";
}

// Reads a whole number with blanks allowed around it but not inside: " 120 " gives 120, while
// "12a", "1 2" and a blank text return false. Use the value only when the result is true, as a
// failure can leave it partly built.
bool ReadDigits(const std::wstring& text, long long& value) {
    size_t first = text.find_first_not_of(L" \t"), last = text.find_last_not_of(L" \t");
    if (first == std::wstring::npos) return false;
    value = 0;
    for (size_t i = first; i <= last; ++i) {
        // Tested before the multiplication, so the result cannot pass 1000000009. That still fits
        // the int the callers cast it to.
        if (!std::iswdigit(text[i]) || value > 100000000) return false;
        value = value * 10 + (text[i] - L'0');
    }
    return true;
}

// Packs a count and the flag into one 16-bit command. Count 1000 is 0x03E8, sent as 0x83E8 to a
// big treadmill and unchanged to other machines. The mask keeps the count out of the flag's bit.
unsigned short InclineCommand(int adc) {
    return (unsigned short)((adc & kHighestAdc) | (BigTreadmill() ? kInclineFlag : 0));
}

}  // namespace

CSettingsMachine::CSettingsMachine(ISettingsPage& page)
    : _page(page), _rowSet(ROWS_TREADMILL), _entryTarget(0), _quickStandbyOffered(false),
      _accumulatedEditLogged(false) {}

// Creates the three buttons and hands them to the page's window. Position, caption and id all come
// from the same index, so the order minimum, maximum, stop has to match in the layout, in
// kInclineCaptions and in the SETTINGS_INCLINE ids, which must be consecutive.
void CSettingsMachine::CreateInclineButtons(CBaseWnd* page) {
    CToggleButton* incline[] = {&_inclineMinButton, &_inclineMaxButton, &_inclineStopButton};
    for (size_t i = 0; i < 3; ++i) {
        const POINT at = g_layoutMetrics->service.inclineButtons[i];
        incline[i]->Create(page, g_imageModule, kChoiceImage, kChoicePressedImage, at.x, at.y,
                           SETTINGS_INCLINE_MIN + (int)i);
        incline[i]->CreateCaption(kInclineCaptions[i], TextStyle(kSettingsChoiceStyle), kCaptionInside, 0, 0);
        incline[i]->SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
        page->AddButton(incline[i]);
    }
}

void CSettingsMachine::HideInclineButtons() {
    _inclineMinButton.Hide();
    _inclineMaxButton.Hide();
    _inclineStopButton.Hide();
}

// Index 0 is the minimum and 1 the maximum; any other index gives the stop button.
CToggleButton& CSettingsMachine::InclineButton(int i) {
    return i == 0 ? _inclineMinButton : i == 1 ? _inclineMaxButton : _inclineStopButton;
}

// ---- the row sets ----

int CSettingsMachine::RowAt(int row) const {
    // A negative row means no row was touched or is being edited. ROW_NONE then lets ApplyChoice
    // and ApplyValue leave without changing anything.
    if (row < 0) return ROW_NONE;
    switch (_rowSet) {
    case ROWS_TREADMILL: return row < (int)kTreadmillRows.size() ? kTreadmillRows[(size_t)row] : ROW_NONE;
    case ROWS_OTHER: return row < (int)kOtherRows.size() ? kOtherRows[(size_t)row] : ROW_NONE;
    default: return row < (int)kInductionRows.size() ? kInductionRows[(size_t)row] : ROW_NONE;
    }
}

// How many rows of the current set are shown and can be touched. It reads the settings at each
// call, so a change of model or club membership changes the answer at once, and the section has to
// be shown again to match.
int CSettingsMachine::RowCount() const {
    switch (_rowSet) {
    case ROWS_TREADMILL:
        if (!BigTreadmill()) return 10;
        return S().GetIsInClub() ? (int)kTreadmillRows.size() : 11;
    case ROWS_OTHER: return S().IsVERTAN() ? 8 : 5;
    default: return S().IsVERTAN() ? 13 : 10;
    }
}

// Picks the row set and then fills the rows. The set must be chosen first, because both RowCount
// and RowAt depend on it. A treadmill is tested before the brake, so it gets the treadmill rows
// whatever IsInductionBrake says.
void CSettingsMachine::Show() {
    CSettingsRows& rows = _page.Rows();
    rows.StyleChoices();
    rows.HideChoices();
    _quickStandbyOffered = false;
    if (Treadmill()) _rowSet = ROWS_TREADMILL;
    else if (S().IsInductionBrake()) _rowSet = ROWS_INDUCTION;
    else _rowSet = ROWS_OTHER;
    FillRows();
}

// Refreshes the calibration texts from the settings, and then labels and values. The texts are
// members because ApplyEntry changes them and ApplyCalibration reads them back; filling again
// replaces them with the stored values.
void CSettingsMachine::FillRows() {
    CSettingsRows& rows = _page.Rows();
    rows.Show(RowCount());
    _minInclineAdcText = std::to_wstring(S().GetMinInclineADC());
    _maxInclineAdcText = std::to_wstring(S().GetMaxInclineADC());
    _minRpmText = std::to_wstring(S().GetLowSpeedRPM());
    _maxRpmText = std::to_wstring(S().GetHighSpeedRPM());
    // The brake points come from the board and not from the settings, and are asked for only where
    // rows exist to show them.
    if (_rowSet == ROWS_INDUCTION) ReadBrakePoints();
    // Runs over the page's full number of rows, not just RowCount, so that rows past the end of
    // the set lose text left by a longer one.
    for (int row = 0; row < kServiceRowCount; ++row) {
        const int kind = RowAt(row);
        if (kind == ROW_NONE) {
            rows.SetLabelText(row, L"");
            rows.SetValue(row, L"");
            continue;
        }
        if (kind >= ROW_PWM_0 && kind <= ROW_PWM_4)
            rows.SetLabelText(row, LoadUIString(kPwmLabel) + L" " + std::to_wstring(kind - ROW_PWM_0) + L":");
        else rows.SetLabel(row, kRowLabels[kind]);
        SetRowValue(row, kind);
    }
    // The incline moves: in service access on treadmills and climbing
    // trainers; a treadmill in settings access leaves them as they are.
    const bool service = _page.Access() == ACCESS_SERVICE;
    const bool moves = service && (_rowSet == ROWS_TREADMILL || S().IsVERTAN());
    for (CToggleButton* button : {&_inclineMinButton, &_inclineMaxButton, &_inclineStopButton}) {
        if (moves) button->Show();
        else if (_rowSet != ROWS_TREADMILL || service) button->Hide();
    }
}

// The buffer starts at zero, so a point the call does not fill in shows as 0. The size passed is
// in bytes, 10 for the five points.
void CSettingsMachine::ReadBrakePoints() {
    unsigned short points[5] = {};
    MOTLINK_GetIndctBrkCalData(points, (int)sizeof points);
    for (size_t i = 0; i < _pwmTexts.size(); ++i) _pwmTexts[i] = std::to_wstring(points[i]);
}

// Writes one row's value from the settings or, for calibration rows, from the text members, which
// must therefore be filled first.
void CSettingsMachine::SetRowValue(int row, int kind) {
    CSettingsRows& rows = _page.Rows();
    const int type = (int)S().GetMachineType();
    switch (kind) {
    // A type outside the table falls back to the first text instead of reading past the end.
    case ROW_TYPE: rows.SetValueId(row, kMachineTypeTexts[type >= 0 && type < 4 ? type : 0]); break;
    case ROW_MODEL: rows.SetValue(row, ModelName(type, S().GetModel())); break;
    case ROW_ENERGY_SAVING: rows.SetValueId(row, S().GetEUP() ? kOnText : kOffText); break;
    case ROW_MIN_ADC: rows.SetValue(row, _minInclineAdcText); break;
    case ROW_MAX_ADC: rows.SetValue(row, _maxInclineAdcText); break;
    case ROW_MIN_RPM: rows.SetValue(row, _minRpmText); break;
    case ROW_MAX_RPM: rows.SetValue(row, _maxRpmText); break;
    case ROW_CURRENT_ADC: rows.SetValue(row, L"0"); break;
    case ROW_FIRST_BOOT: rows.SetValueId(row, S().GetFirstBootFlag() ? kYesText : kNoText); break;
    case ROW_PROGRAM_SPEED: rows.SetValue(row, std::to_wstring(S().GetProgramSpeed())); break;
    case ROW_CLUB: rows.SetValueId(row, S().GetIsInClub() ? kYesText : kNoText); break;
    case ROW_START_SPEED:
        // Speeds are stored in hundredths and separately for each unit, so 1200 shows as 12.0
        // without a conversion.
        rows.SetValue(row,
                      SpeedText((S().UnitsInUse() == Units::Metric ? S().GetStartKPH() : S().GetStartMPH()) * 0.01));
        break;
    case ROW_MAX_SPEED:
        rows.SetValue(row, SpeedText((S().UnitsInUse() == Units::Metric ? S().GetMaxKPH() : S().GetMaxMPH()) * 0.01));
        break;
    case ROW_OUT_OF_ORDER: rows.SetValueId(row, S().GetOutOfOrder() ? kYesText : kNoText); break;
    case ROW_KEY_BEEP: rows.SetValueId(row, S().GetBeeper() ? kOnText : kOffText); break;
    case ROW_DISTANCE: {
        double distance = S().GetAccumulatedDistance();
        // The distance is stored in miles; kilometres are worked out for display, in the treadmill
        // set only.
        if (_rowSet == ROWS_TREADMILL && S().UnitsInUse() == Units::Metric) distance *= kKmPerMile;
        rows.SetValue(row, Fixed(TruncatedHundredths(distance), 2));
        break;
    }
    // Stored in seconds: 5400 shows as 1.5.
    case ROW_HOURS: rows.SetValue(row, Fixed((double)S().GetAccumulatedTime() / 3600.0, 1)); break;
    case ROW_DEFAULT_LEVEL: rows.SetValue(row, std::to_wstring(S().GetDefaultResLevel())); break;
    default:
        if (kind >= ROW_PWM_0 && kind <= ROW_PWM_4) rows.SetValue(row, _pwmTexts[(size_t)(kind - ROW_PWM_0)]);
        break;
    }
}

// ---- touches ----

void CSettingsMachine::Touch(CPoint point) {
    CSettingsRows& rows = _page.Rows();
    CEntryPad& pad = _page.EntryPad();
    _quickStandbyOffered = false;
    rows.HideChoices();
    // With no item set, a late choice or value finds ROW_NONE and changes nothing. OpenRow sets
    // the item again when the row can be edited.
    rows.SetItem(-1);
    // Limited to RowCount, so rows of the set that are not shown cannot be opened.
    const int row = CSettingsRows::Hit(g_layoutMetrics->service.wideRowTouch.data(), RowCount(), point);
    // Noted before OpenRow, which may show the same window again. Comparing before and after is
    // what tells a window left over from the last row from one just opened.
    const bool keypadWasShown = g_sharedKeypad && g_sharedKeypad->IsWindowVisible();
    const bool padWasShown = pad.IsWindowVisible();
    const int opened = row >= 0 ? OpenRow(row) : 0;
    // The keypad is hidden only if it was up before this touch and the touch did not ask for it
    // again. Moving from one keypad row to another keeps it open with its new range.
    if (keypadWasShown && opened != kOpenedKeypad && g_sharedKeypad && g_sharedKeypad->IsWindowVisible()) {
        g_sharedKeypad->Hide();
        _page.HideQuestion();
    } else if (padWasShown && opened != kOpenedPad && pad.IsWindowVisible()) {
        pad.Hide();
    }
    _page.Redraw();
}

// Opens the editor that fits the row and returns what it opened, or 0 if the row cannot be edited
// now. Calibration needs service access, and the speed, status and meter rows need a big treadmill
// in a club. The item is set before the editor opens, because ApplyChoice, ApplyValue and
// ApplyEntry use it to find the row.
int CSettingsMachine::OpenRow(int row) {
    CSettingsRows& rows = _page.Rows();
    const int kind = RowAt(row);
    const bool service = _page.Access() == ACCESS_SERVICE;
    const bool clubRows = _rowSet == ROWS_TREADMILL && BigTreadmill() && S().GetIsInClub();
    switch (kind) {
    case ROW_TYPE:
        if (Treadmill()) return 0;
        rows.SetItem(row);
        // The choices start at type 1, hence the minus one: type 2 selects choice 1, and
        // ApplyChoice adds the one back.
        rows.Offer({kEllipticalText, kBikeText}, (int)S().GetMachineType() - 1);
        return kOpenedChoices;
    case ROW_MODEL: return OfferModels(row);
    case ROW_ENERGY_SAVING:
        rows.SetItem(row);
        rows.Offer({kOffText, kOnText}, S().GetEUP() ? 1 : 0);
        return kOpenedChoices;
    case ROW_MIN_ADC:
    case ROW_MAX_ADC:
        // On the other machines' set these rows are for reading only, even in service access.
        if (!service || _rowSet == ROWS_OTHER) return 0;
        rows.SetItem(row);
        _entryTarget = kind == ROW_MIN_ADC ? TARGET_MIN_ADC : TARGET_MAX_ADC;
        OpenCalibrationEntry(rows.Value(row).GetText(), kAdcLengthBound);
        return kOpenedPad;
    case ROW_MIN_RPM:
    case ROW_MAX_RPM:
        if (!service) return 0;
        rows.SetItem(row);
        _entryTarget = kind == ROW_MIN_RPM ? TARGET_MIN_RPM : TARGET_MAX_RPM;
        OpenCalibrationEntry(rows.Value(row).GetText(), kRpmLengthBound);
        return kOpenedPad;
    case ROW_FIRST_BOOT:
        rows.SetItem(row);
        rows.Offer({kNoText, kYesText}, S().GetFirstBootFlag() ? 1 : 0);
        return kOpenedChoices;
    case ROW_PROGRAM_SPEED:
        rows.SetItem(row);
        // Only the range is set here; the keypad is not given the stored program speed.
        return OpenKeypad([] { SetFieldRange(g_sharedKeypad, kFieldProgramSpeed, false); });
    case ROW_CLUB:
        if (_rowSet != ROWS_TREADMILL || !BigTreadmill()) return 0;
        rows.SetItem(row);
        rows.Offer({kNoText, kYesText}, S().GetIsInClub() ? 1 : 0);
        return kOpenedChoices;
    case ROW_START_SPEED:
    case ROW_MAX_SPEED: {
        if (!clubRows) return 0;
        rows.SetItem(row);
        const bool start = kind == ROW_START_SPEED;
        const int stored = start ? (S().UnitsInUse() == Units::Metric ? S().GetStartKPH() : S().GetStartMPH())
                                 : (S().UnitsInUse() == Units::Metric ? S().GetMaxKPH() : S().GetMaxMPH());
        // The stored hundredths become a speed for the keypad, 1200 giving 12.0. The unit was
        // chosen when the value was read, so none is passed along.
        return OpenKeypad([start, stored] {
            SetFieldRange(g_sharedKeypad, start ? kFieldStartSpeed : kFieldMaxSpeed, true);
            g_sharedKeypad->SetValue(stored * 0.01, true);
        });
    }
    case ROW_OUT_OF_ORDER:
    case ROW_KEY_BEEP: {
        if (!clubRows) return 0;
        rows.SetItem(row);
        const bool beep = kind == ROW_KEY_BEEP;
        if (beep) rows.Offer({kOffText, kOnText}, S().GetBeeper() ? 1 : 0);
        else rows.Offer({kNoText, kYesText}, S().GetOutOfOrder() ? 1 : 0);
        return kOpenedChoices;
    }
    case ROW_DISTANCE: {
        if (!clubRows) return 0;
        rows.SetItem(row);
        double distance = S().GetAccumulatedDistance();
        // Leaves room above the present reading: 250 miles allows up to 350, while 40 miles allows
        // up to 100. Value and maximum are both converted for metric, so they stay in the same
        // unit.
        double maximum = distance >= 100.0 ? distance + 100.0 : 100.0;
        if (S().UnitsInUse() == Units::Metric) distance *= kKmPerMile, maximum *= kKmPerMile;
        // Cut to hundredths in the same way as the row's text, so the keypad opens with the
        // distance the row shows.
        distance = TruncatedHundredths(distance);
        maximum = TruncatedHundredths(maximum);
        return OpenKeypad([distance, maximum] {
            SetupFieldControl(g_sharedKeypad, kFieldOdometer, 0, maximum, false);
            g_sharedKeypad->SetValue(distance, true);
        });
    }
    case ROW_HOURS: {
        if (!clubRows) return 0;
        rows.SetItem(row);
        const double hours = (double)S().GetAccumulatedTime() / 3600.0;
        // The limit is 100 hours or the present reading if that is higher, so a meter at 250 hours
        // accepts up to 250.
        const double maximum = hours < 100.0 ? 100.0 : hours;
        return OpenKeypad([hours, maximum] {
            SetupFieldControl(g_sharedKeypad, kFieldHourMeter, 0, maximum, false);
            g_sharedKeypad->SetValue(hours, true);
        });
    }
    default:
        if (kind >= ROW_PWM_0 && kind <= ROW_PWM_4 && service) {
            rows.SetItem(row);
            _entryTarget = TARGET_FIRST_PWM + (kind - ROW_PWM_0);
            // Opens empty, unlike the ADC and RPM rows, which start with the value shown.
            OpenCalibrationEntry(L"", kRpmLengthBound);
            return kOpenedPad;
        }
        return 0;
    }
}

// A choice's index is the model number, which ApplyChoice passes straight to SetModel. Models
// without a name, and the hidden one, therefore leave a gap; closing it would shift the numbers of
// the models after it. Big treadmills cannot change their model here.
int CSettingsMachine::OfferModels(int row) {
    if (BigTreadmill()) return 0;
    CSettingsRows& rows = _page.Rows();
    rows.SetItem(row);
    const int type = (int)S().GetMachineType();
    for (int i = 0; i < kServiceChoiceCount; ++i) {
        CToggleButton& choice = rows.Choice(i);
        const std::wstring name = ModelName(type, i);
        // Cleared before the test, so a hidden choice does not keep a selection from an earlier
        // use.
        choice.SetSelected(false);
        if (name.empty() || name == kHiddenModel) {
            choice.Hide();
            continue;
        }
        choice.SetCaptionText(name.c_str());
        choice.SetSelected(i == S().GetModel());
        choice.Show();
    }
    return kOpenedChoices;
}

// The text and both length bounds are set before the pad opens. ApplyEntry also calls this to
// reopen the pad with a rejected text; the entry target is not touched, so the second try goes to
// the same row.
void CSettingsMachine::OpenCalibrationEntry(const std::wstring& text, int lengthBound) {
    CEntryPad& pad = _page.EntryPad();
    pad.SetText(text);
    pad._lengthBound = lengthBound;
    pad._minimumLength = 1;
    pad.Open(ENTRY_NUMBER);
    pad.BringWindowToTop();
}

// Shows the shared keypad after setUp has given it a range and perhaps a value. The null test
// comes first because the setUp functions use the keypad without testing it. They run before this
// returns and are not kept.
int CSettingsMachine::OpenKeypad(const std::function<void()>& setUp) {
    if (!g_sharedKeypad) return 0;
    _page.HideQuestion();
    setUp();
    g_sharedKeypad->Show();
    g_sharedKeypad->BringWindowToTop();
    return kOpenedKeypad;
}

// ---- choices ----

void CSettingsMachine::Choose(int index) {
    if (index == kQuickStandbyChoice && _quickStandbyOffered) QuickStandby();
    else ApplyChoice(index);
    _quickStandbyOffered = false;
}

// Applies a choice to the row OpenRow made the item. For the two-way rows, index 1 is yes or on,
// matching the order in which OpenRow offers them. Simple settings update their own row and
// redraw; type, model and club show the whole section again, because they can change which rows
// exist.
void CSettingsMachine::ApplyChoice(int index) {
    CSettingsRows& rows = _page.Rows();
    const int item = rows.Item();
    const int kind = RowAt(item);
    const bool yes = index == 1;
    switch (kind) {
    case ROW_TYPE:
        // The large screen is a treadmill's.
        if (CSystemSettings::IsLargeScreen()) return;
        S().SetMachineType((tagMACHINE_TYPE)(index + 1));
        // Sent after the new type is stored, so that limits worked out in answer to it can use the
        // new machine; the same order holds for the model below.
        _page.Tell(WM_CONSOLE_APPLY_LIMITS);
        _page.ShowSection(SECTION_SETTINGS);
        return;
    case ROW_MODEL:
        S().SetModel(index);
        _page.Tell(WM_CONSOLE_APPLY_LIMITS);
        _page.ShowSection(SECTION_SETTINGS);
        return;
    case ROW_ENERGY_SAVING:
        S().SetEUP(yes);
        rows.SetValueId(item, yes ? kOnText : kOffText);
        break;
    case ROW_FIRST_BOOT:
        S().SetFirstBootFlag(yes);
        // Records that the flag was set here, even when the chosen value equals the old one.
        S().SetFirstBootFlagChanged(true);
        rows.SetValueId(item, yes ? kYesText : kNoText);
        break;
    case ROW_CLUB:
        S().SetIsInClub(yes);
        _page.ShowSection(SECTION_SETTINGS);
        return;
    case ROW_OUT_OF_ORDER:
        S().SetOutOfOrder(yes);
        rows.SetValueId(item, yes ? kYesText : kNoText);
        break;
    case ROW_KEY_BEEP:
        S().SetBeeper(yes);
        rows.SetValueId(item, yes ? kOnText : kOffText);
        break;
    default: return;
    }
    _page.Redraw();
}

// ---- keypad values ----

bool CSettingsMachine::ApplyValue(double v) {
    CSettingsRows& rows = _page.Rows();
    const int item = rows.Item();
    // Rounded to the nearest whole number for the rows that hold one: 4.6 becomes 5.
    const int x = (int)(v + 0.5);
    switch (RowAt(item)) {
    case ROW_PROGRAM_SPEED:
        rows.SetValue(item, std::to_wstring(x));
        S().SetProgramSpeed(x);
        break;
    case ROW_START_SPEED:
        rows.SetValue(item, SpeedText(v));
        // Both units are stored, the typed one exactly and the other converted and rounded. 12.0
        // mph gives 1200 and 1931; 10.0 km/h gives 621 and 1000. A later change of units then
        // needs no conversion.
        if (S().UnitsInUse() != Units::Metric) {
            S().SetStartMPH((int)(v * 100 + 0.5));
            S().SetStartKPH((int)(v * 160.9344 + 0.5));
        } else {
            S().SetStartMPH((int)(v * 62.1371 + 0.5));
            S().SetStartKPH((int)(v * 100 + 0.5));
        }
        break;
    case ROW_MAX_SPEED:
        rows.SetValue(item, SpeedText(v));
        if (S().UnitsInUse() != Units::Metric) {
            const int mph = (int)(v * 100 + 0.5);
            S().SetMaxMPH(mph);
            // At the model's top speed the model's own metric figure is taken, because a converted
            // one could differ from it by rounding.
            S().SetMaxKPH(mph == S().GetModelMaxMPH() ? S().GetModelMaxKPH() : (int)(v * 160.9344 + 0.5));
        } else {
            S().SetMaxKPH((int)(v * 100 + 0.5));
            // Rounding up could put the mph value above the model's maximum, so it is capped: 20.0
            // km/h converts to 1243, which a model limited to 1240 would store as 1240.
            S().SetMaxMPH(std::min((int)(v * 62.1371 + 0.5), S().GetModelMaxMPH()));
        }
        break;
    case ROW_DEFAULT_LEVEL:
        rows.SetValue(item, std::to_wstring(x));
        S().SetDefaultResLevel(x);
        break;
    case ROW_DISTANCE:
        // Must run before the setter, while the old reading can still be logged.
        LogAccumulatedEditOnce();
        rows.SetValue(item, plat::Format(L"%g", v));
        // The row keeps the number as typed, while the stored distance is in miles.
        S().SetAccumulatedDistance(S().UnitsInUse() == Units::Metric ? v * kMilesPerKmSixPlaces : v);
        break;
    case ROW_HOURS:
        LogAccumulatedEditOnce();
        rows.SetValue(item, plat::Format(L"%g", v));
        // Hours back to whole seconds, rounded: 1.5 becomes 5400.
        S().SetAccumulatedTime((LONGLONG)(v * 3600 + 0.5));
        break;
    default: return false;
    }
    return true;
}

// Logs both old readings as service event 0, the one whose list text carries miles and hours.
// Later edits of either meter add nothing, so the log keeps the values from before the first
// change and does not fill up with corrections.
void CSettingsMachine::LogAccumulatedEditOnce() {
    if (_accumulatedEditLogged) return;
    ServiceLog::LogServiceEvent(0, S().GetAccumulatedDistance(), (double)S().GetAccumulatedTime() / 3600.0);
    _accumulatedEditLogged = true;
}

// ---- calibration entries ----

void CSettingsMachine::ApplyEntry(const std::wstring& text) {
    long long value = 0;
    const bool adc = _entryTarget == TARGET_MIN_ADC || _entryTarget == TARGET_MAX_ADC;
    // An ADC count above 15 bits would wrap the incline command into its flag:
    // the pad opens again with the text.
    if (adc && (!ReadDigits(text, value) || value > kHighestAdc)) {
        OpenCalibrationEntry(text, kAdcLengthBound);
        return;
    }
    if (_entryTarget == TARGET_MIN_ADC) _minInclineAdcText = text;
    else if (_entryTarget == TARGET_MAX_ADC) _maxInclineAdcText = text;
    else if (_entryTarget == TARGET_MIN_RPM) _minRpmText = text;
    else if (_entryTarget == TARGET_MAX_RPM) _maxRpmText = text;
    else if (_entryTarget >= TARGET_FIRST_PWM && _entryTarget <= TARGET_LAST_PWM)
        _pwmTexts[(size_t)(_entryTarget - TARGET_FIRST_PWM)] = text;
    else return;
    _page.Rows().SetValue(_page.Rows().Item(), text);
    // Runs after the row is set, because for brake points it overwrites the rows with the values
    // read back.
    ApplyCalibration();
    _page.Redraw();
}

// Stores the value that was just entered. The ADC and RPM targets write one setting and return,
// and a text that is not a number leaves that setting unchanged. A brake point goes on to the loop
// below.
void CSettingsMachine::ApplyCalibration() {
    long long value = 0;
    switch (_entryTarget) {
    case TARGET_MIN_ADC:
        if (ReadDigits(_minInclineAdcText, value)) S().SetMinInclineADC((int)value);
        return;
    case TARGET_MAX_ADC:
        if (ReadDigits(_maxInclineAdcText, value)) S().SetMaxInclineADC((int)value);
        return;
    case TARGET_MIN_RPM:
        if (ReadDigits(_minRpmText, value)) S().SetLowSpeedRPM((int)value);
        return;
    case TARGET_MAX_RPM:
        if (ReadDigits(_maxRpmText, value)) S().SetHighSpeedRPM((int)value);
        return;
    default: break;
    }
    if (_entryTarget < TARGET_FIRST_PWM || _entryTarget > TARGET_LAST_PWM) return;
    // Changing one point sends all of them, one record each.
    for (size_t i = 0; i < _pwmTexts.size(); ++i) {
        long long pwm = 0;
        ReadDigits(_pwmTexts[i], pwm);
        // The record is the point's number, counted from 1, and then its value: 300 entered for
        // PWM 0 goes out as {1, 300}.
        unsigned short record[2] = {(unsigned short)(i + 1), (unsigned short)pwm};
        MOTLINK_SaveIndctBrkCalData(record, (int)sizeof record);
    }
    // The rows show what the brake keeps, not what was typed.
    ReadBrakePoints();
    // Searches by kind, so the rows are found wherever the set places them.
    for (int row = 0; row < kServiceRowCount; ++row) {
        const int kind = RowAt(row);
        if (kind >= ROW_PWM_0 && kind <= ROW_PWM_4) _page.Rows().SetValue(row, _pwmTexts[(size_t)(kind - ROW_PWM_0)]);
    }
}

// ---- incline moves and the quick standby ----

void CSettingsMachine::MoveIncline(int id) {
    // A console asked to end moves nothing again: it is bringing the machine
    // to rest. The stop still stops.
    if (id != SETTINGS_INCLINE_STOP && g_consoleEndRequested) return;
    // Tested first, so the stop goes out whatever the machine type.
    if (id == SETTINGS_INCLINE_STOP) {
        MOTLINK_SetInclineAction(MOTLINK_INCLINE_STOP);
    } else if (Treadmill() || S().IsVERTAN()) {
        const int adc = id == SETTINGS_INCLINE_MIN ? S().GetMinInclineADC() : S().GetMaxInclineADC();
        // Sends the stored limit as the position to move to, so a newly entered calibration count
        // is used by the next move.
        MOTLINK_SetIncline(InclineCommand(adc));
    }
    // At most one button is marked, the one last accepted. A move refused above returns early and
    // leaves the marks alone.
    _inclineMinButton.SetSelected(id == SETTINGS_INCLINE_MIN);
    _inclineMaxButton.SetSelected(id == SETTINGS_INCLINE_MAX);
    _inclineStopButton.SetSelected(id == SETTINGS_INCLINE_STOP);
}

// Puts the quick standby on a borrowed choice. The flag is what makes Choose treat that index as
// the standby instead of as a row's choice.
void CSettingsMachine::OfferQuickStandby() {
    CToggleButton& choice = _page.Rows().Choice(kQuickStandbyChoice);
    choice.SetCaptionText(kQuickStandbyCaption);
    choice.Show();
    choice.SetSelected(false);
    _quickStandbyOffered = true;
    _page.Redraw();
}

// Hides the choice first, so it is gone when the page is next drawn. The Wi-Fi client, if there is
// one, and the page's messages are dealt with before the device is suspended.
void CSettingsMachine::QuickStandby() {
    _page.Rows().Choice(kQuickStandbyChoice).Hide();
    if (g_wifiInterface) g_wifiInterface->EnterEup();
    _page.Tell(WM_CONSOLE_RESET_CLOUD_FAILURES);
    SuspendForStandby();
    _page.Redraw();
}
