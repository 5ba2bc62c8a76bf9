// The language string library and the texts loaded from it.
//
// One resource-only module per language, "\Nand Flash\VelmoraStrings_xx.dll",
// holds the UI strings (a string table by id, the same ids in every language)
// and long texts ("TERMS" resources of UTF-8 bytes). The console's language is
// held once, in the settings (_systemSettings.GetLanguage()), and the console
// changes it through SetUILanguage, which stores it (StoreUILanguage, also the
// start-up's English for an unknown one), swaps the library and tells the text
// layer (Chinese and Japanese glyphs in their regional forms); the main window
// then reloads every text (ReloadAllTexts). The pages ask the main window for a
// change (WM_CONSOLE_SET_LANGUAGE) and store nothing; the Wi-Fi client stores an
// account's language at its log-in, on its own thread. With no library loaded
// the texts come from the program's own resources, which hold none. GUI thread;
// nothing guards g_languageModule, so no other thread may load strings while
// the language changes.
#pragma once

#include "gui/CString.h"

#include <string>

// The loaded language library, null when none could be loaded.
extern HMODULE g_languageModule;

// The library file of a language: 0 English ... 8 traditional Chinese, any
// other number English.
const wchar_t* LanguageLibraryPath(int language);
// The one setter of the console's language: stores it in the settings
// (StoreUILanguage), frees the loaded library and loads the language's.
void SetUILanguage(int language);
// Its storing half: the language into the settings when it changed (an
// unknown number as given). The start-up stores English in place of an
// unknown stored language with it before any library is loaded.
void StoreUILanguage(int language);

// String `id`, exactly as long as the table stores it; empty when missing.
std::wstring LoadUIString(int id);
CString LoadUIStringW(int id);
// TERMS resource `id` converted from UTF-8 (a broken sequence becomes
// U+FFFD) up to its first null character; false when it is missing.
bool LoadTermsText(int id, std::wstring* out);

// Language number <-> position in the language lists of the user and
// settings pages; anything unknown maps to 0 both ways.
int LanguageToListPosition(int language);
int ListPositionToLanguage(int position);
