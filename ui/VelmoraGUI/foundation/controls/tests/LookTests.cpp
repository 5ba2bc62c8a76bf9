// The look of the window bases', the popups', the value controls' and the
// menu screens' scenes on both screens in English, German and Japanese,
// against the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "MenuScenes.h"
#include "PopupScenes.h"
#include "SceneLook.h"
#include "ValueControlScenes.h"

namespace {

class SceneLook : public controlstest::SceneLookTest {
protected:
    SceneLook() : SceneLookTest(VELMORA_CONTROLS_TEST_DIR) {}
};

TEST_P(SceneLook, ButtonSheet) { Check(WindowBaseScenes()[0]); }

TEST_P(SceneLook, PageUnderTheSafetyKeyOverlay) { Check(WindowBaseScenes()[1]); }

TEST_P(SceneLook, MessagePopupOverTheHomePage) { Check(PopupScenes()[0]); }

TEST_P(SceneLook, ZoomPopupOverTheHomePage) { Check(PopupScenes()[1]); }

TEST_P(SceneLook, QuestionPopupResumePrompt) { Check(PopupScenes()[2]); }

TEST_P(SceneLook, QuestionPopupPrograms) { Check(PopupScenes()[3]); }

TEST_P(SceneLook, QuestionPopupProgramsInAClub) { Check(PopupScenes()[4]); }

TEST_P(SceneLook, QuestionPopupGoalsOnABike) { Check(PopupScenes()[5]); }

TEST_P(SceneLook, QuestionPopupYesNo) { Check(PopupScenes()[6]); }

TEST_P(SceneLook, QuestionPopupHeartRateNotice) { Check(PopupScenes()[7]); }

TEST_P(SceneLook, KeypadGaugeFaces) { Check(ValueControlScenes()[0]); }

TEST_P(SceneLook, KeypadKeyFacesWithAnEntry) { Check(ValueControlScenes()[1]); }

TEST_P(SceneLook, KeypadConfirmationBlink) { Check(ValueControlScenes()[2]); }

TEST_P(SceneLook, LevelSlidersInBothModes) { Check(ValueControlScenes()[3]); }

TEST_P(SceneLook, MenuPageWithItsFieldsAndPrograms) { Check(MenuScenes()[0]); }

TEST_P(SceneLook, WifiPanelJoiningOnItsSecondPage) { Check(MenuScenes()[1]); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, SceneLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
