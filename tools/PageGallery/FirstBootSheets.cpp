// The set-up pages' sheets: every scene of FirstBootScenes.h in English,
// German and Japanese.
#include "Sheets.h"
#include "screens/service/scenes/FirstBootScenes.h"

std::vector<Sheet> FirstBootSheets() { return SceneSheets(FirstBootScenes()); }
