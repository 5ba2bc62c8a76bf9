// Prefix processing and line breaking for DrawTextW.
#include "TextLayout.h"

#include "gui/GdiText.h"

#include <cwchar>

namespace plat {

namespace {

// Works on index ranges instead of copied strings. PrepareText comes first, since the advances
// must match the characters left once the prefixes are gone. BreakLines then sums the advances,
// cuts the text at its line ends and, with word breaking on, hands each non-empty paragraph to
// BreakParagraph, which asks BreakBetween where a line may end. No state is kept between calls.
bool IsSpace(wchar_t c) { return c == L' '; }

// Chinese, Japanese and Korean characters: a line may break on either side
// of one, as the original platform does in those languages.
bool IsCjk(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and the prolonged-sound mark never start a
// line; opening brackets never end one.
bool NoBreakBefore(wchar_t c) {
    static const wchar_t kSet[] =
        L"、。，．：；？！）」』】〕〉》〗〙〛〞ー～・ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        L"\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF3D\uFF5D\uFF60\uFF61\uFF63\uFF64"
        L")]},.:;?!%";
    // wcschr also matches the set's terminating zero, so without the first test a zero character
    // in the text would count as a member.
    return c != 0 && std::wcschr(kSet, c) != nullptr;
}

bool NoBreakAfter(wchar_t c) {
    static const wchar_t kSet[] = L"（「『【〔〈《〖〘〚〝\uFF08\uFF3B\uFF5B\uFF5F\uFF62([{";
    return c != 0 && std::wcschr(kSet, c) != nullptr;
}

// May a line end between a and b?
bool BreakBetween(wchar_t a, wchar_t b) {
    // A run of spaces stays with the word before it: in "a  b" the only break lies just before b.
    if (IsSpace(a)) return !IsSpace(b);
    if (IsSpace(b)) return false;
    if (!IsCjk(a) && !IsCjk(b)) return false;
    return !NoBreakBefore(b) && !NoBreakAfter(a);
}

void BreakParagraph(const std::wstring& s, const std::vector<int>& prefix, int from, int to, int maxWidth,
                    std::vector<TextLine>& out) {
    // Differences of running sums: advances 5, 7, 6 give prefix 0, 5, 12, 18, so width(1, 3) is
    // 13.
    auto width = [&](int a, int b) { return prefix[b] - prefix[a]; };
    auto trimmed = [&](int a, int b) {
        while (b > a && IsSpace(s[b - 1])) --b;
        return b;
    };
    int pos = from;
    for (;;) {
        int end = trimmed(pos, to);
        // The last line's range keeps its trailing spaces even when only the trimmed text fits;
        // the width then leaves them out.
        if (width(pos, to) <= maxWidth || width(pos, end) <= maxWidth) {
            out.push_back(TextLine{pos, to, width(pos, to) <= maxWidth ? width(pos, to) : width(pos, end)});
            return;
        }
        int best = -1, first = -1;
        for (int e = pos + 1; e < to; ++e) {
            // A break with nothing but spaces before it is passed over, as it would give an empty
            // line.
            if (!BreakBetween(s[e - 1], s[e]) || trimmed(pos, e) == pos) continue;
            // Noted before the width test, so an overlong first word still has a place to end.
            if (first < 0) first = e;
            if (width(pos, trimmed(pos, e)) > maxWidth) break;
            best = e;
        }
        int breakAt = best >= 0 ? best : first;
        if (breakAt < 0) {  // one word to the end: it stays whole
            out.push_back(TextLine{pos, end, width(pos, end)});
            return;
        }
        int lineEnd = trimmed(pos, breakAt);
        out.push_back(TextLine{pos, lineEnd, width(pos, lineEnd)});
        // breakAt is at least pos + 1, so each round moves forward.
        pos = breakAt;
    }
}

}  // namespace

PreparedText PrepareText(const wchar_t* text, int count, bool prefixes) {
    PreparedText p;
    p.chars.reserve((size_t)count);
    bool mark = false;
    for (int i = 0; i < count; ++i) {
        wchar_t c = text[i];
        if (prefixes && c == L'&') {
            if (i + 1 < count && text[i + 1] == L'&') {
                ++i;  // "&&" is a plain "&"
            } else {
                // The mark waits for the next character kept: "a&b" gives "ab" with b underlined.
                mark = true;
                continue;
            }
        }
        p.chars.push_back(c);
        p.underlined.push_back(mark);
        mark = false;
    }
    return p;
}

std::vector<TextLine> BreakLines(const std::wstring& chars, const std::vector<int>& advances, bool singleLine,
                                 bool wordBreak, int maxWidth) {
    int n = (int)chars.size();
    std::vector<int> prefix((size_t)n + 1, 0);
    for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + advances[i];
    std::vector<TextLine> lines;
    if (singleLine) {
        lines.push_back(TextLine{0, n, prefix[n]});
        return lines;
    }
    int start = 0;
    // Runs to n inclusive so that the last line is closed too; an empty text gives one empty line.
    for (int i = 0; i <= n; ++i) {
        bool atEnd = i == n;
        if (!atEnd && chars[i] != L'\r' && chars[i] != L'\n') continue;
        if (wordBreak && i > start) {
            BreakParagraph(chars, prefix, start, i, maxWidth, lines);
        } else {
            // Empty paragraphs come here even with wordBreak: "a\n\nb" gives {2, 2, 0} as its
            // middle line.
            lines.push_back(TextLine{start, i, prefix[i] - prefix[start]});
        }
        if (atEnd) break;
        if (chars[i] == L'\r' && i + 1 < n && chars[i + 1] == L'\n') ++i;
        start = i + 1;
        if (start == n) break;  // a line end at the very end starts no new line
    }
    return lines;
}

}  // namespace plat

bool PlatformText_MayBreakBetween(wchar_t before, wchar_t after) { return plat::BreakBetween(before, after); }
