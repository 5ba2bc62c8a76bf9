/*
 * Exercises the two trace logs through the files they leave on a temporary device root: a binary
 * log with one 40-byte record per error code, and a text log of UTF-16 lines. The tests compare
 * raw bytes at fixed offsets, so they pin the stored layout as well as what the reading calls
 * return. The base fixture sets a manual clock before each test, which makes every expected time
 * exact. The derived fixture lets another process hold a log's mutex and moves that clock by hand,
 * to show that an operation waits 2000 ms and then leaves the file as it was.
 */
#include "CKVTNATrace.h"
#include "CoreTestHooks.h"
#include "ForeignLock.h"
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Debug.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The private writer of the software-error log has no caller in the system;
// its rules are still the log's rules.
struct CKVTNATraceTestAccess {
    static void WriteSoftwareError(const wchar_t* text) { CKVTNATrace::WriteSoftwareError(text); }
};

namespace {

const char kErrorLog[] = "nand flash/errorcode.log";
const char kSoftwareLog[] = "nand flash/softwareerror.log";

// Writes two bytes per character, low byte first, whatever the size of wchar_t on the host. U+00E9
// becomes E9 00. A character above U+FFFF would lose its upper bits, so expected texts must stay
// below that.
std::string Utf16(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += (char)(c & 0xFF);
        out += (char)((c >> 8) & 0xFF);
    }
    return out;
}

// Each byte goes through BYTE before it is widened. Where char is signed, 0xFF would otherwise
// become 0xFFFFFFFF and overwrite the other bytes in the OR. The string must hold at least `at` +
// 4 bytes.
DWORD U32At(const std::string& b, size_t at) {
    return (DWORD)(BYTE)b[at] | (DWORD)(BYTE)b[at + 1] << 8 | (DWORD)(BYTE)b[at + 2] << 16 |
           (DWORD)(BYTE)b[at + 3] << 24;
}
WORD U16At(const std::string& b, size_t at) { return (WORD)((BYTE)b[at] | (BYTE)b[at + 1] << 8); }

