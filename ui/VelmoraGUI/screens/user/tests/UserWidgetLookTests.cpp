// The user widgets' scenes on both screens, their layout in every language,
// their look in English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "foundation/controls/tests/SceneLook.h"
#include "screens/user/scenes/UserWidgetScenes.h"

namespace {

class UserWidgetLook : public controlstest::SceneLookTest {
protected:
    UserWidgetLook() : SceneLookTest(VELMORA_USER_TEST_DIR) {}
};

TEST_P(UserWidgetLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, UserWidgetLook,
                         controlstest::SceneCases(UserWidgetScenes(), controlstest::ScreensAndLanguages()),
                         controlstest::SceneCaseName);

}  // namespace
