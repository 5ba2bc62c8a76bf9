// The program set-up pages' sheets: every scene of SetupScenes.h in English,
// German and Japanese.
#include "Sheets.h"
#include "screens/workout/setup/scenes/SetupScenes.h"

std::vector<Sheet> SetupSheets() { return SceneSheets(SetupScenes()); }
