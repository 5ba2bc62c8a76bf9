// The settings and service page's sheets: every scene of SettingsScenes.h
// in English, German and Japanese.
#include "SettingsScenes.h"
#include "Sheets.h"

std::vector<Sheet> SettingsSheets() { return SceneSheets(SettingsScenes()); }
