// Loading the language library and its texts.
#include "LanguageStrings.h"

#include "TextUtilities.h"
#include "core/Process.h"
#include "core/Resources.h"
#include "core/Text.h"
#include "gui/GdiText.h"
#include "gui/Touch.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <vector>

// Switches the console between resource modules and reads its texts out of the one loaded. Both
// loaders go through g_languageModule and copy what they find, so a returned text outlives the
// module that SetUILanguage frees. Language numbers index two parallel tables, library paths and
// list positions, and a number outside them falls back to entry 0.
HMODULE g_languageModule = nullptr;

namespace {

constexpr int kLanguageCount = 9;

// Indexed by language number, so the order must match kListPositions.
const wchar_t* const kLibraries[kLanguageCount] = {
    L"\\Nand Flash\\VelmoraStrings_en.dll", L"\\Nand Flash\\VelmoraStrings_gr.dll",
    L"\\Nand Flash\\VelmoraStrings_fc.dll", L"\\Nand Flash\\VelmoraStrings_il.dll",
    L"\\Nand Flash\\VelmoraStrings_es.dll", L"\\Nand Flash\\VelmoraStrings_dt.dll",
    L"\\Nand Flash\\VelmoraStrings_cn.dll", L"\\Nand Flash\\VelmoraStrings_jp.dll",
    L"\\Nand Flash\\VelmoraStrings_tw.dll",
};

// Position in the language lists, by language number (English 0).
const int kListPositions[kLanguageCount] = {0, 3, 4, 5, 6, 7, 15, 16, 14};

bool IsLanguage(int language) { return language >= 0 && language < kLanguageCount; }

}  // namespace

const wchar_t* LanguageLibraryPath(int language) { return kLibraries[IsLanguage(language) ? language : 0]; }

constexpr int kTouchCalibrationPrompt = 622;

void StoreUILanguage(int language) {
    if ((int)_systemSettings.GetLanguage() != language) _systemSettings.SetLanguage((tagLANGUAGE)language);
}

// The prompt is fetched last because LoadUIString reads from the module loaded just before it. An
// unknown number such as 12 is stored as 12, yet loads library 0 and sets text language 0.
void SetUILanguage(int language) {
    StoreUILanguage(language);
    if (g_languageModule) {
        FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
    }
    g_languageModule = LoadLibraryW(LanguageLibraryPath(language));
    PlatformText_SetLanguage(IsLanguage(language) ? language : 0);
    // The platform's calibration screen cannot read the library itself.
    TouchCalibrationSetPrompt(LoadUIString(kTouchCalibrationPrompt).c_str());
}

std::wstring LoadUIString(int id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the string inside the module and
    // returns its length. That text need not end in a null, so the length bounds the copy.
    int length = LoadStringW(g_languageModule, (UINT)id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, (size_t)length) : std::wstring();
}

CString LoadUIStringW(int id) { return CString(LoadUIString(id).c_str()); }

// On failure *out keeps its old content. The resource size bounds the conversion, so the bytes
// need no terminator.
bool LoadTermsText(int id, std::wstring* out) {
    HRSRC found = FindResourceW(g_languageModule, MAKEINTRESOURCEW(id), L"TERMS");
    HGLOBAL loaded = found ? LoadResource(g_languageModule, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return false;
    *out = Utf8ToWide(bytes, (int)SizeofResource(g_languageModule, found));
    return true;
}

int LanguageToListPosition(int language) { return IsLanguage(language) ? kListPositions[language] : 0; }

// Searches kListPositions backwards: position 15 gives language 6. The loop can skip language 0,
// since a position without a match, such as 8, returns 0 anyway.
int ListPositionToLanguage(int position) {
    for (int language = 1; language < kLanguageCount; ++language)
        if (kListPositions[language] == position) return language;
    return 0;
}
