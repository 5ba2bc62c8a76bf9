// The look checks of the workout widgets and of the workout page: a scene
// of a list built on a headless screen of the case's size and language, its
// screen compared with looks/<scene>-<W>x<H>-<code>.png
// (VELMORA_UPDATE_LOOKS=1 remakes the references).
#pragma once

#include "ControlsTestSupport.h"
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "WindowBaseScenes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace workoutlook {

struct LookCase {
    int width, height;
    int language;
    const char* code;
};

inline std::string CaseName(const ::testing::TestParamInfo<LookCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.code;
}

// Both screens in English, German and Japanese; both screens in English.
inline const auto kScreensAndLanguages =
    ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1368, 768, 1, "de"}, LookCase{1368, 768, 7, "ja"},
                      LookCase{1024, 600, 0, "en"}, LookCase{1024, 600, 1, "de"}, LookCase{1024, 600, 7, "ja"});
inline const auto kScreensInEnglish = ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1024, 600, 0, "en"});

template <const std::vector<GalleryScene>& (*Scenes)()>
class SceneLook : public controlstest::WindowTest, public ::testing::WithParamInterface<LookCase> {
protected:
    SceneLook() : WindowTest(GetParam().width, GetParam().height) { UseConsolePacks(GetParam().language); }

    void Check(const char* name) {
        const std::vector<GalleryScene>& all = Scenes();
        auto scene =
            std::find_if(all.begin(), all.end(), [&](const GalleryScene& s) { return !std::strcmp(s.name, name); });
        ASSERT_NE(scene, all.end()) << name;
        std::unique_ptr<SceneWindows> windows = scene->build(Main(), [this] { Pump(); });
        Pump();
        const LookCase& c = GetParam();
        const std::string reference = std::string(VELMORA_WORKOUT_TEST_DIR) + "/looks/" + scene->name + "-" +
                                      std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.code + ".png";
        EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
    }
};

}  // namespace workoutlook
