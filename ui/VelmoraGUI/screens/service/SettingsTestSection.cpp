// CSettingsScreen, the Test section's choices and the console keys the
// engineering test page lists.
#include "SettingsScreen.h"

bool CSettingsScreen::HasTestPage() const { return false; }

void CSettingsScreen::ApplyTestChoice(int) {}

void CSettingsScreen::ForwardKeyToTestPage(WPARAM, LPARAM) {}
