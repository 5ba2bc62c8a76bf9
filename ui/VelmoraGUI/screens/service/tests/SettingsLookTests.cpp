// The look of the settings page's scenes on both screens in English, German
// and Japanese, against the references in looks/ (VELMORA_UPDATE_LOOKS=1
// remakes them). The device root holds the factory databases, so that the
// log scenes list their events.
#include "CalibrationToucher.h"
#include "DatabaseBuilder.h"
#include "SceneLook.h"
#include "SettingsScenes.h"
#include "SettingsScreen.h"

#include "core/Registry.h"
#include "gui/Touch.h"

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

// The touch calibration that "Continue" after a failed trace starts, at its
// first cross: the platform's screen, in its own words whatever the
// console's language. The back key ends it, with nothing stored.
TEST_P(EngineeringLook, CalibrationTarget) {
    g_settingsPageHooks.touchCalibrate = &TouchCalibrate;
    std::unique_ptr<SceneWindows> windows = ServiceScenes()[2].build(Main(), [this] { Pump(); });
    Pump();
    const controlstest::LookCase& c = GetParam();
    const std::string reference = std::string(VELMORA_SERVICE_TEST_DIR) + "/looks/calibration-target-" +
                                  std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.code + ".png";
    {
        guitest::CalibrationToucher finger({guitest::CalibrationToucher::Do([&] {
                                                EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
                                                EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
                                            }),
                                            guitest::CalibrationToucher::Key(0x60 + 32)});
        const POINT button = CEngineeringTestScreen::Layout().button;
        Tap(button.x + 20, button.y + 20);
    }
    g_settingsPageHooks = {};
    HKEY key;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_READ, &key), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(ServiceScreens, EngineeringLook, controlstest::ScreensAndLanguages(),
                         controlstest::LookCaseName);

}  // namespace