// The eight 16-bit fields of a time stored at `at`.
std::vector<WORD> TimeAt(const std::string& b, size_t at) {
    std::vector<WORD> t;
    // Eight fields of two bytes take 16 bytes, so a time at offset 4 ends just before offset 20,
    // and one at 20 ends just before the count at 36.
    for (int i = 0; i < 8; ++i) t.push_back(U16At(b, at + 2 * i));
    return t;
}
// Lists the fields in the order in which SYSTEMTIME stores them, with the day of the week before
// the day, so the result compares directly with TimeAt.
std::vector<WORD> Fields(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// Builds a stored record with both times left zero: the code in bytes 0 to 3 and the count in
// bytes 36 to 39, low byte first. Record(10, 1) has 0x0A at byte 0 and 1 at byte 36.
std::string Record(DWORD code, DWORD count) {
    std::string r(40, '\0');
    for (int i = 0; i < 4; ++i) {
        r[i] = (char)(code >> (8 * i));
        r[36 + i] = (char)(count >> (8 * i));
    }
    return r;
}

class TraceLog : public ::testing::Test {
protected:
    TraceLog() {
        testsupport::UseManualClock();  // 2026-01-01 12:00:00 UTC, a Thursday
        // The root member is built before this body runs, so the empty file lands in the temporary
        // root, in the directory that both logs use.
        root.WriteHostFile("nand flash/.keep", "");
    }
    std::string Host(const char* file) const { return root.ReadHostFile(file); }
    bool Exists(const char* file) const { return root.HostFileExists(file); }

    testsupport::TempDeviceRoot root;
};

TEST_F(TraceLog, LogSoftwareErrorRecordsNothing) {
    PlatformDebug_BeginCapture();
    // Formatting these arguments would crash: nothing may read them.
    CKVTNATrace::LogSoftwareError(L"CWorkout::Start", L"%s %s %d", (const wchar_t*)8, (const wchar_t*)16, 5);
    CKVTNATrace::LogSoftwareError(nullptr, nullptr);
    EXPECT_EQ(PlatformDebug_EndCapture(), L"");
    EXPECT_FALSE(Exists(kErrorLog));
    EXPECT_FALSE(Exists(kSoftwareLog));
}

TEST_F(TraceLog, ShowSoftwareMessagePrintsOneLineAndWritesNoFile) {
    // Five seconds and seven minutes turn 12:00:00 into the 12:07:05 expected below.
    PlatformClock_Advance(5 * 1000 + 7 * 60000);
    PlatformDebug_BeginCapture();
    // The string argument contains "%s" itself. It must come out unchanged, which shows that the
    // finished text is not used as a format a second time.
    CKVTNATrace::ShowSoftwareMessage(L"CMotor::Stop", L"speed %d of %s", 5, L"100%s");
    EXPECT_EQ(PlatformDebug_EndCapture(), L"[01/01/2026 12:07:05] CMotor::Stop speed 5 of 100%s\r\n");

    std::wstring longText(400, L'x');
    PlatformDebug_BeginCapture();
    CKVTNATrace::ShowSoftwareMessage(L"Where", L"%s", longText.c_str());
    std::wstring line = PlatformDebug_EndCapture();
    // The prefix takes 28 characters and the line end 2, so 229 of the 400 x's remain: 28 + 229 +
    // 2 = 259. A long message is cut, but its line end is kept.
    EXPECT_EQ(line.size(), 259u);
    EXPECT_EQ(line.substr(0, 28), L"[01/01/2026 12:07:05] Where ");
    EXPECT_EQ(line.substr(257), L"\r\n");
    EXPECT_FALSE(Exists(kErrorLog));
    EXPECT_FALSE(Exists(kSoftwareLog));
}

TEST_F(TraceLog, OneRecordPerCodeCountsAndKeepsFirstAndLastTime) {
    SYSTEMTIME first, last;
    // The manual clock stands still until it is advanced, so this time equals the logged one to
    // the millisecond.
    GetSystemTime(&first);
    PlatformDebug_BeginCapture();
    CKVTNATrace::LogErrorCode(42);
    EXPECT_EQ(PlatformDebug_EndCapture(), L"[01/01/2026 12:00:00] ERROR CODE 42\r\n");
    // The second occurrence falls at 12:01:01.500 and the third an hour later at 13:01:01.500. The
    // record must end with the third time, so the second one has to be overwritten.
    PlatformClock_Advance(61500);
    CKVTNATrace::LogErrorCode(42);
    PlatformClock_Advance(3600000);
    GetSystemTime(&last);
    CKVTNATrace::LogErrorCode(42);
    CKVTNATrace::LogErrorCode(7);

    std::string bytes = Host(kErrorLog);
    // Four calls with two codes give two records of 40 bytes. The assertion stops the test before
    // the offsets below could reach past the end.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(U32At(bytes, 0), 42u);
    EXPECT_EQ(TimeAt(bytes, 4), Fields(first));
    EXPECT_EQ(TimeAt(bytes, 20), Fields(last));
    EXPECT_EQ(U32At(bytes, 36), 3u);
    EXPECT_EQ(U32At(bytes, 40), 7u);
    // Code 7 was logged once, so its first and last times are the same.
    EXPECT_EQ(TimeAt(bytes, 44), Fields(last));
    EXPECT_EQ(TimeAt(bytes, 60), Fields(last));
    EXPECT_EQ(U32At(bytes, 76), 1u);
    EXPECT_EQ(TimeAt(bytes, 4), (std::vector<WORD>{2026, 1, 4, 1, 12, 0, 0, 0}));

    EXPECT_EQ(CKVTNATrace::GetErrorCodeCount(), 2);
    // There is room for three records, so the result of 2 comes from the file and not from the
    // size of the array.
    tagERROR_CODE_RECORD out[3] = {};
    ASSERT_EQ(CKVTNATrace::GetErrorCodes(out, 3, 0), 2u);
    EXPECT_EQ(out[0].code, 42u);
    EXPECT_EQ(out[0].count, 3u);
    EXPECT_EQ(out[0].lastTime.wHour, 13);
    EXPECT_EQ(out[0].lastTime.wMinute, 1);
    EXPECT_EQ(out[0].lastTime.wMilliseconds, 500);
    EXPECT_EQ(out[1].code, 7u);
}

TEST_F(TraceLog, ADamagedErrorLogStartsAnew) {
    root.WriteHostFile(kErrorLog, Record(5, 9) + "x");  // 41 bytes
    EXPECT_EQ(CKVTNATrace::GetErrorCodeCount(), 1);     // readers use the whole records
    tagERROR_CODE_RECORD out[2] = {};
    EXPECT_EQ(CKVTNATrace::GetErrorCodes(out, 2, 0), 1u);
    EXPECT_EQ(out[0].count, 9u);

    // The file already holds code 5 with count 9. A count of 1 afterwards shows that a file whose
    // size is no multiple of 40 is dropped whole when logging, including the record that readers
    // could still use.
    CKVTNATrace::LogErrorCode(5);
    std::string bytes = Host(kErrorLog);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(U32At(bytes, 0), 5u);
    EXPECT_EQ(U32At(bytes, 36), 1u);
}

TEST_F(TraceLog, GetErrorCodesCopiesAWindowOfRecords) {
    std::string five;
    // The record at index i has code 10 * (i + 1) and count i + 1, so each copied record tells
    // which index it came from.
    for (DWORD code = 1; code <= 5; ++code) five += Record(code * 10, code);
    root.WriteHostFile(kErrorLog, five);

    // The result is the smaller of `max` and the records left from `first` on. With max 10 and
    // first 3, the five records leave two, and the first of them has code 40. A start at or beyond
    // the end gives 0.
    struct Case {
        ULONG max, first, result;
        DWORD firstCode;
    } cases[] = {{10, 3, 2, 40}, {10, 5, 0, 0}, {10, 9, 0, 0}, {2, 0, 2, 10}, {0, 0, 0, 0}, {1, 4, 1, 50}};
    for (const Case& c : cases) {
        tagERROR_CODE_RECORD out[6] = {};
        // Marks the slot just after the expected records. The largest result is 2, so the marker
        // always fits in the six slots.
        out[c.result].code = 0xFEED;
        EXPECT_EQ(CKVTNATrace::GetErrorCodes(out, c.max, c.first), c.result) << c.max << " " << c.first;
        if (c.result) {
            EXPECT_EQ(out[0].code, c.firstCode);
            // The last copied record has index first + result - 1, and so count first + result.
            // For first 3 and result 2 that is 5.
            EXPECT_EQ(out[c.result - 1].count, c.first + c.result);
        }
        EXPECT_EQ(out[c.result].code, 0xFEEDu) << "copied past the result";
    }
    EXPECT_EQ(CKVTNATrace::GetErrorCodes(nullptr, 5, 0), 0u);
    CKVTNATrace::ClearErrorCodes();
    // Clearing removes the file instead of leaving an empty one.
    EXPECT_FALSE(Exists(kErrorLog));
    CKVTNATrace::ClearErrorCodes();  // a missing file is no error
    tagERROR_CODE_RECORD out[1];
    EXPECT_EQ(CKVTNATrace::GetErrorCodes(out, 1, 0), 0u);
    EXPECT_EQ(CKVTNATrace::GetErrorCodeCount(), 0);
}

TEST_F(TraceLog, SoftwareLogIsUtf16LinesAndRestartsBeyond512KiB) {
    CKVTNATraceTestAccess::WriteSoftwareError(L"first \u00e9\r\n");
    CKVTNATraceTestAccess::WriteSoftwareError(L"second\r\n");
    // The comparison covers the whole file, so it also shows that no byte order mark is written
    // and that the second line is appended.
    EXPECT_EQ(Host(kSoftwareLog), Utf16(L"first \u00e9\r\nsecond\r\n"));

    // 524288 bytes are exactly 512 KiB. A file of that size still takes another line; one
    // character more, the two bytes added further down, makes the next write start the file again.
    const std::string atLimit(524288, 'a');
    root.WriteHostFile(kSoftwareLog, atLimit);
    CKVTNATraceTestAccess::WriteSoftwareError(L"kept\r\n");
    EXPECT_EQ(Host(kSoftwareLog), atLimit + Utf16(L"kept\r\n"));

    root.WriteHostFile(kSoftwareLog, atLimit + "aa");
    CKVTNATraceTestAccess::WriteSoftwareError(L"anew\r\n");
    EXPECT_EQ(Host(kSoftwareLog), Utf16(L"anew\r\n"));

    CKVTNATrace::ClearSoftwareErrorLog();
    EXPECT_FALSE(Exists(kSoftwareLog));
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrorCount(), 0);
}

