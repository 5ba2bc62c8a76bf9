/*
 * Checks the platform's text calls: printf-style formatting, truncation into fixed buffers, code
 * page conversion, number parsing, case mapping, comparison and copying. Many tests are tables of
 * input and expected result walked by a loop that names the failing case; the formatting tables
 * are filled through CASE and compared by Check. wchar_t is 32 bits wide here, so a character
 * outside the BMP counts as one in lengths, widths and precisions. Buffers are often filled with
 * '#' first to show which characters a call left alone, and the last error is cleared before a
 * failure is provoked. One fixture changes the locale of the whole process and has to put it back
 * for the tests that follow.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- formatting ----

struct FormatCase {
    // Kept only to name the case in a failure message; the result is already in got.
    const wchar_t* format;
    std::wstring got;
    const wchar_t* want;
};
// The format is written once and serves both the call and the failure message. Formatting happens
// while the table is being built, before Check runs. __VA_OPT__ drops the comma when a case has no
// arguments, as with "%k".
#define CASE(want, format, ...) FormatCase{format, plat::Format(format __VA_OPT__(, ) __VA_ARGS__), want}

// EXPECT lets the remaining cases run after a mismatch, so one run reports all wrong formats of a
// table.
void Check(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) EXPECT_EQ(c.got, std::wstring(c.want)) << "format: " << c.format;
}

// Precision sets the least number of digits and width pads around them: "%05.3d" of 7 makes 007
// and then fills to five with spaces. A zero value with precision 0 prints no digits at all, and
// '#' adds no 0x to a zero.
TEST(Format, Integers) {
    Check({
        CASE(L"42 -42", L"%d %i", 42, -42),
        CASE(L"   42|42   |", L"%5d|%-5d|", 42, 42),
        CASE(L"-0042 +0042", L"%05d %+05d", -42, 42),
        CASE(L"-42     |", L"%-08d|", -42),  // '-' beats '0'
        CASE(L"+42 -42  42", L"%+d %+d % d", 42, -42, 42),
        CASE(L"007   007", L"%.3d %05.3d", 7, 7),  // '0' is ignored with a precision
        CASE(L"[]", L"[%.0d]", 0),
        CASE(L"05 2026", L"%2.2d %02d", 5, 2026),
        CASE(L"ff FF 0xff 0XFF 0", L"%x %X %#x %#X %#x", 255, 255, 255, 255, 0),
        CASE(L"17 017 0", L"%o %#o %#o", 15, 15, 0),
        CASE(L"4294967295", L"%u", -1),
        CASE(L"0X0000002A", L"0X%08X", 42),
        CASE(L"          12          -3", L"%12d%12d", 12, -3),
    });
}

TEST(Format, LengthModifiersReadTheRightWidth) {
    Check({
        // l is 32-bit here: LONG and DWORD are what the code passes.
        CASE(L"-5 4294967295 deadbeef", L"%ld %lu %lx", (LONG)-5, (DWORD)0xFFFFFFFFu, (DWORD)0xDEADBEEFu),
        CASE(L"-1|7", L"%ld|%d", (LONG)-1, 7),
        CASE(L"4464 -1 65535 -1", L"%hd %hd %hu %hhd", 70000, 65535, -1, 255),
        CASE(L"-9223372036854775808 18446744073709551615", L"%lld %llu", (long long)INT64_MIN,
             (unsigned long long)UINT64_MAX),
        CASE(L"-9223372036854775808 ffffffffffffffff", L"%I64d %I64x", (LONGLONG)INT64_MIN,
             (ULONGLONG)UINT64_MAX),
        CASE(L"-7 fffffff9", L"%I32d %I32x", -7, -7),
        CASE(L"18446744073709551615 -3", L"%zu %Id", (size_t)SIZE_MAX, (INT_PTR)-3),
    });
}

// Stars take their ints in order, width first, then precision, then the value. For "%*.*d" with 6,
// 3 and 42 the precision makes 042 and the width puts three spaces before it.
TEST(Format, StarWidthAndPrecision) {
    Check({
        CASE(L"    42", L"%*d", 6, 42),
        CASE(L"42    |", L"%*d|", -6, 42),  // a negative width left-justifies
        CASE(L"00042", L"%.*d", 5, 42),
        CASE(L"42", L"%.*d", -1, 42),  // a negative precision is none
        CASE(L"   042", L"%*.*d", 6, 3, 42),
        CASE(L"  ab", L"%*.*s", 4, 2, L"abcdef"),
    });
}

// Narrow arguments are decoded as UTF-8, and a byte that cannot be decoded becomes U+FFFD.
// Precision counts characters after decoding: "%.2S" takes é (2 bytes) and the emoji (4 bytes) and
// stops before xyz. It also cuts the "(null)" printed for a null pointer. The literal "a\xFF" "b"
// is split because the hex escape would otherwise swallow the b.
TEST(Format, StringsAreWideUnlessMarkedNarrow) {
    Check({
        CASE(L"wide: Grüße", L"wide: %s", L"Grüße"),
        CASE(L"Grüße Grüße Grüße", L"%ls %ws %lS", L"Grüße", L"Grüße", L"Grüße"),
        CASE(L"café café", L"%S %hs", "caf\xC3\xA9", "caf\xC3\xA9"),
        CASE(L"a\uFFFDb", L"%S", "a\xFF" "b"),
        CASE(L"   ab|ab   |000ab", L"%5s|%-5s|%05s", L"ab", L"ab", L"ab"),
        CASE(L"abc", L"%.3s", L"abcdef"),
        CASE(L"(null) (null) (n", L"%s %S %.2s", (const wchar_t*)nullptr, (const char*)nullptr,
             (const wchar_t*)nullptr),
        // Outside the BMP a character is one wchar_t: one for width and precision.
        CASE(L"  \U0001F600|\U0001F600", L"%3s|%.1s", L"\U0001F600", L"\U0001F600x"),
        CASE(L"é\U0001F600", L"%.2S", "\xC3\xA9\xF0\x9F\x98\x80xyz"),
    });
}

// The array has no terminator, so the precision must limit the reading as well as the output;
// looking for a fourth byte would run past the array.
TEST(Format, NarrowPrecisionReadsNoFurtherThanItPrints) {
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(plat::Format(L"%.3S", unterminated), L"abc");
    // A broken sequence counts as the one U+FFFD the codec makes of it.
    EXPECT_EQ(plat::Format(L"%.2S", "\xE2\x82" "ab"), L"\uFFFDa");
}

// In a wide format %c takes a wide character and %C a single narrow byte. A lone 0xE9 is only the
// start of a UTF-8 sequence, so it prints as U+FFFD.
TEST(Format, Characters) {
    Check({
        CASE(L"é é", L"%c %lc", L'é', L'é'),
        CASE(L"\U0001F600", L"%c", (wchar_t)0x1F600),
        CASE(L"A x \uFFFD", L"%C %hc %C", 'A', 'x', 0xE9),
        CASE(L"  z|z  |", L"%3c|%-3c|", L'z', L'z'),
    });
}

// Zero padding goes between sign and digits and the sign counts towards the width: -3.14 in eight
// places is -0003.14. Infinity is padded with spaces even when '0' is given. %g changes to
// exponent form below 0.0001, and '#' keeps the trailing zeros and the bare decimal point.
TEST(Format, FloatingPoint) {
    Check({
        CASE(L"3.141590  3.14", L"%f %5.2f", 3.14159, 3.14159),
        CASE(L"-0003.14 +1.5 12.3", L"%08.2f %+.1f %.1lf", -3.14159, 1.5, 12.34),
        CASE(L"1.234568e+04 1.234568E+04", L"%e %E", 12345.678, 12345.678),
        CASE(L"0.0001 1e-05 1E-05 100", L"%g %g %G %g", 0.0001, 0.00001, 0.00001, 100.0),
        CASE(L"1.00000 3.", L"%#g %#.0f", 1.0, 3.0),
        CASE(L"inf INF -inf   inf", L"%f %F %f %05f", INFINITY, INFINITY, -INFINITY, INFINITY),
    });
}

// In "0X%08X%\r\n" the stray percent sign meets '\r', an unknown conversion, which prints as
// itself, so the line ending survives. A percent sign at the very end prints nothing.
TEST(Format, PercentUnknownConversionsAndPointers) {
    Check({
        CASE(L"100% 50%  ", L"%d%% %d%%  ", 100, 50),
        CASE(L"k", L"%k"),  // an unknown conversion prints its character
        CASE(L"end", L"end%"),
        CASE(L"Error = 0X0000002A\r\n", L"Error = 0X%08X%\r\n", 42),
        CASE(L"0000000000001234", L"%p", (void*)0x1234),
    });
    // A null format yields an empty string.
    EXPECT_EQ(plat::Format(nullptr), L"");
}

// Width is a minimum, so 2026 keeps its four digits under "%02d", while "%2.2d" pads 5 to 05.
// E_FAIL is printed twice from the same 32 bits, as hex 80004005 and as signed decimal
// -2147467259.
TEST(Format, LinesTheSystemPrints) {
    Check({
        CASE(L"[01/05/2026 09:03:07] Where What\r\n", L"[%02d/%02d/%02d %02d:%02d:%02d] %s %s\r\n", 1, 5, 2026, 9,
             3, 7, L"Where", L"What"),
        CASE(L"\\Storage Card\\Cam_20260105090307.mp4", L"%s\\%s_%2.2d%2.2d%2.2d%2.2d%2.2d%2.2d.%s",
             L"\\Storage Card", L"Cam", 2026, 1, 5, 9, 3, 7, L"mp4"),
        CASE(L"Connect(0x80004005=-2147467259)5", L"%ls(0x%x=%d)%d", L"Connect", E_FAIL, E_FAIL, 5),
        CASE(L"XML parse failed with code -1.\n\tURL: u", L"XML parse failed with code %ld.\n\tURL: %s", (LONG)-1,
             L"u"),
    });
}

// A process whose locale writes a decimal comma. de_DE.UTF-8 is used when the
// system has it, else built into a temporary folder with localedef.
class DecimalCommaLocale : public ::testing::Test {
protected:
    // The installed locale is tried first, and the slower build runs only when setlocale returns
    // null. With neither available the test is skipped, not failed.
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !BuildGermanLocale())
            GTEST_SKIP() << "no locale with a decimal comma on this machine";
        // Proves that the C library's own output has changed. Without this check the test below
        // could pass merely because the locale had no effect.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 3.14159);
        ASSERT_STREQ(probe, "3,14") << "the C library should now write a decimal comma";
    }
    // Googletest runs this after a skipped or failed SetUp too, so a folder left by an
    // unsuccessful build is also removed. "C" is the locale a program starts in.
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        // Empty when the system's own locale was used; then there is neither a variable nor a
        // folder to undo.
        if (!_folder.empty()) {
            unsetenv("LOCPATH");
            std::filesystem::remove_all(_folder);
        }
    }

private:
    bool BuildGermanLocale() {
        std::string folder = std::filesystem::temp_directory_path().string() + "/textlocaleXXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs the string's writable buffer.
        if (!mkdtemp(folder.data())) return false;
        // Stored before localedef runs, so that TearDown can delete the folder whichever way the
        // build ends.
        _folder = folder;
        std::string command = "localedef -i de_DE -f UTF-8 " + _folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        int rc = std::system(command.c_str());
        // -1 means that no child process could be started. A shell that cannot find localedef
        // exits with 127, which the last test rejects.
        if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) > 1) return false;  // 1: built, with warnings
        // The C library looks for locales in LOCPATH, so it must be set before setlocale is tried
        // again.
        setenv("LOCPATH", _folder.c_str(), 1);
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    std::string _folder;
};

// Formatting and parsing must both keep the decimal point whatever the process locale says.
TEST_F(DecimalCommaLocale, NumbersStayInTheClassicLocale) {
    EXPECT_EQ(plat::Format(L"%5.2f|%g|%e", 3.14159, 0.5, 1500.0), L" 3.14|0.5|1.500000e+03");
    wchar_t buffer[64];
    wsprintfW(buffer, L"%.1f", 2.25);
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the tie goes to the even
    // digit.
    EXPECT_STREQ(buffer, L"2.2");
    EXPECT_EQ(_wtof(L"2.5"), 2.5);
    // The comma ends the number even in a locale where it is the decimal sign.
    EXPECT_EQ(_wtof(L"2,5"), 2.0);
    wchar_t* end = nullptr;
    const wchar_t* text = L"1.25x";
    EXPECT_EQ(plat::WcsToD(text, &end), 1.25);
    // The end pointer stops at the x, after the four characters of 1.25.
    EXPECT_EQ(end, text + 4);
}

// ---- truncation ----

TEST(Truncation, WsprintfStopsAt1024CharactersWithTheTerminator) {
    std::wstring longText(2000, L'x');
    // Larger than the full output of 2001 characters, so the cut can only come from the limit
    // inside wsprintfW.
    std::vector<wchar_t> buffer(2100, L'#');
    EXPECT_EQ(wsprintfW(buffer.data(), L"%s!", longText.c_str()), 1023);
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(1023, L'x'));
    // 1023 characters and the terminator fill indexes 0 to 1023; index 1024 must be untouched.
    EXPECT_EQ(buffer[1024], L'#');
    EXPECT_EQ(wsprintfW(buffer.data(), L"%d-%s", 7, L"ab"), 4);
    EXPECT_STREQ(buffer.data(), L"7-ab");
}

TEST(Truncation, SnwprintfTerminatesOnlyWhenThereIsRoom) {
    struct Case {
        size_t count;
        const wchar_t* text;
        int result;
        // Built with an explicit length where it contains a zero, since a plain literal would end
        // there.
        std::wstring buffer;  // all 6 characters afterwards
    } cases[] = {
        {6, L"abc", 3, std::wstring(L"abc\0##", 6)},
        {3, L"abc", 3, L"abc###"},   // exactly full: no terminator
        {3, L"abcd", -1, L"abc###"},  // cut: no terminator, -1
        {0, L"", 0, L"######"},
    };
    // The buffer is refilled for each case, so what one case wrote cannot hide what the next one
    // left alone.
    for (const Case& c : cases) {
        wchar_t buffer[6];
        std::fill(buffer, buffer + 6, L'#');
        EXPECT_EQ(_snwprintf(buffer, c.count, L"%s", c.text), c.result) << c.count << " " << c.text;
        EXPECT_EQ(std::wstring(buffer, 6), c.buffer) << c.count << " " << c.text;
    }
    // A null buffer with count 0 measures only: the result is the length that 12345 would need,
    // without a terminator.
    EXPECT_EQ(_snwprintf(nullptr, 0, L"%d", 12345), 5);
}

TEST(Truncation, StringCchPrintfAlwaysTerminates) {
    wchar_t buffer[5];
    EXPECT_EQ(StringCchPrintfW(buffer, 5, L"%s", L"abcd"), S_OK);
    EXPECT_STREQ(buffer, L"abcd");
    // "abcd9" needs six places with its terminator. The first four characters are kept, and the
    // error reports the cut.
    EXPECT_EQ(StringCchPrintfW(buffer, 5, L"%s%d", L"abcd", 9), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(buffer, L"abcd");
    buffer[0] = L'#';
    // With a size of 0 there is no place even for a terminator, so the call is refused and nothing
    // is written.
    EXPECT_EQ(StringCchPrintfW(buffer, 0, L"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], L'#');

    // An event file path in a buffer of 128 characters keeps 127 of them.
    wchar_t path[128];
    std::wstring entry(200, L'e');
    EXPECT_EQ(StringCchPrintfW(path, 128, L"%ls%ls%ls", L"\\hdd", L"\\", entry.c_str()),
              STRSAFE_E_INSUFFICIENT_BUFFER);
    // The root and separator take 5 characters, which leaves 127 - 5 = 122 of the 200 in the entry
    // name.
    EXPECT_EQ(std::wstring(path), L"\\hdd\\" + std::wstring(122, L'e'));
}

// ---- code pages ----

const char kGreetingUtf8[] = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";  // 12 bytes
// The bytes add up as G, r, e and the space at 1 each, ü and ß at 2 each and the emoji at 4. With
// a terminator the sizes are 13 bytes and 8 characters, the numbers the tests below expect.
const wchar_t kGreeting[] = L"Grüße \U0001F600";                         // 7 characters

TEST(MultiByteToWideChar, NullTerminatedSourceCountsTheTerminator) {
    // An output size of 0 only asks for the size needed.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, kGreetingUtf8, -1, nullptr, 0), 8);
    std::vector<wchar_t> buffer(8, L'#');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kGreetingUtf8, -1, buffer.data(), 8), 8);
    EXPECT_STREQ(buffer.data(), kGreeting);

    std::fill(buffer.begin(), buffer.end(), L'#');
    SetLastError(0);
    // Seven places hold all the characters but not the terminator, and that alone makes the call
    // fail.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kGreetingUtf8, -1, buffer.data(), 7), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(buffer.data(), 7), kGreeting);  // what fit is there, unterminated
    EXPECT_EQ(buffer[7], L'#');
}

TEST(MultiByteToWideChar, ExplicitLengthConvertsZerosAndAddsNoTerminator) {
    const char bytes[] = {'a', '\0', 'b', 'c'};
    wchar_t out[4] = {L'#', L'#', L'#', L'#'};
    // Only the first three of the four bytes are converted. The zero is ordinary data here, and
    // the untouched '#' shows that no terminator was added.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes, 3, out, 4), 3);
    EXPECT_EQ(std::wstring(out, 4), std::wstring(L"a\0b#", 4));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kGreetingUtf8, 12, nullptr, 0), 7);
}

TEST(MultiByteToWideChar, BrokenUtf8) {
    wchar_t out[8];
    // Counts a, U+FFFD, b and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF" "b", -1, out, 8), 4);
    EXPECT_STREQ(out, L"a\uFFFDb");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF" "b", -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    // EF BF BD is a properly encoded U+FFFD, so the strict flag must accept it; the decoder may
    // not take that character itself as the sign of an error.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xEF\xBF\xBD\xE2\x82\xAC", -1, out, 8), 3);
    EXPECT_STREQ(out, L"\uFFFD€");
}

// Each call is wrapped in a lambda so that it runs inside the loop, after the last error was
// cleared, and not while the table is built. Flags that a code page does not accept give
// ERROR_INVALID_FLAGS; the other bad arguments give ERROR_INVALID_PARAMETER. UTF-8 output takes
// neither a default character nor a used-default result.
TEST(CodePages, RefuseBadArguments) {
    wchar_t wide[8];
    char narrow[8];
    BOOL used = FALSE;
    struct Case {
        const char* what;
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {"empty source", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"null source", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"length -2", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"negative size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -1, wide, -1); },
         ERROR_INVALID_PARAMETER},
        {"null output", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -1, nullptr, 8); },
         ERROR_INVALID_PARAMETER},
        {"code page 936", [&] { return MultiByteToWideChar(936, 0, "a", -1, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"glyph flag", [&] { return MultiByteToWideChar(CP_ACP, 4, "a", -1, wide, 8); }, ERROR_INVALID_FLAGS},
        {"UTF-8 precomposed", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"UTF-8 used-default", [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", -1, narrow, 8, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 default char", [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", -1, narrow, 8, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide empty source", [&] { return WideCharToMultiByte(CP_ACP, 0, L"a", 0, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide code page 936", [&] { return WideCharToMultiByte(936, 0, L"a", -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"ANSI invalid-chars flag",
         [&] { return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, L"a", -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(WideCharToMultiByte, Utf8SizesAndWholeCharacterCuts) {
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, kGreeting, -1, nullptr, 0, nullptr, nullptr), 13);
    char buffer[16];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, kGreeting, -1, buffer, 13, nullptr, nullptr), 13);
    EXPECT_STREQ(buffer, kGreetingUtf8);
    // With an explicit length the terminator is not converted, so the result is 12 rather than 13.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, kGreeting, 7, buffer, 16, nullptr, nullptr), 12);

    // Filled so that the check below can see that the second byte was never written.
    std::fill(buffer, buffer + 16, '#');
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"aé€", -1, buffer, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer, 2), "a#");  // é would not fit whole
}

TEST(WideCharToMultiByte, Utf8LoneSurrogate) {
    const wchar_t text[] = {L'a', (wchar_t)0xD800, L'b', 0};
    char buffer[8];
    // The surrogate becomes the three bytes of U+FFFD: 1 + 3 + 1 and the terminator make 6.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 8, nullptr, nullptr), 6);
    EXPECT_STREQ(buffer, "a\xEF\xBF\xBD" "b");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, buffer, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

// Byte 0 is among the 256, so lengths are explicit in both directions. Bytes that 1252 leaves
// undefined, such as 0x81, map to the character of the same number; otherwise they could not come
// back.
TEST(CodePages, AnsiIsWindows1252AndRoundTripsEveryByte) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = (char)i;
    wchar_t wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
    EXPECT_EQ(wide[0x41], L'A');
    EXPECT_EQ(wide[0x80], (wchar_t)0x20AC);  // euro sign
    EXPECT_EQ(wide[0x81], (wchar_t)0x0081);  // undefined in 1252
    EXPECT_EQ(wide[0x8A], (wchar_t)0x0160);
    EXPECT_EQ(wide[0x9F], (wchar_t)0x0178);
    EXPECT_EQ(wide[0xE9], (wchar_t)0x00E9);
    char back[256];
    // Starts as TRUE to show that the call clears it when no character had to be replaced.
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &used), 256);
    EXPECT_EQ(std::string(back, 256), std::string(bytes, 256));
    EXPECT_FALSE(used);
    // The number 1252 selects the same table as CP_ACP; the result of 2 includes the terminator.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x80", -1, wide, 2), 2);
    EXPECT_EQ(wide[0], (wchar_t)0x20AC);
}

// Each character that is missing from the code page becomes one default character, the emoji
// included. U+0080 is replaced too, because byte 0x80 already stands for the euro sign. Five
// characters and the terminator give 6.
TEST(CodePages, AnsiReplacesWhatItLacksWithTheDefaultCharacter) {
    const wchar_t* text = L"a中\U0001F600é\u0080";
    char buffer[8];
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, 8, nullptr, &used), 6);
    EXPECT_STREQ(buffer, "a??\xE9?");
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, buffer, 8, "*", nullptr), 6);
    EXPECT_STREQ(buffer, "a**\xE9*");
}

TEST(CodePages, Utf8RoundTrips) {
    const wchar_t* texts[] = {L"", L"plain", L"Ærø Ł €", L"中文 日本語", L"\U0001F600\U00010348\uFFFF"};
    for (const wchar_t* text : texts) {
        char bytes[64];
        int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
        // Even the empty text gives 1, for its terminator, so 0 can only mean failure.
        ASSERT_GT(n, 0);
        wchar_t back[64];
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes, -1, back, 64), (int)wcslen(text) + 1);
        EXPECT_STREQ(back, text);
    }
}

// ---- number parsing ----

TEST(NumberParsing, IntegersReadTheLeadingDecimal) {
    // Leading white space and a sign are accepted, and reading stops at the first character that
    // is not a digit: "0x1A" gives 0 and "12.9" gives 12. Values out of range are clamped to
    // INT_MAX or INT_MIN, not wrapped.
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"42", 42},          {L"  -17xyz", -17},       {L"+5", 5},          {L"\t\n 7", 7},
        {L"abc", 0},          {L"", 0},                 {L"0x1A", 0},        {L"12.9", 12},
        {L"2147483647", INT_MAX}, {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_wtoi(c.text), c.value) << c.text;
        EXPECT_EQ(_wtol(c.text), (LONG)c.value) << c.text;  // LONG is 32-bit too
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(NumberParsing, DoublesReadTheLeadingNumber) {
    struct Case {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"3.25", 3.25}, {L" -1.5e2x", -150.0}, {L"2,5", 2.0}, {L".5", 0.5}, {L"abc", 0.0}, {L"7.", 7.0},
    };
    // Exact comparison works because all the expected values can be held exactly in a double.
    for (const Case& c : cases) EXPECT_EQ(_wtof(c.text), c.value) << c.text;
    wchar_t* end = nullptr;
    const wchar_t* none = L"x1";
    EXPECT_EQ(plat::WcsToD(none, &end), 0.0);
    // When nothing is parsed the end pointer equals the start, which tells this from a parsed
    // zero.
    EXPECT_EQ(end, none);
}

// ---- string helpers ----

TEST(CaseMapping, LatinLettersMapBothWays) {
    // Each pair is lower case, then upper case. From 0x100 on the upper-case letter is even in
    // some runs (0x100, 0x136, 0x14A, 0x176) and odd in others (0x139, 0x147, 0x179, 0x17D), so
    // the pairs test letters of each kind. ÿ is apart from these, its capital lying far off at
    // 0x178.
    const wchar_t pairs[][2] = {
        {L'a', L'A'},        {L'z', L'Z'},        {0xE0, 0xC0} /* à */, {0xFE, 0xDE} /* þ */,
        {0xFF, 0x178} /* ÿ */, {0x101, 0x100} /* ā */, {0x137, 0x136} /* ķ */, {0x13A, 0x139} /* ĺ */,
        {0x142, 0x141} /* ł */, {0x148, 0x147} /* ň */, {0x14B, 0x14A} /* ŋ */, {0x153, 0x152} /* œ */,
        {0x177, 0x176} /* ŷ */, {0x17A, 0x179} /* ź */, {0x17E, 0x17D} /* ž */,
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(plat::CharToUpper(p[0]), p[1]) << std::hex << (unsigned)p[0];
        EXPECT_EQ(plat::CharToLower(p[1]), p[0]) << std::hex << (unsigned)p[1];
        EXPECT_EQ(plat::CharToUpper(p[1]), p[1]);
        EXPECT_EQ(plat::CharToLower(p[0]), p[0]);
    }
    EXPECT_EQ(plat::CharToUpper(0x131), L'I');  // dotless ı
    EXPECT_EQ(plat::CharToLower(0x130), L'i');  // İ
    EXPECT_EQ(plat::CharToUpper(0x17F), L'S');  // long ſ
    // 0xD7 and 0xF7 are the signs × and ÷, which lie among the Latin letters exactly 0x20 apart
    // and would be changed by a plain offset rule.
    const wchar_t caseless[] = {0xDF /* ß */, 0xB5 /* µ */, 0xF7, 0xD7, 0x138, 0x149, L'1', 0x4E2D, 0x1F600};
    for (wchar_t c : caseless) {
        EXPECT_EQ(plat::CharToUpper(c), c) << std::hex << (unsigned)c;
        EXPECT_EQ(plat::CharToLower(c), c) << std::hex << (unsigned)c;
    }
}

