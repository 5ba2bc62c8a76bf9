/*
 * Checks that debug text reaches its destination whole: the capture buffer between
 * PlatformDebug_BeginCapture and PlatformDebug_EndCapture, standard error otherwise. Standard
 * error is redirected to a temporary file for the tests that read it back. Both destinations are
 * also tested with several threads printing at once, using the same line generator and the same
 * checker.
 */
#include "core/Debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Points file descriptor 2 at a temporary file for the life of the object.
class StandardErrorToFile {
public:
    StandardErrorToFile() {
        std::string path = std::filesystem::temp_directory_path().string() + "/debugoutXXXXXX";
        int fd = mkstemp(path.data());
        // Copied only now, because mkstemp replaces the X characters in path with the actual name.
        _path = path;
        // Text still buffered belongs to the old destination and must leave before descriptor 2 is
        // switched.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        dup2(fd, STDERR_FILENO);
        // Descriptor 2 keeps the file open from here on.
        close(fd);
    }
    ~StandardErrorToFile() {
        Restore();
        unlink(_path.c_str());
    }

    // Puts standard error back and returns what was written to it.
    std::string Finish() {
        // Must come before the file is read, as it flushes what stderr still buffers into it.
        Restore();
        std::ifstream in(_path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    void Restore() {
        // Finish and the destructor both come here; the second call must not close the saved
        // descriptor again.
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    std::string _path;
    int _saved = -1;
};

TEST(DebugOutput, CaptureKeepsPlainAndFormattedText) {
    PlatformDebug_BeginCapture();
    OutputDebugStringW(L"plain é\r\n");
    NKDbgPrintfW(L"[RENOVA] %s %d%%\r\n", L"step", 50);
    // Here %S takes a narrow string, while %s above takes a wide one.
    NKDbgPrintfW(L"Error with SQL statement %S\n", "SELECT 1");
    // Null text must add nothing to the capture, which the exact comparison below confirms.
    OutputDebugStringW(nullptr);
    NKDbgPrintfW(nullptr);
    EXPECT_EQ(PlatformDebug_EndCapture(),
              L"plain é\r\n[RENOVA] step 50%\r\nError with SQL statement SELECT 1\n");
    EXPECT_EQ(PlatformDebug_EndCapture(), L"");  // a capture is handed out once
}

TEST(DebugOutput, WritesUtf8ToStandardErrorOutsideACapture) {
    StandardErrorToFile redirect;
    OutputDebugStringW(L"é\U0001F600\r\n");
    NKDbgPrintfW(L"0xA8->[0xDC:0x%02x(0x%02x)]\r\n", 0x2A, 0x2A);
    // The character beyond 16 bits must come out as one four-byte UTF-8 sequence, and the line
    // ends unchanged.
    EXPECT_EQ(redirect.Finish(), "\xC3\xA9\xF0\x9F\x98\x80\r\n0xA8->[0xDC:0x2a(0x2a)]\r\n");
}

// Every call's text must arrive whole, whatever other threads print.
void PrintFromThreads(int threads, int lines) {
    // Long lines make a text written in pieces more likely to be split by another thread. The
    // workers borrow this string, so they must be joined before it goes out of scope.
    const std::wstring padding(200, L'.');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, lines, &padding] {
            for (int i = 0; i < lines; ++i) NKDbgPrintfW(L"thread %d line %d %s\n", t, i, padding.c_str());
        });
    for (std::thread& w : workers) w.join();
}

// Works on the narrow text of standard error and the wide text of a capture. The order of lines is
// left open, since the threads run freely.
template <class String>
void ExpectWholeLines(const String& text, int threads, int lines) {
    using Char = typename String::value_type;
    std::set<String> expected;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < lines; ++i) {
            std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                               std::string(200, '.');
            expected.insert(String(line.begin(), line.end()));
        }
    std::set<String> seen;
    size_t start = 0;
    int count = 0;
    for (size_t end; (end = text.find((Char)'\n', start)) != String::npos; start = end + 1, ++count) {
        String line = text.substr(start, end - start);
        EXPECT_TRUE(expected.count(line)) << "broken line " << count;
        seen.insert(line);
    }
    // Nothing may follow the last newline, or a line was cut short.
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(count, threads * lines);
    // The count alone would miss one line lost and another doubled: 1600 lines would still be
    // seen, but only 1599 different ones.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(DebugOutput, LinesFromThreadsDoNotInterleaveOnStandardError) {
    StandardErrorToFile redirect;
    PrintFromThreads(8, 200);
    ExpectWholeLines(redirect.Finish(), 8, 200);
}

TEST(DebugOutput, CaptureCollectsEveryThread) {
    // Begun on this thread, the capture must also collect what the workers print. They have all
    // been joined before it ends.
    PlatformDebug_BeginCapture();
    PrintFromThreads(8, 200);
    ExpectWholeLines(PlatformDebug_EndCapture(), 8, 200);
}

}  // namespace
