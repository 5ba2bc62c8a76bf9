// The look check of gallery scenes that the window-base and page-family
// tests share: a scene built on a headless screen of the case's size in the
// case's language, its layout checked (LayoutCheck.h) in each of the nine
// languages, and its look compared with looks/<scene>-<width>x<height>-<code>.png
// of the test's folder in the languages that keep a reference
// (VELMORA_UPDATE_LOOKS=1 remakes the references).
//
// A suite's cases come from its scene lists themselves, one case a scene,
// screen and language, each named by its scene (button_sheet_1368x768_de):
// a reordered or longer list still checks each scene against its own
// reference, under its own name.
#pragma once

#include "ControlsTestSupport.h"
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/scenes/WindowBaseScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace controlstest {

struct LookCase {
    int width, height;
    int language;
    const char* code;
    bool reference = true;  // the look compared with a reference picture; the layout is checked in every case
};

namespace scenelook {

// The nine languages in tagLANGUAGE order and each one's code in the names.
inline constexpr const char* kLanguageCodes[] = {"en", "de", "fr", "it", "es", "nl", "cn", "ja", "tw"};

// Both screens in every language; a reference in the languages `referenced` names.
inline std::vector<LookCase> AllLanguages(std::initializer_list<int> referenced) {
    std::vector<LookCase> looks;
    for (const SIZE screen : {SIZE{1368, 768}, SIZE{1024, 600}})
        for (int language = 0; language < 9; ++language)
            looks.push_back(LookCase{(int)screen.cx, (int)screen.cy, language, kLanguageCodes[language],
                                     std::find(referenced.begin(), referenced.end(), language) != referenced.end()});
    return looks;
}

}  // namespace scenelook

// Both screens in all nine languages, with references in English, German and Japanese.
inline const std::vector<LookCase>& ScreensAndLanguages() {
    static const std::vector<LookCase> looks = scenelook::AllLanguages({0, 1, 7});
    return looks;
}

// Both screens in all nine languages, with references in English: scenes
// whose words are few (numbers and a caption) and a scene per language would
// only repeat them.
inline const std::vector<LookCase>& ScreensWithEnglishReferences() {
    static const std::vector<LookCase> looks = scenelook::AllLanguages({0});
    return looks;
}

// Both screens in all nine languages, the layout checked without a reference.
inline const std::vector<LookCase>& ScreensLayoutOnly() {
    static const std::vector<LookCase> looks = scenelook::AllLanguages({});
    return looks;
}

inline std::string LookCaseName(const ::testing::TestParamInfo<LookCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" + info.param.code;
}

// <folder>/looks/<name>-<width>x<height>-<code>.png
inline std::string LookReference(const std::string& folder, const std::string& name, const LookCase& look) {
    return folder + "/looks/" + name + "-" + std::to_string(look.width) + "x" + std::to_string(look.height) + "-" +
           look.code + ".png";
}

// One scene of a list on one screen in one language.
struct SceneCase {
    const GalleryScene* scene;  // in its list, which lives as long as the program
    LookCase look;
};

// The cases of a suite: each scene of `scenes` on the screens and in the
// languages `looksOf(scene)` gives.
template <class LooksOf>
auto SceneCases(const std::vector<GalleryScene>& scenes, LooksOf looksOf) {
    std::vector<SceneCase> cases;
    for (const GalleryScene& scene : scenes)
        for (const LookCase& look : looksOf(scene)) cases.push_back(SceneCase{&scene, look});
    return ::testing::ValuesIn(cases);
}

// Each scene of `scenes` on each of `looks`.
inline auto SceneCases(const std::vector<GalleryScene>& scenes, const std::vector<LookCase>& looks) {
    return SceneCases(scenes, [&](const GalleryScene&) -> const std::vector<LookCase>& { return looks; });
}

// The scene's name with '_' for '-', then the screen and the language:
// value_box_127_1024x600_ja.
inline std::string SceneCaseName(const ::testing::TestParamInfo<SceneCase>& info) {
    std::string name = info.param.scene->name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name + "_" + std::to_string(info.param.look.width) + "x" + std::to_string(info.param.look.height) + "_" +
           info.param.look.code;
}

// What a failing case prints as its parameter.
inline void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.scene->name << " on " << c.look.width << "x" << c.look.height << " in " << c.look.code;
}

inline bool IsSceneNamed(const GalleryScene& scene, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!std::strcmp(scene.name, name)) return true;
    return false;
}

// The scene of `scenes` called `name`, or null.
inline const GalleryScene* FindScene(const std::vector<GalleryScene>& scenes, const char* name) {
    for (const GalleryScene& scene : scenes)
        if (!std::strcmp(scene.name, name)) return &scene;
    return nullptr;
}

class SceneLookTest : public WindowTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    explicit SceneLookTest(std::string folder)
        : WindowTest(GetParam().look.width, GetParam().look.height), _folder(std::move(folder)) {
        UseConsolePacks(GetParam().look.language);
    }

    // The case's scene looks like its reference.
    void Check() {
        const GalleryScene& scene = *GetParam().scene;
        std::unique_ptr<SceneWindows> windows = scene.build(Main(), [this] { Pump(); });
        Pump();
        const std::string reference = LookReference(_folder, scene.name, GetParam().look);
        if (GetParam().look.reference) {
            EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
        }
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
