// The workout page widget sheets: every scene of WorkoutWidgetScenes.h in
// English, German and Japanese.
#include "Sheets.h"
#include "screens/workout/screen/scenes/WorkoutWidgetScenes.h"

std::vector<Sheet> WorkoutWidgetSheets() { return SceneSheets(WorkoutWidgetScenes()); }