TEST_F(TraceLog, GetSoftwareErrorsCopiesWholeLinesWithinBothLimits) {
    root.WriteHostFile(kSoftwareLog, Utf16(L"one\r\ntwo\r\nthree\r\n"));
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrorCount(), 3);

    // The result counts whole lines, while the copied text may end within a line. With 7
    // characters allowed, "one" and its line end take 5 and "tw" the other 2, so the result is 1.
    struct Case {
        ULONG maxChars, firstLine, maxLines, result;
        const wchar_t* copied;
    } cases[] = {
        {100, 0, 2, 2, L"one\r\ntwo\r\n"},  {100, 1, 2, 2, L"two\r\nthree\r\n"}, {2, 0, 2, 0, L"on"},
        {5, 0, 9, 1, L"one\r\n"},            {7, 0, 9, 1, L"one\r\ntw"},          {100, 2, 9, 1, L"three\r\n"},
        {100, 3, 9, 0, L""},                 {100, 0, 0, 0, L""},
    };
    for (const Case& c : cases) {
        wchar_t out[64];
        // The filler shows exactly where copying stopped, since any extra character, a null
        // included, would replace a '#'.
        std::fill(std::begin(out), std::end(out), L'#');
        EXPECT_EQ(CKVTNATrace::GetSoftwareErrors(out, c.maxChars, c.firstLine, c.maxLines), c.result)
            << c.maxChars << " " << c.firstLine << " " << c.maxLines;
        std::wstring expected = c.copied;
        EXPECT_EQ(std::wstring(out, expected.size() + 1), expected + L"#") << "no terminating null";
    }
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrors(nullptr, 100, 0, 9), 0u);

    root.WriteHostFile(kSoftwareLog, Utf16(L"one\r\nunfinished"));
    // A line counts once its line end is there. The unfinished tail is not counted, but the copy
    // below still includes it.
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrorCount(), 1);
    // The copy adds no terminating null, so the zeroed buffer has to supply the one that
    // EXPECT_STREQ needs.
    wchar_t out[32] = {};
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrors(out, 32, 0, 9), 1u);
    EXPECT_STREQ(out, L"one\r\nunfinished");
}

