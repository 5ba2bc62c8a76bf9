// The settings page's scenes on both screens, their layout in every language,
// their look in English, German and Japanese against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them). The device root holds the factory
// databases, so that the log scenes list their events.
#include "CalibrationToucher.h"
#include "DatabaseBuilder.h"
#include "foundation/controls/tests/SceneLook.h"
#include "screens/service/SettingsScreen.h"
#include "screens/service/scenes/SettingsScenes.h"

#include "core/Registry.h"
#include "gui/Touch.h"

#include "device/Simulator.h"

namespace {

using controlstest::SceneCases;
using controlstest::ScreensAndLanguages;

// The factory databases in the device root, and the settings read afresh in
// the language the packs were set up for.
void UseFactoryDatabases() {
    std::string log, error;
    EXPECT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    const int language = (int)_systemSettings.GetLanguage();
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
    _systemSettings.SetLanguage((tagLANGUAGE)language);
    PlatformDevice_Reset();
}

class SettingsLook : public controlstest::SceneLookTest {
protected:
    SettingsLook() : SceneLookTest(VELMORA_SERVICE_TEST_DIR) { UseFactoryDatabases(); }
    ~SettingsLook() override { PlatformDevice_Reset(); }
};

TEST_P(SettingsLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(SettingsScreens, SettingsLook, SceneCases(SettingsScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);

// The Settings section and the engineering test page.
class EngineeringLook : public SettingsLook {};

TEST_P(EngineeringLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(ServiceScreens, EngineeringLook, SceneCases(ServiceScenes(), ScreensAndLanguages()),
                         controlstest::SceneCaseName);

class CalibrationLook : public controlstest::WindowTest, public ::testing::WithParamInterface<controlstest::LookCase> {
protected:
    CalibrationLook() : WindowTest(GetParam().width, GetParam().height) {
        UseConsolePacks(GetParam().language);
        UseFactoryDatabases();
    }
    ~CalibrationLook() override { PlatformDevice_Reset(); }
};

// The touch calibration that "Continue" after a failed trace starts, at its
// first cross: the platform's screen, in its own words whatever the
// console's language. The back key ends it, with nothing stored.
TEST_P(CalibrationLook, CalibrationTarget) {
    const GalleryScene* trace = controlstest::FindScene(ServiceScenes(), "engineering-trace");
    ASSERT_NE(trace, nullptr);
    std::unique_ptr<SceneWindows> windows = trace->build(Main(), [this] { Pump(); });
    Pump();
    const std::string reference =
        controlstest::LookReference(VELMORA_SERVICE_TEST_DIR, "calibration-target", GetParam());
    {
        guitest::CalibrationToucher finger({guitest::CalibrationToucher::Do([&] {
                                                if (GetParam().reference) {
                                                    EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
                                                }
                                                EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
                                            }),
                                            guitest::CalibrationToucher::Key(0x60 + 32)});
        const POINT button = CEngineeringTestScreen::Layout().button;
        Tap(button.x + 20, button.y + 20);
        // What the main window does with the test's request.
        EXPECT_FALSE(TouchCalibrate());
    }
    HKEY key;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_READ, &key), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(ServiceScreens, CalibrationLook, ::testing::ValuesIn(ScreensAndLanguages()),
                         controlstest::LookCaseName);

}  // namespace
