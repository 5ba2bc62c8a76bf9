// CQVString's members.
#include "CQVString.h"

#include "core/Text.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

constexpr size_t kFormatChars = 260;  // buffer of Format, terminator included
const wchar_t kEmpty[] = L"";

}  // namespace

CQVString::CQVString() : _text(nullptr), _id(0) {}

CQVString::CQVString(const wchar_t* text) : _text(nullptr), _id(0) {
    if (text) Assign(text, wcslen(text));
}

CQVString::CQVString(const CQVString& other) : _text(nullptr), _id(other._id) {
    if (other._text) Assign(other._text, wcslen(other._text));
}

CQVString::~CQVString() { Reset(); }

void CQVString::Reset() {
    delete[] _text;
    _text = nullptr;
    _id = 0;
}

// Replaces the text with a copy of `length` characters (which may lie in the
// old text); empty when memory runs out.
void CQVString::Assign(const wchar_t* text, size_t length) {
    wchar_t* copy = new (std::nothrow) wchar_t[length + 1];
    if (copy) {
        wmemcpy(copy, text, length);
        copy[length] = L'\0';
    }
    delete[] _text;
    _text = copy;
}

CQVString& CQVString::operator=(const wchar_t* text) {
    if (text)
        Assign(text, wcslen(text));
    else
        Reset();
    _id = 0;
    return *this;
}

CQVString& CQVString::operator=(const CQVString& other) {
    if (this == &other) return *this;
    if (other._text)
        Assign(other._text, wcslen(other._text));
    else
        Reset();
    _id = other._id;
    return *this;
}

CQVString& CQVString::operator+=(wchar_t c) {
    const wchar_t one[2] = {c, L'\0'};
    size_t length = _text ? wcslen(_text) : 0;
    wchar_t* joined = new (std::nothrow) wchar_t[length + 2];
    if (!joined) return *this;
    if (length) wmemcpy(joined, _text, length);
    joined[length] = one[0];
    joined[length + 1] = L'\0';
    delete[] _text;
    _text = joined;
    return *this;
}

CQVString& CQVString::operator+=(const wchar_t* text) {
    if (!text) return *this;
    size_t length = _text ? wcslen(_text) : 0;
    size_t more = wcslen(text);
    if (length + more == 0) return *this;
    wchar_t* joined = new (std::nothrow) wchar_t[length + more + 1];
    if (!joined) return *this;
    if (length) wmemcpy(joined, _text, length);
    wmemcpy(joined + length, text, more);
    joined[length + more] = L'\0';
    delete[] _text;
    _text = joined;
    return *this;
}

const wchar_t* CQVString::GetBuffer() const { return _text ? _text : kEmpty; }

int CQVString::GetLength() const { return _text ? (int)wcslen(_text) : 0; }

void CQVString::Format(const wchar_t* format, ...) {
    wchar_t buffer[kFormatChars] = {};
    va_list args;
    va_start(args, format);
    _vsnwprintf(buffer, kFormatChars - 1, format, args);
    va_end(args);
    buffer[kFormatChars - 1] = L'\0';
    *this = buffer;
}

int CQVString::Compare(const wchar_t* text) const { return text && _text && wcscmp(_text, text) == 0 ? 1 : 0; }

int CQVString::CompareIgnoreCase(const wchar_t* text) const {
    return text && _text && _wcsicmp(_text, text) == 0 ? 1 : 0;
}

int CQVString::IndexOf(const wchar_t* text) const {
    if (!text || !_text) return -1;
    const wchar_t* found = wcsstr(_text, text);
    return found ? (int)(found - _text) : -1;
}

void CQVString::MakeUpper() {
    if (_text) _wcsupr(_text);
}

void CQVString::MakeLower() {
    if (_text) _wcslwr(_text);
}

CQVString CQVString::GetTokenString(wchar_t separator, int& position) const {
    CQVString token;
    int length = GetLength();
    if (position < 0 || position >= length) return token;
    const wchar_t* from = _text + position;
    const wchar_t* to = wcschr(from, separator);
    if (!to || separator == L'\0') return token;
    if (to > from) token.Assign(from, (size_t)(to - from));
    position = (int)(to - _text) + 1;
    return token;
}

CQVString CQVString::Right(int start) const {
    CQVString tail;
    if (start < 0) start = 0;
    if (start < GetLength()) tail = _text + start;
    return tail;
}
