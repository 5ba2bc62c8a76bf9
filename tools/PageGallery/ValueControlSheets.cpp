// The value controls' sheets: every scene of ValueControlScenes.h in English, German and
// Japanese.
#include "Sheets.h"
#include "foundation/controls/scenes/ValueControlScenes.h"

std::vector<Sheet> ValueControlSheets() { return SceneSheets(ValueControlScenes()); }
