// The look of the settings page's scenes on both screens in English, German
// and Japanese, against the references in looks/ (VELMORA_UPDATE_LOOKS=1
// remakes them). The device root holds the factory databases, so that the
// log scenes list their events.
#include "DatabaseBuilder.h"
#include "SceneLook.h"
#include "SettingsScenes.h"

#include "device/Simulator.h"

namespace {

class SettingsLook : public controlstest::SceneLookTest {
protected:
    SettingsLook() : SceneLookTest(VELMORA_SERVICE_TEST_DIR) {
        std::string log, error;
        EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        const int language = (int)_systemSettings.GetLanguage();
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        PlatformDevice_Reset();
    }
    ~SettingsLook() override { PlatformDevice_Reset(); }
};

TEST_P(SettingsLook, About) { Check(SettingsScenes()[0]); }
TEST_P(SettingsLook, DefaultsWithThePad) { Check(SettingsScenes()[1]); }
TEST_P(SettingsLook, RegionWithTheLanguages) { Check(SettingsScenes()[2]); }
TEST_P(SettingsLook, ServiceLog) { Check(SettingsScenes()[3]); }
TEST_P(SettingsLook, ErrorLog) { Check(SettingsScenes()[4]); }
TEST_P(SettingsLook, FactoryResetQuestion) { Check(SettingsScenes()[5]); }

INSTANTIATE_TEST_SUITE_P(SettingsScreens, SettingsLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace

namespace {

// The Settings section and the engineering test page.
class EngineeringLook : public SettingsLook {};

TEST_P(EngineeringLook, SettingsOfAClubTreadmill) { Check(ServiceScenes()[0]); }
TEST_P(EngineeringLook, SettingsOfAnInductionBike) { Check(ServiceScenes()[1]); }
TEST_P(EngineeringLook, TouchTrace) { Check(ServiceScenes()[2]); }
TEST_P(EngineeringLook, KeyTest) { Check(ServiceScenes()[3]); }
TEST_P(EngineeringLook, HardwareTestOnATreadmill) { Check(ServiceScenes()[4]); }
TEST_P(EngineeringLook, HardwareTestOnABike) { Check(ServiceScenes()[5]); }

INSTANTIATE_TEST_SUITE_P(ServiceScreens, EngineeringLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
