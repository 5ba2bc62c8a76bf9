// The look of the user page's views on both screens in English, German and
// Japanese, against the references in looks/ (VELMORA_UPDATE_LOOKS=1
// remakes them).
#include "LookCheck.h"
#include "SceneLook.h"
#include "UserPageScenes.h"

namespace {

class UserPageLook : public controlstest::SceneLookTest {
protected:
    UserPageLook() : SceneLookTest(VELMORA_USER_PAGE_TEST_DIR) {}
    void Check(int index) { SceneLookTest::Check(UserPageScenes()[(size_t)index]); }
};

TEST_P(UserPageLook, Selection) { Check(0); }
TEST_P(UserPageLook, FilledCreationForm) { Check(1); }
TEST_P(UserPageLook, LogInForm) { Check(2); }
TEST_P(UserPageLook, PinForm) { Check(3); }
TEST_P(UserPageLook, LocalProfile) { Check(4); }
TEST_P(UserPageLook, CloudProfile) { Check(5); }
TEST_P(UserPageLook, History) { Check(6); }
TEST_P(UserPageLook, Chart) { Check(7); }
TEST_P(UserPageLook, Result) { Check(8); }
TEST_P(UserPageLook, TermsPopup) { Check(9); }
TEST_P(UserPageLook, DeleteQuestion) { Check(10); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, UserPageLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
