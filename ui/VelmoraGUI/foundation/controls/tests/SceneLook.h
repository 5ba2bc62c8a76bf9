// The look check of gallery scenes that the window-base and page-family
// tests share: a scene built on a headless screen of the case's size in the
// case's language, compared with looks/<scene>-<width>x<height>-<code>.png of
// the test's folder (VELMORA_UPDATE_LOOKS=1 remakes the references).
#pragma once

#include "ControlsTestSupport.h"
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "WindowBaseScenes.h"
#include "foundation/MemoryDC.h"

#include <gtest/gtest.h>

#include <string>

namespace controlstest {

struct LookCase {
    int width, height;
    int language;
    const char* code;
};

// Both screens in English, German and Japanese.
inline auto ScreensAndLanguages() {
    return ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1368, 768, 1, "de"}, LookCase{1368, 768, 7, "ja"},
                             LookCase{1024, 600, 0, "en"}, LookCase{1024, 600, 1, "de"}, LookCase{1024, 600, 7, "ja"});
}

inline std::string LookCaseName(const ::testing::TestParamInfo<LookCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.code;
}

class SceneLookTest : public WindowTest, public ::testing::WithParamInterface<LookCase> {
protected:
    explicit SceneLookTest(std::string folder)
        : WindowTest(GetParam().width, GetParam().height), _folder(std::move(folder)) {
        UseConsolePacks(GetParam().language);
    }

    void Check(const GalleryScene& scene) {
        std::unique_ptr<SceneWindows> windows = scene.build(Main(), [this] { Pump(); });
        Pump();
        const LookCase& c = GetParam();
        const std::string reference = _folder + "/looks/" + scene.name + "-" + std::to_string(c.width) + "x" +
                                      std::to_string(c.height) + "-" + c.code + ".png";
        EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
        // The key colour marks see-through pixels inside a composition; on
        // the screen it means a window drew its transparent parts over
        // nothing.
        EXPECT_TRUE(testsupport::ScreenShowsNo(KEY_COLOR));
    }

private:
    std::string _folder;
};

}  // namespace controlstest
