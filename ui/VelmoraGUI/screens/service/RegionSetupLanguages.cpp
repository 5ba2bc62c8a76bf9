// The language list of the set-up pages.
#include "RegionSetupLanguages.h"

#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "settings/SystemSettings.h"

namespace {

// Maps a language number to its name, caption styles and default country. The name lookup treats a
// number outside 0 to 8 as language 0, so language 2 gives string 439 and language 12 gives 437.
constexpr int kFirstLanguageName = 437;
// The chosen language stays white on the darker chosen picture.
constexpr int kLatinStyle = 86, kLatinSelectedStyle = 86;
constexpr int kChineseStyle = 84, kChineseSelectedStyle = 84;

int Known(int language) { return language >= 0 && language < kLanguageCount ? language : 0; }

}  // namespace

int LanguageNameId(int language) { return kFirstLanguageName + Known(language); }

std::wstring LanguageName(int language) { return LoadUIString(LanguageNameId(language)); }

void SetLanguageCaption(CToggleButton& button, int language) {
    const bool asian = HasAsianFace(language);
    // The caption is created once; later calls, as on each opening of the list, only restyle and
    // rename it.
    if (!button.GetCaption())
        button.CreateCaptionText(L"", TextStyle(asian ? kChineseStyle : kLatinStyle), kCaptionInside, 0, 0);
    button.SetCaptionStyles(TextStyle(asian ? kChineseStyle : kLatinStyle),
                            TextStyle(asian ? kChineseSelectedStyle : kLatinSelectedStyle));
    button.SetCaptionId((UINT)LanguageNameId(language));
    button.SetSelected(false);
}

void StoreDefaultCountry(int language) {
    // Not mapped to 0 here: an unknown number leaves the stored country alone.
    if (language < 0 || language >= kLanguageCount) return;
    _systemSettings.SetCountry((tagLANGUAGE)language, (tagCOUNTRY)kDefaultCountries[language]);
}
