// The look of the window bases', the popups', the value controls' and the
// menu screens' scenes on both screens in English, German and Japanese,
// against the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "ControlsTestSupport.h"
#include "LookCheck.h"
#include "MenuScenes.h"
#include "PopupScenes.h"
#include "ValueControlScenes.h"
#include "WindowBaseScenes.h"

#include <gtest/gtest.h>

namespace {

struct LookCase {
    int width, height;
    int language;
    const char* code;
};

class SceneLook : public controlstest::WindowTest, public ::testing::WithParamInterface<LookCase> {
protected:
    SceneLook() : WindowTest(GetParam().width, GetParam().height) { UseConsolePacks(GetParam().language); }

    void Check(const GalleryScene& scene) {
        std::unique_ptr<SceneWindows> windows = scene.build(Main(), [this] { Pump(); });
        Pump();
        const LookCase& c = GetParam();
        const std::string reference = std::string(VELMORA_CONTROLS_TEST_DIR) + "/looks/" + scene.name + "-" +
                                      std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.code + ".png";
        EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
    }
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

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, SceneLook,
                         ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1368, 768, 1, "de"},
                                           LookCase{1368, 768, 7, "ja"}, LookCase{1024, 600, 0, "en"},
                                           LookCase{1024, 600, 1, "de"}, LookCase{1024, 600, 7, "ja"}),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    info.param.code;
                         });

}  // namespace
