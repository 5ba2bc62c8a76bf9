// The words of a line of the layer's own text files and control protocols.
#pragma once

#include <string_view>
#include <vector>

namespace plat {

// The runs of characters other than space, tab and carriage return, in order.
inline std::vector<std::string_view> SplitWords(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace plat
