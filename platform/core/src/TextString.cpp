// Case mapping and the Win32 string helpers.
#include "core/Text.h"

#include <cwchar>

namespace plat {
namespace {

// Latin Extended-A pairs its letters: in these ranges the upper case is the
// even code point and the lower case the odd one after it ...
bool UpperIsEven(wchar_t c) { return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177); }
// ... and in these the upper case is odd.
bool UpperIsOdd(wchar_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Ordinal comparison of the first `count` characters, optionally of their
// lower-case forms; the difference of the first pair that differs.
int Compare(const wchar_t* a, const wchar_t* b, size_t count, bool ignoreCase) {
    for (size_t i = 0; i < count; ++i) {
        wchar_t x = ignoreCase ? CharToLower(a[i]) : a[i];
        wchar_t y = ignoreCase ? CharToLower(b[i]) : b[i];
        if (x != y) return (int)x - (int)y;
        if (x == L'\0') return 0;
    }
    return 0;
}

// lstrcmp(i)W order a null string before any other.
int CompareWithNulls(const wchar_t* a, const wchar_t* b, bool ignoreCase) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    return Sign(Compare(a, b, SIZE_MAX, ignoreCase));
}

template <wchar_t (*Map)(wchar_t)>
wchar_t* MapInPlace(wchar_t* s) {
    if (s)
        for (wchar_t* p = s; *p; ++p) *p = Map(*p);
    return s;
}

// CharUpperW and CharLowerW take one character in place of a pointer when
// the pointer's high bits are zero.
template <wchar_t (*Map)(wchar_t)>
LPWSTR MapCharOrString(LPWSTR s) {
    uintptr_t value = (uintptr_t)s;
    if ((value >> 16) == 0) return (LPWSTR)(uintptr_t)Map((wchar_t)value);
    return MapInPlace<Map>(s);
}

// Appends src at dest[length] within cchDest characters, always terminated.
HRESULT CopyAt(LPWSTR dest, size_t cchDest, size_t length, LPCWSTR src) {
    while (length + 1 < cchDest && *src) dest[length++] = *src++;
    dest[length] = L'\0';
    return *src ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

bool ValidCch(LPCWSTR dest, size_t cchDest) { return dest && cchDest > 0 && cchDest <= STRSAFE_MAX_CCH; }

}  // namespace

wchar_t CharToUpper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? (wchar_t)(c - 32) : c;
    if (c < 0x100) {
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (wchar_t)(c - 32);
        return c == 0xFF ? (wchar_t)0x178 : c;
    }
    if (c == 0x131) return L'I';  // dotless i
    if (c == 0x17F) return L'S';  // long s
    if ((UpperIsEven(c) && (c & 1)) || (UpperIsOdd(c) && !(c & 1))) return (wchar_t)(c - 1);
    return c;
}

wchar_t CharToLower(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c;
    if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? (wchar_t)(c + 32) : c;
    if (c == 0x130) return L'i';  // capital I with dot
    if (c == 0x178) return (wchar_t)0xFF;
    if ((UpperIsEven(c) && !(c & 1)) || (UpperIsOdd(c) && (c & 1))) return (wchar_t)(c + 1);
    return c;
}

}  // namespace plat

extern "C" {

int lstrlenW(LPCWSTR lpString) { return lpString ? (int)std::wcslen(lpString) : 0; }

LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    return std::wcscpy(lpString1, lpString2);
}

LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    for (; i + 1 < iMaxLength && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = L'\0';
    return lpString1;
}

LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    return std::wcscat(lpString1, lpString2);
}

int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
    return plat::CompareWithNulls(lpString1, lpString2, false);
}

int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
    return plat::CompareWithNulls(lpString1, lpString2, true);
}

int _wcsicmp(const wchar_t* string1, const wchar_t* string2) {
    if (!string1 || !string2) return _NLSCMPERROR;
    return plat::Compare(string1, string2, SIZE_MAX, true);
}

int _wcsnicmp(const wchar_t* string1, const wchar_t* string2, size_t count) {
    if (!string1 || !string2) return _NLSCMPERROR;
    return plat::Compare(string1, string2, count, true);
}

wchar_t* _wcsupr(wchar_t* str) { return plat::MapInPlace<plat::CharToUpper>(str); }
wchar_t* _wcslwr(wchar_t* str) { return plat::MapInPlace<plat::CharToLower>(str); }
LPWSTR CharUpperW(LPWSTR lpsz) { return plat::MapCharOrString<plat::CharToUpper>(lpsz); }
LPWSTR CharLowerW(LPWSTR lpsz) { return plat::MapCharOrString<plat::CharToLower>(lpsz); }

HRESULT StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    if (!plat::ValidCch(pszDest, cchDest) || !pszSrc) return STRSAFE_E_INVALID_PARAMETER;
    return plat::CopyAt(pszDest, cchDest, 0, pszSrc);
}

HRESULT StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    if (!plat::ValidCch(pszDest, cchDest) || !pszSrc) return STRSAFE_E_INVALID_PARAMETER;
    size_t length = 0;
    while (length < cchDest && pszDest[length]) ++length;
    if (length == cchDest) return STRSAFE_E_INVALID_PARAMETER;  // not terminated within the buffer
    return plat::CopyAt(pszDest, cchDest, length, pszSrc);
}

}  // extern "C"
