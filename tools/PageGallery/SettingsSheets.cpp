// The settings and service page's sheets: every scene of SettingsScenes.h
// in English, German and Japanese.
#include "SettingsScenes.h"
#include "Sheets.h"

std::vector<Sheet> SettingsSheets() {
    std::vector<Sheet> sheets = SceneSheets(SettingsScenes());
    for (const Sheet& sheet : SceneSheets(ServiceScenes())) sheets.push_back(sheet);
    return sheets;
}
