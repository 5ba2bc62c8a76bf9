// The look of the window bases' scenes on both screens in English, German
// and Japanese, against the references in looks/ (VELMORA_UPDATE_LOOKS=1
// remakes them).
#include "SceneLook.h"

namespace {

class SceneLook : public controlstest::SceneLookTest {
protected:
    SceneLook() : SceneLookTest(VELMORA_CONTROLS_TEST_DIR) {}
};

TEST_P(SceneLook, ButtonSheet) { Check(WindowBaseScenes()[0]); }

TEST_P(SceneLook, PageUnderTheSafetyKeyOverlay) { Check(WindowBaseScenes()[1]); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, SceneLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
