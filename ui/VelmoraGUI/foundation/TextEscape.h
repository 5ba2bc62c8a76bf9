// Ampersands in texts that are drawn with prefix processing (button
// captions, key cells, list rows), where "&&" shows one "&" and a single "&"
// marks the next character instead. Texts that came from outside (a network
// name, a typed name) are doubled before they are shown and undoubled where
// they are stored or sent.
#pragma once

#include <string>

class CTextElement;

// Every "&" becomes "&&".
std::wstring DoubleAmpersands(const std::wstring& text);
// Every "&&" becomes "&", left to right; a single "&" stays.
std::wstring UndoubleAmpersands(const std::wstring& text);

// An outside text as a box of `width` pixels shows it in the style of
// `measure` (whose text it replaces): a text that is too wide keeps its
// longest start that fits with an ellipsis, then every "&" is doubled, so
// that a cut never splits a doubled pair. A width of 0 or less cuts nothing.
std::wstring FitOutsideText(const std::wstring& text, CTextElement& measure, int width);
