// CSettingsRegion: the date, time, language and units rows.
#include "SettingsRegion.h"

#include "RegionSetupLanguages.h"
#include "SettingsHost.h"
#include "SettingsRows.h"
#include "SettingsStyles.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <vector>

namespace {

// Shows four rows for the date, time, language and units, and changes them through the page's
// entry pad or its choice buttons. A touch passes through CSettingsRows::TouchList to OpenRow,
// which records the open row and opens the pad or offers the choices. Choose and ApplyEntry find
// the row to change from that record, so OpenRow has to run before them. The rows and choices
// belong to the page and other sections use them too, so Show sets up styles, labels and values
// again.
enum RegionRow : int { ROW_DATE = 0, ROW_TIME = 1, ROW_LANGUAGE = 2, ROW_UNITS = 3 };
enum RegionEntry : int { ENTRY_TARGET_DATE = 1, ENTRY_TARGET_TIME = 2 };

// Date, the time of day (not the duration word 56), language, units.
constexpr int kRegionLabels[kRegionRowCount] = {217, 621, 435, 58};
constexpr int kImperialText = 218, kMetricText = 219;

}  // namespace

CSettingsRegion::CSettingsRegion(ISettingsPage& page) : _page(page), _entryTarget(0) {}

void CSettingsRegion::Show() {
    CSettingsRows& rows = _page.Rows();
    // OpenRow can leave some choices in the Asian style, and the buttons are shared, so the normal
    // styles come back first.
    rows.StyleChoices();
    rows.HideChoices();
    rows.Show(kRegionRowCount);
    FillRows();
}

void CSettingsRegion::FillRows() {
    CSettingsRows& rows = _page.Rows();
    for (int row = 0; row < kRegionRowCount; ++row) rows.SetLabel(row, kRegionLabels[row]);
    rows.SetValue(ROW_DATE, GetCurrentDateText());
    rows.SetValue(ROW_TIME, GetCurrentTimeText());
    rows.SetValueId(ROW_LANGUAGE, LanguageNameId((int)_systemSettings.GetLanguage()));
    rows.SetValueId(ROW_UNITS, _systemSettings.UnitsInUse() == Units::Imperial ? kImperialText : kMetricText);
}

void CSettingsRegion::Touch(CPoint point) {
    CSettingsRows::TouchList(_page, kRegionRowCount, point, [this](int row) { return OpenRow(row); });
}

CSettingsRows::Opened CSettingsRegion::OpenRow(int row) {
    CSettingsRows& rows = _page.Rows();
    rows.SetItem(row);
    if (row == ROW_DATE || row == ROW_TIME) {
        CEntryPad& pad = _page.EntryPad();
        pad.SetText(rows.Value(row).GetText());
        pad.Open(row == ROW_DATE ? ENTRY_DATE_SETS_CLOCK : ENTRY_TIME_SETS_CLOCK);
        _entryTarget = row == ROW_DATE ? ENTRY_TARGET_DATE : ENTRY_TARGET_TIME;
        return CSettingsRows::Opened::Pad;
    }
    rows.HideChoices();
    if (g_sharedKeypad) g_sharedKeypad->Hide();
    if (row == ROW_LANGUAGE) {
        std::vector<int> captions;
        // Choice(i) does no range check, so kLanguageCount must not exceed kServiceChoiceCount.
        for (int i = 0; i < kLanguageCount; ++i) {
            captions.push_back(LanguageNameId(i));
            // The style follows the language a button names, not the one in use. An Asian choice
            // gets one style for both states, so its caption looks the same when selected.
            const bool asian = HasAsianFace(i);
            rows.Choice(i).SetCaptionStyles(
                TextStyle(asian ? kSettingsAsianChoiceStyle : kSettingsChoiceStyle),
                TextStyle(asian ? kSettingsAsianChoiceStyle : kSettingsChoiceSelectedStyle));
        }
        // A choice's index is the language's number, which is why Choose can pass the index
        // straight to ChangeLanguage.
        rows.Offer(captions, (int)_systemSettings.GetLanguage());
    } else {
        rows.StyleChoices();
        // The choices in the order of the units: metric, imperial.
        rows.Offer({kMetricText, kImperialText}, StoredUnits(_systemSettings.UnitsInUse()));
    }
    return CSettingsRows::Opened::Choices;
}

void CSettingsRegion::Choose(int index) {
    CSettingsRows& rows = _page.Rows();
    const int item = rows.Item();
    if (item == ROW_LANGUAGE) {
        rows.SetValueId(ROW_LANGUAGE, LanguageNameId(index));
        // Stored by the main window, before the labels below are written again.
        _page.ChangeLanguage(index);
        // SetLabel loads its string at once and adds the colon, so labels already written keep the
        // old language until they are set again.
        for (int row = 0; row < kRegionRowCount; ++row) rows.SetLabel(row, kRegionLabels[row]);
        rows.SetValue(ROW_TIME, GetCurrentTimeText());
    } else if (item == ROW_UNITS) {
        // The index is the stored number of the units, the reverse of StoredUnits in OpenRow: 0 is
        // metric, 1 imperial.
        const Units units = UnitsFromStored(index);
        rows.SetValueId(ROW_UNITS, units == Units::Metric ? kMetricText : kImperialText);
        _systemSettings.SetUnits(units);
    }
    _page.Redraw();
}

void CSettingsRegion::ApplyEntry() {
    // The pad has set the device clock: the rows show its date and time as the
    // console writes them, not the typed text.
    CSettingsRows& rows = _page.Rows();
    // The target is still 0 until a date or time row has been opened; an entry then changes
    // nothing and draws nothing.
    if (_entryTarget == ENTRY_TARGET_DATE) rows.SetValue(rows.Item(), GetCurrentDateText());
    else if (_entryTarget == ENTRY_TARGET_TIME) rows.SetValue(rows.Item(), GetCurrentTimeText());
    else return;
    _page.Redraw();
}
