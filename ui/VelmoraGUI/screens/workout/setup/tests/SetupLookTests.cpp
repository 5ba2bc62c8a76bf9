// The set-up pages on both screens, their layout in every language, their
// look in English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "foundation/controls/tests/SceneLook.h"
#include "screens/workout/setup/scenes/SetupScenes.h"

namespace {

class SetupLook : public controlstest::SceneLookTest {
protected:
    SetupLook() : SceneLookTest(VELMORA_SETUP_TEST_DIR) {}
};

TEST_P(SetupLook, LooksLikeItsReference) { Check(); }

// The first course keeps no reference: its layout is checked.
const std::vector<controlstest::LookCase>& LooksOf(const GalleryScene& scene) {
    return controlstest::IsSceneNamed(scene, {"setup-course-first"}) ? controlstest::ScreensLayoutOnly()
                                                                     : controlstest::ScreensAndLanguages();
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, SetupLook, controlstest::SceneCases(SetupScenes(), &LooksOf),
                         controlstest::SceneCaseName);

}  // namespace
