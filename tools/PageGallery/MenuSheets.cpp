// The menu screens' sheets: every scene of MenuScenes.h in English, German
// and Japanese.
#include "MenuScenes.h"
#include "SceneSheets.h"

std::vector<Sheet> MenuSheets() { return SceneSheets<&MenuScenes, kMenuSceneCount>(); }
