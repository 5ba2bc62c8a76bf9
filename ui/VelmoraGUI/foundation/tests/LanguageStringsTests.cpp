// The language library: switching it, strings and TERMS texts from it, the
// language list, and the helpers that build on the strings (clock texts,
// lines, placeholders, e-mail addresses, the restart).
#include "FoundationTestSupport.h"
#include "core/Time.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextUtilities.h"
#include "gui/GdiText.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

namespace {

// Gives a temporary device two small language libraries, English and Japanese, and checks that
// switching languages loads the right one and that strings, terms and clock markers come from it.
// Each test on the fixture begins with SetUILanguage, because the texts are read from whatever
// library g_languageModule holds at that moment. The library, the stored language, the text
// layer's language and the clock format are process-wide, so the destructor resets them, and it
// ends the debug capture last because those settings writes log too. The language list, lines,
// placeholders, e-mail addresses and the restart need no library and are tested without the
// fixture.
class LanguageTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    LanguageTest() {
        testsupport::UseManualClock();
        PlatformDebug_BeginCapture();  // settings writes without a database say so
        Install("en", L"AM", L"PM", "Terms\nof use\n");
        Install("jp", L"\u5348\u524d", L"\u5348\u5f8c", "\xe5\x88\xa9\xe7\x94\xa8\n");
    }
    ~LanguageTest() override {
        if (g_languageModule) FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
        _systemSettings.SetLanguage((tagLANGUAGE)0);
        PlatformText_SetLanguage(0);
        _systemSettings.SetTimeFormat(0);
        PlatformDebug_EndCapture();
    }

    void Install(const std::string& code, const std::wstring& am, const std::wstring& pm, const std::string& terms) {
        plat::PackWriter pack;
        // The ids 270 and 271 are the clock markers that the time tests read back. String 300 is
        // built with an explicit length, since a plain literal would end at its embedded null.
        EXPECT_TRUE(pack.AddStrings({{1, L"Guest " + plat::FromUtf8(code)}, {270, am}, {271, pm},
                                     {300, std::wstring(L"a\0b", 3)}}));
        EXPECT_TRUE(pack.Add("TERMS", 521, terms));
        EXPECT_TRUE(pack.Add("TERMS", 522, std::string("before\0after", 12)));
        // The bytes FF and FE never occur in valid UTF-8.
        EXPECT_TRUE(pack.Add("TERMS", 523, "bad \xff\xfe bytes"));
        EXPECT_TRUE(pack.Add("TERMS", 524, ""));
        root.WriteHostFile("Nand Flash/VelmoraStrings_" + code + ".dll", pack.Build());
    }

    // On Windows a null module names the running program, so this is asked only where a library
    // should be loaded; a failed load is checked on g_languageModule itself.
    static std::wstring LoadedFile() {
        wchar_t name[MAX_PATH] = L"";
        GetModuleFileNameW(g_languageModule, name, MAX_PATH);
        return name;
    }
};

