// The trace log: an error-code log and a software-error log on the flash
// disk, and diagnostic lines for the debug output.
//
// CKVTNATrace has static members only and keeps no state in memory: every
// operation opens, works on and closes its file, on any thread. Each log is
// guarded across the device's processes by a named mutex; an operation that
// cannot have it within 2000 ms gives up without effect (readers return 0).
// No operation reports a failure.
//
//   "\nand flash\errorcode.log"      40-byte records, little-endian, no header:
//       0 code (u32), 4 first time, 20 last time (SYSTEMTIME, eight u16
//       each, UTC), 36 count (u32); one record per code
//   "\nand flash\softwareerror.log"  UTF-16LE lines ending in "\r\n", no BOM
//
// The other libraries hand their software errors to LogSoftwareError, which
// records nothing.
#pragma once

#include "core/Types.h"

// One record of the error-code log as the readers hand it out.
struct tagERROR_CODE_RECORD {
    DWORD code;
    SYSTEMTIME firstTime;  // UTC of the first occurrence
    SYSTEMTIME lastTime;   // UTC of the latest occurrence
    DWORD count;
};

class CKVTNATrace {
public:
    // Accepts its arguments and does nothing: no formatting, no file, no output.
    static void LogSoftwareError(const wchar_t* where, const wchar_t* format, ...);
    // Prints "[MM/DD/YYYY hh:mm:ss] where message\r\n" to the debug output only.
    static void ShowSoftwareMessage(const wchar_t* where, const wchar_t* format, ...);
    // Prints "[MM/DD/YYYY hh:mm:ss] ERROR CODE n\r\n", then records the code.
    static void LogErrorCode(ULONG code);

    static void ClearErrorCodes();
    static void ClearSoftwareErrorLog();
    // Whole records in the error-code log; takes no mutex.
    static int GetErrorCodeCount();
    // Copies records firstRecord onward, at most maxRecords; returns how many.
    static ULONG GetErrorCodes(tagERROR_CODE_RECORD* out, ULONG maxRecords, ULONG firstRecord);
    // Line feeds in the software-error log.
    static int GetSoftwareErrorCount();
    // Copies lines from firstLine on (with their "\r\n", no terminating null)
    // until maxChars characters or maxLines whole lines are copied; returns
    // the whole lines copied.
    static ULONG GetSoftwareErrors(wchar_t* out, ULONG maxChars, ULONG firstLine, ULONG maxLines);
    // 4 "E4", 6 "E6", 7 "E7", 9 "E9", anything else "E10".
    static const wchar_t* TranslateLCBtoE(ULONG code);

private:
    friend struct CKVTNATraceTestAccess;
    static void WriteErrorCode(ULONG code);
    static void WriteSoftwareError(const wchar_t* text);
};
