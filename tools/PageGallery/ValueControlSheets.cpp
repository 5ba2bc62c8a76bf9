// The value controls' sheets: every scene of ValueControlScenes.h in
// English, German and Japanese.
#include "SceneSheets.h"
#include "ValueControlScenes.h"

std::vector<Sheet> ValueControlSheets() { return SceneSheets<&ValueControlScenes, 4>(); }
