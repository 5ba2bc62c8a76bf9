// Doubling and undoubling ampersands.
#include "TextEscape.h"

#include "TextElement.h"

// Doubles ampersands for prefix drawing, undoes it, and cuts text to a width by binary search,
// doubling only after the cut.
std::wstring DoubleAmpersands(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out += c;
        if (c == L'&') out += L'&';
    }
    return out;
}

std::wstring UndoubleAmpersands(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skipping the pair's second half turns "&&&" into "&&".
        if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] == L'&') ++i;
    }
    return out;
}

std::wstring FitOutsideText(const std::wstring& text, CTextElement& measure, int width) {
    static constexpr wchar_t kEllipsis[] = L"\u2026";
    measure.SetText(text);
    if (width <= 0 || measure.GetTextWidth() <= width) return DoubleAmpersands(text);
    size_t low = 0, high = text.size();
    while (low < high) {
        // Rounds up: with low 0 and high 1, rounding down would retry 0 forever if the ellipsis
        // alone fits.
        const size_t mid = (low + high + 1) / 2;
        measure.SetText(text.substr(0, mid) + kEllipsis);
        if (measure.GetTextWidth() <= width) low = mid;
        else high = mid - 1;
    }
    // low stays 0 when no character fits, which leaves the ellipsis alone.
    return DoubleAmpersands(text.substr(0, low)) + kEllipsis;
}
