// The popups' sheets: every scene of PopupScenes.h in English, German and
// Japanese.
#include "PopupScenes.h"
#include "Sheets.h"

std::vector<Sheet> PopupSheets() { return SceneSheets(PopupScenes()); }
