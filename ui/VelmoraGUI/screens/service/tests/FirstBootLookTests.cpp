// The set-up pages' look on both screens in English, German and Japanese,
// against the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "foundation/controls/tests/SceneLook.h"
#include "screens/service/scenes/FirstBootScenes.h"

namespace {

class FirstBootLook : public controlstest::SceneLookTest {
protected:
    FirstBootLook() : SceneLookTest(VELMORA_SERVICE_TEST_DIR) {}
};

TEST_P(FirstBootLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(FirstBootLooks, FirstBootLook,
                         controlstest::SceneCases(FirstBootScenes(), controlstest::ScreensAndLanguages()),
                         controlstest::SceneCaseName);

}  // namespace