TEST_F(TraceLog, TranslateLCBtoE) {
    // Four codes have a text of their own. The rest of the cases, including 5, which lies between
    // two of them, and the largest ULONG, fall back to E10.
    const std::pair<ULONG, const wchar_t*> cases[] = {{4, L"E4"}, {6, L"E6"}, {7, L"E7"},  {9, L"E9"},
                                                      {5, L"E10"}, {0, L"E10"}, {10, L"E10"}, {0xFFFFFFFF, L"E10"}};
    for (const auto& [code, text] : cases) EXPECT_STREQ(CKVTNATrace::TranslateLCBtoE(code), text) << code;
}

TEST_F(TraceLog, ThreadsLoggingTogetherLoseNoOccurrence) {
    const int kEach = 50;
    auto log = [] {
        // Each thread logs either code 25 times, so two threads bring both counts to 50, which is
        // kEach. An update lost between reading a record and writing it back would leave a count
        // lower.
        for (int i = 0; i < kEach; ++i) CKVTNATrace::LogErrorCode(i % 2 ? 3 : 4);
    };
    PlatformDebug_BeginCapture();
    {
        // The inner scope ends the lifetime of both threads before the counts are read.
        testsupport::LayerThread a(log), b(log);
    }
    PlatformDebug_EndCapture();
    tagERROR_CODE_RECORD out[3] = {};
    ASSERT_EQ(CKVTNATrace::GetErrorCodes(out, 3, 0), 2u);
    EXPECT_EQ(out[0].count, (DWORD)kEach);
    EXPECT_EQ(out[1].count, (DWORD)kEach);
}

// ---- another process holding a log's mutex ----

class HeldLog : public TraceLog {
protected:
    // Runs `operation` while another process holds `mutexName`: it must wait
    // the whole 2000 ms of the layer's clock, and not a millisecond less.
    void RunAgainstHolder(const wchar_t* mutexName, const std::function<void()>& operation) {
        testsupport::ForeignLockHolder holder(plat::NamedMutexLockPath(mutexName));
        // A failed assertion here returns from this helper alone. The callers start with a result
        // of 99, so they notice that the operation did not run.
        ASSERT_TRUE(holder.Holding());
        std::atomic<bool> done{false};
        // The thread uses `done` and `operation` by reference. It is declared after the holder and
        // the flag, and is therefore destroyed before them.
        testsupport::LayerThread thread([&] {
            operation();
            done = true;
        });
        // The operation must already be waiting when the clock moves. If it began its wait after
        // the advance, its 2000 ms would end later than the steps below expect.
        ASSERT_TRUE(PlatformClock_Settle(5000));
        PlatformClock_Advance(1999);
        ASSERT_TRUE(PlatformClock_Settle(5000));
        EXPECT_FALSE(done.load());
        // 1999 + 1 completes the 2000 ms, and the operation can now give up.
        PlatformClock_Advance(1);
        thread.Join();
        EXPECT_TRUE(done.load());
    }
};

