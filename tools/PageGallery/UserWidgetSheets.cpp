// The user-page sheets: every scene of UserWidgetScenes.h and of
// UserPageScenes.h in English, German and Japanese.
#include "Sheets.h"
#include "screens/user/scenes/UserPageScenes.h"
#include "screens/user/scenes/UserWidgetScenes.h"

std::vector<Sheet> UserWidgetSheets() { return SceneSheets(UserWidgetScenes()); }

std::vector<Sheet> UserPageSheets() { return SceneSheets(UserPageScenes()); }
