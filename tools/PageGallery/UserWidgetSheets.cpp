// The user-page sheets: every scene of UserWidgetScenes.h and of
// UserPageScenes.h in English, German and Japanese.
#include "Sheets.h"
#include "UserPageScenes.h"
#include "UserWidgetScenes.h"

std::vector<Sheet> UserWidgetSheets() { return SceneSheets(UserWidgetScenes()); }

std::vector<Sheet> UserPageSheets() { return SceneSheets(UserPageScenes()); }
