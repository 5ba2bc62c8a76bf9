// The user page's views on both screens, their layout in every language,
// their look in English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "foundation/controls/tests/SceneLook.h"
#include "screens/user/scenes/UserPageScenes.h"

namespace {

class UserPageLook : public controlstest::SceneLookTest {
protected:
    UserPageLook() : SceneLookTest(VELMORA_USER_PAGE_TEST_DIR) {}
};

TEST_P(UserPageLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, UserPageLook,
                         controlstest::SceneCases(UserPageScenes(), controlstest::ScreensAndLanguages()),
                         controlstest::SceneCaseName);

}  // namespace
