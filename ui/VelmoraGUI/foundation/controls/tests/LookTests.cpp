// The window bases', the popups', the value controls' and the menu screens'
// scenes on both screens, their layout in every language, their look in
// English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "SceneLook.h"
#include "foundation/controls/scenes/MenuScenes.h"
#include "foundation/controls/scenes/PopupScenes.h"
#include "foundation/controls/scenes/ValueControlScenes.h"

namespace {

using controlstest::SceneCases;
using controlstest::ScreensAndLanguages;

class SceneLook : public controlstest::SceneLookTest {
protected:
    SceneLook() : SceneLookTest(VELMORA_CONTROLS_TEST_DIR) {}
};

TEST_P(SceneLook, LooksLikeItsReference) { Check(); }

// One instantiation a list: the popups', value controls' and menus' cases
// carry their labels by it.
INSTANTIATE_TEST_SUITE_P(WindowBases, SceneLook, SceneCases(WindowBaseScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);
INSTANTIATE_TEST_SUITE_P(Popups, SceneLook, SceneCases(PopupScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);
INSTANTIATE_TEST_SUITE_P(ValueControls, SceneLook, SceneCases(ValueControlScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);
INSTANTIATE_TEST_SUITE_P(Menus, SceneLook, SceneCases(MenuScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);

}  // namespace
