// Narrow and wide text for the cloud login and the long texts.
#include "TextUtilities.h"

#include "TextBuffers.h"

std::string NarrowString(const std::wstring& text) {
    std::string narrow(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) narrow[i] = (char)(text[i] & 0xFF);
    return narrow;
}

std::wstring Utf8ToWide(const char* text, int length) {
    if (!text || length <= 0) return std::wstring();
    return Utf8ToWide(std::string(text, (size_t)length));
}
