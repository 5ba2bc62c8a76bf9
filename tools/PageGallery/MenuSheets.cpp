// The menu screens' sheets: every scene of MenuScenes.h in English, German and
// Japanese.
#include "MenuScenes.h"
#include "Sheets.h"

std::vector<Sheet> MenuSheets() { return SceneSheets(MenuScenes()); }
