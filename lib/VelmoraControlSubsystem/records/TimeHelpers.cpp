/*
 * Does arithmetic on SYSTEMTIME values and converts them to and from the databases' text forms.
 * Differences and offsets go through FILETIME, a 64-bit count of 100-nanosecond units. The writers
 * build the text field by field; the readers run a FieldReader over it and stop at the first field
 * or separator that is absent. Nothing here keeps state between calls.
 */
#include "records/TimeHelpers.h"

#include "core/Calendar.h"
#include "core/Time.h"

#include <cstdio>
#include <cwctype>

namespace {

uint64_t ToCount(const SYSTEMTIME& t) {
    FILETIME ft;
    if (!SystemTimeToFileTime(&t, &ft)) return 0;
    return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

// Reads the fields of a date or date-time text one at a time: a number after
// optional white space, or one separator character of any kind. The callers
// stop at the first step that fails, so the fields not read stay 0.
class FieldReader {
public:
    // Holds a reference, so the text must outlive the reader; both callers pass their own by-value
    // parameter.
    explicit FieldReader(const std::wstring& text) : _text(text) {}
    bool Number(WORD& field) {
        while (_at < _text.size() && std::iswspace((wint_t)_text[_at])) ++_at;
        size_t start = _at;
        uint32_t value = 0;
        while (_at < _text.size() && _text[_at] >= L'0' && _text[_at] <= L'9') {
            // Digits past this bound are consumed but not added: the largest value let through,
            // 0x0FFFFFFF, becomes at most 2684354559, which still fits 32 bits.
            if (value < 0x10000000u) value = value * 10 + (uint32_t)(_text[_at] - L'0');
            ++_at;
        }
        if (_at == start) return false;
        field = (WORD)value;  // a 16-bit field, as the texts are read
        return true;
    }
    bool Separator() {
        if (_at >= _text.size()) return false;
        ++_at;
        return true;
    }

private:
    const std::wstring& _text;
    size_t _at = 0;
};

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

uint64_t operator-(const SYSTEMTIME& a, const SYSTEMTIME& b) { return ToCount(a) - ToCount(b); }

uint64_t DeltaLocalTime(const SYSTEMTIME& t) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now - t;
}

uint64_t DeltaSystemTime(const SYSTEMTIME& t) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now - t;
}

// One millisecond is 10000 units, so -1000 adds -10000000; the unsigned addition wraps and so
// moves the count back. *t is assigned only when both conversions succeed.
void OffsetSystemTime(SYSTEMTIME* t, int32_t milliseconds) {
    if (!t) return;
    FILETIME ft;
    if (!SystemTimeToFileTime(t, &ft)) return;
    uint64_t count = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    count += (uint64_t)((int64_t)milliseconds * 10000);
    ft.dwLowDateTime = (DWORD)count;
    ft.dwHighDateTime = (DWORD)(count >> 32);
    SYSTEMTIME moved;
    if (FileTimeToSystemTime(&ft, &moved)) *t = moved;
}

bool ValidDate(const SYSTEMTIME* t) {
    if (!t) return false;
    if (t->wDay < 1 || t->wDay > PlatformTime_DaysInMonth(t->wMonth, t->wYear)) return false;
    return t->wHour <= 23 && t->wMinute <= 59 && t->wSecond <= 59 && t->wMilliseconds <= 999;
}

// The null test comes first because the year is read before ValidDate makes its own test.
bool ValidTime(const SYSTEMTIME* t) { return t && t->wYear >= 2013 && t->wYear <= 2200 && ValidDate(t); }

int ComputeAge(const SYSTEMTIME* birthDate) {
    if (!birthDate) return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    int age = (int)now.wYear - (int)birthDate->wYear;
    // Takes a year off while this year's birthday is still ahead: born 15 August 2000, the age is
    // 23 on 14 August 2024 and 24 a day later. A birth date in the future can give a negative age.
    if (now.wMonth < birthDate->wMonth || (now.wMonth == birthDate->wMonth && now.wDay < birthDate->wDay)) --age;
    return age;
}

std::wstring SysTimeToSQLDateW(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%u/%02u/%02u", (unsigned)t.wYear, (unsigned)t.wMonth, (unsigned)t.wDay);
    return Widen(text);
}

namespace {

// `value` in decimal, at least `width` digits with leading zeros ("%0*u").
void AppendNumber(std::string& text, unsigned value, int width) {
    // Ten digits hold the largest 32-bit unsigned value. They are collected lowest first and
    // appended backwards; the do loop gives 0 one digit, so 0 at width 2 becomes "00".
    char digits[10];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = n; i < width; ++i) text += '0';
    while (n) text += digits[--n];
}

}  // namespace

// "%u-%02u-%02u %02u:%02u:%02u", without printf: a workout's save writes one
// per interval.
std::string SysTimeToSQLTime(const SYSTEMTIME& t) {
    std::string text;
    text.reserve(19);
    AppendNumber(text, t.wYear, 1);
    text += '-';
    AppendNumber(text, t.wMonth, 2);
    text += '-';
    AppendNumber(text, t.wDay, 2);
    text += ' ';
    AppendNumber(text, t.wHour, 2);
    text += ':';
    AppendNumber(text, t.wMinute, 2);
    text += ':';
    AppendNumber(text, t.wSecond, 2);
    return text;
}

std::wstring SysTimeToSQLTimeW(const SYSTEMTIME& t) { return Widen(SysTimeToSQLTime(t)); }

// No Separator call stands between day and hour, because Number skips the white space there.
// "2024-03-05 07:08:09" fills all six fields, while "2024-03-05T07:08:09" stops at the T and
// leaves the time at 00:00:00.
SYSTEMTIME SQLTimeToSysTime(std::wstring text) {
    SYSTEMTIME t{};
    FieldReader in(text);
    (void)(in.Number(t.wYear) && in.Separator() && in.Number(t.wMonth) && in.Separator() && in.Number(t.wDay) &&
           in.Number(t.wHour) && in.Separator() && in.Number(t.wMinute) && in.Separator() && in.Number(t.wSecond));
    return t;
}

// Stops after the day, so a date-time text gives just its date; "2024/3" gives year 2024, month 3
// and day 0.
SYSTEMTIME SQLDateToSysTime(std::wstring text) {
    SYSTEMTIME t{};
    FieldReader in(text);
    (void)(in.Number(t.wYear) && in.Separator() && in.Number(t.wMonth) && in.Separator() && in.Number(t.wDay));
    return t;
}