TEST_F(HeldLog, ErrorCodeOperationsGiveUpWithoutEffect) {
    // The stored code 7 lets the cases try both ways of logging: raising the count of an existing
    // record and adding a new one.
    const std::string before = Record(7, 1);
    root.WriteHostFile(kErrorLog, before);
    struct Case {
        const char* name;
        std::function<ULONG()> operation;
    } cases[] = {
        {"LogErrorCode same", [] { CKVTNATrace::LogErrorCode(7); return 0u; }},
        {"LogErrorCode new", [] { CKVTNATrace::LogErrorCode(8); return 0u; }},
        {"ClearErrorCodes", [] { CKVTNATrace::ClearErrorCodes(); return 0u; }},
        {"GetErrorCodes",
         [] {
             tagERROR_CODE_RECORD out[2];
             return CKVTNATrace::GetErrorCodes(out, 2, 0);
         }},
    };
    for (const Case& c : cases) {
        ULONG result = 99;
        PlatformDebug_BeginCapture();
        RunAgainstHolder(L"ERROR_CODE_LOG_MUTEX_NAME", [&] { result = c.operation(); });
        PlatformDebug_EndCapture();
        EXPECT_EQ(result, 0u) << c.name;
        EXPECT_EQ(Host(kErrorLog), before) << c.name;
    }
    // The count takes no mutex.
    testsupport::ForeignLockHolder holder(plat::NamedMutexLockPath(L"ERROR_CODE_LOG_MUTEX_NAME"));
    // Runs on the test's own thread with the clock standing still, so the call can return only if
    // it does not wait for the held mutex.
    EXPECT_EQ(CKVTNATrace::GetErrorCodeCount(), 1);
}

TEST_F(HeldLog, SoftwareLogOperationsGiveUpWithoutEffect) {
    const std::string before = Utf16(L"a\r\nb\r\n");
    root.WriteHostFile(kSoftwareLog, before);
    struct Case {
        const char* name;
        std::function<ULONG()> operation;
    } cases[] = {
        {"WriteSoftwareError", [] { CKVTNATraceTestAccess::WriteSoftwareError(L"x\r\n"); return 0u; }},
        {"ClearSoftwareErrorLog", [] { CKVTNATrace::ClearSoftwareErrorLog(); return 0u; }},
        {"GetSoftwareErrorCount", [] { return (ULONG)CKVTNATrace::GetSoftwareErrorCount(); }},
        {"GetSoftwareErrors",
         [] {
             wchar_t out[16] = {};
             ULONG lines = CKVTNATrace::GetSoftwareErrors(out, 16, 0, 9);
             // Adds 1000 when any text was copied, so a result of 0 proves both that no line was
             // reported and that the buffer was left alone.
             return out[0] ? 1000 + lines : lines;
         }},
    };
    for (const Case& c : cases) {
        ULONG result = 99;
        RunAgainstHolder(L"SOFTWARE_LOG_MUTEX_NAME", [&] { result = c.operation(); });
        EXPECT_EQ(result, 0u) << c.name;
        EXPECT_EQ(Host(kSoftwareLog), before) << c.name;
    }
}

TEST_F(HeldLog, AHolderThatDiesLetsTheNextOperationGoAhead) {
    root.WriteHostFile(kErrorLog, Record(7, 1));
    root.WriteHostFile(kSoftwareLog, Utf16(L"a\r\n"));
    auto errorHolder =
        std::make_unique<testsupport::ForeignLockHolder>(plat::NamedMutexLockPath(L"ERROR_CODE_LOG_MUTEX_NAME"));
    auto softwareHolder =
        std::make_unique<testsupport::ForeignLockHolder>(plat::NamedMutexLockPath(L"SOFTWARE_LOG_MUTEX_NAME"));
    ASSERT_TRUE(errorHolder->Holding() && softwareHolder->Holding());
    // Both locks are known to be held at this point, so the calls below succeed because the
    // holders died and not because the locks were free from the start.
    errorHolder->Kill();
    softwareHolder->Kill();

    // Straight on this thread: a wait here would never end on the manual clock.
    PlatformDebug_BeginCapture();
    CKVTNATrace::LogErrorCode(7);
    PlatformDebug_EndCapture();
    // The count goes from 1 to 2: the record left from before is updated, not started again.
    EXPECT_EQ(U32At(Host(kErrorLog), 36), 2u);
    EXPECT_EQ(CKVTNATrace::GetSoftwareErrorCount(), 1);
}

}  // namespace