TEST(CaseMapping, InPlaceConversions) {
    // An array rather than a pointer to a literal, since the calls write into it.
    wchar_t text[] = L"Video_Ærø_Łódź.mp4";
    EXPECT_EQ(_wcsupr(text), text);
    EXPECT_STREQ(text, L"VIDEO_ÆRØ_ŁÓDŹ.MP4");
    EXPECT_EQ(_wcslwr(text), text);
    EXPECT_STREQ(text, L"video_ærø_łódź.mp4");
    EXPECT_EQ(CharUpperW(text), text);
    EXPECT_STREQ(text, L"VIDEO_ÆRØ_ŁÓDŹ.MP4");
    EXPECT_STREQ(CharLowerW(text), L"video_ærø_łódź.mp4");
    // One character in the low word of the pointer.
    EXPECT_EQ((wchar_t)(uintptr_t)CharUpperW((LPWSTR)(uintptr_t)L'é'), L'É');
    EXPECT_EQ((wchar_t)(uintptr_t)CharLowerW((LPWSTR)(uintptr_t)L'Ł'), L'ł');
}

// Reduces a comparison result to -1, 0 or 1, so that the _wcsicmp checks depend on its sign and
// not on its size. The lstrcmp results are compared directly.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Order follows character codes, not a language. With case, "Zebra" comes before "apple" because
// 'Z' is 0x5A and 'a' is 0x61; without case z comes after a.
TEST(StringCompare, OrdinalWithAndWithoutCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int ignoringCase;
        int withCase;
    } cases[] = {
        {L"ABC", L"abc", 0, -1},
        {L"ÉCOLE", L"école", 0, -1},
        {L"ŁÓDŹ ŸÆ", L"łódź ÿæ", 0, -1},
        {L"abc", L"abd", -1, -1},
        {L"ab", L"abc", -1, -1},
        {L"_", L"A", -1, 1},  // the lower-case forms are compared: '_' < 'a'
        {L"Zebra", L"apple", 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.ignoringCase) << c.a << " " << c.b;
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.ignoringCase) << c.a << " " << c.b;
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.withCase) << c.a << " " << c.b;
        EXPECT_EQ(Sign(_wcsicmp(c.b, c.a)), -c.ignoringCase) << c.a << " " << c.b;
    }
    // The first six characters, "VIDEO.", match without case; the seventh compares m with a.
    EXPECT_EQ(_wcsnicmp(L"VIDEO.MP4", L"video.avi", 6), 0);
    EXPECT_NE(_wcsnicmp(L"VIDEO.MP4", L"video.avi", 7), 0);
    // Null is an error value for _wcsicmp, whereas the lstrcmp calls sort it before the empty
    // string and equal to another null.
    EXPECT_EQ(_wcsicmp(nullptr, L"a"), _NLSCMPERROR);
    EXPECT_EQ(lstrcmpiW(nullptr, L""), -1);
    EXPECT_EQ(lstrcmpW(L"", nullptr), 1);
    EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
}

