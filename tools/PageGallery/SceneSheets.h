// Sheets of a list of gallery scenes: each scene of the list in English,
// German and Japanese, named "<scene>-<en|de|ja>", on the screen's size.
//
//   std::vector<Sheet> MenuSheets() { return SceneSheets<&MenuScenes, kMenuSceneCount>(); }
#pragma once

#include "Sheets.h"
#include "WindowBaseScenes.h"
#include "settings/SystemSettings.h"

#include <string>
#include <utility>
#include <vector>

namespace scenesheets {

using SceneList = const std::vector<GalleryScene>& (*)();

constexpr int kLanguageNumbers[] = {0, 1, 7};
constexpr const char* kLanguageCodes[] = {"en", "de", "ja"};

inline SIZE ScreenSize(const SheetContext&) {
    return SIZE{CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

template <SceneList List, int Scene, int Language>
void Draw(const SheetContext& context, SheetCanvas& canvas) {
    DrawGalleryScene(context, canvas, List()[Scene], kLanguageNumbers[Language]);
}

template <SceneList List, int Scene, int... Languages>
void AddScene(std::vector<Sheet>& sheets, std::integer_sequence<int, Languages...>) {
    // The names live as long as the program: the sheet list keeps pointers.
    static std::string names[] = {std::string(List()[Scene].name) + "-" + kLanguageCodes[Languages]...};
    int i = 0;
    ((sheets.push_back(Sheet{names[i++].c_str(), &ScreenSize, &Draw<List, Scene, Languages>})), ...);
}

template <SceneList List, int... Scenes>
std::vector<Sheet> AllScenes(std::integer_sequence<int, Scenes...>) {
    std::vector<Sheet> sheets;
    (AddScene<List, Scenes>(sheets, std::make_integer_sequence<int, 3>()), ...);
    return sheets;
}

}  // namespace scenesheets

template <scenesheets::SceneList List, int Count>
std::vector<Sheet> SceneSheets() {
    return scenesheets::AllScenes<List>(std::make_integer_sequence<int, Count>());
}
