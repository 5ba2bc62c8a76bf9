// Lines and placeholders in texts.
#include "TextUtilities.h"

#include <algorithm>

// Counts, indexes and slices text by line feeds and replaces substrings in place; GetLineRange
// needs the starts GetLineStarts built from the same text.
int CountNewlines(const std::wstring& text) { return (int)std::count(text.begin(), text.end(), L'\n'); }

void GetLineStarts(const std::wstring& text, std::vector<int>* starts) {
    starts->clear();
    if (text.empty()) return;
    starts->push_back(0);
    // "a\n" gives 0 and 2: a final line feed starts an empty last line.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == L'\n') starts->push_back((int)i + 1);
}

std::wstring GetLineRange(const std::wstring& text, const std::vector<int>& starts, int first, int count) {
    if (first < 0 || count <= 0 || (size_t)first >= starts.size()) return std::wstring();
    size_t begin = std::min((size_t)starts[(size_t)first], text.size());
    size_t last = (size_t)first + (size_t)count;
    // The range keeps its line feeds; a count past the last line runs to the text's end.
    size_t end = last < starts.size() ? std::min((size_t)starts[last], text.size()) : text.size();
    return end > begin ? text.substr(begin, end - begin) : std::wstring();
}

void ReplaceAll(std::wstring* text, const std::wstring& search, const std::wstring& replacement) {
    if (search.empty()) return;
    size_t at = 0;
    while ((at = text->find(search, at)) != std::wstring::npos) {
        text->erase(at, search.size());
        text->insert(at, replacement);
        // Stepping over the inserted text stops "&" to "&&" from matching its own output forever.
        at += replacement.size();
    }
}
