// The workout page's sheets: every scene of WorkoutPageScenes.h in English,
// German and Japanese.
#include "Sheets.h"
#include "screens/workout/screen/scenes/WorkoutPageScenes.h"

std::vector<Sheet> WorkoutPageSheets() { return SceneSheets(WorkoutPageScenes()); }
