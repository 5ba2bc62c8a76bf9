// The menu screens' sheets: every scene of MenuScenes.h in English, German and
// Japanese.
#include "Sheets.h"
#include "foundation/controls/scenes/MenuScenes.h"

std::vector<Sheet> MenuSheets() { return SceneSheets(MenuScenes()); }
