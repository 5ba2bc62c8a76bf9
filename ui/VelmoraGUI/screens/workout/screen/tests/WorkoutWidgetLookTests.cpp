// The workout widgets' scenes on both screens, their layout in every
// language, their look against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them): in English, the texts of the value
// box, notice, banner and ticker also in German and Japanese.
#include "WorkoutLookSupport.h"
#include "screens/workout/screen/scenes/WorkoutWidgetScenes.h"

namespace {

using namespace controlstest;

// Charts, graphs and the track show numbers and one caption: a reference in English.
const std::vector<LookCase>& LooksOf(const GalleryScene& scene) {
    const bool chart = IsSceneNamed(scene, {"bar-chart-empty", "bar-chart-half-way", "heart-rate-graph",
                                            "fitness-test-graph", "track-view-with-bar", "track-view-marker-only"});
    return chart ? ScreensWithEnglishReferences() : ScreensAndLanguages();
}

class WorkoutWidgetLook : public workoutlook::SceneLook {};

TEST_P(WorkoutWidgetLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(Scenes, WorkoutWidgetLook, SceneCases(WorkoutWidgetScenes(), &LooksOf), SceneCaseName);

}  // namespace
