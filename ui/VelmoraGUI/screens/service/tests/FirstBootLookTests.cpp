// The set-up pages' layout on both screens in every language, their look in
// English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "foundation/controls/tests/SceneLook.h"
#include "screens/service/scenes/FirstBootScenes.h"

namespace {

class FirstBootLook : public controlstest::SceneLookTest {
protected:
    FirstBootLook() : SceneLookTest(VELMORA_SERVICE_TEST_DIR) {}
};

TEST_P(FirstBootLook, LooksLikeItsReference) { Check(); }

// The language list keeps no reference: its layout is checked.
const std::vector<controlstest::LookCase>& LooksOf(const GalleryScene& scene) {
    return controlstest::IsSceneNamed(scene, {"region-languages"}) ? controlstest::ScreensLayoutOnly()
                                                                   : controlstest::ScreensAndLanguages();
}

INSTANTIATE_TEST_SUITE_P(FirstBootLooks, FirstBootLook, controlstest::SceneCases(FirstBootScenes(), &LooksOf),
                         controlstest::SceneCaseName);

}  // namespace
