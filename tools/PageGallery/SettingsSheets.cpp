// The settings and service page's sheets: every scene of SettingsScenes.h
// in English, German and Japanese.
#include "Sheets.h"
#include "screens/service/scenes/SettingsScenes.h"

std::vector<Sheet> SettingsSheets() {
    std::vector<Sheet> sheets = SceneSheets(SettingsScenes());
    for (const Sheet& sheet : SceneSheets(ServiceScenes())) sheets.push_back(sheet);
    return sheets;
}
