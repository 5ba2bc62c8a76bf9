// The value controls' sheets: every scene of ValueControlScenes.h in
// English, German and Japanese.
#include "Sheets.h"
#include "ValueControlScenes.h"
#include "settings/SystemSettings.h"

#include <string>
#include <utility>

namespace {

constexpr int kLanguageNumbers[] = {0, 1, 7};
constexpr const char* kLanguageCodes[] = {"en", "de", "ja"};

SIZE ScreenSize(const SheetContext&) {
    return SIZE{CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

template <int Scene, int Language>
void Draw(const SheetContext& context, SheetCanvas& canvas) {
    DrawGalleryScene(context, canvas, ValueControlScenes()[Scene], kLanguageNumbers[Language]);
}

template <int Scene, int... Languages>
void AddScene(std::vector<Sheet>& sheets, std::integer_sequence<int, Languages...>) {
    // The names live as long as the program: the sheet list keeps pointers.
    static std::string names[] = {std::string(ValueControlScenes()[Scene].name) + "-" + kLanguageCodes[Languages]...};
    int i = 0;
    ((sheets.push_back(Sheet{names[i++].c_str(), &ScreenSize, &Draw<Scene, Languages>})), ...);
}

template <int... Scenes>
std::vector<Sheet> AllScenes(std::integer_sequence<int, Scenes...>) {
    std::vector<Sheet> sheets;
    (AddScene<Scenes>(sheets, std::make_integer_sequence<int, 3>()), ...);
    return sheets;
}

}  // namespace

std::vector<Sheet> ValueControlSheets() { return AllScenes(std::make_integer_sequence<int, 4>()); }
