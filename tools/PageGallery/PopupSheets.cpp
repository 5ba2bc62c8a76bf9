// The popups' sheets: every scene of PopupScenes.h in English, German and
// Japanese.
#include "Sheets.h"
#include "foundation/controls/scenes/PopupScenes.h"

std::vector<Sheet> PopupSheets() { return SceneSheets(PopupScenes()); }