TEST(StringCopy, LstrFamily) {
    wchar_t buffer[16];
    EXPECT_EQ(lstrcpyW(buffer, L"abc"), buffer);
    EXPECT_EQ(lstrcatW(buffer, L"déf"), buffer);
    EXPECT_STREQ(buffer, L"abcdéf");
    EXPECT_EQ(lstrlenW(buffer), 6);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    // The count includes the terminator, so 4 copies three characters. A count of 0, further down,
    // leaves the buffer as it was.
    EXPECT_EQ(lstrcpynW(buffer, L"uvwxyz", 4), buffer);
    EXPECT_STREQ(buffer, L"uvw");
    lstrcpynW(buffer, L"xy", 16);
    EXPECT_STREQ(buffer, L"xy");
    lstrcpynW(buffer, L"abc", 0);
    EXPECT_STREQ(buffer, L"xy");
}

TEST(StringCopy, StringCchCopyAndCat) {
    wchar_t buffer[6];
    EXPECT_EQ(StringCchCopyW(buffer, 6, L"abc"), S_OK);
    EXPECT_EQ(StringCchCatW(buffer, 6, L"de"), S_OK);
    EXPECT_STREQ(buffer, L"abcde");
    // "abcde" and its terminator already fill all six places, so nothing can be added and the text
    // stays whole.
    EXPECT_EQ(StringCchCatW(buffer, 6, L"f"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(buffer, L"abcde");
    // A copy that does not fit still keeps the first five characters and terminates them.
    EXPECT_EQ(StringCchCopyW(buffer, 6, L"uvwxyz"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(buffer, L"uvwxy");
    EXPECT_EQ(StringCchCatW(buffer, 3, L"a"), STRSAFE_E_INVALID_PARAMETER);  // no terminator within 3
    EXPECT_EQ(StringCchCopyW(buffer, 0, L"a"), STRSAFE_E_INVALID_PARAMETER);
}

}  // namespace
