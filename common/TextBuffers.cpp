// The narrow and wide text conversions, through the layer's code pages.
#include "TextBuffers.h"

#include "core/Text.h"

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    // A wide character here is a whole code point: at most four UTF-8 bytes.
    int bytes = (int)text.size() * 4;
    CNarrowBuffer* buffer = CNarrowBuffer::Create(bytes + 1);
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), buffer->Chars(), bytes, nullptr, nullptr);
    std::string result(buffer->Chars());
    CNarrowBuffer::Release(buffer);
    return result;
}

std::wstring WidenString(const std::string& bytes) {
    std::wstring result;
    result.reserve(bytes.size());
    for (char c : bytes) result += (wchar_t)(unsigned char)c;
    return result;
}

std::wstring Utf8ToWide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    CWideBuffer* buffer = CWideBuffer::Create((int)utf8.size() + 1);
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), buffer->Chars(), (int)utf8.size());
    std::wstring result(buffer->Chars());
    CWideBuffer::Release(buffer);
    return result;
}
