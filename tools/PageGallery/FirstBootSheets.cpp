// The set-up pages' sheets: every scene of FirstBootScenes.h in English,
// German and Japanese.
#include "FirstBootScenes.h"
#include "Sheets.h"

std::vector<Sheet> FirstBootSheets() { return SceneSheets(FirstBootScenes()); }
