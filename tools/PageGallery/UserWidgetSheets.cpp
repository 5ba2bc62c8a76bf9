// The user-page widget sheets: every scene of UserWidgetScenes.h in
// English, German and Japanese.
#include "Sheets.h"
#include "UserWidgetScenes.h"

std::vector<Sheet> UserWidgetSheets() { return SceneSheets(UserWidgetScenes()); }
