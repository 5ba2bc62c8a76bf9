// CSettingsScreen, the Region section (date, time, language, units) and the
// set-ups of the Test, Error log and Service log sections.
#include "SettingsScreen.h"

#include "SettingsStyles.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <vector>

namespace {

enum RegionRow : int { ROW_DATE = 0, ROW_TIME = 1, ROW_LANGUAGE = 2, ROW_UNITS = 3 };
enum RegionEntry : int { ENTRY_TARGET_DATE = 1, ENTRY_TARGET_TIME = 2 };

// Date, the time of day (not the duration word 56), language, units.
constexpr int kRegionLabels[kRegionRowCount] = {217, 621, 435, 58};
constexpr int kFirstLanguageText = 437;
constexpr int kLanguageCount = 9;
constexpr int kFirstAsianLanguage = 6;
constexpr int kImperialText = 218, kMetricText = 219;

constexpr std::array<int, 4> kTestCaptions = {363, 364, 365, 367};
constexpr std::array<int, 10> kPartCaptions = {222, 223, 224, 225, 227, 228, 229, 230, 232, 418};
// Choice 4 of the Service log section on the large screen in German, French
// and Italian: its text is long.
constexpr int kLongPartChoice = 4;

int LanguageText(int language) {
    return language >= 1 && language < kLanguageCount ? kFirstLanguageText + language : kFirstLanguageText;
}

}  // namespace

void CSettingsScreen::ShowRegionSection() {
    BeginSection(false);
    StyleChoices();
    HideChoices();
    ShowRows(kRegionRowCount);
    FillRegionRows();
    EndSection(SECTION_REGION, false);
}

void CSettingsScreen::FillRegionRows() {
    for (int row = 0; row < kRegionRowCount; ++row) SetLabel(row, kRegionLabels[row]);
    SetValue(ROW_DATE, GetCurrentDateText());
    SetValue(ROW_TIME, GetCurrentTimeText());
    SetValueId(ROW_LANGUAGE, LanguageText((int)_systemSettings.GetLanguage()));
    SetValueId(ROW_UNITS, _systemSettings.UnitsInUse() == Units::Imperial ? kImperialText : kMetricText);
}

void CSettingsScreen::OnRegionTouch(CPoint point) {
    const int row = HitRow(Places().listRowTouch.data(), kRegionRowCount, point);
    bool openedPad = false, openedChoices = false;
    if (row >= 0) {
        HideQuestion();
        _item = row;
        if (row == ROW_DATE || row == ROW_TIME) {
            _entryPad.SetText(_values[(size_t)row].GetText());
            _entryPad.Open(row == ROW_DATE ? ENTRY_DATE_SETS_CLOCK : ENTRY_TIME_SETS_CLOCK);
            _entryOpened = 0;
            _entryTarget = row == ROW_DATE ? ENTRY_TARGET_DATE : ENTRY_TARGET_TIME;
            openedPad = true;
        } else {
            HideChoices();
            if (g_sharedKeypad) g_sharedKeypad->Hide();
            if (row == ROW_LANGUAGE) {
                std::vector<int> captions;
                for (int i = 0; i < kLanguageCount; ++i) captions.push_back(kFirstLanguageText + i);
                for (int i = 0; i < kLanguageCount; ++i) {
                    const int style = i < kFirstAsianLanguage ? kSettingsChoiceStyle : kSettingsAsianChoiceStyle;
                    const int selected =
                        i < kFirstAsianLanguage ? kSettingsChoiceSelectedStyle : kSettingsAsianChoiceStyle;
                    _choices[(size_t)i].SetCaptionStyles(TextStyle(style), TextStyle(selected));
                }
                OfferChoices(captions, (int)_systemSettings.GetLanguage());
            } else {
                StyleChoices();
                // The choices in the order of the units: metric, imperial.
                OfferChoices({kMetricText, kImperialText}, StoredUnits(_systemSettings.UnitsInUse()));
            }
            openedChoices = true;
        }
    }
    if (_entryPad.IsWindowVisible() && !openedPad) {
        _entryPad.Hide();
    } else if (!openedChoices) {
        for (int i = 0; i < kLanguageCount; ++i) _choices[(size_t)i].Hide();
    }
    Invalidate();
}

void CSettingsScreen::ApplyRegionChoice(int index) {
    if (_item == ROW_LANGUAGE) {
        SetValueId(ROW_LANGUAGE, LanguageText(index));
        _systemSettings.SetLanguage((tagLANGUAGE)index);
        // Sent, not posted: the main window changes fonts and strings before
        // the labels below are written again.
        HWND parent = ::GetParent(m_hWnd);
        if (parent) ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)index, 0);
        for (int i = 0; i < 7 && MENU_FIRST_PROGRAM + i < (int)g_menuButtons.size(); ++i)
            g_menuButtons[(size_t)(MENU_FIRST_PROGRAM + i)]->Redraw();
        for (int row = 0; row < kRegionRowCount; ++row) SetLabel(row, kRegionLabels[row]);
        SetValue(ROW_TIME, GetCurrentTimeText());
    } else if (_item == ROW_UNITS) {
        const Units units = UnitsFromStored(index);
        SetValueId(ROW_UNITS, units == Units::Metric ? kMetricText : kImperialText);
        _systemSettings.SetUnits(units);
    }
    Invalidate();
}

void CSettingsScreen::ApplyRegionEntry() {
    // The pad has set the device clock: the rows show its date and time as the
    // console writes them, not the typed text.
    if (_entryTarget == ENTRY_TARGET_DATE) SetValue(_item, GetCurrentDateText());
    else if (_entryTarget == ENTRY_TARGET_TIME) SetValue(_item, GetCurrentTimeText());
    else return;
    Invalidate();
}

void CSettingsScreen::ShowTestSection() {
    BeginSection(false);
    ShowRows(0);
    StyleChoices();
    std::vector<int> captions(kTestCaptions.begin(), kTestCaptions.end());
    OfferChoices(captions, -1);
    EndSection(SECTION_TEST, false);
}

void CSettingsScreen::ShowErrorLogSection() {
    BeginSection(false);
    HideChoices();
    _showErrorLog = 1;
    ShowRows(0);
    EndSection(SECTION_ERROR_LOG, false);
}

void CSettingsScreen::ShowServiceLogSection() {
    BeginSection(false);
    ServiceLog::LoadEvents(&_serviceEvents);
    StyleChoices();
    std::vector<int> captions(kPartCaptions.begin(), kPartCaptions.end());
    OfferChoices(captions, -1);
    const int language = (int)_systemSettings.GetLanguage();
    if (CSystemSettings::IsLargeScreen() && language >= 2 && language <= 4)
        _choices[kLongPartChoice].SetCaptionStyles(TextStyle(kSettingsNarrowChoiceStyle),
                                                   TextStyle(kSettingsNarrowChoiceStyle));
    _showServiceLog = 1;
    ShowRows(0);
    EndSection(SECTION_SERVICE_LOG, false);
}
