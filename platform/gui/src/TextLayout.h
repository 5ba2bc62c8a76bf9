// DrawTextW's layout: prefix characters, line ends and word breaks, worked
// out on whole-pixel advances before anything is drawn.
#pragma once

#include "core/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {

// The text as drawn after prefix processing: "&&" becomes "&", "&x" becomes
// an underlined x, a lone "&" at the end goes.
struct PreparedText {
    std::wstring chars;
    std::vector<bool> underlined;  // one per character
};
PreparedText PrepareText(const wchar_t* text, int count, bool prefixes);

struct TextLine {
    int start = 0;  // [start, end) in PreparedText::chars
    int end = 0;
    int width = 0;
};

// Splits `chars` into lines: at "\r\n", "\n" and "\r" unless singleLine;
// then, with wordBreak, wherever a line would pass maxWidth, at the last
// break opportunity that fits (or the first one when none does, so a word
// wider than maxWidth stays whole). The spaces at a break belong to no line;
// a line end closing the text starts no new line.
// advances[i] is the width of chars[i].
std::vector<TextLine> BreakLines(const std::wstring& chars, const std::vector<int>& advances, bool singleLine,
                                 bool wordBreak, int maxWidth);

}  // namespace plat
