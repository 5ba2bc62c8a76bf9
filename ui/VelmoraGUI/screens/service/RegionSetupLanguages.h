// The interface languages as both set-up pages offer them: nine buttons
// captioned with the languages' own names (strings 437 to 445), and the
// country each language stores by default.
#pragma once

#include "foundation/controls/windows/ImageButton.h"

#include <string>

constexpr int kLanguageCount = 9;  // tagLANGUAGE 0 to 8

// The default country of each language (tagCOUNTRY values).
constexpr int kDefaultCountries[kLanguageCount] = {0, 3, 9, 8, 6, 7, 13, 10, 14};

// The string of the language's own name; a language outside 0 to 8 is English.
int LanguageNameId(int language);
std::wstring LanguageName(int language);
// Caption string kFirstLanguageName + language, in the Latin pair of styles for languages
// 0 to 5 and the Chinese pair for 6 to 8; deselected.
void SetLanguageCaption(CToggleButton& button, int language);
// The language's default country stored for that language.
void StoreDefaultCountry(int language);
