// Ampersands in texts that are drawn with prefix processing (button
// captions, key cells, list rows), where "&&" shows one "&" and a single "&"
// marks the next character instead. Texts that came from outside (a network
// name, a typed name) are doubled before they are shown and undoubled where
// they are stored or sent.
#pragma once

#include <string>

// Every "&" becomes "&&".
std::wstring DoubleAmpersands(const std::wstring& text);
// Every "&&" becomes "&", left to right; a single "&" stays.
std::wstring UndoubleAmpersands(const std::wstring& text);