// The one setter: the stored language every reader asks, the library and
// the text layer change together.
TEST_F(LanguageTest, SetUILanguageStoresTheLanguageSwapsTheLibraryAndTellsTheTextLayer) {
    SetUILanguage(7);
    EXPECT_EQ(_systemSettings.GetLanguage(), LANGUAGE_JAPANESE);
    EXPECT_EQ(LoadedFile(), L"\\Nand Flash\\VelmoraStrings_jp.dll");
    EXPECT_EQ(PlatformText_Language(), 7);
    EXPECT_EQ(LoadUIString(1), L"Guest jp");

    SetUILanguage(1);
    EXPECT_EQ(_systemSettings.GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_FALSE(_systemSettings.ClockFormat12Hours());
    EXPECT_EQ(g_languageModule, nullptr);  // no German pack in this device

    SetUILanguage(9);  // unknown: stored as given, English texts
    EXPECT_EQ((int)_systemSettings.GetLanguage(), 9);
    EXPECT_EQ(LoadedFile(), L"\\Nand Flash\\VelmoraStrings_en.dll");
    // Settings and text layer differ here on purpose: 9 is stored, while the texts fall back to
    // language 0.
    EXPECT_EQ(PlatformText_Language(), 0);
    EXPECT_EQ(LoadUIString(1), L"Guest en");
    EXPECT_EQ(LoadUIStringW(1), CString(L"Guest en"));
}

TEST_F(LanguageTest, MissingLibraryLeavesEveryTextEmpty) {
    // English is loaded first, so that there are texts to lose when the next switch fails.
    SetUILanguage(0);
    SetUILanguage(2);  // no French pack in this device
    EXPECT_EQ(g_languageModule, nullptr);
    EXPECT_EQ(LoadUIString(1), L"");
    EXPECT_EQ(LoadUIStringW(1), CString(L""));
    // Filled beforehand to show that a failed load leaves the caller's text alone.
    std::wstring terms = L"old";
    EXPECT_FALSE(LoadTermsText(521, &terms));
    EXPECT_EQ(terms, L"old");
}

TEST_F(LanguageTest, StringsAreCopiedWithTheirStoredLength) {
    SetUILanguage(0);
    // The expected text needs its length as well, or the comparison would stop at "a".
    EXPECT_EQ(LoadUIString(300), std::wstring(L"a\0b", 3));
    EXPECT_EQ(LoadUIString(2), L"");  // not in the table
    EXPECT_EQ(LoadUIString(-1), L"");
    // String ids have 16 bits: 100000 cut down to fit would become 34464 and might hit another
    // string.
    EXPECT_EQ(LoadUIString(100000), L"");
}

TEST_F(LanguageTest, TermsTextsAreUtf8UpToTheFirstNull) {
    SetUILanguage(7);
    std::wstring text;
    ASSERT_TRUE(LoadTermsText(521, &text));
    // The six stored bytes before the line feed are two characters of three bytes each: E5 88 A9
    // is U+5229 and E7 94 A8 is U+7528.
    EXPECT_EQ(text, L"\u5229\u7528\n");
    ASSERT_TRUE(LoadTermsText(522, &text));
    EXPECT_EQ(text, L"before");
    ASSERT_TRUE(LoadTermsText(523, &text));
    // Each bad byte gets a replacement character of its own, and the rest of the text survives.
    EXPECT_EQ(text, L"bad \uFFFD\uFFFD bytes");
    ASSERT_TRUE(LoadTermsText(524, &text));
    // An empty text counts as found and clears the old contents, while the absent 525 returns
    // false.
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(LoadTermsText(525, &text));
}

TEST(LanguageList, PositionsOfTheNineLanguages) {
    // The index is the language and the value its place in the list: language 1 stands at 3, and
    // language 8 at 14, before 6 and 7.
    const int positions[] = {0, 3, 4, 5, 6, 7, 15, 16, 14};
    for (int language = 0; language < 9; ++language) {
        EXPECT_EQ(LanguageToListPosition(language), positions[language]);
        EXPECT_EQ(ListPositionToLanguage(positions[language]), language);
    }
    // Unknown values give 0, which is also the answer for language 0, so a caller cannot tell the
    // two apart.
    for (int other : {-1, 9, 100}) EXPECT_EQ(LanguageToListPosition(other), 0);
    for (int other : {1, 2, 8, 13, 17, -1}) EXPECT_EQ(ListPositionToLanguage(other), 0);
}

TEST_F(LanguageTest, TimeTextsInBothClockForms) {
    SetUILanguage(0);
    struct Case {
        int format, hour, minute, second;
        bool seconds;
        const wchar_t* text;
    };
    // In the 12-hour form hour 0 becomes 12 AM, hour 12 stays 12 PM and 13 becomes 01 PM, still
    // with two digits. Seconds appear only when asked for: 7:05:09 gives 07:05.
    const Case cases[] = {
        {0, 0, 5, 0, false, L"12:05 AM"},  {0, 12, 0, 0, false, L"12:00 PM"}, {0, 13, 30, 0, false, L"01:30 PM"},
        {0, 11, 59, 7, true, L"11:59:07 AM"}, {1, 23, 59, 30, true, L"23:59:30"}, {1, 7, 5, 9, false, L"07:05"},
        {2, 0, 0, 0, false, L"00:00"},
    };
    for (const Case& c : cases) {
        _systemSettings.SetTimeFormat(c.format);
        EXPECT_EQ(FormatTimeText(c.hour, c.minute, c.second, c.seconds), c.text);
    }
}

TEST_F(LanguageTest, ClockIsSetFromTimeAndDateTexts) {
    SetUILanguage(7);  // the markers are the Japanese ones
    auto now = [] {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return t;
    };
    SYSTEMTIME before = now();
    struct Case {
        std::wstring text;
        int hour, minute;
    };
    // The order matters, since all rows set the same clock: the last three are refused and expect
    // the 5:07 left by the row before them.
    const Case cases[] = {
        {L"12:30 \u5348\u524d", 0, 30},  // AM
        {L"12:30 \u5348\u5f8c", 12, 30},  // PM
        {L"01:30 \u5348\u5f8c", 13, 30},
        {L"05:07", 5, 7},                  // 24-hour
        {L"xx:07", 5, 7},                  // not digits: unchanged
        {L"25:00", 5, 7},                  // refused by the clock
        {L"", 5, 7},
    };
    for (const Case& c : cases) {
        SetLocalTimeFromText(c.text);
        SYSTEMTIME t = now();
        EXPECT_EQ(t.wHour, c.hour) << plat::ToUtf8(c.text);
        EXPECT_EQ(t.wMinute, c.minute) << plat::ToUtf8(c.text);
        EXPECT_LE(t.wSecond, 1) << plat::ToUtf8(c.text);  // a time set starts its minute
        // Setting the time must leave the date alone, also when the hour jumps.
        EXPECT_EQ(t.wDay, before.wDay);
    }

    EXPECT_TRUE(SetLocalDateFromText(L"03/07/2015"));
    SYSTEMTIME t = now();
    EXPECT_EQ(GetCurrentDateText(), L"03/07/2015");
    EXPECT_EQ(t.wHour, 5);
    // The month comes first, so this asks for 30 February.
    EXPECT_FALSE(SetLocalDateFromText(L"02/30/2015"));  // no such day: unchanged
    EXPECT_FALSE(SetLocalDateFromText(L"garbage"));
    EXPECT_EQ(GetCurrentDateText(), L"03/07/2015");
    // Forces the 24-hour form, which carries no marker.
    _systemSettings.SetTimeFormat(1);
    EXPECT_EQ(GetCurrentTimeText(), L"05:07");
}

TEST(TextLines, CountsStartsAndRanges) {
    EXPECT_EQ(CountNewlines(L"no line feeds"), 0);
    EXPECT_EQ(CountNewlines(L"a\nb\r\n\n"), 3);
    std::vector<int> starts{9};
    GetLineStarts(L"", &starts);
    // An empty text has no lines at all, not one empty line, and the old entry 9 is cleared.
    EXPECT_TRUE(starts.empty());
    const std::wstring text = L"a\nbc\nd";
    GetLineStarts(text, &starts);
    EXPECT_EQ(starts, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(GetLineRange(text, starts, 0, 2), L"a\nbc\n");
    EXPECT_EQ(GetLineRange(text, starts, 1, 1), L"bc\n");
    EXPECT_EQ(GetLineRange(text, starts, 1, 2), L"bc\nd");  // past the last start: to the end
    EXPECT_EQ(GetLineRange(text, starts, 3, 1), L"");
    EXPECT_EQ(GetLineRange(text, starts, -1, 1), L"");
}

TEST(ReplaceAll, ReplacesLeftmostFirstAndEndsWhenTheReplacementHoldsTheSearch) {
    struct Case {
        const wchar_t* text;
        const wchar_t* search;
        const wchar_t* replacement;
        const wchar_t* result;
    };
    // Inserted text is not searched again: "###" becomes "a###b" once, and "####" yields "##" from
    // the matches at 0 and 2, not a further "#". An empty search text changes nothing.
    const Case cases[] = {
        {L"Hello ###!", L"###", L"Anna", L"Hello Anna!"},
        {L"### and ###", L"###", L"x", L"x and x"},
        {L"###", L"###", L"a###b", L"a###b"},
        {L"####", L"##", L"#", L"##"},
        {L"none", L"###", L"x", L"none"},
        {L"abc", L"", L"x", L"abc"},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        ReplaceAll(&text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << plat::ToUtf8(c.text);
    }
}

TEST(IsValidEmailAddress, CloudLoginRules) {
    struct Case {
        const char* address;
        bool valid;
    };
    // A quoted part may hold spaces and escaped quotes, but no tab and no backslash before an x,
    // and it must fill the whole stretch between dots. The domain needs a dot, no empty label, and
    // no hyphen at either end.
    const Case cases[] = {
        {"anna.berg@example.com", true},
        {"a+b_c-d@mail.example.org", true},
        {"\"anna berg\"@example.com", true},
        {"\"a\\\"b\".c@example.com", true},
        {"", false},
        {"anna", false},
        {"@example.com", false},
        {".anna@example.com", false},
        {"anna.@example.com", false},
        {"an..na@example.com", false},
        {"an na@example.com", false},
        {"anna@example", false},
        {"anna@-example.com", false},
        {"anna@example.com-", false},
        {"anna@.example.com", false},
        {"anna@example..com", false},
        {"anna@", false},
        {"\"unclosed@example.com", false},
        {"\"bad\\x\"@example.com", false},
        {"\"tab\there\"@example.com", false},
        {"a\"quoted\"@example.com", false},
        {"\"q\"x@example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
    EXPECT_FALSE(IsValidEmailAddress(nullptr));
}

TEST(RebootDevice, AsksThePlatformToRestart) {
    testsupport::TempDeviceRoot root;
    int calls = 0;
    // The hook is a plain function with a context pointer, so the lambda captures nothing and
    // reaches the counter through the context.
    PlatformReboot_SetHook([](void* context) { ++*static_cast<int*>(context); }, &calls);
    RebootDevice();
    // The hook would outlive this test and still point at its local counter, so it is removed
    // first.
    PlatformReboot_SetHook(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(root.HostFileExists(".system/reboot-request"));
}

}  // namespace
