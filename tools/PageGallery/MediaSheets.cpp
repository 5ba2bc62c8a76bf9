// The media windows' sheets: every scene of MediaScenes.h in English, the
// iPod's status lines in German and Japanese too.
#include "Sheets.h"
#include "screens/workout/media/scenes/MediaScenes.h"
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
    DrawGalleryScene(context, canvas, MediaScenes()[Scene], kLanguageNumbers[Language]);
}

template <int Scene, int... Languages>
void AddScene(std::vector<Sheet>& sheets, std::integer_sequence<int, Languages...>) {
    // The names live as long as the program: the sheet list keeps pointers.
    static std::string names[] = {std::string(MediaScenes()[Scene].name) + "-" + kLanguageCodes[Languages]...};
    constexpr void (*draws[])(const SheetContext&, SheetCanvas&) = {&Draw<Scene, Languages>...};
    const int languages = IsMediaStatusScene(MediaScenes()[Scene]) ? (int)sizeof...(Languages) : 1;
    for (int i = 0; i < languages; ++i) sheets.push_back(Sheet{names[i].c_str(), &ScreenSize, draws[i]});
}

template <int... Scenes>
std::vector<Sheet> AllScenes(std::integer_sequence<int, Scenes...>) {
    std::vector<Sheet> sheets;
    (AddScene<Scenes>(sheets, std::make_integer_sequence<int, 3>()), ...);
    return sheets;
}

}  // namespace

std::vector<Sheet> MediaSheets() { return AllScenes(std::make_integer_sequence<int, 10>()); }
