// Tick count, sleeping, system and local time, FILETIME conversions, the
// Gregorian calendar rule.
#include "core/Time.h"

#include "core/Calendar.h"

#include "core/DeviceRoot.h"
#include "core/internal/Kernel.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace plat;

namespace {

constexpr int64_t kFileTimeUnixEpoch100ns = 116444736000000000LL;  // 1970-01-01 in FILETIME units
// Values from here up do not fit int64_t, which FileTimeToSystemTime computes in.
constexpr uint64_t kMaxFileTime = 0x8000000000000000ULL;

// Days from 1970-01-01 to y-m-d (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    // (153 * month + 2) / 5 gives the days before a month counted from March = 0. For 1970-01-01
    // the month is 10 and doy 306; with era 4 and yoe 369 the sum comes to 719468, and the result
    // is 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (int64_t)doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    // Taking the leap days out of doe first makes every year 365 days long, so the plain division
    // gives the year within the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = (int64_t)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: doy 306 gives month 10 and day 1, which is
    // January 1, and the year is then raised by one.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// The conversions rely on these ranges. wDayOfWeek is not looked at, as no conversion reads it.
bool ValidSystemTime(const SYSTEMTIME& st) {
    if (st.wYear < 1601 || st.wYear > 30827) return false;
    if (st.wMonth < 1 || st.wMonth > 12) return false;
    if (st.wDay < 1 || st.wDay > PlatformTime_DaysInMonth(st.wMonth, st.wYear)) return false;
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// Milliseconds since 1970 from a valid SYSTEMTIME.
int64_t UnixMsFromSystemTime(const SYSTEMTIME& st) {
    int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    return ((days * 24 + st.wHour) * 60 + st.wMinute) * 60000LL + st.wSecond * 1000LL + st.wMilliseconds;
}

void SystemTimeFromUnixMs(int64_t ms, SYSTEMTIME& st) {
    // Rounds towards the earlier day so that rem is not negative: -1 ms is day -1 with 86399999 ms
    // left, which is 1969-12-31 23:59:59.999.
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    int64_t rem = ms - days * 86400000;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    st.wYear = (WORD)y;
    st.wMonth = (WORD)m;
    st.wDay = (WORD)d;
    st.wDayOfWeek = (WORD)(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    st.wHour = (WORD)(rem / 3600000);
    st.wMinute = (WORD)(rem / 60000 % 60);
    st.wSecond = (WORD)(rem / 1000 % 60);
    st.wMilliseconds = (WORD)(rem % 1000);
}

// The persisted corrections of the device's clock: UTC = host UTC + correction;
// local = UTC - bias. Kept in "<root>/.system/clock" as two numbers.
struct ClockSettings {
    // Guards all the other fields. LoadLocked and SaveLocked expect the caller to hold it, and it
    // is not recursive.
    std::mutex mutex;
    std::string loadedFor;  // device root the values were read from
    int64_t correctionMs = 0;
    int64_t biasMs = 0;
};

ClockSettings& Settings() {
    // The object is not destroyed at exit, so threads still running then can go on using the
    // clock.
    static ClockSettings* s = new ClockSettings;
    return *s;
}

void LoadLocked(ClockSettings& s) {
    std::string root = PlatformGetDeviceRoot();
    // The file is read once per device root; a different root drops the old values and reads
    // again.
    if (s.loadedFor == root) return;
    s.loadedFor = root;
    s.correctionMs = 0;
    s.biasMs = 0;
    std::ifstream in(root + "/.system/clock");
    long long c = 0, b = 0;
    // Both numbers must parse, otherwise both settings stay 0.
    if (in >> c >> b) {
        s.correctionMs = c;
        s.biasMs = b;
    }
}

bool SaveLocked(ClockSettings& s) {
    std::string path = PlatformSystemPath("clock");
    // The text goes to a temporary file that is renamed over the real one, so a failed write
    // leaves the previous settings in place.
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return false;
    bool ok = fprintf(f, "%lld %lld\n", (long long)s.correctionMs, (long long)s.biasMs) > 0;
    // Each call stands before "&& ok" so that it runs even after an earlier failure; fclose in
    // particular has to release the file. The sync comes before the rename so that the new name
    // does not point at unwritten data.
    ok = fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

int64_t UtcNowMs() {
    ClockSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
    return WallNowMs() + s.correctionMs;
}

BOOL SetUtcMs(int64_t utcMs) {
    ClockSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
    int64_t old = s.correctionMs;
    // Only the distance to the host clock is stored. Setting 5000 when the host says 1000 keeps
    // 4000, and at host time 1500 the result is 5500.
    s.correctionMs = utcMs - WallNowMs();
    if (!SaveLocked(s)) {
        // Restores the old value so that memory and file still agree after a failed save.
        s.correctionMs = old;
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

int64_t BiasMs() {
    ClockSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
    return s.biasMs;
}

}  // namespace

extern "C" bool PlatformTime_IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

extern "C" int PlatformTime_DaysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 or 13 yields 0 instead of reading outside the table.
    if (month < 1 || month > 12) return 0;
    return month == 2 && PlatformTime_IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The cast keeps the low 32 bits, so the count starts over about every 49.7 days; intervals come
// out right when taken by unsigned subtraction.
extern "C" DWORD GetTickCount() { return (DWORD)ClockNowMs(); }

extern "C" void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // The condition passed below is constantly false, so there is no event to wait for besides the
    // deadline.
    std::unique_lock<std::mutex> lock(KernelMutex());
    // A key of its own: only the clock concerns a sleeper.
    KernelWait(lock, DeadlineAfter(milliseconds), [] { return false; }, 0, &lock);
}

extern "C" void GetSystemTime(LPSYSTEMTIME utc) {
    if (utc) SystemTimeFromUnixMs(UtcNowMs(), *utc);
}

extern "C" void GetLocalTime(LPSYSTEMTIME local) {
    if (local) SystemTimeFromUnixMs(UtcNowMs() - BiasMs(), *local);
}

extern "C" BOOL SetSystemTime(const SYSTEMTIME* utc) {
    if (!utc || !ValidSystemTime(*utc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetUtcMs(UnixMsFromSystemTime(*utc));
}

extern "C" BOOL SetLocalTime(const SYSTEMTIME* local) {
    if (!local || !ValidSystemTime(*local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Local time is UTC minus the bias, so the bias is added back: with 3600000 ms, local 12:00 is
    // stored as 13:00 UTC. BiasMs has released the settings mutex before SetUtcMs takes it.
    return SetUtcMs(UnixMsFromSystemTime(*local) + BiasMs());
}

extern "C" BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
    if (!st || !ft || !ValidSystemTime(*st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A millisecond is 10000 FILETIME units. The earliest valid date, 1601-01-01, gives 0, so the
    // sum is not negative.
    uint64_t v = (uint64_t)(UnixMsFromSystemTime(*st) * 10000 + kFileTimeUnixEpoch100ns);
    ft->dwLowDateTime = (DWORD)v;
    ft->dwHighDateTime = (DWORD)(v >> 32);
    return TRUE;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    if (!ft || !st) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t v = ((uint64_t)ft->dwHighDateTime << 32) | ft->dwLowDateTime;
    if (v >= kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Until the division below this holds 100 ns units. One unit before 1970 is -1 and rounds down
    // to -1 ms, not to 0.
    int64_t ms = ((int64_t)v - kFileTimeUnixEpoch100ns);
    // Floor division so that times before 1970 keep their milliseconds right.
    ms = ms >= 0 ? ms / 10000 : -((-ms + 9999) / 10000);
    SystemTimeFromUnixMs(ms, *st);
    return TRUE;
}

// Both pointers must be valid; unlike the conversions, this call does not check for null.
extern "C" LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    uint64_t va = ((uint64_t)a->dwHighDateTime << 32) | a->dwLowDateTime;
    uint64_t vb = ((uint64_t)b->dwHighDateTime << 32) | b->dwLowDateTime;
    return va < vb ? -1 : va > vb ? 1 : 0;
}

static BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, int64_t shiftMs) {
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The input is read in full before anything is written, so in and out may be the same object.
    int64_t v = (int64_t)(((uint64_t)in->dwHighDateTime << 32) | in->dwLowDateTime) + shiftMs * 10000;
    // A shift that would go below the start of 1601 stops at 0 instead of wrapping to a huge
    // unsigned time.
    if (v < 0) v = 0;
    out->dwLowDateTime = (DWORD)(uint64_t)v;
    out->dwHighDateTime = (DWORD)((uint64_t)v >> 32);
    return TRUE;
}

extern "C" BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    return ShiftFileTime(utc, local, -BiasMs());
}

extern "C" BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
    return ShiftFileTime(local, utc, BiasMs());
}
