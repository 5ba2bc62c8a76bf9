// The workout page on both screens, its layout in every language; its look
// in English, the countdown, the workout and the simple view and the two
// notices also in German and Japanese.
#include "screens/workout/screen/WorkoutScreen.h"
#include "screens/workout/screen/scenes/WorkoutPageScenes.h"
#include "screens/workout/screen/tests/WorkoutLookSupport.h"

namespace {

using namespace controlstest;

const std::vector<LookCase>& LooksOf(const GalleryScene& scene) {
    const bool texts = IsSceneNamed(scene, {"page-countdown", "page-workout-level-box", "page-simple",
                                            "page-heart-rate-notice", "page-safety-notice"});
    return texts ? ScreensAndLanguages() : ScreensWithEnglishReferences();
}

// Every scene's page is the process's first, as when its reference was
// made: the chooser's buttons move at its first showing.
class PageLook : public workoutlook::SceneLook {
protected:
    PageLook() { CWorkoutMedia::ForgetChooserShown(); }
};

TEST_P(PageLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(Scenes, PageLook, SceneCases(WorkoutPageScenes(), &LooksOf), SceneCaseName);

}  // namespace
