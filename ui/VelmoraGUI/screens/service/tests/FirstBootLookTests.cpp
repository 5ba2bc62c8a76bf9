// The set-up pages' look on both screens in English, German and Japanese,
// against the references in looks/ (VELMORA_UPDATE_LOOKS=1 remakes them).
#include "FirstBootScenes.h"
#include "SceneLook.h"

namespace {

class FirstBootLook : public controlstest::SceneLookTest {
protected:
    FirstBootLook() : SceneLookTest(VELMORA_SERVICE_TEST_DIR) {}
};

TEST_P(FirstBootLook, LanguageStep) { Check(FirstBootScenes()[0]); }

TEST_P(FirstBootLook, MachineStepOfABike) { Check(FirstBootScenes()[1]); }

TEST_P(FirstBootLook, WifiStepWithARowJoining) { Check(FirstBootScenes()[2]); }

TEST_P(FirstBootLook, KeyKeyboardOverTheWifiStep) { Check(FirstBootScenes()[3]); }

TEST_P(FirstBootLook, ClockStepWithTheTimeZoneSelector) { Check(FirstBootScenes()[4]); }

TEST_P(FirstBootLook, Summary) { Check(FirstBootScenes()[5]); }

TEST_P(FirstBootLook, RegionDisplayTab) { Check(FirstBootScenes()[6]); }

TEST_P(FirstBootLook, RegionRegionTab) { Check(FirstBootScenes()[7]); }

TEST_P(FirstBootLook, RegionConnectionTab) { Check(FirstBootScenes()[8]); }

TEST_P(FirstBootLook, RegionClubPage) { Check(FirstBootScenes()[9]); }

INSTANTIATE_TEST_SUITE_P(FirstBootLooks, FirstBootLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
