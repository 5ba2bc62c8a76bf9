// The trace log's operations. Each one that touches a log holds that log's
// named mutex for its whole work and opens the file without sharing.
#include "CKVTNATrace.h"

#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "core/Handles.h"
#include "core/Mutex.h"
#include "core/Text.h"
#include "core/Time.h"

#include <algorithm>
#include <cstdarg>
#include <new>
#include <string>
#include <vector>

namespace {

const wchar_t kErrorCodeLog[] = L"\\nand flash\\errorcode.log";
const wchar_t kSoftwareLog[] = L"\\nand flash\\softwareerror.log";
const wchar_t kErrorCodeMutex[] = L"ERROR_CODE_LOG_MUTEX_NAME";
const wchar_t kSoftwareMutex[] = L"SOFTWARE_LOG_MUTEX_NAME";

constexpr DWORD kMutexWaitMs = 2000;
// 4 bytes of code, two times of 16 bytes each and 4 bytes of count: 4 + 16 + 16 + 4 = 40.
constexpr DWORD kRecordSize = 40;
constexpr DWORD kSoftwareLogLimit = 524288;  // a larger log restarts empty
constexpr int kLineChars = 260;              // debug lines, terminator included

// Holds a log's named mutex for one operation. When the mutex cannot be made
// or had within the wait, the operation is to give up without effect.
class LogGuard {
public:
    explicit LogGuard(const wchar_t* name) : _mutex(CreateMutexW(nullptr, FALSE, name)) {
        // CreateMutexW opens the existing mutex when another process has already made one of that
        // name, and FALSE asks for no ownership, so the wait is what takes it.
        if (_mutex) _held = WaitForSingleObject(_mutex, kMutexWaitMs) == WAIT_OBJECT_0;
    }
    ~LogGuard() {
        // Only the owner may release a mutex, so a guard that timed out just closes its handle.
        if (_held) ReleaseMutex(_mutex);
        if (_mutex) CloseHandle(_mutex);
    }
    LogGuard(const LogGuard&) = delete;
    LogGuard& operator=(const LogGuard&) = delete;
    bool Held() const { return _held; }

private:
    HANDLE _mutex;
    bool _held = false;
};

// Closes a file handle when the operation ends, however it ends.
class FileHandle {
public:
    explicit FileHandle(HANDLE h = INVALID_HANDLE_VALUE) : _h(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Closes the old handle before taking the new one, so that a log can be reopened under the
    // same guard object.
    void Reset(HANDLE h) {
        Close();
        _h = h;
    }
    void Close() {
        if (_h != INVALID_HANDLE_VALUE) CloseHandle(_h);
        // Marks the handle as gone, so that the destructor does not close it a second time after
        // an explicit Close.
        _h = INVALID_HANDLE_VALUE;
    }
    bool Valid() const { return _h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return _h; }

private:
    HANDLE _h;
};

// The file's size, or false when it cannot be had.
bool SizeOf(HANDLE file, DWORD& size) {
    DWORD high = 0;
    // GetFileSize returns INVALID_FILE_SIZE both for a failure and for a file whose low size word
    // has that value; only the last error tells them apart, so an old error must be cleared first.
    SetLastError(NO_ERROR);
    size = GetFileSize(file, &high);
    // A nonzero high word means 4 GiB or more, which the 32-bit sizes used here cannot hold, so
    // such a file counts as having no size.
    return high == 0 && !(size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR);
}

// Reads up to `size` bytes from the start into a zero-filled buffer; false
// when no buffer of that size can be had.
bool ReadWhole(HANDLE file, DWORD size, std::vector<BYTE>& bytes) {
    try {
        bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        // ReadFile may deliver less than asked, hence the loop. Zero bytes mean the end of the
        // file and must end it, or it would never finish.
        if (!ReadFile(file, bytes.data() + done, size - done, &got, nullptr) || got == 0) break;
        done += got;
    }
    return true;
}

bool WriteBytes(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// ---- the 40-byte record, field by field, little-endian ----

DWORD GetU32(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }
WORD GetU16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
// Lowest byte first, whatever the byte order of the machine: 0x12345678 is stored as 78 56 34 12.
void PutU32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
void PutU16(BYTE* p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}

void PutTime(BYTE* p, const SYSTEMTIME& t) {
    // The order of the SYSTEMTIME members, with the day of the week before the day. GetTime reads
    // the same offsets, so the two must change together, and existing logs depend on them.
    const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) PutU16(p + 2 * i, fields[i]);
}

SYSTEMTIME GetTime(const BYTE* p) {
    SYSTEMTIME t;
    t.wYear = GetU16(p);
    t.wMonth = GetU16(p + 2);
    t.wDayOfWeek = GetU16(p + 4);
    t.wDay = GetU16(p + 6);
    t.wHour = GetU16(p + 8);
    t.wMinute = GetU16(p + 10);
    t.wSecond = GetU16(p + 12);
    t.wMilliseconds = GetU16(p + 14);
    return t;
}

// Lays the fields out by hand instead of copying the struct, so the file format does not depend on
// its padding. DecodeRecord is the exact reverse.
void EncodeRecord(BYTE* p, const tagERROR_CODE_RECORD& r) {
    PutU32(p, r.code);
    PutTime(p + 4, r.firstTime);
    PutTime(p + 20, r.lastTime);
    PutU32(p + 36, r.count);
}

tagERROR_CODE_RECORD DecodeRecord(const BYTE* p) {
    tagERROR_CODE_RECORD r;
    r.code = GetU32(p);
    r.firstTime = GetTime(p + 4);
    r.lastTime = GetTime(p + 20);
    r.count = GetU32(p + 36);
    return r;
}

// ---- debug lines ----

// Prints a line built in kLineChars characters. A longer line is cut and
// keeps its "\r\n", so that the output stays one line per call.
void PrintLine(const wchar_t* format, ...) {
    wchar_t line[kLineChars];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(line, kLineChars, format, args);
    va_end(args);
    // A negative result means the text did not fit; exactly 260 means it fitted without its
    // terminator. In both cases the last three places become "\r\n" and the null, which leaves 257
    // characters of text.
    if (n < 0 || n >= kLineChars) {
        line[kLineChars - 3] = L'\r';
        line[kLineChars - 2] = L'\n';
        line[kLineChars - 1] = 0;
    }
    OutputDebugStringW(line);
}

HANDLE OpenLog(const wchar_t* path, DWORD access, DWORD disposition) {
    return CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads a whole existing log (its guard held); false when it cannot be had.
bool ReadLog(const wchar_t* path, std::vector<BYTE>& bytes) {
    // Opened without sharing, so this also fails while somebody else has the file open; the
    // readers then report 0.
    FileHandle file(OpenLog(path, GENERIC_READ, OPEN_EXISTING));
    DWORD size = 0;
    return file.Valid() && SizeOf(file.Get(), size) && ReadWhole(file.Get(), size, bytes);
}

}  // namespace

void CKVTNATrace::LogSoftwareError(const wchar_t*, const wchar_t*, ...) {}

void CKVTNATrace::ShowSoftwareMessage(const wchar_t* where, const wchar_t* format, ...) {
    wchar_t message[kLineChars];
    va_list args;
    va_start(args, format);
    // The caller's text is formatted first and handed to PrintLine as an argument, so a percent
    // sign in the result is not read as a format again. A null format counts as empty text.
    int n = _vsnwprintf(message, kLineChars, format ? format : L"", args);
    va_end(args);
    // A message that fills the buffer has no terminator yet; this cuts it to 259 characters.
    // PrintLine cuts again when the time and place in front make the line too long.
    if (n < 0 || n >= kLineChars) message[kLineChars - 1] = 0;
    SYSTEMTIME now;
    GetSystemTime(&now);
    PrintLine(L"[%02d/%02d/%02d %02d:%02d:%02d] %s %s\r\n", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
              now.wSecond, where, message);
}

void CKVTNATrace::LogErrorCode(ULONG code) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    PrintLine(L"[%02d/%02d/%02d %02d:%02d:%02d] ERROR CODE %d\r\n", now.wMonth, now.wDay, now.wYear, now.wHour,
              now.wMinute, now.wSecond, code);
    WriteErrorCode(code);
}

// Keeps one record per code: a known code gets a new last time and a higher count in place, a new
// one is appended with count 1. The guard is declared before the file, so on every return the file
// is closed first and the mutex released after it.
void CKVTNATrace::WriteErrorCode(ULONG code) {
    LogGuard guard(kErrorCodeMutex);
    if (!guard.Held()) return;
    FileHandle file(OpenLog(kErrorCodeLog, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!file.Valid()) return;
    DWORD size = 0;
    if (!SizeOf(file.Get(), size)) return;
    // Every record has 40 bytes, so a remainder shows a broken file: 85 bytes would be two records
    // and 5 stray bytes. Appending to it would shift each later record off its place.
    if (size % kRecordSize != 0) {  // damaged: start anew
        // The file is open without sharing, so the handle must go before the file can be deleted.
        file.Close();
        DeleteFileW(kErrorCodeLog);
        // CREATE_ALWAYS also empties a file that is still there, so the size of 0 set below holds
        // even if the delete failed.
        file.Reset(OpenLog(kErrorCodeLog, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS));
        if (!file.Valid()) return;
        size = 0;
    }
    SYSTEMTIME now;
    GetSystemTime(&now);

    std::vector<BYTE> records;
    if (size > 0 && ReadWhole(file.Get(), size, records)) {
        for (DWORD at = 0; at + kRecordSize <= size; at += kRecordSize) {
            BYTE* p = records.data() + at;
            if (GetU32(p) != code) continue;
            tagERROR_CODE_RECORD r = DecodeRecord(p);
            r.lastTime = now;
            r.count += 1;
            EncodeRecord(p, r);
            // Reading left the position at the end. The whole buffer goes back over the same
            // bytes, so the size of the file does not change.
            SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
            WriteBytes(file.Get(), records.data(), size);
            return;
        }
    }
    BYTE record[kRecordSize];
    // A first occurrence is also the latest, so both times are the same.
    EncodeRecord(record, tagERROR_CODE_RECORD{code, now, now, 1});
    SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    WriteBytes(file.Get(), record, kRecordSize);
}

// Appends the text as it is, without adding a line end; the readers count line feeds, so the text
// has to bring its own "\r\n". Null text adds nothing.
void CKVTNATrace::WriteSoftwareError(const wchar_t* text) {
    LogGuard guard(kSoftwareMutex);
    if (!guard.Held()) return;
    FileHandle file(OpenLog(kSoftwareLog, GENERIC_WRITE, OPEN_ALWAYS));
    if (!file.Valid()) return;
    DWORD size = 0;
    if (!SizeOf(file.Get(), size)) return;
    // Checked before the append, so the log may pass the limit by one text. A file of exactly
    // 524288 bytes is still continued; one byte more and it starts again empty.
    if (size > kSoftwareLogLimit) {
        file.Close();
        DeleteFileW(kSoftwareLog);
        file.Reset(OpenLog(kSoftwareLog, GENERIC_WRITE, CREATE_ALWAYS));
        if (!file.Valid()) return;
    }
    std::string bytes = plat::ToUtf16LE(text ? text : L"");
    // The file opens with its position at the start, where the write would overwrite the oldest
    // lines.
    SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    WriteBytes(file.Get(), bytes.data(), (DWORD)bytes.size());
}

void CKVTNATrace::ClearErrorCodes() {
    LogGuard guard(kErrorCodeMutex);
    // Deleted only under the mutex, so that it cannot happen in the middle of another operation on
    // this log. A missing file needs no special case.
    if (guard.Held()) DeleteFileW(kErrorCodeLog);
}

void CKVTNATrace::ClearSoftwareErrorLog() {
    LogGuard guard(kSoftwareMutex);
    if (guard.Held()) DeleteFileW(kSoftwareLog);
}

int CKVTNATrace::GetErrorCodeCount() {
    WIN32_FIND_DATAW entry;
    // Takes the size from the directory entry without opening the file, so it works while a writer
    // holds the log open. The count is a snapshot that may be out of date by the time
    // GetErrorCodes is called.
    HANDLE find = FindFirstFileW(kErrorCodeLog, &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    uint64_t size = (uint64_t)entry.nFileSizeHigh << 32 | entry.nFileSizeLow;
    // The division leaves out an incomplete last record, and the cap keeps the result within int.
    return (int)std::min<uint64_t>(size / kRecordSize, INT32_MAX);
}

ULONG CKVTNATrace::GetErrorCodes(tagERROR_CODE_RECORD* out, ULONG maxRecords, ULONG firstRecord) {
    if (!out) return 0;
    LogGuard guard(kErrorCodeMutex);
    if (!guard.Held()) return 0;
    std::vector<BYTE> bytes;
    if (!ReadLog(kErrorCodeLog, bytes)) return 0;
    const DWORD size = (DWORD)bytes.size();
    ULONG records = size / kRecordSize;
    // Must come before the subtraction below, which is unsigned and would wrap to a huge number.
    // With 5 records, firstRecord 3 and maxRecords 10, min(10, 2) copies 2.
    if (firstRecord >= records) return 0;
    ULONG copied = std::min(maxRecords, records - firstRecord);
    for (ULONG i = 0; i < copied; ++i) out[i] = DecodeRecord(bytes.data() + (size_t)(firstRecord + i) * kRecordSize);
    return copied;
}

int CKVTNATrace::GetSoftwareErrorCount() {
    LogGuard guard(kSoftwareMutex);
    if (!guard.Held()) return 0;
    std::vector<BYTE> bytes;
    if (!ReadLog(kSoftwareLog, bytes)) return 0;
    const DWORD size = (DWORD)bytes.size();
    int lines = 0;
    // Steps by whole UTF-16 units; going byte by byte could take the halves of two neighbouring
    // characters for a line feed. The test on i + 1 skips an odd last byte.
    for (DWORD i = 0; i + 1 < size; i += 2)
        if (GetU16(bytes.data() + i) == 0x000A) ++lines;
    return lines;
}

// Walks the text once, counting all lines in line and the copied ones in wholeLines. For
// "a\r\nb\r\nc\r\n" with firstLine 1 and maxLines 1 it copies "b\r\n" and returns 1.
ULONG CKVTNATrace::GetSoftwareErrors(wchar_t* out, ULONG maxChars, ULONG firstLine, ULONG maxLines) {
    if (!out) return 0;
    LogGuard guard(kSoftwareMutex);
    if (!guard.Held()) return 0;
    std::vector<BYTE> bytes;
    if (!ReadLog(kSoftwareLog, bytes)) return 0;
    std::wstring text = plat::FromUtf16LE(std::string_view((const char*)bytes.data(), bytes.size()));

    ULONG line = 0, copied = 0, wholeLines = 0;
    for (wchar_t c : text) {
        // Tested before each character, so a limit of 0 copies nothing. When maxChars ends a line
        // early, its beginning is in the buffer but not in the result: with room for 2 characters,
        // the example gives "b\r" and 0.
        if (copied == maxChars || wholeLines == maxLines) break;
        if (line >= firstLine) {
            out[copied++] = c;
            if (c == L'\n') ++wholeLines;
        }
        // Counted after the copy, because a line feed still belongs to the line it ends.
        if (c == L'\n') ++line;
    }
    return wholeLines;
}

// The results are string literals, so they stay valid and the caller must not free them. The gaps
// 5 and 8 fall to the default as well.
const wchar_t* CKVTNATrace::TranslateLCBtoE(ULONG code) {
    switch (code) {
    case 4: return L"E4";
    case 6: return L"E6";
    case 7: return L"E7";
    case 9: return L"E9";
    default: return L"E10";
    }
}
