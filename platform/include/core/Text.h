// Text calls of the layer: code-page conversion, wide formatting, number
// parsing and the Win32 string helpers. All of them are thread-safe and none
// depends on the process locale (setlocale): numbers are always written and
// read as in the classic "C" locale.
//
// Wide characters are wchar_t units, 32-bit here: a character outside the
// BMP is one unit, never a surrogate pair. Every count below is in wchar_t.
//
// Code pages (MultiByteToWideChar, WideCharToMultiByte):
//   CP_UTF8  UTF-8. A broken sequence or a lone surrogate becomes U+FFFD,
//            or fails with ERROR_NO_UNICODE_TRANSLATION under
//            MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS.
//   CP_ACP   the system ANSI code page, Windows-1252 on this console (the
//            Western code page; 1252 may also be named). The five bytes 1252
//            leaves undefined map to U+0081, U+008D, U+008F, U+0090, U+009D.
//            Characters 1252 lacks become the default character ('?' or
//            lpDefaultChar) and set *lpUsedDefaultChar; there is no
//            "best fit" (Ā does not become A).
//   Other code pages fail with ERROR_INVALID_PARAMETER.
// Length -1 means null-terminated and the result counts the terminator; an
// explicit length converts exactly that many units, zeros included, and adds
// no terminator. An output size of 0 asks for the size needed. Too small an
// output fails (0, ERROR_INSUFFICIENT_BUFFER) after filling the buffer with
// the whole characters that fit.
//
// Wide formats, as on the original platform (one engine serves them all):
//   %s %ls %ws   wide string (const wchar_t*)     %S %hs   narrow string (UTF-8)
//   %c %lc %wc   wide character (wchar_t)          %C %hc   narrow character
//   %d %i %u %x %X %o   int;  h 16-bit, hh 8-bit, l and I32 32-bit (LONG,
//                        DWORD), ll and I64 64-bit, z and I pointer-sized
//   %f %F %e %E %g %G   double;  %p  pointer as 16 upper-case hex digits
//   %%  a percent sign.  Flags - + # 0 space; width and precision, * for both.
//   A narrow character above 0x7F is no UTF-8 and prints U+FFFD. A precision
//   counts characters, for narrow strings too, and no byte past the last
//   character printed is read. A null string prints "(null)". A % followed by a character that is not a
//   conversion prints that character ("%k" gives "k"); %n is not supported.
//   Strings padded with the 0 flag are padded with zeros, as on the original.
// Nobody calls the C library's wide printf family (swprintf, vswprintf ...):
// there %s is a narrow string. swscanf of the C library reads integers the
// same in every locale and may be used for them; not for %s or %f.
//
// Truncation rules:
//   wsprintfW, wvsprintfW     at most 1024 characters including the terminator:
//                             longer output is cut to 1023 and terminated.
//                             Returns the characters stored.
//   _snwprintf, _vsnwprintf   writes at most `count` characters. Shorter output
//                             is terminated and its length returned; output of
//                             exactly `count` is not terminated and returns
//                             count; longer output is cut to `count`, not
//                             terminated, and returns -1. A null buffer
//                             with a count of 0 returns the length needed.
//   StringCchPrintfW, ...     always terminated; output cut to cchDest - 1
//                             returns STRSAFE_E_INSUFFICIENT_BUFFER.
//   plat::Format, FormatV     no limit.
#pragma once

#include "core/Codec.h"
#include "core/Types.h"

#include <cstdarg>
#include <string>

#define CP_ACP 0
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

#define STRSAFE_MAX_CCH 2147483647
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)

// What _wcsicmp and _wcsnicmp return when given a null pointer.
#define _NLSCMPERROR 0x7FFFFFFF

extern "C" {

// ---- code pages ----
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// ---- formatting (rules above) ----
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...);
HRESULT StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list args);

// ---- number parsing ("C" locale) ----
// Leading white space and a sign are taken, reading stops at the first other
// character, no digits give 0. Integers out of range saturate. The C
// library's wcstol and wcstoul read digits and signs the same in every
// locale and may be used as they are; its wcstod reads the process locale's
// decimal point: use plat::WcsToD in its place.
int _wtoi(const wchar_t* text);
LONG _wtol(const wchar_t* text);
double _wtof(const wchar_t* text);

// ---- string helpers ----
// Null strings: lstrlenW gives 0; lstrcmp(i)W orders null before any string;
// _wcs(n)icmp gives _NLSCMPERROR. Comparisons are ordinal by code point;
// the case-insensitive ones compare the lower-case forms of plat::CharToLower.
int lstrlenW(LPCWSTR lpString);
LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
// Copies at most iMaxLength - 1 characters and always terminates.
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);   // -1, 0 or 1
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);  // -1, 0 or 1
int _wcsicmp(const wchar_t* string1, const wchar_t* string2);
int _wcsnicmp(const wchar_t* string1, const wchar_t* string2, size_t count);
wchar_t* _wcsupr(wchar_t* str);  // in place; returns str
wchar_t* _wcslwr(wchar_t* str);
// In place; a pointer whose high bits (above 16) are zero is one character in
// its low word and the converted character is returned the same way.
LPWSTR CharUpperW(LPWSTR lpsz);
LPWSTR CharLowerW(LPWSTR lpsz);

// Copy and append into a buffer of cchDest characters, always terminated;
// STRSAFE_E_INSUFFICIENT_BUFFER when the text was cut.
HRESULT StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
HRESULT StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);

}  // extern "C"

namespace plat {

// The formatting engine (rules above), without a length limit.
std::wstring FormatV(const wchar_t* format, va_list args);
std::wstring Format(const wchar_t* format, ...);

// wcstod in the "C" locale: *end (when given) is set past the number read, or
// to `text` when there is none.
double WcsToD(const wchar_t* text, wchar_t** end);

// Simple case mapping of ASCII, Latin-1 and Latin Extended-A; any other
// character maps to itself (as does ß, which has no one-character upper case).
wchar_t CharToUpper(wchar_t c);
wchar_t CharToLower(wchar_t c);

}  // namespace plat
