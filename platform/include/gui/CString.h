// CString: the class library's wide string.
//
// Format and AppendFormat read the format as every wide format of the layer
// does (core/Text.h): %s is a wide string. A CString cannot pass through
// "..." itself: hand it over as GetString() or (LPCWSTR).
#pragma once

#include "core/Types.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCWSTR text) : _text(text ? text : L"") {}
    CString(LPCWSTR text, int length) : _text(text && length > 0 ? std::wstring(text, (size_t)length) : std::wstring()) {}
    explicit CString(wchar_t ch, int repeat = 1) : _text(repeat > 0 ? (size_t)repeat : 0, ch) {}
    explicit CString(const std::wstring& text) : _text(text) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR text) {
        _text = text ? text : L"";
        return *this;
    }
    CString& operator=(wchar_t ch) {
        _text.assign(1, ch);
        return *this;
    }

    int GetLength() const { return (int)_text.size(); }
    BOOL IsEmpty() const { return _text.empty(); }
    void Empty() { _text.clear(); }
    wchar_t GetAt(int index) const { return _text.at((size_t)index); }
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, wchar_t ch) { _text.at((size_t)index) = ch; }
    LPCWSTR GetString() const { return _text.c_str(); }
    operator LPCWSTR() const { return _text.c_str(); }

    // Room for at least minLength characters and a terminator; ReleaseBuffer
    // (-1: up to the first zero) sets the length afterwards.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    void Format(LPCWSTR format, ...);
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormat(LPCWSTR format, ...);

    CString& operator+=(const CString& other) {
        _text += other._text;
        return *this;
    }
    CString& operator+=(LPCWSTR text) {
        if (text) _text += text;
        return *this;
    }
    CString& operator+=(wchar_t ch) {
        _text += ch;
        return *this;
    }

    // <0, 0, >0 like wcscmp; NoCase folds case character by character.
    int Compare(LPCWSTR other) const;
    int CompareNoCase(LPCWSTR other) const;
    bool operator==(const CString& other) const { return _text == other._text; }
    bool operator==(LPCWSTR other) const { return Compare(other) == 0; }
    bool operator<(const CString& other) const { return _text < other._text; }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    // -1 when not found.
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCWSTR text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int Replace(wchar_t from, wchar_t to);
    int Replace(LPCWSTR from, LPCWSTR to);
    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();

    const std::wstring& Str() const { return _text; }

private:
    std::wstring _text;
};

inline CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const CString& a, LPCWSTR b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(LPCWSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const CString& a, wchar_t b) {
    CString r(a);
    r += b;
    return r;
}
