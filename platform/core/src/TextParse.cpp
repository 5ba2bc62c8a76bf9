// Number parsing in the classic "C" locale: the C library's parsers with an
// explicit locale object, so a process locale with a decimal comma changes
// nothing.
#include "TextInternal.h"
#include "core/Text.h"

#include <climits>
#include <cwchar>

namespace plat {

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return classic;
}

double WcsToD(const wchar_t* text, wchar_t** end) { return wcstod_l(text, end, ClassicLocale()); }

namespace {

long long ParseInteger(const wchar_t* text, long long min, long long max) {
    if (!text) return 0;
    long long v = wcstoll_l(text, nullptr, 10, ClassicLocale());
    return v < min ? min : v > max ? max : v;
}

}  // namespace
}  // namespace plat

extern "C" int _wtoi(const wchar_t* text) { return (int)plat::ParseInteger(text, INT_MIN, INT_MAX); }

extern "C" LONG _wtol(const wchar_t* text) { return (LONG)plat::ParseInteger(text, INT32_MIN, INT32_MAX); }

extern "C" double _wtof(const wchar_t* text) { return text ? plat::WcsToD(text, nullptr) : 0.0; }
