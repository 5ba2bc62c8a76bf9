// MultiByteToWideChar and WideCharToMultiByte for UTF-8 and Windows-1252.
#include "core/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

constexpr UINT kWindows1252 = 1252;

// Windows-1252 bytes 0x80-0x9F; every other byte is its Latin-1 character.
// The five bytes the code page leaves undefined stand for the C1 control of
// the same value, as on the original system.
constexpr wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool IsAnsi(UINT codePage) { return codePage == CP_ACP || codePage == kWindows1252; }

wchar_t AnsiToWide(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : (wchar_t)b; }

// -1 when Windows-1252 has no byte for the character.
int WideToAnsi(wchar_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return (int)c;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return 0x80 + i;
    return -1;
}

bool IsValidScalar(wchar_t c) {
    uint32_t u = (uint32_t)c;
    return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Common argument checks; on success `length` is the number of source units
// to convert (including the terminator for -1).
template <class Char>
bool CheckArguments(const Char* source, int sourceLength, const void* output, int outputSize, size_t& length) {
    if (!source || sourceLength == 0 || sourceLength < -1 || outputSize < 0 || (outputSize > 0 && !output))
        return false;
    if (sourceLength >= 0) {
        length = (size_t)sourceLength;
    } else if constexpr (sizeof(Char) == 1) {
        length = std::strlen(source) + 1;
    } else {
        length = std::wcslen(source) + 1;
    }
    return true;
}

// Hands the converted text to the caller's buffer by the Win32 size rules.
// `fit` is how many leading units may be copied when the whole does not fit.
template <class Char>
int Deliver(const std::basic_string<Char>& text, Char* output, int outputSize, size_t fit) {
    if (text.size() > (size_t)INT_MAX) return Fail(ERROR_INVALID_PARAMETER);
    if (outputSize == 0) return (int)text.size();
    if (text.size() > (size_t)outputSize) {
        std::copy(text.begin(), text.begin() + (ptrdiff_t)fit, output);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(text.begin(), text.end(), output);
    return (int)text.size();
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                   LPWSTR lpWideCharStr, int cchWideChar) {
    size_t length = 0;
    if (!CheckArguments(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar, length))
        return Fail(ERROR_INVALID_PARAMETER);
    std::string_view bytes(lpMultiByteStr, length);
    std::wstring wide;
    if (CodePage == CP_UTF8) {
        if (dwFlags & ~(DWORD)MB_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
        wide = plat::FromUtf8(bytes);
        // The codec maps valid UTF-8 one to one and replaces anything else,
        // so a text that does not survive the round trip had a broken sequence.
        if ((dwFlags & MB_ERR_INVALID_CHARS) && plat::ToUtf8(wide) != bytes)
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
    } else if (IsAnsi(CodePage)) {
        if (dwFlags & ~(DWORD)(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
        wide.resize(length);
        for (size_t i = 0; i < length; ++i) wide[i] = AnsiToWide((unsigned char)bytes[i]);
    } else {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return Deliver(wide, lpWideCharStr, cchWideChar, std::min(wide.size(), (size_t)cchWideChar));
}

extern "C" int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                   LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                   LPBOOL lpUsedDefaultChar) {
    size_t length = 0;
    if (!CheckArguments(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte, length))
        return Fail(ERROR_INVALID_PARAMETER);
    std::wstring_view text(lpWideCharStr, length);
    std::string bytes;
    size_t fit = 0;
    if (CodePage == CP_UTF8) {
        if (dwFlags & ~(DWORD)WC_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
        if (lpDefaultChar || lpUsedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
        if ((dwFlags & WC_ERR_INVALID_CHARS) && !std::all_of(text.begin(), text.end(), IsValidScalar))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        bytes = plat::ToUtf8(text);
        // A cut output holds whole characters only.
        if (cbMultiByte > 0 && bytes.size() > (size_t)cbMultiByte) {
            fit = (size_t)cbMultiByte;
            while (fit > 0 && ((unsigned char)bytes[fit] & 0xC0) == 0x80) --fit;
        }
    } else if (IsAnsi(CodePage)) {
        if (dwFlags & ~(DWORD)WC_NO_BEST_FIT_CHARS) return Fail(ERROR_INVALID_FLAGS);
        const char defaultChar = lpDefaultChar ? *lpDefaultChar : '?';
        BOOL usedDefault = FALSE;
        bytes.resize(length);
        for (size_t i = 0; i < length; ++i) {
            int b = WideToAnsi(text[i]);
            if (b < 0) usedDefault = TRUE;
            bytes[i] = b < 0 ? defaultChar : (char)b;
        }
        if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault;
        fit = std::min(bytes.size(), (size_t)cbMultiByte);
    } else {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return Deliver(bytes, lpMultiByteStr, cbMultiByte, fit);
}
