// Clock and date texts, and setting the device clock from them.
#include "LanguageStrings.h"
#include "TextUtilities.h"

#include "core/Text.h"
#include "core/Time.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kAmString = 270;
constexpr int kPmString = 271;

std::wstring TwoDigits(int n) {
    wchar_t buffer[16];
    wsprintfW(buffer, L"%02d", n);
    return buffer;
}

// The number written by the `width` characters at `at`; -1 when they are
// not all digits (SetLocalTime then refuses the time).
int DigitsAt(const std::wstring& text, size_t at, size_t width) {
    if (at + width > text.size()) return -1;
    int n = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return -1;
        n = n * 10 + (text[i] - L'0');
    }
    return n;
}

// A run of digits at *at (moved past it); -1 when there is none.
int NumberAt(const std::wstring& text, size_t* at) {
    size_t start = *at;
    int n = 0;
    while (*at < text.size() && text[*at] >= L'0' && text[*at] <= L'9' && *at - start < 9)
        n = n * 10 + (text[(*at)++] - L'0');
    return *at > start ? n : -1;
}

bool SetLocal(SYSTEMTIME time) { return SetLocalTime(&time) != FALSE; }

}  // namespace

std::wstring FormatTimeText(int hour, int minute, int second, bool withSeconds) {
    bool twelveHour = _systemSettings.GetTimeFormatW() == 0;
    std::wstring text;
    if (!twelveHour) text = TwoDigits(hour) + L":";
    else if (hour == 0 || hour == 12) text = L"12:";
    else text = TwoDigits(hour % 12) + L":";
    text += TwoDigits(minute);
    if (withSeconds) text += L":" + TwoDigits(second);
    if (twelveHour) text += L" " + LoadUIString(hour < 12 ? kAmString : kPmString);
    return text;
}

std::wstring GetCurrentTimeText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatTimeText(now.wHour, now.wMinute, now.wSecond, false);
}

std::wstring GetCurrentDateText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t buffer[32];
    wsprintfW(buffer, L"%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
    return buffer;
}

bool SetLocalTimeFromText(const std::wstring& text) {
    SYSTEMTIME time;
    GetLocalTime(&time);
    int hour = DigitsAt(text, 0, 2);
    int minute = DigitsAt(text, 3, 2);
    if (hour < 0 || minute < 0) return false;
    if (text.size() != 5) {
        std::wstring am = LoadUIString(kAmString);
        bool morning = !am.empty() && text.compare(6, am.size(), am) == 0;
        hour = morning ? hour % 12 : hour % 12 + 12;
    }
    // A clock set to 09:30 starts that minute: with the seconds it had, it
    // could read 09:31 a moment after it was set.
    time.wHour = (WORD)hour;
    time.wMinute = (WORD)minute;
    time.wSecond = 0;
    time.wMilliseconds = 0;
    return SetLocal(time);
}

bool SetLocalDateFromText(const std::wstring& text) {
    SYSTEMTIME time;
    GetLocalTime(&time);
    size_t at = 0;
    int month = NumberAt(text, &at);
    ++at;
    int day = NumberAt(text, &at);
    ++at;
    int year = NumberAt(text, &at);
    if (month < 0 || day < 0 || year < 0 || year > 0xFFFF) return false;
    time.wMonth = (WORD)month;
    time.wDay = (WORD)day;
    time.wYear = (WORD)year;
    return SetLocal(time);
}
