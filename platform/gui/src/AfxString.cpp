// CString.
#include "core/Text.h"
#include "gui/CString.h"

#include <algorithm>
#include <cwchar>

namespace {
// The C library's iswspace reads the process locale.
bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
}  // namespace

LPWSTR CString::GetBuffer(int minLength) {
    // Only grows the text: a smaller minLength leaves it as it is. The added characters are nulls
    // and count as text until ReleaseBuffer cuts them off.
    if (minLength > GetLength()) _text.resize((size_t)minLength);
    return _text.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
    _text.resize(length > 0 ? (size_t)length : 0);
    return _text.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first null. The search stops at the text's size, so a
    // buffer filled to its last character needs no null inside it.
    if (newLength < 0) newLength = (int)wcsnlen(_text.c_str(), _text.size());
    // A length past the buffer is cut to it, never padded.
    _text.resize(std::min((size_t)newLength, _text.size()));
}

void CString::FormatV(LPCWSTR format, va_list args) { _text = plat::FormatV(format ? format : L"", args); }

void CString::Format(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    _text += plat::FormatV(format ? format : L"", args);
    va_end(args);
}

int CString::Compare(LPCWSTR other) const {
    // wcscmp stops at the first null, so characters after an embedded one do not count. A null
    // argument compares as an empty string.
    int r = wcscmp(_text.c_str(), other ? other : L"");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(LPCWSTR other) const { return lstrcmpiW(_text.c_str(), other ? other : L""); }

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(_text.substr(0, (size_t)count));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(_text.substr(_text.size() - (size_t)count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // first is clamped before count, so the upper bound here cannot be negative. On "abcde",
    // Mid(3, 10) has 2 characters left and gives "de"; Mid(9, 1) gives an empty string.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(_text.substr((size_t)first, (size_t)count));
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t at = _text.find(ch, (size_t)start);
    return at == std::wstring::npos ? -1 : (int)at;
}

int CString::Find(LPCWSTR text, int start) const {
    // A start at the very end is allowed: an empty text is found there, anything else gives -1.
    if (!text || start < 0 || start > GetLength()) return -1;
    size_t at = _text.find(text, (size_t)start);
    return at == std::wstring::npos ? -1 : (int)at;
}

int CString::ReverseFind(wchar_t ch) const {
    size_t at = _text.rfind(ch);
    return at == std::wstring::npos ? -1 : (int)at;
}

int CString::Replace(wchar_t from, wchar_t to) {
    int count = 0;
    for (wchar_t& c : _text)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

int CString::Replace(LPCWSTR from, LPCWSTR to) {
    if (!from || !*from) return 0;
    std::wstring with = to ? to : L"";
    size_t len = wcslen(from);
    int count = 0;
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
    for (size_t at = _text.find(from); at != std::wstring::npos; at = _text.find(from, at + with.size())) {
        _text.replace(at, len, with);
        ++count;
    }
    return count;
}

CString& CString::MakeUpper() {
    for (wchar_t& c : _text) c = plat::CharToUpper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : _text) c = plat::CharToLower(c);
    return *this;
}

CString& CString::TrimLeft() {
    size_t at = 0;
    while (at < _text.size() && IsSpace(_text[at])) ++at;
    _text.erase(0, at);
    return *this;
}

CString& CString::TrimRight() {
    size_t end = _text.size();
    while (end > 0 && IsSpace(_text[end - 1])) --end;
    _text.resize(end);
    return *this;
}

// Cutting the right end first leaves TrimLeft fewer characters to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
