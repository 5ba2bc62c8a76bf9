// The program set-up pages' sheets: every scene of SetupScenes.h in English,
// German and Japanese.
#include "SetupScenes.h"
#include "Sheets.h"

std::vector<Sheet> SetupSheets() { return SceneSheets(SetupScenes()); }
