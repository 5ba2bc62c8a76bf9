// CSettingsScreen, the Settings section (the machine's configuration rows,
// its calibration entries and incline moves) and the Test section's choices.
#include "SettingsScreen.h"

#include "NumericKeypad.h"
#include "SettingsStyles.h"

void CSettingsScreen::ShowSettingsSection() {
    BeginSection(true);
    StyleChoices();
    HideChoices();
    _quickErpShown = 0;
    ShowRows(0);
    EndSection(SECTION_SETTINGS, false);
}

void CSettingsScreen::OnSettingsTouch(CPoint) {}

void CSettingsScreen::OnSettingsChoice(int) {}

void CSettingsScreen::ApplySettingsEntry(const std::wstring&) {}

void CSettingsScreen::OnInclineButton(int) {}

void CSettingsScreen::OfferQuickStandby() {}

void CSettingsScreen::ForwardKeyToTestPage(WPARAM, LPARAM) {}

int CSettingsScreen::SettingsDividerCount() const { return 0; }

bool CSettingsScreen::HasTestPage() const { return false; }

void CSettingsScreen::ApplyTestChoice(int) {}

LRESULT CSettingsScreen::OnValueChanged(WPARAM, LPARAM) { return 0; }
