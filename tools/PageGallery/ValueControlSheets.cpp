// The value controls' sheets: every scene of ValueControlScenes.h in English, German and
// Japanese.
#include "ValueControlScenes.h"
#include "Sheets.h"

std::vector<Sheet> ValueControlSheets() { return SceneSheets(ValueControlScenes()); }
